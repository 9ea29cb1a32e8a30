// The match's spatial hash of creature ids. The nearest search walks square rings of cells outward
// from its reference point, the farthest walks each row of cells from the range's edge inward;
// both stop as soon as no remaining cell can beat the best unit found. The clump search bounds
// every candidate's count from a table of neighbour counts by distance, kept across frames while
// the crowd drifts a little, and counts exactly only the candidates whose bound can still beat the
// best count: from the table's neighbour lists, testing just the pairs the drift leaves in doubt.
#include "Util/UnitGrid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "Engine/Core/Cpu.h"
#include "Global/Log.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
// The eight-lane loops are compiled for AVX2 function by function (target("avx2"), never with
// "fma": a fused multiply-add rounds differently, and every path must measure alike) and only
// called when the processor has it.
#include <immintrin.h>
#endif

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

// floor of a value already clamped into int range: plain conversions, no library call.
inline int FloorInt(double v) {
    const int i = static_cast<int>(v);
    return i - (static_cast<double>(i) > v);
}

inline bool Excluded(std::span<const std::int64_t> exclude, std::int64_t id) {
    return std::find(exclude.begin(), exclude.end(), id) != exclude.end();
}

// Single-precision thresholds for a squared distance in double precision, moved outward by far
// more than the rounding of a distance measured in single precision: a unit they rule out is
// surely outside [lo, hi]. Near the bottom of single precision they give up the bound.
inline float ToFloatUp(double v) {
    return v >= double(std::numeric_limits<float>::max()) ? std::numeric_limits<float>::infinity() : float(v);
}
inline float FloatBelow(double lo) { return lo < 1e-30 ? -1.0f : ToFloatUp(lo * (1.0 - 4e-6)); }
inline float FloatAbove(double hi) { return hi < 1e-30 ? 1e-30f : ToFloatUp(hi * (1.0 + 4e-6)); }

// Whether any unit of a run may lie at a squared distance in [lo, hi] from (fx, fy). The test runs
// in single precision, four units a step, with margins far wider than its rounding, so it never
// says no wrongly; the exact test in double precision then decides.
bool MayLieWithin(const float* xs, const float* ys, std::size_t count, float fx, float fy, double lo, double hi) {
    const float flo = FloatBelow(lo), fhi = FloatAbove(hi);
    std::size_t u = 0;
#if defined(__GNUC__)
    typedef float Float4 __attribute__((vector_size(16)));
    typedef int Int4 __attribute__((vector_size(16)));
    const Float4 vx = {fx, fx, fx, fx}, vy = {fy, fy, fy, fy};
    const Float4 vlo = {flo, flo, flo, flo}, vhi = {fhi, fhi, fhi, fhi};
    Int4 any = {0, 0, 0, 0};
    for (; u + 4 <= count; u += 4) {
        Float4 x, y;
        std::memcpy(&x, xs + u, sizeof x);
        std::memcpy(&y, ys + u, sizeof y);
        const Float4 dx = x - vx, dy = y - vy;
        const Float4 d = dx * dx + dy * dy;
        any |= (d >= vlo) & (d <= vhi);
    }
    if (any[0] | any[1] | any[2] | any[3]) return true;
#endif
    for (; u < count; ++u) {
        const float dx = xs[u] - fx, dy = ys[u] - fy;
        const float d = dx * dx + dy * dy;
        if (d >= flo && d <= fhi) return true;
    }
    return false;
}

// A cell's run read for a scan that screens its units in single precision, keeping those whose
// squared distance lies in [scan.flo, scan.fhi]: four units a step, each unit that passes handed
// to scan.Exact, which may narrow the screen for the units after it.
template <class Scan>
void ScreenRun(Scan& scan, const float* xs, const float* ys, const std::int64_t* ids, std::size_t n) {
    std::size_t u = 0;
#if defined(__SSE__)
    typedef float Float4 __attribute__((vector_size(16)));
    const Float4 vx = {scan.fx, scan.fx, scan.fx, scan.fx}, vy = {scan.fy, scan.fy, scan.fy, scan.fy};
    Float4 vlo = {scan.flo, scan.flo, scan.flo, scan.flo}, vhi = {scan.fhi, scan.fhi, scan.fhi, scan.fhi};
    for (; u + 4 <= n; u += 4) {
        Float4 x, y;
        std::memcpy(&x, xs + u, sizeof x);
        std::memcpy(&y, ys + u, sizeof y);
        const Float4 dx = x - vx, dy = y - vy;
        const Float4 d = dx * dx + dy * dy;
        // One bit per unit that may lie in the screen.
        int may = __builtin_ia32_movmskps(reinterpret_cast<Float4>((d >= vlo) & (d <= vhi)));
        if (__builtin_expect(may != 0, 0)) {
            do {
                const std::size_t k = u + std::size_t(__builtin_ctz(unsigned(may)));
                may &= may - 1;
                scan.Exact(xs[k], ys[k], ids[k]);
            } while (may);
            vlo = Float4{scan.flo, scan.flo, scan.flo, scan.flo};
            vhi = Float4{scan.fhi, scan.fhi, scan.fhi, scan.fhi};
        }
    }
    if (u < n && n >= 4) {
        // The last few units: the run's last four again, the lanes already read masked off.
        const std::size_t base = n - 4;
        Float4 x, y;
        std::memcpy(&x, xs + base, sizeof x);
        std::memcpy(&y, ys + base, sizeof y);
        const Float4 dx = x - vx, dy = y - vy;
        const Float4 d = dx * dx + dy * dy;
        int may = __builtin_ia32_movmskps(reinterpret_cast<Float4>((d >= vlo) & (d <= vhi))) & (0xf << (u - base)) & 0xf;
        while (may) {
            const std::size_t k = base + std::size_t(__builtin_ctz(unsigned(may)));
            may &= may - 1;
            scan.Exact(xs[k], ys[k], ids[k]);
        }
        return;
    }
#endif
    for (; u < n; ++u) {
        const float dx = xs[u] - scan.fx, dy = ys[u] - scan.fy;
        const float d = dx * dx + dy * dy;
        if (d >= scan.flo && d <= scan.fhi) scan.Exact(xs[u], ys[u], ids[u]);
    }
}

// The nearest unit of one cell's run that beats (bestSq, best): distances outside [the ring's
// inner edge, the best so far] are first ruled out in single precision, four units a step, with
// the same margins as MayLieWithin; only the units left are measured exactly.
struct NearestScan {
    double px, py, minSq, maxSq;
    float fx, fy, flo, fhi;
    std::span<const std::int64_t> exclude;
    std::int64_t best = -1;
    double bestSq = Inf;

    void Exact(float x, float y, std::int64_t id) {
        const double d = DistSq(x, y, px, py);
        if (d < minSq || d > maxSq) return;
        if (!(d < bestSq || (d == bestSq && id < best))) return;
        if (!exclude.empty() && Excluded(exclude, id)) return;
        best = id;
        bestSq = d;
        fhi = FloatAbove(d);
    }
    void Run(const float* xs, const float* ys, const std::int64_t* ids, std::size_t n) { ScreenRun(*this, xs, ys, ids, n); }
};

// The shares of one axis in a cell's CellMinSq and CellMaxSq: the squared distances from v to
// the nearest and the farthest end of cell i's span along it.
struct AxisSpan {
    double nearSq, farSq;
};
inline AxisSpan CellSpan(long long i, double v, double cellSize, double slack) {
    const double a = i * cellSize - slack, b = (i + 1) * cellSize + slack;
    const double n = std::max(std::max(a - v, 0.0), v - b), f = std::max(v - a, b - v);
    return {n * n, f * f};
}

} // namespace

// ---- UnitGrid ----

UnitGrid::UnitGrid() = default;

bool UnitGrid::_Wide = Engine::Cpu::HasAvx2();

void UnitGrid::UseWideVectors(bool on) { _Wide = on && Engine::Cpu::HasAvx2(); }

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
    _Dense.clear();
    _DenseX = _DenseY = _DenseW = _DenseH = 0;
    _SubValid = false;
    _NeighbourValid = false;
    _ClumpRadiusSeen = 0.0;
    _Entered.clear();
    _Units.Clear();
    _UnitCount = 0;
    _RoomFor = 0;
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
    return FloorInt(std::clamp(double(v) * _InvCellSize, double(-CoordLimit), double(CoordLimit)));
}

int UnitGrid::ClampedCellCoord(double v, int lo, int hi) const {
    const double q = v * _InvCellSize;
    if (!(q >= lo)) return lo; // also for NaN and -inf
    if (q >= double(hi)) return hi;
    return FloorInt(q); // within [lo, hi): in int range
}

const UnitGrid::CellData* UnitGrid::FindCell(int cx, int cy) const {
    const long long dx = (long long)cx - _DenseX, dy = (long long)cy - _DenseY;
    if (dx >= 0 && dy >= 0 && dx < _DenseW && dy < _DenseH) {
        const std::uint32_t v = _Dense[std::size_t(dy * _DenseW + dx)];
        return v ? &_Cells[v - 1] : nullptr;
    }
    const std::uint64_t* index = _CellIndex.Find(Key(cx, cy));
    return index ? &_Cells[*index] : nullptr;
}

void UnitGrid::CoverWithDenseWindow(Cell c) {
    // Grow with a margin so that a crowd spreading out rebuilds the window only now and then.
    constexpr int Margin = 8;
    long long x0 = (long long)c.x - Margin, y0 = (long long)c.y - Margin;
    long long x1 = (long long)c.x + Margin, y1 = (long long)c.y + Margin;
    if (_DenseW > 0) {
        x0 = std::min<long long>(x0, _DenseX);
        y0 = std::min<long long>(y0, _DenseY);
        x1 = std::max<long long>(x1, (long long)_DenseX + _DenseW - 1);
        y1 = std::max<long long>(y1, (long long)_DenseY + _DenseH - 1);
    }
    const long long w = x1 - x0 + 1, h = y1 - y0 + 1;
    if (w * h > DenseCellLimit) return; // a far outlier: its cells stay in the hash alone
    _DenseX = int(x0);
    _DenseY = int(y0);
    _DenseW = int(w);
    _DenseH = int(h);
    _Dense.assign(std::size_t(w * h), 0);
    for (std::size_t i = 0; i < _Cells.size(); ++i) {
        const long long dx = (long long)_Cells[i].coords.x - _DenseX, dy = (long long)_Cells[i].coords.y - _DenseY;
        if (dx >= 0 && dy >= 0 && dx < _DenseW && dy < _DenseH) _Dense[std::size_t(dy * _DenseW + dx)] = std::uint32_t(i + 1);
    }
}

std::uint32_t UnitGrid::FindOrCreateCell(Cell c) {
    if (const CellData* found = FindCell(c.x, c.y)) return static_cast<std::uint32_t>(found - _Cells.data());
    const auto index = static_cast<std::uint32_t>(_Cells.size());
    CellData& data = _Cells.emplace_back();
    data.coords = c;
    data.xs.reserve(16);
    data.ys.reserve(16);
    data.ids.reserve(16);
    data.rows.reserve(16);
    _CellIndex.Insert(Key(c.x, c.y), index);
    const long long dx = (long long)c.x - _DenseX, dy = (long long)c.y - _DenseY;
    if (dx >= 0 && dy >= 0 && dx < _DenseW && dy < _DenseH)
        _Dense[std::size_t(dy * _DenseW + dx)] = index + 1;
    else
        CoverWithDenseWindow(c);
    return index;
}

void UnitGrid::Place(std::int64_t id, Engine::Vector2 p, Cell c, std::uint32_t row) {
    const std::uint32_t ci = FindOrCreateCell(c);
    CellData& cell = _Cells[ci];
    const std::uint64_t value = (std::uint64_t(ci) << 32) | std::uint32_t(cell.Size());
    cell.xs.push_back(p.x);
    cell.ys.push_back(p.y);
    cell.ids.push_back(id);
    cell.rows.push_back(row);
    _SubValid = false;
    _FarFresh = false;
    if (std::uint64_t* v = _Units.Find(id))
        *v = value;
    else
        _Units.Insert(id, value);
    // Dirty bounds keep widening too: they then still hold every unit, and their refresh only
    // has to pull in the sides that emptied.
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
    const std::uint32_t last = static_cast<std::uint32_t>(cell.Size() - 1);
    if (slot != last) {
        cell.xs[slot] = cell.xs[last];
        cell.ys[slot] = cell.ys[last];
        cell.ids[slot] = cell.ids[last];
        cell.rows[slot] = cell.rows[last];
        *_Units.Find(cell.ids[slot]) = (std::uint64_t(cellIndex) << 32) | slot;
    }
    cell.xs.pop_back();
    cell.ys.pop_back();
    cell.ids.pop_back();
    cell.rows.pop_back();
    _SubValid = false;
    _FarFresh = false;
    if (cell.Empty() && (cell.coords.x == _MinX || cell.coords.x == _MaxX || cell.coords.y == _MinY ||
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
    Place(id, position, c, NoRow);
    ++_UnitCount;
    _RoomFor = std::max(_RoomFor, _UnitCount);
    _UnitsMapFor = std::max(_UnitsMapFor, _UnitCount);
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
        data.xs[slot] = position.x;
        data.ys[slot] = position.y;
        _SubValid = false;
        _FarFresh = false;
        return target;
    }
    const std::uint32_t row = data.rows[slot];
    Unlink(ci, slot);
    Place(id, position, target, row);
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
    if (_RoomFor > KeptRoom && _UnitCount * 2 < _RoomFor) GiveBackRoom();
    return true;
}

void UnitGrid::RemoveFromAllCells(std::int64_t id) {
    const std::uint64_t* v = _Units.Find(id);
    if (!v) return;
    Unlink(static_cast<std::uint32_t>(*v >> 32), static_cast<std::uint32_t>(*v));
    _Units.Erase(id);
    --_UnitCount;
    if (_RoomFor > KeptRoom && _UnitCount * 2 < _RoomFor) GiveBackRoom();
}

namespace {
template <class T>
void Release(std::vector<T>& v) {
    std::vector<T>().swap(v);
}
// Keeps at most twice what a list holds (or its usual room), so a refill does not reallocate
// at once.
template <class T>
void FitRoom(std::vector<T>& v, std::size_t usual) {
    const std::size_t keep = std::max(v.size(), usual);
    if (v.capacity() <= 2 * keep) return;
    std::vector<T> fitted;
    fitted.reserve(keep);
    fitted.assign(v.begin(), v.end());
    v.swap(fitted);
}
template <class T>
std::size_t Bytes(const std::vector<T>& v) {
    return v.capacity() * sizeof(T);
}
// The id maps' tables: doubled from 64 slots of 16 bytes until at most half full.
std::size_t MapBytes(std::size_t most) {
    std::size_t slots = 64;
    while (slots < 2 * most) slots *= 2;
    return slots * 16;
}
} // namespace

void UnitGrid::GiveBackRoom() {
    for (CellData& c : _Cells) {
        FitRoom(c.xs, 16);
        FitRoom(c.ys, 16);
        FitRoom(c.ids, 16);
        FitRoom(c.rows, 16);
    }
    if (_UnitsMapFor > 2 * std::max(_UnitCount, KeptRoom)) {
        IdIndexMap fresh;
        fresh.Reserve(_UnitCount);
        for (std::size_t ci = 0; ci < _Cells.size(); ++ci)
            for (std::size_t slot = 0; slot < _Cells[ci].Size(); ++slot)
                fresh.Insert(_Cells[ci].ids[slot], (std::uint64_t(ci) << 32) | slot);
        _Units = std::move(fresh);
        _UnitsMapFor = _UnitCount;
    }
    // The searches' lists were sized for the old crowd: the next searches build them anew.
    _SubValid = _SubTableValid = false;
    _NeighbourValid = false;
    Release(_ScratchIds);
    Release(_ScratchCells);
    Release(_FarStart);
    Release(_FarCount);
    Release(_FarRuns);
    Release(_FarXs);
    Release(_FarYs);
    Release(_FarIds);
    Release(_Gathered);
    Release(_SubKeys);
    Release(_SubXs);
    Release(_SubYs);
    Release(_GatherStart);
    Release(_SlotOfGathered);
    Release(_NeighbourCounts);
    Release(_ClumpCandidates);
    Release(_RowGridStart);
    Release(_AdjStart);
    Release(_Adj);
    Release(_RowSnapX);
    Release(_RowSnapY);
    Release(_RowX);
    Release(_RowY);
    Release(_RowXY);
    Release(_RowDrift);
    Release(_RowId);
    Release(_RowSeen);
    Release(_RowBuiltX);
    Release(_RowBuiltY);
    Release(_EnteredBefore);
    Release(_Entered);
    Release(_GroupStart);
    Release(_GroupRows);
    Release(_GroupCoords);
    Release(_GroupMax);
    Release(_GroupAt);
    Release(_ScratchGroups);
    _RoomFor = _UnitCount;
}

std::size_t UnitGrid::ReservedBytes() const {
    std::size_t total = Bytes(_Cells) + Bytes(_Dense) + MapBytes(_Cells.size()) + MapBytes(_UnitsMapFor);
    for (const CellData& c : _Cells) total += Bytes(c.xs) + Bytes(c.ys) + Bytes(c.ids) + Bytes(c.rows);
    total += Bytes(_FarStart) + Bytes(_FarCount) + Bytes(_FarRuns) + Bytes(_FarXs) + Bytes(_FarYs) + Bytes(_FarIds);
    total += Bytes(_ScratchIds) + Bytes(_ScratchCells) + Bytes(_Gathered) + Bytes(_SubKeys) +
             Bytes(_SubStart) + Bytes(_SubXs) + Bytes(_SubYs) + Bytes(_SubTable) +
             Bytes(_GatherStart) + Bytes(_SlotOfGathered) + Bytes(_NeighbourCounts) + Bytes(_NeighbourChord) +
             Bytes(_RowGridStart) + Bytes(_AdjStart) + Bytes(_Adj) + Bytes(_ClumpCandidates) + Bytes(_ChordCells) + Bytes(_RowSnapX) + Bytes(_RowSnapY) + Bytes(_RowX) +
             Bytes(_RowY) + Bytes(_RowDrift) + Bytes(_RowId) + Bytes(_RowSeen) + Bytes(_Entered) +
             Bytes(_GroupStart) + Bytes(_GroupRows) + Bytes(_GroupCoords) + Bytes(_GroupMax) + Bytes(_GroupAt) +
             Bytes(_ScratchGroups);
    total += Bytes(_RowXY);
    total += Bytes(_RowBuiltX) + Bytes(_RowBuiltY) + Bytes(_EnteredBefore);
    return total;
}

bool UnitGrid::HasUnit(std::int64_t id) const { return _Units.Find(id) != nullptr; }

void UnitGrid::RefreshBounds() const {
    if (!_BoundsDirty) return;
    _BoundsDirty = false;
    if (_UnitCount == 0) {
        _MinX = _MinY = 0;
        _MaxX = _MaxY = -1;
        return;
    }
    // The bounds widened with every unit placed since they were last exact, so they still hold
    // every unit: each side moves in while its border line is empty, as long as the lines looked
    // at cost less than a look at every cell (a far outlier that left may leave a wide gap).
    long long budget = static_cast<long long>(_Cells.size());
    const auto lineEmpty = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                if (const CellData* c = FindCell(x, y); c && !c->Empty()) return false;
                if (--budget < 0) return false;
            }
        return true;
    };
    while (lineEmpty(_MinX, _MinY, _MaxX, _MinY)) ++_MinY;
    while (lineEmpty(_MinX, _MaxY, _MaxX, _MaxY)) --_MaxY;
    while (lineEmpty(_MinX, _MinY, _MinX, _MaxY)) ++_MinX;
    while (lineEmpty(_MaxX, _MinY, _MaxX, _MaxY)) --_MaxX;
    if (budget >= 0) return;
    bool any = false;
    for (const CellData& c : _Cells) {
        if (c.Empty()) continue;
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
}

UnitGrid::Box UnitGrid::BoxAround(double x, double y, double reach) const {
    RefreshBounds();
    if (_UnitCount == 0) return {0, 0, -1, -1};
    // The floor of q compared with the bounds is q compared with them; q is floored only once
    // it lies within them.
    const auto low = [&](double v, int minB, int maxB) {
        const double q = (v - reach - _Slack) * _InvCellSize;
        if (!(q >= minB)) return minB; // also for -inf
        if (q >= maxB + 1.0) return maxB + 1;
        return FloorInt(q);
    };
    const auto high = [&](double v, int minB, int maxB) {
        const double q = (v + reach + _Slack) * _InvCellSize;
        if (!(q < maxB + 1.0)) return maxB;
        if (q < minB) return minB - 1;
        return FloorInt(q);
    };
    return {low(x, _MinX, _MaxX), low(y, _MinY, _MaxY), high(x, _MinX, _MaxX), high(y, _MinY, _MaxY)};
}

template <class Fn>
void UnitGrid::ForEachCell(const Box& box, Fn&& fn) const {
    if (box.Empty()) return;
    // A sparse window (a far outlier stretched the bounds) is cheaper to test cell by cell.
    if (box.Area() > static_cast<long long>(_Cells.size()) * 2) {
        for (const CellData& c : _Cells)
            if (!c.Empty() && c.coords.x >= box.x0 && c.coords.x <= box.x1 && c.coords.y >= box.y0 &&
                c.coords.y <= box.y1)
                fn(c);
        return;
    }
    for (int y = box.y0; y <= box.y1; ++y)
        for (int x = box.x0; x <= box.x1; ++x)
            if (const CellData* c = FindCell(x, y); c && !c->Empty()) fn(*c);
}

std::int64_t UnitGrid::Search(Engine::Vector2 from, Engine::Vector2 ref, const Ring& ring,
                              std::span<const std::int64_t> exclude, Order order) const {
    if (!ValidPosition(from) || !ValidPosition(ref)) return -1;
    if (order == Order::Nearest && from == ref) return SearchNearest(from, ring, exclude);
    // (A farthest search comes here only when the copy of the crowd in rows does not serve it.)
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
        const std::size_t n = c.Size();
        const float* xs = c.xs.data();
        const float* ys = c.ys.data();
        const std::int64_t* ids = c.ids.data();
        // Measured from its own position, only a farthest search comes here (a nearest one has
        // its own search).
        if (sameRef) {
            // Most cells hold nothing that beats the best so far: a single-precision pass says so
            // for a whole cell at a time.
            if (!MayLieWithin(xs, ys, n, from.x, from.y, std::max(ring.minSq, bestSq), ring.maxSq)) return;
        }
        if (exclude.empty() && sameRef) {
            // The common case, written as selects so the loop runs without unpredictable branches.
            for (std::size_t u = 0; u < n; ++u) {
                const double d = DistSq(xs[u], ys[u], px, py);
                const bool inRing = (d >= ring.minSq) & (d <= ring.maxSq);
                const bool better = inRing & ((d > bestSq) | ((d == bestSq) & (ids[u] < best)));
                best = better ? ids[u] : best;
                bestSq = better ? d : bestSq;
            }
            return;
        }
        for (std::size_t u = 0; u < n; ++u) {
            const double dp = DistSq(xs[u], ys[u], px, py);
            if (dp < ring.minSq || dp > ring.maxSq) continue;
            const double dq = sameRef ? dp : DistSq(xs[u], ys[u], qx, qy);
            const bool better = nearest ? (dq < bestSq || (dq == bestSq && ids[u] < best))
                                        : (dq > bestSq || (dq == bestSq && ids[u] < best));
            if (better && !Excluded(exclude, ids[u])) {
                best = ids[u];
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
            if (const CellData* c = FindCell(int(x), int(y)); c && !c->Empty()) scanCell(*c);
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

    if (!nearest) {
        if (sameRef) return SearchFarthest(from, win, ring, exclude);
        // (Every farthest search measures from its own position; a separate reference point
        // takes the plain walk.)
        for (int y = win.y0; y <= win.y1; ++y)
            for (int x = win.x0; x <= win.x1; ++x)
                if (const CellData* c = FindCell(x, y); c && !c->Empty()) scanCell(*c);
        return best;
    }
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
    return best;
}

// Square rings of cells around the position. A cell is first judged by its bounds alone (outside
// the ring, or no closer than the best so far: not even looked up), then read by the
// single-precision pass; the walk stops once a whole ring lies beyond the best so far.
std::int64_t UnitGrid::SearchNearest(Engine::Vector2 from, const Ring& ring, std::span<const std::int64_t> exclude) const {
    if (!ValidPosition(from)) return -1;
    const Box win = BoxAround(from.x, from.y, std::sqrt(ring.maxSq));
    if (win.Empty()) return -1;
    const double px = from.x, py = from.y, cs = _CellSize, slack = _Slack;
    NearestScan scan{px, py, ring.minSq, ring.maxSq, from.x, from.y, FloatBelow(ring.minSq), FloatAbove(ring.maxSq), exclude};
    // A cell's bounds of CellMinSq and CellMaxSq split by axis: a row's share serves all its
    // cells, a column's the cells at both ends of it.
    const auto span = [&](long long i, double v) { return CellSpan(i, v, cs, slack); };
    const auto mayHold = [&](AxisSpan sx, AxisSpan sy) {
        const double nearSq = sx.nearSq + sy.nearSq;
        if (nearSq > ring.maxSq || (scan.best >= 0 && nearSq > scan.bestSq)) return false;
        return sx.farSq + sy.farSq >= ring.minSq;
    };
    const auto read = [&](const CellData& c) { scan.Run(c.xs.data(), c.ys.data(), c.ids.data(), c.Size()); };

    if (win.Area() > static_cast<long long>(_Cells.size()) * 2) {
        // A sparse window (a far outlier stretched the bounds): the grid's cells in turn.
        for (const CellData& c : _Cells)
            if (c.coords.x >= win.x0 && c.coords.x <= win.x1 && c.coords.y >= win.y0 && c.coords.y <= win.y1 &&
                mayHold(span(c.coords.x, px), span(c.coords.y, py)))
                read(c);
        return scan.best;
    }

    // The window's cells straight from the dense array when it covers them all.
    const bool dense = win.x0 >= _DenseX && win.y0 >= _DenseY && (long long)win.x1 < (long long)_DenseX + _DenseW &&
                       (long long)win.y1 < (long long)_DenseY + _DenseH;
    const auto visit = [&](long long x, long long y, AxisSpan sx, AxisSpan sy) {
        if (!mayHold(sx, sy)) return;
        if (dense) {
            if (const std::uint32_t at = _Dense[std::size_t((y - _DenseY) * _DenseW + (x - _DenseX))]) read(_Cells[at - 1]);
        } else if (const CellData* c = FindCell(int(x), int(y))) {
            read(*c);
        }
    };
    // The position's cell: CellCoord's floor, without the clamp a valid position never reaches.
    const long long cx = FloorInt(px * _InvCellSize), cy = FloorInt(py * _InvCellSize);
    const long long kMin = std::max({0LL, win.x0 - cx, cx - win.x1, win.y0 - cy, cy - win.y1});
    for (long long k = kMin;; ++k) {
        if (k == 0) {
            visit(cx, cy, span(cx, px), span(cy, py)); // kMin 0: the window holds the position's cell
            continue;
        }
        if (scan.best >= 0) {
            // Everything in ring k lies outside the square of rings 0..k-1.
            const double lo = std::min({px - (cx - k + 1) * cs, (cx + k) * cs - px, py - (cy - k + 1) * cs, (cy + k) * cs - py}) - slack;
            if (lo > 0.0 && lo * lo > scan.bestSq) break;
        }
        // The ring's rows at its top and bottom (where the window holds them), then its columns
        // at the left and right between them.
        const bool top = cy - k >= win.y0, bottom = cy + k <= win.y1, left = cx - k >= win.x0, right = cx + k <= win.x1;
        // From kMin on a ring meets the window on at least one side, until it has passed it on all four.
        if (!(top || bottom || left || right)) break;
        if (top || bottom) {
            const AxisSpan sTop = span(cy - k, py), sBottom = span(cy + k, py);
            const long long xa = std::max<long long>(cx - k, win.x0), xb = std::min<long long>(cx + k, win.x1);
            for (long long x = xa; x <= xb; ++x) {
                const AxisSpan sx = span(x, px);
                if (top) visit(x, cy - k, sx, sTop);
                if (bottom) visit(x, cy + k, sx, sBottom);
            }
        }
        if (left || right) {
            const AxisSpan sLeft = span(cx - k, px), sRight = span(cx + k, px);
            const long long ya = std::max<long long>(cy - k + 1, win.y0), yb = std::min<long long>(cy + k - 1, win.y1);
            for (long long y = ya; y <= yb; ++y) {
                const AxisSpan sy = span(y, py);
                if (left) visit(cx - k, y, sLeft, sy);
                if (right) visit(cx + k, y, sRight, sy);
            }
        }
    }
    return scan.best;
}

namespace {

// The farthest unit of one cell's run that beats (bestSq, best): distances in [lo, hi] (lo the
// best so far or the ring's inner edge) are first ruled out in single precision, four units a
// step, with margins far wider than its rounding; only the units left are measured exactly.
struct FarthestScan {
    double px, py, minSq, maxSq;
    float fx, fy, flo, fhi;
    std::span<const std::int64_t> exclude;
    double floorSq; // the ring's inner edge, or a guess further out
    std::int64_t best = -1;
    double bestSq = -1.0;

    double FloorSq() const { return best >= 0 ? std::max(floorSq, bestSq) : floorSq; }
    void RaiseFloor() { flo = FloatBelow(FloorSq()); }
    void Exact(float x, float y, std::int64_t id) {
        const double d = DistSq(x, y, px, py);
        if (d < minSq || d > maxSq) return;
        if (!(d > bestSq || (d == bestSq && id < best))) return;
        if (!exclude.empty() && Excluded(exclude, id)) return;
        best = id;
        bestSq = d;
        RaiseFloor();
    }
    void Run(const float* xs, const float* ys, const std::int64_t* ids, std::size_t n) { ScreenRun(*this, xs, ys, ids, n); }
};

} // namespace

// Each row of cells is walked from the cells where it meets the outer circle inward, on both
// sides, until a cell's far corner lies closer than the best so far (or than the ring's inner
// edge): the cells further in lie closer still.
std::int64_t UnitGrid::SearchFarthest(Engine::Vector2 from, const Box& win, const Ring& ring,
                                      std::span<const std::int64_t> exclude) const {
    const double px = from.x, py = from.y, reachSq = ring.maxSq;
    FarthestScan scan{px, py, ring.minSq, ring.maxSq, from.x, from.y, 0.0f, FloatAbove(ring.maxSq), exclude, ring.minSq};
    scan.RaiseFloor();
    const double cs = _CellSize, slack = _Slack;
    for (int y = win.y0; y <= win.y1; ++y) {
        const double ya = y * cs - slack, yb = (y + 1) * cs + slack;
        const double dyNear = std::max(std::max(ya - py, 0.0), py - yb);
        if (dyNear * dyNear > reachSq) continue;
        const double dyFarSq = std::max(py - ya, yb - py) * std::max(py - ya, yb - py);
        const double chord = std::sqrt(reachSq - dyNear * dyNear);
        const int xa = ClampedCellCoord(px - chord - slack, win.x0, win.x1);
        const int xb = ClampedCellCoord(px + chord + slack, win.x0, win.x1);
        const int xm = ClampedCellCoord(px, xa, xb);
        // The row's cells through the dense window where it covers them.
        const bool denseRow = y >= _DenseY && (long long)y - _DenseY < _DenseH;
        const long long rowBase = denseRow ? ((long long)y - _DenseY) * _DenseW - _DenseX : 0;
        const auto visit = [&](int x) {
            const double dx = std::max(px - (x * cs - slack), ((x + 1) * cs + slack) - px);
            const double far = dx * dx + dyFarSq;
            if (far < ring.minSq || (scan.best >= 0 && far < scan.bestSq)) return false;
            const CellData* c;
            if (denseRow && x >= _DenseX && (long long)x - _DenseX < _DenseW) {
                const std::uint32_t at = _Dense[std::size_t(rowBase + x)];
                c = at ? &_Cells[at - 1] : nullptr;
            } else {
                c = FindCell(x, y);
            }
            if (c) scan.Run(c->xs.data(), c->ys.data(), c->ids.data(), c->Size());
            return true;
        };
        for (int x = xa; x <= xm && visit(x); ++x) {
        }
        for (int x = xb; x > xm && visit(x); --x) {
        }
    }
    return scan.best;
}

bool UnitGrid::FarthestFromRows() const {
    // The first search after a change starts a new count; the copy is made once this count, or
    // the one between the last two changes, shows the searches pay for it.
    if (!_FarFresh) {
        _FarFresh = true;
        _FarState = FarState::Stale;
        _FarAskedBefore = _FarAsked;
        _FarAsked = 0;
    }
    ++_FarAsked;
    if (_FarState == FarState::Stale && (_FarAsked >= FarBuildAfter || _FarAskedBefore >= FarBuildAfter))
        _FarState = CopyRows() ? FarState::Built : FarState::Unfit;
    return _FarState == FarState::Built;
}

namespace {

// n units from one cell's arrays to the copy's, in blocks of eight (or four), the last block
// ending at the last unit and overlapping the one before: a cell of 4 to 16 units, as most are,
// is copied without a branch on its size.
template <std::size_t N>
inline void CopyBlock(const float* xs, const float* ys, const std::int64_t* ids, std::size_t u, float* outX,
                      float* outY, std::int64_t* outId) {
    std::memcpy(outX + u, xs + u, N * sizeof(float));
    std::memcpy(outY + u, ys + u, N * sizeof(float));
    std::memcpy(outId + u, ids + u, N * sizeof(std::int64_t));
}

__attribute__((always_inline)) inline void CopyUnits(const float* xs, const float* ys, const std::int64_t* ids,
                                                     std::size_t n, float* outX, float* outY, std::int64_t* outId) {
    if (n >= 8 && n <= 16) {
        CopyBlock<8>(xs, ys, ids, 0, outX, outY, outId);
        CopyBlock<8>(xs, ys, ids, n - 8, outX, outY, outId);
    } else if (n >= 4 && n < 8) {
        CopyBlock<4>(xs, ys, ids, 0, outX, outY, outId);
        CopyBlock<4>(xs, ys, ids, n - 4, outX, outY, outId);
    } else if (n > 16) {
        for (std::size_t u = 0; u < n - 8; u += 8) CopyBlock<8>(xs, ys, ids, u, outX, outY, outId);
        CopyBlock<8>(xs, ys, ids, n - 8, outX, outY, outId);
    } else {
        for (std::size_t u = 0; u < n; ++u) CopyBlock<1>(xs, ys, ids, u, outX, outY, outId);
    }
}

#if defined(__x86_64__) || defined(__i386__)
// The copy of the w x h cells of the dense window from dense on (its rows denseW apart; each entry
// an index + 1 into cells, 0 for none) in row order, sixteen units a round: each round loads only
// the cell's units (the lanes past its end masked off) and stores all sixteen lanes, the ones
// past its end overwritten by the cells after it or falling into the copy's padding. A cell of up
// to sixteen units, as nearly every one is, takes one round without a branch on its size. Each
// cell's first unit goes to start, and the total after the last.
template <class Cell>
__attribute__((target("avx2"))) void CopyDenseRows8(const std::uint32_t* dense, std::size_t denseW, int w, int h,
                                                           const std::vector<Cell>& cells, std::uint32_t* start,
                                                           float* outX, float* outY, std::int64_t* outId) {
    // The lanes' numbers within a round: for the positions (eight a vector), for the ids (four).
    const __m256i lanes0 = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), lanes8 = _mm256_setr_epi32(8, 9, 10, 11, 12, 13, 14, 15);
    const __m256i ids0 = _mm256_setr_epi64x(0, 1, 2, 3), ids4 = _mm256_setr_epi64x(4, 5, 6, 7);
    const __m256i ids8 = _mm256_setr_epi64x(8, 9, 10, 11), ids12 = _mm256_setr_epi64x(12, 13, 14, 15);
    std::size_t at = 0;
    for (int y = 0; y < h; ++y, dense += denseW) {
        for (int x = 0; x < w; ++x) {
            *start++ = std::uint32_t(at);
            const std::uint32_t v = dense[x];
            if (!v) continue;
            const Cell& c = cells[v - 1];
            const float* xs = c.xs.data();
            const float* ys = c.ys.data();
            const long long* ids = reinterpret_cast<const long long*>(c.ids.data());
            const std::size_t n = c.Size();
            for (std::size_t u = 0; u < n; u += 16) {
                const int left = int(n - u); // lanes i < left hold units
                const __m256i n32 = _mm256_set1_epi32(left), n64 = _mm256_set1_epi64x(left);
                const __m256i lo = _mm256_cmpgt_epi32(n32, lanes0), hi = _mm256_cmpgt_epi32(n32, lanes8);
                _mm256_storeu_ps(outX + at + u, _mm256_maskload_ps(xs + u, lo));
                _mm256_storeu_ps(outX + at + u + 8, _mm256_maskload_ps(xs + u + 8, hi));
                _mm256_storeu_ps(outY + at + u, _mm256_maskload_ps(ys + u, lo));
                _mm256_storeu_ps(outY + at + u + 8, _mm256_maskload_ps(ys + u + 8, hi));
                __m256i* const id = reinterpret_cast<__m256i*>(outId + at + u);
                _mm256_storeu_si256(id, _mm256_maskload_epi64(ids + u, _mm256_cmpgt_epi64(n64, ids0)));
                _mm256_storeu_si256(id + 1, _mm256_maskload_epi64(ids + u + 4, _mm256_cmpgt_epi64(n64, ids4)));
                _mm256_storeu_si256(id + 2, _mm256_maskload_epi64(ids + u + 8, _mm256_cmpgt_epi64(n64, ids8)));
                _mm256_storeu_si256(id + 3, _mm256_maskload_epi64(ids + u + 12, _mm256_cmpgt_epi64(n64, ids12)));
            }
            at += n;
        }
    }
    *start = std::uint32_t(at);
}
#endif

} // namespace

bool UnitGrid::CopyRows() const {
    RefreshBounds();
    if (_UnitCount == 0) return false;
    const long long w = (long long)_MaxX - _MinX + 1, h = (long long)_MaxY - _MinY + 1;
    if (w * h > std::max<long long>(4096, 4 * (long long)_UnitCount)) return false;
    const int W = int(w), H = int(h);
    _FarX0 = _MinX;
    _FarY0 = _MinY;
    _FarW = W;
    _FarH = H;
    _FarDensity = double(_UnitCount) / (double(w * h) * _CellSize * _CellSize);
    // Two stretches a row at most, holding every unit once at most: a step for every eight units
    // and one more per stretch, and room for the steps a listing writes past the last.
    _FarRuns.resize(_UnitCount / 8 + 2 * std::size_t(H) + 8);
    const std::size_t cells = std::size_t(W) * std::size_t(H);
    _FarStart.resize(cells + 1);
    std::uint32_t* start = _FarStart.data();
    // Sixteen more at the end: the search reads a stretch eight units a step, past its end, and
    // the wide copy writes up to fifteen past the last unit. Set once the copy is made, they stand
    // nowhere (their distance is NaN, which no test of a ring passes).
    const std::size_t total = _UnitCount;
    _FarXs.resize(total + FarPadding);
    _FarYs.resize(total + FarPadding);
    _FarIds.resize(total + FarPadding);
    float* outX = _FarXs.data();
    float* outY = _FarYs.data();
    std::int64_t* outId = _FarIds.data();
    const auto pad = [&] {
        for (std::size_t k = total; k < total + FarPadding; ++k)
            outX[k] = outY[k] = std::numeric_limits<float>::quiet_NaN(), outId[k] = -1;
    };
    if (_MinX >= _DenseX && _MinY >= _DenseY && (long long)_MaxX - _DenseX < _DenseW && (long long)_MaxY - _DenseY < _DenseH) {
        // The bounds lie in the dense window: the cells in row order straight from it, each
        // copied where the count so far puts it.
#if defined(__x86_64__) || defined(__i386__)
        if (_Wide) {
            CopyDenseRows8(_Dense.data() + std::size_t(_MinY - _DenseY) * std::size_t(_DenseW) + std::size_t(_MinX - _DenseX),
                           std::size_t(_DenseW), W, H, _Cells, start, outX, outY, outId);
            pad();
            return true;
        }
#endif
        std::size_t at = 0;
        for (int y = 0; y < H; ++y) {
            const std::uint32_t* dense = _Dense.data() + std::size_t(_MinY - _DenseY + y) * std::size_t(_DenseW) + std::size_t(_MinX - _DenseX);
            for (int x = 0; x < W; ++x) {
                *start++ = std::uint32_t(at);
                if (const std::uint32_t v = dense[x]) {
                    const CellData& c = _Cells[v - 1];
                    CopyUnits(c.xs.data(), c.ys.data(), c.ids.data(), c.Size(), outX + at, outY + at, outId + at);
                    at += c.Size();
                }
            }
        }
        *start = std::uint32_t(at);
        pad();
        return true;
    }
    // The counts are left at zero by every copy (they go to the starts), so a copy sets only
    // the cells it holds.
    _FarCount.resize(cells);
    std::uint32_t* count = _FarCount.data();
    for (const CellData& c : _Cells)
        if (!c.Empty()) count[std::size_t(c.coords.y - _MinY) * std::size_t(W) + std::size_t(c.coords.x - _MinX)] = std::uint32_t(c.Size());
    std::uint32_t sum = 0;
    for (std::size_t k = 0; k < cells; ++k) {
        start[k] = sum;
        sum += count[k];
        count[k] = 0;
    }
    start[cells] = sum;
    for (const CellData& c : _Cells)
        if (!c.Empty()) {
            const std::size_t at = start[std::size_t(c.coords.y - _MinY) * std::size_t(W) + std::size_t(c.coords.x - _MinX)];
            CopyUnits(c.xs.data(), c.ys.data(), c.ids.data(), c.Size(), outX + at, outY + at, outId + at);
        }
    pad();
    return true;
}

namespace {

inline double ClampTo(double v, double hi) {
    v = v > 0.0 ? v : 0.0;
    return v < hi ? v : hi;
}

// The copy of the crowd in rows as one search reads it. A pass lists the stretches to read, row
// by row, as steps of eight units, and then reads the steps in one loop: a stretch's end costs no
// branch of its own. A step runs past its stretch's end into the units after it: they are real
// units, which Exact measures like any other, or the copy's padding, which never qualifies.
// Everything a pass needs is copied into locals first, so that it stays in registers.
struct FarRows {
    const float* xs;
    const float* ys;
    const std::int64_t* ids;
    const std::uint32_t* start; // first unit of each cell, row by row
    std::uint32_t* steps;       // scratch: each step's first unit
    std::size_t width;
    double x0, y0, lastX, lastY, cs, inv, slack;
    bool wide; // the rows listed four at once and the steps read eight lanes at once (AVX2)

    // Lists the steps of the stretches that may hold a unit beyond the scan's floor up to
    // limitSq, and reads them (unless listOnly): how many steps it listed.
    std::size_t Pass(FarthestScan& scan, double limitSq, bool listOnly = false) const;
};

// The steps' reading loop: every unit of steps[0, m) (eight from each) whose squared distance
// may lie in [scan.flo, scan.fhi] is handed to scan.Exact, and the screen then narrows to the
// floor it raised. A squared distance is never negative, so its bits order like its value: it
// lies in [lo, hi] when its bits less lo's do not exceed hi's less lo's, unsigned, which one
// signed comparison tells once both sides are moved by half the range. (The padding's NaN, of
// either sign, has bits above those of every distance and so always lies outside.) The loop's
// two widths measure every unit alike, bit for bit, and so call Exact for the same units.
struct ScreenBits {
    std::uint32_t lo, span; // lo's bits and hi's less lo's, both moved by half the range

    static std::uint32_t Of(float v) {
        std::uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    }
    explicit ScreenBits(const FarthestScan& scan) {
        const std::uint32_t loBits = scan.flo > 0.0f ? Of(scan.flo) : 0u;
        lo = loBits ^ 0x80000000u;
        span = (Of(scan.fhi) - loBits) ^ 0x80000000u;
    }
};

void ReadSteps4(FarthestScan& scan, const float* xs, const float* ys, const std::int64_t* ids, const std::uint32_t* steps,
                std::size_t m) {
#if defined(__SSE__)
    typedef float Float4 __attribute__((vector_size(16)));
    typedef unsigned UInt4 __attribute__((vector_size(16)));
    typedef int Int4 __attribute__((vector_size(16)));
    const Float4 vx = {scan.fx, scan.fx, scan.fx, scan.fx}, vy = {scan.fy, scan.fy, scan.fy, scan.fy};
    ScreenBits bits(scan);
    UInt4 vlo = {bits.lo, bits.lo, bits.lo, bits.lo};
    Int4 vspan = {int(bits.span), int(bits.span), int(bits.span), int(bits.span)};
    for (std::size_t s = 0; s < m; ++s) {
        const std::size_t u = steps[s];
        Float4 xa, ya, xb, yb;
        std::memcpy(&xa, xs + u, sizeof xa);
        std::memcpy(&ya, ys + u, sizeof ya);
        std::memcpy(&xb, xs + u + 4, sizeof xb);
        std::memcpy(&yb, ys + u + 4, sizeof yb);
        const Float4 dxa = xa - vx, dya = ya - vy, dxb = xb - vx, dyb = yb - vy;
        const Float4 da = dxa * dxa + dya * dya, db = dxb * dxb + dyb * dyb;
        // Lanes outside [lo, hi].
        const Int4 outa = reinterpret_cast<Int4>(reinterpret_cast<UInt4>(da) - vlo) > vspan;
        const Int4 outb = reinterpret_cast<Int4>(reinterpret_cast<UInt4>(db) - vlo) > vspan;
        if (__builtin_expect(__builtin_ia32_movmskps(reinterpret_cast<Float4>(outa & outb)) != 0xf, 0)) {
            unsigned may = ~(unsigned(__builtin_ia32_movmskps(reinterpret_cast<Float4>(outa))) |
                             (unsigned(__builtin_ia32_movmskps(reinterpret_cast<Float4>(outb))) << 4)) & 0xffu;
            while (may) {
                const std::size_t k = u + std::size_t(__builtin_ctz(may));
                may &= may - 1;
                scan.Exact(xs[k], ys[k], ids[k]);
            }
            bits = ScreenBits(scan);
            vlo = UInt4{bits.lo, bits.lo, bits.lo, bits.lo};
            vspan = Int4{int(bits.span), int(bits.span), int(bits.span), int(bits.span)};
        }
    }
#else
    for (std::size_t s = 0; s < m; ++s) scan.Run(xs + steps[s], ys + steps[s], ids + steps[s], 8);
#endif
}

#if defined(__x86_64__) || defined(__i386__)
// The same, a step's eight units in one 256-bit vector: one load of x and of y, one measure, one
// comparison and one mask a step.
__attribute__((target("avx2"))) void ReadSteps8(FarthestScan& scan, const float* xs, const float* ys,
                                                const std::int64_t* ids, const std::uint32_t* steps, std::size_t m) {
    typedef float Float8 __attribute__((vector_size(32)));
    typedef unsigned UInt8 __attribute__((vector_size(32)));
    typedef int Int8 __attribute__((vector_size(32)));
    const Float8 vx = Float8(_mm256_set1_ps(scan.fx)), vy = Float8(_mm256_set1_ps(scan.fy));
    ScreenBits bits(scan);
    UInt8 vlo = UInt8(_mm256_set1_epi32(int(bits.lo)));
    Int8 vspan = Int8(_mm256_set1_epi32(int(bits.span)));
    for (std::size_t s = 0; s < m; ++s) {
        const std::size_t u = steps[s];
        Float8 x, y;
        std::memcpy(&x, xs + u, sizeof x);
        std::memcpy(&y, ys + u, sizeof y);
        const Float8 dx = x - vx, dy = y - vy;
        const Float8 d = dx * dx + dy * dy;
        const Int8 out = reinterpret_cast<Int8>(reinterpret_cast<UInt8>(d) - vlo) > vspan; // lanes outside [lo, hi]
        const unsigned outBits = unsigned(_mm256_movemask_ps(reinterpret_cast<__m256>(out)));
        if (__builtin_expect(outBits != 0xffu, 0)) {
            unsigned may = ~outBits & 0xffu;
            while (may) {
                const std::size_t k = u + std::size_t(__builtin_ctz(may));
                may &= may - 1;
                scan.Exact(xs[k], ys[k], ids[k]);
            }
            bits = ScreenBits(scan);
            vlo = UInt8(_mm256_set1_epi32(int(bits.lo)));
            vspan = Int8(_mm256_set1_epi32(int(bits.span)));
        }
    }
}
#endif

// The steps a pass lists.
struct StepList {
    std::uint32_t* steps;
    std::size_t m = 0;

    // The steps of the stretch [a, b): the first eight are written whatever its length (the
    // scratch has room), and only the steps it really has are kept, so that a stretch of up to
    // 64 units is listed without a branch.
    void Add(std::uint32_t a, std::uint32_t b) {
        typedef std::uint32_t Steps4 __attribute__((vector_size(16)));
        const std::size_t n = (std::size_t(b) - a + 7) / 8;
        Steps4 four = Steps4{a, a, a, a} + Steps4{0, 8, 16, 24};
        std::size_t j = 0;
        do {
            std::memcpy(steps + m + j, &four, sizeof four);
            four += 32;
            std::memcpy(steps + m + j + 4, &four, sizeof four);
            four += 32;
            j += 8;
        } while (j < n);
        m += n;
    }
};

// What a pass's listing of the rows measures with (see Pass).
struct RowPass {
    double limitSq, floorSq, pc, edgeOffset, rowSpan;
};

#if defined(__x86_64__) || defined(__i386__)
// Pass's listing of the rows [yBegin, yEnd], the rows' columns measured four rows at a time: the
// same operations on the same values as the loop in Pass, one row a lane, so the same columns
// (the columns always clamped into the copy, which changes none of those the loop leaves
// unclamped; a row's lane left over its ends, or its floor's chord, only when the loop skips it).
// Four columns, clamped into [0, lastX] like ClampTo (a lane's NaN goes to column 0).
__attribute__((target("avx2"))) inline __m128i ClampedColumns4(__m256d v, __m256d lastX) {
    return _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_max_pd(v, _mm256_setzero_pd()), lastX));
}

__attribute__((target("avx2"))) void ListRows4(const FarRows& r, const RowPass& p, int yBegin, int yEnd, StepList& list) {
    const __m256d zero = _mm256_setzero_pd(), sign = _mm256_set1_pd(-0.0), lastX = _mm256_set1_pd(r.lastX);
    const __m256d cs = _mm256_set1_pd(r.cs), inv = _mm256_set1_pd(r.inv), slack = _mm256_set1_pd(r.slack);
    const __m256d limitSq = _mm256_set1_pd(p.limitSq), floorSq = _mm256_set1_pd(p.floorSq), pc = _mm256_set1_pd(p.pc);
    const __m256d edgeOffset = _mm256_set1_pd(p.edgeOffset), rowSpan = _mm256_set1_pd(p.rowSpan);
    const __m256d lanes = _mm256_setr_pd(0.0, 1.0, 2.0, 3.0);
    const __m128i one = _mm_set1_epi32(1);
    int a[4], b[4], c[4], d[4];
    for (int y = yBegin; y <= yEnd; y += 4) {
        const __m256d above = _mm256_sub_pd(_mm256_mul_pd(_mm256_add_pd(_mm256_set1_pd(r.y0 + y), lanes), cs), edgeOffset);
        const __m256d below = _mm256_sub_pd(_mm256_xor_pd(above, sign), rowSpan);
        const __m256d dyNear = _mm256_max_pd(_mm256_max_pd(above, zero), below);
        const __m256d nearSq = _mm256_mul_pd(dyNear, dyNear);
        const unsigned beyond = unsigned(_mm256_movemask_pd(_mm256_cmp_pd(nearSq, limitSq, _CMP_GT_OQ)));
        const __m256d dyFar = _mm256_xor_pd(_mm256_min_pd(above, below), sign);
        const __m256d outer = _mm256_mul_pd(_mm256_add_pd(_mm256_sqrt_pd(_mm256_sub_pd(limitSq, nearSq)), slack), inv);
        const __m256d innerSq = _mm256_sub_pd(floorSq, _mm256_mul_pd(dyFar, dyFar));
        const unsigned hasInner = unsigned(_mm256_movemask_pd(_mm256_cmp_pd(innerSq, zero, _CMP_GT_OQ)));
        const __m256d inner = _mm256_mul_pd(_mm256_sub_pd(_mm256_sqrt_pd(innerSq), slack), inv);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(a), ClampedColumns4(_mm256_sub_pd(pc, outer), lastX));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(b), _mm_add_epi32(ClampedColumns4(_mm256_add_pd(pc, outer), lastX), one));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(c), _mm_add_epi32(ClampedColumns4(_mm256_sub_pd(pc, inner), lastX), one));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), ClampedColumns4(_mm256_add_pd(pc, inner), lastX));
        for (int k = 0; k < 4 && y + k <= yEnd; ++k) {
            if (beyond >> k & 1u) continue;
            const std::uint32_t* row = r.start + std::size_t(y + k) * r.width;
            if ((hasInner >> k & 1u) && c[k] < d[k]) {
                list.Add(row[a[k]], row[c[k]]);
                list.Add(row[d[k]], row[b[k]]);
            } else {
                list.Add(row[a[k]], row[b[k]]);
            }
        }
    }
}
#endif

std::size_t FarRows::Pass(FarthestScan& scan, const double limitSq, const bool listOnly) const {
    const double px = scan.px, py = scan.py;
    const double cs = this->cs, inv = this->inv, slack = this->slack, x0 = this->x0, y0 = this->y0;
    const double lastX = this->lastX, lastY = this->lastY;
    const std::uint32_t* const start = this->start;
    std::uint32_t* const steps = this->steps;
    const std::size_t width = this->width;
    // Cell columns and rows of the copy, from 0, clamped into it (no argument is NaN here).
    const auto rowOf = [inv, y0, lastY](double y) { return int(ClampTo(y * inv - y0, lastY)); };
    const double limit = std::sqrt(limitSq) + slack;
    const double floorSq = scan.FloorSq();
    StepList list{steps};
    const auto add = [&list](std::uint32_t a, std::uint32_t b) { list.Add(a, b); };
    // The stretches row by row, in the copy's columns: a coordinate px + r lies in column
    // column(pc + r * inv). Each row's edges are taken from py outward by the slack.
    const double pc = px * inv - x0, edgeOffset = py + slack, rowSpan = cs + 2.0 * slack;
    const int yBegin = rowOf(py - limit), yEnd = rowOf(py + limit);
    const auto listRows = [&](auto column) {
        for (int y = yBegin; y <= yEnd; ++y) {
            const double above = (y0 + y) * cs - edgeOffset; // the row's top edge less py
            const double below = -above - rowSpan;           // py less its bottom edge
            const double dyNear = std::max(std::max(above, 0.0), below);
            const double nearSq = dyNear * dyNear;
            if (nearSq > limitSq) continue;
            const double dyFar = -std::min(above, below); // to the far edge (as a minimum, without a branch)
            const double outer = (std::sqrt(limitSq - nearSq) + slack) * inv;
            const std::uint32_t* row = start + std::size_t(y) * width;
            const int a = column(pc - outer), b = column(pc + outer) + 1;
            // Cells lying wholly closer in x than the floor's chord over the row lie inside the floor.
            const double innerSq = floorSq - dyFar * dyFar;
            if (innerSq > 0.0) {
                const double inner = (std::sqrt(innerSq) - slack) * inv;
                const int c = column(pc - inner) + 1, d = column(pc + inner);
                if (c < d) {
                    add(row[a], row[c]);
                    add(row[d], row[b]);
                    continue;
                }
            }
            add(row[a], row[b]);
        }
    };
    // Every column a row asks for lies within pc -+ limit * inv (the chords are no longer, and
    // the rounding is monotonic): when both ends fall in the copy's columns (above -1 truncates
    // to column 0), no column needs clamping.
    const double reach = limit * inv;
#if defined(__x86_64__) || defined(__i386__)
    if (wide) {
        ListRows4(*this, RowPass{limitSq, floorSq, pc, edgeOffset, rowSpan}, yBegin, yEnd, list);
        if (!listOnly) ReadSteps8(scan, xs, ys, ids, steps, list.m);
        return list.m;
    }
#endif
    if (pc - reach > -1.0 && pc + reach < lastX + 1.0)
        listRows([](double c) { return int(c); });
    else
        listRows([lastX](double c) { return int(ClampTo(c, lastX)); });
    if (!listOnly) ReadSteps4(scan, xs, ys, ids, steps, list.m);
    return list.m;
}

} // namespace

// A first pass guesses a floor just inside the outer edge, deep enough to hold a few units of a
// crowd of the grid's mean density: it reads only the cells along the edge. Only when that band
// holds no answer does a second pass read the rest. In each row only the cells that may hold a
// unit between the floor and the outer edge are read: one stretch on each side, or a single one
// across when the floor's circle leaves the row.
std::int64_t UnitGrid::SearchFarthestInRows(Engine::Vector2 from, const Ring& ring, std::span<const std::int64_t> exclude,
                                            std::vector<std::uint32_t>* firstSteps) const {
    const double px = from.x, py = from.y;
    const double reach = std::sqrt(ring.maxSq);
    double guessSq = ring.minSq;
    if (reach < Inf) {
        const double depth = FarGuessUnits / (2.0 * 3.141592653589793 * std::max(reach, _CellSize) * _FarDensity);
        if (depth < reach) guessSq = std::max(ring.minSq, (reach - depth) * (reach - depth));
    }
    FarthestScan scan{px, py, ring.minSq, ring.maxSq, from.x, from.y, 0.0f, FloatAbove(ring.maxSq), exclude, guessSq};
    scan.RaiseFloor();
    const FarRows rows{_FarXs.data(), _FarYs.data(), _FarIds.data(), _FarStart.data(), _FarRuns.data(),
                       std::size_t(_FarW), double(_FarX0), double(_FarY0), double(_FarW - 1), double(_FarH - 1),
                       _CellSize, _InvCellSize, _Slack, _Wide};
    if (firstSteps) {
        firstSteps->assign(_FarRuns.data(), _FarRuns.data() + rows.Pass(scan, ring.maxSq, true));
        return -1;
    }
    rows.Pass(scan, ring.maxSq);
    if (guessSq > ring.minSq && (scan.best < 0 || scan.bestSq < guessSq)) {
        // Nothing at or beyond the guess: the rest of the ring, up to the guess.
        scan.floorSq = ring.minSq;
        scan.RaiseFloor();
        rows.Pass(scan, guessSq);
    }
    return scan.best;
}

std::int64_t UnitGrid::GetNearestUnit(Engine::Vector2 position, double minRange, double maxRange,
                                      std::span<const std::int64_t> exclude) const {
    Ring ring;
    if (!MakeRing(minRange, maxRange, ring)) return -1;
    return SearchNearest(position, ring, exclude);
}

std::int64_t UnitGrid::GetFarthestUnit(Engine::Vector2 position, double minRange, double maxRange,
                                       std::span<const std::int64_t> exclude) const {
    Ring ring;
    if (!MakeRing(minRange, maxRange, ring)) return -1;
    // The copy's search straight away, without the cell walk's setting up.
    if (ValidPosition(position) && FarthestFromRows()) return SearchFarthestInRows(position, ring, exclude);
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
            _ScratchIds.insert(_ScratchIds.end(), c.ids.begin(), c.ids.end());
            return;
        }
        for (std::size_t u = 0; u < c.Size(); ++u)
            if (DistSq(c.xs[u], c.ys[u], cx, cy) <= rr) _ScratchIds.push_back(c.ids[u]);
    });
    return {_ScratchIds.begin(), _ScratchIds.end()};
}

namespace {
// Units of a run surely within a squared radius and those within rounding of it, in single
// precision: the clump search's inner loop. Runs are short (a few units in a thin crowd), so it
// goes four units a step with the last step masked instead of finishing unit by unit; it may
// read up to three values past the run, which the arrays' padding allows.
inline std::pair<int, int> CountInsideRadius(const float* xs, const float* ys, std::size_t count, float fx, float fy,
                                             float insideSq, float outsideSq) {
#if defined(__GNUC__)
    typedef float Float4 __attribute__((vector_size(16)));
    typedef int Int4 __attribute__((vector_size(16)));
    const Float4 vx = {fx, fx, fx, fx}, vy = {fy, fy, fy, fy};
    const Float4 vin = {insideSq, insideSq, insideSq, insideSq}, vout = {outsideSq, outsideSq, outsideSq, outsideSq};
    const Int4 lanes = {0, 1, 2, 3};
    Int4 inside = {0, 0, 0, 0}, unsure = {0, 0, 0, 0};
    for (std::size_t u = 0; u < count; u += 4) {
        Float4 x, y;
        std::memcpy(&x, xs + u, sizeof x);
        std::memcpy(&y, ys + u, sizeof y);
        const int left = int(std::min<std::size_t>(count - u, 4));
        const Int4 live = lanes < Int4{left, left, left, left};
        const Float4 dx = x - vx, dy = y - vy;
        const Float4 d = dx * dx + dy * dy;
        inside -= (d <= vin) & live; // a true comparison is -1
        unsure -= (d > vin) & (d <= vout) & live;
    }
    return {inside[0] + inside[1] + inside[2] + inside[3], unsure[0] + unsure[1] + unsure[2] + unsure[3]};
#else
    int inside = 0, unsure = 0;
    for (std::size_t u = 0; u < count; ++u) {
        const float dx = xs[u] - fx, dy = ys[u] - fy;
        const float d = dx * dx + dy * dy;
        inside += int(d <= insideSq);
        unsure += int(d > insideSq) & int(d <= outsideSq);
    }
    return {inside, unsure};
#endif
}

// How many of the units listed in list[from, to) lie within the squared radius rr of (fx, fy),
// by DistSq. The single-precision screen runs eight units a step, then four, then the last one to
// three in a masked step, each unit's position read as one (x, y) pair; it counts the units surely
// inside (up to insideSq) and those that may be (up to outsideSq, which brackets the radius from
// above). Only when the two counts differ, rarely, does a second pass settle the units within
// rounding of the radius by the double test. A radius too small for single precision takes the
// double test throughout. Inlined into the candidate's count: stretches are short, and the call
// and the set-up are a good part of a short one.
__attribute__((always_inline)) inline std::size_t CountListedInsideRadius(const float* xy, const std::uint16_t* list,
                                                                          std::uint32_t from, std::uint32_t to,
                                                                          float fx, float fy, float insideSq,
                                                                          float outsideSq, double rr) {
    const auto exact = [&](std::size_t u) { return DistSq(xy[2 * u], xy[2 * u + 1], fx, fy) <= rr; };
    std::size_t n = 0;
    std::uint32_t k = from;
#if defined(__SSE2__)
    if (insideSq >= 1e-30f && from < to) {
        const __m128 vxy = _mm_setr_ps(fx, fy, fx, fy);
        const __m128 vin = _mm_set1_ps(insideSq), vout = _mm_set1_ps(outsideSq);
        // The squared distances of four units in single precision, each as dx * dx + dy * dy.
        const auto distSq4 = [&](std::size_t a, std::size_t b, std::size_t c, std::size_t d) {
            double pa, pb, pc, pd; // a pair (x, y) each, moved as one word
            std::memcpy(&pa, xy + 2 * a, sizeof pa);
            std::memcpy(&pb, xy + 2 * b, sizeof pb);
            std::memcpy(&pc, xy + 2 * c, sizeof pc);
            std::memcpy(&pd, xy + 2 * d, sizeof pd);
            const __m128 ab = _mm_sub_ps(_mm_castpd_ps(_mm_setr_pd(pa, pb)), vxy);
            const __m128 cd = _mm_sub_ps(_mm_castpd_ps(_mm_setr_pd(pc, pd)), vxy);
            const __m128 ab2 = _mm_mul_ps(ab, ab), cd2 = _mm_mul_ps(cd, cd);
            return _mm_add_ps(_mm_shuffle_ps(ab2, cd2, _MM_SHUFFLE(2, 0, 2, 0)),
                              _mm_shuffle_ps(ab2, cd2, _MM_SHUFFLE(3, 1, 3, 1)));
        };
        // Per lane, minus the count of units surely inside and of those that may be (a true
        // comparison is -1).
        __m128i inside = _mm_setzero_si128(), maybe = _mm_setzero_si128();
        const std::uint16_t* at = list + from;
        for (const std::uint16_t* const end8 = list + (to - (to - from) % 8); at != end8; at += 8) {
            const __m128 d0 = distSq4(at[0], at[1], at[2], at[3]), d1 = distSq4(at[4], at[5], at[6], at[7]);
            inside = _mm_add_epi32(inside, _mm_castps_si128(_mm_cmple_ps(d0, vin)));
            maybe = _mm_add_epi32(maybe, _mm_castps_si128(_mm_cmple_ps(d0, vout)));
            inside = _mm_add_epi32(inside, _mm_castps_si128(_mm_cmple_ps(d1, vin)));
            maybe = _mm_add_epi32(maybe, _mm_castps_si128(_mm_cmple_ps(d1, vout)));
        }
        if (to - std::uint32_t(at - list) >= 4) {
            const __m128 d = distSq4(at[0], at[1], at[2], at[3]);
            inside = _mm_add_epi32(inside, _mm_castps_si128(_mm_cmple_ps(d, vin)));
            maybe = _mm_add_epi32(maybe, _mm_castps_si128(_mm_cmple_ps(d, vout)));
            at += 4;
        }
        if (const auto left = static_cast<std::uint32_t>(list + to - at); left > 0) {
            // One to three units: the spare lanes repeat the first and are masked out.
            static constexpr std::int32_t Lanes[8] = {-1, -1, -1, -1, 0, 0, 0, 0};
            const __m128 live = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Lanes + 4 - left)));
            const __m128 d = distSq4(at[0], at[left > 1], at[2 * (left > 2)], at[0]);
            inside = _mm_add_epi32(inside, _mm_castps_si128(_mm_and_ps(_mm_cmple_ps(d, vin), live)));
            maybe = _mm_add_epi32(maybe, _mm_castps_si128(_mm_and_ps(_mm_cmple_ps(d, vout), live)));
        }
        const auto total = [](__m128i v) {
            v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
            v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
            return static_cast<std::size_t>(-_mm_cvtsi128_si32(v));
        };
        n = total(inside);
        if (total(maybe) != n)
            for (std::uint32_t j = from; j < to; ++j) {
                const std::size_t u = list[j];
                const float dx = xy[2 * u] - fx, dy = xy[2 * u + 1] - fy;
                const float d = dx * dx + dy * dy;
                n += d > insideSq && d <= outsideSq && exact(u);
            }
        return n;
    }
#else
    (void)insideSq;
    (void)outsideSq;
#endif
    for (; k < to; ++k) n += exact(list[k]);
    return n;
}

#if defined(__x86_64__) || defined(__i386__)
// The squared distances of eight listed units in single precision, screened like the four-lane
// loop's: the masks of those surely inside (up to insideSq) and of those that may be (up to
// outsideSq), a true comparison being -1. The eight (x, y) pairs are read as one word each into
// two registers of four pairs, and their x's and y's sorted apart in the order 0 1 4 5 | 2 3 6 7
// of the units (a count does not mind the order); every distance is the same dx * dx + dy * dy
// as in the four-lane loop, so both screen alike. (Gathering the pairs with vgatherdpd runs
// fewer instructions but measured no faster.)
struct Screened8 {
    __m256i inside, maybe;
};
// The (x, y) pairs of the four units listed from `at`, in order, each pair loaded as one word
// straight into its half of a 128-bit lane.
__attribute__((target("avx2"), always_inline)) inline __m256 ListedPairs4(const float* xy, const std::uint16_t* at) {
    const auto low = [xy](std::size_t u) {
        double p;
        std::memcpy(&p, xy + 2 * u, sizeof p);
        return _mm_castpd_ps(_mm_set_sd(p));
    };
    const auto high = [xy](__m128 v, std::size_t u) { return _mm_loadh_pi(v, reinterpret_cast<const __m64*>(xy + 2 * u)); };
    return _mm256_insertf128_ps(_mm256_castps128_ps256(high(low(at[0]), at[1])), high(low(at[2]), at[3]), 1);
}
__attribute__((target("avx2"), always_inline)) inline Screened8 ScreenListed8(const float* xy, const std::uint16_t* at,
                                                                              __m256 vxy, __m256 vin, __m256 vout) {
    const __m256 a = _mm256_sub_ps(ListedPairs4(xy, at), vxy), b = _mm256_sub_ps(ListedPairs4(xy, at + 4), vxy);
    const __m256 a2 = _mm256_mul_ps(a, a), b2 = _mm256_mul_ps(b, b);
    const __m256 d = _mm256_add_ps(_mm256_shuffle_ps(a2, b2, _MM_SHUFFLE(2, 0, 2, 0)),
                                   _mm256_shuffle_ps(a2, b2, _MM_SHUFFLE(3, 1, 3, 1)));
    return {_mm256_castps_si256(_mm256_cmp_ps(d, vin, _CMP_LE_OS)), _mm256_castps_si256(_mm256_cmp_ps(d, vout, _CMP_LE_OS))};
}

// CountListedInsideRadius eight units a step, for processors with AVX2, with the same answers;
// and since a candidate's count mostly serves to rule it out, one that may stop short. Once the
// units that may be inside so far and all the units left to read fall below stopBelow, it
// returns that sum: a bound at least the count and below stopBelow (0: never). The one to seven
// units left over take a full step with the lanes outside the stretch masked off, so every index
// of list[0, max(to, 8)) must name a unit of xy (a list shorter than eight from its start goes to
// the four-lane loop, as does a radius too small for single precision).
__attribute__((target("avx2"), always_inline)) inline std::size_t ListedInsideRadius8(
    const float* xy, const std::uint16_t* list, std::uint32_t from, std::uint32_t to, float fx, float fy, float insideSq,
    float outsideSq, double rr, std::size_t stopBelow) {
    if (to < 8 || !(insideSq >= 1e-30f)) return CountListedInsideRadius(xy, list, from, to, fx, fy, insideSq, outsideSq, rr);
    const __m256 vxy = _mm256_setr_ps(fx, fy, fx, fy, fx, fy, fx, fy);
    const __m256 vin = _mm256_set1_ps(insideSq), vout = _mm256_set1_ps(outsideSq);
    __m256i inside = _mm256_setzero_si256();
    // The units that may be inside so far less those read: the bound is this plus to - from, and
    // the count stops once it falls below stopBelow. The list is read from its end back, farthest
    // neighbours first: they mostly lie outside, so the bound falls soonest.
    const auto bar = static_cast<std::ptrdiff_t>(stopBelow) - static_cast<std::ptrdiff_t>(to - from);
    std::ptrdiff_t maybe = 0;
    std::uint32_t k = to;
    for (; k - from >= 8;) {
        k -= 8;
        const Screened8 s = ScreenListed8(xy, list + k, vxy, vin, vout);
        inside = _mm256_add_epi32(inside, s.inside);
        maybe += __builtin_popcount(unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(s.maybe)))) - 8;
        if (maybe < bar) return std::size_t(maybe + std::ptrdiff_t(to - from));
    }
    if (k > from) {
        // The first one to seven units, in the eight from list[w] that end with them (or, at the
        // list's start, begin at it), the lanes outside [from, k) masked off: each lane's unit is
        // the one unitOfLane says.
        const std::uint32_t w = k >= 8 ? k - 8 : 0;
        const __m256i unitOfLane = _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7);
        const __m256i live = _mm256_and_si256(_mm256_cmpgt_epi32(unitOfLane, _mm256_set1_epi32(int(from - w) - 1)),
                                              _mm256_cmpgt_epi32(_mm256_set1_epi32(int(k - w)), unitOfLane));
        const Screened8 s = ScreenListed8(xy, list + w, vxy, vin, vout);
        inside = _mm256_add_epi32(inside, _mm256_and_si256(s.inside, live));
        maybe += __builtin_popcount(unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_and_si256(s.maybe, live))))) -
                 std::ptrdiff_t(k - from);
    }
    __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(inside), _mm256_extracti128_si256(inside, 1));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
    std::size_t n = static_cast<std::size_t>(-_mm_cvtsi128_si32(sum));
    if (std::size_t(maybe + std::ptrdiff_t(to - from)) != n)
        for (std::uint32_t j = from; j < to; ++j) {
            const std::size_t u = list[j];
            const float dx = xy[2 * u] - fx, dy = xy[2 * u + 1] - fy;
            const float d = dx * dx + dy * dy;
            n += d > insideSq && d <= outsideSq && DistSq(xy[2 * u], xy[2 * u + 1], fx, fy) <= rr;
        }
    return n;
}
__attribute__((target("avx2"))) std::size_t CountListedInsideRadiusWide(const float* xy, const std::uint16_t* list,
                                                                        std::uint32_t from, std::uint32_t to, float fx,
                                                                        float fy, float insideSq, float outsideSq,
                                                                        double rr, std::size_t stopBelow) {
    return ListedInsideRadius8(xy, list, from, to, fx, fy, insideSq, outsideSq, rr, stopBelow);
}
#endif

// The clump search's listed count: eight lanes a step where the processor runs them (`wide`,
// chosen once a search), else four; the four-lane loop never stops short.
inline std::size_t CountListed(bool wide, const float* xy, const std::uint16_t* list, std::uint32_t from,
                               std::uint32_t to, float fx, float fy, float insideSq, float outsideSq, double rr,
                               std::size_t stopBelow) {
#if defined(__x86_64__) || defined(__i386__)
    if (wide)
        return CountListedInsideRadiusWide(xy, list, from, to, fx, fy, insideSq, outsideSq, rr, stopBelow);
#else
    (void)wide;
    (void)stopBelow;
#endif
    return CountListedInsideRadius(xy, list, from, to, fx, fy, insideSq, outsideSq, rr);
}

// What every listed count of one clump question reads: the rows' positions, the radius as the
// screen brackets it and as the bands read it, and the rows of units that left since the build.
// (Not the lists, which grow as rows are listed.)
struct ListedQuestion {
    const float* xy;
    float insideSq, outsideSq;
    double rr, radius, bandSlack, invW;
    // The table's last band, and the band the radius falls in less one: where a row's list is
    // split between the stretch measured first and the one measured last. For every drift it lies
    // between the candidate's last sure band and its last open one (radius - drift <= radius <=
    // radius + drift, and their bands round alike), and the radius lies within the table's reach.
    int lastBand, splitBand;
    std::uint32_t left; // the rows whose units left since the build: seen[row] != refresh
    const std::uint32_t* seen;
    std::uint32_t refresh;
    const std::uint16_t* leftRows; // the same rows, `left` of them
};

// A listed row's neighbours up to the split (see ListedQuestion) and the row itself: its
// neighbours list[base, base + ListedToSplit - 1) lie in the bands up to the split. `mine` is the
// row's cumulated counts per band.
__attribute__((always_inline)) inline std::size_t ListedToSplit(const ListedQuestion& q, const std::uint16_t* mine) {
    return q.splitBand >= 0 ? mine[q.splitBand] : 1u;
}
// The last band whose neighbours of a candidate that drifted by `drift` (its own and the crowd's)
// may lie within the radius now, and the last whose neighbours surely do (-1: none). The search
// bounds its candidates by the same two, so that a bound and its count read the same bands.
__attribute__((always_inline)) inline int LastOpenBand(const ListedQuestion& q, float drift) {
    return std::min(q.lastBand, static_cast<int>((q.radius + drift + q.bandSlack) * q.invW));
}
__attribute__((always_inline)) inline int LastSureBand(const ListedQuestion& q, float drift) {
    const double below = (q.radius - drift - q.bandSlack) * q.invW;
    return below < 1.0 ? -1 : static_cast<int>(below) - 1;
}

// A clump candidate's count off its row's list (listCount in the clump search says what it
// counts), `entered` being the count of the units that entered since the build. The open bands
// from the split on are measured first, every nearer neighbour taken as inside (the rows that left
// too, which only raises the bound): a count that falls short of `need` even so returns that
// bound, the candidate cannot win. Else the sure bands count whole, less the rows that left (which
// stand in them still), and the open bands below the split are measured. Four lanes a step, never
// stopping short within a stretch.
inline std::size_t CountListedRow(const ListedQuestion& q, const std::uint16_t* adj, const std::uint16_t* mine,
                                  std::uint32_t base, float fx, float fy, float drift, std::size_t entered,
                                  std::size_t need) {
    const std::size_t toSplit = ListedToSplit(q, mine);
    const std::uint32_t split = base + std::uint32_t(toSplit) - 1u, to = base + mine[LastOpenBand(q, drift)] - 1u;
    const std::size_t ahead = toSplit + entered;
    const std::size_t outer = CountListedInsideRadius(q.xy, adj, split, to, fx, fy, q.insideSq, q.outsideSq, q.rr);
    if (ahead + outer < need) return ahead + outer;
    const int lo = LastSureBand(q, drift);
    const std::uint32_t from = base + (lo >= 0 ? mine[lo] - 1u : 0u);
    std::size_t count = (lo >= 0 ? mine[lo] : 1u) + entered + outer;
    if (q.left > 0)
        for (std::uint32_t k = base; k < from; ++k) count -= q.seen[adj[k]] != q.refresh;
    return count + CountListedInsideRadius(q.xy, adj, from, split, fx, fy, q.insideSq, q.outsideSq, q.rr);
}

#if defined(__x86_64__) || defined(__i386__)
// Of the sixteen entries from `at`, those that name one of the `count` rows: two mask bits each.
__attribute__((target("avx2"), always_inline)) inline unsigned ListedHits16(const std::uint16_t* at,
                                                                            const std::uint16_t* rows,
                                                                            std::uint32_t count) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    __m256i hit = _mm256_setzero_si256();
    for (std::uint32_t r = 0; r < count; ++r)
        hit = _mm256_or_si256(hit, _mm256_cmpeq_epi16(v, _mm256_set1_epi16(static_cast<short>(rows[r]))));
    return static_cast<unsigned>(_mm256_movemask_epi8(hit));
}

// How many of the neighbours list[from, to) are rows whose units left since the build (a list
// names a row once at most), sixteen a step, each step's entries held against every such row:
// the rows that left are few, a row's sure bands hold hundreds.
__attribute__((target("avx2"))) std::size_t CountListedLeft(const ListedQuestion& q, const std::uint16_t* list,
                                                            std::uint32_t from, std::uint32_t to) {
    if (to - from < 16) {
        std::size_t n = 0;
        for (std::uint32_t k = from; k < to; ++k) n += q.seen[list[k]] != q.refresh;
        return n;
    }
    std::size_t n = 0;
    std::uint32_t k = from;
    for (; to - k >= 16; k += 16) n += std::size_t(__builtin_popcount(ListedHits16(list + k, q.leftRows, q.left)));
    // The last one to fifteen, in the sixteen that end at `to`, the entries counted already shifted out.
    if (k < to)
        n += std::size_t(__builtin_popcount(ListedHits16(list + to - 16, q.leftRows, q.left) >> (2 * (k - (to - 16)))));
    return n / 2;
}

// CountListedRow eight lanes a step, with the same answers: each stretch's count may stop short
// once it surely falls below what the candidate still needs.
__attribute__((target("avx2"))) std::size_t CountListedRowWide(const ListedQuestion& q, const std::uint16_t* adj,
                                                               const std::uint16_t* mine, std::uint32_t base, float fx,
                                                               float fy, float drift, std::size_t entered,
                                                               std::size_t need) {
    const std::size_t toSplit = ListedToSplit(q, mine);
    const std::uint32_t split = base + std::uint32_t(toSplit) - 1u, to = base + mine[LastOpenBand(q, drift)] - 1u;
    const std::size_t ahead = toSplit + entered;
    const std::size_t outer = ListedInsideRadius8(q.xy, adj, split, to, fx, fy, q.insideSq, q.outsideSq, q.rr,
                                                  need > ahead ? need - ahead : 0);
    if (ahead + outer < need) return ahead + outer;
    const int lo = LastSureBand(q, drift);
    const std::uint32_t from = base + (lo >= 0 ? mine[lo] - 1u : 0u);
    std::size_t count = (lo >= 0 ? mine[lo] : 1u) + entered + outer;
    if (q.left > 0) count -= CountListedLeft(q, adj, base, from);
    return count + ListedInsideRadius8(q.xy, adj, from, split, fx, fy, q.insideSq, q.outsideSq, q.rr,
                                       need > count ? need - count : 0);
}
#endif

// Index of a sub-cell edge clamped into [lo, hi] (both within +-2^20); the arguments are never
// NaN here. Offsetting into positive numbers makes the conversion a floor. Its rounding near an
// integer is far below the slack every caller leaves.
constexpr double IndexOffset = 1048576.0;
int FloorIndex(double v, int lo, int hi) {
    return static_cast<int>(std::clamp(v, double(lo), double(hi)) + IndexOffset) - int(IndexOffset);
}
int CeilIndex(double v, int lo, int hi) {
    return int(IndexOffset) - static_cast<int>(IndexOffset - std::clamp(v, double(lo), double(hi)));
}
} // namespace

namespace {
// most[band] = max(most[band], counts[band]) over a row's bands, eight bands a step.
template <int Bands>
void KeepLargest(std::uint16_t* most, const std::uint16_t* counts) {
    static_assert(Bands % 8 == 0);
#if defined(__GNUC__)
    typedef std::uint16_t U16x8 __attribute__((vector_size(16)));
    for (int band = 0; band < Bands; band += 8) {
        U16x8 m, c;
        std::memcpy(&m, most + band, sizeof m);
        std::memcpy(&c, counts + band, sizeof c);
        m = m > c ? m : c;
        std::memcpy(most + band, &m, sizeof m);
    }
#else
    for (int band = 0; band < Bands; ++band) most[band] = std::max(most[band], counts[band]);
#endif
}

// counts[band] += counts[band - 1] from the first band up, in 16-bit arithmetic: eight bands a
// step, each step's sums within it in three shifted adds, then the step before's last sum.
template <int Bands>
void Cumulate(std::uint16_t* counts) {
    static_assert(Bands % 8 == 0);
#if defined(__SSE2__)
    __m128i carry = _mm_setzero_si128();
    for (int band = 0; band < Bands; band += 8) {
        __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(counts + band));
        c = _mm_add_epi16(c, _mm_slli_si128(c, 2));
        c = _mm_add_epi16(c, _mm_slli_si128(c, 4));
        c = _mm_add_epi16(c, _mm_slli_si128(c, 8));
        c = _mm_add_epi16(c, carry);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(counts + band), c);
        const __m128i last = _mm_shufflehi_epi16(c, 0xff); // the last sum in the four high lanes
        carry = _mm_unpackhi_epi64(last, last);
    }
#else
    for (int band = 1; band < Bands; ++band) counts[band] = std::uint16_t(counts[band] + counts[band - 1]);
#endif
}

#if defined(__x86_64__) || defined(__i386__)
// Cumulate of each of n rows of Bands counts, sixteen bands a step: each half's sums within it
// as Cumulate's, then the first half's last sum into the second, then the step before's last.
template <int Bands>
__attribute__((target("avx2"))) void CumulateRows16(std::uint16_t* counts, std::size_t n) {
    static_assert(Bands % 16 == 0);
    for (std::size_t a = 0; a < n; ++a, counts += Bands) {
        __m256i carry = _mm256_setzero_si256();
        for (int band = 0; band < Bands; band += 16) {
            __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(counts + band));
            c = _mm256_add_epi16(c, _mm256_slli_si256(c, 2));
            c = _mm256_add_epi16(c, _mm256_slli_si256(c, 4));
            c = _mm256_add_epi16(c, _mm256_slli_si256(c, 8));
            __m256i last = _mm256_shufflehi_epi16(c, 0xff); // each half's last sum in its four high lanes
            last = _mm256_unpackhi_epi64(last, last);
            c = _mm256_add_epi16(c, _mm256_permute2x128_si256(last, last, 0x08)); // the first half's, in the second
            c = _mm256_add_epi16(c, carry);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(counts + band), c);
            last = _mm256_shufflehi_epi16(c, 0xff);
            last = _mm256_unpackhi_epi64(last, last);
            carry = _mm256_permute2x128_si256(last, last, 0x11); // the second half's, in both
        }
    }
}
#endif

// Cumulate of each of n rows, sixteen bands a step with `wide` (the processor has 256-bit
// vectors), else eight.
template <int Bands>
void CumulateRows(std::uint16_t* counts, std::size_t n, bool wide) {
#if defined(__x86_64__) || defined(__i386__)
    if (wide) return CumulateRows16<Bands>(counts, n);
#else
    (void)wide;
#endif
    for (std::size_t a = 0; a < n; ++a) Cumulate<Bands>(counts + a * Bands);
}

#if defined(__x86_64__) || defined(__i386__)
// Running totals of count values in place, eight a step: within each half by shifted adds, then
// the first half's last total into the second, then the step before's last (the same sums, mod
// 2^32, as adding them one by one).
__attribute__((target("avx2"))) void RunningTotals8(std::uint32_t* values, std::size_t count) {
    __m256i carry = _mm256_setzero_si256();
    std::size_t k = 0;
    for (; k + 8 <= count; k += 8) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values + k));
        v = _mm256_add_epi32(v, _mm256_slli_si256(v, 4));
        v = _mm256_add_epi32(v, _mm256_slli_si256(v, 8));
        const __m256i firstHalf = _mm256_permute2x128_si256(v, v, 0x08); // none below, the first half above
        v = _mm256_add_epi32(v, _mm256_shuffle_epi32(firstHalf, 0xff));
        v = _mm256_add_epi32(v, carry);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(values + k), v);
        carry = _mm256_permutevar8x32_epi32(v, _mm256_set1_epi32(7));
    }
    for (std::uint32_t sum = std::uint32_t(_mm256_cvtsi256_si32(carry)); k < count; ++k) values[k] = sum += values[k];
}
#endif
} // namespace

// The finer grid of the clump search: every unit, grouped by sub-cells of a twelfth of a cell
// (finer ones tighten the bounds, coarser ones make fewer rows to count; a twelfth measured best),
// row-major (its summed-area table is built only when a radius needs it). Built by the first clump search after a
// change, so all the searches of a frame share one build.
void UnitGrid::BuildSubGrid(bool lead) const {
    RefreshBounds();
    const bool table = _NeighbourValid && _NeighbourUsable;
    // Leads from the rows of the table in service; the grid widened by the largest, so that every
    // unit stands inside it wherever it is headed.
    lead = lead && table;
    const double leadLimit = lead ? LeadLimit() : 0.0;
    const double x0 = _MinX * _CellSize - _Slack - leadLimit, x1 = (_MaxX + 1) * _CellSize + _Slack + leadLimit;
    const double y0 = _MinY * _CellSize - _Slack - leadLimit, y1 = (_MaxY + 1) * _CellSize + _Slack + leadLimit;
    const double h = std::max(_CellSize / 12.0, std::max(x1 - x0, y1 - y0) / 512.0);
    const double inv = 1.0 / h;
    const int W = FloorIndex((x1 - x0) * inv, 0, 1 << 20) + 1;
    const int H = FloorIndex((y1 - y0) * inv, 0, 1 << 20) + 1;
    _SubX0 = x0;
    _SubY0 = y0;
    _SubStep = h;
    _SubSlack = std::max(_Slack, h * 1e-6);
    _SubW = W;
    _SubH = H;
    // Each sub-cell's units are counted two entries on: once summed, the entry one on is the
    // sub-cell's first unit, the cursor its units are placed by, and placing them moves it on to
    // the next sub-cell's first. So the entries end as every sub-cell's first unit and the total
    // (twice: the last one is dropped), with no cursors of their own.
    _SubStart.assign(std::size_t(W) * H + 2, 0);
    const std::size_t n = _UnitCount;
    _SubKeys.resize(n);
    _Gathered.resize(n);
    _GatherStart.resize(_Cells.size());
    if (table && !_SubValid) RefreshRows();
    // Where a unit at (ex, ey) is headed: on by half its walk since the table in service measured
    // it, at most LeadLimit. None for a unit without a row, nor where rounding the lead to single
    // precision would carry the unit further than the limit (far from the origin).
    const float* const builtX = _RowBuiltX.data();
    const float* const builtY = _RowBuiltY.data();
    const double served = double(_Refresh - _BuiltAt);
    const bool ledEntered = _Entered.size() <= LedEnteredLimit && _EnteredBefore.size() <= LedEnteredLimit;
    const auto ahead = [&](std::uint32_t row, std::int64_t id, float ex, float ey) -> Point {
        double lx, ly;
        if (row != NoRow) {
            lx = 0.5 * (double(ex) - builtX[row]);
            ly = 0.5 * (double(ey) - builtY[row]);
        } else {
            if (!ledEntered) return {ex, ey};
            const auto before = std::find_if(_EnteredBefore.begin(), _EnteredBefore.end(),
                                             [&](const ClumpCandidate& e) { return e.id == id; });
            if (before == _EnteredBefore.end()) return {ex, ey};
            lx = 0.5 * served * (double(ex) - before->x);
            ly = 0.5 * served * (double(ey) - before->y);
        }
        const double sq = lx * lx + ly * ly;
        if (sq > leadLimit * leadLimit * 0.98) { // a hair within the limit, so that rounding keeps it there
            const double k = leadLimit * 0.99 / std::sqrt(sq);
            lx *= k;
            ly *= k;
        }
        const Point p{float(ex + lx), float(ey + ly)};
        return DistSq(p.x, p.y, ex, ey) <= leadLimit * leadLimit ? p : Point{ex, ey};
    };
    std::uint32_t* const start = _SubStart.data();
    std::uint32_t g = 0;
    for (const CellData& c : _Cells) {
        _GatherStart[std::size_t(&c - _Cells.data())] = g;
        for (std::size_t u = 0; u < c.Size(); ++u, ++g) {
            const Point p = lead ? ahead(c.rows[u], c.ids[u], c.xs[u], c.ys[u]) : Point{c.xs[u], c.ys[u]};
            const float ex = p.x, ey = p.y;
            const auto key = std::uint32_t(FloorIndex((ey - y0) * inv, 0, H - 1) * W +
                                           FloorIndex((ex - x0) * inv, 0, W - 1));
            _SubKeys[g] = key;
            _Gathered[g] = {ex, ey};
            ++start[key + 2];
        }
    }
#if defined(__x86_64__) || defined(__i386__)
    if (_Wide)
        RunningTotals8(start + 2, _SubStart.size() - 2);
    else
#endif
    {
        std::uint32_t sum = 0;
        for (std::size_t k = 2, end = _SubStart.size(); k < end; ++k) start[k] = sum += start[k];
    }
    // Three values of padding: the counting loop reads whole groups of four.
    _SubXs.resize(n + 3);
    _SubYs.resize(n + 3);
    _SlotOfGathered.resize(n);
    for (std::size_t u = 0; u < n; ++u) {
        const std::uint32_t at = start[_SubKeys[u] + 1]++;
        _SlotOfGathered[u] = at;
        _SubXs[at] = _Gathered[u].x;
        _SubYs[at] = _Gathered[u].y;
    }
    _SubStart.pop_back();
    if (!table && _NeighbourValid) _NeighbourValid = false; // built but unusable: tried again after each change
    _SubValid = true;
    _SubGridValid = !lead; // the searches without the table count where the units stand
    _SubTableValid = false;
}

void UnitGrid::RefreshUnits() const {
    if (!(_NeighbourValid && _NeighbourUsable)) {
        BuildSubGrid();
        return;
    }
    RefreshRows();
    _SubValid = true;
    _SubGridValid = _SubTableValid = false;
}

namespace {
// The neighbour table's row arrays a refresh writes, and the refresh it stamps on the rows seen.
struct RowArrays {
    const float* snapXs;
    const float* snapYs;
    float* xs;
    float* ys;
    float* xy;
    float* drifts;
    std::uint32_t* seen;
    std::uint32_t refresh;
};

// A row learns where its unit is now (ex, ey) and how far it drifted from where the build
// measured it; returns the drift. Rounded up, and the crowd's largest taken from the rounded
// values: no row drifts further than the crowd's bound says.
__attribute__((always_inline)) inline float RefreshRow(const RowArrays& t, std::uint32_t row, float ex, float ey) {
    const float d = float(std::sqrt(DistSq(ex, ey, t.snapXs[row], t.snapYs[row])) * (1.0 + 1e-6));
    t.xs[row] = ex;
    t.ys[row] = ey;
    t.xy[2 * row] = ex;
    t.xy[2 * row + 1] = ey;
    t.drifts[row] = d;
    t.seen[row] = t.refresh;
    return d;
}

#if defined(__x86_64__) || defined(__i386__)
// RefreshRow of eight consecutive units of a cell: the drifts four lanes a step in double
// precision, lane by lane the same operations as RefreshRow (so the same drifts, bit for bit),
// then each row's stores. False, nothing done, when one of the eight has no row (it entered
// since the build); otherwise the largest of the eight drifts goes to `largest`.
__attribute__((target("avx2"))) bool RefreshRows8(const RowArrays& t, const std::uint32_t* rows, const float* xs,
                                                  const float* ys, float& largest) {
    const __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows));
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(r, _mm256_set1_epi32(-1))) != 0) return false;
    const __m256 ex = _mm256_loadu_ps(xs), ey = _mm256_loadu_ps(ys);
    const __m256 sx = _mm256_i32gather_ps(t.snapXs, r, 4), sy = _mm256_i32gather_ps(t.snapYs, r, 4);
    const __m256d grow = _mm256_set1_pd(1.0 + 1e-6);
    // The first four lanes, then the last four.
    const __m256d dx0 = _mm256_sub_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(ex)),
                                      _mm256_cvtps_pd(_mm256_castps256_ps128(sx)));
    const __m256d dy0 = _mm256_sub_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(ey)),
                                      _mm256_cvtps_pd(_mm256_castps256_ps128(sy)));
    const __m256d dx1 = _mm256_sub_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(ex, 1)),
                                      _mm256_cvtps_pd(_mm256_extractf128_ps(sx, 1)));
    const __m256d dy1 = _mm256_sub_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(ey, 1)),
                                      _mm256_cvtps_pd(_mm256_extractf128_ps(sy, 1)));
    const __m128 d0 = _mm256_cvtpd_ps(
        _mm256_mul_pd(_mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(dx0, dx0), _mm256_mul_pd(dy0, dy0))), grow));
    const __m128 d1 = _mm256_cvtpd_ps(
        _mm256_mul_pd(_mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(dx1, dx1), _mm256_mul_pd(dy1, dy1))), grow));
    // Stored here first: the rows' stores cannot overwrite these, so they are read once.
    alignas(32) float x[8], y[8], d[8];
    alignas(32) std::uint32_t at[8];
    _mm256_store_ps(x, ex);
    _mm256_store_ps(y, ey);
    _mm_store_ps(d, d0);
    _mm_store_ps(d + 4, d1);
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), r);
    __m128 most = _mm_max_ps(d0, d1);
    most = _mm_max_ps(most, _mm_movehl_ps(most, most));
    most = _mm_max_ss(most, _mm_shuffle_ps(most, most, 1));
    largest = _mm_cvtss_f32(most);
    for (int lane = 0; lane < 8; ++lane) {
        const std::uint32_t row = at[lane];
        t.xs[row] = x[lane];
        t.ys[row] = y[lane];
        t.xy[2 * row] = x[lane];
        t.xy[2 * row + 1] = y[lane];
        t.drifts[row] = d[lane];
        t.seen[row] = t.refresh;
    }
    return true;
}
#endif
} // namespace

// The neighbour table's rows learn where their units are now and how far they drifted; the units
// without a row (entered since the build) are listed. With 256-bit vectors, eight units of a cell
// a step until a step holds a unit without a row; the rest of that cell one by one.
void UnitGrid::RefreshRows() const {
    ++_Refresh;
    const RowArrays t{_RowSnapX.data(), _RowSnapY.data(), _RowX.data(), _RowY.data(),
                      _RowXY.data(),    _RowDrift.data(), _RowSeen.data(), _Refresh};
    double drift = 0.0;
    std::size_t seen = 0;
    _EnteredBefore.swap(_Entered);
    _Entered.clear();
    [[maybe_unused]] const bool wide = _Wide;
    for (const CellData& c : _Cells) {
        const std::size_t size = c.Size();
        std::size_t u = 0;
#if defined(__x86_64__) || defined(__i386__)
        if (wide)
            for (float largest; u + 8 <= size; u += 8) {
                if (!RefreshRows8(t, c.rows.data() + u, c.xs.data() + u, c.ys.data() + u, largest)) break;
                drift = std::max(drift, double(largest));
                seen += 8;
            }
#endif
        for (; u < size; ++u) {
            const float ex = c.xs[u], ey = c.ys[u];
            const std::uint32_t row = c.rows[u];
            if (row == NoRow) {
                _Entered.push_back({0, ex, ey, c.ids[u], NoRow, 0.0f});
                continue;
            }
            drift = std::max(drift, double(RefreshRow(t, row, ex, ey)));
            ++seen;
        }
    }
    _Drift = drift;
    const std::size_t left = _RowId.size() - seen;
    if (left > _Left) {
        // The rows of units that left since the last refresh stand infinitely far away from now on
        // (a row that left never comes back): every listed count passes them over.
        constexpr float Away = std::numeric_limits<float>::infinity();
        for (std::size_t row = 0; row < _RowId.size(); ++row)
            if (_RowSeen[row] != _Refresh) _RowXY[2 * row] = _RowXY[2 * row + 1] = Away;
    }
    _Left = left;
}

// The summed-area table of the sub-cell counts, for radii beyond the neighbour table's reach.
void UnitGrid::BuildSubTable() const {
    const int W = _SubW, H = _SubH;
    const std::size_t stride = std::size_t(W) + 1;
    _SubTable.assign(stride * (std::size_t(H) + 1), 0);
    for (int j = 0; j < H; ++j) {
        std::uint32_t row = 0;
        for (int i = 0; i < W; ++i) {
            const std::size_t k = std::size_t(j) * W + i;
            row += _SubStart[k + 1] - _SubStart[k];
            _SubTable[(j + 1) * stride + i + 1] = _SubTable[j * stride + i + 1] + row;
        }
    }
    _SubTableValid = true;
}

namespace {
// The band of a pair of the neighbour table, from its offset in single precision: NeighbourBands
// or more for a pair beyond the table's reach. The build and the later listing of a row's
// neighbours both read it here, so that they agree on every pair.
inline std::uint32_t PairBand(float dx, float dy, float limitSq, float invW) {
    const float d = dx * dx + dy * dy;
    if (!(d < limitSq)) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(std::sqrt(d) * invW);
}

#if defined(__SSE2__)
// PairBand of the four units from xs[at], ys[at] seen from (ax, ay) (each argument in all four
// lanes), lane by lane the same single-precision operations (so the same bands, bit for bit); it
// reads whole groups of four, which the arrays' padding allows.
inline __m128i PairBandsOf4(const float* xs, const float* ys, std::uint32_t at, __m128 ax, __m128 ay, __m128 limitSq,
                            __m128 invW) {
    const __m128 dx = _mm_sub_ps(_mm_loadu_ps(xs + at), ax);
    const __m128 dy = _mm_sub_ps(_mm_loadu_ps(ys + at), ay);
    const __m128 d = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy));
    // Beyond the reach (or not a number): every bit set, as PairBand's largest value.
    const __m128i beyond = _mm_castps_si128(_mm_cmpnlt_ps(d, limitSq));
    const __m128i band = _mm_cvttps_epi32(_mm_mul_ps(_mm_sqrt_ps(d), invW));
    return _mm_or_si128(band, beyond);
}

// All lanes set where a band of PairBandsOf4 is below `bands` (compared unsigned: the lanes
// beyond the reach hold every bit).
inline __m128i BandsBelow(__m128i band, int bands) {
    const __m128i sign = _mm_set1_epi32(std::numeric_limits<int>::min());
    return _mm_cmplt_epi32(_mm_xor_si128(band, sign), _mm_set1_epi32(bands ^ std::numeric_limits<int>::min()));
}
#endif

// PairBand of the four units from xs[at], ys[at] seen from (ax, ay), stored in bands.
inline void PairBands4(const float* xs, const float* ys, std::uint32_t at, float ax, float ay, float limitSq,
                       float invW, std::uint32_t* bands) {
#if defined(__SSE2__)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bands), PairBandsOf4(xs, ys, at, _mm_set1_ps(ax), _mm_set1_ps(ay),
                                                                     _mm_set1_ps(limitSq), _mm_set1_ps(invW)));
#else
    for (int lane = 0; lane < 4; ++lane)
        bands[lane] = PairBand(xs[at + lane] - ax, ys[at + lane] - ay, limitSq, invW);
#endif
}

// A stretch of units in sub-cell order that a unit pairs with: [from, to).
struct PairRun {
    std::uint32_t from, to;
};

// Unit a's pairs with the units of runs (after a in sub-cell order), each counted in its band in
// both units' counts (rows Stride counts apart), one pair a step: the plain loop, which the
// four-a-step one below must match count for count. Returns the pairs found.
template <int Bands, int Stride = Bands>
std::uint32_t PlainPairsInRuns(const float* xs, const float* ys, std::uint32_t a, const PairRun* runs, std::size_t count,
                               std::uint16_t* counts, float limitSq, float invW) {
    const float ax = xs[a], ay = ys[a];
    std::uint16_t* mine = counts + std::size_t(a) * Stride;
    std::uint32_t found = 0;
    for (std::size_t r = 0; r < count; ++r)
        for (std::uint32_t b = runs[r].from; b < runs[r].to; ++b) {
            const std::uint32_t band = PairBand(xs[b] - ax, ys[b] - ay, limitSq, invW);
            if (band >= std::uint32_t(Bands)) continue;
            ++mine[band];
            ++counts[std::size_t(b) * Stride + band];
            ++found;
        }
    return found;
}

// The same, four pairs a step without a branch, over counts whose rows are Bands + 1 counts
// apart: the last of each row is a spare. The bands are PairBandsOf4's (so the same, bit for
// bit). A lane beyond the reach or past its run's end counts up the spare of both its units
// instead, whose value nothing reads; so each lane's two counts are one place (its band, or the
// spare) in unit a's row and in its own unit's row, the rows of the four units of a step lying a
// row apart. It reads whole groups of four, which the arrays' padding allows, and counts up the
// spares of up to three rows past the units' last, which the counts leave room for.
template <int Bands>
std::uint32_t PairsInRuns(const float* xs, const float* ys, std::uint32_t a, const PairRun* runs, std::size_t count,
                          std::uint16_t* counts, float limitSq, float invW) {
    constexpr std::size_t Stride = Bands + 1;
#if defined(__SSE2__)
    const __m128 ax = _mm_set1_ps(xs[a]), ay = _mm_set1_ps(ys[a]);
    const __m128 vlimit = _mm_set1_ps(limitSq), vinv = _mm_set1_ps(invW);
    const __m128i spare = _mm_set1_epi32(Bands), lanes4 = _mm_setr_epi32(0, 1, 2, 3), four = _mm_set1_epi32(4);
    std::uint16_t* const mine = counts + std::size_t(a) * Stride;
    __m128i found = _mm_setzero_si128(); // minus the pairs found, per lane
    alignas(16) std::uint32_t place[4];
    for (std::size_t r = 0; r < count; ++r) {
        const std::uint32_t from = runs[r].from, to = runs[r].to;
        // Each lane's unit, and the run's end (the units lie far below 2^31).
        __m128i unit = _mm_add_epi32(_mm_set1_epi32(int(from)), lanes4);
        const __m128i end = _mm_set1_epi32(int(to));
        std::uint16_t* theirs = counts + std::size_t(from) * Stride; // the step's first unit's row
        for (std::uint32_t k = from; k < to; k += 4, theirs += 4 * Stride) {
            const __m128i band = PairBandsOf4(xs, ys, k, ax, ay, vlimit, vinv);
            const __m128i near = _mm_and_si128(BandsBelow(band, Bands), _mm_cmplt_epi32(unit, end));
            _mm_store_si128(reinterpret_cast<__m128i*>(place),
                            _mm_or_si128(_mm_and_si128(near, band), _mm_andnot_si128(near, spare)));
            found = _mm_add_epi32(found, near);
            unit = _mm_add_epi32(unit, four);
            ++mine[place[0]];
            ++theirs[place[0]];
            ++mine[place[1]];
            ++theirs[Stride + place[1]];
            ++mine[place[2]];
            ++theirs[2 * Stride + place[2]];
            ++mine[place[3]];
            ++theirs[3 * Stride + place[3]];
        }
    }
    found = _mm_add_epi32(found, _mm_shuffle_epi32(found, _MM_SHUFFLE(1, 0, 3, 2)));
    found = _mm_add_epi32(found, _mm_shuffle_epi32(found, _MM_SHUFFLE(2, 3, 0, 1)));
    return static_cast<std::uint32_t>(-_mm_cvtsi128_si32(found));
#else
    return PlainPairsInRuns<Bands, Stride>(xs, ys, a, runs, count, counts, limitSq, invW);
#endif
}

#if defined(__SSE2__) // (x86 only)
// PairBandsOf4 for the eight units from xs[at], ys[at]: lane by lane the same single-precision
// operations (so the same bands, bit for bit).
__attribute__((target("avx2"))) inline __m256i PairBandsOf8(const float* xs, const float* ys, std::uint32_t at,
                                                             __m256 ax, __m256 ay, __m256 limitSq, __m256 invW) {
    const __m256 dx = _mm256_sub_ps(_mm256_loadu_ps(xs + at), ax);
    const __m256 dy = _mm256_sub_ps(_mm256_loadu_ps(ys + at), ay);
    const __m256 d = _mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy));
    const __m256i beyond = _mm256_castps_si256(_mm256_cmp_ps(d, limitSq, _CMP_NLT_UQ));
    const __m256i band = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_sqrt_ps(d), invW));
    return _mm256_or_si256(band, beyond);
}

// BandsBelow for eight lanes.
__attribute__((target("avx2"))) inline __m256i BandsBelow8(__m256i band, int bands) {
    const __m256i sign = _mm256_set1_epi32(std::numeric_limits<int>::min());
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(bands ^ std::numeric_limits<int>::min()), _mm256_xor_si256(band, sign));
}

// The count at `bytes` bytes into the row at `row`. (The places come as byte offsets, so that
// both counts of a lane are addressed straight from the one extracted offset.)
inline void CountUpAt(std::uint16_t* row, std::size_t bytes) {
    ++*reinterpret_cast<std::uint16_t*>(reinterpret_cast<char*>(row) + bytes);
}

// The two counts of each of the four lanes of a step of PairsInRuns: the place in bytes[lane]
// (a band's, or the spare's, times the count's size) counted up in unit a's row, mine, and in the
// lane's own unit's row, the rows of the step's units starting at theirs, Stride counts apart.
template <std::size_t Stride>
__attribute__((target("avx2"))) inline void CountAt4(std::uint16_t* mine, std::uint16_t* theirs, __m128i bytes) {
    const auto both = [&](std::size_t lane, std::size_t at) {
        CountUpAt(mine, at);
        CountUpAt(theirs + lane * Stride, at);
    };
    both(0, std::uint32_t(_mm_cvtsi128_si32(bytes)));
    both(1, std::uint32_t(_mm_extract_epi32(bytes, 1)));
    both(2, std::uint32_t(_mm_extract_epi32(bytes, 2)));
    both(3, std::uint32_t(_mm_extract_epi32(bytes, 3)));
}

// The same for eight lanes: the low four, then the high four.
template <std::size_t Stride>
__attribute__((target("avx2"))) inline void CountAt8(std::uint16_t* mine, std::uint16_t* theirs, __m256i bytes) {
    CountAt4<Stride>(mine, theirs, _mm256_castsi256_si128(bytes));
    CountAt4<Stride>(mine, theirs + 4 * Stride, _mm256_extracti128_si256(bytes, 1));
}

// The sum, mod 2^16, of a row's Bands counts (its spare left out), 16 a step.
template <int Bands>
__attribute__((target("avx2"))) inline std::uint16_t RowSum(const std::uint16_t* row) {
    static_assert(Bands % 16 == 0);
    __m256i sum = _mm256_setzero_si256();
    for (int band = 0; band < Bands; band += 16)
        sum = _mm256_add_epi16(sum, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + band)));
    __m128i half = _mm_add_epi16(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
    half = _mm_add_epi16(half, _mm_shuffle_epi32(half, _MM_SHUFFLE(1, 0, 3, 2)));
    half = _mm_add_epi16(half, _mm_shuffle_epi32(half, _MM_SHUFFLE(2, 3, 0, 1)));
    half = _mm_add_epi16(half, _mm_srli_epi32(half, 16));
    return std::uint16_t(_mm_cvtsi128_si32(half));
}

// PairsInRuns eight pairs a step, for processors with AVX2, and the last one to four units of a
// run four a step (a short run wastes fewer lanes): the same bands, and the same spares for the
// lanes that find no pair. An eight-lane step starts only with more than four units left, so it
// reads no further than the four-lane steps of PairsInRuns, and counts up no spare further.
// The pairs found are how much unit a's bands grew: only a's own counts reach its row meanwhile
// (its partners come after it), and they are fewer than 2^16 (as the units).
template <int Bands>
__attribute__((target("avx2"))) std::uint32_t WidePairsInRuns(const float* xs, const float* ys, std::uint32_t a,
                                                               const PairRun* runs, std::size_t count,
                                                               std::uint16_t* counts, float limitSq, float invW) {
    constexpr std::size_t Stride = Bands + 1;
    const __m256 ax = _mm256_set1_ps(xs[a]), ay = _mm256_set1_ps(ys[a]);
    const __m256 limit = _mm256_set1_ps(limitSq), inv = _mm256_set1_ps(invW);
    const __m256i spare = _mm256_set1_epi32(Bands), eight = _mm256_set1_epi32(8);
    const __m256i lanes8 = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    std::uint16_t* const mine = counts + std::size_t(a) * Stride;
    const std::uint16_t before = RowSum<Bands>(mine);
    for (std::size_t r = 0; r < count; ++r) {
        const std::uint32_t from = runs[r].from, to = runs[r].to;
        // Each lane's unit, and the run's last (the units lie far below 2^31).
        __m256i unit = _mm256_add_epi32(_mm256_set1_epi32(int(from)), lanes8);
        const __m256i last = _mm256_set1_epi32(int(to) - 1);
        std::uint16_t* theirs = counts + std::size_t(from) * Stride; // the step's first unit's row
        std::uint32_t k = from;
        for (; k + 4 < to; k += 8, theirs += 8 * Stride) {
            const __m256i band = PairBandsOf8(xs, ys, k, ax, ay, limit, inv);
            // Past the run's end, every bit set as beyond the reach: then the spare.
            const __m256i place = _mm256_min_epu32(_mm256_or_si256(band, _mm256_cmpgt_epi32(unit, last)), spare);
            CountAt8<Stride>(mine, theirs, _mm256_add_epi32(place, place));
            unit = _mm256_add_epi32(unit, eight);
        }
        if (k < to) {
            const __m128i band = PairBandsOf4(xs, ys, k, _mm256_castps256_ps128(ax), _mm256_castps256_ps128(ay),
                                              _mm256_castps256_ps128(limit), _mm256_castps256_ps128(inv));
            const __m128i lowSpare = _mm256_castsi256_si128(spare);
            const __m128i place = _mm_min_epu32(
                _mm_or_si128(band, _mm_cmpgt_epi32(_mm256_castsi256_si128(unit), _mm256_castsi256_si128(last))), lowSpare);
            CountAt4<Stride>(mine, theirs, _mm_add_epi32(place, place));
        }
    }
    return std::uint16_t(RowSum<Bands>(mine) - before);
}

// Row a's neighbours in runs (the stretches of units around it), each put at its band's cursor in
// out and the cursor moved on, eight units a step for processors with AVX2: the bands are
// PairBandsOf8's (so PairBands4's, bit for bit) and the neighbours are met in the same order.
// Without a branch per lane: a lane that lists nothing (beyond the reach, past its run's end or
// row a itself) writes to a spare slot past the list instead, through cursor[Bands], which is
// put back after each step. (A band of Bands or more, every bit set beyond the reach, takes the
// spare as it is: the unsigned minimum with Bands.) The last one to four units of a run go four
// a step, so that it reads no further than the four-lane listing; the list holds eight spare
// slots.
template <int Bands>
__attribute__((target("avx2"))) void WideListRuns(const float* xs, const float* ys, const PairRun* runs,
                                                  std::size_t count, std::uint32_t a, float limitSq, float invW,
                                                  std::uint16_t* cursor, std::uint16_t* out) {
    const __m256 ax = _mm256_set1_ps(xs[a]), ay = _mm256_set1_ps(ys[a]);
    const __m256 limit = _mm256_set1_ps(limitSq), inv = _mm256_set1_ps(invW);
    const __m256i self = _mm256_set1_epi32(int(a)), lanes8 = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i spare = _mm256_set1_epi32(Bands);
    const std::uint16_t past = cursor[Bands];
    alignas(32) std::uint32_t bands[8];
    for (std::size_t r = 0; r < count; ++r) {
        const std::uint32_t to = runs[r].to;
        const __m256i last = _mm256_set1_epi32(int(to - 1));
        std::uint32_t b = runs[r].from;
        for (; b + 4 < to; b += 8) {
            const __m256i band = PairBandsOf8(xs, ys, b, ax, ay, limit, inv);
            const __m256i unit = _mm256_add_epi32(_mm256_set1_epi32(int(b)), lanes8);
            const __m256i skipped = _mm256_or_si256(_mm256_cmpeq_epi32(unit, self), _mm256_cmpgt_epi32(unit, last));
            _mm256_store_si256(reinterpret_cast<__m256i*>(bands), _mm256_min_epu32(_mm256_or_si256(band, skipped), spare));
#pragma GCC unroll 8
            for (std::uint32_t lane = 0; lane < 8; ++lane) {
                out[cursor[bands[lane]]] = std::uint16_t(b + lane);
                ++cursor[bands[lane]];
            }
            cursor[Bands] = past;
        }
        if (b < to) {
            const __m128i band = PairBandsOf4(xs, ys, b, _mm256_castps256_ps128(ax), _mm256_castps256_ps128(ay),
                                              _mm256_castps256_ps128(limit), _mm256_castps256_ps128(inv));
            const __m128i unit = _mm_add_epi32(_mm_set1_epi32(int(b)), _mm256_castsi256_si128(lanes8));
            const __m128i skipped = _mm_or_si128(_mm_cmpeq_epi32(unit, _mm256_castsi256_si128(self)),
                                                 _mm_cmpgt_epi32(unit, _mm256_castsi256_si128(last)));
            _mm_store_si128(reinterpret_cast<__m128i*>(bands),
                            _mm_min_epu32(_mm_or_si128(band, skipped), _mm256_castsi256_si128(spare)));
#pragma GCC unroll 4
            for (std::uint32_t lane = 0; lane < 4; ++lane) {
                out[cursor[bands[lane]]] = std::uint16_t(b + lane);
                ++cursor[bands[lane]];
            }
            cursor[Bands] = past;
        }
    }
}
#endif

// The finer grid the neighbour table's pairs are found through: the first unit of each
// sub-cell (row-major, and the total), the sub-cells that hold units (in the same order) and the
// half-widths in sub-cells of the reach's chord over each row offset (-1: beyond the reach).
struct PairGrid {
    const std::uint32_t* start;
    const std::vector<std::uint32_t>& occupied;
    const int* chord;
    int W, H, rows;
};

// The sub-cells that hold units, in row-major order, from each gathered unit's sub-cell and its
// place in sub-cell order: far fewer than the sub-cells in a spread crowd.
std::vector<std::uint32_t> OccupiedSubCells(const std::vector<std::uint32_t>& keys, const std::vector<std::uint32_t>& slots) {
    std::vector<std::uint32_t> keyAt(keys.size());
    for (std::size_t n = 0; n < keys.size(); ++n) keyAt[slots[n]] = keys[n];
    keyAt.erase(std::unique(keyAt.begin(), keyAt.end()), keyAt.end());
    return keyAt;
}

#if defined(__x86_64__) || defined(__i386__)
// For four lanes' worth of runs (eight 32-bit values), the order in which the runs of each
// 4-bit mask of lanes come first, the others after: a run is a pair of values.
struct RunOrder {
    alignas(32) std::int32_t lanes[16][8];
};
constexpr RunOrder MakeRunOrder() {
    RunOrder o{};
    for (int mask = 0; mask < 16; ++mask) {
        int at = 0;
        for (int lane = 0; lane < 4; ++lane)
            if (mask >> lane & 1) {
                o.lanes[mask][at++] = 2 * lane;
                o.lanes[mask][at++] = 2 * lane + 1;
            }
        while (at < 8) o.lanes[mask][at++] = 0;
    }
    return o;
}
constexpr RunOrder KeptRuns = MakeRunOrder();

// Of eight lanes' runs [from, to), those that hold units, kept in order at runs, four lanes at a
// time through KeptRuns; returns how many it kept. It writes up to four runs past the last kept.
__attribute__((target("avx2"))) inline std::size_t KeepHeldRuns8(__m256i from, __m256i to, PairRun* runs) {
    const auto held = unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(to, from))));
    // The runs as (from, to) pairs, lanes 0-3 then 4-7.
    const __m256i pairsLo = _mm256_unpacklo_epi32(from, to), pairsHi = _mm256_unpackhi_epi32(from, to);
    const __m256i runs0 = _mm256_permute2x128_si256(pairsLo, pairsHi, 0x20);
    const __m256i runs1 = _mm256_permute2x128_si256(pairsLo, pairsHi, 0x31);
    const __m256i order0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(KeptRuns.lanes[held & 15]));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(runs), _mm256_permutevar8x32_epi32(runs0, order0));
    const auto kept = std::size_t(__builtin_popcount(held & 15));
    const __m256i order1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(KeptRuns.lanes[held >> 4]));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(runs + kept), _mm256_permutevar8x32_epi32(runs1, order1));
    return kept + std::size_t(__builtin_popcount(held >> 4));
}

// The plain loop's runs below sub-cell (jc, ic) for the row offsets 1 to last (under rows of
// start, W sub-cells wide, whose chords' half-widths are chord[offset]), eight offsets a step:
// the same two starts read for each offset (gathered), the runs that hold units kept in order at
// runs, four lanes at a time through KeptRuns. Returns how many it kept; their units go to
// `below`. It writes up to four runs past the last kept, which the caller leaves room for.
__attribute__((target("avx2"))) std::size_t RunsBelow8(const std::uint32_t* start, int W, int jc, int ic,
                                                       const int* chord, int last, PairRun* runs, std::size_t& below) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i widths = _mm256_mullo_epi32(lane, _mm256_set1_epi32(W));
    const __m256i zero = _mm256_setzero_si256(), vic = _mm256_set1_epi32(ic), edge = _mm256_set1_epi32(W - 1);
    const __m256i one = _mm256_set1_epi32(1);
    const auto* const first = reinterpret_cast<const int*>(start);
    __m256i units = zero;
    std::size_t kept = 0;
    for (int dj = 1; dj <= last; dj += 8) {
        const __m256i open = _mm256_cmpgt_epi32(_mm256_set1_epi32(last - dj + 1), lane); // offsets up to last
        const __m256i half = _mm256_maskload_epi32(chord + dj, open);
        const __m256i base = _mm256_add_epi32(_mm256_set1_epi32((jc + dj) * W), widths);
        const __m256i lo = _mm256_add_epi32(base, _mm256_max_epi32(zero, _mm256_sub_epi32(vic, half)));
        const __m256i hi =
            _mm256_add_epi32(base, _mm256_add_epi32(_mm256_min_epi32(edge, _mm256_add_epi32(vic, half)), one));
        const __m256i from = _mm256_mask_i32gather_epi32(zero, first, lo, open, 4);
        const __m256i to = _mm256_mask_i32gather_epi32(zero, first, hi, open, 4);
        units = _mm256_add_epi32(units, _mm256_sub_epi32(to, from));
        kept += KeepHeldRuns8(from, to, runs + kept);
    }
    __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(units), _mm256_extracti128_si256(units, 1));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
    below = std::uint32_t(_mm_cvtsi128_si32(sum));
    return kept;
}

// The stretches of units a row lists its neighbours from, eight rows of sub-cells a step: the row
// lies in sub-cell (jc, ic), fx and fy of a sub-cell right of and below its corner, and its
// neighbours within reach sub-cells. For the rows j0 to j1 (of start, W sub-cells wide; within
// the build's chords around jc), the units of the sub-cells the circle around the row covers in
// part: per row, the chord c over the row's nearer edge, in sub-cells, floor(c + fx) sub-cells
// to the right of column ic and floor(c + 1 - fx) to the left, and never beyond the build's
// chord (half-width chord[|j - jc|], -1: none), which takes in any pair of the two sub-cells
// within the reach. The chords and the starts are read for all eight rows at once (gathered);
// the stretches that hold units are kept in order at runs, four lanes at a time through
// KeptRuns. Returns how many it kept; it writes up to four runs past the last.
__attribute__((target("avx2"))) std::size_t NeighbourStretches8(const std::uint32_t* start, int W, int j0, int j1,
                                                                int jc, int ic, float fx, float fy, float reach,
                                                                const int* chord, PairRun* runs) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i zero = _mm256_setzero_si256(), one = _mm256_set1_epi32(1);
    const __m256i vic = _mm256_set1_epi32(ic), vjc = _mm256_set1_epi32(jc), edge = _mm256_set1_epi32(W - 1);
    const __m256 right = _mm256_set1_ps(fx), left = _mm256_set1_ps(1.0f - fx);
    const __m256 above = _mm256_set1_ps(fy - 1.0f), below = _mm256_set1_ps(-fy);
    const __m256 reachSq = _mm256_set1_ps(reach * reach), nought = _mm256_setzero_ps();
    const auto* const first = reinterpret_cast<const int*>(start);
    std::size_t kept = 0;
    for (int j = j0; j <= j1; j += 8) {
        const __m256i row = _mm256_add_epi32(_mm256_set1_epi32(j), lane);
        const __m256i open = _mm256_cmpgt_epi32(_mm256_set1_epi32(j1 + 1), row); // rows up to j1
        const __m256i k = _mm256_abs_epi32(_mm256_sub_epi32(row, vjc));
        const __m256i half = _mm256_mask_i32gather_epi32(zero, chord, k, open, 4);
        // The gap to the row's nearer edge: k - 1 + fy sub-cells above, k - fy below (none in
        // the row's own), and the chord over it.
        const __m256 offset = _mm256_blendv_ps(below, above, _mm256_castsi256_ps(_mm256_cmpgt_epi32(vjc, row)));
        const __m256 gap = _mm256_max_ps(nought, _mm256_add_ps(_mm256_cvtepi32_ps(k), offset));
        const __m256 chordSq = _mm256_sub_ps(reachSq, _mm256_mul_ps(gap, gap));
        const __m256 c = _mm256_sqrt_ps(_mm256_max_ps(nought, chordSq));
        // Past the circle: -1 either side (every bit set).
        const __m256i past = _mm256_castps_si256(_mm256_cmp_ps(chordSq, nought, _CMP_LT_OQ));
        const __m256i toLeft = _mm256_or_si256(past, _mm256_min_epi32(half, _mm256_cvttps_epi32(_mm256_add_ps(c, left))));
        const __m256i toRight = _mm256_or_si256(past, _mm256_min_epi32(half, _mm256_cvttps_epi32(_mm256_add_ps(c, right))));
        const __m256i base = _mm256_mullo_epi32(row, _mm256_set1_epi32(W));
        const __m256i lo = _mm256_add_epi32(base, _mm256_max_epi32(zero, _mm256_sub_epi32(vic, toLeft)));
        const __m256i hi = _mm256_add_epi32(base, _mm256_add_epi32(_mm256_min_epi32(edge, _mm256_add_epi32(vic, toRight)), one));
        // (A row with no stretch, -1 either side, reads one that ends where it begins or earlier.)
        const __m256i from = _mm256_mask_i32gather_epi32(zero, first, lo, open, 4);
        const __m256i to = _mm256_mask_i32gather_epi32(zero, first, hi, open, 4);
        kept += KeepHeldRuns8(from, to, runs + kept);
    }
    return kept;
}
#endif

// Every unit counted within its own first band, and every pair under the chords counted once, from
// the unit that comes first in sub-cell order: with the later units of its own row of sub-cells,
// then with each row below, one run of units a row (the same rows below for every unit of a
// sub-cell). pairsIn(a, runs, count) counts a's pairs in runs and returns how many it found.
// False, the rest left uncounted, at the first run whose units could take the pairs found past
// `limit`: the table is then given up. With `wide` (the processor has 256-bit vectors), the runs
// below a sub-cell are found eight rows a step.
template <int Bands, class PairsIn>
bool CountTablePairs(const PairGrid& g, std::uint16_t* counts, std::size_t limit, PairsIn&& pairsIn, bool wide = false) {
    std::size_t pairs = 0;
    // The rows below that a chord reaches: they narrow row by row, to none.
    int reach = 0;
    while (reach < g.rows && g.chord[reach + 1] >= 0) ++reach;
    // The own row's run of a unit, then the sub-cell's runs below: a run is written in its place
    // whether or not it holds units, and kept by moving on past it when it does (with room for
    // what the eight-row steps write past the last).
    std::vector<PairRun> scratch(std::size_t(reach) + 9);
    PairRun* const runs = scratch.data();
#if !defined(__x86_64__) && !defined(__i386__)
    wide = false;
#endif
    for (const std::uint32_t k : g.occupied) {
        const int jc = int(k / std::uint32_t(g.W)), ic = int(k % std::uint32_t(g.W));
        const std::uint32_t* row = g.start + std::size_t(jc) * g.W;
        const std::uint32_t rowEnd = row[std::min(g.W - 1, ic + g.chord[0]) + 1];
        const int last = std::min(reach, g.H - 1 - jc);
        std::size_t count = 1;
        std::size_t below = 0; // units in the runs below
#if defined(__x86_64__) || defined(__i386__)
        if (wide)
            count += RunsBelow8(g.start, g.W, jc, ic, g.chord, last, runs + 1, below);
        else
#endif
            for (int dj = 1; dj <= last; ++dj) {
                row += g.W;
                const int half = g.chord[dj];
                const std::uint32_t from = row[std::max(0, ic - half)], to = row[std::min(g.W - 1, ic + half) + 1];
                runs[count] = PairRun{from, to};
                count += from < to;
                below += to - from;
            }
        runs[0].to = rowEnd;
        for (std::uint32_t a = g.start[k]; a < g.start[k + 1]; ++a) {
            ++counts[std::size_t(a) * Bands]; // itself
            runs[0].from = a + 1;
            if (pairs + (rowEnd - a - 1) + below <= limit) { // no run can pass the limit
                pairs += pairsIn(a, runs, count);
                continue;
            }
            for (std::size_t r = 0; r < count; ++r) {
                const PairRun& run = runs[r];
                if (run.from >= run.to) continue;
                if (pairs + (run.to - run.from) > limit) return false;
                pairs += pairsIn(a, &run, 1);
            }
        }
    }
    return true;
}
} // namespace

// For every unit, how many units (itself included) lie within each distance band of the
// neighbour table. Each pair is measured once, in single precision; a pair's band may be off by
// a hair at a band edge, which the bounds read off the table allow for.
void UnitGrid::BuildNeighbourTable() const {
    _NeighbourValid = true;
    const std::size_t n = _Gathered.size();
    _NeighbourUsable = n <= std::numeric_limits<std::uint16_t>::max();
    if (!_NeighbourUsable) return;
    // A little beyond the largest radius asked, so that radii a hair larger still find it, and
    // beyond that the drift the table allows on either side of a pair.
    _NeighbourReach = std::min(NeighbourLimit(), _ClumpRadiusSeen * 1.02 + _CellSize / 64.0 + 2.0 * DriftLimit());
    const double w = _NeighbourReach / NeighbourBands;
    const float invW = float(1.0 / w);
    const float limitSq = float(_NeighbourReach * _NeighbourReach * 1.01);
    const double h = _SubStep, inv = 1.0 / h, slack = _SubSlack, reachR = _NeighbourReach;
    const int W = _SubW, H = _SubH;
    const int rows = CeilIndex((reachR + slack) * inv, 0, 1 << 20) + 1;
    _NeighbourChord.resize(std::size_t(rows) + 1);
    for (int k = 0; k <= rows; ++k) {
        const double dy = std::max(0.0, (k - 1) * h - slack);
        _NeighbourChord[k] = dy * dy > reachR * reachR
                                 ? -1
                                 : CeilIndex((std::sqrt(reachR * reachR - dy * dy) + slack) * inv, 0, 1 << 20);
    }
    // Counted with a spare after each row's bands (and three rows more), as the pair kernels
    // count (CountTablePairs, which counts each unit itself, is handed the same row stride);
    // closed up once counted.
    constexpr int PairStride = NeighbourBands + 1;
    _NeighbourCounts.assign((n + 3) * PairStride, 0);
    std::uint16_t* counts = _NeighbourCounts.data();
    const float* xs = _SubXs.data();
    const float* ys = _SubYs.data();
    const std::vector<std::uint32_t> occupied = OccupiedSubCells(_SubKeys, _SlotOfGathered);
    const PairGrid grid{_SubStart.data(), occupied, _NeighbourChord.data(), W, H, rows};
    const bool crowded = !CountTablePairs<PairStride>(grid, counts, PairLimit, [&](std::uint32_t a, const PairRun* runs, std::size_t count) {
#if defined(__SSE2__)
        if (_Wide) return WidePairsInRuns<NeighbourBands>(xs, ys, a, runs, count, counts, limitSq, invW);
#endif
        return PairsInRuns<NeighbourBands>(xs, ys, a, runs, count, counts, limitSq, invW);
    }, _Wide);
    if (crowded) {
        // Too many pairs: the search counts without the table, which keeps no room meanwhile.
        _NeighbourUsable = false;
        Release(_NeighbourCounts);
        Release(_RowGridStart);
        Release(_AdjStart);
        Release(_Adj);
        return;
    }
    // The spares dropped: the rows closed up to their bands alone (in order, each onto its place
    // or before it).
    for (std::size_t a = 1; a < n; ++a)
        std::memmove(counts + a * NeighbourBands, counts + a * PairStride, NeighbourBands * sizeof *counts);
    _NeighbourCounts.resize(n * NeighbourBands);
    // Each row's counts cumulated: how many units (itself included) lie within the bands up to each.
    CumulateRows<NeighbourBands>(counts, n, _Wide);
    // The finer grid the rows are numbered by, kept for the counts until the next build; no row's
    // neighbours listed yet.
    _AdjStart.assign(n, NoRow);
    _Adj.clear();
    // Moved rather than copied: only the searches without the table read the finer grid's starts,
    // and they build it anew first.
    _RowGridStart.swap(_SubStart);
    _SubGridValid = false;
    _RowGridX0 = _SubX0;
    _RowGridY0 = _SubY0;
    _RowGridStep = _SubStep;
    _RowGridSlack = _SubSlack;
    _RowGridW = _SubW;
    _RowGridH = _SubH;

    // Rows measured where the finer grid placed their units (where they are headed), standing
    // where they are now: their drift from the start is their lead, and the largest lead the
    // crowd's drift. The groups are today's cells.
    // Three values of padding: a row's neighbours are listed four units a step.
    _RowSnapX.assign(_SubXs.begin(), _SubXs.begin() + std::ptrdiff_t(n) + 3);
    _RowSnapY.assign(_SubYs.begin(), _SubYs.begin() + std::ptrdiff_t(n) + 3);
    // Three values of padding: the counting loop reads whole groups of four.
    _RowX.resize(n + 3);
    _RowY.resize(n + 3);
    _RowXY.resize(2 * n);
    _RowDrift.resize(n);
    _RowSeen.resize(n);
    _RowBuiltX.resize(n);
    _RowBuiltY.resize(n);
    {
        const RowArrays t{_RowSnapX.data(), _RowSnapY.data(), _RowX.data(), _RowY.data(),
                          _RowXY.data(),    _RowDrift.data(), _RowSeen.data(), _Refresh};
        double lead = 0.0;
        for (std::size_t ci = 0; ci < _Cells.size(); ++ci) {
            const CellData& c = _Cells[ci];
            const std::uint32_t* const rowOf = _SlotOfGathered.data() + _GatherStart[ci];
            for (std::size_t u = 0; u < c.Size(); ++u) {
                const std::uint32_t row = rowOf[u];
                _RowBuiltX[row] = c.xs[u];
                _RowBuiltY[row] = c.ys[u];
                lead = std::max(lead, double(RefreshRow(t, row, c.xs[u], c.ys[u])));
            }
        }
        _Drift = _RowLead = lead;
    }
    _BuiltAt = _Refresh;
    _RowId.resize(n);
    _Left = 0;
    _Entered.clear();
    _GroupStart.clear();
    _GroupRows.clear();
    _GroupCoords.clear();
    _GroupMax.clear();
    for (std::size_t ci = 0; ci < _Cells.size(); ++ci) {
        const CellData& c = _Cells[ci];
        if (c.Empty()) continue;
        _GroupStart.push_back(std::uint32_t(_GroupRows.size()));
        _GroupCoords.push_back(c.coords);
        std::uint16_t most[NeighbourBands] = {};
        for (std::size_t u = 0; u < c.Size(); ++u) {
            const std::uint32_t row = _SlotOfGathered[_GatherStart[ci] + u];
            c.rows[u] = row;
            _RowId[row] = c.ids[u];
            _GroupRows.push_back(row);
            KeepLargest<NeighbourBands>(most, counts + std::size_t(row) * NeighbourBands);
        }
        _GroupMax.insert(_GroupMax.end(), most, most + NeighbourBands);
    }
    _GroupStart.push_back(std::uint32_t(_GroupRows.size()));
    // The clump search screens a group's rows eight a step: the last step may read up to seven
    // rows past the last group's end.
    _GroupRows.insert(_GroupRows.end(), 7, 0u);
    _GroupX0 = _MinX;
    _GroupY0 = _MinY;
    const long long gw = (long long)_MaxX - _MinX + 1, gh = (long long)_MaxY - _MinY + 1;
    if (gw * gh <= DenseCellLimit) {
        _GroupW = int(gw);
        _GroupH = int(gh);
        _GroupAt.assign(std::size_t(gw * gh), 0);
        for (std::size_t g = 0; g < _GroupCoords.size(); ++g)
            _GroupAt[std::size_t(_GroupCoords[g].y - _GroupY0) * _GroupW + std::size_t(_GroupCoords[g].x - _GroupX0)] =
                std::uint32_t(g + 1);
    } else { // a far outlier: the groups are walked one by one
        _GroupW = _GroupH = 0;
        _GroupAt.clear();
    }
}

UnitGrid::TableRows UnitGrid::RefreshedRowsForTesting() const {
    if (!(_NeighbourValid && _NeighbourUsable)) return {};
    RefreshUnits();
    TableRows rows;
    const std::size_t n = _RowId.size();
    rows.ids = _RowId;
    rows.snapXs.assign(_RowSnapX.begin(), _RowSnapX.begin() + std::ptrdiff_t(n));
    rows.snapYs.assign(_RowSnapY.begin(), _RowSnapY.begin() + std::ptrdiff_t(n));
    rows.xs.assign(_RowX.begin(), _RowX.begin() + std::ptrdiff_t(n));
    rows.ys.assign(_RowY.begin(), _RowY.begin() + std::ptrdiff_t(n));
    rows.xy.assign(_RowXY.begin(), _RowXY.begin() + std::ptrdiff_t(2 * n));
    rows.drifts = _RowDrift;
    for (std::size_t r = 0; r < n; ++r) rows.seen.push_back(_RowSeen[r] == _Refresh);
    rows.drift = _Drift;
    rows.left = _Left;
    for (const ClumpCandidate& e : _Entered) rows.entered.push_back(e.id);
    return rows;
}

std::vector<std::uint16_t> UnitGrid::NeighbourCountsForTesting(bool plain) const {
    if (!_NeighbourValid) return {};
    if (!plain) {
        if (!_NeighbourUsable) return {};
        return {_NeighbourCounts.begin(), _NeighbourCounts.begin() + std::ptrdiff_t(_AdjStart.size() * NeighbourBands)};
    }
    const std::size_t n = _Gathered.size();
    if (n > std::numeric_limits<std::uint16_t>::max()) return {};
    const double w = _NeighbourReach / NeighbourBands;
    const float invW = float(1.0 / w);
    const float limitSq = float(_NeighbourReach * _NeighbourReach * 1.01);
    // Every sub-cell looked at, the empty ones passed over: the starts of the finer grid the table
    // was built from, which the rows keep while the table is in use.
    const std::vector<std::uint32_t>& start = _NeighbourUsable ? _RowGridStart : _SubStart;
    std::vector<std::uint32_t> occupied;
    for (std::uint32_t k = 0; k + 1 < start.size(); ++k)
        if (start[k] != start[k + 1]) occupied.push_back(k);
    const PairGrid grid{start.data(), occupied, _NeighbourChord.data(), _NeighbourUsable ? _RowGridW : _SubW,
                        _NeighbourUsable ? _RowGridH : _SubH, int(_NeighbourChord.size()) - 1};
    std::vector<std::uint16_t> counts(n * NeighbourBands, 0);
    const bool kept = CountTablePairs<NeighbourBands>(grid, counts.data(), PairLimit, [&](std::uint32_t a, const PairRun* runs, std::size_t count) {
        return PlainPairsInRuns<NeighbourBands>(_SubXs.data(), _SubYs.data(), a, runs, count, counts.data(), limitSq, invW);
    });
    if (!kept) return {};
    for (std::size_t a = 0; a < n; ++a) Cumulate<NeighbourBands>(counts.data() + a * NeighbourBands);
    return counts;
}

// A row's neighbours, nearest band first: the pairs of the build, from the same sub-cells (the
// chords over the rows of sub-cells are symmetric) and measured the same way, so the bands agree
// with the row's counts and the counts place each neighbour.
void UnitGrid::ListNeighbours(std::uint32_t a) const {
    const double w = _NeighbourReach / NeighbourBands;
    const float invW = float(1.0 / w);
    const float limitSq = float(_NeighbourReach * _NeighbourReach * 1.01);
    const float* const xs = _RowSnapX.data();
    const float* const ys = _RowSnapY.data();
    const float ax = xs[a], ay = ys[a];
    // The counts say where each band's stretch of the list begins: every pair goes straight to
    // its place.
    const std::uint16_t* const mine = _NeighbourCounts.data() + std::size_t(a) * NeighbourBands;
    const auto base = static_cast<std::uint32_t>(_Adj.size());
    const auto size = static_cast<std::uint16_t>(mine[NeighbourBands - 1] - 1u);
    // The eight-lane listing writes the lanes of a step that list nothing to the eight spare slots
    // past the list, given back at the end.
    _Adj.resize(base + size + (_Wide ? 8u : 0u));
    // Band b's stretch begins after the units of the bands below it, the row itself not listed:
    // at mine[b - 1] - 1, and band 0's at 0 (as if one unit lay below it); past them the spare.
    std::uint16_t below[NeighbourBands], cursor[NeighbourBands + 1];
    below[0] = 1;
    std::memcpy(below + 1, mine, (NeighbourBands - 1) * sizeof *mine);
    for (int band = 0; band < NeighbourBands; ++band) cursor[band] = std::uint16_t(below[band] - 1u);
    cursor[NeighbourBands] = size;
    std::uint16_t* const out = _Adj.data() + base;
    _AdjStart[a] = base;
#if defined(__SSE2__)
    if (_Wide) {
        // The stretches found eight rows of sub-cells a step and listed, up to 56 rows at a time
        // (room for what the last step writes past them; the reach spans at most 53).
        const std::size_t key = SubCellOfRow(a);
        const int jc = int(key / std::size_t(_RowGridW)), ic = int(key % std::size_t(_RowGridW));
        const int rows = int(_NeighbourChord.size()) - 1;
        // Where the row lies within its sub-cell, and how far its neighbours may lie, in
        // sub-cells: the reach, the single-precision rounding of a band (far less than a
        // thousandth of a unit), that of the sub-cells' edges and of the chords' own
        // single-precision arithmetic (far less than a hundredth of a sub-cell) allowed for.
        const double h = _RowGridStep, margin = 2.0 * _RowGridSlack / h + 0.01;
        const float fx = float(std::clamp((xs[a] - _RowGridX0) / h - ic, 0.0, 1.0));
        const float fy = float(std::clamp((ys[a] - _RowGridY0) / h - jc, 0.0, 1.0));
        const float reach = float((_NeighbourReach * (1.0 + 1e-5) + 1e-3) / h + margin);
        PairRun runs[60];
        for (int j = std::max(0, jc - rows), j1 = std::min(_RowGridH - 1, jc + rows); j <= j1; j += 56) {
            const std::size_t count = NeighbourStretches8(_RowGridStart.data(), _RowGridW, j, std::min(j + 55, j1), jc,
                                                          ic, fx, fy, reach, _NeighbourChord.data(), runs);
            WideListRuns<NeighbourBands>(xs, ys, runs, count, a, limitSq, invW, cursor, out);
        }
        _Adj.resize(base + size);
        return;
    }
#endif
    const auto take = [&](std::uint32_t b, std::uint32_t band) {
        if (band < std::uint32_t(NeighbourBands) && b != a) out[cursor[band]++] = std::uint16_t(b);
    };
    alignas(16) std::uint32_t bands[4];
    ForEachNeighbourStretch(a, [&](std::uint32_t b, std::uint32_t e) {
        for (; b + 4 <= e; b += 4) {
            PairBands4(xs, ys, b, ax, ay, limitSq, invW, bands);
            take(b, bands[0]);
            take(b + 1, bands[1]);
            take(b + 2, bands[2]);
            take(b + 3, bands[3]);
        }
        if (b < e) {
            PairBands4(xs, ys, b, ax, ay, limitSq, invW, bands);
            for (std::uint32_t lane = 0; b + lane < e; ++lane) take(b + lane, bands[lane]);
        }
    });
}

// The stretches of units in the rows of sub-cells around row a, under the chords of the
// table's reach (from the rows above to those below), each handed to list(from, to).
template <class List>
void UnitGrid::ForEachNeighbourStretch(std::uint32_t a, List&& list) const {
    const int W = _RowGridW, H = _RowGridH;
    const std::uint32_t* const start = _RowGridStart.data();
    const std::size_t key = SubCellOfRow(a);
    const int ic = int(key % std::size_t(W)), jc = int(key / std::size_t(W));
    const int rows = int(_NeighbourChord.size()) - 1;
    for (int j = std::max(0, jc - rows), jEnd = std::min(H - 1, jc + rows); j <= jEnd; ++j) {
        const int half = _NeighbourChord[std::size_t(std::abs(j - jc))];
        if (half < 0) continue;
        const std::size_t row = std::size_t(j) * W;
        const std::uint32_t from = start[row + std::max(0, ic - half)], to = start[row + std::min(W - 1, ic + half) + 1];
        if (from < to) list(from, to);
    }
}

// Found again from where the build measured the row, as the finer grid placed it; the search of
// the starts stays for a row that would disagree (none should).
std::size_t UnitGrid::SubCellOfRow(std::uint32_t a) const {
    const double inv = 1.0 / _RowGridStep;
    const std::size_t key = std::size_t(FloorIndex((_RowSnapY[a] - _RowGridY0) * inv, 0, _RowGridH - 1)) * _RowGridW +
                            std::size_t(FloorIndex((_RowSnapX[a] - _RowGridX0) * inv, 0, _RowGridW - 1));
    if (_RowGridStart[key] <= a && a < _RowGridStart[key + 1]) return key;
    return std::size_t(std::upper_bound(_RowGridStart.begin(), _RowGridStart.end(), a) - _RowGridStart.begin()) - 1;
}

std::vector<std::uint16_t> UnitGrid::ListedNeighboursForTesting(std::uint32_t row, bool plain) const {
    if (!_NeighbourValid || !_NeighbourUsable || row >= _AdjStart.size()) return {};
    const std::uint16_t* const mine = _NeighbourCounts.data() + std::size_t(row) * NeighbourBands;
    if (!plain) {
        if (_AdjStart[row] == NoRow) ListNeighbours(row);
        const auto at = _Adj.begin() + std::ptrdiff_t(_AdjStart[row]);
        return {at, at + std::ptrdiff_t(mine[NeighbourBands - 1] - 1u)};
    }
    const double w = _NeighbourReach / NeighbourBands;
    const float invW = float(1.0 / w);
    const float limitSq = float(_NeighbourReach * _NeighbourReach * 1.01);
    const float ax = _RowSnapX[row], ay = _RowSnapY[row];
    // One pair at a time, each neighbour kept in its band in the order met.
    std::vector<std::vector<std::uint16_t>> inBand(NeighbourBands);
    ForEachNeighbourStretch(row, [&](std::uint32_t from, std::uint32_t to) {
        for (std::uint32_t b = from; b < to; ++b) {
            const std::uint32_t band = PairBand(_RowSnapX[b] - ax, _RowSnapY[b] - ay, limitSq, invW);
            if (band < std::uint32_t(NeighbourBands) && b != row) inBand[band].push_back(std::uint16_t(b));
        }
    });
    std::vector<std::uint16_t> listed;
    for (const std::vector<std::uint16_t>& units : inBand) listed.insert(listed.end(), units.begin(), units.end());
    return listed;
}

namespace {
// ---- The clump search's screen of a group's rows ----
// Of the eight rows rows[0, 8), those whose count at `band` (in a table of Bands counts a row)
// reaches `bar`, as bits (rows[k]: bit k). One row at a time here; eight lanes a step below.
template <int Bands>
std::uint32_t RowsReaching8Plain(const std::uint32_t* rows, const std::uint16_t* counts, int band, std::uint32_t bar) {
    std::uint32_t reaching = 0;
    for (int k = 0; k < 8; ++k)
        reaching |= std::uint32_t(counts[std::size_t(rows[k]) * Bands + std::size_t(band)] >= bar) << k;
    return reaching;
}

#if defined(__x86_64__) || defined(__i386__)
// The same with the eight counts gathered at once. A gather reads 32-bit words, so each count is
// read with its neighbour in the row (the band before it, or after it at band 0) and shifted out
// of the word: no read leaves the row.
template <int Bands>
__attribute__((target("avx2"))) std::uint32_t RowsReaching8Wide(const std::uint32_t* rows, const std::uint16_t* counts,
                                                                int band, std::uint32_t bar) {
    static_assert(std::has_single_bit(unsigned(Bands)));
    const int before = band > 0 ? 1 : 0;
    const __m256i at = _mm256_slli_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows)),
                                         std::countr_zero(unsigned(Bands)));
    const __m256i words = _mm256_i32gather_epi32(reinterpret_cast<const int*>(counts + band - before), at, 2);
    const __m256i count = before ? _mm256_srli_epi32(words, 16) : _mm256_and_si256(words, _mm256_set1_epi32(0xffff));
    // Counts and bars stay far below 2^31: a signed comparison is exact.
    const __m256i below = _mm256_cmpgt_epi32(_mm256_set1_epi32(int(bar)), count);
    return ~std::uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(below))) & 0xffu;
}
#endif

template <int Bands>
inline std::uint32_t RowsReaching8(bool wide, const std::uint32_t* rows, const std::uint16_t* counts, int band,
                                   std::uint32_t bar) {
#if defined(__x86_64__) || defined(__i386__)
    if (wide) return RowsReaching8Wide<Bands>(rows, counts, band, bar);
#else
    (void)wide;
#endif
    return RowsReaching8Plain<Bands>(rows, counts, band, bar);
}
} // namespace

// The clump search counts, for each unit of the ring, the units within the radius around it,
// through the finer grid: per row of sub-cells, the units under the circle's chord lie side by
// side and are tested in one pass. Radii within the neighbour table's reach are bounded from the
// table. Larger ones take candidates from the fullest cells first, so a high count is found
// early; a candidate is counted only when bounds read off the summed-area table (the square
// around its circle, then five stacked boxes) say it could still beat the best.
std::int64_t UnitGrid::FindLargestClump(Engine::Vector2 position, double minRange, double maxRange,
                                        double radius) const {
    Ring ring;
    if (!MakeRing(minRange, maxRange, ring) || !(radius >= 0.0) || !ValidPosition(position)) return -1;
    const double px = position.x, py = position.y, rr = radius * radius;
    const Box win = BoxAround(px, py, std::sqrt(ring.maxSq));
    if (win.Empty()) return -1;

    const auto inRing = [&](float ex, float ey) {
        const double dp = DistSq(ex, ey, px, py);
        return dp >= ring.minSq && dp <= ring.maxSq;
    };

    // A radius across the whole occupied area holds every unit around every candidate.
    const double bx0 = _MinX * _CellSize - _Slack, bx1 = (_MaxX + 1) * _CellSize + _Slack;
    const double by0 = _MinY * _CellSize - _Slack, by1 = (_MaxY + 1) * _CellSize + _Slack;
    if (rr >= (bx1 - bx0) * (bx1 - bx0) + (by1 - by0) * (by1 - by0)) {
        std::int64_t best = -1;
        ForEachCell(win, [&](const CellData& cell) {
            if (!CellMayHoldRing(cell, px, py, ring)) return;
            for (std::size_t u = 0; u < cell.Size(); ++u)
                if ((best < 0 || cell.ids[u] < best) && inRing(cell.xs[u], cell.ys[u])) best = cell.ids[u];
        });
        return best;
    }

    // Between changes of the crowd the table's rows follow their units without the finer grid,
    // which only a rebuild, the units that entered since and the searches without the table read.
    if (!_SubValid) RefreshUnits();
    // With the neighbour table, every candidate's count is known to within one band and the
    // drift since the table was built: only the candidates whose upper bound reaches the best
    // lower bound are counted, highest bound first.
    if (radius < NeighbourLimit() * 0.95) {
        _ClumpRadiusSeen = std::max(_ClumpRadiusSeen, radius);
        // A radius beyond the table's reach rebuilds it wider, once: the radii a match asks repeat.
        // So do a crowd that drifted too far from where the table measured it, and many units
        // entering or leaving.
        const double slack = 0.01 * _NeighbourReach / NeighbourBands;
        if (!_NeighbourValid ||
            (_NeighbourUsable && (radius + 2.0 * _Drift + slack >= _NeighbourReach || _Drift > DriftLimit() ||
                                  _Entered.size() > EnteredLimit || _Left > LeftLimit)))
        {
            if (!_SubGridValid) BuildSubGrid(true);
            BuildNeighbourTable();
        }
    }
    const double bandWidth = _NeighbourReach / NeighbourBands, bandSlack = bandWidth * 0.01;
    const bool useTable = _NeighbourValid && _NeighbourUsable && radius + 2.0 * _Drift + bandSlack < _NeighbourReach;
    if (!useTable && !_SubGridValid) BuildSubGrid();
    const double rx0 = _SubX0, ry0 = _SubY0, h = _SubStep, inv = 1.0 / h, slack = _SubSlack;
    const int W = _SubW, H = _SubH;

    // Distances are first compared in single precision, which runs several units per step; the
    // rare unit within rounding of the radius is decided by the double test every query uses.
    const float insideSq = float(rr * (1.0 - 2e-6)), outsideSq = float(rr * (1.0 + 2e-6));
    const bool wide = _Wide; // eight lanes a step for the listed counts, where the processor runs them
    const auto countRun = [&](const float* allXs, const float* allYs, std::uint32_t from, std::uint32_t to, float fx,
                              float fy) {
        const float* xs = allXs + from;
        const float* ys = allYs + from;
        const std::size_t count = to - from;
        const auto [inside, unsure] = CountInsideRadius(xs, ys, count, fx, fy, insideSq, outsideSq);
        std::size_t n = std::size_t(inside);
        if (unsure > 0)
            for (std::size_t u = 0; u < count; ++u) {
                const float dx = xs[u] - fx, dy = ys[u] - fy;
                const float d = dx * dx + dy * dy;
                n += d > insideSq && d <= outsideSq && DistSq(xs[u], ys[u], fx, fy) <= rr;
            }
        return n;
    };
    if (useTable) {
        const double invW = 1.0 / bandWidth, drift = _Drift;
        const auto entered = static_cast<std::uint32_t>(_Entered.size());
        const auto left = static_cast<std::uint32_t>(_Left);
        // A pair within the radius now lay within radius + both drifts when measured; a pair
        // measured within radius - both drifts lies within the radius now, unless one has left.
        // (A candidate's bands are read by LastOpenBand and LastSureBand, the same the counts read;
        // the groups' band, widened by two drifts, by bandAbove.)
        const auto bandAbove = [&](double r) { return std::min(NeighbourBands - 1, static_cast<int>((r + bandSlack) * invW)); };
        // A row's count: the neighbours of the bands surely within the radius, and an exact test of
        // those of the bands the drift leaves open (and of the units that entered since). A count
        // that cannot reach `need` may stop short, at a bound below it: the open bands from the
        // radius's own band outward (their neighbours mostly lie outside it) are tested first, and
        // when the count so far falls short of `need` even with every nearer open neighbour
        // inside, that bound is returned: the candidate cannot win. (A test band by band, outermost
        // first, runs fewer instructions still but no faster: its many short runs mispredict.)
        // The rows of units that left since the build stand infinitely far away in _RowXY: none
        // of them is measured inside.
        if (left > 0 && (_LeftRowsAt != _Refresh || _LeftRows.size() != left)) GatherLeftRows();
        const ListedQuestion listed{_RowXY.data(),      insideSq, outsideSq, rr, radius, bandSlack, invW,
                                    NeighbourBands - 1, static_cast<int>(radius * invW) - 1,
                                    left,               _RowSeen.data(),           _Refresh, _LeftRows.data()};
#if defined(__x86_64__) || defined(__i386__)
        const auto countRow = wide ? CountListedRowWide : CountListedRow;
#else
        (void)wide;
        const auto countRow = CountListedRow;
#endif
        const auto listCount = [&](const ClumpCandidate& cand, std::size_t need) {
            if (_AdjStart[cand.row] == NoRow) ListNeighbours(cand.row);
            const std::uint16_t* mine = _NeighbourCounts.data() + std::size_t(cand.row) * NeighbourBands;
            std::size_t enteredInside = 0;
            for (const ClumpCandidate& e : _Entered) enteredInside += DistSq(e.x, e.y, cand.x, cand.y) <= rr;
            return countRow(listed, _Adj.data(), mine, _AdjStart[cand.row], cand.x, cand.y, cand.drift, enteredInside,
                            need);
        };
        // An entered unit's count, read off the finer grid the rows were numbered by: every row now
        // lies within the crowd's drift of its sub-cell, so per row of sub-cells the run under the
        // circle's chord widened by the drift holds every unit that may count, and its middle
        // stretch of sub-cells that lie inside the circle even at the drift's worst is counted
        // whole; only the stretches on the circle's edge are measured (every one of them while
        // some units have left, whose rows still stand in the runs). Then the units that entered.
        const double spread = _Drift + _RowGridSlack, edgeSlack = _RowGridSlack;
        const double gx0 = _RowGridX0, gy0 = _RowGridY0, g = _RowGridStep, ginv = 1.0 / g;
        const int GW = _RowGridW, GH = _RowGridH;
        const std::uint32_t* const gridStart = _RowGridStart.data();
        // Like a listed count, one that cannot reach `need` may stop short at a bound below it:
        // the runs are found first, and their units and the entered ones bound the count, each
        // row of sub-cells measured taking its runs' units that lie outside off the bound.
        const auto gridCount = [&](float fx, float fy, std::size_t need) {
            const double cx = fx, cy = fy;
            std::size_t count = 0;
            const auto measure = [&](std::uint32_t from, std::uint32_t to) {
                if (from >= to) return;
                if (left > 0) {
                    for (std::uint32_t v = from; v < to; ++v)
                        count += _RowSeen[v] == _Refresh && DistSq(_RowX[v], _RowY[v], cx, cy) <= rr;
                    return;
                }
                count += countRun(_RowX.data(), _RowY.data(), from, to, fx, fy);
            };
            const int ja = FloorIndex((cy - radius - spread - edgeSlack - gy0) * ginv, 0, GH - 1);
            const int jb = FloorIndex((cy + radius + spread + edgeSlack - gy0) * ginv, 0, GH - 1);
            _GridSpans.clear();
            std::size_t most = _Entered.size(); // the count so far and every unit not yet measured
            for (int j = ja; j <= jb; ++j) {
                const double top = gy0 + j * g - spread, bottom = gy0 + (j + 1) * g + spread;
                const double dyNear = std::max(0.0, std::max(top - cy, cy - bottom));
                if (dyNear > radius) continue;
                const double dyFar = std::max(cy - top, bottom - cy);
                const double outer = std::sqrt(std::max(0.0, rr - dyNear * dyNear)) + spread + edgeSlack;
                const int ia = FloorIndex((cx - outer - gx0) * ginv, 0, GW - 1);
                const int ib = FloorIndex((cx + outer - gx0) * ginv, 0, GW - 1);
                const std::size_t row = std::size_t(j) * GW;
                int ka = ib + 1, kb = ib; // the sub-cells inside whatever the drift: none yet
                if (left == 0 && dyFar < radius) {
                    // Sub-cell i lies inside when its span widened by the drift lies within the
                    // chord at the row's far edge, narrowed by far more than any rounding.
                    const double inner = std::sqrt(std::max(0.0, rr - dyFar * dyFar)) - radius * 1e-6 - spread;
                    ka = CeilIndex((cx - inner - gx0) * ginv, ia, ib + 1);
                    kb = std::max(ka - 1, FloorIndex((cx + inner - gx0) * ginv - 1.0, ia - 1, ib));
                }
                _GridSpans.push_back({gridStart[row + ia], gridStart[row + ka], gridStart[row + kb + 1],
                                      gridStart[row + ib + 1]});
                most += gridStart[row + ib + 1] - gridStart[row + ia];
            }
            if (most < need) return most;
            for (const GridSpan& r : _GridSpans) {
                const std::size_t before = count;
                measure(r.begin, r.innerBegin);
                count += r.innerEnd - r.innerBegin;
                measure(r.innerEnd, r.end);
                most -= (r.end - r.begin) - (count - before);
                if (most < need) return most;
            }
            for (const ClumpCandidate& e : _Entered) count += DistSq(e.x, e.y, cx, cy) <= rr;
            return count;
        };
        // The answer this question gave last time, if it still stands in the ring, is counted
        // first: its count sets the bar every other candidate's bound must reach, before the
        // candidates are even gathered.
        // A row's own drift and the crowd's bound together, rounded up once, so that the bound and
        // the count read the same bands.
        const auto rowDrift = [&](std::uint32_t row) { return float((double(_RowDrift[row]) + drift) * (1.0 + 1e-6)); };
        std::uint32_t atLeast = 0; // the answer's count
        std::int64_t seed = -1;
        std::size_t seedCount = 0;
        const std::size_t answerSlot = LastAnswerSlot(position, minRange, maxRange, radius);
        if (const std::uint64_t* v = _LastAnswer[answerSlot] >= 0 ? _Units.Find(_LastAnswer[answerSlot]) : nullptr) {
            const CellData& c = _Cells[*v >> 32];
            const auto slot = static_cast<std::uint32_t>(*v);
            const float ex = c.xs[slot], ey = c.ys[slot];
            if (inRing(ex, ey)) {
                const std::uint32_t row = c.rows[slot];
                const float d = row == NoRow ? 0.0f : rowDrift(row);
                const ClumpCandidate cand{0, ex, ey, c.ids[slot], row, d};
                seed = cand.id;
                seedCount = row == NoRow ? gridCount(ex, ey, 0) : listCount(cand, 0);
                atLeast = static_cast<std::uint32_t>(seedCount);
            }
        }
        // The groups that may hold a unit of the ring, each with a bound for all its units.
        _ScratchGroups.clear();
        const int groupBand = bandAbove(radius + 2.0 * drift);
        const double groupSlack = drift + _RowLead + _Slack; // the rows were gathered by cell before their leads
        const auto visitGroup = [&](std::uint32_t g) {
            const Cell c = _GroupCoords[g];
            const double x0 = c.x * _CellSize - groupSlack, x1 = (c.x + 1) * _CellSize + groupSlack;
            const double y0 = c.y * _CellSize - groupSlack, y1 = (c.y + 1) * _CellSize + groupSlack;
            const double nx = std::max(std::max(x0 - px, 0.0), px - x1), ny = std::max(std::max(y0 - py, 0.0), py - y1);
            const double fx = std::max(px - x0, x1 - px), fy = std::max(py - y0, y1 - py);
            if (nx * nx + ny * ny > ring.maxSq || fx * fx + fy * fy < ring.minSq) return;
            const std::uint32_t upper = _GroupMax[std::size_t(g) * NeighbourBands + groupBand] + entered;
            if (upper >= atLeast) _ScratchGroups.emplace_back(upper, g);
        };
        if (_GroupW > 0) {
            const double reachOut = std::sqrt(ring.maxSq) + groupSlack;
            const int gx0 = ClampedCellCoord(px - reachOut, _GroupX0, _GroupX0 + _GroupW - 1);
            const int gx1 = ClampedCellCoord(px + reachOut, _GroupX0, _GroupX0 + _GroupW - 1);
            const int gy0 = ClampedCellCoord(py - reachOut, _GroupY0, _GroupY0 + _GroupH - 1);
            const int gy1 = ClampedCellCoord(py + reachOut, _GroupY0, _GroupY0 + _GroupH - 1);
            // The box test's squares split by axis: each column's and each row's once, then two
            // sums a group (the same sums visitGroup makes).
            constexpr int MaxSpan = 64;
            if (gx1 - gx0 < MaxSpan) {
                double nearXSq[MaxSpan], farXSq[MaxSpan];
                for (int x = gx0; x <= gx1; ++x) {
                    const double x0 = x * _CellSize - groupSlack, x1 = (x + 1) * _CellSize + groupSlack;
                    const double nx = std::max(std::max(x0 - px, 0.0), px - x1), fx = std::max(px - x0, x1 - px);
                    nearXSq[x - gx0] = nx * nx;
                    farXSq[x - gx0] = fx * fx;
                }
                for (int y = gy0; y <= gy1; ++y) {
                    const double y0 = y * _CellSize - groupSlack, y1 = (y + 1) * _CellSize + groupSlack;
                    const double ny = std::max(std::max(y0 - py, 0.0), py - y1), fy = std::max(py - y0, y1 - py);
                    const double nearYSq = ny * ny, farYSq = fy * fy;
                    const std::uint32_t* at = _GroupAt.data() + std::size_t(y - _GroupY0) * _GroupW + std::size_t(gx0 - _GroupX0);
                    for (int x = 0; x <= gx1 - gx0; ++x) {
                        if (!at[x]) continue;
                        // A group whose bound falls short of the answer's count already is passed
                        // over before its box is measured: the bar only rises.
                        const std::uint32_t upper = _GroupMax[std::size_t(at[x] - 1) * NeighbourBands + groupBand] + entered;
                        if (upper < atLeast) continue;
                        const double nearSq = nearXSq[x] + nearYSq, farSq = farXSq[x] + farYSq;
                        if (nearSq > ring.maxSq || farSq < ring.minSq) continue;
                        // A box within the ring by more than any rounding holds only units of the
                        // ring: its rows skip the test (marked in the top bit).
                        const bool allInRing = farSq <= ring.maxSq * (1.0 - 1e-9) && nearSq >= ring.minSq * (1.0 + 1e-9);
                        _ScratchGroups.emplace_back(upper, (at[x] - 1) | (std::uint32_t(allInRing) << 31));
                    }
                }
            } else {
                for (int y = gy0; y <= gy1; ++y)
                    for (int x = gx0; x <= gx1; ++x)
                        if (const std::uint32_t at = _GroupAt[std::size_t(y - _GroupY0) * _GroupW + std::size_t(x - _GroupX0)])
                            visitGroup(at - 1);
            }
        } else {
            for (std::uint32_t g = 0; g < _GroupCoords.size(); ++g) visitGroup(g);
        }
        // The candidates are kept as words: the bound in the high half, the row in the low half,
        // or EnteredMark and the place in _Entered for a unit that entered since the build. The
        // list keeps the length of its longest question, and `kept` says how much of it this one
        // holds.
        constexpr std::uint32_t EnteredMark = 0x80000000u; // rows fit 16 bits
        const auto candidateWord = [](std::uint32_t upper, std::uint32_t at) { return (std::uint64_t(upper) << 32) | at; };
        std::size_t kept = 0;
        const auto takeGroup = [&](std::uint32_t marked) {
            const std::uint32_t g = marked & 0x7fffffffu;
            const bool allInRing = marked >> 31;
            if (_ClumpCandidates.size() < kept + (_GroupStart[g + 1] - _GroupStart[g]))
                _ClumpCandidates.resize(kept + (_GroupStart[g + 1] - _GroupStart[g]));
            std::uint64_t* const out = _ClumpCandidates.data();
            // The group's band bounds every row of it (no row drifted further than the crowd): the
            // rows below the bar there are passed over before they are placed in the ring, eight
            // rows screened a step (the rows list is padded for the last group's step) and the
            // rest taken one by one. (A row that the bar has passed since its step was screened
            // goes on to no effect: its bound and its sure count are at most its count there.)
            const std::uint32_t end = _GroupStart[g + 1];
            for (std::uint32_t k8 = _GroupStart[g]; k8 < end; k8 += 8) {
                std::uint32_t reaching = RowsReaching8<NeighbourBands>(wide, _GroupRows.data() + k8, _NeighbourCounts.data(),
                                                                       groupBand, atLeast > entered ? atLeast - entered : 0);
                if (end - k8 < 8) reaching &= (1u << (end - k8)) - 1;
                for (; reaching != 0; reaching &= reaching - 1) {
                    const std::uint32_t row = _GroupRows[k8 + std::uint32_t(std::countr_zero(reaching))];
                    if (left > 0 && _RowSeen[row] != _Refresh) continue; // it left the grid
                    const std::uint16_t* mine = _NeighbourCounts.data() + std::size_t(row) * NeighbourBands;
                    if (!allInRing && !inRing(_RowX[row], _RowY[row])) continue;
                    const float d = rowDrift(row);
                    const std::uint32_t most = mine[LastOpenBand(listed, d)], upper = most + entered;
                    // Its sure count, read off a nearer band, is at most `most` less those who left:
                    // only a row whose `most` passes the bar can raise it.
                    if (most > atLeast + left)
                        if (const int lo = LastSureBand(listed, d); lo >= 0 && mine[lo] > left)
                            atLeast = std::max<std::uint32_t>(atLeast, mine[lo] - left);
                    if (upper >= atLeast) out[kept++] = candidateWord(upper, row);
                }
            }
        };
        // The most promising groups first set a high bar; the groups below it are skipped whole.
        std::sort(_ScratchGroups.begin(), _ScratchGroups.end(), std::greater<>());
        for (const auto& [upper, g] : _ScratchGroups) {
            if (upper < atLeast) break;
            takeGroup(g);
        }
        // Units that entered since the build have no bound: each is counted.
        if (_ClumpCandidates.size() < kept + _Entered.size()) _ClumpCandidates.resize(kept + _Entered.size());
        for (std::uint32_t e = 0; e < _Entered.size(); ++e)
            if (inRing(_Entered[e].x, _Entered[e].y))
                _ClumpCandidates[kept++] = candidateWord(std::numeric_limits<std::uint32_t>::max(), EnteredMark | e);
        // The candidates are walked in the order they were kept, the fullest groups' first: the
        // answer does not depend on the order, since a candidate is passed over only when its
        // bound cannot beat the best so far (the id included) or the bar (a count some candidate
        // surely reaches). Sorting them by bound, highest first, saved few counts (the bar and
        // last time's answer already pass over most candidates that cannot win) and cost more
        // than they did.
        std::int64_t best = seed;
        std::size_t bestCount = seedCount;
        for (std::size_t k = 0; k < kept; ++k) {
            const std::uint32_t upper = std::uint32_t(_ClumpCandidates[k] >> 32), at = std::uint32_t(_ClumpCandidates[k]);
            if (upper < atLeast || (best >= 0 && upper < bestCount)) continue;
            const std::int64_t id = at & EnteredMark ? _Entered[at & ~EnteredMark].id : _RowId[at];
            if (best >= 0 && upper == bestCount && id > best) continue;
            if (id == seed) continue; // counted already
            const ClumpCandidate cand = at & EnteredMark ? _Entered[at & ~EnteredMark]
                                                         : ClumpCandidate{upper, _RowX[at], _RowY[at], id, at, rowDrift(at)};
            // What this candidate's count must reach to win: the best's, or one more when the
            // best has the lower id.
            const std::size_t need = best < 0 ? 0 : bestCount + (cand.id > best);
            const std::size_t count = cand.row == NoRow ? gridCount(cand.x, cand.y, need) : listCount(cand, need);
            if (best < 0 || count > bestCount || (count == bestCount && cand.id < best)) {
                best = cand.id;
                bestCount = count;
            }
        }
        _LastAnswer[answerSlot] = best;
        return best;
    }

    // Half-widths, in sub-cells, of the circle's chord over each row offset from a candidate's
    // row: any unit of a row within the radius lies in that run of sub-cells around the
    // candidate's column, so a candidate's count is one branch-free pass per row.
    const int reach = CeilIndex((radius + slack) * inv, 0, 1 << 20) + 1;
    _ChordCells.resize(std::size_t(reach) + 1);
    for (int k = 0; k <= reach; ++k) {
        const double dy = std::max(0.0, (k - 1) * h - slack);
        _ChordCells[k] = dy * dy > rr ? -1 : CeilIndex((std::sqrt(rr - dy * dy) + slack) * inv, 0, 1 << 20) + 1;
    }
    const auto exactCount = [&](float cx, float cy) {
        const int ic = FloorIndex((cx - rx0) * inv, 0, W - 1), jc = FloorIndex((cy - ry0) * inv, 0, H - 1);
        std::size_t n = 0;
        for (int j = std::max(0, jc - reach), jEnd = std::min(H - 1, jc + reach); j <= jEnd; ++j) {
            const int half = _ChordCells[std::size_t(std::abs(j - jc))];
            if (half < 0) continue;
            const std::size_t row = std::size_t(j) * W;
            n += countRun(_SubXs.data(), _SubYs.data(), _SubStart[row + std::max(0, ic - half)],
                          _SubStart[row + std::min(W - 1, ic + half) + 1], cx, cy);
        }
        return n;
    };

    const std::size_t stride = std::size_t(W) + 1;
    const auto boxCount = [&](int ia, int ja, int ib, int jb) -> std::size_t {
        if (ia > ib || ja > jb) return 0;
        return _SubTable[(jb + 1) * stride + ib + 1] - _SubTable[ja * stride + ib + 1] -
               _SubTable[(jb + 1) * stride + ia] + _SubTable[ja * stride + ia];
    };

    // Per candidate, the square around the circle and then five stacked boxes (a central band of
    // full width, narrower bands above and below) bound its count from above; a candidate is
    // counted only when the bounds say it may beat the best so far.
    const double band0 = radius * 0.5, band1 = radius * 0.8;
    const double width1 = std::sqrt(std::max(0.0, rr - band0 * band0));
    const double width2 = std::sqrt(std::max(0.0, rr - band1 * band1));
    const auto rowOf = [&](double y) { return FloorIndex((y - ry0) * inv, 0, H - 1); };
    const auto colOf = [&](double x) { return FloorIndex((x - rx0) * inv, 0, W - 1); };
    const auto upperBound = [&](double cx, double cy) {
        const int j0a = rowOf(cy - band0 - slack), j0b = rowOf(cy + band0 + slack);
        const int j1a = rowOf(cy - band1 - slack), j1b = rowOf(cy + band1 + slack);
        const int j2a = rowOf(cy - radius - slack), j2b = rowOf(cy + radius + slack);
        const int i0a = colOf(cx - radius - slack), i0b = colOf(cx + radius + slack);
        const int i1a = colOf(cx - width1 - slack), i1b = colOf(cx + width1 + slack);
        const int i2a = colOf(cx - width2 - slack), i2b = colOf(cx + width2 + slack);
        return boxCount(i0a, j0a, i0b, j0b) + boxCount(i1a, j1a, i1b, j0a - 1) + boxCount(i1a, j0b + 1, i1b, j1b) +
               boxCount(i2a, j2a, i2b, j1a - 1) + boxCount(i2a, j1b + 1, i2b, j2b);
    };
    // Candidate cells, fullest first, so that a strong clump is met early and prunes the rest.
    _ScratchCells.clear();
    ForEachCell(win, [&](const CellData& c) {
        if (CellMayHoldRing(c, px, py, ring))
            _ScratchCells.emplace_back(c.Size(), static_cast<std::uint32_t>(&c - _Cells.data()));
    });
    if (_ScratchCells.empty()) return -1;
    std::sort(_ScratchCells.begin(), _ScratchCells.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });

    if (!_SubTableValid) BuildSubTable();
    // Fullest cells first: the first counts are high and the bounds cut the rest short.
    std::int64_t best = -1;
    std::size_t bestCount = 0;
    const auto beaten = [&](std::size_t bound, std::int64_t id) {
        return best >= 0 && (bound < bestCount || (bound == bestCount && id > best));
    };
    for (const auto& [size, index] : _ScratchCells) {
        // Every unit within the radius of any point of the cell: a bound for all its candidates.
        const CellData& cell = _Cells[index];
        const double x0 = cell.coords.x * _CellSize, y0 = cell.coords.y * _CellSize;
        if (best >= 0 && boxCount(colOf(x0 - radius - 2 * slack), rowOf(y0 - radius - 2 * slack),
                                  colOf(x0 + _CellSize + radius + 2 * slack),
                                  rowOf(y0 + _CellSize + radius + 2 * slack)) < bestCount)
            continue;
        for (std::size_t u = 0; u < cell.Size(); ++u) {
            const float ex = cell.xs[u], ey = cell.ys[u];
            const std::int64_t id = cell.ids[u];
            if (!inRing(ex, ey)) continue;
            const double cx = ex, cy = ey;
            if (beaten(boxCount(colOf(cx - radius - slack), rowOf(cy - radius - slack), colOf(cx + radius + slack),
                                rowOf(cy + radius + slack)),
                       id))
                continue;
            if (beaten(upperBound(cx, cy), id)) continue;
            const std::size_t count = exactCount(ex, ey);
            if (best < 0 || count > bestCount || (count == bestCount && id < best)) {
                best = id;
                bestCount = count;
            }
        }
    }
    return best;
}

std::size_t UnitGrid::LastAnswerSlot(Engine::Vector2 position, double minRange, double maxRange, double radius) {
    std::uint64_t h = 0;
    for (const double v : {double(position.x), double(position.y), minRange, maxRange, radius}) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        h = (h ^ bits) * 0x9e3779b97f4a7c15ull;
    }
    return std::size_t(h >> 56) % LastAnswerSlots;
}

std::size_t UnitGrid::NeighbourTableBytes() const {
    // The table's lists and its build scratch, and what it keeps between builds to follow the
    // crowd's drift: the rows' places and ids, and their groups by cell.
    return Bytes(_NeighbourCounts) + Bytes(_RowGridStart) + Bytes(_AdjStart) + Bytes(_Adj) +
           Bytes(_RowSnapX) + Bytes(_RowSnapY) + Bytes(_RowX) + Bytes(_RowY) + Bytes(_RowDrift) + Bytes(_RowId) +
           Bytes(_RowSeen) + Bytes(_GroupStart) + Bytes(_GroupRows) + Bytes(_GroupCoords) + Bytes(_GroupMax) + Bytes(_GroupAt) +
           Bytes(_RowXY) + Bytes(_RowBuiltX) + Bytes(_RowBuiltY);
}

void UnitGrid::GatherLeftRows() const {
    _LeftRows.clear();
    for (std::size_t row = 0; row < _RowSeen.size(); ++row)
        if (_RowSeen[row] != _Refresh) _LeftRows.push_back(static_cast<std::uint16_t>(row));
    _LeftRowsAt = _Refresh;
}

std::size_t UnitGrid::CountListedInsideRadiusForTesting(std::span<const float> xy, std::span<const std::uint16_t> list,
                                                        std::uint32_t from, std::uint32_t to, float fx, float fy,
                                                        double radius, std::size_t stopBelow) {
    const double rr = radius * radius;
    // The brackets the clump search screens with.
    const float insideSq = float(rr * (1.0 - 2e-6)), outsideSq = float(rr * (1.0 + 2e-6));
    return CountListed(_Wide, xy.data(), list.data(), from, to, fx, fy, insideSq, outsideSq, rr, stopBelow);
}

std::vector<UnitGrid::FarUnitForTesting> UnitGrid::FarthestFirstReadForTesting(Engine::Vector2 from, double minRange,
                                                                               double maxRange) const {
    std::vector<FarUnitForTesting> read;
    Ring ring;
    if (!MakeRing(minRange, maxRange, ring) || !ValidPosition(from) || !CopyRows()) return read;
    std::vector<std::uint32_t> steps;
    SearchFarthestInRows(from, ring, {}, &steps);
    for (const std::uint32_t s : steps)
        for (std::uint32_t k = s; k < s + 8; ++k) read.push_back({_FarXs[k], _FarYs[k], _FarIds[k]});
    return read;
}
