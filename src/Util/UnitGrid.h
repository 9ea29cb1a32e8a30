// The match's spatial hash of creature ids: every target search of the carriages, projectiles and
// relics goes through it, so it is the hottest code of a run. Uniform square cells (128 units in
// the match), a unit kept in exactly one cell with its last known position.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "Engine/Core/Math.h"
#include "Util/IdIndexMap.h"

// Rules every query follows:
// - Distances are plain (not squared); a ring [min, max] holds a unit when
//   min^2 <= d^2 <= max^2, both ends included. A negative minimum counts as 0; a maximum below the
//   minimum, or any non-finite argument, finds nothing. The largest real stands for "no upper bound".
// - Every "none" answer is -1.
// - Ties go to the lower id (the creature that entered the world first).
// - FindLargestClump counts every unit within the radius of a candidate, the candidate included,
//   and takes its candidates from the ring only; the tie between equal counts goes to the lower id.
// - GetUnitsInRadius lists ids in cell order, not sorted.
// Ids are non-negative; positions must be finite and within +-1e9 of the origin. Bad arguments to
// AddUnit and UpdateUnitPosition are refused with a logged error and change nothing.
// An update of an id the grid does not hold changes nothing (a creature that was removed must
// not reappear in target searches); an update whose cell is stale moves the unit from the cell
// it really is in.
class UnitGrid {
public:
    using Cell = Engine::Vector2i;
    static constexpr Cell NoCell{-999, -999};

    UnitGrid();
    UnitGrid(const UnitGrid&) = delete;
    UnitGrid& operator=(const UnitGrid&) = delete;

    // Forgets every unit. A size below 1 or not finite is refused (logged) and the grid keeps its
    // previous size (128 until the first Initialize).
    void Initialize(double cellSize);

    // Enters a unit and returns its cell; an id already held is moved instead of doubled.
    Cell AddUnit(std::int64_t id, Engine::Vector2 position);
    // Moves the unit's entry when it changed cell and returns its cell. Staying in the cell only
    // stores the position (and marks the clump search's finer grid for rebuilding).
    Cell UpdateUnitPosition(Cell cell, std::int64_t id, Engine::Vector2 position);
    // False when the unit is not in that cell; the unit then stays where it is.
    bool RemoveUnit(Cell cell, std::int64_t id);
    void RemoveFromAllCells(std::int64_t id);

    std::vector<std::int64_t> GetUnitsInRadius(Engine::Vector2 centre, double radius) const;
    std::int64_t GetNearestUnit(Engine::Vector2 position, double minRange, double maxRange,
                                std::span<const std::int64_t> exclude = {}) const;
    std::int64_t GetFarthestUnit(Engine::Vector2 position, double minRange, double maxRange,
                                 std::span<const std::int64_t> exclude = {}) const;
    // Among the units in the ring around position, the one nearest to the objective.
    std::int64_t GetNearestUnitToObjectiveInRange(Engine::Vector2 objective, Engine::Vector2 position,
                                                  double minRange, double maxRange,
                                                  std::span<const std::int64_t> exclude = {}) const;
    std::int64_t FindLargestClump(Engine::Vector2 position, double minRange, double maxRange, double radius) const;

    // Whether the searches' distance loops run eight lanes a step (256-bit vectors) rather than
    // four. On wherever the processor has them; the answers are the same either way, which the
    // tests show by turning it off. Asking for it where the processor lacks them leaves it off.
    static void UseWideVectors(bool on);
    static bool WideVectors() { return _Wide; }

    std::size_t GetUnitCount() const { return _UnitCount; }
    // Bytes the grid holds for its units, its cells and its searches' working lists (the id map's
    // table estimated from its fill rule): what a long match watches for growth.
    std::size_t ReservedBytes() const;
    bool HasUnit(std::int64_t id) const;
    double GetCellSize() const { return _CellSize; }

private:
    static bool _Wide;
    // A cell's units as parallel arrays, so that the distance tests of a search run several units
    // per instruction.
    struct CellData {
        Cell coords;
        std::vector<float> xs;
        std::vector<float> ys;
        std::vector<std::int64_t> ids;
        // Each unit's row in the clump search's neighbour table (NoRow: entered after the table
        // was built); it travels with the unit from cell to cell.
        mutable std::vector<std::uint32_t> rows;
        std::size_t Size() const { return ids.size(); }
        bool Empty() const { return ids.empty(); }
    };
    // The search window of a query: a cell box clipped to the occupied cells.
    struct Box {
        int x0, y0, x1, y1;
        bool Empty() const { return x0 > x1 || y0 > y1; }
        long long Area() const { return Empty() ? 0 : (long long)(x1 - x0 + 1) * (y1 - y0 + 1); }
    };
    struct Ring {
        double minSq;
        double maxSq;
    };

    static std::int64_t Key(int cx, int cy);
    static bool ValidPosition(Engine::Vector2 p);
    static bool MakeRing(double minRange, double maxRange, Ring& ring);
    int CellCoord(float v) const;
    // The cell coordinate of v, clamped into [lo, hi].
    int ClampedCellCoord(double v, int lo, int hi) const;
    Cell CellOf(Engine::Vector2 p) const { return {CellCoord(p.x), CellCoord(p.y)}; }
    const CellData* FindCell(int cx, int cy) const;
    std::uint32_t FindOrCreateCell(Cell c);
    void CoverWithDenseWindow(Cell c);
    static constexpr std::uint32_t NoRow = 0xffffffffu;
    void Place(std::int64_t id, Engine::Vector2 p, Cell c, std::uint32_t row);
    void Unlink(std::uint32_t cellIndex, std::uint32_t slot);
    void RefreshBounds() const;
    // Once the crowd has fallen to half of what the grid last made room for (a mass kill), the
    // cells, the id map and the searches' lists give back what lies well above the live crowd;
    // the searches' lists are then built anew at the live size.
    void GiveBackRoom();
    Box BoxAround(double x, double y, double reach) const;
    // Squared distance bounds from a point to a cell's square, widened a hair so that a unit on a
    // cell edge is never pruned by rounding.
    double CellMinSq(const CellData& c, double px, double py) const {
        const double x0 = c.coords.x * _CellSize - _Slack, x1 = (c.coords.x + 1) * _CellSize + _Slack;
        const double y0 = c.coords.y * _CellSize - _Slack, y1 = (c.coords.y + 1) * _CellSize + _Slack;
        const double dx = std::max(std::max(x0 - px, 0.0), px - x1);
        const double dy = std::max(std::max(y0 - py, 0.0), py - y1);
        return dx * dx + dy * dy;
    }
    double CellMaxSq(const CellData& c, double px, double py) const {
        const double x0 = c.coords.x * _CellSize - _Slack, x1 = (c.coords.x + 1) * _CellSize + _Slack;
        const double y0 = c.coords.y * _CellSize - _Slack, y1 = (c.coords.y + 1) * _CellSize + _Slack;
        const double dx = std::max(px - x0, x1 - px);
        const double dy = std::max(py - y0, y1 - py);
        return dx * dx + dy * dy;
    }
    bool CellMayHoldRing(const CellData& c, double px, double py, const Ring& ring) const {
        return CellMinSq(c, px, py) <= ring.maxSq && CellMaxSq(c, px, py) >= ring.minSq;
    }

    enum class Order { Nearest, Farthest };
    std::int64_t Search(Engine::Vector2 from, Engine::Vector2 ref, const Ring& ring,
                        std::span<const std::int64_t> exclude, Order order) const;
    std::int64_t SearchFarthest(Engine::Vector2 from, const Box& win, const Ring& ring,
                                std::span<const std::int64_t> exclude) const;
    template <class Fn>
    void ForEachCell(const Box& box, Fn&& fn) const;
    // With `lead`, for a build of the neighbour table that follows another: the units stand where
    // they are headed (see LeadLimit), and this finer grid serves that build alone.
    void BuildSubGrid(bool lead = false) const;
    // Brings the clump search up to date with the crowd: the table's rows alone while the table
    // serves, the finer grid otherwise.
    void RefreshUnits() const;
    void RefreshRows() const;
    void BuildNeighbourTable() const;
    void BuildSubTable() const;
    // The neighbour table covers distances up to the largest clump radius asked so far (at most
    // two cells), in this many bands.
    static constexpr int NeighbourBands = 64;
    double NeighbourLimit() const { return 2.0 * _CellSize; }
    // How far the units may have drifted from where the table measured them before it is built
    // anew, and how many units may have entered or left since. In the heavy match (2,000
    // creatures, the fastest 1.5 px a frame) the drift sets how many frames a table serves. With
    // the units measured a lead of up to 0.3 of the limit ahead of their walk (see LeadLimit), a
    // 24th of a cell (5.3 px) serves five frames, each crowd's cheapest of the limits and leads
    // measured together (in instructions over 120 frames against a 20th without leads: packs
    // -6.5%, spread -3.6%, packs with fights -1.8%; a 20th with half-limit leads saves spread 11%
    // but costs the fights 8%: its longer service gathers more newcomers and departures; leads of
    // 0.2-0.4 and a 22nd-26th do no better). Eight entered and 32 left never bind there, not even
    // with a death and a newcomer every frame.
    double DriftLimit() const { return _CellSize / 24.0; }
    static constexpr std::size_t EnteredLimit = 8, LeftLimit = 32;
    // Pairs within the table's reach it counts at most (a crowd packed tighter goes without: its
    // build would cost more than the searches it serves). Eight packs of 3,000 creatures stay
    // within it at a 24th of a cell's drift; a crowd all within reach of each other does not.
    static constexpr std::size_t PairLimit = std::size_t(1) << 20;

public:
    // What the clump table holds on to now, in bytes (its build scratch included).
    std::size_t NeighbourTableBytes() const;

private:

    double _CellSize = 128.0;
    double _InvCellSize = 1.0 / 128.0;
    double _Slack = 128.0 * 1e-6;
    std::vector<CellData> _Cells; // never shrinks: an emptied cell keeps its storage for the next unit
    IdIndexMap _CellIndex;         // cell key -> index in _Cells
    // The same for the cells of a window around the crowd, as a plain array: index + 1, 0 = none.
    static constexpr long long DenseCellLimit = 1 << 20;
    std::vector<std::uint32_t> _Dense;
    int _DenseX = 0, _DenseY = 0, _DenseW = 0, _DenseH = 0;
    IdIndexMap _Units;             // id -> (cell index << 32) | slot in that cell
    std::size_t _UnitCount = 0;
    std::size_t _RoomFor = 0;      // the most units held since the room was last given back
    std::size_t _UnitsMapFor = 0;  // the most units the id map has held since it was built
    // A crowd this small keeps whatever room it has: giving back would only churn.
    static constexpr std::size_t KeptRoom = 256;

    // Bounds of the non-empty cells, refreshed lazily after a cell on the border empties.
    mutable int _MinX = 0, _MinY = 0, _MaxX = -1, _MaxY = -1;
    mutable bool _BoundsDirty = false;
    // Scratch of the queries, reused so that a query allocates nothing but its result.
    mutable std::vector<std::int64_t> _ScratchIds;
    mutable std::vector<std::pair<std::size_t, std::uint32_t>> _ScratchCells;
    // The farthest search's copy of the crowd: every unit once more, the cells of the bounds in
    // rows, so that a stretch of cells of one row lies together and is read in one pass. Built at
    // a farthest search after the grid changed, once the searches between two changes come often
    // enough to pay for it.
    enum class FarState : std::uint8_t { Stale, Built, Unfit };
    mutable bool _FarFresh = false; // cleared by every change of the grid
    mutable FarState _FarState = FarState::Stale;
    mutable std::uint32_t _FarAsked = 0;       // farthest searches since the grid last changed
    mutable std::uint32_t _FarAskedBefore = 0; // and between the two changes before
    mutable int _FarX0 = 0, _FarY0 = 0, _FarW = 0, _FarH = 0; // the cells copied
    mutable double _FarDensity = 0.0;             // units per square unit of their area
    mutable std::vector<std::uint32_t> _FarStart; // first unit of each cell, row by row, and the total
    mutable std::vector<std::uint32_t> _FarCount; // build scratch, all zero between builds
    mutable std::vector<std::uint32_t> _FarRuns;  // the search's scratch: the steps of eight units it reads
    mutable std::vector<float> _FarXs, _FarYs;
    mutable std::vector<std::int64_t> _FarIds;
    // How many farthest searches between two changes pay for a copy.
    static constexpr std::uint32_t FarBuildAfter = 2;
    // How many units of a crowd of mean density the first pass's band along the outer edge holds.
    // (Four rather than six: fewer of them outdo the one before, each a test the reading loop
    // mispredicts, and the band still holds the answer for all but about one search in a
    // hundred.)
    static constexpr double FarGuessUnits = 4.0;
    // Whether this farthest search reads the copy (making it when the count says so).
    bool FarthestFromRows() const;
    // False (and nothing copied) when the bounds hold too many cells for the crowd.
    bool CopyRows() const;
    // (With firstSteps, only the first pass's listing, into it, and no answer.)
    std::int64_t SearchFarthestInRows(Engine::Vector2 from, const Ring& ring, std::span<const std::int64_t> exclude,
                                      std::vector<std::uint32_t>* firstSteps = nullptr) const;
    struct Point {
        float x;
        float y;
    };
    // The clump search's finer grid, valid until the next change of the grid.
    mutable bool _SubValid = false;
    mutable bool _SubGridValid = false; // the finer grid itself (the table's rows may be fresher)
    mutable double _SubX0 = 0.0, _SubY0 = 0.0, _SubStep = 16.0, _SubSlack = 0.0;
    mutable int _SubW = 0, _SubH = 0;
    mutable std::vector<Point> _Gathered;         // every unit, in cell order
    mutable std::vector<std::uint32_t> _SubKeys;  // their sub-cells
    mutable std::vector<std::uint32_t> _SubStart; // first unit of each sub-cell, row-major, and the total
    mutable std::vector<float> _SubXs, _SubYs;    // units grouped by sub-cell
    mutable std::vector<std::uint32_t> _SubTable; // summed-area table of the sub-cell counts
    mutable bool _SubTableValid = false;
    mutable std::vector<std::uint32_t> _GatherStart;    // per cell, its first unit in _Gathered
    mutable std::vector<std::uint32_t> _SlotOfGathered; // per gathered unit, its place in _SubXs
    // Per row (a unit, numbered in _SubXs order when built), how many units lay within each band
    // of distance, cumulated: bounds of the count within any radius up to the reach. Kept while the
    // crowd moves (the bounds widen by the drift) and built anew by the clump search once the
    // drift, the arrivals or the departures pass their limits, or a radius passes the reach.
    mutable bool _NeighbourValid = false, _NeighbourUsable = false;
    mutable double _NeighbourReach = 0.0; // of the table built
    mutable double _ClumpRadiusSeen = 0.0;
    mutable std::vector<std::uint16_t> _NeighbourCounts;
    mutable std::vector<int> _NeighbourChord;
    struct ClumpCandidate {
        std::uint32_t upper;
        float x, y;
        std::int64_t id;
        std::uint32_t row; // NoRow for a unit that entered after the table's build
        float drift;       // its own drift and the crowd's bound, together
    };
    mutable std::vector<int> _ChordCells;
    // The table between builds: per row, where the unit was measured, where it is now, how far it
    // has drifted, its id and the refresh it was last seen in (an older one: it left the grid).
    // Refreshed with the finer grid; the units that entered since have no row.
    mutable std::vector<float> _RowSnapX, _RowSnapY, _RowX, _RowY, _RowDrift;
    mutable std::vector<std::int64_t> _RowId;
    mutable std::vector<std::uint32_t> _RowSeen;
    mutable std::uint32_t _Refresh = 0;
    mutable double _Drift = 0.0; // the largest drift of a row
    mutable std::size_t _Left = 0;
    mutable std::vector<ClumpCandidate> _Entered;
    // The rows grouped by the cell they were measured in, with each group's largest count per
    // band: one bound for a whole group of candidates. Found through a plain array over the
    // cells of the build.
    mutable std::vector<std::uint32_t> _GroupStart, _GroupRows;
    mutable std::vector<Cell> _GroupCoords;
    mutable std::vector<std::uint16_t> _GroupMax;
    mutable std::vector<std::uint32_t> _GroupAt; // index + 1, 0 = none
    mutable int _GroupX0 = 0, _GroupY0 = 0, _GroupW = 0, _GroupH = 0;
    mutable std::vector<std::pair<std::uint32_t, std::uint32_t>> _ScratchGroups;
    // The finer grid the table's rows were numbered by: rows of a sub-cell are consecutive, so a
    // count reads the rows under a circle by runs, wholesale where the sub-cells lie inside it
    // whatever the drift since, one by one on its edge.
    mutable std::vector<std::uint32_t> _RowGridStart;
    mutable double _RowGridX0 = 0.0, _RowGridY0 = 0.0, _RowGridStep = 16.0, _RowGridSlack = 0.0;
    mutable int _RowGridW = 0, _RowGridH = 0;
    // Each row's neighbours within the table's reach, nearest band first (the first cum[band] - 1
    // of them lie in the bands up to that one), listed the first time the row is counted after a
    // build: most rows never are. _AdjStart holds NoRow for a row not listed yet.
    mutable std::vector<std::uint32_t> _AdjStart;
    mutable std::vector<std::uint16_t> _Adj; // rows fit 16 bits: the table is built for 65,535 units at most
    void ListNeighbours(std::uint32_t row) const;
    mutable std::vector<std::uint64_t> _ClumpCandidates; // the clump search's candidates: bound and row, as words
    // The answer each question last had from the table, in a slot picked by its arguments: the
    // carriages ask the same questions frame after frame, and an answer that still stands in the
    // ring is counted first, so that its count bars the candidates that cannot beat it before
    // they are gathered. (Two questions sharing a slot only lose that head start.)
    static constexpr std::size_t LastAnswerSlots = 256;
    static std::size_t LastAnswerSlot(Engine::Vector2 position, double minRange, double maxRange, double radius);
    mutable std::array<std::int64_t, LastAnswerSlots> _LastAnswer = MakeNoAnswers();
    static constexpr std::array<std::int64_t, LastAnswerSlots> MakeNoAnswers() {
        std::array<std::int64_t, LastAnswerSlots> a{};
        a.fill(-1);
        return a;
    }

    // The nearest search measured from its own position (Search hands on the objective variant's
    // questions whose objective is the position).
    std::int64_t SearchNearest(Engine::Vector2 from, const Ring& ring, std::span<const std::int64_t> exclude) const;

    // The table's rows where their units are now once more, x and y side by side (2 * row, then
    // 2 * row + 1): a listed count reads each neighbour's position as one pair. The rows of units
    // that left since the build stand infinitely far away, so that no count takes them.
    mutable std::vector<float> _RowXY;

public:
    // The clump search's count of the neighbours list[from, to) within the radius of (fx, fy), on
    // its own: xy holds the positions as x, y pairs, list indices into them. For tests that hold
    // it against the double test unit by unit. With stopBelow, the count may stop short once it
    // surely falls below it, giving a bound at least the count and below stopBelow.
    static std::size_t CountListedInsideRadiusForTesting(std::span<const float> xy, std::span<const std::uint16_t> list,
                                                         std::uint32_t from, std::uint32_t to, float fx, float fy,
                                                         double radius, std::size_t stopBelow = 0);
    // For the tests that hold the table's build to the plain loop over its pairs, right after the
    // clump search that built it: every row's counts per band as the build made them (none while
    // the search goes without the table), or with `plain` as the plain loop makes them from the
    // same finer grid (none when it gives the table up).
    std::vector<std::uint16_t> NeighbourCountsForTesting(bool plain) const;
    // The cell bounds every search clips its window to, brought up to date first: x0, y0, x1, y1
    // (0, 0, -1, -1 for an empty grid).
    std::array<int, 4> BoundsForTesting() const {
        RefreshBounds();
        return {_MinX, _MinY, _MaxX, _MaxY};
    }

    // ---- The clump table's rows between its builds ----
    // The table's rows brought up to date with the crowd as a clump search does, for the tests
    // that hold the refresh to the units' own positions: per row its unit's id, where the build
    // measured it, where it stands now (also as the x, y pairs the counts read), its drift and
    // whether its unit was seen; the crowd's drift bound, how many rows' units left and the ids of
    // the units that entered since the build, in cell order. Empty while no table is kept.
    struct TableRows {
        std::vector<std::int64_t> ids;
        std::vector<float> snapXs, snapYs, xs, ys, xy, drifts;
        std::vector<bool> seen;
        double drift = 0.0;
        std::size_t left = 0;
        std::vector<std::int64_t> entered;
    };
    TableRows RefreshedRowsForTesting() const;

    // ---- The neighbour table's pair kernels ----
    // For the tests that hold the listing of a row's neighbours to the plain loop, right after the
    // clump search that built the table: row's neighbours as the search lists them (listed now if
    // they are not yet), or with `plain` as one pair at a time lists them from the same stretches
    // of units, each kept in its band in the order met. None while the search goes without the
    // table.
    std::vector<std::uint16_t> ListedNeighboursForTesting(std::uint32_t row, bool plain) const;

private:
    // Hands list(from, to) each stretch of units in the rows of sub-cells around row a that its
    // neighbours are listed from.
    template <class List>
    void ForEachNeighbourStretch(std::uint32_t a, List&& list) const;

private:
    // ---- The farthest search's copy of the crowd ----
    // Units past the copy's last: the search reads up to seven past a stretch's end, and the
    // eight-lane copy writes up to fifteen past the last cell's last unit.
    static constexpr std::size_t FarPadding = 16;

public:
    // For the tests that hold the farthest search's two widths to each other: the units its first
    // pass would read for this question, eight from each step it lists, in turn (the copy's
    // padding included), from a copy made anew with the width of the moment; none when the copy
    // does not serve the grid.
    struct FarUnitForTesting {
        float x, y;
        std::int64_t id;
    };
    std::vector<FarUnitForTesting> FarthestFirstReadForTesting(Engine::Vector2 from, double minRange, double maxRange) const;

    // ---- The neighbour table's pair kernel ----
    // The reach of the table last built (no pair farther apart is counted in it), for the tests
    // that hold its counts to every pair of the crowd.
    double NeighbourReachForTesting() const { return _NeighbourReach; }

private:
    // ---- The clump table measured ahead of the crowd's walk ----
    // A crowd walks on much as it walked: the table measures a unit where it will stand halfway
    // through the table's service, guessed as half of its walk while the table before served
    // (the two tables serve alike), so that the drift, and with it every bound read off the
    // table, shrinks to nothing mid-service and widens again, rather than widening from the
    // start. A lead is at most LeadLimit (a unit that turned or stopped starts that far off); the
    // answers never depend on it, the bounds hold wherever the rows were measured. The rows' units
    // stood at _RowBuiltX/Y at the build, _RowLead is the largest lead (rounded up) and widens
    // the groups' cells, which the rows were gathered by before their leads.
    double LeadLimit() const { return DriftLimit() * 0.3; }
    // A unit that entered since has no row: its walk is guessed from its step since the refresh
    // before (the units then entered, _EnteredBefore) times the refreshes the table served
    // (since _BuiltAt), while few entered.
    mutable std::vector<float> _RowBuiltX, _RowBuiltY;
    mutable double _RowLead = 0.0;
    mutable std::vector<ClumpCandidate> _EnteredBefore;
    mutable std::uint32_t _BuiltAt = 0;
    static constexpr std::size_t LedEnteredLimit = 4 * EnteredLimit;

    // ---- The listing of a row's neighbours ----
    // The sub-cell of the table's finer grid that row a was numbered in.
    std::size_t SubCellOfRow(std::uint32_t a) const;

    // ---- The clump search's exact counts ----
    // The rows whose units left since the table's build, gathered at the refresh _LeftRowsAt for
    // the listed counts, which take them off the bands they count whole (no more than LeftLimit
    // while the table serves).
    mutable std::vector<std::uint16_t> _LeftRows;
    mutable std::uint32_t _LeftRowsAt = 0;
    __attribute__((noinline)) void GatherLeftRows() const;
    // A newcomer's count's runs of rows, per row of sub-cells: [begin, end) under the chord, of
    // which [innerBegin, innerEnd) lies inside the circle whatever the drift.
    struct GridSpan {
        std::uint32_t begin, innerBegin, innerEnd, end;
    };
    mutable std::vector<GridSpan> _GridSpans;
};
