// The creature grid: a small table of placed units for the rules of each query, cell bookkeeping
// when units move and leave, and a randomized comparison with a brute-force scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Engine/Core/Random.h"
#include "Global/LogCapture.h"
#include "Support/ScopedWideVectors.h"
#include "Util/UnitGrid.h"

using Engine::Vector2;

namespace {

constexpr double NoBound = std::numeric_limits<double>::max();

// Brute-force answers with the same rules the grid documents.
struct Scan {
    struct Unit {
        std::int64_t id;
        Vector2 p;
    };
    std::vector<Unit> units;

    static double D2(Vector2 a, Vector2 b) {
        const double dx = double(a.x) - double(b.x), dy = double(a.y) - double(b.y);
        return dx * dx + dy * dy;
    }
    static bool Ring(double& lo, double& hi, double minR, double maxR) {
        if (std::isnan(minR) || std::isnan(maxR)) return false;
        minR = std::max(minR, 0.0);
        if (maxR < minR) return false;
        lo = minR * minR;
        hi = maxR * maxR;
        return true;
    }
    static bool Excl(const std::vector<std::int64_t>& ex, std::int64_t id) {
        return std::find(ex.begin(), ex.end(), id) != ex.end();
    }
    std::int64_t Best(Vector2 from, Vector2 ref, double minR, double maxR, const std::vector<std::int64_t>& ex,
                      bool farthest) const {
        double lo, hi;
        if (!Ring(lo, hi, minR, maxR)) return -1;
        std::int64_t best = -1;
        double bestD = 0;
        for (const Unit& u : units) {
            const double d = D2(u.p, from);
            if (d < lo || d > hi || Excl(ex, u.id)) continue;
            const double q = D2(u.p, ref);
            const bool better = best < 0 || (farthest ? q > bestD : q < bestD) || (q == bestD && u.id < best);
            if (better) best = u.id, bestD = q;
        }
        return best;
    }
    std::int64_t Clump(Vector2 p, double minR, double maxR, double radius) const {
        double lo, hi;
        if (!Ring(lo, hi, minR, maxR) || !(radius >= 0)) return -1;
        std::int64_t best = -1;
        std::size_t bestN = 0;
        for (const Unit& c : units) {
            const double d = D2(c.p, p);
            if (d < lo || d > hi) continue;
            std::size_t n = 0;
            for (const Unit& u : units) n += D2(u.p, c.p) <= radius * radius;
            if (best < 0 || n > bestN || (n == bestN && c.id < best)) best = c.id, bestN = n;
        }
        return best;
    }
    std::vector<std::int64_t> Radius(Vector2 c, double r) const {
        std::vector<std::int64_t> out;
        if (!(r >= 0)) return out;
        for (const Unit& u : units)
            if (D2(u.p, c) <= r * r) out.push_back(u.id);
        std::sort(out.begin(), out.end());
        return out;
    }
};

// A grid and a scan holding the same units, changed together; ids index cellOf.
struct Mirrored {
    UnitGrid grid;
    Scan scan;
    std::vector<UnitGrid::Cell> cellOf;
    Mirrored() { grid.Initialize(128.0); }
    void Enter(std::int64_t id, Vector2 p) {
        scan.units.push_back({id, p});
        if (cellOf.size() <= std::size_t(id)) cellOf.resize(std::size_t(id) + 1);
        cellOf[std::size_t(id)] = grid.AddUnit(id, p);
    }
    void Step(Scan::Unit& u, Vector2 p) {
        u.p = p;
        cellOf[std::size_t(u.id)] = grid.UpdateUnitPosition(cellOf[std::size_t(u.id)], u.id, p);
    }
};

std::vector<std::int64_t> Sorted(std::vector<std::int64_t> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Five units around the origin; the distances from (0, 0) are 50, 100 (twice), 200 and 400.
class UnitGridTable : public ::testing::Test {
protected:
    void SetUp() override {
        grid.Initialize(128.0);
        for (const auto& [id, p] : std::vector<std::pair<std::int64_t, Vector2>>{
                 {7, {50, 0}}, {3, {0, 100}}, {4, {-60, -80}}, {9, {200, 0}}, {12, {0, -400}}})
            cells[id] = grid.AddUnit(id, p);
    }
    UnitGrid grid;
    UnitGrid::Cell cells[16];
};

} // namespace

TEST_F(UnitGridTable, NearestAndFarthestFollowTheRingAndTheExclusions) {
    struct Case {
        const char* what;
        double minR, maxR;
        std::vector<std::int64_t> exclude;
        std::int64_t nearest, farthest;
    };
    const std::vector<Case> cases{
        {"whole map", 0, NoBound, {}, 7, 12},
        {"ends included: exactly 100..200", 100, 200, {}, 3, 9},
        {"just inside 100 excludes both at 100", 100.001, 199.999, {}, -1, -1},
        {"tie at 100 goes to the lower id", 60, 150, {}, 3, 3},
        {"excluded lower id lets the other tie win", 60, 150, {3}, 4, 4},
        {"everything excluded", 0, NoBound, {3, 4, 7, 9, 12}, -1, -1},
        {"ring beyond every unit", 401, 1000, {}, -1, -1},
        {"negative minimum counts as 0", -50, 60, {}, 7, 7},
        {"maximum below minimum", 200, 100, {}, -1, -1},
        {"zero-width ring on a unit", 400, 400, {}, 12, 12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grid.GetNearestUnit({0, 0}, c.minR, c.maxR, c.exclude), c.nearest) << c.what;
        EXPECT_EQ(grid.GetFarthestUnit({0, 0}, c.minR, c.maxR, c.exclude), c.farthest) << c.what;
    }
    EXPECT_EQ(grid.GetNearestUnit({0, 0}, std::nan(""), 100), -1);
}

// The searches skip cells by a single-precision pass; it must never decide a unit one rounding
// step beyond a range's edge, nor one at a distance too small for single precision.
TEST(UnitGrid, RangeEdgesOneRoundingStepApart) {
    UnitGrid grid;
    grid.Initialize(128.0);
    const float beyond = std::nextafter(1000.0f, 2000.0f);
    const float tiny = 1e-20f;
    grid.AddUnit(10, {1000.0f, 0});
    grid.AddUnit(11, {0, beyond}); // alone in its cell
    grid.AddUnit(8, {0, -1000.0f}); // ties with 10
    grid.AddUnit(3, {tiny, 0});
    grid.AddUnit(4, {0, 0});
    struct Case {
        const char* what;
        double minR, maxR;
        std::int64_t nearest, farthest;
    };
    const std::vector<Case> cases{
        {"edge at 1000: the tie goes to the lower id", 1000, 1000, 8, 8},
        {"up to 1000", 0, 1000, 4, 8},
        {"up to one step beyond 1000", 0, double(beyond), 4, 11},
        {"from one step beyond 1000", double(beyond), NoBound, 11, 11},
        {"from 1000", 1000, NoBound, 8, 11},
        {"a minimum below single precision", 1e-30, NoBound, 3, 11},
        {"up to the tiny distance", 0, double(tiny), 4, 3},
        {"up to below it", 0, double(tiny) * 0.5, 4, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grid.GetNearestUnit({0, 0}, c.minR, c.maxR), c.nearest) << c.what;
        EXPECT_EQ(grid.GetFarthestUnit({0, 0}, c.minR, c.maxR), c.farthest) << c.what;
    }
}

TEST_F(UnitGridTable, NearestToObjectivePicksInsideTheRingOfThePosition) {
    // From (0, 0) within 150 the candidates are 7, 3 and 4; of those 7 is nearest to (300, 0).
    EXPECT_EQ(grid.GetNearestUnitToObjectiveInRange({300, 0}, {0, 0}, 0, 150), 7);
    // Unit 9 is nearest to (300, 0) but outside the ring.
    EXPECT_EQ(grid.GetNearestUnitToObjectiveInRange({300, 0}, {0, 0}, 0, 199), 7);
    EXPECT_EQ(grid.GetNearestUnitToObjectiveInRange({300, 0}, {0, 0}, 0, 200), 9);
    EXPECT_EQ(grid.GetNearestUnitToObjectiveInRange({0, -1000}, {0, 0}, 0, NoBound, std::vector<std::int64_t>{12}), 4);
    EXPECT_EQ(grid.GetNearestUnitToObjectiveInRange({300, 0}, {5000, 5000}, 0, 100), -1);
}

// ---- The nearest search's single-precision pass over each cell ----
// The nearest search reads a cell four units a step in single precision and measures exactly only
// the units that may lie between the ring's inner edge and the best so far; its cells are judged by
// their bounds before they are looked up, through the dense window or the hash.

// A question of a ring around a point, asked again and again with the answers before it taken
// out: every answer must be the scan's, until nothing is left, and at least `atLeast` of them.
struct RingQuestion {
    Vector2 from;
    double minR, maxR;
};
void ExpectEveryAnswerInTurn(const Mirrored& m, const std::vector<RingQuestion>& questions, bool farthest,
                             std::size_t atLeast) {
    for (const RingQuestion& q : questions) {
        std::vector<std::int64_t> exclude;
        for (;;) {
            const std::int64_t expected = m.scan.Best(q.from, q.from, q.minR, q.maxR, exclude, farthest);
            ASSERT_EQ(farthest ? m.grid.GetFarthestUnit(q.from, q.minR, q.maxR, exclude)
                               : m.grid.GetNearestUnit(q.from, q.minR, q.maxR, exclude),
                      expected)
                << "from (" << q.from.x << ", " << q.from.y << ") ring " << q.minR << ".." << q.maxR << " after "
                << exclude.size() << " taken out";
            if (expected < 0) break;
            exclude.push_back(expected);
        }
        EXPECT_GT(exclude.size(), atLeast) << "the ring must hold a good part of the crowd";
    }
}

// Cells of every size from 0 to 13 units (a run of four, then the last units again with the lanes
// already read masked off): each search excludes the answers before it until nothing is left, so
// every unit of every cell in the ring must be found once, in the scan's order.
TEST(UnitGridNearest, EveryUnitOfCellsOfEverySizeIsFoundInTurn) {
    Engine::RandomGenerator rng(7177);
    Mirrored m;
    std::int64_t nextId = 500;
    for (int size = 0; size <= 13; ++size) {
        const int cx = 3 + size % 4, cy = 2 + size / 4;
        for (int k = 0; k < size; ++k)
            m.Enter(nextId++, {float(cx * 128 + rng.RandfRange(0, 128)), float(cy * 128 + rng.RandfRange(0, 128))});
    }
    const std::vector<RingQuestion> queries{
        {{640, 448}, 0, NoBound},   // from inside the crowd
        {{640, 448}, 120, 400},     // a ring with an inner edge
        {{-900, -700}, 0, NoBound}, // from far outside: the first rings miss the crowd
        {{700, 900}, 200, 350},     // from above, both edges across the crowd
    };
    ExpectEveryAnswerInTurn(m, queries, false, 15);
}

// Packed, spread, lattice and outlying crowds walking, thinning and filling between rounds of
// questions: rings with and without an inner edge, edges on the lattice's exact distances (units
// of 3-4-5 triangles around the lattice's centres tie at every multiple of 5), the scan's answers
// taken out one after the other, questions from outside the crowd and next to outliers that the
// dense window does not reach.
TEST(UnitGridNearest, AnswersLikeTheScanInEveryKindOfCrowd) {
    enum class Crowd { Packs, Spread, Lattice, Outliers };
    for (const Crowd crowd : {Crowd::Packs, Crowd::Spread, Crowd::Lattice, Crowd::Outliers}) {
        Engine::RandomGenerator rng(4400 + int(crowd));
        Mirrored m;
        const std::vector<Vector2> centres{{0, 0}, {384, -256}, {-512, 128}};
        const std::vector<Vector2> outliers{{1e6f, 1e6f}, {-2e6f, 5e5f}, {3e8f, -3e8f}};
        const auto spot = [&]() -> Vector2 {
            switch (crowd) {
                case Crowd::Packs: {
                    const Vector2 c = centres[std::size_t(rng.RandiRange(0, 2))];
                    return {float(c.x + rng.Randfn(0, 40)), float(c.y + rng.Randfn(0, 40))};
                }
                case Crowd::Lattice: {
                    if (rng.Randf() < 0.2) return {float(rng.RandfRange(-800, 800)), float(rng.RandfRange(-500, 500))};
                    const Vector2 c = centres[std::size_t(rng.RandiRange(0, 2))];
                    const int k = int(rng.RandiRange(0, 40));
                    const bool swap = rng.Randf() < 0.5;
                    const float sx = rng.Randf() < 0.5 ? -1.0f : 1.0f, sy = rng.Randf() < 0.5 ? -1.0f : 1.0f;
                    return {c.x + sx * float((swap ? 4 : 3) * k), c.y + sy * float((swap ? 3 : 4) * k)};
                }
                default:
                    return {float(rng.RandfRange(-900, 900)), float(rng.RandfRange(-600, 600))};
            }
        };
        std::int64_t nextId = 0;
        for (; nextId < 900; ++nextId) m.Enter(nextId, spot());
        if (crowd == Crowd::Outliers)
            for (const Vector2 p : outliers) {
                m.Enter(nextId++, p);
                m.Enter(nextId++, {p.x + 40, p.y - 30});
            }
        int found = 0;
        for (int round = 0; round < 4; ++round) {
            for (int q = 0; q < 120; ++q) {
                const double where = rng.Randf();
                Vector2 p = where < 0.4   ? centres[std::size_t(q % 3)]
                            : where < 0.8 ? spot()
                                          : Vector2{float(rng.RandfRange(-3000, 3000)), float(rng.RandfRange(-3000, 3000))};
                if (crowd == Crowd::Outliers && q % 6 == 5) p = outliers[std::size_t(q % 3)] + Vector2{10, 10};
                const double roll = rng.Randf();
                const double minR = roll < 0.4 ? 0.0 : roll < 0.6 ? 120.0 : 5.0 * rng.RandiRange(0, 60);
                const double span = rng.Randf();
                const double maxR = span < 0.1   ? NoBound
                                    : span < 0.2 ? minR
                                    : span < 0.6 ? minR + 5.0 * rng.RandiRange(0, 90)
                                                 : minR + rng.RandfRange(0, 450);
                std::vector<std::int64_t> exclude;
                for (int i = 0; i < q % 4; ++i)
                    if (const std::int64_t best = m.scan.Best(p, p, minR, maxR, exclude, false); best >= 0) exclude.push_back(best);
                if (q % 4 == 3)
                    for (int i = 0; i < 3; ++i) exclude.push_back(rng.RandiRange(0, nextId - 1));
                const std::int64_t expected = m.scan.Best(p, p, minR, maxR, exclude, false);
                EXPECT_EQ(m.grid.GetNearestUnit(p, minR, maxR, exclude), expected)
                    << "crowd " << int(crowd) << " round " << round << " query " << q << " from (" << p.x << ", " << p.y
                    << ") ring " << minR << ".." << maxR << " excluding " << exclude.size();
                found += expected >= 0;
            }
            // Everyone steps (lattice units by whole units, a few far across the map), a few
            // leave and a few arrive.
            for (Scan::Unit& u : m.scan.units) {
                if (std::fabs(u.p.x) > 1e5f) continue;
                const bool onLattice = u.p.x == std::floor(u.p.x) && u.p.y == std::floor(u.p.y);
                m.Step(u, rng.Randf() < 0.03 ? spot()
                          : onLattice        ? Vector2{u.p.x + float(rng.RandiRange(-1, 1) * 3), u.p.y + float(rng.RandiRange(-1, 1) * 4)}
                                             : Vector2{u.p.x + float(rng.RandfRange(-30, 30)), u.p.y + float(rng.RandfRange(-30, 30))});
            }
            for (int i = 0; i < 60; ++i) {
                const std::size_t k = std::size_t(rng.RandiRange(0, std::int64_t(m.scan.units.size()) - 1));
                const std::int64_t id = m.scan.units[k].id;
                if (i % 2)
                    EXPECT_TRUE(m.grid.RemoveUnit(m.cellOf[std::size_t(id)], id));
                else
                    m.grid.RemoveFromAllCells(id);
                m.scan.units.erase(m.scan.units.begin() + std::ptrdiff_t(k));
            }
            for (int i = 0; i < 40; ++i) m.Enter(nextId++, spot());
            ASSERT_EQ(m.grid.GetUnitCount(), m.scan.units.size());
        }
        EXPECT_GT(found, 300) << "crowd " << int(crowd) << ": most questions must find something";
    }
}

TEST_F(UnitGridTable, RadiusAndClump) {
    EXPECT_EQ(Sorted(grid.GetUnitsInRadius({0, 0}, 100)), (std::vector<std::int64_t>{3, 4, 7}));
    EXPECT_EQ(Sorted(grid.GetUnitsInRadius({0, 0}, 99.9)), (std::vector<std::int64_t>{7}));
    EXPECT_TRUE(grid.GetUnitsInRadius({0, 0}, -1).empty());
    // Within radius 120 only 7 and 3 (111.8 apart) see each other: two clumps of two.
    // Clumps of equal size go to the lower id; with a radius of 160 unit 7 reaches 9 as well.
    EXPECT_EQ(grid.FindLargestClump({0, 0}, 0, NoBound, 120), 3);
    EXPECT_EQ(grid.FindLargestClump({0, 0}, 0, NoBound, 160), 7);
    // A circle around anyone holds everyone: the lowest id in the ring stands for the clump.
    EXPECT_EQ(grid.FindLargestClump({0, 0}, 0, NoBound, NoBound), 3);
    EXPECT_EQ(grid.FindLargestClump({0, 0}, 150, NoBound, 5000), 9);
    // Candidates come from the ring only, but every unit is counted around them.
    EXPECT_EQ(grid.FindLargestClump({0, 0}, 150, 250, 160), 9);
    EXPECT_EQ(grid.FindLargestClump({0, 0}, 500, 600, 160), -1);
    EXPECT_EQ(grid.FindLargestClump({0, 0}, 0, 100, -1), -1);

    // A step inside its cell brings 4 next to 7: the next search sees it.
    EXPECT_EQ(grid.UpdateUnitPosition(cells[4], 4, {-10, -20}), cells[4]);
    EXPECT_EQ(grid.FindLargestClump({0, 0}, 0, NoBound, 120), 7);
}

TEST_F(UnitGridTable, MovingAcrossACellBoundaryMovesTheEntry) {
    // 7 sits at (50, 0) in cell (0, 0); 3 at (0, 100) shares that cell.
    EXPECT_EQ(cells[7], (UnitGrid::Cell{0, 0}));
    const UnitGrid::Cell sameCell = grid.UpdateUnitPosition(cells[7], 7, {127.5f, 20});
    EXPECT_EQ(sameCell, (UnitGrid::Cell{0, 0}));
    EXPECT_EQ(grid.GetNearestUnit({127, 20}, 0, 1), 7) << "a stay in the cell still stores the position";

    const UnitGrid::Cell moved = grid.UpdateUnitPosition(sameCell, 7, {128.0f, -0.5f});
    EXPECT_EQ(moved, (UnitGrid::Cell{1, -1}));
    EXPECT_EQ(grid.GetNearestUnit({128, -0.5f}, 0, 0.1), 7);
    EXPECT_EQ(grid.GetNearestUnit({50, 0}, 0, 10), -1);
    EXPECT_FALSE(grid.RemoveUnit(sameCell, 7)) << "the old cell no longer holds it";
    EXPECT_EQ(grid.GetNearestUnit({128, -0.5f}, 0, 0.1), 7) << "a failed removal leaves the unit in place";
    EXPECT_TRUE(grid.RemoveUnit(moved, 7));
    EXPECT_FALSE(grid.RemoveUnit(moved, 7));
    EXPECT_EQ(grid.GetUnitCount(), 4u);
    // The other unit of the old cell is still there after the swap inside the cell.
    EXPECT_EQ(grid.GetNearestUnit({0, 100}, 0, 1), 3);
    EXPECT_TRUE(grid.RemoveUnit(cells[3], 3));
}

TEST_F(UnitGridTable, StaleCellsAndUnknownIds) {
    // A creature that hands back a wrong cell is still moved from where it really is.
    const UnitGrid::Cell c = grid.UpdateUnitPosition(UnitGrid::NoCell, 9, {-500, 300});
    EXPECT_EQ(c, (UnitGrid::Cell{-4, 2}));
    EXPECT_EQ(grid.GetNearestUnit({-500, 300}, 0, 1), 9);
    EXPECT_EQ(grid.GetNearestUnit({200, 0}, 0, 10), -1);
    // An id the grid does not hold is not brought back by an update.
    EXPECT_EQ(grid.UpdateUnitPosition(UnitGrid::NoCell, 42, {0, 0}), UnitGrid::NoCell);
    EXPECT_FALSE(grid.HasUnit(42));
    // Adding a held id again moves it instead of doubling it.
    grid.AddUnit(12, {10, 10});
    EXPECT_EQ(grid.GetUnitCount(), 5u);
    EXPECT_EQ(Sorted(grid.GetUnitsInRadius({10, 10}, 0.5)), (std::vector<std::int64_t>{12}));
}

TEST_F(UnitGridTable, RemoveFromAllCellsAndReinitialize) {
    grid.RemoveFromAllCells(4);
    grid.RemoveFromAllCells(4);
    grid.RemoveFromAllCells(1234);
    EXPECT_EQ(grid.GetUnitCount(), 4u);
    EXPECT_FALSE(grid.HasUnit(4));
    EXPECT_EQ(grid.GetNearestUnit({-60, -80}, 0, 1), -1);
    EXPECT_FALSE(grid.RemoveUnit(cells[4], 4));
    // Emptying the outermost cell shrinks the searched area without losing the rest.
    grid.RemoveFromAllCells(12);
    EXPECT_EQ(grid.GetFarthestUnit({0, 0}, 0, NoBound), 9);
    grid.Initialize(128.0);
    EXPECT_EQ(grid.GetUnitCount(), 0u);
    EXPECT_EQ(grid.GetNearestUnit({0, 0}, 0, NoBound), -1);
    EXPECT_EQ(grid.FindLargestClump({0, 0}, 0, NoBound, 10), -1);
}

TEST(UnitGrid, RefusesBadInputWithALoggedError) {
    LogCapture log;
    UnitGrid grid;
    grid.Initialize(0.0);
    EXPECT_EQ(grid.GetCellSize(), 128.0);
    EXPECT_EQ(grid.AddUnit(-1, {0, 0}), UnitGrid::NoCell);
    EXPECT_EQ(grid.AddUnit(1, {std::nanf(""), 0}), UnitGrid::NoCell);
    EXPECT_EQ(grid.AddUnit(2, {2e9f, 0}), UnitGrid::NoCell);
    EXPECT_EQ(grid.GetUnitCount(), 0u);
    const UnitGrid::Cell c = grid.AddUnit(3, {10, 10});
    EXPECT_EQ(grid.UpdateUnitPosition(c, 3, {INFINITY, 0}), c);
    EXPECT_EQ(grid.GetNearestUnit({10, 10}, 0, 0), 3) << "a refused update keeps the last position";
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 5u);
    for (const std::string& line : lines) EXPECT_EQ(line.rfind("[ERR][UnitGrid]: ", 0), 0u) << line;
}

// 2,000 units over a map that spans negative cells, some on shared lattice points so that exact
// ties happen, moved and removed between rounds of queries of every kind.
TEST(UnitGrid, AnswersLikeABruteForceScan) {
    Engine::RandomGenerator rng(20240611);
    Mirrored m;
    UnitGrid& grid = m.grid;
    Scan& scan = m.scan;
    const auto randomPoint = [&]() -> Vector2 {
        if (rng.Randf() < 0.3) // lattice points: equal distances from lattice queries
            return {float(rng.RandiRange(-28, 28) * 32), float(rng.RandiRange(-15, 15) * 32)};
        return {float(rng.RandfRange(-900, 900)), float(rng.RandfRange(-500, 500))};
    };
    for (std::int64_t id = 0; id < 2000; ++id) m.Enter(id, randomPoint());
    // A few units flung far off the map stretch the searched area to millions of cells.
    for (std::int64_t id = 2000; id < 2004; ++id) m.Enter(id, {id % 2 ? 4e8f : -3e8f, id < 2002 ? 5e7f : -2e8f});
    const auto randomRange = [&](double& minR, double& maxR) {
        minR = rng.Randf() < 0.5 ? 0.0 : rng.RandfRange(0, 300);
        const double roll = rng.Randf();
        maxR = roll < 0.1 ? NoBound : roll < 0.15 ? minR : minR + rng.RandfRange(0, 600);
        if (rng.Randf() < 0.3) minR = std::round(minR / 32) * 32, maxR = std::round(maxR / 32) * 32;
    };
    int answered = 0, found = 0;
    for (int round = 0; round < 5; ++round) {
        for (int q = 0; q < 100; ++q) {
            const Vector2 p = rng.Randf() < 0.3 ? Vector2{float(rng.RandiRange(-28, 28) * 32), float(rng.RandiRange(-15, 15) * 32)} : randomPoint();
            double minR, maxR;
            randomRange(minR, maxR);
            std::vector<std::int64_t> exclude;
            if (rng.Randf() < 0.5) {
                const std::int64_t near = scan.Best(p, p, minR, maxR, {}, false);
                if (near >= 0) exclude.push_back(near);
                for (int i = 0; i < 5; ++i) exclude.push_back(rng.RandiRange(0, 1999));
            }
            const std::string what = "round " + std::to_string(round) + " query " + std::to_string(q);
            switch (q % 5) {
                case 0: {
                    const std::int64_t expected = scan.Best(p, p, minR, maxR, exclude, false);
                    EXPECT_EQ(grid.GetNearestUnit(p, minR, maxR, exclude), expected) << what;
                    found += expected >= 0;
                    break;
                }
                case 1: {
                    const std::int64_t expected = scan.Best(p, p, minR, maxR, exclude, true);
                    EXPECT_EQ(grid.GetFarthestUnit(p, minR, maxR, exclude), expected) << what;
                    found += expected >= 0;
                    break;
                }
                case 2: {
                    const Vector2 objective = randomPoint();
                    const std::int64_t expected = scan.Best(p, objective, minR, maxR, exclude, false);
                    EXPECT_EQ(grid.GetNearestUnitToObjectiveInRange(objective, p, minR, maxR, exclude), expected)
                        << what;
                    found += expected >= 0;
                    break;
                }
                case 3: {
                    const double r = rng.RandfRange(0, 400);
                    const std::vector<std::int64_t> expected = scan.Radius(p, r);
                    EXPECT_EQ(Sorted(grid.GetUnitsInRadius(p, r)), expected) << what;
                    found += !expected.empty();
                    break;
                }
                default: {
                    const double roll = rng.Randf();
                    const double radius = roll < 0.2 ? 64.0 : roll < 0.3 ? 5000.0 : rng.RandfRange(0, 250);
                    maxR = std::min(maxR, minR + 300);
                    const std::int64_t expected = scan.Clump(p, minR, maxR, radius);
                    EXPECT_EQ(grid.FindLargestClump(p, minR, maxR, radius), expected) << what;
                    found += expected >= 0;
                    break;
                }
            }
            ++answered;
        }
        // Walk everyone a step (many cross cells), and take a tenth of the units out.
        for (std::size_t i = 0; i + 4 < scan.units.size(); ++i) {
            Scan::Unit& u = scan.units[i];
            m.Step(u, rng.Randf() < 0.05 ? randomPoint()
                                         : Vector2{u.p.x + float(rng.RandfRange(-60, 60)), u.p.y + float(rng.RandfRange(-60, 60))});
        }
        for (int i = 0; i < 200 && !scan.units.empty(); ++i) {
            const std::size_t k = std::size_t(rng.RandiRange(0, std::int64_t(scan.units.size()) - 5));
            const std::int64_t id = scan.units[k].id;
            if (i % 2)
                EXPECT_TRUE(grid.RemoveUnit(m.cellOf[std::size_t(id)], id));
            else
                grid.RemoveFromAllCells(id);
            scan.units.erase(scan.units.begin() + std::ptrdiff_t(k));
        }
        ASSERT_EQ(grid.GetUnitCount(), scan.units.size());
    }
    EXPECT_EQ(answered, 500);
    EXPECT_GT(found, 400) << "most queries must find something, or the comparison proves little";
}

// The farthest search walks the cells from the range's outer edge inward and reads each cell four
// units at a time: a crowd on the map alone (no outlier stretching the searched area), with cells
// of every fill, lattice points at equal distances, range edges on lattice distances, inner edges
// that cut whole cells away, and exclusions that take out the best answers one by one.
TEST(UnitGrid, FarthestAnswersLikeABruteForceScanInACrowdOnTheMap) {
    Engine::RandomGenerator rng(9031);
    Mirrored m;
    Scan& scan = m.scan;
    const auto lattice = [&] { return Vector2{float(rng.RandiRange(-24, 24) * 16), float(rng.RandiRange(-16, 16) * 16)}; };
    for (std::int64_t id = 0; id < 1500; ++id) {
        const double roll = rng.Randf();
        m.Enter(id, roll < 0.4   ? lattice()
                    : roll < 0.6 ? Vector2{float(100 + rng.Randfn(0, 25)), float(-60 + rng.Randfn(0, 25))}
                                 : Vector2{float(rng.RandfRange(-400, 400)), float(rng.RandfRange(-260, 260))});
    }
    int found = 0;
    for (int round = 0; round < 4; ++round) {
        for (int q = 0; q < 150; ++q) {
            const Vector2 p = q % 3 ? lattice() : Vector2{float(rng.RandfRange(-500, 500)), float(rng.RandfRange(-300, 300))};
            const double minR = q % 4 == 0 ? 0.0 : std::round(rng.RandfRange(0, 400) / 16) * 16;
            const double roll = rng.Randf();
            const double maxR = roll < 0.1   ? NoBound
                                : roll < 0.2 ? minR
                                : roll < 0.6 ? minR + std::round(rng.RandfRange(0, 500) / 16) * 16
                                             : minR + rng.RandfRange(0, 500);
            // Take out the scan's answers one after the other, then a few others.
            std::vector<std::int64_t> exclude;
            const int taken = q % 5;
            for (int i = 0; i < taken; ++i)
                if (const std::int64_t best = scan.Best(p, p, minR, maxR, exclude, true); best >= 0) exclude.push_back(best);
            if (taken > 2)
                for (int i = 0; i < 4; ++i) exclude.push_back(rng.RandiRange(0, 1499));
            const std::int64_t expected = scan.Best(p, p, minR, maxR, exclude, true);
            EXPECT_EQ(m.grid.GetFarthestUnit(p, minR, maxR, exclude), expected)
                << "round " << round << " query " << q << " from (" << p.x << ", " << p.y << ") ring " << minR << ".." << maxR;
            found += expected >= 0;
        }
        for (Scan::Unit& u : scan.units)
            m.Step(u, u.p.x == std::floor(u.p.x) ? Vector2{u.p.x + float(rng.RandiRange(-8, 8)), u.p.y}
                                                 : Vector2{u.p.x + float(rng.RandfRange(-20, 20)), u.p.y + float(rng.RandfRange(-20, 20))});
    }
    EXPECT_GT(found, 450) << "most queries must find something, or the comparison proves little";
}

// The match moves every creature a little each frame, and creatures enter and leave between the
// carriages' questions: the clump search keeps what it measured across frames and must still
// answer exactly like the scan. Units on a lattice stepping whole units keep exact ties and pairs
// exactly on the radius; the frames cross the rebuild points of drift, of units entering and of
// units leaving, one at a time and together.
TEST(UnitGrid, AnswersLikeABruteForceScanWhileTheCrowdDrifts) {
    Engine::RandomGenerator rng(77031);
    Mirrored m;
    UnitGrid& grid = m.grid;
    Scan& scan = m.scan;
    std::int64_t nextId = 0;
    const auto randomPoint = [&]() -> Vector2 {
        const double roll = rng.Randf();
        if (roll < 0.4) return {float(rng.RandiRange(-20, 20) * 16), float(rng.RandiRange(-12, 12) * 16)};
        if (roll < 0.7) // a tight pack
            return {float(200 + rng.Randfn(0, 30)), float(-100 + rng.Randfn(0, 30))};
        return {float(rng.RandfRange(-600, 600)), float(rng.RandfRange(-400, 400))};
    };
    const auto enter = [&](Vector2 p) { m.Enter(nextId++, p); };
    for (int i = 0; i < 700; ++i) enter(randomPoint());
    const double radii[] = {16.0, 32.0, 48.0, 64.0, 100.0, 150.0};
    int answered = 0, found = 0;
    for (int frame = 0; frame < 60; ++frame) {
        // Everyone steps: whole units on the lattice, up to two units otherwise, sometimes nobody.
        if (frame % 7 != 3)
            for (Scan::Unit& u : scan.units) {
                const bool lattice = u.p.x == std::floor(u.p.x) && u.p.y == std::floor(u.p.y);
                m.Step(u, lattice ? Vector2{u.p.x + float(rng.RandiRange(-1, 1)), u.p.y + float(rng.RandiRange(-1, 1))}
                                  : Vector2{u.p.x + float(rng.RandfRange(-2, 2)), u.p.y + float(rng.RandfRange(-2, 2))});
            }
        // Arrivals and departures: a few most frames, many now and then. A few arrivals land
        // together beside a unit, so that they alone make the largest clump there.
        const int arrivals = frame % 10 == 5 ? 20 : frame % 3 == 0 ? rng.RandiRange(0, 6) : 0;
        const int departures = frame % 10 == 8 ? 40 : frame % 2 == 0 ? rng.RandiRange(0, 6) : 0;
        const Vector2 beside = scan.units[std::size_t(rng.RandiRange(0, std::int64_t(scan.units.size()) - 1))].p;
        for (int i = 0; i < arrivals; ++i)
            enter(i < 6 ? Vector2{beside.x + float(rng.RandiRange(-4, 4)), beside.y + float(rng.RandiRange(-4, 4))}
                        : randomPoint());
        for (int i = 0; i < departures && !scan.units.empty(); ++i) {
            const std::size_t k = std::size_t(rng.RandiRange(0, std::int64_t(scan.units.size()) - 1));
            const std::int64_t id = scan.units[k].id;
            EXPECT_TRUE(grid.RemoveUnit(m.cellOf[std::size_t(id)], id));
            scan.units.erase(scan.units.begin() + std::ptrdiff_t(k));
        }
        ASSERT_EQ(grid.GetUnitCount(), scan.units.size());
        for (int q = 0; q < 12; ++q) {
            const double where = rng.Randf();
            const Vector2 p = where < 0.2   ? beside
                              : where < 0.6 ? Vector2{float(rng.RandiRange(-20, 20) * 16), float(rng.RandiRange(-12, 12) * 16)}
                                            : randomPoint();
            const double minR = rng.Randf() < 0.5 ? 0.0 : std::round(rng.RandfRange(0, 200) / 16) * 16;
            const double maxR = minR + (rng.Randf() < 0.5 ? std::round(rng.RandfRange(16, 400) / 16) * 16 : rng.RandfRange(0, 400));
            const std::string what = "frame " + std::to_string(frame) + " query " + std::to_string(q);
            if (q % 4 == 0) {
                const std::int64_t expected = scan.Best(p, p, minR, maxR, {}, q % 8 == 0);
                EXPECT_EQ(q % 8 == 0 ? grid.GetFarthestUnit(p, minR, maxR) : grid.GetNearestUnit(p, minR, maxR), expected)
                    << what;
                found += expected >= 0;
            } else {
                // The carriages' radii repeat from frame to frame; now and then one asks wider.
                const double radius = q == 7 && frame % 9 == 0 ? rng.RandfRange(150, 240) : radii[(q + frame) % 6];
                const std::int64_t expected = scan.Clump(p, minR, maxR, radius);
                EXPECT_EQ(grid.FindLargestClump(p, minR, maxR, radius), expected) << what << " radius " << radius;
                found += expected >= 0;
            }
            ++answered;
        }
    }
    EXPECT_EQ(answered, 720);
    EXPECT_GT(found, 600) << "most queries must find something, or the comparison proves little";
}

// Between two builds of the clump table the crowd keeps walking, units arrive and die (some
// between two questions of the same frame), and now and then a question asks a radius beyond the
// table's reach: every answer is the scan's. Arrivals land together where only they stand, so
// that they alone make the largest clump around the spot they are asked from; the dead are taken
// from the clump just found.
TEST(UnitGrid, ClumpSearchBetweenTableBuildsAnswersLikeTheScan) {
    Engine::RandomGenerator rng(6021);
    Mirrored m;
    std::int64_t nextId = 0;
    for (int i = 0; i < 600; ++i)
        m.Enter(nextId++, i % 2 ? Vector2{float(rng.RandiRange(-40, 40) * 4), float(rng.RandiRange(-30, 30) * 4)}
                                : Vector2{float(rng.RandfRange(-700, 700)), float(rng.RandfRange(-450, 450))});
    const auto check = [&](const std::string& what, Vector2 p, double minR, double maxR, double radius) {
        const std::int64_t expected = m.scan.Clump(p, minR, maxR, radius);
        EXPECT_EQ(m.grid.FindLargestClump(p, minR, maxR, radius), expected) << what << " radius " << radius;
        return expected;
    };
    check("first question", {0, 0}, 0.0, 450.0, 60.0);
    int arrivalsAnswered = 0;
    for (int frame = 0; frame < 18; ++frame) {
        const std::string what = "frame " + std::to_string(frame);
        // Small steps, so that the table serves several frames in a row; units on the lattice step
        // whole units and keep exact distances on the radii asked.
        if (frame % 5 != 2)
            for (Scan::Unit& u : m.scan.units) {
                const bool lattice = u.p.x == std::floor(u.p.x) && u.p.y == std::floor(u.p.y);
                m.Step(u, lattice ? Vector2{u.p.x + float(rng.RandiRange(-1, 1)), u.p.y}
                                  : Vector2{u.p.x + float(rng.RandfRange(-0.6, 0.6)), u.p.y + float(rng.RandfRange(-0.6, 0.6))});
            }
        if (frame % 3 == 1) {
            // Six arrive within a few units of each other, far from the pack.
            const Vector2 spot{float(rng.RandfRange(250, 650)), float(rng.RandfRange(-400, 400))};
            for (int i = 0; i < 6; ++i) m.Enter(nextId++, {spot.x + float(i % 3) * 2.0f, spot.y + float(i / 3) * 2.0f});
            const std::int64_t found = check(what + " beside the arrivals", spot, 0.0, 40.0, 10.0);
            arrivalsAnswered += found >= nextId - 6;
        }
        for (int q = 0; q < 6; ++q) {
            const Vector2 p{float(rng.RandiRange(-50, 50) * 4), float(rng.RandiRange(-40, 40) * 4)};
            check(what + " question " + std::to_string(q), p, q % 2 ? 40.0 : 0.0, 120.0 + 60 * q, 20.0 + 16 * q);
        }
        // The heart of the clump just found dies between two questions of the frame.
        if (frame % 2 == 0) {
            const Vector2 p{0, 0};
            const std::int64_t best = check(what + " before a death", p, 0.0, 300.0, 40.0);
            ASSERT_GE(best, 0);
            EXPECT_TRUE(m.grid.RemoveUnit(m.cellOf[std::size_t(best)], best));
            m.scan.units.erase(std::find_if(m.scan.units.begin(), m.scan.units.end(),
                                            [&](const Scan::Unit& u) { return u.id == best; }));
            check(what + " after a death", p, 0.0, 300.0, 40.0);
        }
        check(what + " beyond the table's reach", {0, 0}, 0.0, 300.0, 300.0);
    }
    EXPECT_EQ(arrivalsAnswered, 6) << "the arrivals must make the clump they are asked beside";
}

// A crowd packed so tight that its pairs are too many to list: the clump search goes without its
// table, frame after frame, still answers like the scan, and keeps no room for the table it
// gave up on (the counts it began would be megabytes held for nothing).
TEST(UnitGrid, ClumpInACrowdTooTightForTheNeighbourTable) {
    Engine::RandomGenerator rng(5150);
    Mirrored m;
    for (std::int64_t id = 0; id < 3000; ++id) m.Enter(id, {float(rng.RandiRange(0, 90)), float(rng.RandiRange(0, 90))});
    const std::size_t unitsAlone = m.grid.ReservedBytes();
    for (int frame = 0; frame < 3; ++frame) {
        for (const double radius : {20.0, 45.0, 150.0}) {
            const Vector2 p{float(rng.RandiRange(0, 90)), float(rng.RandiRange(0, 90))};
            EXPECT_EQ(m.grid.FindLargestClump(p, 10.0, 40.0, radius), m.scan.Clump(p, 10.0, 40.0, radius))
                << "frame " << frame << " radius " << radius;
        }
        for (Scan::Unit& u : m.scan.units) m.Step(u, {u.p.x + float(rng.RandiRange(-1, 1)), u.p.y});
    }
    EXPECT_EQ(m.grid.FindLargestClump({45, 45}, 0.0, 40.0, 20.0), m.scan.Clump({45, 45}, 0.0, 40.0, 20.0));
    // The units' own storage and the search's finer grid of them, a few words a unit.
    EXPECT_LT(m.grid.ReservedBytes(), unitsAlone + m.scan.units.size() * 64);
}

// Narrow rings hold a handful of candidates in the thick of two packs, so that a count off by
// one changes the answer: the crowd walks (the table serving several frames, then built anew),
// units enter inside the packs and the ring (candidates the table has no row for, counted off the
// finer grid of the last build) and die between questions; lattice units and whole radii put
// neighbours exactly on the circle. The radii run from a few units to past the table's reach.
TEST(UnitGrid, ClumpCountsOfListedRowsAndNewcomersAnswerLikeTheScan) {
    Engine::RandomGenerator rng(31337);
    Mirrored m;
    std::int64_t nextId = 0;
    const Vector2 packs[] = {{-150, 40}, {170, -60}};
    const auto packPoint = [&](bool lattice) -> Vector2 {
        const Vector2 c = packs[rng.RandiRange(0, 1)];
        if (lattice) return {float(std::round(c.x + rng.Randfn(0, 45))), float(std::round(c.y + rng.Randfn(0, 45)))};
        return {float(c.x + rng.Randfn(0, 60)), float(c.y + rng.Randfn(0, 60))};
    };
    for (int i = 0; i < 1200; ++i) m.Enter(nextId++, i % 3 ? packPoint(i % 3 == 1) : Vector2{float(rng.RandfRange(-700, 700)), float(rng.RandfRange(-450, 450))});
    int asked = 0, withRivals = 0;
    const auto ask = [&](const std::string& what, const Vector2* near = nullptr) {
        const Vector2 p = near ? *near : packPoint(rng.Randf() < 0.5);
        const double minR = near ? 0.0 : rng.RandiRange(0, 60), maxR = minR + rng.RandiRange(3, 9);
        const double roll = rng.Randf();
        const double radius = roll < 0.5 ? double(rng.RandiRange(5, 220)) : roll < 0.9 ? rng.RandfRange(5, 230) : rng.RandfRange(230, 320);
        int inRing = 0;
        for (const Scan::Unit& u : m.scan.units) {
            const double d = Scan::D2(u.p, p);
            inRing += d >= minR * minR && d <= maxR * maxR;
        }
        withRivals += inRing >= 2;
        ++asked;
        EXPECT_EQ(m.grid.FindLargestClump(p, minR, maxR, radius), m.scan.Clump(p, minR, maxR, radius))
            << what << " at (" << p.x << ", " << p.y << ") ring " << minR << "-" << maxR << " radius " << radius;
    };
    for (int frame = 0; frame < 40; ++frame) {
        const std::string what = "frame " + std::to_string(frame);
        // Every unit walks its own way, about a unit a frame; lattice units keep whole coordinates.
        for (Scan::Unit& u : m.scan.units) {
            const bool lattice = u.p.x == std::floor(u.p.x) && u.p.y == std::floor(u.p.y);
            const float step = u.id % 2 ? 1.0f : -1.0f;
            m.Step(u, lattice ? Vector2{u.p.x + step * float(rng.RandiRange(0, 2)), u.p.y + float(rng.RandiRange(-1, 1))}
                              : Vector2{u.p.x + step * float(rng.RandfRange(0, 1.6)), u.p.y + float(rng.RandfRange(-0.8, 0.8))});
        }
        for (int q = 0; q < 6; ++q) ask(what + " question " + std::to_string(q));
        // Arrivals, each asked about from right beside it: its ring holds it and a few old hands.
        if (frame % 3 == 0)
            for (int i = 0; i < 4; ++i) m.Enter(nextId++, packPoint(i % 2 == 0));
        for (int q = 0; q < 4; ++q) {
            const Vector2 p = m.scan.units[m.scan.units.size() - 1 - std::size_t(rng.RandiRange(0, 3))].p;
            ask(what + " beside an arrival, question " + std::to_string(q), &p);
        }
        if (frame % 4 == 1) {
            for (int i = 0; i < 3; ++i) {
                const std::size_t k = std::size_t(rng.RandiRange(0, int(m.scan.units.size()) - 1));
                const std::int64_t id = m.scan.units[k].id;
                ASSERT_TRUE(m.grid.RemoveUnit(m.cellOf[std::size_t(id)], id));
                m.scan.units.erase(m.scan.units.begin() + std::ptrdiff_t(k));
            }
            for (int q = 0; q < 4; ++q) ask(what + " after deaths, question " + std::to_string(q));
        }
    }
    EXPECT_GT(withRivals, asked * 3 / 4) << "most rings must hold rival candidates, or the counts go untested";
}

// ---- Clump counts settled on the radius's edge ----
// A candidate's count tests its listed neighbours in single precision first, four at a time, and
// settles exactly only those within rounding of the radius; the table's rows and a row's
// neighbours are measured four units a step. Units stand on a lattice of 3-4-5 triangles in
// clusters of one to eleven (every length of a last group of four), many nudged one rounding step
// off the lattice, so that pairs lie exactly on whole radii or a hair inside or outside them:
// near the origin, where that hair is within single precision's doubt, and far out, where
// coordinates are large. Lattice duplicates and radii of zero or next to nothing count the units
// on the very spot. Between frames a few units step a lattice unit (the table is built anew) or a
// rounding step (the table serves on), some arrive and some die.
TEST(UnitGrid, ClumpCountsOnTheRadiusEdgeAnswerLikeTheScan) {
    {
        // Five units in a row closer than single precision can square, beside three on one spot.
        Mirrored tiny;
        for (int i = 0; i < 5; ++i) tiny.Enter(i, {float(i) * 1e-30f, 0});
        for (int i = 5; i < 8; ++i) tiny.Enter(i, {24, 0});
        for (const double radius : {1e-35, 1e-30, 2e-30, 0.0})
            EXPECT_EQ(tiny.grid.FindLargestClump({0, 0}, 0.0, 100.0, radius), tiny.scan.Clump({0, 0}, 0.0, 100.0, radius))
                << "radius " << radius;
    }
    Engine::RandomGenerator rng(90417);
    Mirrored m;
    std::int64_t nextId = 0;
    const Vector2 spots[] = {{0, 0}, {-37, 52}, {65536, -40960}};
    const auto nudged = [&](float v) {
        const double roll = rng.Randf();
        return roll < 0.25 ? std::nextafter(v, 1e30f) : roll < 0.5 ? std::nextafter(v, -1e30f) : v;
    };
    const auto clusterPoint = [&](Vector2 c) -> Vector2 {
        return {nudged(c.x + float(3 * rng.RandiRange(-3, 3))), nudged(c.y + float(4 * rng.RandiRange(-3, 3)))};
    };
    std::vector<Vector2> centres;
    for (const Vector2 spot : spots)
        for (int cluster = 0; cluster < 40; ++cluster) {
            const Vector2 c{spot.x + float(12 * rng.RandiRange(-10, 10)), spot.y + float(12 * rng.RandiRange(-10, 10))};
            centres.push_back(c);
            for (std::int64_t i = 0, size = rng.RandiRange(1, 11); i < size; ++i) m.Enter(nextId++, clusterPoint(c));
        }
    const double radii[] = {0.0, 1e-20, 3.0, 4.0, 5.0, std::nextafter(5.0, 0.0), 10.0, 15.0, 20.0, 25.0, 40.0, 60.0, 130.0, 200.0};
    int asked = 0, notFirstInRing = 0;
    for (int frame = 0; frame < 24; ++frame) {
        const std::string what = "frame " + std::to_string(frame);
        const bool lattice = frame % 3 == 0;
        for (Scan::Unit& u : m.scan.units) {
            if (rng.Randf() >= 0.1) continue;
            m.Step(u, lattice ? Vector2{u.p.x + float(3 * rng.RandiRange(-1, 1)), u.p.y + float(4 * rng.RandiRange(-1, 1))}
                              : Vector2{nudged(u.p.x), nudged(u.p.y)});
        }
        if (frame % 4 == 1)
            for (int i = 0; i < 5; ++i)
                m.Enter(nextId++, clusterPoint(centres[std::size_t(rng.RandiRange(0, std::int64_t(centres.size()) - 1))]));
        if (frame % 4 == 3)
            for (int i = 0; i < 5; ++i) {
                const std::size_t k = std::size_t(rng.RandiRange(0, std::int64_t(m.scan.units.size()) - 1));
                const std::int64_t id = m.scan.units[k].id;
                ASSERT_TRUE(m.grid.RemoveUnit(m.cellOf[std::size_t(id)], id));
                m.scan.units.erase(m.scan.units.begin() + std::ptrdiff_t(k));
            }
        for (int q = 0; q < 16; ++q) {
            const Vector2 c = centres[std::size_t(rng.RandiRange(0, std::int64_t(centres.size()) - 1))];
            const double minR = q % 3 == 0 ? double(12 * rng.RandiRange(1, 4)) : 0.0;
            const double maxR = minR + double(12 * rng.RandiRange(1, 12));
            const double radius = q % 5 == 4 ? rng.RandfRange(0, 220) : radii[std::size_t(q + frame) % std::size(radii)];
            const std::int64_t expected = m.scan.Clump(c, minR, maxR, radius);
            EXPECT_EQ(m.grid.FindLargestClump(c, minR, maxR, radius), expected)
                << what << " at (" << c.x << ", " << c.y << ") ring " << minR << "-" << maxR << " radius " << radius;
            ++asked;
            // The lowest id in the ring wins every tie: an answer elsewhere shows counts decided it.
            std::int64_t first = -1;
            for (const Scan::Unit& u : m.scan.units) {
                const double d = Scan::D2(u.p, c);
                if (d >= minR * minR && d <= maxR * maxR && (first < 0 || u.id < first)) first = u.id;
            }
            notFirstInRing += expected != first;
        }
    }
    EXPECT_GT(notFirstInRing, asked / 3) << "most answers must come from counts, not from ties";
}

// ---- Clump questions asked again frame after frame ----
// The carriages ask the same questions every frame, and the search starts from the answer the
// same question had last time (when it still stands in the ring). The crowd walks, so the table
// serves several frames and is built anew; between the frames last answers die, walk out of their
// rings, are joined on their very spot by a unit of lower id (which must then win the tie), or
// are crowded by newcomers the table has no row for. There are more questions than the search
// keeps answers for, so some share a place. Every answer, before and after each change, is the
// scan's.
TEST(UnitGrid, ClumpQuestionsAskedAgainAnswerLikeTheScanWhateverBecameOfTheLastAnswer) {
    Engine::RandomGenerator rng(90210);
    Mirrored m;
    std::int64_t nextId = 0;
    const Vector2 packs[] = {{-220, -60}, {160, 90}, {20, -200}};
    for (int i = 0; i < 900; ++i) {
        const Vector2 c = packs[i % 3];
        m.Enter(nextId++, i % 3 == 2 ? Vector2{float(rng.RandfRange(-600, 600)), float(rng.RandfRange(-400, 400))}
                          : i % 2   ? Vector2{float(std::round(c.x + rng.Randfn(0, 50))), float(std::round(c.y + rng.Randfn(0, 50)))}
                                    : Vector2{float(c.x + rng.Randfn(0, 55)), float(c.y + rng.Randfn(0, 55))});
    }
    struct Question {
        Vector2 p;
        double minR, maxR, radius;
        std::int64_t last = -1;
    };
    std::vector<Question> questions;
    for (int q = 0; q < 280; ++q) {
        const double minR = q % 3 ? 0.0 : rng.RandfRange(20, 80);
        questions.push_back({{float(rng.RandfRange(-450, 450)), float(rng.RandfRange(-320, 320))}, minR,
                             minR + rng.RandfRange(40, 140), q % 4 ? rng.RandfRange(20, 200) : double(rng.RandiRange(20, 200))});
    }
    int asked = 0, sameAsBefore = 0, tiesToTheLowerId = 0, newcomersWon = 0;
    const auto ask = [&](Question& q, const std::string& what) {
        const std::int64_t expected = m.scan.Clump(q.p, q.minR, q.maxR, q.radius);
        EXPECT_EQ(m.grid.FindLargestClump(q.p, q.minR, q.maxR, q.radius), expected)
            << what << " at (" << q.p.x << ", " << q.p.y << ") ring " << q.minR << "-" << q.maxR << " radius " << q.radius;
        ++asked;
        sameAsBefore += expected >= 0 && expected == q.last;
        q.last = expected;
        return expected;
    };
    const auto unitOf = [&](std::int64_t id) {
        return std::find_if(m.scan.units.begin(), m.scan.units.end(), [&](const Scan::Unit& u) { return u.id == id; });
    };
    for (int frame = 0; frame < 10; ++frame) {
        const std::string what = "frame " + std::to_string(frame);
        for (Scan::Unit& u : m.scan.units) {
            const bool lattice = u.p.x == std::floor(u.p.x) && u.p.y == std::floor(u.p.y);
            m.Step(u, lattice ? Vector2{u.p.x + float(rng.RandiRange(-1, 1)), u.p.y}
                              : Vector2{u.p.x + float(rng.RandfRange(-0.9, 0.9)), u.p.y + float(rng.RandfRange(-0.9, 0.9))});
        }
        for (std::size_t k = 0; k < questions.size(); ++k) ask(questions[k], what + " question " + std::to_string(k));
        // What became of the last answers of a few questions, each asked again at once.
        for (std::size_t k = std::size_t(frame) % 7; k < questions.size(); k += 7) {
            Question& q = questions[k];
            const auto it = unitOf(q.last);
            if (it == m.scan.units.end()) continue; // none, or another question's change took it
            const std::string change = what + " question " + std::to_string(k);
            switch ((k / 7 + std::size_t(frame)) % 4) {
            case 0: // it dies
                ASSERT_TRUE(m.grid.RemoveUnit(m.cellOf[std::size_t(q.last)], q.last));
                m.scan.units.erase(it);
                ask(q, change + " after its answer died");
                break;
            case 1: // it walks out of the ring, far from everyone
                m.Step(*it, {float(900 + q.last), -700.0f - float(k)});
                ask(q, change + " after its answer left the ring");
                break;
            case 2: { // a unit of lower id steps onto its spot
                if (q.last == 0) break;
                const auto lower = unitOf(rng.RandiRange(0, q.last - 1));
                if (lower == m.scan.units.end()) break;
                const std::int64_t joined = q.last;
                m.Step(*lower, it->p);
                tiesToTheLowerId += ask(q, change + " after a lower id joined its answer") == lower->id && lower->id < joined;
                break;
            }
            default: { // newcomers crowd round it
                const Vector2 spot = it->p;
                const std::int64_t first = nextId;
                for (int i = 0; i < 3; ++i) m.Enter(nextId++, {spot.x + 0.25f * float(i), spot.y - 0.25f * float(i)});
                newcomersWon += ask(q, change + " after newcomers crowded its answer") >= first;
                break;
            }
            }
        }
    }
    EXPECT_GT(sameAsBefore, asked / 3) << "most questions must find last time's answer again, or the head start goes untested";
    EXPECT_GT(tiesToTheLowerId, 10);
    EXPECT_GT(newcomersWon, 3);
}

// A lattice ten units apart, its ids shuffled: the units away from its edge tie by the hundred on
// their counts and bounds, so the search walks its candidates far past the first few it puts in
// order, the winner (the lowest id among the largest counts) anywhere in that walk. Rings that hold
// whole cells and rings that cut them, radii on the lattice's distances and between them; the
// lattice then walks together, a unit of it now and then a step apart.
TEST(UnitGrid, ClumpCandidatesTiedByTheHundredAnswerLikeTheScan) {
    Engine::RandomGenerator rng(4711);
    Mirrored m;
    std::vector<std::int64_t> ids(1600);
    for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = std::int64_t(i);
    for (std::size_t i = ids.size() - 1; i > 0; --i) std::swap(ids[i], ids[std::size_t(rng.RandiRange(0, int(i)))]);
    for (std::size_t i = 0; i < ids.size(); ++i) m.Enter(ids[i], {float(-200 + 10 * int(i % 40)), float(-200 + 10 * int(i / 40))});
    std::sort(m.scan.units.begin(), m.scan.units.end(), [](const Scan::Unit& a, const Scan::Unit& b) { return a.id < b.id; });
    for (int frame = 0; frame < 4; ++frame) {
        for (int q = 0; q < 24; ++q) {
            const Vector2 p{float(rng.RandiRange(-300, 300)), float(rng.RandiRange(-300, 300))};
            const double minR = q % 3 == 0 ? double(rng.RandiRange(60, 200)) : 0.0;
            const double maxR = minR + double(rng.RandiRange(100, 400));
            const double radius = q % 2 ? double(10 * rng.RandiRange(2, 6)) : rng.RandfRange(15, 65);
            EXPECT_EQ(m.grid.FindLargestClump(p, minR, maxR, radius), m.scan.Clump(p, minR, maxR, radius))
                << "frame " << frame << " at (" << p.x << ", " << p.y << ") ring " << minR << "-" << maxR << " radius " << radius;
        }
        const float shift = float(rng.RandiRange(1, 3));
        for (Scan::Unit& u : m.scan.units)
            m.Step(u, {u.p.x + shift + (u.id % 97 == 0 ? 0.5f : 0.0f), u.p.y - shift});
    }
}

// ---- The clump table's build held to the plain loop over its pairs ----
// The build measures the pairs of a sub-cell's units four or eight a step (both are run), from one
// list of the units they pair with; every count of every row in every band must be the plain
// loop's, pair by pair.
// Crowds of every kind: packs, a spread field, a 3-4-5 lattice and whole packs on a few spots
// (equal distances by the hundred, counts far beyond a group of four), a crowd far from the
// origin, crowds of one to seven; radii from a few units to past the table's reach. The crowd then
// walks a step longer than the table allows (so the next search builds it anew over the counts
// of the last), some die and some arrive, and it is held to the plain loop again.
TEST(UnitGrid, TheClumpTableCountsEveryPairLikeThePlainLoop) {
    for (const bool wide : {false, true}) {
        const ScopedWideVectors lanes(wide);
        Engine::RandomGenerator rng(2417);
        const auto around = [&](Vector2 c, double spread) {
            return Vector2{float(c.x + rng.Randfn(0, spread)), float(c.y + rng.Randfn(0, spread))};
        };
        const char* const crowds[] = {"packs", "spread", "lattice", "spots", "far out"};
        const auto place = [&](int crowd, std::int64_t id) -> Vector2 {
            switch (crowd) {
            case 0: {
                const double a = double(id % 8) * 0.785398;
                return around({float(840 + 320 * std::cos(a)), float(450 + 220 * std::sin(a))}, 60);
            }
            case 1: return {float(rng.RandfRange(0, 1600)), float(rng.RandfRange(0, 900))};
            case 2: return {float(3 * rng.RandiRange(-100, 100)), float(4 * rng.RandiRange(-75, 75))};
            case 3: return {float(60 * (id % 13)), float(45 * (id % 7))};
            default: return around({65536.0f, -40960.0f}, 150);
            }
        };
        const double radii[] = {12.0, 45.0, 120.0, 230.0};
        int builds = 0, kept = 0;
        for (int crowd = 0; crowd < int(std::size(crowds)); ++crowd)
            for (const int size : {1, 3, 7, 1800}) {
                Mirrored m;
                std::int64_t nextId = 0;
                const auto enter = [&] {
                    const std::int64_t id = nextId++;
                    m.Enter(id, place(crowd, id));
                };
                for (int i = 0; i < size; ++i) enter();
                for (int build = 0; build < 4; ++build) {
                    const std::string what = std::string(crowds[crowd]) + " of " + std::to_string(size) + ", build " +
                                             std::to_string(build) + (wide ? ", eight lanes" : ", four lanes");
                    const Vector2 p = m.scan.units[std::size_t(rng.RandiRange(0, std::int64_t(m.scan.units.size()) - 1))].p;
                    const double radius = radii[build];
                    EXPECT_EQ(m.grid.FindLargestClump(p, 0.0, 250.0, radius), m.scan.Clump(p, 0.0, 250.0, radius)) << what;
                    const std::vector<std::uint16_t> built = m.grid.NeighbourCountsForTesting(false);
                    EXPECT_TRUE(built == m.grid.NeighbourCountsForTesting(true)) << what;
                    if (!built.empty()) {
                        EXPECT_EQ(built.size(), m.scan.units.size() * 64) << what;
                    }
                    ++builds;
                    kept += !built.empty();
                    // Every unit steps eight units its own way, past the drift the table allows.
                    for (Scan::Unit& u : m.scan.units) {
                        const double a = rng.RandfRange(0, 6.2831853);
                        m.Step(u, {float(u.p.x + 8 * std::cos(a)), float(u.p.y + 8 * std::sin(a))});
                    }
                    if (m.scan.units.size() > 40 && build % 2 == 0)
                        for (int i = 0; i < 40; ++i) {
                            const std::size_t k = std::size_t(rng.RandiRange(0, std::int64_t(m.scan.units.size()) - 1));
                            const std::int64_t id = m.scan.units[k].id;
                            ASSERT_TRUE(m.grid.RemoveUnit(m.cellOf[std::size_t(id)], id));
                            m.scan.units.erase(m.scan.units.begin() + std::ptrdiff_t(k));
                        }
                    else
                        for (int i = 0; i < 1 + size / 20; ++i) enter();
                }
            }
        EXPECT_GT(kept, builds * 9 / 10) << "most builds must keep their table, or the comparison proves little";
    }
}

// A row's neighbours are listed the first time the search counts it after a build, four or eight
// units a step, each straight into its band's stretch of the list. Every row's list must be the
// plain loop's, one pair at a time from the same stretches: the same units in the same bands in
// the order met, as many as the row's counts say, and the two ways must list alike. Packs (long
// stretches, most units listed), a spread field (short ones), whole packs on a few spots (equal
// distances by the hundred), a crowd far from the origin, and a line and a column a few units
// across (the finer grid one cell, twelve sub-cells, across: every row's stretches clipped by its
// edges), each built twice (the second time after a walk past the drift the table allows), for
// radii from well inside the reach to near it.
TEST(UnitGrid, EveryRowsListedNeighboursAreThePlainLoopsInTheirBandsAndOrder) {
    const char* const crowds[] = {"packs", "spread", "spots", "far out", "a line", "a column"};
    for (int crowd = 0; crowd < int(std::size(crowds)); ++crowd)
        for (const double radius : {30.0, 120.0, 230.0}) {
            std::vector<std::uint16_t> listedBy[2];
            for (const bool wide : {false, true}) {
                const ScopedWideVectors lanes(wide);
                Engine::RandomGenerator rng(4049 + 31 * crowd);
                const auto around = [&](Vector2 c, double spread) {
                    return Vector2{float(c.x + rng.Randfn(0, spread)), float(c.y + rng.Randfn(0, spread))};
                };
                Mirrored m;
                for (std::int64_t id = 0; id < 900; ++id) {
                    const double a = double(id % 6) * 1.047198;
                    switch (crowd) {
                    case 0: m.Enter(id, around({float(800 + 300 * std::cos(a)), float(450 + 200 * std::sin(a))}, 50)); break;
                    case 1: m.Enter(id, {float(rng.RandfRange(0, 1600)), float(rng.RandfRange(0, 900))}); break;
                    case 2: m.Enter(id, {float(60 * (id % 11)), float(45 * (id % 5))}); break;
                    case 3: m.Enter(id, around({65536.0f, -40960.0f}, 120)); break;
                    case 4: m.Enter(id, {float(rng.RandfRange(0, 2400)), float(rng.RandfRange(300, 304))}); break;
                    default: m.Enter(id, {float(rng.RandfRange(700, 704)), float(rng.RandfRange(0, 1800))}); break;
                    }
                }
                for (int build = 0; build < 2; ++build) {
                    const std::string what = std::string(crowds[crowd]) + ", radius " + std::to_string(int(radius)) +
                                             ", build " + std::to_string(build) + (wide ? ", eight lanes" : ", four lanes");
                    const Vector2 p = m.scan.units[std::size_t(rng.RandiRange(0, 899))].p;
                    EXPECT_EQ(m.grid.FindLargestClump(p, 0.0, 250.0, radius), m.scan.Clump(p, 0.0, 250.0, radius)) << what;
                    const std::vector<std::uint16_t> counts = m.grid.NeighbourCountsForTesting(false);
                    ASSERT_EQ(counts.size(), 900u * 64) << what;
                    for (std::uint32_t row = 0; row < 900; ++row) {
                        const std::vector<std::uint16_t> listed = m.grid.ListedNeighboursForTesting(row, false);
                        ASSERT_EQ(listed.size(), counts[row * 64 + 63] - 1u) << what << ", row " << row;
                        ASSERT_TRUE(listed == m.grid.ListedNeighboursForTesting(row, true)) << what << ", row " << row;
                        listedBy[wide].insert(listedBy[wide].end(), listed.begin(), listed.end());
                    }
                    for (Scan::Unit& u : m.scan.units) {
                        const double a = rng.RandfRange(0, 6.2831853);
                        m.Step(u, {float(u.p.x + 8 * std::cos(a)), float(u.p.y + 8 * std::sin(a))});
                    }
                }
            }
            EXPECT_TRUE(listedBy[0] == listedBy[1]) << crowds[crowd] << ", radius " << radius;
            EXPECT_GT(listedBy[0].size(), 900u * 2) << "every row must have neighbours, or the comparison proves little";
        }
}

// ---- The clump table's pairs, every one within its reach ----
// The runs a sub-cell's units pair with end, in each row of sub-cells, at the last sub-cell whose
// nearest point lies within the table's reach of the sub-cell; so every pair within the reach
// must still be counted. Every row's counts are held to all the crowd's pairs, measured one by one
// the same way (single precision, the same band edges), both ways: a dense field and packs (pairs
// at every offset over the sub-cells), units on the corners of the finer grid's sub-cells, and
// partners set around units a hair inside and outside the reach in every direction (the ends of
// the runs and the corners of the chords), for radii from well inside the table's limit to the limit.
TEST(UnitGrid, TheClumpTableCountsEveryPairWithinItsReach) {
    for (const bool wide : {false, true}) {
        const ScopedWideVectors lanes(wide);
        Engine::RandomGenerator rng(3181);
        const char* const crowds[] = {"field", "packs", "sub-cell corners", "partners at the reach"};
        int atTheEdge = 0; // pairs counted in the last band
        for (const double radius : {30.0, 120.0, 240.0})
            for (int crowd = 0; crowd < int(std::size(crowds)); ++crowd) {
                const std::string what = std::string(crowds[crowd]) + ", radius " + std::to_string(int(radius)) +
                                         (wide ? ", eight lanes" : ", four lanes");
                // The reach the table takes for this radius, from a crowd of two far apart.
                Mirrored probe;
                probe.Enter(0, {0, 0});
                probe.Enter(1, {1200, 800});
                probe.grid.FindLargestClump({0, 0}, 0.0, 250.0, radius);
                const double reach = probe.grid.NeighbourReachForTesting();
                ASSERT_GT(reach, radius) << what;
                Mirrored m;
                std::int64_t id = 0;
                const auto enter = [&](double x, double y) { m.Enter(id++, {float(x), float(y)}); };
                switch (crowd) {
                case 0:
                    for (int i = 0; i < 1200; ++i) enter(rng.RandfRange(0, 1000), rng.RandfRange(0, 700));
                    break;
                case 1:
                    for (int i = 0; i < 1200; ++i)
                        enter(300 + 400 * (i % 3) + rng.Randfn(0, 45), 250 + 300 * (i % 2) + rng.Randfn(0, 45));
                    break;
                case 2: // the sub-cells are a twelfth of a cell
                    for (int j = 0; j < 30; ++j)
                        for (int i = 0; i < 40; ++i) enter(i * 128.0 / 12.0 * 2, j * 128.0 / 12.0 * 3);
                    break;
                default:
                    for (int i = 0; i < 200; ++i) {
                        const double x = rng.RandfRange(0, 1200), y = rng.RandfRange(0, 800);
                        enter(x, y);
                        for (const double off : {-1e-3, -1e-4, 0.0, 1e-4, 1e-3}) {
                            const double a = rng.RandfRange(0, 6.2831853);
                            enter(x + (reach + off) * std::cos(a), y + (reach + off) * std::sin(a));
                        }
                    }
                    break;
                }
                m.grid.FindLargestClump(m.scan.units[0].p, 0.0, 250.0, radius);
                ASSERT_EQ(m.grid.NeighbourReachForTesting(), reach) << what;
                const std::vector<std::uint16_t> built = m.grid.NeighbourCountsForTesting(false);
                const std::size_t n = m.scan.units.size();
                ASSERT_EQ(built.size(), n * 64) << what << ": the table must be kept";
                const UnitGrid::TableRows rows = m.grid.RefreshedRowsForTesting();
                ASSERT_EQ(rows.snapXs.size(), n) << what;
                const float invW = float(1.0 / (reach / 64)), limitSq = float(reach * reach * 1.01);
                std::vector<std::uint16_t> all(n * 64, 0);
                for (std::size_t a = 0; a < n; ++a) {
                    ++all[a * 64];
                    for (std::size_t b = a + 1; b < n; ++b) {
                        const float dx = rows.snapXs[b] - rows.snapXs[a], dy = rows.snapYs[b] - rows.snapYs[a];
                        const float d = dx * dx + dy * dy;
                        if (!(d < limitSq)) continue;
                        const auto band = std::uint32_t(std::sqrt(d) * invW);
                        if (band >= 64) continue;
                        ++all[a * 64 + band];
                        ++all[b * 64 + band];
                        atTheEdge += band == 63;
                    }
                }
                for (std::size_t a = 0; a < n; ++a)
                    for (int band = 1; band < 64; ++band) all[a * 64 + band] += all[a * 64 + band - 1];
                for (std::size_t k = 0; k < built.size(); ++k)
                    ASSERT_EQ(built[k], all[k]) << what << ", row " << k / 64 << ", band " << k % 64;
            }
        EXPECT_GT(atTheEdge, 1000);
    }
}

// Near the most pairs the table counts, whether it is given up must be the plain loop's choice
// to the very run: a pack whose pairs all lie within the reach, beside a knot of units the chords
// take in though it lies beyond the reach of the pack (the runs then hold more units than pairs),
// for pack and knot sizes around the limit.
TEST(UnitGrid, TheClumpTableIsGivenUpAtThePairLimitLikeThePlainLoop) {
    for (const bool wide : {false, true}) {
        const ScopedWideVectors lanes(wide);
        Engine::RandomGenerator rng(1449);
        int kept = 0, givenUp = 0;
        for (const int pack : {1447, 1448})
            for (int knot = pack == 1447 ? 60 : 36, last = knot + 12; knot <= last; ++knot) {
                Mirrored m;
                std::int64_t id = 0;
                for (; id < pack; ++id) m.Enter(id, {float(300 + rng.RandfRange(-3, 3)), float(300 + rng.RandfRange(-3, 3))});
                for (int i = 0; i < knot; ++i, ++id) m.Enter(id, {float(rng.RandfRange(327, 330)), float(300 + rng.RandfRange(-3, 3))});
                m.grid.FindLargestClump({300, 300}, 0.0, 50.0, 8.0);
                const std::vector<std::uint16_t> built = m.grid.NeighbourCountsForTesting(false);
                EXPECT_TRUE(built == m.grid.NeighbourCountsForTesting(true))
                    << "pack of " << pack << ", knot of " << knot << (wide ? ", eight lanes" : ", four lanes");
                (built.empty() ? givenUp : kept) += 1;
            }
        EXPECT_GT(kept, 0);
        EXPECT_GT(givenUp, 0);
    }
}

// ---- The clump table's rows between its builds ----
// Floats the same to the bit (none here is a NaN, so equal values differ only in their sign).
bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (!(a[k] == b[k] && std::signbit(a[k]) == std::signbit(b[k]))) return false;
    return true;
}

// After the table's build the crowd walks (some units into other cells, with their rows), units
// arrive (into the thick of a pack, so that a step of eight holds a newcomer, and one that died
// comes back with no row), and units die. Every refresh, eight units a step or one by one, must
// leave each row where its unit stands and its drift the one worked out from the unit's own
// position and where the build measured it, rounded up; the crowd's bound their largest, the rows
// whose units left counted and the newcomers listed. The two ways must agree to the bit.
TEST(UnitGrid, TheTableRowsFollowTheirUnitsThroughMovesArrivalsAndDeparturesEitherWay) {
    Engine::RandomGenerator rng(1812);
    Mirrored m;
    std::int64_t nextId = 0;
    const auto packed = [&] { return Vector2{float(300 + rng.Randfn(0, 25)), float(200 + rng.Randfn(0, 25))}; };
    for (int i = 0; i < 500; ++i)
        m.Enter(nextId++, i % 3 ? packed() : Vector2{float(rng.RandfRange(-600, 900)), float(rng.RandfRange(-400, 600))});
    ASSERT_GE(m.grid.FindLargestClump({300, 200}, 0.0, 300.0, 50.0), 0); // builds the table
    std::vector<Vector2> measured(static_cast<std::size_t>(nextId));
    std::vector<bool> rowed(static_cast<std::size_t>(nextId), true); // held since the build
    for (const Scan::Unit& u : m.scan.units) measured[std::size_t(u.id)] = u.p;
    const auto remove = [&](std::size_t k) {
        const std::int64_t id = m.scan.units[k].id;
        ASSERT_TRUE(m.grid.RemoveUnit(m.cellOf[std::size_t(id)], id));
        m.scan.units.erase(m.scan.units.begin() + std::ptrdiff_t(k));
        if (std::size_t(id) < rowed.size()) rowed[std::size_t(id)] = false;
    };
    double furthest = 0.0;
    std::size_t newcomersSeen = 0;
    for (int round = 0; round < 8; ++round) {
        const std::string what = "round " + std::to_string(round);
        if (round > 0) {
            for (Scan::Unit& u : m.scan.units) {
                const double roll = rng.Randf();
                if (roll < 0.1) // a long step, often into another cell
                    m.Step(u, {float(u.p.x + rng.RandfRange(-60, 60)), float(u.p.y + rng.RandfRange(-60, 60))});
                else if (roll < 0.8)
                    m.Step(u, {float(u.p.x + rng.RandfRange(-3, 3)), float(u.p.y + rng.RandfRange(-3, 3))});
            }
            for (int i = 0; i < 3; ++i) m.Enter(nextId++, packed());
            for (int i = 0; i < 4; ++i) remove(std::size_t(rng.RandiRange(0, std::int64_t(m.scan.units.size()) - 1)));
            if (round == 4) { // one that died comes back, and has no row
                const std::int64_t back = m.scan.units.front().id;
                const Vector2 p = m.scan.units.front().p;
                remove(0);
                m.Enter(back, p);
            }
        }
        UnitGrid::TableRows plain, wide;
        {
            ScopedWideVectors narrow(false);
            plain = m.grid.RefreshedRowsForTesting();
        }
        {
            ScopedWideVectors eight(true);
            wide = m.grid.RefreshedRowsForTesting();
        }
        ASSERT_EQ(plain.ids.size(), 500u) << what << ": the table must still be the one built";
        EXPECT_TRUE(SameBits(plain.xs, wide.xs) && SameBits(plain.ys, wide.ys) && SameBits(plain.xy, wide.xy) &&
                    SameBits(plain.drifts, wide.drifts) && SameBits(plain.snapXs, wide.snapXs))
            << what;
        EXPECT_EQ(plain.seen, wide.seen) << what;
        EXPECT_EQ(plain.drift, wide.drift) << what;
        EXPECT_EQ(plain.left, wide.left) << what;
        EXPECT_EQ(plain.entered, wide.entered) << what;

        std::vector<const Scan::Unit*> held(static_cast<std::size_t>(nextId), nullptr);
        for (const Scan::Unit& u : m.scan.units) held[std::size_t(u.id)] = &u;
        double largest = 0.0;
        std::size_t left = 0;
        for (std::size_t r = 0; r < wide.ids.size(); ++r) {
            const auto id = std::size_t(wide.ids[r]);
            const Vector2 at = measured[id];
            ASSERT_TRUE(wide.snapXs[r] == at.x && wide.snapYs[r] == at.y) << what << ", row " << r;
            ASSERT_EQ(wide.seen[r], bool(rowed[id])) << what << ", row " << r;
            if (!rowed[id]) {
                ++left;
                continue;
            }
            const Vector2 p = held[id]->p;
            const auto drift = float(std::sqrt(Scan::D2(p, at)) * (1.0 + 1e-6));
            EXPECT_TRUE(wide.xs[r] == p.x && wide.ys[r] == p.y && wide.xy[2 * r] == p.x && wide.xy[2 * r + 1] == p.y)
                << what << ", row " << r;
            EXPECT_TRUE(SameBits({wide.drifts[r]}, {drift})) << what << ", row " << r;
            EXPECT_GE(double(drift), std::sqrt(Scan::D2(p, at))) << what << ", row " << r;
            largest = std::max(largest, double(drift));
        }
        EXPECT_EQ(wide.drift, largest) << what;
        EXPECT_EQ(wide.left, left) << what;
        std::vector<std::int64_t> newcomers;
        for (const Scan::Unit& u : m.scan.units)
            if (std::size_t(u.id) >= rowed.size() || !rowed[std::size_t(u.id)]) newcomers.push_back(u.id);
        EXPECT_EQ(Sorted(wide.entered), Sorted(newcomers)) << what;
        furthest = std::max(furthest, largest);
        newcomersSeen += newcomers.size();
    }
    EXPECT_GT(furthest, 60.0) << "some rows must have drifted far, or the comparison proves little";
    EXPECT_GT(newcomersSeen, 20u);
}

// ---- The finer grid's totals, eight sub-cells a step ----
// The finer grid numbers the table's rows by its running totals of the sub-cell counts. Taken
// eight sub-cells a step they must be the one-by-one totals: the same rows in the same order, the
// same counts, the same answers. Crowds from one unit to thousands, packed and spread, over
// extents that leave every remainder of eight sub-cells, and one with a far outlier (the coarsest
// sub-cells the grid allows).
TEST(UnitGrid, TheFinerGridTotalledEightSubCellsAStepNumbersTheRowsAsOneByOne) {
    Engine::RandomGenerator rng(1871);
    int compared = 0;
    for (const int units : {1, 9, 300, 2000})
        for (const float span : {40.0f, 333.0f, 1250.0f, 2900.0f})
            for (const bool packed : {false, true}) {
                std::vector<Vector2> at;
                for (int i = 0; i < units; ++i) {
                    const float cx = packed ? span * float(i % 5) / 5.0f : 0.0f;
                    const float r = packed ? std::min(span, 45.0f) : span;
                    at.push_back({float(cx + rng.RandfRange(0, r)), float(cx / 2 + rng.RandfRange(0, r))});
                }
                if (units == 300 && packed) at.push_back({60000.0f, -41000.0f});
                const std::string what = std::to_string(units) + " units over " + std::to_string(int(span)) +
                                         (packed ? " px, packed" : " px, spread");
                UnitGrid::TableRows rows[2];
                std::vector<std::uint16_t> counts[2];
                std::int64_t answers[2] = {};
                for (const bool wide : {false, true}) {
                    const ScopedWideVectors lanes(wide);
                    Mirrored m;
                    for (std::size_t i = 0; i < at.size(); ++i) m.Enter(std::int64_t(i), at[i]);
                    answers[wide] = m.grid.FindLargestClump(at[0], 0.0, 4000.0, 60.0);
                    EXPECT_EQ(answers[wide], m.scan.Clump(at[0], 0.0, 4000.0, 60.0)) << what;
                    counts[wide] = m.grid.NeighbourCountsForTesting(false);
                    rows[wide] = m.grid.RefreshedRowsForTesting();
                }
                EXPECT_EQ(rows[0].ids, rows[1].ids) << what;
                EXPECT_TRUE(SameBits(rows[0].snapXs, rows[1].snapXs) && SameBits(rows[0].snapYs, rows[1].snapYs)) << what;
                EXPECT_EQ(counts[0], counts[1]) << what;
                compared += !rows[0].ids.empty();
            }
    EXPECT_GT(compared, 24) << "most crowds must keep a table, or the comparison proves little";
}

// ---- The clump table measured ahead of the crowd's walk ----
// A crowd that walks, turns round on odd frames, half stops, loses units one a frame and forty at
// once and takes as many newcomers (walking too, so that they carry leads of their own), all the
// while asked for its largest clumps: the tables are built at odd moments, each unit measured
// where its walk since the last build says it is headed, often wrongly. Every answer must be the
// scan's, either width, near the origin and far out (where single precision cannot always carry
// a lead).
TEST(UnitGrid, ClumpAnswersOfACrowdMeasuredAheadOfItsWalkAreTheScansThroughTurnsStopsAndBursts) {
    struct Question {
        Vector2 at;
        double minR, maxR, radius;
    };
    for (const Vector2 origin : {Vector2{0, 0}, Vector2{3.0e6f, -2.0e6f}})
        for (const bool wide : {false, true}) {
            const ScopedWideVectors lanes(wide);
            const std::string where = std::string(origin.x == 0 ? "near the origin" : "far out") +
                                      (wide ? ", eight lanes" : ", four lanes");
            Engine::RandomGenerator rng(2027);
            Mirrored m;
            std::vector<Vector2> step; // per id, its walk a frame
            std::int64_t nextId = 0;
            const auto enter = [&](Vector2 p) {
                step.push_back({float(rng.RandfRange(-1.5, 1.5)), float(rng.RandfRange(-1.5, 1.5))});
                m.Enter(nextId++, p);
            };
            const auto packed = [&](int pack) {
                return Vector2{float(origin.x + 150 * (pack % 2) + rng.Randfn(0, 30)),
                               float(origin.y + 130 * (pack / 2) + rng.Randfn(0, 30))};
            };
            for (int i = 0; i < 360; ++i)
                enter(i % 4 ? packed(i % 4)
                            : Vector2{float(origin.x + rng.RandfRange(-300, 500)), float(origin.y + rng.RandfRange(-300, 450))});
            const auto die = [&] {
                const auto k = std::size_t(rng.RandiRange(0, std::int64_t(m.scan.units.size()) - 1));
                const std::int64_t id = m.scan.units[k].id;
                ASSERT_TRUE(m.grid.RemoveUnit(m.cellOf[std::size_t(id)], id));
                m.scan.units.erase(m.scan.units.begin() + std::ptrdiff_t(k));
            };
            std::vector<Question> questions;
            for (int i = 0; i < 6; ++i)
                questions.push_back({{float(origin.x + rng.RandfRange(-200, 400)), float(origin.y + rng.RandfRange(-200, 350))},
                                     i % 3 == 0 ? 60.0 : 0.0, rng.RandfRange(250, 450), rng.RandfRange(25, 110)});
            float dir = 1.0f;
            for (int frame = 0; frame < 48; ++frame) {
                if (frame == 9 || frame == 10 || frame == 23 || frame == 31) dir = -dir; // turns round
                const bool halfStopped = frame >= 14 && frame < 20;
                for (Scan::Unit& u : m.scan.units) {
                    if (halfStopped && u.id % 2) continue;
                    const Vector2 s = step[std::size_t(u.id)];
                    m.Step(u, {u.p.x + dir * s.x, u.p.y + dir * s.y});
                }
                die();
                enter(packed(frame % 4));
                if (frame == 17 || frame == 36)
                    for (int i = 0; i < 40; ++i) {
                        die();
                        enter(packed(i % 4));
                    }
                for (const Question& q : questions)
                    ASSERT_EQ(m.grid.FindLargestClump(q.at, q.minR, q.maxR, q.radius), m.scan.Clump(q.at, q.minR, q.maxR, q.radius))
                        << where << ", frame " << frame << ", radius " << q.radius;
            }
        }
}

// A pack walking as one across a cell edge: measured ahead of its walk, its rows drift next to
// nothing from where they were measured, yet stand well past the cells the table grouped them
// by. Rings whose outer edge lies just past that cell edge hold the pack's best candidates only
// if the groups' cells are widened by the leads too.
TEST(UnitGrid, APackWalkingAsOneAcrossACellEdgeIsFoundInRingsJustPastIt) {
    Engine::RandomGenerator rng(1315);
    Mirrored m;
    for (std::int64_t id = 0; id < 240; ++id)
        m.Enter(id, {float(180 + rng.Randfn(0, 30)), float(200 + rng.Randfn(0, 30))});
    for (int frame = 0; frame < 50; ++frame) {
        for (Scan::Unit& u : m.scan.units) m.Step(u, {u.p.x + 1.5f, u.p.y});
        for (const double past : {0.3, 0.8, 1.2})
            for (const float dy : {-20.0f, 0.0f, 15.0f}) {
                const Vector2 at{float(256 + past + 300), 200 + dy};
                ASSERT_EQ(m.grid.FindLargestClump(at, 0.0, 300.0, 40.0), m.scan.Clump(at, 0.0, 300.0, 40.0))
                    << "frame " << frame << ", ring edge " << past << " px past the cell edge";
            }
    }
}

// A pack walking straight is measured ahead of its walk once a table has served it: right after
// a build the rows already stand off where they were measured, and the next frames bring them
// closer before they drift away again. Measured where they stood (or behind them) the drift of
// a table could only grow.
TEST(UnitGrid, APackWalkingStraightComesCloserToWhereTheTableMeasuredIt) {
    Engine::RandomGenerator rng(1024);
    Mirrored m;
    for (std::int64_t id = 0; id < 400; ++id)
        m.Enter(id, {float(300 + rng.Randfn(0, 40)), float(200 + rng.Randfn(0, 40))});
    std::vector<float> lastSnap;
    double lastDrift = 0.0;
    int tables = 0, closer = 0;
    for (int frame = 0; frame < 40; ++frame) {
        for (Scan::Unit& u : m.scan.units) m.Step(u, {u.p.x + 1.25f + 0.002f * float(u.id), u.p.y - 0.5f});
        ASSERT_GE(m.grid.FindLargestClump({300, 200}, 0.0, 400.0, 60.0), 0);
        const UnitGrid::TableRows rows = m.grid.RefreshedRowsForTesting();
        ASSERT_FALSE(rows.ids.empty());
        if (rows.snapXs != lastSnap) {
            ++tables;
            if (tables > 2) {
                EXPECT_GT(rows.drift, 0.0) << "frame " << frame << ": measured where the pack stood";
            }
        } else if (tables > 2) {
            closer += rows.drift < lastDrift;
        }
        lastSnap = rows.snapXs;
        lastDrift = rows.drift;
    }
    EXPECT_GT(tables, 4);
    EXPECT_GT(closer, tables - 4) << "the tables after the first two must mostly bring the pack closer first";
}

// ---- Listed counts, eight neighbours a step ----
// A candidate's count reads the stretch of its neighbour list the drift leaves open: screened in
// single precision eight units a step, then four, then the last one to three in a masked step,
// and settled by the double test for the units within rounding of the radius. Stretches of
// every length from none to past a hundred, starting anywhere in the list and naming units more
// than once, must count exactly what the double test counts unit by unit. Neighbours stand on
// 3-4-5 lattice points around the candidate (exactly on whole radii), many nudged one rounding
// step, near the origin and far out; radii of zero and next to nothing take the double test
// throughout, and one list reaches the last unit a 16-bit index can name.
TEST(UnitGrid, ListedCountsOfStretchesOfEveryLengthAreTheDoubleTests) {
    Engine::RandomGenerator rng(20270102);
    const auto nudged = [&](float v) {
        const double roll = rng.Randf();
        return roll < 0.3 ? std::nextafter(v, 1e30f) : roll < 0.6 ? std::nextafter(v, -1e30f) : v;
    };
    const Vector2 spots[] = {{0, 0}, {-37.25f, 52.5f}, {65536, -40960}, {1e6f, 3e5f}};
    int cases = 0, onTheRadius = 0, justOutside = 0, justInside = 0;
    for (int c = 0; c < 4000; ++c) {
        const Vector2 centre = spots[c % 4];
        const bool widest = c == 7;
        const std::size_t units = widest ? 65536 : std::size_t(rng.RandiRange(1, 300));
        const int step = int(rng.RandiRange(1, 12)); // a lattice unit of 5 * step
        std::vector<float> xy(2 * units);
        for (std::size_t u = 0; u < units; ++u) {
            Vector2 p;
            if (rng.Randf() < 0.7) {
                const int k = int(rng.RandiRange(0, 8)) * step;
                const bool swap = rng.Randf() < 0.5;
                const float sx = rng.Randf() < 0.5 ? -1.0f : 1.0f, sy = rng.Randf() < 0.5 ? -1.0f : 1.0f;
                p = {nudged(centre.x + sx * float((swap ? 4 : 3) * k)), nudged(centre.y + sy * float((swap ? 3 : 4) * k))};
            } else {
                p = {float(centre.x + rng.RandfRange(-50.0 * step, 50.0 * step)), float(centre.y + rng.RandfRange(-50.0 * step, 50.0 * step))};
            }
            xy[2 * u] = p.x;
            xy[2 * u + 1] = p.y;
        }
        const double roll = rng.Randf();
        const std::uint32_t length = std::uint32_t(roll < 0.7 ? rng.RandiRange(0, 48) : rng.RandiRange(49, 160));
        const std::uint32_t from = std::uint32_t(rng.RandiRange(0, 9)), to = from + length;
        std::vector<std::uint16_t> list(to + std::size_t(rng.RandiRange(0, 3)));
        for (std::uint16_t& v : list) v = std::uint16_t(rng.RandiRange(0, std::int64_t(units) - 1));
        if (widest) list[to - 1] = 65535;
        const double pick = rng.Randf();
        const double radius = pick < 0.05   ? 0.0
                              : pick < 0.1  ? 1e-20
                              : pick < 0.75 ? 5.0 * step * double(rng.RandiRange(1, 8))
                              : pick < 0.85 ? std::nextafter(5.0 * step * double(rng.RandiRange(1, 8)), 0.0)
                                            : rng.RandfRange(0.0, 45.0 * step);
        const double rr = radius * radius;
        std::size_t expected = 0;
        bool on = false, outside = false, inside = false;
        for (std::uint32_t k = from; k < to; ++k) {
            const Vector2 p{xy[2 * list[k]], xy[2 * list[k] + 1]};
            const double d = Scan::D2(p, centre);
            expected += d <= rr;
            on |= d == rr;
            outside |= d > rr && d <= rr * (1 + 1e-5);
            inside |= d < rr && d >= rr * (1 - 1e-5);
        }
        onTheRadius += on;
        justOutside += outside;
        justInside += inside;
        ++cases;
        for (const bool wide : {false, true}) {
            const ScopedWideVectors lanes(wide);
            ASSERT_EQ(UnitGrid::CountListedInsideRadiusForTesting(xy, list, from, to, centre.x, centre.y, radius), expected)
                << "case " << c << (wide ? ", eight lanes" : ", four lanes") << ": units " << from << " to " << to
                << " around (" << centre.x << ", " << centre.y << ") radius " << radius;
        }
    }
    EXPECT_EQ(cases, 4000);
    // The fixture must put units on the radius and within rounding of it on both sides.
    EXPECT_GT(onTheRadius, 400);
    EXPECT_GT(justOutside, 400);
    EXPECT_GT(justInside, 400);
}

// ---- Listed counts that may stop short ----
// A candidate's count mostly rules it out: given the count it must reach, the listed count may
// stop once even every unit not yet read could not get there, and give a bound instead. Whatever
// the bar, four lanes or eight, the answer is the count itself or a bound at least the count and
// below the bar; a bar of 0 or 1 (which every count reaches) always gets the count. Lists of
// units mostly outside the radius, as the outer bands are, stop short for bars within reach of
// the count: the eight-lane loop must do so at least sometimes, or the stop goes untested.
TEST(UnitGrid, ListedCountsMayStopShortOnlyBelowTheBarTheyCannotReach) {
    Engine::RandomGenerator rng(5150);
    std::size_t stoppedShort = 0;
    for (int c = 0; c < 3000; ++c) {
        const std::size_t units = std::size_t(rng.RandiRange(8, 400));
        const double radius = rng.RandiRange(5, 60) * 5.0;
        const double inside = rng.Randf(); // the share of the units within the radius
        const Vector2 centre{float(rng.RandfRange(-2000, 2000)), float(rng.RandfRange(-2000, 2000))};
        std::vector<float> xy(2 * units);
        for (std::size_t u = 0; u < units; ++u) {
            // On whole multiples of the radius's 3-4-5 triangle now and then: exactly on the circle.
            const double roll = rng.Randf(), angle = rng.RandfRange(0, 6.2831853);
            const double r = roll < 0.2 ? radius : roll < 0.2 + 0.8 * inside ? rng.RandfRange(0, radius) : rng.RandfRange(radius, 2 * radius);
            const bool onLattice = roll < 0.2, swap = rng.Randf() < 0.5;
            const float sx = rng.Randf() < 0.5 ? -1.0f : 1.0f, sy = rng.Randf() < 0.5 ? -1.0f : 1.0f;
            xy[2 * u] = onLattice ? centre.x + sx * float(radius * (swap ? 0.8 : 0.6)) : float(centre.x + r * std::cos(angle));
            xy[2 * u + 1] = onLattice ? centre.y + sy * float(radius * (swap ? 0.6 : 0.8)) : float(centre.y + r * std::sin(angle));
        }
        const std::uint32_t length = std::uint32_t(rng.RandiRange(0, 120));
        const std::uint32_t from = std::uint32_t(rng.RandiRange(0, 12)), to = from + length;
        std::vector<std::uint16_t> list(to);
        for (std::uint16_t& v : list) v = std::uint16_t(rng.RandiRange(0, std::int64_t(units) - 1));
        std::size_t expected = 0;
        for (std::uint32_t k = from; k < to; ++k)
            expected += Scan::D2({xy[2 * list[k]], xy[2 * list[k] + 1]}, centre) <= radius * radius;
        const std::size_t bar = rng.Randf() < 0.1 ? std::size_t(rng.RandiRange(0, 1))
                                                  : std::size_t(rng.RandiRange(0, std::int64_t(expected) + 12));
        std::size_t got[2];
        for (const bool wide : {false, true}) {
            const ScopedWideVectors lanes(wide);
            got[wide] = UnitGrid::CountListedInsideRadiusForTesting(xy, list, from, to, centre.x, centre.y, radius, bar);
            const std::string what = "case " + std::to_string(c) + (wide ? ", eight lanes" : ", four lanes") + ": bar " +
                                     std::to_string(bar) + ", count " + std::to_string(expected);
            if (got[wide] != expected) {
                ASSERT_LT(got[wide], bar) << what;
                ASSERT_GE(got[wide], expected) << what;
            }
            ASSERT_EQ(UnitGrid::CountListedInsideRadiusForTesting(xy, list, from, to, centre.x, centre.y, radius), expected) << what;
        }
        stoppedShort += got[true] != expected;
    }
    const ScopedWideVectors lanes(true);
    if (UnitGrid::WideVectors()) { // the processor runs eight lanes
        EXPECT_GT(stoppedShort, 100u);
    }
}

// ---- Clump answers, four lanes and eight ----
// Three packs of 2,000 units walking a pixel a frame, questions from forty carriages each with
// its own radius (whole ones put lattice units exactly on the circle) asked four lanes and eight
// in turns over thirty frames, with a few newcomers now and then: every answer is the scan's. Once
// with nobody dying (every listed count takes the listed loops, stopping short or not), once with
// three deaths a frame, so that the counts between two builds pass over the rows that left.
TEST(UnitGrid, ClumpAnswersOfPacksAreTheScansFourLanesAndEight) {
    for (const bool deaths : {false, true}) {
        Engine::RandomGenerator rng(deaths ? 3141 : 2718);
        Mirrored m;
        std::int64_t nextId = 0;
        const Vector2 packs[] = {{-300, 0}, {150, -120}, {250, 200}};
        const auto packPoint = [&](bool lattice) -> Vector2 {
            const Vector2 c = packs[rng.RandiRange(0, 2)];
            if (lattice) return {float(std::round(c.x + rng.Randfn(0, 60))), float(std::round(c.y + rng.Randfn(0, 60)))};
            return {float(c.x + rng.Randfn(0, 70)), float(c.y + rng.Randfn(0, 70))};
        };
        for (int i = 0; i < 2000; ++i) m.Enter(nextId++, packPoint(i % 2 == 0));
        struct Question {
            Vector2 p;
            double minR, maxR, radius;
        };
        std::vector<Question> questions;
        for (int q = 0; q < 40; ++q) {
            const double minR = q % 4 ? 0.0 : 120.0;
            questions.push_back({Vector2{float(rng.RandfRange(-500, 500)), float(rng.RandfRange(-400, 400))}, minR,
                                 rng.RandfRange(300, 450), q % 2 ? double(rng.RandiRange(20, 200)) : rng.RandfRange(20, 200)});
        }
        for (int frame = 0; frame < 30; ++frame) {
            for (Scan::Unit& u : m.scan.units) {
                const bool lattice = u.p.x == std::floor(u.p.x) && u.p.y == std::floor(u.p.y);
                m.Step(u, lattice ? Vector2{u.p.x + float(rng.RandiRange(-1, 1)), u.p.y + float(rng.RandiRange(-1, 1))}
                                  : Vector2{u.p.x + float(rng.RandfRange(-1, 1)), u.p.y + float(rng.RandfRange(-1, 1))});
            }
            if (frame % 10 == 9)
                for (int i = 0; i < 2; ++i) m.Enter(nextId++, packPoint(i == 0));
            for (int i = 0; deaths && i < 3; ++i) {
                const std::size_t k = std::size_t(rng.RandiRange(0, int(m.scan.units.size()) - 1));
                const std::int64_t id = m.scan.units[k].id;
                ASSERT_TRUE(m.grid.RemoveUnit(m.cellOf[std::size_t(id)], id));
                m.scan.units.erase(m.scan.units.begin() + std::ptrdiff_t(k));
            }
            for (std::size_t k = 0; k < questions.size(); ++k) {
                const Question& q = questions[k];
                const std::int64_t expected = m.scan.Clump(q.p, q.minR, q.maxR, q.radius);
                for (const bool wide : {(frame + k) % 2 == 0, (frame + k) % 2 != 0}) {
                    const ScopedWideVectors lanes(wide);
                    ASSERT_EQ(m.grid.FindLargestClump(q.p, q.minR, q.maxR, q.radius), expected)
                        << (deaths ? "with deaths, " : "") << "frame " << frame << " question " << k
                        << (wide ? ", eight lanes" : ", four lanes") << " radius " << q.radius;
                }
            }
        }
    }
}

// ---- The clump search's exact counts ----
// Units die by the dozen between two builds of the clump table, up to the most it serves on with:
// the hearts of the clumps just found, and units anywhere. Every candidate that may win takes the
// dead off the neighbours its table counts whole, from lists of every length (the pack's thin
// edge to its thick heart, whole steps of sixteen and leftovers). Newcomers land in the rings
// asked, candidates counted off the finer grid that mostly fall short of the bar and may stop
// short. Lattice units and whole radii tie many counts, so that one unit miscounted changes an
// answer; four lanes and eight.
TEST(UnitGrid, ClumpCountsTakeOffTheUnitsThatDiedSinceTheTableWasBuilt) {
    for (const bool wide : {false, true}) {
        const ScopedWideVectors lanes(wide);
        Engine::RandomGenerator rng(8086);
        Mirrored m;
        const auto packPoint = [&] {
            return Vector2{float(std::round(rng.Randfn(0, 70))), float(std::round(rng.Randfn(0, 50)))};
        };
        std::int64_t nextId = 0;
        for (; nextId < 1400; ++nextId)
            m.Enter(nextId, nextId % 4 ? packPoint() : Vector2{float(rng.RandfRange(-600, 600)), float(rng.RandfRange(-400, 400))});
        int asked = 0, withDead = 0, withNewcomers = 0;
        for (int frame = 0; frame < 8; ++frame) {
            // A step now and then, so that the table serves on while it drifts or is built anew.
            if (frame % 3 == 2)
                for (Scan::Unit& u : m.scan.units) m.Step(u, {u.p.x + float(rng.RandiRange(-1, 1)), u.p.y});
            for (int q = 0; q < 24; ++q) {
                const Vector2 p = packPoint();
                const double minR = rng.RandiRange(0, 50), maxR = minR + rng.RandiRange(2, 14);
                if (q % 4 == 1) {
                    // A newcomer in the ring, on the lattice or a hair off it.
                    const double angle = rng.RandfRange(0, 6.2831853), r = rng.RandfRange(float(minR), float(maxR));
                    const Vector2 at{float(std::round(p.x + r * std::cos(angle))), float(std::round(p.y + r * std::sin(angle)))};
                    m.Enter(nextId++, q % 8 == 1 ? at : Vector2{std::nextafter(at.x, 1e9f), at.y});
                }
                const double radius = q % 3 ? double(rng.RandiRange(6, 150)) : rng.RandfRange(6, 200);
                const std::int64_t expected = m.scan.Clump(p, minR, maxR, radius);
                ASSERT_EQ(m.grid.FindLargestClump(p, minR, maxR, radius), expected)
                    << (wide ? "eight" : "four") << " lanes, frame " << frame << " question " << q << " at (" << p.x
                    << ", " << p.y << ") ring " << minR << "-" << maxR << " radius " << radius;
                ++asked;
                const UnitGrid::TableRows rows = m.grid.RefreshedRowsForTesting();
                withDead += rows.left > 0;
                withNewcomers += !rows.entered.empty();
                // Four deaths a question: the clump's heart first, then anywhere.
                Vector2 heart = p;
                for (int d = 0; d < 4; ++d) {
                    const auto at = d == 0 && expected >= 0
                                        ? std::find_if(m.scan.units.begin(), m.scan.units.end(),
                                                       [&](const Scan::Unit& u) { return u.id == expected; })
                                        : m.scan.units.begin() + rng.RandiRange(0, int(m.scan.units.size()) - 1);
                    if (d == 0) heart = at->p;
                    ASSERT_TRUE(m.grid.RemoveUnit(m.cellOf[std::size_t(at->id)], at->id));
                    m.scan.units.erase(at);
                }
                // Now and then a newcomer takes the heart's place, or a hair beside it, and the
                // question is asked again: the newcomer's count runs close to the bar.
                if (expected >= 0 && q % 3 == 0) {
                    m.Enter(nextId++, q % 2 ? heart : Vector2{std::nextafter(heart.x, 1e9f), heart.y});
                    ASSERT_EQ(m.grid.FindLargestClump(p, minR, maxR, radius), m.scan.Clump(p, minR, maxR, radius))
                        << (wide ? "eight" : "four") << " lanes, frame " << frame << " question " << q << " again";
                }
            }
        }
        EXPECT_GT(withDead, asked * 3 / 4) << "most questions must count with units dead since the build";
        EXPECT_GT(withNewcomers, asked / 2) << "many questions must count with newcomers since the build";
    }
}

// ---- Counts shared by the questions of one frame ----
// The carriages of a frame count the same rows each with its own radius, from the same table and
// the same rows' positions between two changes of the grid. Forty
// questions from the thick of three packs, every one a different radius (whole ones on lattice
// units put neighbours exactly on the circle), are asked three times a frame in changing orders
// over sixty frames while the crowd walks, newcomers enter and units die between frames (so that
// most frames count with units gone since the build): every answer is the scan's.
TEST(UnitGrid, ClumpCountsSharedByTheQuestionsOfAFrameAnswerLikeTheScan) {
    Engine::RandomGenerator rng(4417);
    Mirrored m;
    std::int64_t nextId = 0;
    const Vector2 packs[] = {{-260, 30}, {120, -110}, {200, 180}};
    const auto packPoint = [&](bool lattice) -> Vector2 {
        const Vector2 c = packs[rng.RandiRange(0, 2)];
        if (lattice) return {float(std::round(c.x + rng.Randfn(0, 40))), float(std::round(c.y + rng.Randfn(0, 40)))};
        return {float(c.x + rng.Randfn(0, 50)), float(c.y + rng.Randfn(0, 50))};
    };
    for (int i = 0; i < 1500; ++i)
        m.Enter(nextId++, i % 4 ? packPoint(i % 2 == 0) : Vector2{float(rng.RandfRange(-700, 700)), float(rng.RandfRange(-450, 450))});
    struct Question {
        Vector2 p;
        double minR, maxR, radius;
    };
    std::vector<Question> questions;
    for (int q = 0; q < 40; ++q) {
        const double minR = q % 3 ? 0.0 : rng.RandiRange(10, 60);
        questions.push_back({packPoint(q % 2 == 0), minR, minR + rng.RandiRange(8, 60),
                             q % 2 ? double(rng.RandiRange(10, 200)) : rng.RandfRange(10, 200)});
    }
    std::vector<std::size_t> order(questions.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    int asked = 0, withRivals = 0;
    for (int frame = 0; frame < 60; ++frame) {
        const std::string what = "frame " + std::to_string(frame);
        for (Scan::Unit& u : m.scan.units) {
            const bool lattice = u.p.x == std::floor(u.p.x) && u.p.y == std::floor(u.p.y);
            m.Step(u, lattice ? Vector2{u.p.x + float(rng.RandiRange(-1, 1)), u.p.y}
                              : Vector2{u.p.x + float(rng.RandfRange(-0.7, 0.7)), u.p.y + float(rng.RandfRange(-0.7, 0.7))});
        }
        if (frame % 4 == 1)
            for (int i = 0; i < 3; ++i) m.Enter(nextId++, packPoint(i == 0));
        if (frame % 3 != 2)
            for (int i = 0; i < 4; ++i) {
                const std::size_t k = std::size_t(rng.RandiRange(0, int(m.scan.units.size()) - 1));
                const std::int64_t id = m.scan.units[k].id;
                ASSERT_TRUE(m.grid.RemoveUnit(m.cellOf[std::size_t(id)], id));
                m.scan.units.erase(m.scan.units.begin() + std::ptrdiff_t(k));
            }
        for (int pass = 0; pass < 3; ++pass) {
            for (std::size_t k = order.size(); k > 1; --k) std::swap(order[k - 1], order[std::size_t(rng.RandiRange(0, std::int64_t(k) - 1))]);
            for (const std::size_t k : order) {
                const Question& q = questions[k];
                int inRing = 0;
                for (const Scan::Unit& u : m.scan.units) {
                    const double d = Scan::D2(u.p, q.p);
                    inRing += d >= q.minR * q.minR && d <= q.maxR * q.maxR;
                }
                withRivals += inRing >= 2;
                ++asked;
                ASSERT_EQ(m.grid.FindLargestClump(q.p, q.minR, q.maxR, q.radius), m.scan.Clump(q.p, q.minR, q.maxR, q.radius))
                    << what << " pass " << pass << " question " << k << " ring " << q.minR << "-" << q.maxR
                    << " radius " << q.radius;
            }
        }
    }
    EXPECT_GT(withRivals, asked * 3 / 4) << "most rings must hold rival candidates, or the counts go untested";
}

// Two clumps of six, a and b, every member on the radius of its centre: a wins on the lower id.
// Each change between two questions of one frame, each one a hair across the radius, must reach
// the counts made after it although a's and b's rows were counted just before; the question is
// asked three times after each change. A wider question between two changes builds the table
// anew without a move: the rows are numbered again.
TEST(UnitGrid, AChangeBetweenTwoQuestionsOfAFrameReachesTheCountsAfterIt) {
    Mirrored m;
    const Vector2 a{0, 0}, b{400, 0};
    m.Enter(0, a);
    m.Enter(1, b);
    const Vector2 spokes[] = {{50, 0}, {0, 50}, {-50, 0}, {0, -50}, {30, 40}};
    std::int64_t nextId = 2;
    for (const Vector2 s : spokes) m.Enter(nextId++, {a.x + s.x, a.y + s.y}); // ids 2-6
    for (const Vector2 s : spokes) m.Enter(nextId++, {b.x - s.x, b.y + s.y}); // ids 7-11
    Engine::RandomGenerator rng(8);
    for (int i = 0; i < 300; ++i) m.Enter(nextId++, {float(rng.RandfRange(-300, 700)), float(rng.RandfRange(300, 600))});
    const Vector2 from{200, 0};
    const auto ask = [&](const std::string& what, std::int64_t expected) {
        for (int k = 0; k < 3; ++k) {
            ASSERT_EQ(m.scan.Clump(from, 0.0, 250.0, 50.0), expected) << what;
            ASSERT_EQ(m.grid.FindLargestClump(from, 0.0, 250.0, 50.0), expected) << what << ", asked " << k + 1 << " times";
        }
    };
    const auto unit = [&](std::int64_t id) -> Scan::Unit& {
        return *std::find_if(m.scan.units.begin(), m.scan.units.end(), [&](const Scan::Unit& u) { return u.id == id; });
    };
    ask("before any change", 0);
    m.Step(unit(2), {50.5f, 0.0f});
    ask("after a's member stepped out", 1);
    m.Step(unit(2), {50.0f, 0.0f});
    ask("after it stepped back", 0);
    EXPECT_EQ(m.grid.FindLargestClump(from, 0.0, 250.0, 240.0), m.scan.Clump(from, 0.0, 250.0, 240.0));
    ask("after a wider question", 0);
    ASSERT_TRUE(m.grid.RemoveUnit(m.cellOf[3], 3));
    m.scan.units.erase(std::find_if(m.scan.units.begin(), m.scan.units.end(), [](const Scan::Unit& u) { return u.id == 3; }));
    ask("after a's member died", 1);
    m.Step(unit(8), {b.x, b.y + 50.5f});
    ask("after b's member stepped out too", 0);
    m.Step(unit(4), {a.x - 50.5f, a.y});
    ask("after another of a's stepped out", 1);
    m.Enter(nextId++, {a.x + 49.75f, a.y});
    m.Enter(nextId++, {a.x - 40.0f, a.y + 30.0f});
    ask("after two newcomers joined a", 0);
}

// ---- The clump search's groups and rows passed over below the bar ----
// A candidate and its partners, 10 units beyond the radius when the table was built, each walk
// 5.5 units toward the other (less than the drift the table allows): they now lie within the
// radius, and the candidate outcounts last time's answer, whose count sets the bar. A bound read
// at the radius widened by one drift rather than by both would pass the candidate over, whether
// its partners share its cell (the row's check) or stand in the next cell (the group's).
TEST(UnitGrid, ClumpCandidatesWhosePartnersWalkedTowardThemBeatTheBarOfLastTimesAnswer) {
    constexpr double Radius = 40.0;
    struct Case {
        const char* what;
        float candidateX; // the candidate's cell is [128, 256)
    };
    for (const Case& c : {Case{"partners in the candidate's cell", 200.0f}, Case{"partners in the next cell", 250.0f}}) {
        Mirrored m;
        // The question's ring, 190 to 210 around `from`, holds the candidate and last time's
        // answer alone.
        const Vector2 from{c.candidateX - 200.0f, 0.0f};
        const Vector2 rival{from.x - 200.0f, 0.0f};
        for (int i = 0; i < 3; ++i) m.Enter(i, {rival.x - 20.0f, float(i - 1)}); // within the radius of the rival
        m.Enter(3, rival);
        m.Enter(4, {c.candidateX, 0.0f});
        for (int i = 0; i < 5; ++i) m.Enter(5 + i, {c.candidateX + float(Radius) + 10.0f, float(i - 2) * 0.5f});
        SCOPED_TRACE(c.what);
        ASSERT_EQ(m.scan.Clump(from, 190.0, 210.0, Radius), 3);
        ASSERT_EQ(m.grid.FindLargestClump(from, 190.0, 210.0, Radius), 3);
        for (Scan::Unit& u : m.scan.units)
            if (u.id >= 4) m.Step(u, {u.p.x + (u.id == 4 ? 5.5f : -5.5f), u.p.y});
        ASSERT_EQ(m.scan.Clump(from, 190.0, 210.0, Radius), 4);
        EXPECT_EQ(m.grid.FindLargestClump(from, 190.0, 210.0, Radius), 4);
    }
}

namespace {

// ---- The clump search's candidates, screened eight rows a step ----
// The table's groups (its cells) of every size from one to twenty, so that a group's last step of
// eight holds every number of its rows and reads on into the next group (or the padding after the
// last); each group a small lattice whose rows tie on their counts, the fuller groups beside the
// emptier ones. The rings hold whole groups and cut them, the radii run from under one band of
// the table (the first band screened) to its reach; between the frames the crowd drifts, units
// die and newcomers enter, so that the rows screened include some that left and the bar counts
// some that entered. Every answer is the scan's, eight lanes and four.
TEST(UnitGrid, ClumpCandidatesScreenedEightRowsAStepAnswerLikeTheScan) {
    Engine::RandomGenerator rng(5150);
    Mirrored m;
    std::int64_t nextId = 0;
    for (int c = 0; c < 30; ++c) {
        const int size = 1 + (7 * c) % 20;
        const float cx = 128.0f * float(c % 6) + 40.0f, cy = 128.0f * float(c / 6) + 40.0f;
        for (int u = 0; u < size; ++u) m.Enter(nextId++, {cx + 4.0f * float(u % 5), cy + 4.0f * float(u / 5)});
    }
    const std::int64_t lattices = nextId;
    for (int i = 0; i < 150; ++i) m.Enter(nextId++, {float(rng.RandiRange(0, 767)), float(rng.RandiRange(0, 639))});
    for (int frame = 0; frame < 12; ++frame) {
        // First a ring round each cell that holds it whole and none of the lattices beside it,
        // then rings anywhere.
        for (int q = 0; q < 70; ++q) {
            const bool aroundACell = q < 30;
            const Vector2 p = aroundACell ? Vector2{128.0f * float(q % 6) + 64.0f, 128.0f * float(q / 6) + 64.0f}
                                          : Vector2{float(rng.RandiRange(-100, 870)), float(rng.RandiRange(-100, 740))};
            const double minR = !aroundACell && q % 3 == 0 ? rng.RandfRange(50, 250) : 0.0;
            const double maxR = aroundACell ? rng.RandfRange(93, 100) : minR + rng.RandfRange(60, 400);
            const double radius = q % 4 == 0   ? rng.RandfRange(0.2, 4)
                                  : q % 4 == 1 ? 4.0 * rng.RandiRange(1, 30)
                                               : rng.RandfRange(5, 200);
            const std::int64_t expected = m.scan.Clump(p, minR, maxR, radius);
            for (const bool wide : {q % 2 == 0, q % 2 != 0}) {
                const ScopedWideVectors lanes(wide);
                ASSERT_EQ(m.grid.FindLargestClump(p, minR, maxR, radius), expected)
                    << "frame " << frame << " at (" << p.x << ", " << p.y << ") ring " << minR << "-" << maxR
                    << " radius " << radius << (wide ? ", eight lanes" : ", four lanes");
            }
        }
        // The lattices step together (their ties stay), the rest on their own.
        const float shift = float(rng.RandiRange(-1, 1));
        for (Scan::Unit& u : m.scan.units)
            m.Step(u, u.id < lattices ? Vector2{u.p.x + shift, u.p.y}
                                      : Vector2{u.p.x + float(rng.RandfRange(-1.5, 1.5)), u.p.y + float(rng.RandfRange(-1.5, 1.5))});
        for (int i = 0; i < 2; ++i) {
            const std::size_t k = std::size_t(rng.RandiRange(0, int(m.scan.units.size()) - 1));
            const std::int64_t id = m.scan.units[k].id;
            ASSERT_TRUE(m.grid.RemoveUnit(m.cellOf[std::size_t(id)], id));
            m.scan.units.erase(m.scan.units.begin() + std::ptrdiff_t(k));
        }
        const Scan::Unit& onto = m.scan.units[std::size_t(rng.RandiRange(0, int(m.scan.units.size()) - 1))];
        m.Enter(nextId++, {onto.p.x + 4.0f, onto.p.y});
    }
}

// A crowd too tight for the clump table keeps none of it, and a table built for a big crowd gives
// its memory back once the crowd has thinned out (a blast killing a thousand on a full field
// would otherwise leave megabytes held for the rest of the run); the answers stay the scan's.
TEST(UnitGrid, TheClumpTableKeepsNoMemoryForATooTightCrowdAndGivesBackWhatAThinnedCrowdNoLongerNeeds) {
    Engine::RandomGenerator rng(77);
    {
        Mirrored tight;
        for (std::int64_t id = 0; id < 3000; ++id) tight.Enter(id, {float(rng.RandiRange(0, 90)), float(rng.RandiRange(0, 90))});
        const Vector2 p{45, 45};
        EXPECT_EQ(tight.grid.FindLargestClump(p, 0.0, NoBound, 45.0), tight.scan.Clump(p, 0.0, NoBound, 45.0));
        // None of the table's lists, at most the row starts of the build it gave up (a word a unit).
        EXPECT_LE(tight.grid.NeighbourTableBytes(), (3000u + 1) * sizeof(std::uint32_t));
    }
    Mirrored m;
    constexpr std::int64_t Crowd = 4000;
    for (std::int64_t id = 0; id < Crowd; ++id) m.Enter(id, {float(rng.RandiRange(0, 2000)), float(rng.RandiRange(0, 2000))});
    const Vector2 p{1000, 1000};
    EXPECT_EQ(m.grid.FindLargestClump(p, 0.0, NoBound, 45.0), m.scan.Clump(p, 0.0, NoBound, 45.0));
    const std::size_t full = m.grid.NeighbourTableBytes();
    // At most what the table reads afterwards, with its build scratch given back: 64 two-byte
    // counts per unit, the row starts and the neighbour lists of the rows the search counted.
    EXPECT_GT(full, 0u);
    EXPECT_LT(full, std::size_t(Crowd) * 64 * 2 + std::size_t(Crowd) * 4 + 600'000);
    // Nine in ten leave; the next search rebuilds the table for the few hundred left.
    for (std::int64_t id = Crowd - 1; id >= Crowd / 10; --id) {
        ASSERT_TRUE(m.grid.RemoveUnit(m.cellOf[std::size_t(id)], id));
        m.scan.units.pop_back();
    }
    EXPECT_EQ(m.grid.FindLargestClump(p, 0.0, NoBound, 45.0), m.scan.Clump(p, 0.0, NoBound, 45.0));
    // What stays is the small table and the scratch it keeps for the next builds (under 1 MB).
    EXPECT_LT(m.grid.NeighbourTableBytes(), full * 3 / 5);
    EXPECT_LT(m.grid.NeighbourTableBytes(), std::size_t(1) << 20);
}

} // namespace

// Every query of a grid with nothing in it: never filled, and emptied again by removals (its
// bounds then come from cells that have emptied).
TEST(UnitGrid, EveryQueryOfAnEmptyGridFindsNothing) {
    UnitGrid never;
    never.Initialize(128.0);
    UnitGrid emptied;
    emptied.Initialize(128.0);
    std::vector<UnitGrid::Cell> cells;
    for (std::int64_t id = 0; id < 300; ++id) cells.push_back(emptied.AddUnit(id, {float(id * 7 % 900), float(id * 13 % 500)}));
    EXPECT_GE(emptied.FindLargestClump({0, 0}, 0, NoBound, 50), 0); // builds the clump search's lists
    for (std::int64_t id = 0; id < 300; ++id)
        if (id % 2)
            EXPECT_TRUE(emptied.RemoveUnit(cells[std::size_t(id)], id));
        else
            emptied.RemoveFromAllCells(id);
    for (const UnitGrid* grid : {&never, &emptied}) {
        const char* what = grid == &never ? "never filled" : "emptied";
        EXPECT_EQ(grid->GetUnitCount(), 0u) << what;
        EXPECT_EQ(grid->GetNearestUnit({100, 100}, 0, NoBound), -1) << what;
        EXPECT_EQ(grid->GetFarthestUnit({100, 100}, 0, NoBound), -1) << what;
        EXPECT_EQ(grid->GetFarthestUnit({100, 100}, 50, 400), -1) << what;
        EXPECT_EQ(grid->GetNearestUnitToObjectiveInRange({0, 0}, {100, 100}, 0, NoBound), -1) << what;
        EXPECT_TRUE(grid->GetUnitsInRadius({100, 100}, 1e6).empty()) << what;
        EXPECT_EQ(grid->FindLargestClump({100, 100}, 0, NoBound, 50), -1) << what;
        EXPECT_EQ(grid->FindLargestClump({100, 100}, 0, 400, NoBound), -1) << what;
    }
}

// The farthest search first reads the cells the range's outer edge crosses and then goes inward:
// in a thin field those edge cells are often empty or hold only units beyond the edge, and the
// answer lies further in. Units stand on a lattice of 3-4-5 triangles around the query points,
// so that ranges on whole multiples of 5 put units exactly on both edges and make exact ties.
TEST(UnitGrid, FarthestInAThinFieldWithUnitsExactlyOnTheEdges) {
    // Both widths of the distance loops, held to the same answers.
    for (const bool wide : {false, true}) {
        const ScopedWideVectors lanes(wide);
        SCOPED_TRACE(wide ? "eight lanes a step" : "four lanes a step");
        Engine::RandomGenerator rng(4417);
        for (int field = 0; field < 20; ++field) {
            Mirrored m;
            const int count = 5 + field * 4;
            const Vector2 centre{float(rng.RandiRange(-4, 4) * 40), float(rng.RandiRange(-4, 4) * 40)};
            for (std::int64_t id = 0; id < count; ++id) {
                const int k = int(rng.RandiRange(1, 90));
                const int sx = rng.Randf() < 0.5 ? -1 : 1, sy = rng.Randf() < 0.5 ? -1 : 1;
                const bool swap = rng.Randf() < 0.5;
                const Vector2 offset = rng.Randf() < 0.7 ? Vector2{float(sx * (swap ? 4 : 3) * k), float(sy * (swap ? 3 : 4) * k)}
                                                         : Vector2{float(rng.RandfRange(-500, 500)), float(rng.RandfRange(-500, 500))};
                m.Enter(id, centre + offset);
            }
            for (int q = 0; q < 40; ++q) {
                const Vector2 p = q % 2 ? centre : Vector2{float(rng.RandfRange(-600, 600)), float(rng.RandfRange(-600, 600))};
                const double minR = q % 3 == 0 ? 0.0 : 5.0 * rng.RandiRange(0, 60);
                const double maxR = q % 7 == 0 ? NoBound : minR + 5.0 * rng.RandiRange(0, 60);
                std::vector<std::int64_t> exclude;
                if (q % 4 == 1)
                    if (const std::int64_t best = m.scan.Best(p, p, minR, maxR, {}, true); best >= 0) exclude.push_back(best);
                EXPECT_EQ(m.grid.GetFarthestUnit(p, minR, maxR, exclude), m.scan.Best(p, p, minR, maxR, exclude, true))
                    << "field " << field << " query " << q << " ring " << minR << ".." << maxR;
            }
        }
    }
}

// A mass kill (most of a large crowd dying at once) must not leave the grid holding room for the
// crowd that died: once the crowd has fallen to half, its cells, its id map and its searches'
// lists shrink to about what a grid that only ever held the survivors keeps, and the grid still
// answers like a scan afterwards, while the survivors move, leave and new creatures enter.
TEST(UnitGrid, AMassKillGivesBackTheRoomOfTheCrowdThatDied) {
    Engine::RandomGenerator rng(3200);
    Mirrored m;
    // Spread wide enough for the clump search to keep its table for all 5,000 (a crowd too
    // tight for it keeps none, and so would have nothing to give back).
    const auto spot = [&] { return Vector2{float(200 + rng.Randfn(0, 200)), float(-100 + rng.Randfn(0, 200))}; };
    for (std::int64_t id = 0; id < 5000; ++id) m.Enter(id, spot());
    m.grid.FindLargestClump({200, -100}, 0, 300, 60);
    m.grid.GetFarthestUnit({200, -100}, 0, 300);
    const std::size_t crowded = m.grid.ReservedBytes();

    // 3,400 die in one frame; the survivors are the last 1,600 to have entered.
    for (std::int64_t id = 0; id < 3400; ++id) {
        if (id % 2)
            EXPECT_TRUE(m.grid.RemoveUnit(m.cellOf[std::size_t(id)], id));
        else
            m.grid.RemoveFromAllCells(id);
    }
    m.scan.units.erase(m.scan.units.begin(), m.scan.units.begin() + 3400);
    for (Scan::Unit& u : m.scan.units) m.Step(u, {u.p.x + float(rng.RandfRange(-3, 3)), u.p.y + float(rng.RandfRange(-3, 3))});
    m.grid.FindLargestClump({200, -100}, 0, 300, 60);
    m.grid.GetFarthestUnit({200, -100}, 0, 300);
    const std::size_t afterKill = m.grid.ReservedBytes();

    Mirrored fresh;
    for (const Scan::Unit& u : m.scan.units) fresh.Enter(u.id, u.p);
    fresh.grid.FindLargestClump({200, -100}, 0, 300, 60);
    fresh.grid.GetFarthestUnit({200, -100}, 0, 300);
    const std::size_t survivorsOnly = fresh.grid.ReservedBytes();
    EXPECT_LT(afterKill, crowded / 2) << "crowded " << crowded;
    EXPECT_LT(afterKill, survivorsOnly * 2) << "a grid of the survivors alone keeps " << survivorsOnly;

    // The grid rebuilt its id map: every survivor is still found, moved and removed where it is.
    std::int64_t nextId = 5000;
    for (int frame = 0; frame < 4; ++frame) {
        for (Scan::Unit& u : m.scan.units) m.Step(u, {u.p.x + float(rng.RandfRange(-40, 40)), u.p.y + float(rng.RandfRange(-40, 40))});
        for (int i = 0; i < 30; ++i) m.Enter(nextId++, spot());
        for (int i = 0; i < 30; ++i) {
            const std::size_t k = std::size_t(rng.RandiRange(0, std::int64_t(m.scan.units.size()) - 1));
            const std::int64_t id = m.scan.units[k].id;
            EXPECT_TRUE(m.grid.RemoveUnit(m.cellOf[std::size_t(id)], id)) << "frame " << frame << " unit " << id;
            m.scan.units.erase(m.scan.units.begin() + std::ptrdiff_t(k));
        }
        ASSERT_EQ(m.grid.GetUnitCount(), m.scan.units.size());
        for (int q = 0; q < 10; ++q) {
            const Vector2 p = spot();
            const double minR = q % 2 ? 0.0 : 40.0, maxR = minR + 50.0 * (q + 1);
            EXPECT_EQ(m.grid.GetNearestUnit(p, minR, maxR), m.scan.Best(p, p, minR, maxR, {}, false)) << frame;
            EXPECT_EQ(m.grid.GetFarthestUnit(p, minR, maxR), m.scan.Best(p, p, minR, maxR, {}, true)) << frame;
            EXPECT_EQ(Sorted(m.grid.GetUnitsInRadius(p, maxR)), m.scan.Radius(p, maxR)) << frame;
            EXPECT_EQ(m.grid.FindLargestClump(p, minR, maxR, 30.0 + 10 * q), m.scan.Clump(p, minR, maxR, 30.0 + 10 * q))
                << frame;
        }
    }
}

// ---- The farthest search's copy of the crowd in rows ----
// Once enough farthest searches come between two changes, they read a copy of the units made,
// row of cells by row, at the first of them; fewer searches read the cells themselves.

namespace {

// Enough farthest searches between two changes for the copy to be made.
constexpr int WarmUp = 8;

void WarmFarthest(const UnitGrid& grid) {
    for (int i = 0; i < WarmUp; ++i) grid.GetFarthestUnit({0, 0}, 0, 1);
}

// The changes of the test below, to unit 100 of a mirrored grid.
void MoveTheFarthest(Mirrored& m, Vector2 p) {
    for (Scan::Unit& u : m.scan.units)
        if (u.id == 100) m.Step(u, p);
}
void ForgetTheFarthest(Mirrored& m) {
    m.scan.units.erase(std::remove_if(m.scan.units.begin(), m.scan.units.end(), [](const Scan::Unit& u) { return u.id == 100; }),
                       m.scan.units.end());
}

} // namespace

// The edges one rounding step apart, asked of the cells (no search since the last change) and
// of the copy (after a run of searches).
TEST(UnitGridFarthest, RangeEdgesOneRoundingStepApartOnBothPaths) {
    // Both widths of the distance loops, held to the same answers.
    for (const bool wide : {false, true}) {
        const ScopedWideVectors lanes(wide);
        SCOPED_TRACE(wide ? "eight lanes a step" : "four lanes a step");
        const float beyond = std::nextafter(1000.0f, 2000.0f);
        const float tiny = 1e-20f;
        struct Case {
            const char* what;
            double minR, maxR;
            std::int64_t farthest;
        };
        const std::vector<Case> cases{
            {"edge at 1000: the tie goes to the lower id", 1000, 1000, 8},
            {"up to 1000", 0, 1000, 8},
            {"up to one step beyond 1000", 0, double(beyond), 11},
            {"from one step beyond 1000", double(beyond), NoBound, 11},
            {"just below 1000 to just above it", std::nextafter(1000.0, 0.0), std::nextafter(1000.0, 2000.0), 8},
            {"a minimum below single precision", 1e-30, NoBound, 11},
            {"up to the tiny distance", 0, double(tiny), 3},
            {"up to below it", 0, double(tiny) * 0.5, 4},
            {"only the unit on the position", 0, 0, 4},
            {"a ring between every unit", 1.5, 999.0, -1},
        };
        for (const bool warm : {false, true}) {
            for (const Case& c : cases) {
                UnitGrid grid;
                grid.Initialize(128.0);
                grid.AddUnit(10, {1000.0f, 0});
                grid.AddUnit(11, {0, beyond});
                grid.AddUnit(8, {0, -1000.0f});
                grid.AddUnit(3, {tiny, 0});
                grid.AddUnit(4, {0, 0});
                if (warm) WarmFarthest(grid);
                EXPECT_EQ(grid.GetFarthestUnit({0, 0}, c.minR, c.maxR), c.farthest) << c.what << (warm ? " (warm)" : " (cold)");
            }
        }
    }
}

// A search after any change must see it, though the searches before it read the copy:
// each change moves, takes out or brings in the farthest unit.
TEST(UnitGridFarthest, EveryChangeReachesTheNextSearch) {
    // Both widths of the distance loops, held to the same answers.
    for (const bool wide : {false, true}) {
        const ScopedWideVectors lanes(wide);
        SCOPED_TRACE(wide ? "eight lanes a step" : "four lanes a step");
        struct Case {
            const char* what;
            void (*change)(Mirrored&);
        };
        // Unit 100 at (450, 0), in cell (3, 0), is the farthest within 480 of the origin.
        const std::vector<Case> cases{
            {"moved out of range within its cell", [](Mirrored& m) { MoveTheFarthest(m, {500, 0}); }},
            {"moved out of range to another cell", [](Mirrored& m) { MoveTheFarthest(m, {600, 0}); }},
            {"moved in to another cell", [](Mirrored& m) { MoveTheFarthest(m, {10, 0}); }},
            {"removed from its cell",
             [](Mirrored& m) {
                 EXPECT_TRUE(m.grid.RemoveUnit(m.cellOf[100], 100));
                 ForgetTheFarthest(m);
             }},
            {"removed from every cell",
             [](Mirrored& m) {
                 m.grid.RemoveFromAllCells(100);
                 ForgetTheFarthest(m);
             }},
            {"entered again elsewhere",
             [](Mirrored& m) {
                 m.cellOf[100] = m.grid.AddUnit(100, {0, 20});
                 for (Scan::Unit& u : m.scan.units)
                     if (u.id == 100) u.p = {0, 20};
             }},
            {"a farther one entered", [](Mirrored& m) { m.Enter(101, {0, -470}); }},
        };
        Engine::RandomGenerator rng(5150);
        for (const Case& c : cases) {
            Mirrored m;
            for (std::int64_t id = 0; id < 60; ++id) {
                const double a = rng.RandfRange(0, Engine::Tau), r = rng.RandfRange(0, 380);
                m.Enter(id, {float(r * std::cos(a)), float(r * std::sin(a))});
            }
            m.Enter(100, {450, 0});
            for (int i = 0; i < 2 * WarmUp; ++i) ASSERT_EQ(m.grid.GetFarthestUnit({0, 0}, 0, 480), 100) << c.what;
            c.change(m);
            const std::int64_t expected = m.scan.Best({0, 0}, {0, 0}, 0, 480, {}, true);
            EXPECT_NE(expected, 100) << c.what << ": the case must change the answer";
            EXPECT_EQ(m.grid.GetFarthestUnit({0, 0}, 0, 480), expected) << c.what;
        }
    }
}

// The match's crowds, packed and spread, walking, dying and arriving from frame to frame, with
// frames of a single farthest search and of many: after a frame of one search the next frame
// reads its first from the cells and the rest from the copy, made at its second; after a frame of
// many, every search reads the copy, made at the first. Units on a lattice of 16 sit on cell
// edges and keep exact ties; lattice ranges put units on both ends of the ring; exclusions take
// out the best answers one by one.
TEST(UnitGridFarthest, AnswersLikeTheScanInPackedAndSpreadCrowds) {
    // Both widths of the distance loops, held to the same answers.
    for (const bool wide : {false, true}) {
        const ScopedWideVectors lanes(wide);
        SCOPED_TRACE(wide ? "eight lanes a step" : "four lanes a step");
        for (const bool packs : {true, false}) {
            Engine::RandomGenerator rng(packs ? 811 : 812);
            Mirrored m;
            std::int64_t nextId = 0;
            const Vector2 objective{840, 450};
            const auto lattice = [&] { return Vector2{float(rng.RandiRange(-12, 117) * 16), float(rng.RandiRange(-12, 68) * 16)}; };
            const auto spot = [&]() -> Vector2 {
                const double roll = rng.Randf();
                if (roll < 0.25) return lattice();
                if (packs && roll < 0.65) {
                    const double a = double(rng.RandiRange(0, 7)) * (Engine::Tau / 8.0);
                    return {float(objective.x + 320 * std::cos(a) + rng.Randfn(0, 70)),
                            float(objective.y + 220 * std::sin(a) + rng.Randfn(0, 70))};
                }
                return {float(rng.RandfRange(-200, 1880)), float(rng.RandfRange(-200, 1100))};
            };
            for (int i = 0; i < 1500; ++i) m.Enter(nextId++, spot());
            int found = 0, asked = 0;
            for (int frame = 0; frame < 24; ++frame) {
                for (Scan::Unit& u : m.scan.units) {
                    const bool onLattice = u.p.x == std::floor(u.p.x / 16) * 16 && u.p.y == std::floor(u.p.y / 16) * 16;
                    m.Step(u, onLattice ? Vector2{u.p.x + 16.0f * float(rng.RandiRange(-1, 1)), u.p.y}
                                        : Vector2{u.p.x + float(rng.RandfRange(-3, 3)), u.p.y + float(rng.RandfRange(-3, 3))});
                }
                for (int i = 0, n = int(rng.RandiRange(0, 20)); i < n; ++i) m.Enter(nextId++, spot());
                for (int i = 0, n = int(rng.RandiRange(0, 20)); i < n; ++i) {
                    const std::size_t k = std::size_t(rng.RandiRange(0, std::int64_t(m.scan.units.size()) - 1));
                    const std::int64_t id = m.scan.units[k].id;
                    if (i % 2)
                        EXPECT_TRUE(m.grid.RemoveUnit(m.cellOf[std::size_t(id)], id));
                    else
                        m.grid.RemoveFromAllCells(id);
                    m.scan.units.erase(m.scan.units.begin() + std::ptrdiff_t(k));
                }
                const int searches = frame % 4 == 1 ? 1 : 30;
                for (int q = 0; q < searches; ++q) {
                    const double a = rng.RandfRange(0, Engine::Tau);
                    const Vector2 p = q % 3 == 0 ? lattice()
                                                 : Vector2{float(objective.x + 430 * std::cos(a)), float(objective.y + 270 * std::sin(a))};
                    const double roll = rng.Randf();
                    const double minR = roll < 0.5 ? 0.0 : roll < 0.75 ? 120.0 : 16.0 * double(rng.RandiRange(0, 30));
                    const double span = rng.Randf();
                    const double maxR = span < 0.08   ? NoBound
                                        : span < 0.12 ? minR
                                        : span < 0.5  ? minR + 16.0 * double(rng.RandiRange(0, 30))
                                                      : minR + rng.RandfRange(0, 450);
                    std::vector<std::int64_t> exclude;
                    for (int i = 0; i < q % 4; ++i)
                        if (const std::int64_t best = m.scan.Best(p, p, minR, maxR, exclude, true); best >= 0) exclude.push_back(best);
                    if (q % 7 == 3)
                        for (int i = 0; i < 3; ++i) exclude.push_back(rng.RandiRange(0, nextId - 1));
                    const std::int64_t expected = m.scan.Best(p, p, minR, maxR, exclude, true);
                    ASSERT_EQ(m.grid.GetFarthestUnit(p, minR, maxR, exclude), expected)
                        << (packs ? "packs" : "spread") << " frame " << frame << " query " << q << " from (" << p.x << ", "
                        << p.y << ") ring " << minR << ".." << maxR;
                    found += expected >= 0;
                    ++asked;
                }
            }
            EXPECT_GT(found, asked * 8 / 10) << "most searches must find something, or the comparison proves little";
        }
    }
}

// ---- The farthest search's copy of a crowd far from where the grid first saw it ----

// The grid finds its cells through a plain array over a window around the crowd, and the copy
// is taken through it; a crowd that marched further than that window may grow has its cells in
// the hash alone, and the copy must still hold every unit. At home first, then far away,
// walking, with searches enough in every frame for the copy to serve them.
TEST(UnitGridFarthest, ACrowdFarBeyondWhereItStartedAnswersLikeTheScan) {
    // Both widths of the distance loops, held to the same answers.
    for (const bool wide : {false, true}) {
        const ScopedWideVectors lanes(wide);
        SCOPED_TRACE(wide ? "eight lanes a step" : "four lanes a step");
        Engine::RandomGenerator rng(2718);
        Mirrored m;
        for (std::int64_t id = 0; id < 400; ++id)
            m.Enter(id, {float(rng.RandfRange(-300, 300)), float(rng.RandfRange(-300, 300))});
        const Vector2 away{400000.0f, 300000.0f};
        int found = 0;
        for (int frame = 0; frame < 5; ++frame) {
            const Vector2 centre = frame == 0 ? Vector2{0, 0} : away;
            for (Scan::Unit& u : m.scan.units) {
                const Vector2 step{float(rng.RandfRange(-4, 4)), float(rng.RandfRange(-4, 4))};
                m.Step(u, frame == 1 ? away + u.p + step : u.p + step);
            }
            for (int q = 0; q < 20; ++q) {
                const Vector2 p = centre + Vector2{float(rng.RandfRange(-400, 400)), float(rng.RandfRange(-400, 400))};
                const double minR = q % 3 == 0 ? 100.0 : 0.0, maxR = minR + rng.RandfRange(50, 500);
                const std::int64_t expected = m.scan.Best(p, p, minR, maxR, {}, true);
                ASSERT_EQ(m.grid.GetFarthestUnit(p, minR, maxR), expected) << "frame " << frame << " query " << q;
                found += expected >= 0;
            }
        }
        EXPECT_GT(found, 60);
    }
}

// ---- The farthest search's steps of eight units over the copy ----

// The copy is read eight units a step, each step running on past its stretch's end into the
// units after it, and at the very end into the copy's padding, which no search may answer. Cells
// of every size from 0 to 24 units (the copy takes small, middling and large cells apart) lie
// far from the origin, where a padding unit standing at (0, 0) would be the farthest; each search
// excludes the answers before it until nothing is left, so every unit of every cell must be
// found once, in the scan's order.
TEST(UnitGridFarthest, EveryUnitOfCellsOfEverySizeIsFoundInTurn) {
    // Both widths of the distance loops, held to the same answers.
    for (const bool wide : {false, true}) {
        const ScopedWideVectors lanes(wide);
        SCOPED_TRACE(wide ? "eight lanes a step" : "four lanes a step");
        Engine::RandomGenerator rng(6061);
        Mirrored m;
        std::int64_t nextId = 1000;
        for (int size = 0; size <= 24; ++size) {
            const int cx = 10 + size % 5, cy = 10 + size / 5;
            for (int k = 0; k < size; ++k)
                m.Enter(nextId++, {float(cx * 128 + rng.RandfRange(0, 128)), float(cy * 128 + rng.RandfRange(0, 128))});
        }
        const std::vector<RingQuestion> queries{
            {{5000, 5000}, 0, NoBound},    // the whole crowd, the padding's place farther still
            {{1600, 1600}, 0, NoBound},    // from inside the crowd
            {{1600, 1600}, 150, 400},      // a ring with an inner edge, from inside
            {{-200, 1500}, 1500, 2400},    // from the side
            {{1300, 2500}, 0, 900},        // from above, the outer edge across the crowd
        };
        ExpectEveryAnswerInTurn(m, queries, true, 20);
    }
}

// ---- The cell bounds every search clips its window to ----

// The bounds widen as units come and are pulled in only when asked for after a border cell
// emptied, by as many sides as emptied. A crowd whose border cells empty and fill on every side,
// with far outliers coming and going (some leaving while the bounds are already out of date,
// some coming back before they are asked for), must have the bounds of its units' cells every
// time they are asked for.
TEST(UnitGridBounds, FollowTheUnitsCellsThroughEmptiedBordersAndOutliers) {
    Engine::RandomGenerator rng(4242);
    Mirrored m;
    std::int64_t nextId = 0;
    const auto expected = [&] {
        if (m.scan.units.empty()) return std::array<int, 4>{0, 0, -1, -1};
        const int hi = std::numeric_limits<int>::max(), lo = std::numeric_limits<int>::min();
        std::array<int, 4> b{hi, hi, lo, lo};
        for (const Scan::Unit& u : m.scan.units) {
            const int cx = int(std::floor(double(u.p.x) / 128.0)), cy = int(std::floor(double(u.p.y) / 128.0));
            b = {std::min(b[0], cx), std::min(b[1], cy), std::max(b[2], cx), std::max(b[3], cy)};
        }
        return b;
    };
    const auto spot = [&](int reach) {
        return Vector2{float(rng.RandfRange(-reach, reach)), float(rng.RandfRange(-reach, reach))};
    };
    const auto removeAt = [&](std::size_t k) {
        const std::int64_t id = m.scan.units[k].id;
        if (rng.RandiRange(0, 1) == 0)
            EXPECT_TRUE(m.grid.RemoveUnit(m.cellOf[std::size_t(id)], id));
        else
            m.grid.RemoveFromAllCells(id);
        m.scan.units.erase(m.scan.units.begin() + std::ptrdiff_t(k));
    };
    for (int i = 0; i < 150; ++i) m.Enter(nextId++, spot(600));
    int asked = 0, shrunk = 0;
    std::array<int, 4> last = m.grid.BoundsForTesting();
    for (int round = 0; round < 400; ++round) {
        const int side = rng.RandiRange(0, 3);
        switch (rng.RandiRange(0, 5)) {
        case 0: { // the units of the border cells on one side leave
            const std::array<int, 4> b = expected();
            for (std::size_t k = m.scan.units.size(); k-- > 0;) {
                const Vector2 p = m.scan.units[k].p;
                const int cx = int(std::floor(p.x / 128.0)), cy = int(std::floor(p.y / 128.0));
                if ((side == 0 && cx == b[0]) || (side == 1 && cy == b[1]) || (side == 2 && cx == b[2]) ||
                    (side == 3 && cy == b[3]))
                    removeAt(k);
            }
            break;
        }
        case 1: // the units of one side walk inwards, emptying the border cells
            for (Scan::Unit& u : m.scan.units) {
                Vector2 p = u.p;
                (side % 2 == 0 ? p.x : p.y) *= 0.8f;
                m.Step(u, p);
            }
            break;
        case 2: // a far outlier comes, off one side
        {
            const float far = float(rng.RandfRange(3000, 200000));
            const Vector2 off[4]{{-far, 0}, {0, -far}, {far, 0}, {0, far}};
            m.Enter(nextId++, off[side] + spot(300));
            break;
        }
        case 3: // the outermost unit goes: one that leaves its cell empty, or walks back in
            if (!m.scan.units.empty()) {
                std::size_t most = 0;
                for (std::size_t k = 1; k < m.scan.units.size(); ++k)
                    if (std::max(std::fabs(m.scan.units[k].p.x), std::fabs(m.scan.units[k].p.y)) >
                        std::max(std::fabs(m.scan.units[most].p.x), std::fabs(m.scan.units[most].p.y)))
                        most = k;
                if (rng.RandiRange(0, 1) == 0)
                    removeAt(most);
                else
                    m.Step(m.scan.units[most], spot(500));
            }
            break;
        case 4: // new units around the crowd, some on its border or beyond
            for (int i = rng.RandiRange(1, 30); i > 0; --i) m.Enter(nextId++, spot(rng.RandiRange(100, 1200)));
            break;
        default: // the whole crowd leaves now and then, and comes back
            if (rng.RandiRange(0, 7) == 0)
                while (!m.scan.units.empty()) removeAt(m.scan.units.size() - 1);
            break;
        }
        if (rng.RandiRange(0, 2) == 0) continue; // the bounds stay out of date into the next round
        const std::array<int, 4> now = m.grid.BoundsForTesting();
        ASSERT_EQ(now, expected()) << "round " << round;
        shrunk += now[0] > last[0] || now[1] > last[1] || now[2] < last[2] || now[3] < last[3];
        last = now;
        ++asked;
    }
    EXPECT_GT(asked, 200);
    EXPECT_GT(shrunk, 60) << "the bounds must be pulled in often, or the test proves little";
}

// ---- The farthest search's two widths over the copy ----

// The eight-lane copy and listing of the rows against the four-lane ones, for crowds spread,
// packed into tight knots (cells of forty units and more) and mixed, and questions from inside,
// beside and far outside the crowd (so that the copy's columns need clamping or not), with and
// without an inner edge or an upper bound: the first pass must read the same units, bit for bit,
// in the same order.
TEST(UnitGridFarthest, BothWidthsCopyAndListTheSameUnits) {
    {
        const ScopedWideVectors probe(true);
        if (!UnitGrid::WideVectors()) GTEST_SKIP() << "the processor has no 256-bit vectors";
    }
    for (int crowd = 0; crowd < 6; ++crowd) {
        Engine::RandomGenerator rng(9100 + crowd);
        UnitGrid grid;
        grid.Initialize(128.0);
        std::vector<Vector2> knots;
        for (int k = 0; k < 5; ++k) knots.push_back({float(rng.RandfRange(0, 1700)), float(rng.RandfRange(0, 1000))});
        for (std::int64_t id = 0; id < 300 + 400 * crowd; ++id) {
            const bool packed = crowd % 3 == 1 || (crowd % 3 == 2 && id % 2 == 0);
            const Vector2 knot = knots[std::size_t(id % 5)];
            grid.AddUnit(id, packed ? Vector2{float(knot.x + rng.Randfn(0, 40)), float(knot.y + rng.Randfn(0, 40))}
                                    : Vector2{float(rng.RandfRange(-200, 1880)), float(rng.RandfRange(-200, 1100))});
        }
        int read = 0;
        for (int q = 0; q < 150; ++q) {
            const Vector2 p{float(rng.RandfRange(-900, 2800)), float(rng.RandfRange(-900, 2000))};
            const double minR = q % 3 == 0 ? 0.0 : q % 3 == 1 ? 120.0 : rng.RandfRange(0, 800);
            const double maxR = q % 11 == 0 ? NoBound : minR + rng.RandfRange(0, q % 2 ? 500 : 2500);
            std::vector<UnitGrid::FarUnitForTesting> four, eight;
            {
                const ScopedWideVectors lanes(false);
                four = grid.FarthestFirstReadForTesting(p, minR, maxR);
            }
            {
                const ScopedWideVectors lanes(true);
                eight = grid.FarthestFirstReadForTesting(p, minR, maxR);
            }
            const std::string what = "crowd " + std::to_string(crowd) + " query " + std::to_string(q);
            ASSERT_EQ(four.size(), eight.size()) << what;
            for (std::size_t k = 0; k < four.size(); ++k)
                ASSERT_EQ(std::memcmp(&four[k], &eight[k], sizeof four[k]), 0) << what << " unit " << k << " read";
            read += !four.empty();
        }
        EXPECT_GT(read, 80) << "crowd " << crowd << ": most questions must read something, or the test proves little";
    }
}
