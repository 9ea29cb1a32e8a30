// The match's spatial hash of creature ids. Nearest-style searches walk square rings of cells
// outward (or inward, for the farthest) from their reference point and stop as soon as no
// remaining cell can beat the best unit found; the clump search orders its candidate cells by how
// many units could possibly surround them.
#include "Util/UnitGrid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "Global/Log.h"

namespace {

constexpr double WorldLimit = 1e9;
constexpr int CoordLimit = (1 << 30) - 1;
constexpr double Inf = std::numeric_limits<double>::infinity();

const Log& Logger() {
    static const Log log("UnitGrid");
    return log;
}

inline double DistSq(float ax, float ay, double bx, double by) {
    const double dx = double(ax) - bx;
    const double dy = double(ay) - by;
    return dx * dx + dy * dy;
}

inline bool Excluded(std::span<const std::int64_t> exclude, std::int64_t id) {
    return std::find(exclude.begin(), exclude.end(), id) != exclude.end();
}

} // namespace

// ---- IndexMap ----

std::size_t UnitGrid::IndexMap::Home(std::int64_t key) const {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> _Shift);
}

std::uint64_t* UnitGrid::IndexMap::Find(std::int64_t key) {
    return const_cast<std::uint64_t*>(static_cast<const IndexMap*>(this)->Find(key));
}

const std::uint64_t* UnitGrid::IndexMap::Find(std::int64_t key) const {
    if (_Slots.empty()) return nullptr;
    const std::size_t mask = _Slots.size() - 1;
    for (std::size_t i = Home(key);; i = (i + 1) & mask) {
        const Slot& s = _Slots[i];
        if (s.key == key) return &s.value;
        if (s.key == Empty) return nullptr;
    }
}

void UnitGrid::IndexMap::Insert(std::int64_t key, std::uint64_t value) {
    if ((_Count + 1) * 2 > _Slots.size()) Grow();
    const std::size_t mask = _Slots.size() - 1;
    std::size_t i = Home(key);
    while (_Slots[i].key != Empty) i = (i + 1) & mask;
    _Slots[i] = {key, value};
    ++_Count;
}

bool UnitGrid::IndexMap::Erase(std::int64_t key) {
    if (_Slots.empty()) return false;
    const std::size_t mask = _Slots.size() - 1;
    std::size_t i = Home(key);
    while (_Slots[i].key != key) {
        if (_Slots[i].key == Empty) return false;
        i = (i + 1) & mask;
    }
    // Backward shift: pull later members of the probe run into the hole when their home allows.
    for (std::size_t j = (i + 1) & mask; _Slots[j].key != Empty; j = (j + 1) & mask) {
        const std::size_t home = Home(_Slots[j].key);
        const bool homeInHoleToJ = i <= j ? (home > i && home <= j) : (home > i || home <= j);
        if (!homeInHoleToJ) {
            _Slots[i] = _Slots[j];
            i = j;
        }
    }
    _Slots[i].key = Empty;
    --_Count;
    return true;
}

void UnitGrid::IndexMap::Clear() {
    for (Slot& s : _Slots) s.key = Empty;
    _Count = 0;
}

void UnitGrid::IndexMap::Grow() {
    const std::size_t capacity = _Slots.empty() ? 64 : _Slots.size() * 2;
    std::vector<Slot> old = std::move(_Slots);
    _Slots.assign(capacity, Slot{Empty, 0});
    _Shift = 64 - std::countr_zero(capacity);
    _Count = 0;
    for (const Slot& s : old)
        if (s.key != Empty) Insert(s.key, s.value);
}

// ---- UnitGrid ----

UnitGrid::UnitGrid() = default;

void UnitGrid::Initialize(double cellSize) {
    if (!(cellSize >= 1.0) || !std::isfinite(cellSize)) {
        Logger().Error("Initialize: invalid cell size {}, keeping {}", cellSize, _CellSize);
    } else {
        _CellSize = cellSize;
        _InvCellSize = 1.0 / cellSize;
        _Slack = cellSize * 1e-6;
    }
    _Cells.clear();
    _CellIndex.Clear();
    _Units.Clear();
    _UnitCount = 0;
    _MinX = _MinY = 0;
    _MaxX = _MaxY = -1;
    _BoundsDirty = false;
}

std::int64_t UnitGrid::Key(int cx, int cy) {
    // Offset into 31 bits each so every key is non-negative and never the empty marker.
    const auto a = static_cast<std::uint64_t>(static_cast<std::int64_t>(cx) + CoordLimit);
    const auto b = static_cast<std::uint64_t>(static_cast<std::int64_t>(cy) + CoordLimit);
    return static_cast<std::int64_t>((a << 32) | b);
}

bool UnitGrid::ValidPosition(Engine::Vector2 p) {
    return std::fabs(double(p.x)) <= WorldLimit && std::fabs(double(p.y)) <= WorldLimit; // false for NaN
}

bool UnitGrid::MakeRing(double minRange, double maxRange, Ring& ring) {
    if (std::isnan(minRange) || std::isnan(maxRange)) return false;
    if (minRange < 0.0) minRange = 0.0;
    if (maxRange < minRange) return false;
    ring.minSq = minRange * minRange;
    ring.maxSq = maxRange * maxRange; // the largest real squares to infinity: no upper bound
    return true;
}

int UnitGrid::CellCoord(float v) const {
    const double q = std::floor(double(v) * _InvCellSize);
    return static_cast<int>(std::clamp(q, double(-CoordLimit), double(CoordLimit)));
}

const UnitGrid::CellData* UnitGrid::FindCell(int cx, int cy) const {
    const std::uint64_t* index = _CellIndex.Find(Key(cx, cy));
    return index ? &_Cells[*index] : nullptr;
}

std::uint32_t UnitGrid::FindOrCreateCell(Cell c) {
    const std::int64_t key = Key(c.x, c.y);
    if (const std::uint64_t* index = _CellIndex.Find(key)) return static_cast<std::uint32_t>(*index);
    const auto index = static_cast<std::uint32_t>(_Cells.size());
    CellData& data = _Cells.emplace_back();
    data.coords = c;
    data.entries.reserve(16);
    _CellIndex.Insert(key, index);
    return index;
}

void UnitGrid::Place(std::int64_t id, Engine::Vector2 p, Cell c) {
    const std::uint32_t ci = FindOrCreateCell(c);
    std::vector<Entry>& entries = _Cells[ci].entries;
    const std::uint64_t value = (std::uint64_t(ci) << 32) | std::uint32_t(entries.size());
    entries.push_back({p.x, p.y, id});
    if (std::uint64_t* v = _Units.Find(id))
        *v = value;
    else
        _Units.Insert(id, value);
    if (_BoundsDirty) return;
    if (_MaxX < _MinX) {
        _MinX = _MaxX = c.x;
        _MinY = _MaxY = c.y;
    } else {
        _MinX = std::min(_MinX, c.x);
        _MaxX = std::max(_MaxX, c.x);
        _MinY = std::min(_MinY, c.y);
        _MaxY = std::max(_MaxY, c.y);
    }
}

void UnitGrid::Unlink(std::uint32_t cellIndex, std::uint32_t slot) {
    CellData& cell = _Cells[cellIndex];
    std::vector<Entry>& entries = cell.entries;
    const std::uint32_t last = static_cast<std::uint32_t>(entries.size() - 1);
    if (slot != last) {
        entries[slot] = entries[last];
        *_Units.Find(entries[slot].id) = (std::uint64_t(cellIndex) << 32) | slot;
    }
    entries.pop_back();
    if (entries.empty() && (cell.coords.x == _MinX || cell.coords.x == _MaxX || cell.coords.y == _MinY ||
                            cell.coords.y == _MaxY))
        _BoundsDirty = true;
}

UnitGrid::Cell UnitGrid::AddUnit(std::int64_t id, Engine::Vector2 position) {
    if (id < 0) {
        Logger().Error("AddUnit: invalid id {}", id);
        return NoCell;
    }
    if (!ValidPosition(position)) {
        Logger().Error("AddUnit: unit #{} has an invalid position ({}, {})", id, position.x, position.y);
        return NoCell;
    }
    if (const std::uint64_t* v = _Units.Find(id))
        return UpdateUnitPosition(_Cells[*v >> 32].coords, id, position);
    const Cell c = CellOf(position);
    Place(id, position, c);
    ++_UnitCount;
    return c;
}

UnitGrid::Cell UnitGrid::UpdateUnitPosition(Cell cell, std::int64_t id, Engine::Vector2 position) {
    std::uint64_t* v = _Units.Find(id);
    if (!v) return cell;
    const auto ci = static_cast<std::uint32_t>(*v >> 32);
    const auto slot = static_cast<std::uint32_t>(*v);
    CellData& data = _Cells[ci];
    if (!ValidPosition(position)) {
        Logger().Error("UpdateUnitPosition: unit #{} has an invalid position ({}, {})", id, position.x,
                       position.y);
        return data.coords;
    }
    const Cell target = CellOf(position);
    if (target == data.coords) {
        Entry& e = data.entries[slot];
        e.x = position.x;
        e.y = position.y;
        return target;
    }
    Unlink(ci, slot);
    Place(id, position, target);
    return target;
}

bool UnitGrid::RemoveUnit(Cell cell, std::int64_t id) {
    const std::uint64_t* v = _Units.Find(id);
    if (!v) return false;
    const auto ci = static_cast<std::uint32_t>(*v >> 32);
    if (!(_Cells[ci].coords == cell)) return false;
    Unlink(ci, static_cast<std::uint32_t>(*v));
    _Units.Erase(id);
    --_UnitCount;
    return true;
}

void UnitGrid::RemoveFromAllCells(std::int64_t id) {
    const std::uint64_t* v = _Units.Find(id);
    if (!v) return;
    Unlink(static_cast<std::uint32_t>(*v >> 32), static_cast<std::uint32_t>(*v));
    _Units.Erase(id);
    --_UnitCount;
}

bool UnitGrid::HasUnit(std::int64_t id) const { return _Units.Find(id) != nullptr; }

void UnitGrid::RefreshBounds() const {
    if (!_BoundsDirty) return;
    _MinX = _MinY = 0;
    _MaxX = _MaxY = -1;
    bool any = false;
    for (const CellData& c : _Cells) {
        if (c.entries.empty()) continue;
        if (!any) {
            _MinX = _MaxX = c.coords.x;
            _MinY = _MaxY = c.coords.y;
            any = true;
        } else {
            _MinX = std::min(_MinX, c.coords.x);
            _MaxX = std::max(_MaxX, c.coords.x);
            _MinY = std::min(_MinY, c.coords.y);
            _MaxY = std::max(_MaxY, c.coords.y);
        }
    }
    _BoundsDirty = false;
}

UnitGrid::Box UnitGrid::BoxAround(double x, double y, double reach) const {
    RefreshBounds();
    if (_UnitCount == 0) return {0, 0, -1, -1};
    const auto low = [&](double v, int minB, int maxB) {
        const double q = std::floor((v - reach - _Slack) * _InvCellSize);
        if (!(q >= minB)) return minB; // also for -inf
        if (q > maxB) return maxB + 1;
        return static_cast<int>(q);
    };
    const auto high = [&](double v, int minB, int maxB) {
        const double q = std::floor((v + reach + _Slack) * _InvCellSize);
        if (!(q <= maxB)) return maxB;
        if (q < minB) return minB - 1;
        return static_cast<int>(q);
    };
    return {low(x, _MinX, _MaxX), low(y, _MinY, _MaxY), high(x, _MinX, _MaxX), high(y, _MinY, _MaxY)};
}

double UnitGrid::CellMinSq(const CellData& c, double px, double py) const {
    const double x0 = c.coords.x * _CellSize - _Slack, x1 = (c.coords.x + 1) * _CellSize + _Slack;
    const double y0 = c.coords.y * _CellSize - _Slack, y1 = (c.coords.y + 1) * _CellSize + _Slack;
    const double dx = std::max({x0 - px, 0.0, px - x1});
    const double dy = std::max({y0 - py, 0.0, py - y1});
    return dx * dx + dy * dy;
}

double UnitGrid::CellMaxSq(const CellData& c, double px, double py) const {
    const double x0 = c.coords.x * _CellSize - _Slack, x1 = (c.coords.x + 1) * _CellSize + _Slack;
    const double y0 = c.coords.y * _CellSize - _Slack, y1 = (c.coords.y + 1) * _CellSize + _Slack;
    const double dx = std::max(px - x0, x1 - px);
    const double dy = std::max(py - y0, y1 - py);
    return dx * dx + dy * dy;
}

bool UnitGrid::CellMayHoldRing(const CellData& c, double px, double py, const Ring& ring) const {
    return CellMinSq(c, px, py) <= ring.maxSq && CellMaxSq(c, px, py) >= ring.minSq;
}

template <class Fn>
void UnitGrid::ForEachCell(const Box& box, Fn&& fn) const {
    if (box.Empty()) return;
    // A sparse window (a far outlier stretched the bounds) is cheaper to test cell by cell.
    if (box.Area() > static_cast<long long>(_Cells.size()) * 2) {
        for (const CellData& c : _Cells)
            if (!c.entries.empty() && c.coords.x >= box.x0 && c.coords.x <= box.x1 && c.coords.y >= box.y0 &&
                c.coords.y <= box.y1)
                fn(c);
        return;
    }
    for (int y = box.y0; y <= box.y1; ++y)
        for (int x = box.x0; x <= box.x1; ++x)
            if (const CellData* c = FindCell(x, y); c && !c->entries.empty()) fn(*c);
}

std::int64_t UnitGrid::Search(Engine::Vector2 from, Engine::Vector2 ref, const Ring& ring,
                              std::span<const std::int64_t> exclude, Order order) const {
    if (!ValidPosition(from) || !ValidPosition(ref)) return -1;
    const Box win = BoxAround(from.x, from.y, std::sqrt(ring.maxSq));
    if (win.Empty()) return -1;
    const double px = from.x, py = from.y, qx = ref.x, qy = ref.y;
    const bool sameRef = from == ref;
    const bool nearest = order == Order::Nearest;
    std::int64_t best = -1;
    double bestSq = nearest ? Inf : -1.0;

    const auto scanCell = [&](const CellData& c) {
        if (!CellMayHoldRing(c, px, py, ring)) return;
        if (best >= 0) {
            if (nearest ? CellMinSq(c, qx, qy) > bestSq : CellMaxSq(c, qx, qy) < bestSq) return;
        }
        for (const Entry& e : c.entries) {
            const double dp = DistSq(e.x, e.y, px, py);
            if (dp < ring.minSq || dp > ring.maxSq) continue;
            const double dq = sameRef ? dp : DistSq(e.x, e.y, qx, qy);
            const bool better = nearest ? (dq < bestSq || (dq == bestSq && e.id < best))
                                        : (dq > bestSq || (dq == bestSq && e.id < best));
            if (better && !Excluded(exclude, e.id)) {
                best = e.id;
                bestSq = dq;
            }
        }
    };

    if (win.Area() > static_cast<long long>(_Cells.size()) * 2) {
        ForEachCell(win, scanCell);
        return best;
    }

    // Square rings of cells around the reference point, clipped to the window.
    const long long cx = CellCoord(ref.x), cy = CellCoord(ref.y);
    const auto cheb = [&](long long x, long long y) { return std::max(std::llabs(x - cx), std::llabs(y - cy)); };
    const long long dxIn = std::max({0LL, win.x0 - cx, cx - win.x1});
    const long long dyIn = std::max({0LL, win.y0 - cy, cy - win.y1});
    const long long kMin = std::max(dxIn, dyIn);
    const long long kMax = std::max({cheb(win.x0, win.y0), cheb(win.x1, win.y0), cheb(win.x0, win.y1),
                                     cheb(win.x1, win.y1)});

    const auto visitRing = [&](long long k) {
        const auto visit = [&](long long x, long long y) {
            if (const CellData* c = FindCell(int(x), int(y)); c && !c->entries.empty()) scanCell(*c);
        };
        if (k == 0) {
            if (cx >= win.x0 && cx <= win.x1 && cy >= win.y0 && cy <= win.y1) visit(cx, cy);
            return;
        }
        const long long xa = std::max<long long>(cx - k, win.x0), xb = std::min<long long>(cx + k, win.x1);
        const long long ya = std::max<long long>(cy - k + 1, win.y0), yb = std::min<long long>(cy + k - 1, win.y1);
        if (cy - k >= win.y0 && cy - k <= win.y1)
            for (long long x = xa; x <= xb; ++x) visit(x, cy - k);
        if (cy + k >= win.y0 && cy + k <= win.y1)
            for (long long x = xa; x <= xb; ++x) visit(x, cy + k);
        if (cx - k >= win.x0 && cx - k <= win.x1)
            for (long long y = ya; y <= yb; ++y) visit(cx - k, y);
        if (cx + k >= win.x0 && cx + k <= win.x1)
            for (long long y = ya; y <= yb; ++y) visit(cx + k, y);
    };

    if (nearest) {
        for (long long k = kMin; k <= kMax; ++k) {
            if (best >= 0 && k > 0) {
                // Everything in ring k lies outside the square of rings 0..k-1.
                const double lo = std::min({qx - (cx - k + 1) * _CellSize, (cx + k) * _CellSize - qx,
                                            qy - (cy - k + 1) * _CellSize, (cy + k) * _CellSize - qy}) -
                                  _Slack;
                if (lo > 0.0 && lo * lo > bestSq) break;
            }
            visitRing(k);
        }
    } else {
        for (long long k = kMax; k >= kMin; --k) {
            if (best >= 0) {
                // Nothing in rings 0..k lies beyond the far corner of their square.
                const double fx = std::max(qx - (cx - k) * _CellSize, (cx + k + 1) * _CellSize - qx) + _Slack;
                const double fy = std::max(qy - (cy - k) * _CellSize, (cy + k + 1) * _CellSize - qy) + _Slack;
                if (fx * fx + fy * fy < bestSq) break;
            }
            visitRing(k);
        }
    }
    return best;
}

std::int64_t UnitGrid::GetNearestUnit(Engine::Vector2 position, double minRange, double maxRange,
                                      std::span<const std::int64_t> exclude) const {
    Ring ring;
    if (!MakeRing(minRange, maxRange, ring)) return -1;
    return Search(position, position, ring, exclude, Order::Nearest);
}

std::int64_t UnitGrid::GetFarthestUnit(Engine::Vector2 position, double minRange, double maxRange,
                                       std::span<const std::int64_t> exclude) const {
    Ring ring;
    if (!MakeRing(minRange, maxRange, ring)) return -1;
    return Search(position, position, ring, exclude, Order::Farthest);
}

std::int64_t UnitGrid::GetNearestUnitToObjectiveInRange(Engine::Vector2 objective, Engine::Vector2 position,
                                                        double minRange, double maxRange,
                                                        std::span<const std::int64_t> exclude) const {
    Ring ring;
    if (!MakeRing(minRange, maxRange, ring)) return -1;
    return Search(position, objective, ring, exclude, Order::Nearest);
}

std::vector<std::int64_t> UnitGrid::GetUnitsInRadius(Engine::Vector2 centre, double radius) const {
    if (!(radius >= 0.0) || !ValidPosition(centre)) return {};
    const double cx = centre.x, cy = centre.y, rr = radius * radius;
    _ScratchIds.clear();
    ForEachCell(BoxAround(cx, cy, radius), [&](const CellData& c) {
        if (CellMinSq(c, cx, cy) > rr) return;
        if (CellMaxSq(c, cx, cy) <= rr) {
            for (const Entry& e : c.entries) _ScratchIds.push_back(e.id);
            return;
        }
        for (const Entry& e : c.entries)
            if (DistSq(e.x, e.y, cx, cy) <= rr) _ScratchIds.push_back(e.id);
    });
    return {_ScratchIds.begin(), _ScratchIds.end()};
}

std::size_t UnitGrid::CountWithin(double cx, double cy, double radius, double radiusSq) const {
    std::size_t n = 0;
    ForEachCell(BoxAround(cx, cy, radius), [&](const CellData& c) {
        if (CellMinSq(c, cx, cy) > radiusSq) return;
        if (CellMaxSq(c, cx, cy) <= radiusSq) {
            n += c.entries.size();
            return;
        }
        for (const Entry& e : c.entries) n += DistSq(e.x, e.y, cx, cy) <= radiusSq;
    });
    return n;
}

std::int64_t UnitGrid::FindLargestClump(Engine::Vector2 position, double minRange, double maxRange,
                                        double radius) const {
    Ring ring;
    if (!MakeRing(minRange, maxRange, ring) || !(radius >= 0.0) || !ValidPosition(position)) return -1;
    const double px = position.x, py = position.y, rr = radius * radius;
    const Box win = BoxAround(px, py, std::sqrt(ring.maxSq));

    // Candidate cells with the most units that a circle around any of their units could reach.
    _ScratchCells.clear();
    ForEachCell(win, [&](const CellData& c) {
        if (!CellMayHoldRing(c, px, py, ring)) return;
        const double mx = (c.coords.x + 0.5) * _CellSize, my = (c.coords.y + 0.5) * _CellSize;
        const double half = 0.5 * _CellSize;
        std::size_t bound = 0;
        ForEachCell(BoxAround(mx, my, radius + half), [&](const CellData& n) {
            const double gx = std::max(0.0, std::fabs(double(n.coords.x - c.coords.x)) - 1.0) * _CellSize;
            const double gy = std::max(0.0, std::fabs(double(n.coords.y - c.coords.y)) - 1.0) * _CellSize;
            const double gap = std::max(0.0, std::sqrt(gx * gx + gy * gy) - 2 * _Slack);
            if (gap <= radius) bound += n.entries.size();
        });
        _ScratchCells.emplace_back(bound, static_cast<std::uint32_t>(&c - _Cells.data()));
    });
    std::sort(_ScratchCells.begin(), _ScratchCells.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });

    std::int64_t best = -1;
    std::size_t bestCount = 0;
    for (const auto& [bound, index] : _ScratchCells) {
        if (best >= 0 && bound < bestCount) break;
        for (const Entry& e : _Cells[index].entries) {
            const double dp = DistSq(e.x, e.y, px, py);
            if (dp < ring.minSq || dp > ring.maxSq) continue;
            const std::size_t count = CountWithin(e.x, e.y, radius, rr);
            if (best < 0 || count > bestCount || (count == bestCount && e.id < best)) {
                best = e.id;
                bestCount = count;
            }
        }
    }
    return best;
}
