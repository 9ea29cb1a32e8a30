// Broad phase of the collision world: a uniform grid of square cells kept in one dense array
// that grows to cover the boxes it is given. A proxy is listed in every cell its box touches;
// a move that stays in the same cells costs one comparison. Cells keep their capacity when they
// empty, so a world in steady state allocates nothing. Boxes spanning very many cells (a beam
// across the map) or lying beyond the largest grid go to a short list every query checks.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "Engine/Core/Math.h"

namespace Engine {

class BroadPhase2D {
public:
    static constexpr int MaxCellsPerProxy = 256;
    static constexpr int MaxGridSide = 512; // cells per side of the dense array

    explicit BroadPhase2D(float cellSize = 128.0f);

    // Proxies are small integers chosen by the owner (the world uses its object slots).
    void Insert(std::uint32_t proxy, const Rect2& bounds);
    void Update(std::uint32_t proxy, const Rect2& bounds);
    void Remove(std::uint32_t proxy);
    bool Contains(std::uint32_t proxy) const { return proxy < _Proxies.size() && _Proxies[proxy].active; }
    const Rect2& GetBounds(std::uint32_t proxy) const { return _Hot[proxy].bounds; }

    // Appends, each once, the proxies whose boxes intersect `bounds` (touching counts).
    // Order follows the grid, not the proxies: callers that need an order sort.
    void Query(const Rect2& bounds, std::vector<std::uint32_t>& out);

    float GetCellSize() const { return _CellSize; }

private:
    struct Proxy {
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1; // cell range, inclusive
        bool active = false;
        bool loose = false; // in _Loose rather than in cells
    };

    void CellRange(const Rect2& b, int& x0, int& y0, int& x1, int& y1) const;
    bool Covers(int x0, int y0, int x1, int y1) const {
        return x0 >= _GridX && y0 >= _GridY && x1 < _GridX + _GridW && y1 < _GridY + _GridH;
    }
    bool Grow(int x0, int y0, int x1, int y1);
    void Link(std::uint32_t proxy);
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
    // Covers every box given since the grid was last empty (it grows, never shrinks): a query
    // beside it is answered at once.
    void Extend(const Rect2& b);
    Vector2 _Lo{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    Vector2 _Hi{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    std::uint32_t _Stamp = 0;
    std::size_t _ActiveCount = 0;
};

} // namespace Engine
