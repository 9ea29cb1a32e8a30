// The match's target searches on a small field laid out by hand (ties, bands, fallbacks, the
// objective's attacker, stale entries), and on 2,000 random creatures against plain reference
// searches written from the rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "Engine/Core/Random.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/InfinitePowerSource.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "Global/Cheats.h"
#include "Pools/CreaturePool.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"

namespace {

using V = Engine::Vector2;

class GameSceneQueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        match = std::make_unique<MatchHarness>();
        match->StartQuietField();
        scene = match->Scene();
        ASSERT_NE(scene, nullptr);
        ASSERT_EQ(scene->GetDirector(), nullptr);
        ASSERT_TRUE(scene->creatures.Empty());
        origin = GameScene::GetObjectivePosition();
    }
    void TearDown() override { match.reset(); }

    // A creature at an offset from the objective.
    Creature* Put(CreatureType type, V offset, double max_health = 10.0, const char* key = nullptr) {
        const char* kind = key ? key : type == CreatureType::Boss ? "priest" : type == CreatureType::Strong ? "orc_rider" : "orc";
        Creature* c = match->Spawn(kind, type, origin + offset, max_health);
        EXPECT_NE(c, nullptr);
        return c;
    }
    // A carriage at an offset from the objective with a range in plain units.
    DefensiveCarriage& Carriage(V offset, double min_range, double max_range) {
        carriage.SetPosition(origin + offset);
        carriage.SetMinRange(min_range);
        carriage.SetMaxRange(max_range);
        return carriage;
    }

    std::unique_ptr<MatchHarness> match;
    GameScene* scene = nullptr;
    V origin;
    DefensiveCarriage carriage;
};

TEST_F(GameSceneQueriesTest, TiesGoToTheFirstRegistered) {
    Creature* a = Put(CreatureType::Strong, {100, 0});
    Creature* b = Put(CreatureType::Strong, {-100, 0});
    const DefensiveCarriage& c = Carriage({0, 0}, 0, 1000);
    EXPECT_EQ(scene->GetNearestCreature(origin, 0, GameScene::MaxFloat), a);
    EXPECT_EQ(scene->GetCreatureClosestToObjective(&c), a);
    EXPECT_EQ(scene->GetStrongestCreature(&c), a);
    EXPECT_EQ(scene->GetStrongestCreatureFromPoint(origin), a);
    // Excluding the first gives the second.
    const CreatureRef skip[] = {CreatureRef(a)};
    EXPECT_EQ(scene->GetNearestCreature(origin, 0, GameScene::MaxFloat, skip), b);
    EXPECT_EQ(scene->GetStrongestCreature(&c, skip), b);
}

TEST_F(GameSceneQueriesTest, TheFromPointSearchLeavesOutItsUpperEndTheNearestSearchKeepsIt) {
    Creature* boss = Put(CreatureType::Boss, {100, 0});
    Creature* strong = Put(CreatureType::Strong, {0, 60});
    // With the upper end kept the single boss, met first, would be taken at once.
    EXPECT_EQ(scene->GetStrongestCreatureFromPoint(origin, 0.0, 100.0 * 100.0), strong);
    const CreatureRef skip[] = {CreatureRef(strong)};
    EXPECT_EQ(scene->GetNearestCreature(origin, 0.0, 100.0 * 100.0, skip), boss);
    EXPECT_EQ(scene->GetNearestCreature(origin, 100.0 * 100.0, 100.0 * 100.0), boss) << "both ends kept";
}

TEST_F(GameSceneQueriesTest, TheObjectivesAttackerIsTheSmartTargetAnywhereOtherwiseTheNearestInRange) {
    const DefensiveCarriage& c = Carriage({0, 0}, 0, 150);
    Creature* near = Put(CreatureType::Weak, {0, 120});
    EXPECT_EQ(scene->SmartTargetCreature(&c, 0, 150 * 150), near);
    Creature* far = Put(CreatureType::Weak, {900, 0});
    Cheats::Immunity = true;
    scene->objective->InflictDamage(1.0, far);
    Cheats::Immunity = false;
    const CreatureRef skip[] = {CreatureRef(far)};
    EXPECT_EQ(scene->SmartTargetCreature(&c, 0, 150 * 150, skip), far) << "out of range and excluded";
    // Nothing in range and nobody attacking: none.
    scene->EmergencyCreatureRemove(far);
    match->Step();
    const DefensiveCarriage& off = Carriage({0, 0}, 0, 50);
    EXPECT_EQ(scene->SmartTargetCreature(&off, 0, 50 * 50), nullptr);
}

TEST_F(GameSceneQueriesTest, StrongestWalkPicksFallsBackAndStopsAtASingleBoss) {
    // Only weak ones: the closest to the objective, or the nearest to the point.
    Creature* w1 = Put(CreatureType::Weak, {200, 0});
    Creature* w2 = Put(CreatureType::Weak, {0, 120});
    const DefensiveCarriage& c = Carriage({300, 0}, 0, 1000);
    EXPECT_EQ(scene->GetStrongestCreature(&c), w2) << "closest to the objective";
    EXPECT_EQ(scene->GetStrongestCreatureFromPoint(origin + V{300, 0}), w1) << "nearest to the point";

    // A strong one met first keeps its place against a farther boss.
    Creature* strong = Put(CreatureType::Strong, {250, 0});
    Creature* boss = Put(CreatureType::Boss, {-400, 0});
    EXPECT_EQ(scene->GetStrongestCreature(&c), strong);
    EXPECT_EQ(scene->GetStrongestCreatureFromPoint(origin + V{300, 0}), strong);
    // Nearer, the boss wins.
    boss->SetGlobalPosition(origin + V{290, 0});
    EXPECT_EQ(scene->GetStrongestCreature(&c), boss);
    // Out of range, a strong creature is no candidate: the fallback.
    const DefensiveCarriage& narrow = Carriage({0, 120}, 0, 5);
    EXPECT_EQ(scene->GetStrongestCreature(&narrow), w2);
    EXPECT_EQ(scene->GetBossInRange(&narrow), nullptr);
    EXPECT_EQ(scene->GetBossInRange(&Carriage({300, 0}, 0, 1000)), boss);
}

TEST_F(GameSceneQueriesTest, TwoBossesAreWalkedToTheNearestAndOneMetFirstIsTakenAtOnce) {
    Creature* b1 = Put(CreatureType::Boss, {500, 0});
    Creature* b2 = Put(CreatureType::Boss, {100, 0});
    EXPECT_EQ(scene->GetStrongestCreatureFromPoint(origin), b2) << "two bosses: no early stop";
    scene->EmergencyCreatureRemove(b2);
    Put(CreatureType::Strong, {50, 0});
    EXPECT_EQ(scene->GetStrongestCreatureFromPoint(origin), b1) << "the single boss met first";
}

TEST_F(GameSceneQueriesTest, GrowingExclusionsGiveANewCreatureEachTime) {
    for (int i = 0; i < 3; ++i) Put(CreatureType::Strong, {50.0f * float(i + 1), 0});
    Put(CreatureType::Boss, {0, 400});
    Put(CreatureType::Boss, {0, -300});
    std::vector<CreatureRef> exclude;
    std::set<Creature*> seen;
    for (int i = 0; i < 5; ++i) {
        Creature* c = scene->GetStrongestCreatureFromPoint(origin, 0.0, GameScene::MaxFloat, exclude);
        ASSERT_NE(c, nullptr) << i;
        EXPECT_TRUE(seen.insert(c).second) << "repeated at " << i;
        exclude.emplace_back(c);
    }
    EXPECT_EQ(scene->GetStrongestCreatureFromPoint(origin, 0.0, GameScene::MaxFloat, exclude), nullptr);
}

TEST_F(GameSceneQueriesTest, HighestAndLowestMaximumHealthKeepTheFirstOfEquals) {
    Creature* low1 = Put(CreatureType::Weak, {10, 0}, 5.0);
    Creature* high1 = Put(CreatureType::Weak, {20, 0}, 50.0);
    Put(CreatureType::Weak, {30, 0}, 50.0);
    Put(CreatureType::Weak, {40, 0}, 5.0);
    Creature* outside = Put(CreatureType::Weak, {500, 0}, 900.0);
    const double band = 100.0 * 100.0;
    EXPECT_EQ(scene->GetCreatureWithHighestMaxHealth(origin, 0, band), high1);
    EXPECT_EQ(scene->GetCreatureWithLowestMaxHealth(origin, 0, band), low1);
    EXPECT_EQ(scene->GetCreatureWithHighestMaxHealth(origin, 0, GameScene::MaxFloat), outside);
    EXPECT_EQ(scene->GetCreatureWithHighestMaxHealth(origin, 600.0 * 600.0, GameScene::MaxFloat), nullptr);
}

TEST_F(GameSceneQueriesTest, TheRadiusSearchDropsStaleGridIdsAndDetachedOrDeadCreatures) {
    Creature* a = Put(CreatureType::Weak, {10, 0});
    Creature* detached = Put(CreatureType::Weak, {20, 0});
    Creature* dead = Put(CreatureType::Weak, {30, 0});
    Creature* b = Put(CreatureType::Weak, {40, 0});
    Put(CreatureType::Weak, {400, 0});
    const std::int64_t stale = 1'000'000'007;
    scene->unit_grid.AddUnit(stale, origin + V{5, 5});
    std::unique_ptr<Engine::Node> keep = scene->RemoveChild(detached); // pooled: stays with its pool
    dead->Health = 0.0;
    const CreatureRef skip[] = {CreatureRef(b)};
    const std::vector<Creature*> found = scene->GetCreaturesInRadius(origin, 150.0, skip);
    EXPECT_EQ(found, (std::vector<Creature*>{a}));
    EXPECT_EQ(found.capacity(), found.size()) << "shrunk once";
    EXPECT_FALSE(scene->unit_grid.HasUnit(stale));
    EXPECT_FALSE(scene->creatures.Contains(detached->Id));
    EXPECT_FALSE(scene->creatures.Contains(dead->Id));
    EXPECT_TRUE(scene->creatures.Contains(b->Id)) << "excluded, not dropped";
    scene->creature_pool->Relinquish(detached);
    scene->creature_pool->Relinquish(dead);
}

TEST_F(GameSceneQueriesTest, RandomPicksClumpsAndTheStaticReadOuts) {
    EXPECT_EQ(scene->GetRandomCreature(), nullptr);
    EXPECT_TRUE(scene->GetRandomCreatures(10).empty());
    EXPECT_EQ(GameScene::GetCurrentMaxHealthOfEnemyType(CreatureType::Weak), 0.0);
    Creature* fairy = Put(CreatureType::Weak, {300, 0}, 2500000.0, "loot_fairy");
    Creature* orc = Put(CreatureType::Weak, {0, 300}, 33.0);
    Creature* rider = Put(CreatureType::Strong, {0, -300}, 70.0);
    EXPECT_EQ(GameScene::GetCurrentMaxHealthOfEnemyType(CreatureType::Weak), 33.0) << "the fairy is skipped";
    EXPECT_EQ(GameScene::GetCurrentMaxHealthOfEnemyType(CreatureType::Strong), 70.0);
    EXPECT_EQ(GameScene::GetCurrentMaxHealthOfEnemyType(CreatureType::Weak, CreatureSpawnType::Alt), 0.0);

    const std::vector<Creature*> all = scene->GetRandomCreatures(10);
    EXPECT_EQ(std::set<Creature*>(all.begin(), all.end()), (std::set<Creature*>{fairy, orc, rider}));
    EXPECT_EQ(all.size(), 3u);
    const CreatureRef skip[] = {CreatureRef(orc), CreatureRef()};
    const std::vector<Creature*> one = scene->GetRandomCreatures(10, skip);
    ASSERT_EQ(one.size(), 1u) << "an unregistered exclusion still lowers the number available";
    EXPECT_NE(one[0], orc);
    std::set<Creature*> drawn;
    for (int i = 0; i < 60; ++i) drawn.insert(scene->GetRandomCreature());
    EXPECT_EQ(drawn.size(), 3u);

    // The densest group in the carriage's range.
    for (int i = 0; i < 4; ++i) Put(CreatureType::Weak, {200.0f + 4.0f * float(i), 200.0f});
    DefensiveCarriage& c = Carriage({0, 0}, 0, 1000);
    c.SetAreaOfEffect(30.0);
    Creature* centre = scene->FindLargestClump(&c);
    ASSERT_NE(centre, nullptr);
    EXPECT_LT(centre->GetGlobalPosition().DistanceTo(origin + V{206, 200}), 10.0f);
}

// A long exclusion list (a paladin late in its cycle) leaves the picks of the same draws as a
// pick without exclusions, with the listed creatures passed over: its look-up changes no pick.
TEST_F(GameSceneQueriesTest, RandomPicksWithALongExclusionListPassOverTheListedInTheSameDrawOrder) {
    std::vector<Creature*> field;
    for (int i = 0; i < 60; ++i) field.push_back(Put(CreatureType::Weak, {float(-300 + 10 * i), 250.0f}));
    std::vector<CreatureRef> listed;
    std::set<Creature*> excluded;
    for (int i = 0; i < 60; i += 3) {
        listed.emplace_back(field[std::size_t(i)]);
        excluded.insert(field[std::size_t(i)]);
    }
    listed.emplace_back(); // an empty handle, as a stale entry reads
    ASSERT_GT(listed.size(), 16u);
    Engine::RandomGenerator& random = Engine::RandomGenerator::Global();
    for (const std::uint64_t seed : {1u, 2u, 99u}) {
        random.SetSeed(seed);
        const std::vector<Creature*> order = scene->GetRandomCreatures(60);
        std::vector<Creature*> expected;
        for (Creature* c : order)
            if (!excluded.count(c) && expected.size() < 5) expected.push_back(c);
        // The same draws, whatever the list: the shuffle only stops sooner once the picks are in.
        random.SetSeed(seed);
        EXPECT_EQ(scene->GetRandomCreatures(5, listed), expected) << seed;
    }
    // Asking for more than are left gives creatures not listed, once each, as many as the field
    // less the list (the empty handle counts, as documented).
    const std::vector<Creature*> rest = scene->GetRandomCreatures(100, listed);
    EXPECT_EQ(rest.size(), 60u - listed.size());
    EXPECT_EQ(std::set<Creature*>(rest.begin(), rest.end()).size(), rest.size());
    for (Creature* c : rest) EXPECT_FALSE(excluded.count(c));
}

// The reference searches, written from the rules over the creatures in registration order.
struct Reference {
    const std::vector<Creature*>& all;
    int num_strong, num_boss;
    static bool Excluded(const Creature* c, const std::vector<CreatureRef>& ex) {
        return std::any_of(ex.begin(), ex.end(), [&](const CreatureRef& r) { return r.Id() == c->Id; });
    }
    static double D(V a, const Creature* c) { return static_cast<double>(a.DistanceSquaredTo(c->GetGlobalPosition())); }
    Creature* Nearest(V p, double lo, double hi, const std::vector<CreatureRef>& ex, const DefensiveCarriage* car) const {
        Creature* best = nullptr;
        double bd = GameScene::MaxFloat;
        for (Creature* c : all) {
            if (Excluded(c, ex)) continue;
            const double d = D(p, c);
            const bool in = car ? car->IsInRangeOfTarget(c) : (d >= lo && d <= hi);
            if (in && c->Health >= 0 && d < bd) best = c, bd = d;
        }
        return best;
    }
    Creature* Strongest(V from, const DefensiveCarriage* car, double lo, double hi, const std::vector<CreatureRef>& ex,
                        V objective) const {
        const auto fallback = [&] { return car ? Nearest(objective, 0, GameScene::MaxFloat, ex, car) : Nearest(from, lo, hi, ex, nullptr); };
        if (all.empty()) return nullptr;
        if (num_boss == 0 && num_strong == 0) return fallback();
        Creature* pick = nullptr;
        double bd = GameScene::MaxFloat;
        for (Creature* c : all) {
            if (c->Type == CreatureType::Weak || Excluded(c, ex)) continue;
            if (pick && int(pick->Type) > int(c->Type)) continue;
            if (car ? !car->IsInRangeOfTarget(c) : !(D(from, c) >= lo && D(from, c) < hi)) continue;
            if (D(from, c) < bd) {
                pick = c, bd = D(from, c);
                if (pick->Type == CreatureType::Boss && num_boss == 1) return pick;
            }
        }
        return pick ? pick : fallback();
    }
};

// The match's nearest and strongest walks against the reference, for one asking point, one
// squared range, one exclusion list and a carriage standing at the point with that range.
void ExpectWalksMatch(const GameScene& scene, const Reference& ref, V p, V origin, double lo2, double hi2,
                      const std::vector<CreatureRef>& ex, const DefensiveCarriage& car) {
    ASSERT_EQ(scene.GetNearestCreature(p, lo2, hi2, ex), ref.Nearest(p, lo2, hi2, ex, nullptr));
    ASSERT_EQ(scene.GetNearestCreature(p, lo2, hi2, ex, &car), ref.Nearest(p, lo2, hi2, ex, &car));
    ASSERT_EQ(scene.GetCreatureClosestToObjective(&car, ex), ref.Nearest(origin, 0, GameScene::MaxFloat, ex, &car));
    ASSERT_EQ(scene.GetStrongestCreature(&car, ex), ref.Strongest(p, &car, 0, 0, ex, origin));
    ASSERT_EQ(scene.GetStrongestCreatureFromPoint(p, lo2, hi2, ex), ref.Strongest(p, nullptr, lo2, hi2, ex, origin));
}

TEST_F(GameSceneQueriesTest, RandomFieldsMatchTheReferenceSearches) {
    std::mt19937 random(20261231);
    std::uniform_real_distribution<float> coord(-1200.0f, 1200.0f);
    std::uniform_int_distribution<int> kind(0, 99), hp(1, 400), pickCount(0, 4);
    std::vector<Creature*> all;
    for (int i = 0; i < 2000; ++i) {
        const int k = kind(random);
        // Few bosses, so that the single-boss stop and the two-boss walk both come up.
        const CreatureType type = k < 80 ? CreatureType::Weak : k < 99 ? CreatureType::Strong : CreatureType::Boss;
        Creature* c = Put(type, {coord(random), coord(random)}, double(hp(random)));
        ASSERT_NE(c, nullptr);
        all.push_back(c);
    }
    // Some die and leave holes in the registration order.
    for (int i = 0; i < 150; ++i) {
        std::uniform_int_distribution<std::size_t> at(0, all.size() - 1);
        const std::size_t index = at(random);
        scene->EmergencyCreatureRemove(all[index]);
        all.erase(all.begin() + static_cast<std::ptrdiff_t>(index));
    }
    ASSERT_GT(scene->creatures.HoleCount(), 0u);
    const std::vector<Creature*> order(scene->creatures.begin(), scene->creatures.end());
    ASSERT_EQ(order, all) << "registration order survives removals";
    scene->creatures.Compact();
    ASSERT_EQ(std::vector<Creature*>(scene->creatures.begin(), scene->creatures.end()), all) << "and compaction";

    std::uniform_real_distribution<double> range(0.0, 900.0);
    const Reference ref{all, scene->num_strong, scene->num_boss};
    for (int q = 0; q < 1000; ++q) {
        const V p = origin + V{coord(random), coord(random)};
        double lo = range(random), hi = range(random);
        if (lo > hi) std::swap(lo, hi);
        std::vector<CreatureRef> ex;
        for (int n = pickCount(random); n > 0; --n) ex.emplace_back(all[std::uniform_int_distribution<std::size_t>(0, all.size() - 1)(random)]);
        DefensiveCarriage& car = Carriage(p - origin, lo, hi);
        const double lo2 = lo * lo, hi2 = hi * hi;
        SCOPED_TRACE(q);
        ASSERT_NO_FATAL_FAILURE(ExpectWalksMatch(*scene, ref, p, origin, lo2, hi2, ex, car));
        // Highest and lowest maximum health.
        Creature *hi_ref = nullptr, *lo_ref = nullptr;
        for (Creature* c : all) {
            const double d = Reference::D(p, c);
            if (!(d >= lo2 && d <= hi2) || c->Health < 0) continue;
            if (!hi_ref || c->MaxHealth > hi_ref->MaxHealth) hi_ref = c;
            if (!lo_ref || c->MaxHealth < lo_ref->MaxHealth) lo_ref = c;
        }
        ASSERT_EQ(scene->GetCreatureWithHighestMaxHealth(p, lo2, hi2), hi_ref);
        ASSERT_EQ(scene->GetCreatureWithLowestMaxHealth(p, lo2, hi2), lo_ref);
        // The boss in range, and the creatures in a radius (as a set: the grid has its own order).
        Creature* boss_ref = nullptr;
        for (Creature* c : all)
            if (c->Type == CreatureType::Boss && car.IsInRangeOfTarget(c)) {
                boss_ref = c;
                break;
            }
        ASSERT_EQ(scene->GetBossInRange(&car), boss_ref);
        std::set<Creature*> in_radius;
        for (Creature* c : all)
            if (!Reference::Excluded(c, ex) && Reference::D(p, c) <= hi2) in_radius.insert(c);
        const std::vector<Creature*> found = scene->GetCreaturesInRadius(p, hi, ex);
        ASSERT_EQ(std::set<Creature*>(found.begin(), found.end()), in_radius);
        ASSERT_EQ(found.size(), in_radius.size());
    }
}

// Creatures on a lattice (many at exactly the same distance), some at zero health and some below
// it (the carriage's range takes only the living, the point searches also those at zero), and
// carriages whose range edges fall exactly on lattice points: every search picks what the
// reference does, the first registered of equals included.
TEST_F(GameSceneQueriesTest, LatticeTiesAndCreaturesAtOrBelowZeroHealthMatchTheReference) {
    std::mt19937 random(7081);
    std::uniform_int_distribution<int> cell(-12, 12), kind(0, 99), life(0, 9);
    std::vector<Creature*> all;
    for (int i = 0; i < 600; ++i) {
        const int k = kind(random);
        const CreatureType type = k < 85 ? CreatureType::Weak : k < 98 ? CreatureType::Strong : CreatureType::Boss;
        Creature* c = Put(type, {50.0f * float(cell(random)), 50.0f * float(cell(random))});
        ASSERT_NE(c, nullptr);
        const int l = life(random);
        if (l == 0) c->Health = 0.0;
        if (l == 1) c->Health = -3.0;
        all.push_back(c);
    }
    const Reference ref{all, scene->num_strong, scene->num_boss};
    std::uniform_int_distribution<int> reach(0, 16), pickCount(0, 6);
    for (int q = 0; q < 400; ++q) {
        const V p = origin + V{50.0f * float(cell(random)), 50.0f * float(cell(random))};
        double lo = 50.0 * reach(random), hi = 50.0 * reach(random);
        if (lo > hi) std::swap(lo, hi);
        std::vector<CreatureRef> ex;
        for (int n = pickCount(random); n > 0; --n)
            ex.emplace_back(all[std::uniform_int_distribution<std::size_t>(0, all.size() - 1)(random)]);
        DefensiveCarriage& car = Carriage(p - origin, lo, hi);
        const double lo2 = lo * lo, hi2 = hi * hi;
        SCOPED_TRACE(q);
        ASSERT_NO_FATAL_FAILURE(ExpectWalksMatch(*scene, ref, p, origin, lo2, hi2, ex, car));
    }
}

// Creatures of every type come onto the field, die (fading or not), are taken off at once and
// leased again from the pool under new ids, between searches: the walks keep matching the
// reference over the creatures in the order they came.
TEST_F(GameSceneQueriesTest, SearchesMatchTheReferenceWhileCreaturesComeDieAndAreFreed) {
    std::mt19937 random(4401);
    std::uniform_real_distribution<float> coord(-900.0f, 900.0f);
    std::uniform_real_distribution<double> range(0.0, 700.0);
    std::uniform_int_distribution<int> op(0, 99), pickCount(0, 3);
    const CreatureType types[] = {CreatureType::Weak, CreatureType::Weak, CreatureType::Weak, CreatureType::Weak,
                                  CreatureType::Strong, CreatureType::Strong, CreatureType::Boss, CreatureType::Special};
    std::vector<Creature*> all; // in the order they came
    const auto any = [&] { return std::uniform_int_distribution<std::size_t>(0, all.size() - 1)(random); };
    for (int step = 0; step < 1500; ++step) {
        const int o = op(random);
        if (o < 55 || all.empty()) {
            const CreatureType type = types[std::uniform_int_distribution<std::size_t>(0, std::size(types) - 1)(random)];
            Creature* c = Put(type, {coord(random), coord(random)});
            ASSERT_NE(c, nullptr);
            all.push_back(c);
        } else {
            const std::size_t i = any();
            Creature* c = all[i];
            all.erase(all.begin() + static_cast<std::ptrdiff_t>(i));
            if (o < 80) {
                c->Health = 0.0;
                scene->_OnCreatureKilled(c, o < 70);
            } else {
                scene->EmergencyCreatureRemove(c); // back in the pool at once
            }
        }
        if (step % 10 != 0) continue;
        ASSERT_EQ(std::vector<Creature*>(scene->creatures.begin(), scene->creatures.end()), all) << step;
        if (all.empty()) continue;
        const Reference ref{all, scene->num_strong, scene->num_boss};
        for (int q = 0; q < 4; ++q) {
            const V p = origin + V{coord(random), coord(random)};
            double lo = range(random), hi = range(random);
            if (lo > hi) std::swap(lo, hi);
            std::vector<CreatureRef> ex;
            for (int n = pickCount(random); n > 0; --n) ex.emplace_back(all[any()]);
            DefensiveCarriage& car = Carriage(p - origin, lo, hi);
            SCOPED_TRACE(step);
            ASSERT_NO_FATAL_FAILURE(ExpectWalksMatch(*scene, ref, p, origin, lo * lo, hi * hi, ex, car));
        }
    }
}

} // namespace
