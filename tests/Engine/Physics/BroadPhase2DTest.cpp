#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "Engine/Physics/PhysicsWorld2D.h"

using namespace Engine;

namespace {
struct RandomShape {
    Shape2D shape;
    Transform2D xform;
};

RandomShape MakeRandomShape(std::mt19937& rng) {
    std::uniform_real_distribution<float> pos(-3000.0f, 3000.0f), size(2.0f, 60.0f), angle(-Pi, Pi), scale(0.3f, 3.0f);
    RandomShape r;
    switch (rng() % 4) {
        case 0: r.shape = Shape2D::Circle(size(rng)); break;
        case 1: r.shape = Shape2D::Rectangle({size(rng), size(rng)}); break;
        case 2: r.shape = Shape2D::Capsule(size(rng) * 0.5f, size(rng) * 2.0f); break;
        default: {
            std::vector<Vector2> pts;
            for (int i = 0; i < 6; ++i) pts.push_back(Vector2::FromAngle(angle(rng)) * size(rng));
            r.shape = Shape2D::ConvexPolygon(pts);
        }
    }
    // A few long ones that cross many cells, like beams.
    const Vector2 s = (rng() % 50 == 0) ? Vector2{133.0f, 1.0f} : Vector2{scale(rng), scale(rng)};
    r.xform = Transform2D::FromParts({pos(rng) * 0.3f, pos(rng) * 0.3f}, angle(rng), s);
    return r;
}

using PairSet = std::set<std::pair<std::uint32_t, std::uint32_t>>;

PairSet BruteForce(const std::vector<RandomShape>& shapes) {
    std::vector<ConvexShape2D> world(shapes.size());
    for (std::size_t i = 0; i < shapes.size(); ++i) shapes[i].shape.ToWorld(shapes[i].xform, world[i]);
    PairSet out;
    for (std::uint32_t i = 0; i < shapes.size(); ++i)
        for (std::uint32_t j = 0; j < shapes.size(); ++j)
            if (i != j && Geometry2D::Overlaps(world[i], world[j])) out.insert({i, j});
    return out;
}
} // namespace

TEST(BroadPhase2D, FindsExactlyTheBruteForcePairs) {
    std::mt19937 rng(20261231);
    constexpr int Count = 2000;
    PhysicsWorld2D world(64.0f);
    std::vector<RandomShape> shapes;
    std::vector<PhysicsObjectId> ids;
    for (int i = 0; i < Count; ++i) {
        shapes.push_back(MakeRandomShape(rng));
        ids.push_back(world.CreateObject(PhysicsObjectKind::Area));
        world.AddShape(ids.back(), shapes.back().shape);
        world.SetTransform(ids.back(), shapes.back().xform);
    }
    auto worldPairs = [&] {
        PairSet out;
        std::vector<PhysicsObjectId> inside;
        for (std::uint32_t i = 0; i < Count; ++i) {
            world.GetOverlappingAreas(ids[i], inside);
            for (PhysicsObjectId o : inside) out.insert({i, static_cast<std::uint32_t>(std::find(ids.begin(), ids.end(), o) - ids.begin())});
        }
        return out;
    };
    for (int round = 0; round < 3; ++round) {
        world.EndStep();
        const PairSet expected = BruteForce(shapes);
        EXPECT_GT(expected.size(), 200u) << "the fixture should be crowded enough to mean something";
        EXPECT_EQ(worldPairs(), expected) << "round " << round;
        EXPECT_EQ(world.GetOverlapPairCount(), expected.size());
        // Move a third of them a little (most stay in their cells) and a few far.
        for (int i = 0; i < Count; i += 3) {
            const Vector2 by = (i % 30 == 0) ? Vector2{700.0f, -400.0f} : Vector2{float(rng() % 21) - 10.0f, float(rng() % 21) - 10.0f};
            shapes[i].xform.origin += by;
            world.SetTransform(ids[i], shapes[i].xform);
        }
    }
}

TEST(BroadPhase2D, GridQueryMatchesBoxTest) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-2000.0f, 2000.0f), size(0.0f, 300.0f);
    BroadPhase2D grid(50.0f);
    std::vector<Rect2> boxes;
    for (std::uint32_t i = 0; i < 1500; ++i) {
        boxes.emplace_back(pos(rng), pos(rng), size(rng), i % 100 == 1 ? 3000.0f : size(rng));
        grid.Insert(i, boxes.back());
    }
    for (std::uint32_t i = 0; i < 1500; i += 2) grid.Remove(i);
    for (std::uint32_t i = 1; i < 1500; i += 4) {
        boxes[i].position += Vector2{pos(rng) * 0.1f, pos(rng) * 0.1f};
        grid.Update(i, boxes[i]);
    }
    std::vector<std::uint32_t> got;
    for (int q = 0; q < 200; ++q) {
        const Rect2 query(pos(rng), pos(rng), size(rng), size(rng));
        got.clear();
        grid.Query(query, got);
        std::sort(got.begin(), got.end());
        std::vector<std::uint32_t> want;
        for (std::uint32_t i = 1; i < 1500; i += 2) {
            const Rect2& b = boxes[i];
            if (b.position.x <= query.End().x && query.position.x <= b.End().x && b.position.y <= query.End().y &&
                query.position.y <= b.End().y)
                want.push_back(i);
        }
        ASSERT_EQ(got, want) << "query " << q;
    }
}

// A query over more cells than the grid holds proxies looks at its proxies one by one: after
// removals (from the front, the back and the middle of what it holds), re-insertions and moves,
// with numbers spread far apart as the world's slots are, it finds exactly what a box test
// finds, the sorted query as well as the plain one.
TEST(BroadPhase2D, WideQueriesOverFewProxiesFindWhatTheyHold) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> pos(-900.0f, 900.0f), size(1.0f, 80.0f);
    BroadPhase2D grid(32.0f);
    std::vector<Rect2> boxes(40);
    std::vector<bool> in(boxes.size(), false);
    const auto number = [](std::size_t i) { return static_cast<std::uint32_t>(i * 977 + (i % 3)); };
    ConvexShape2D pit;
    Shape2D::Circle(700.0f).ToWorld(Transform2D::FromParts({50, -20}, 0, {1, 1}), pit);
    AreaProbe2D probe;
    probe.Make(&pit);
    std::vector<std::uint32_t> got, inside, rim, want;
    for (int round = 0; round < 30; ++round) {
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const unsigned what = rng() % 6;
            if (!in[i] && what < 3) {
                boxes[i] = Rect2(pos(rng), pos(rng), size(rng), size(rng));
                grid.Insert(number(i), boxes[i]);
                in[i] = true;
            } else if (in[i] && what == 0) {
                grid.Remove(number(i));
                in[i] = false;
            } else if (in[i] && what == 1) {
                boxes[i].position += Vector2{pos(rng), pos(rng)} * 0.1f;
                grid.Place(number(i), boxes[i]);
            }
        }
        const Rect2 query(-800.0f + pos(rng) * 0.1f, -800.0f, 1600.0f, 1500.0f); // thousands of cells
        want.clear();
        for (std::size_t i = 0; i < boxes.size(); ++i)
            if (in[i] && boxes[i].position.x <= query.End().x && query.position.x <= boxes[i].End().x &&
                boxes[i].position.y <= query.End().y && query.position.y <= boxes[i].End().y)
                want.push_back(number(i));
        got.clear();
        grid.Query(query, got);
        std::sort(got.begin(), got.end());
        ASSERT_EQ(got, want) << "round " << round;
        inside.clear(), rim.clear(), got.clear();
        grid.Query(pit.bounds, probe, inside, rim);
        std::size_t found = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (!in[i]) continue;
            const std::uint32_t id = number(i);
            const bool touches = pit.bounds.position.x <= boxes[i].End().x && boxes[i].position.x <= pit.bounds.End().x &&
                                 pit.bounds.position.y <= boxes[i].End().y && boxes[i].position.y <= pit.bounds.End().y;
            const int verdict = touches ? probe.Classify(boxes[i]) : -1;
            found += verdict >= 0;
            ASSERT_EQ(std::count(inside.begin(), inside.end(), id), verdict > 0 ? 1 : 0) << "round " << round << " box " << i;
            ASSERT_EQ(std::count(rim.begin(), rim.end(), id), verdict == 0 ? 1 : 0) << "round " << round << " box " << i;
        }
        ASSERT_EQ(inside.size() + rim.size(), found) << "round " << round << ": a box found that is not there";
    }
}

// A grid answers a query beside everything it holds at once; what it holds must still be found
// after it emptied and refilled elsewhere, after it grew to take in far boxes, and beside boxes
// whose coordinates are not numbers.
TEST(BroadPhase2D, QueriesFindBoxesAfterEmptyingGrowingAndNonNumbers) {
    BroadPhase2D grid(64.0f);
    std::vector<std::uint32_t> got;
    const auto query = [&](const Rect2& r) {
        got.clear();
        grid.Query(r, got);
        std::sort(got.begin(), got.end());
        return got;
    };
    using Ids = std::vector<std::uint32_t>;
    grid.Insert(0, Rect2(0, 0, 10, 10));
    EXPECT_EQ(query(Rect2(5, 5, 1, 1)), Ids{0});
    EXPECT_EQ(query(Rect2(500, 500, 1, 1)), Ids{});
    grid.Remove(0);
    EXPECT_EQ(query(Rect2(5, 5, 1, 1)), Ids{});

    const float nan = std::numeric_limits<float>::quiet_NaN();
    grid.Insert(1, Rect2(nan, nan, 10, 10));
    grid.Insert(2, Rect2(5000, -3000, 20, 20));
    grid.Place(3, Rect2(-6000, 4000, 30, 5)); // far the other way: the grid grows again
    EXPECT_EQ(query(Rect2(5010, -2990, 1, 1)), Ids{2});
    EXPECT_EQ(query(Rect2(-5990, 4001, 1, 1)), Ids{3});
    EXPECT_EQ(query(Rect2(-7000, -4000, 14000, 9000)), (Ids{2, 3}));
    // Moves within a cell and across cells, through Place.
    grid.Place(2, Rect2(5001, -2999, 20, 20));
    grid.Place(3, Rect2(-5000, 4000, 30, 5));
    EXPECT_EQ(query(Rect2(5020, -2980, 1, 1)), Ids{2});
    EXPECT_EQ(query(Rect2(-5990, 4001, 1, 1)), Ids{});
    EXPECT_EQ(query(Rect2(-4980, 4002, 1, 1)), Ids{3});
    EXPECT_EQ(query(Rect2(nan, 0, 1, 1)), Ids{});

    // Moves between two searches (the cells follow at the search), a removal after a move, and
    // the same proxy placed again elsewhere.
    for (int i = 0; i < 5; ++i) grid.Place(2, Rect2(5001.0f + 100.0f * float(i), -2999, 20, 20));
    grid.Place(3, Rect2(0, 0, 30, 5));
    grid.Remove(3);
    EXPECT_EQ(query(Rect2(5000, -3000, 600, 30)), Ids{2});
    EXPECT_EQ(query(Rect2(-10, -10, 50, 50)), Ids{});
    grid.Place(3, Rect2(200, 200, 30, 5));
    grid.Place(3, Rect2(300, 200, 30, 5));
    EXPECT_EQ(query(Rect2(310, 201, 1, 1)), Ids{3});
    EXPECT_EQ(query(Rect2(210, 201, 1, 1)), Ids{});
}

// A wide area's sorted query over a crowd that moves, grows within its cells, leaves and comes
// back: every box the area's shape touches is found (inside or on the rim), every box called
// inside lies wholly in the shape, and none is called inside that its own box's probe would not
// call inside. Whole cells are taken only as far as the largest box listed in them allows.
TEST(BroadPhase2D, SortedQueryAgreesWithEachBoxTestedAlone) {
    std::mt19937 rng(11);
    const auto u = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    const Vector2 cone[] = {{0, 0}, {30, -9}, {30, 9}};
    const auto shapeAt = [](const Shape2D& shape, Vector2 at, float rotation, Vector2 scale) {
        ConvexShape2D w;
        shape.ToWorld(Transform2D::FromParts(at, rotation, scale), w);
        return w;
    };
    std::vector<ConvexShape2D> areas;
    for (int k = 0; k < 8; ++k) {
        const Vector2 at{u(-300, 300), u(-300, 300)};
        const float turn = u(-3, 3);
        areas.push_back(shapeAt(Shape2D::Circle(u(150, 420)), at, turn, {1, 1}));
        areas.push_back(shapeAt(Shape2D::ConvexPolygon(cone), at, turn, {u(10, 22), k % 2 ? -20.0f : 20.0f}));
        areas.push_back(shapeAt(Shape2D::Capsule(u(30, 120), u(300, 700)), at, turn, {1, 1}));
        areas.push_back(shapeAt(Shape2D::Rectangle({u(300, 900), u(200, 600)}), at, turn, {1, 1}));
    }

    BroadPhase2D grid(64.0f);
    std::vector<Rect2> boxes(1200);
    std::vector<bool> in(boxes.size(), false);
    const auto crowd = [&] { return Rect2(u(-500, 500), u(-500, 500), u(8, 60), u(8, 60)); };
    for (std::uint32_t i = 0; i < boxes.size(); ++i) {
        boxes[i] = crowd();
        grid.Insert(i, boxes[i]);
        in[i] = true;
    }
    std::vector<std::uint32_t> plain, inside, rim;
    for (int round = 0; round < 12; ++round) {
        if (round == 6) { // the grid empties (its largest box forgotten) and fills again
            for (std::uint32_t i = 0; i < boxes.size(); ++i) grid.Remove(i);
            std::fill(in.begin(), in.end(), false);
        }
        for (std::uint32_t i = 0; i < boxes.size(); ++i) {
            const float what = u(0, 1);
            if (!in[i]) {
                if (what < 0.8f) {
                    boxes[i] = crowd();
                    grid.Place(i, boxes[i]);
                    in[i] = true;
                }
            } else if (what < 0.3f) { // a step, or several before the next search
                boxes[i].position += Vector2{u(-12, 12), u(-12, 12)};
                grid.Place(i, boxes[i]);
            } else if (what < 0.4f) { // grows (a shot's sweep, a scaled creature) to fill the cells it is in
                const Vector2 lo = boxes[i].position, hi = boxes[i].End();
                const Vector2 c0{std::floor(lo.x / 64.0f) * 64.0f, std::floor(lo.y / 64.0f) * 64.0f};
                const Vector2 c1{std::floor(hi.x / 64.0f) * 64.0f + 64.0f, std::floor(hi.y / 64.0f) * 64.0f + 64.0f};
                boxes[i] = Rect2(c0 + Vector2{0.5f, 0.5f}, c1 - c0 - Vector2{1.0f, 1.0f});
                (what < 0.35f ? grid.Update(i, boxes[i]) : grid.Place(i, boxes[i]));
            } else if (what < 0.43f) {
                grid.Remove(i);
                in[i] = false;
            }
        }
        for (std::size_t k = 0; k < areas.size(); ++k) {
            const ConvexShape2D& area = areas[k];
            AreaProbe2D probe;
            probe.Make(&area);
            plain.clear();
            inside.clear();
            rim.clear();
            grid.Query(area.bounds, plain);
            grid.Query(area.bounds, probe, inside, rim);
            std::sort(plain.begin(), plain.end());
            std::sort(inside.begin(), inside.end());
            std::sort(rim.begin(), rim.end());
            std::vector<std::uint32_t> found;
            std::set_union(inside.begin(), inside.end(), rim.begin(), rim.end(), std::back_inserter(found));
            ASSERT_EQ(found.size(), inside.size() + rim.size()) << "a box sorted twice, area " << k;
            ASSERT_TRUE(std::includes(plain.begin(), plain.end(), found.begin(), found.end())) << "area " << k;
            for (std::uint32_t id : plain) {
                ConvexShape2D box;
                Shape2D::Rectangle(boxes[id].size).ToWorld(Transform2D::FromParts(boxes[id].Center(), 0, {1, 1}), box);
                const bool touches = Geometry2D::Overlaps(box, area);
                const bool isInside = std::binary_search(inside.begin(), inside.end(), id);
                const bool isRim = std::binary_search(rim.begin(), rim.end(), id);
                ASSERT_TRUE(!touches || isInside || isRim) << "round " << round << " area " << k << " lost box " << id;
                ASSERT_EQ(isInside, probe.Classify(boxes[id]) > 0) << "round " << round << " area " << k << " box " << id;
            }
        }
    }
}

// The sorted query tests a rim cell's boxes four at a time: its answers, and their order, are
// exactly those of each box tested alone, in crowds near the origin and far from it, over cells
// of awkward sizes, with boxes lying on cell lines, boxes of no size, the odd box far larger
// than the crowd's and cells holding fewer than four.
TEST(BroadPhase2D, SortedQueryFourAtATimeMatchesOneAtATime) {
    struct Scene {
        float cell;
        Vector2 centre;
        float spread, small, large;
    };
    const Scene scenes[] = {
        {64.0f, {0, 0}, 500, 8, 60},          // the game's crowd
        {50.0f, {-37, 91}, 400, 0, 140},      // boxes wider than a cell, some of no size
        {37.3f, {1234, -777}, 300, 2, 30},    // a cell size the map rounds
        {64.0f, {0, 0}, 1800, 4, 20},         // sparse: cells of one, two or three
        {64.0f, {96000, -64000}, 600, 8, 60}, // far out, where the sums round coarsely
        {128.0f, {5.0e6f, 3.0e6f}, 900, 10, 90},
    };
    const Vector2 cone[] = {{0, 0}, {30, -9}, {30, 9}};
    for (std::size_t sc = 0; sc < std::size(scenes); ++sc) {
        const Scene& scene = scenes[sc];
        std::mt19937 rng(static_cast<std::uint32_t>(1000 + sc));
        const auto u = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        BroadPhase2D grid(scene.cell);
        std::vector<Rect2> boxes(900);
        const auto crowd = [&] {
            Vector2 at = scene.centre + Vector2{u(-scene.spread, scene.spread), u(-scene.spread, scene.spread)};
            if (rng() % 8 == 0) at = Vector2{std::round(at.x / scene.cell) * scene.cell, std::round(at.y / scene.cell) * scene.cell};
            const float big = rng() % 40 == 0 ? 4.0f : 1.0f;
            if (scene.small == 0.0f && rng() % 10 == 0) return Rect2(at, Vector2{});
            return Rect2(at, Vector2{u(scene.small, scene.large), u(scene.small, scene.large)} * big);
        };
        for (std::uint32_t i = 0; i < boxes.size(); ++i) grid.Insert(i, boxes[i] = crowd());
        std::vector<std::uint32_t> inside, rim, wantInside, wantRim;
        std::size_t rims = 0, insides = 0;
        for (int round = 0; round < 6; ++round) {
            for (std::uint32_t i = 0; i < boxes.size(); ++i) {
                if (rng() % 3) continue;
                boxes[i].position += Vector2{u(-15, 15), u(-15, 15)};
                grid.Place(i, boxes[i]);
            }
            for (int k = 0; k < 40; ++k) {
                const Vector2 at = scene.centre + Vector2{u(-scene.spread, scene.spread), u(-scene.spread, scene.spread)};
                const float turn = u(-3, 3), reach = u(0.2f, 1.0f) * scene.spread;
                ConvexShape2D area;
                switch (k % 5) {
                    case 0: Shape2D::Circle(reach).ToWorld(Transform2D::FromParts(at, turn, {1, 1}), area); break;
                    case 1: Shape2D::ConvexPolygon(cone).ToWorld(Transform2D::FromParts(at, turn, Vector2{1, k % 2 ? -1.0f : 1.0f} * (reach / 30)), area); break;
                    case 2: Shape2D::Rectangle({2 * reach, u(5, 80)}).ToWorld(Transform2D::FromParts(at, turn, {1, 1}), area); break;
                    case 3: Shape2D::Capsule(u(10, 60), reach).ToWorld(Transform2D::FromParts(at, turn, {1, 1}), area); break;
                    default: Shape2D::Circle(u(0.0f, 3.0f)).ToWorld(Transform2D::FromParts(at, turn, {1, 1}), area); break; // (no inside to it)
                }
                AreaProbe2D probe;
                probe.Make(&area);
                inside.clear(), rim.clear(), wantInside.clear(), wantRim.clear();
                grid.Query(area.bounds, probe, inside, rim);
                grid.QueryEachBox(area.bounds, probe, wantInside, wantRim);
                ASSERT_EQ(inside, wantInside) << "scene " << sc << " round " << round << " area " << k;
                ASSERT_EQ(rim, wantRim) << "scene " << sc << " round " << round << " area " << k;
                rims += rim.size();
                insides += inside.size();
            }
        }
        EXPECT_GT(rims, 500u) << "scene " << sc << ": the rim should be crowded enough to mean something";
        EXPECT_GT(insides, 500u) << "scene " << sc;
    }
}

// Whatever the boxes do between searches (step over cell lines, grow from one cell to many and
// shrink back, leave and come back under the same number, span more than four cells or more
// than the grid takes), under proxies numbered with gaps, the sorted search gives the proxies,
// in the order, of the one that tests each box alone; and the plain search those of a search
// with a shape that settles nothing (every box it meets and touches lands on the rim, in the
// order it meets them).
TEST(BroadPhase2D, SearchesAgreeWithTheirOneBoxAtATimeForms) {
    struct Scene {
        float cell;
        Vector2 centre;
        float spread;
        std::uint32_t stride; // the proxies' numbers: the owner's slots, not always packed
    };
    const Scene scenes[] = {
        {64.0f, {0, 0}, 500, 1},
        {50.0f, {-37, 91}, 300, 7},
        {64.0f, {20000, -9000}, 900, 3},
    };
    const Vector2 cone[] = {{0, 0}, {30, -9}, {30, 9}};
    for (std::size_t sc = 0; sc < std::size(scenes); ++sc) {
        const Scene& scene = scenes[sc];
        std::mt19937 rng(static_cast<std::uint32_t>(77 + sc));
        const auto u = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        const float c = scene.cell;
        // Boxes of one cell, of a few, of more than four, and the odd beam too long for cells.
        const auto box = [&] {
            Vector2 at = scene.centre + Vector2{u(-scene.spread, scene.spread), u(-scene.spread, scene.spread)};
            if (rng() % 6 == 0) at = Vector2{std::round(at.x / c) * c, std::round(at.y / c) * c};
            const std::uint32_t kind = rng() % 20;
            if (kind == 0) return Rect2(at, Vector2{u(2.5f, 4.0f) * c, u(1.5f, 3.0f) * c});
            if (kind == 1) return Rect2(at, Vector2{300.0f * c, 2.0f});
            if (kind == 2) return Rect2(at, Vector2{});
            return Rect2(at, Vector2{u(0.1f, 1.4f) * c, u(0.1f, 1.4f) * c});
        };
        BroadPhase2D grid(c);
        constexpr std::uint32_t Count = 700;
        std::vector<Rect2> boxes(Count);
        std::vector<bool> in(Count, true);
        const auto proxy = [&](std::uint32_t i) { return i * scene.stride + (scene.stride - 1); };
        for (std::uint32_t i = 0; i < Count; ++i) grid.Insert(proxy(i), boxes[i] = box());
        std::vector<std::uint32_t> inside, rim, wantInside, wantRim, plain;
        std::size_t spanning = 0, found = 0;
        for (int round = 0; round < 8; ++round) {
            for (std::uint32_t i = 0; i < Count; ++i) {
                const std::uint32_t what = rng() % 10;
                if (!in[i]) {
                    if (what < 5) grid.Place(proxy(i), boxes[i] = box()), in[i] = true;
                } else if (what < 3) { // a step, often over a cell line
                    boxes[i].position += Vector2{u(-0.3f, 0.3f) * c, u(-0.3f, 0.3f) * c};
                    grid.Place(proxy(i), boxes[i]);
                } else if (what == 3) { // grows over several cells, or shrinks into one
                    boxes[i].size = rng() % 2 ? Vector2{u(1.0f, 5.0f) * c, u(1.0f, 3.0f) * c} : Vector2{u(0.0f, 0.3f) * c, u(0.0f, 0.3f) * c};
                    (rng() % 2 ? grid.Update(proxy(i), boxes[i]) : grid.Place(proxy(i), boxes[i]));
                } else if (what == 4) {
                    grid.Remove(proxy(i));
                    in[i] = false;
                }
            }
            for (std::uint32_t i = 0; i < Count; ++i) {
                const Rect2& b = boxes[i];
                if (in[i] && (std::floor(b.position.x / c) != std::floor(b.End().x / c) || std::floor(b.position.y / c) != std::floor(b.End().y / c)))
                    ++spanning;
            }
            for (int k = 0; k < 30; ++k) {
                const Vector2 at = scene.centre + Vector2{u(-scene.spread, scene.spread), u(-scene.spread, scene.spread)};
                const float turn = u(-3, 3), reach = u(0.2f, 1.2f) * scene.spread;
                ConvexShape2D area;
                switch (k % 5) {
                    case 0: Shape2D::Circle(reach).ToWorld(Transform2D::FromParts(at, turn, {1, 1}), area); break;
                    case 1: Shape2D::ConvexPolygon(cone).ToWorld(Transform2D::FromParts(at, turn, Vector2{1, 1} * (reach / 30)), area); break;
                    case 2: Shape2D::Rectangle({2 * reach, u(5, 200)}).ToWorld(Transform2D::FromParts(at, turn, {1, 1}), area); break;
                    case 3: Shape2D::Capsule(u(10, 90), reach).ToWorld(Transform2D::FromParts(at, turn, {1, 1}), area); break;
                    default: Shape2D::Circle(u(0.5f, 1.5f) * c).ToWorld(Transform2D::FromParts(at, turn, {1, 1}), area); break;
                }
                AreaProbe2D probe, none;
                probe.Make(&area);
                inside.clear(), rim.clear(), wantInside.clear(), wantRim.clear(), plain.clear();
                grid.Query(area.bounds, probe, inside, rim);
                grid.QueryEachBox(area.bounds, probe, wantInside, wantRim);
                ASSERT_EQ(inside, wantInside) << "scene " << sc << " round " << round << " area " << k;
                ASSERT_EQ(rim, wantRim) << "scene " << sc << " round " << round << " area " << k;
                grid.Query(area.bounds, plain);
                wantInside.clear(), wantRim.clear();
                grid.QueryEachBox(area.bounds, none, wantInside, wantRim);
                ASSERT_TRUE(wantInside.empty());
                ASSERT_EQ(plain, wantRim) << "scene " << sc << " round " << round << " area " << k;
                found += plain.size();
            }
        }
        EXPECT_GT(spanning, 1000u) << "scene " << sc << ": boxes over several cells should be common";
        EXPECT_GT(found, 5000u) << "scene " << sc;
    }
}

// Boxes beyond the coordinates the grid maps are listed in the last cell it maps: a shape
// holding that cell wholly does not hold them, and the sorted search must not say it does.
TEST(BroadPhase2D, SortedQueryLooksAtBoxesBeyondTheMappedCoordinates) {
    BroadPhase2D grid(64.0f);
    // (More of them than the search has cells, or it would look at every box alone anyway.)
    for (std::uint32_t i = 0; i < 1000; ++i) grid.Insert(i, Rect2(3.0e8f + 1000.0f * float(i), -3.0e8f, 10, 10)); // beyond on both axes
    grid.Insert(1000, Rect2(1.0e8f + 8.0f, -1.0e8f + 8.0f, 10, 10)); // in that cell
    grid.Insert(1001, Rect2(1.0e8f - 1480.0f, -1.0e8f + 8.0f, 1500.0f, 48.0f)); // a long one in it too
    std::size_t found = 0;
    for (const float radius : {2500.0f, 20000.0f}) {
        const Vector2 centre{1.0e8f + 32.0f, -1.0e8f + 32.0f};
        ConvexShape2D area;
        Shape2D::Circle(radius).ToWorld(Transform2D::FromParts(centre, 0, {1, 1}), area);
        AreaProbe2D probe;
        probe.Make(&area);
        std::vector<std::uint32_t> inside, rim, wantInside, wantRim;
        grid.Query(area.bounds, probe, inside, rim);
        grid.QueryEachBox(area.bounds, probe, wantInside, wantRim);
        EXPECT_EQ(inside, wantInside);
        EXPECT_EQ(rim, wantRim);
        for (std::uint32_t id : inside) EXPECT_GT(probe.Classify(grid.GetBounds(id)), 0) << id;
        found += inside.size() + rim.size();
    }
    EXPECT_GE(found, 2u); // the box in the cell, both times
}

// A cell whose largest box has left takes, when a search would gain by it, the largest its
// other proxies gave it: what each was given when it came, or grew to since, not its box at
// that moment. A box that shrank and grows back within the same cells must not reach beyond
// what the cell is taken to hold.
TEST(BroadPhase2D, ACellNarrowedAfterItsLargestBoxLeftStillHoldsWhatItsBoxesGrowBackTo) {
    BroadPhase2D grid(64.0f);
    // (Others far off, or the search would look at every box alone.)
    for (std::uint32_t i = 2; i < 60; ++i) grid.Insert(i, Rect2(-600.0f + 10.0f * float(i), 600.0f, 4, 4));
    const Rect2 along(70, 10, 80, 10); // over the cells at x 64-128 and 128-192
    grid.Insert(0, along);
    grid.Insert(1, Rect2(70, 5, 100, 100)); // the cells' largest
    grid.Update(0, Rect2(120, 10, 10, 10)); // shrinks, in the same cells
    grid.Remove(1);
    ConvexShape2D area;
    Shape2D::Circle(150.0f).ToWorld(Transform2D::FromParts({0, 40}, 0, {1, 1}), area);
    AreaProbe2D probe;
    probe.Make(&area);
    std::vector<std::uint32_t> inside, rim;
    grid.Query(area.bounds, probe, inside, rim);
    EXPECT_EQ(inside, std::vector<std::uint32_t>{0});
    grid.Place(0, along); // grows back, past the circle
    inside.clear(), rim.clear();
    grid.Query(area.bounds, probe, inside, rim);
    EXPECT_TRUE(inside.empty());
    EXPECT_EQ(rim, std::vector<std::uint32_t>{0});
}

// The world sorts the crowd of several grids into the same two lists, one grid after another:
// each search adds what it finds after what the lists already hold, in its own order, however
// many proxies its grid has come to hold since its last search.
TEST(BroadPhase2D, SortedQueriesAddToWhatTheListsHold) {
    std::mt19937 rng(404);
    const auto u = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    BroadPhase2D creatures(64.0f), shots(64.0f);
    ConvexShape2D pit;
    Shape2D::Circle(300.0f).ToWorld(Transform2D::FromParts({10, -30}, 0, {1, 1}), pit);
    AreaProbe2D probe;
    probe.Make(&pit);
    std::uint32_t next = 0;
    std::size_t found = 0;
    for (const int grow : {3, 40, 900}) { // the grids' room grows with them
        for (int i = 0; i < grow; ++i, ++next) {
            creatures.Place(next, Rect2(u(-400, 400), u(-400, 400), u(8, 90), u(8, 90)));
            shots.Place(next * 3 + 1, Rect2(u(-400, 400), u(-400, 400), u(2, 20), u(2, 20)));
        }
        std::vector<std::uint32_t> inside{7, 7}, rim{9}, alone[4];
        creatures.Query(pit.bounds, probe, inside, rim);
        shots.Query(pit.bounds, probe, inside, rim);
        creatures.Query(pit.bounds, probe, alone[0], alone[1]);
        shots.Query(pit.bounds, probe, alone[2], alone[3]);
        std::vector<std::uint32_t> wantInside{7, 7}, wantRim{9};
        wantInside.insert(wantInside.end(), alone[0].begin(), alone[0].end());
        wantInside.insert(wantInside.end(), alone[2].begin(), alone[2].end());
        wantRim.insert(wantRim.end(), alone[1].begin(), alone[1].end());
        wantRim.insert(wantRim.end(), alone[3].begin(), alone[3].end());
        EXPECT_EQ(inside, wantInside) << "after " << next;
        EXPECT_EQ(rim, wantRim) << "after " << next;
        found += alone[0].size() + alone[1].size() + alone[2].size() + alone[3].size();
    }
    EXPECT_GT(found, 500u);
}
