// Uniform-grid broad phase over a dense, growing cell array.
#include "Engine/Physics/BroadPhase2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {

namespace {
constexpr int GrowMargin = 8;
constexpr std::size_t FirstCellCapacity = 8;
constexpr float Inf = std::numeric_limits<float>::infinity();

bool Touches(const Rect2& a, const Rect2& b) {
    return a.position.x <= b.position.x + b.size.x && b.position.x <= a.position.x + a.size.x &&
           a.position.y <= b.position.y + b.size.y && b.position.y <= a.position.y + a.size.y;
}
} // namespace

BroadPhase2D::BroadPhase2D(float cellSize)
    : _CellSize(cellSize > 1.0f ? cellSize : 1.0f), _InvCellSize(1.0f / (cellSize > 1.0f ? cellSize : 1.0f)) {}

bool BroadPhase2D::Grow(int x0, int y0, int x1, int y1) {
    const long long nx0 = std::min<long long>(_GridW ? _GridX : x0, x0) - GrowMargin;
    const long long ny0 = std::min<long long>(_GridH ? _GridY : y0, y0) - GrowMargin;
    const long long nx1 = std::max<long long>(_GridW ? _GridX + _GridW - 1 : x1, x1) + GrowMargin;
    const long long ny1 = std::max<long long>(_GridH ? _GridY + _GridH - 1 : y1, y1) + GrowMargin;
    if (nx1 - nx0 + 1 > MaxGridSide || ny1 - ny0 + 1 > MaxGridSide) return false;
    // Rare (the first objects, or the crowd spreading): the cells move into a bigger array, each
    // with its list and that list's storage, so a grid that grew allocates nothing more for them.
    const int oldX = _GridX, oldY = _GridY, oldW = _GridW, oldH = _GridH;
    std::vector<std::vector<std::uint32_t>> old;
    old.swap(_Cells);
    std::vector<Vector2> oldWidest;
    oldWidest.swap(_CellWidest);
    std::vector<std::uint8_t> oldLeft;
    oldLeft.swap(_CellLeft);
    _GridX = static_cast<int>(nx0);
    _GridY = static_cast<int>(ny0);
    _GridW = static_cast<int>(nx1 - nx0 + 1);
    _GridH = static_cast<int>(ny1 - ny0 + 1);
    _Cells.resize(static_cast<std::size_t>(_GridW) * static_cast<std::size_t>(_GridH));
    _CellWidest.resize(_Cells.size());
    _CellLeft.resize(_Cells.size());
    for (int y = 0; y < oldH; ++y)
        for (int x = 0; x < oldW; ++x) {
            const std::size_t from = static_cast<std::size_t>(y) * static_cast<std::size_t>(oldW) + static_cast<std::size_t>(x);
            Cell(oldX + x, oldY + y) = std::move(old[from]);
            Widest(oldX + x, oldY + y) = oldWidest[from];
            _CellLeft[CellIndex(oldX + x, oldY + y)] = oldLeft[from];
        }
    return true;
}

void BroadPhase2D::Link(std::uint32_t proxy) {
    Proxy& p = _Proxies[proxy];
    CellRange(_Hot[proxy].bounds, p.x0, p.y0, p.x1, p.y1);
    LinkCells(proxy);
}

void BroadPhase2D::LinkCells(std::uint32_t proxy) {
    Proxy& p = _Proxies[proxy];
    const long long cells = (static_cast<long long>(p.x1) - p.x0 + 1) * (static_cast<long long>(p.y1) - p.y0 + 1);
    p.loose = cells > MaxCellsPerProxy || (!Covers(p.x0, p.y0, p.x1, p.y1) && !Grow(p.x0, p.y0, p.x1, p.y1));
    Extend(_Hot[proxy].bounds);
    if (p.loose) {
        _Loose.push_back(proxy);
        return;
    }
    const Vector2 size = _Hot[proxy].bounds.size;
    p.widened = size;
    const bool placed = p.Placed();
    int k = 0;
    for (int y = p.y0; y <= p.y1; ++y)
        for (int x = p.x0; x <= p.x1; ++x, ++k) {
            Widen(Widest(x, y), size);
            auto& cell = Cell(x, y);
            if (cell.capacity() == 0) cell.reserve(FirstCellCapacity); // one allocation, not four
            if (placed) p.at[static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(cell.size());
            cell.push_back(proxy);
        }
}

void BroadPhase2D::Unlink(std::uint32_t proxy) {
    Proxy& p = _Proxies[proxy];
    if (p.loose) {
        // Keep the list in insertion order so queries stay repeatable.
        _Loose.erase(std::find(_Loose.begin(), _Loose.end(), proxy));
        return;
    }
    const bool placed = p.Placed();
    int k = 0;
    for (int y = p.y0; y <= p.y1; ++y)
        for (int x = p.x0; x <= p.x1; ++x, ++k) {
            auto& cell = Cell(x, y);
            std::size_t i;
            if (placed) {
                i = p.at[static_cast<std::size_t>(k)];
            } else {
                i = static_cast<std::size_t>(std::find(cell.begin(), cell.end(), proxy) - cell.begin());
                if (i == cell.size()) continue;
            }
            // The last of the cell takes its place, and learns where it now stands.
            const std::uint32_t last = cell.back();
            cell[i] = last;
            cell.pop_back();
            // (Only a proxy that gave the cell its largest box, one way or the other, can leave
            // it holding less.)
            const std::size_t at = CellIndex(x, y);
            if (cell.empty()) {
                _CellWidest[at] = {};
                _CellLeft[at] = 0;
            } else if (p.widened.x >= _CellWidest[at].x || p.widened.y >= _CellWidest[at].y) {
                _CellLeft[at] = 1;
            }
            if (last != proxy) {
                Proxy& q = _Proxies[last];
                if (q.Placed()) q.at[static_cast<std::size_t>(q.Local(x, y))] = static_cast<std::uint32_t>(i);
            }
        }
}

void BroadPhase2D::Insert(std::uint32_t proxy, const Rect2& bounds) {
    if (proxy >= _Proxies.size()) {
        _Proxies.resize(proxy + 1);
        _Hot.resize(proxy + 1);
    }
    if (_Proxies[proxy].active) {
        Update(proxy, bounds);
        return;
    }
    _Hot[proxy].bounds = bounds;
    _Proxies[proxy].active = true;
    _Proxies[proxy].member = static_cast<std::uint32_t>(_Members.size());
    _Members.push_back(proxy);
    Link(proxy);
}

void BroadPhase2D::Update(std::uint32_t proxy, const Rect2& bounds) {
    if (!Contains(proxy)) return;
    _Hot[proxy].bounds = bounds;
    Proxy& p = _Proxies[proxy];
    int x0, y0, x1, y1;
    CellRange(bounds, x0, y0, x1, y1);
    if (x0 == p.x0 && y0 == p.y0 && x1 == p.x1 && y1 == p.y1) {
        Extend(bounds);
        if (!p.loose) WidenCells(p, bounds.size);
        return;
    }
    Unlink(proxy);
    Link(proxy);
}

void BroadPhase2D::Settle() {
    for (std::uint32_t id : _Pending) {
        Proxy& p = _Proxies[id];
        if (!p.pending) continue; // removed since
        p.pending = false;
        int x0, y0, x1, y1;
        CellRange(_Hot[id].bounds, x0, y0, x1, y1);
        if (x0 == p.x0 && y0 == p.y0 && x1 == p.x1 && y1 == p.y1) {
            if (!p.loose) WidenCells(p, _Hot[id].bounds.size);
            continue;
        }
        Unlink(id);
        p.x0 = x0, p.y0 = y0, p.x1 = x1, p.y1 = y1;
        LinkCells(id);
    }
    _Pending.clear();
}

void BroadPhase2D::Remove(std::uint32_t proxy) {
    if (!Contains(proxy)) return;
    Unlink(proxy);
    _Proxies[proxy].active = false;
    _Proxies[proxy].pending = false;
    const std::uint32_t last = _Members.back();
    _Members[_Proxies[proxy].member] = last;
    _Proxies[last].member = _Proxies[proxy].member;
    _Members.pop_back();
    if (_Members.empty()) {
        _Lo = {Inf, Inf};
        _Hi = {-Inf, -Inf};
    }
}

std::uint32_t BroadPhase2D::BeginQuery() {
    if (!_Pending.empty()) Settle();
    if (++_Stamp == 0) {
        for (Hot& h : _Hot) h.stamp = 0;
        _Stamp = 1;
    }
    return _Stamp;
}

[[gnu::always_inline]] inline bool BroadPhase2D::GridCellsOf(const Rect2& b, int& x0, int& y0, int& x1, int& y1, bool& scanAll) const {
    CellRange(b, x0, y0, x1, y1);
    x0 = std::max(x0, _GridX);
    y0 = std::max(y0, _GridY);
    x1 = std::min(x1, _GridX + _GridW - 1);
    y1 = std::min(y1, _GridY + _GridH - 1);
    if (x0 > x1 || y0 > y1) return false;
    const long long cells = (static_cast<long long>(x1) - x0 + 1) * (static_cast<long long>(y1) - y0 + 1);
    scanAll = cells > static_cast<long long>(_Members.size()) + 16;
    return true;
}

void BroadPhase2D::Query(const Rect2& bounds, std::vector<std::uint32_t>& out) {
    // Nothing here near the box (a grid of a few objects, such as the objective, is asked by
    // every creature).
    if (!MayTouch(bounds)) return;
    const std::uint32_t stamp = BeginQuery();
    auto visit = [&](std::uint32_t id) {
        Hot& h = _Hot[id];
        if (h.stamp == stamp) return;
        h.stamp = stamp;
        if (Touches(h.bounds, bounds)) out.push_back(id);
    };
    for (std::uint32_t id : _Loose) visit(id);
    int x0, y0, x1, y1;
    bool scanAll = false;
    if (!GridCellsOf(bounds, x0, y0, x1, y1, scanAll)) return;
    if (scanAll) {
        for (std::uint32_t id : _Members)
            if (!_Proxies[id].loose) visit(id);
        return;
    }
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            for (std::uint32_t id : Cell(x, y)) visit(id);
}

namespace {
// How a sorted search asks one kind of shape about a box, and (where it can) about four at once.
struct CircleSorter {
    const AreaProbe2D& probe;
    static constexpr bool Fours = true;
    int operator()(const Rect2& b) const { return probe.ClassifyCircle(b); }
#if defined(__SSE2__)
    AreaProbe2D::Lanes Four(__m128 px, __m128 py, __m128 sx, __m128 sy) const { return probe.ClassifyCircle4(px, py, sx, sy); }
#endif
};
struct PolygonSorter {
    const AreaProbe2D& probe;
    static constexpr bool Fours = true;
    int operator()(const Rect2& b) const { return probe.ClassifyPolygon(b); }
#if defined(__SSE2__)
    AreaProbe2D::Lanes Four(__m128 px, __m128 py, __m128 sx, __m128 sy) const { return probe.ClassifyPolygon4(px, py, sx, sy); }
#endif
};
struct AnySorter {
    const AreaProbe2D& probe;
    static constexpr bool Fours = false;
    int operator()(const Rect2& b) const { return probe.Classify(b); }
};
} // namespace

void BroadPhase2D::Query(const Rect2& bounds, const AreaProbe2D& probe, std::vector<std::uint32_t>& inside,
                         std::vector<std::uint32_t>& rim) {
    if (!MayTouch(bounds)) return;
    // The shape's kind is settled once for the whole search, not box by box.
    switch (probe.GetKind()) {
        case AreaProbe2D::Kind::Circle: SortedQuery(bounds, CircleSorter{probe}, inside, rim); return;
        case AreaProbe2D::Kind::Polygon: SortedQuery(bounds, PolygonSorter{probe}, inside, rim); return;
        default: SortedQuery(bounds, AnySorter{probe}, inside, rim); return;
    }
}

void BroadPhase2D::QueryEachBox(const Rect2& bounds, const AreaProbe2D& probe, std::vector<std::uint32_t>& inside,
                                std::vector<std::uint32_t>& rim) {
    if (!MayTouch(bounds)) return;
    SortedQuery(bounds, AnySorter{probe}, inside, rim);
}

template <class Sorter>
void BroadPhase2D::SortedQuery(const Rect2& bounds, const Sorter& classify, std::vector<std::uint32_t>& inside,
                               std::vector<std::uint32_t>& rim) {
    const std::uint32_t stamp = BeginQuery();
    // What the search finds is written in place into the grid's own room (as long as the
    // proxies it holds: a search finds each once at most), then copied over to the lists in one
    // piece: a list made longer a cell or a box at a time pays for it at every step.
    if (_FoundInside.size() < _Members.size()) {
        _FoundInside.resize(_Members.size());
        _FoundRim.resize(_Members.size());
    }
    Found found{_FoundInside.data(), _FoundRim.data()};
    SortCells(bounds, classify, stamp, found);
    inside.insert(inside.end(), found.inside, found.inside + found.insideCount);
    rim.insert(rim.end(), found.rim, found.rim + found.rimCount);
}

template <class Sorter>
void BroadPhase2D::SortCells(const Rect2& bounds, const Sorter& classify, std::uint32_t stamp, Found& found) {
    std::uint32_t* const inside = found.inside;
    std::uint32_t* const rim = found.rim;
    std::size_t& ni = found.insideCount;
    std::size_t& nr = found.rimCount;
    // (Inlined in each of its loops: a call per proxy costs more than the look.)
    auto visit = [&](std::uint32_t id) __attribute__((always_inline)) {
        Hot& h = _Hot[id];
        if (h.stamp == stamp) return;
        h.stamp = stamp;
        if (!Touches(h.bounds, bounds)) return;
        const int verdict = classify(h.bounds);
        if (verdict > 0) inside[ni++] = id;
        else if (verdict == 0) rim[nr++] = id;
    };
    for (std::uint32_t id : _Loose) visit(id);
    int x0, y0, x1, y1;
    bool scanAll = false;
    if (!GridCellsOf(bounds, x0, y0, x1, y1, scanAll)) return;
    if (scanAll) {
        for (std::uint32_t id : _Members)
            if (!_Proxies[id].loose) visit(id);
        return;
    }
    // A cell is taken as what its cells' map sends there, widened well past the rounding of
    // that map. Whatever touches the shape touches it in a cell the shape reaches: a cell
    // wholly outside is skipped (its proxies are seen from their other cells if they reach
    // further). Every proxy listed in a cell lies within the cell grown by the largest box: a
    // cell so grown and still wholly inside takes its proxies without a look at their boxes.
    // (Each cell keeps its own largest box: one big body elsewhere leaves these cells alone.)
    // (Not so in the cells where the map clamps absurd coordinates: whatever lies beyond them
    // is listed there too. Their proxies are looked at one by one.)
    // (One slack for the whole search, the one of its farthest cell: more than any of its cells needs.)
    const int clampLo = CellOf(-CoordLimit, _InvCellSize), clampHi = CellOf(CoordLimit, _InvCellSize);
    const double size = 1.0 / static_cast<double>(_InvCellSize);
    const double farthest = std::max(std::max(std::fabs(static_cast<double>(x0) * size), std::fabs(static_cast<double>(x1 + 1) * size)),
                                     std::max(std::fabs(static_cast<double>(y0) * size), std::fabs(static_cast<double>(y1 + 1) * size)));
    const double slack = 1e-3 + size * 1e-4 + farthest * 1e-6;
    for (int y = y0; y <= y1; ++y) {
        const double cy0 = static_cast<double>(y) * size, cy1 = cy0 + size;
        for (int x = x0; x <= x1; ++x) {
            const std::vector<std::uint32_t>& cell = Cell(x, y);
            if (cell.empty()) continue;
            const double cx0 = static_cast<double>(x) * size, cx1 = cx0 + size;
            const Rect2 area(Vector2(static_cast<float>(cx0 - slack), static_cast<float>(cy0 - slack)),
                             Vector2(static_cast<float>(cx1 - cx0 + 2.0 * slack), static_cast<float>(cy1 - cy0 + 2.0 * slack)));
            const int verdict = classify(area);
            if (verdict < 0) continue;
            const bool mapped = x != clampLo && x != clampHi && y != clampLo && y != clampHi;
            const auto grownInside = [&](Vector2 grow) __attribute__((always_inline)) {
                return std::isfinite(grow.x) && std::isfinite(grow.y) && classify(Rect2(area.position - grow, area.size + grow * 2.0f)) > 0;
            };
            bool whole = verdict > 0 && mapped && grownInside(Widest(x, y));
            if (verdict > 0 && mapped && !whole && _CellLeft[CellIndex(x, y)]) {
                // The largest box may have left: the cell takes the largest its proxies gave it.
                // (Every proxy's box lies within what it gave its cells: the rule still holds.)
                Vector2 given{};
                for (std::uint32_t id : cell) Widen(given, _Proxies[id].widened);
                Widest(x, y) = given;
                _CellLeft[CellIndex(x, y)] = 0;
                whole = grownInside(given);
            }
            if (whole) {
                // (Most of a crowd comes this way.)
                for (std::uint32_t id : cell) {
                    Hot& h = _Hot[id];
                    if (h.stamp == stamp) continue;
                    h.stamp = stamp;
                    inside[ni++] = id;
                }
                continue;
            }
#if defined(__SSE2__)
            if constexpr (Sorter::Fours) {
                SortFours(cell, stamp, bounds, classify, found);
                continue;
            }
#endif
            for (std::uint32_t id : cell) visit(id);
        }
    }
}

#if defined(__SSE2__)
template <class Sorter>
void BroadPhase2D::SortFours(const std::vector<std::uint32_t>& cell, std::uint32_t stamp, const Rect2& bounds,
                             const Sorter& classify, Found& found) {
    // The proxies not met yet, four by four (the last four padded with the first of them),
    // their boxes turned from one per lane into one coordinate per lane. Each lane makes the
    // sums of the one-box tests, so the verdicts, and the order they come out in, are theirs.
    const __m128 queryLoX = _mm_set1_ps(bounds.position.x), queryLoY = _mm_set1_ps(bounds.position.y);
    const __m128 queryHiX = _mm_set1_ps(bounds.position.x + bounds.size.x), queryHiY = _mm_set1_ps(bounds.position.y + bounds.size.y);
    std::uint32_t ids[4];
    int count = 0;
    std::uint32_t* const inside = found.inside;
    std::uint32_t* const rim = found.rim;
    std::size_t ni = found.insideCount, nr = found.rimCount;
    const auto sortFour = [&]() __attribute__((always_inline)) {
        static_assert(sizeof(Rect2) == 4 * sizeof(float), "a box loads as four lanes");
        __m128 px = _mm_loadu_ps(&_Hot[ids[0]].bounds.position.x);
        __m128 py = _mm_loadu_ps(&_Hot[ids[count > 1 ? 1 : 0]].bounds.position.x);
        __m128 sx = _mm_loadu_ps(&_Hot[ids[count > 2 ? 2 : 0]].bounds.position.x);
        __m128 sy = _mm_loadu_ps(&_Hot[ids[count > 3 ? 3 : 0]].bounds.position.x);
        _MM_TRANSPOSE4_PS(px, py, sx, sy);
        // The search's box test, as Touches makes it.
        const __m128 touches = _mm_and_ps(_mm_and_ps(_mm_cmple_ps(px, queryHiX), _mm_cmple_ps(queryLoX, _mm_add_ps(px, sx))),
                                          _mm_and_ps(_mm_cmple_ps(py, queryHiY), _mm_cmple_ps(queryLoY, _mm_add_ps(py, sy))));
        const AreaProbe2D::Lanes lanes = classify.Four(px, py, sx, sy);
        // (Each list takes its lanes in order: the order of the proxies in it is theirs.)
        const unsigned used = (1u << count) - 1u;
        for (unsigned in = static_cast<unsigned>(_mm_movemask_ps(_mm_and_ps(lanes.inside, touches))) & used; in != 0; in &= in - 1)
            inside[ni++] = ids[__builtin_ctz(in)];
        for (unsigned on = static_cast<unsigned>(_mm_movemask_ps(_mm_and_ps(lanes.rim, touches))) & used; on != 0; on &= on - 1)
            rim[nr++] = ids[__builtin_ctz(on)];
        count = 0;
    };
    for (std::uint32_t id : cell) {
        Hot& h = _Hot[id];
        if (h.stamp == stamp) continue;
        h.stamp = stamp;
        ids[count++] = id;
        if (count == 4) sortFour();
    }
    if (count > 0) sortFour();
    found.insideCount = ni;
    found.rimCount = nr;
}
#endif

} // namespace Engine
