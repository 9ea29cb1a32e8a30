// Broad phase of the collision world: a uniform grid of square cells kept in one dense array
// that grows to cover the boxes it is given. A proxy is listed in every cell its box touches;
// a move that stays in the same cells costs one comparison, and the cells of moved proxies are
// brought up to date only when the grid is next searched. Cells keep their capacity when they
// empty, so a world in steady state allocates nothing. Boxes spanning very many cells (a beam
// across the map) or lying beyond the largest grid go to a short list every query checks.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Physics/AreaProbe2D.h"

namespace Engine {

class BroadPhase2D {
public:
    static constexpr int MaxCellsPerProxy = 256;
    static constexpr int MaxGridSide = 512; // cells per side of the dense array

    explicit BroadPhase2D(float cellSize = 128.0f);

    // Proxies are small integers chosen by the owner (the world uses its object slots).
    void Insert(std::uint32_t proxy, const Rect2& bounds);
    void Update(std::uint32_t proxy, const Rect2& bounds);
    // Insert or Update, whichever applies. A known proxy only takes its new box here: its cells
    // follow at the next Query, so a grid nobody searches (or a body that moves several times
    // between searches) costs no cell work for each move.
    void Place(std::uint32_t proxy, const Rect2& bounds) {
        if (proxy < _Proxies.size() && _Proxies[proxy].active) {
            Proxy& p = _Proxies[proxy];
            _Hot[proxy].bounds = bounds;
            Extend(bounds);
            if (!p.pending) {
                p.pending = true;
                _Pending.push_back(proxy);
            }
            return;
        }
        Insert(proxy, bounds);
    }
    // False when no box in the grid can touch `bounds` (Query would find nothing).
    bool MayTouch(const Rect2& bounds) const {
        return bounds.position.x <= _Hi.x && _Lo.x <= bounds.position.x + bounds.size.x && bounds.position.y <= _Hi.y &&
               _Lo.y <= bounds.position.y + bounds.size.y;
    }
    void Remove(std::uint32_t proxy);
    bool Contains(std::uint32_t proxy) const { return proxy < _Proxies.size() && _Proxies[proxy].active; }
    const Rect2& GetBounds(std::uint32_t proxy) const { return _Hot[proxy].bounds; }

    // Appends, each once, the proxies whose boxes intersect `bounds` (touching counts).
    // Order follows the grid, not the proxies: callers that need an order sort.
    void Query(const Rect2& bounds, std::vector<std::uint32_t>& out);
    // The same proxies sorted by a wide area's probe (made of a shape lying within `bounds`):
    // those wholly inside go to `inside`, those on its rim to `rim`, those outside nowhere. A
    // cell wholly inside or outside the shape settles every proxy listed in it at once.
    void Query(const Rect2& bounds, const AreaProbe2D& probe, std::vector<std::uint32_t>& inside,
               std::vector<std::uint32_t>& rim);

    // The same answers as the sorted Query, in the same order, each box on the rim tested
    // alone (what the tests of four boxes at once are checked against).
    void QueryEachBox(const Rect2& bounds, const AreaProbe2D& probe, std::vector<std::uint32_t>& inside,
                      std::vector<std::uint32_t>& rim);

    float GetCellSize() const { return _CellSize; }

private:
    template <class Sorter>
    void SortedQuery(const Rect2& bounds, const Sorter& classify, std::vector<std::uint32_t>& inside,
                     std::vector<std::uint32_t>& rim);
    // Where a sorted search writes what it finds: room for every proxy the grid holds.
    struct Found {
        std::uint32_t* inside;
        std::uint32_t* rim;
        std::size_t insideCount = 0, rimCount = 0;
    };
    template <class Sorter>
    void SortCells(const Rect2& bounds, const Sorter& classify, std::uint32_t stamp, Found& found);
#if defined(__SSE2__)
    // A rim cell's proxies not met yet in this search, their boxes tested four at a time.
    template <class Sorter>
    void SortFours(const std::vector<std::uint32_t>& cell, std::uint32_t stamp, const Rect2& bounds, const Sorter& classify,
                   Found& found);
#endif
    struct Proxy {
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1; // cell range, inclusive
        bool active = false;
        bool loose = false; // in _Loose rather than in cells
        bool pending = false; // in _Pending: its cells may not match its box yet
        std::uint32_t member = 0; // where it stands in _Members
        // Where it stands in each of its cells (row by row), while it has at most four: a move
        // takes it out of a crowded cell without searching the cell.
        std::array<std::uint32_t, 4> at{};
        // The box size its cells have been widened to since it was last linked into them.
        Vector2 widened;
        bool Placed() const { return (x1 - x0 + 1) * (y1 - y0 + 1) <= 4; }
        int Local(int x, int y) const { return (y - y0) * (x1 - x0 + 1) + (x - x0); }
    };
    static constexpr float CoordLimit = 1e8f; // keeps cell indices inside int range for absurd inputs
    static constexpr double CellBias = 134217728.0; // 2^27 cells: above any clamped coordinate at 1 px cells
    // Every move asks for four of these. Any non-decreasing map from coordinates to cells keeps
    // the grid exact (a box that meets another is given cells that meet the other's), so the
    // floor is taken by truncating a biased, always positive value; absurd coordinates are
    // clamped into int range, and a NaN counts as the lowest.
    static int CellOf(float v, float inv) {
        const float c = std::min(CoordLimit, std::max(-CoordLimit, v));
        return static_cast<int>(static_cast<double>(c) * static_cast<double>(inv) + CellBias) - static_cast<int>(CellBias);
    }
    void CellRange(const Rect2& b, int& x0, int& y0, int& x1, int& y1) const {
        x0 = CellOf(b.position.x, _InvCellSize);
        y0 = CellOf(b.position.y, _InvCellSize);
        x1 = CellOf(b.position.x + b.size.x, _InvCellSize);
        y1 = CellOf(b.position.y + b.size.y, _InvCellSize);
    }
    // Starts a query: pending proxies settled, a fresh stamp taken (after a wrap every old
    // stamp is cleared, or it could match again).
    std::uint32_t BeginQuery();
    // The cells of a query box that lie in the grid; false when there are none. A box over more
    // cells than there are proxies is cheaper answered by a look at every proxy (`scanAll`,
    // through the list of them: the proxies' numbers are the owner's and may run far higher).
    bool GridCellsOf(const Rect2& b, int& x0, int& y0, int& x1, int& y1, bool& scanAll) const;
    bool Covers(int x0, int y0, int x1, int y1) const {
        return x0 >= _GridX && y0 >= _GridY && x1 < _GridX + _GridW && y1 < _GridY + _GridH;
    }
    bool Grow(int x0, int y0, int x1, int y1);
    void Link(std::uint32_t proxy); // at the cells of its bounds
    void LinkCells(std::uint32_t proxy); // at the cell range it holds
    void Unlink(std::uint32_t proxy);
    std::vector<std::uint32_t>& Cell(int x, int y) {
        return _Cells[static_cast<std::size_t>(y - _GridY) * static_cast<std::size_t>(_GridW) + static_cast<std::size_t>(x - _GridX)];
    }

    float _CellSize;
    float _InvCellSize;
    std::vector<Proxy> _Proxies;
    // What a query reads of every proxy it meets, packed together.
    struct Hot {
        Rect2 bounds;
        std::uint32_t stamp = 0;
    };
    std::vector<Hot> _Hot;
    std::vector<std::vector<std::uint32_t>> _Cells;
    int _GridX = 0, _GridY = 0, _GridW = 0, _GridH = 0;
    std::vector<std::uint32_t> _Loose;
    std::vector<std::uint32_t> _Pending; // placed since the last Query
    void Settle(); // brings the cells of every pending proxy up to date
    // Each cell's largest box listed in it since the cell was last empty: a proxy listed in a
    // cell lies within the cell grown by it.
    std::vector<Vector2> _CellWidest; // by cell, as _Cells
    // Set when a proxy that gave a cell its largest box leaves it with others: that box may
    // now be larger than any it lists (a search that would gain by it takes the largest of
    // those it lists).
    std::vector<std::uint8_t> _CellLeft; // by cell, as _Cells
    std::size_t CellIndex(int x, int y) const {
        return static_cast<std::size_t>(y - _GridY) * static_cast<std::size_t>(_GridW) + static_cast<std::size_t>(x - _GridX);
    }
    Vector2& Widest(int x, int y) { return _CellWidest[CellIndex(x, y)]; }
    static void Widen(Vector2& widest, Vector2 size) {
        if (size.x > widest.x) widest.x = size.x;
        if (size.y > widest.y) widest.y = size.y;
    }
    // A proxy that stays in its cells widens them only when its box outgrows what it gave them.
    void WidenCells(Proxy& p, Vector2 size) {
        if (size.x <= p.widened.x && size.y <= p.widened.y) return;
        Widen(p.widened, size);
        for (int y = p.y0; y <= p.y1; ++y)
            for (int x = p.x0; x <= p.x1; ++x) Widen(Widest(x, y), size);
    }
    // Covers every box given since the grid was last empty (it grows, never shrinks): a query
    // beside it is answered at once.
    void Extend(const Rect2& b) {
        // The same sums as the touch test, so whatever that test lets through lies inside; NaNs
        // are left out (nothing touches them).
        const float x1 = b.position.x + b.size.x, y1 = b.position.y + b.size.y;
        if (b.position.x < _Lo.x) _Lo.x = b.position.x;
        if (b.position.y < _Lo.y) _Lo.y = b.position.y;
        if (x1 > _Hi.x) _Hi.x = x1;
        if (y1 > _Hi.y) _Hi.y = y1;
    }
    Vector2 _Lo{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    Vector2 _Hi{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    std::uint32_t _Stamp = 0;
    std::vector<std::uint32_t> _Members; // the active proxies, in no order
    std::vector<std::uint32_t> _FoundInside, _FoundRim; // a sorted search's room (see Found)
};

} // namespace Engine
