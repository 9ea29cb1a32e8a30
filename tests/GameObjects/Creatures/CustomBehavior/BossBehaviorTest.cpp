// The boss behaviours on a real match: the shared contract (fresh copies, the screen-edge points,
// the on-screen test), the werebear's clones, the channeler's beam and its ticks, the
// necromancer's skeletons, their save blocks and the boss marker.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/Canvas/Line2D.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/UI/Label.h"
#include "Game.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CreatureDb.h"
#include "GameObjects/Creatures/CustomBehavior/ChannelerCustomCreatureBehavior.h"
#include "GameObjects/Creatures/CustomBehavior/CustomCreatureBehavior.h"
#include "GameObjects/Creatures/CustomBehavior/NecromancerCustomCreatureBehavior.h"
#include "GameObjects/Creatures/CustomBehavior/WerebearCustomCreatureBehavior.h"
#include "GameObjects/InfinitePowerSource.h"
#include "Global/Cheats.h"
#include "Global/GameVars.h"
#include "Global/LogCapture.h"
#include "Pools/CreaturePool.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "Util/BossTag.h"
#include "Util/Effects/ChannelerLaser.h"
#include "Util/Effects/DamageNumbers.h"

namespace {

using D = Global::Difficulty;

// One match per test, or per case in the tests that loop. Start builds it and leaves an empty
// field, the helpers act on scene, and TearDown destroys it. A looping test resets match before it
// calls Start again, because the assignment in Start constructs the new harness before it destroys
// the old one, and two would be alive at once.
class BossBehaviorTest : public ::testing::Test {
protected:
    // A started run on a quiet field at that difficulty; with the director kept when asked (it
    // scales what the behaviours spawn), but every creature of its first frame removed.
    void Start(D difficulty = D::Normal, bool director = false) {
        // The tests that have to destroy the objective turn this off again after Start.
        Cheats::Immunity = true;
        MatchHarness::Options options;
        options.difficulty = difficulty;
        options.director = director;
        match = std::make_unique<MatchHarness>(options);
        if (director) {
            match->StartRun();
            match->BuyFirstChest();
        } else {
            match->StartQuietField();
        }
        match->SetFps(60.0);
        scene = match->Scene();
        // A fatal assertion returns only from Start and not from the test that called it, so Clear
        // is skipped but the test body still runs on.
        ASSERT_NE(scene, nullptr);
        Clear();
    }
    void Clear() {
        // Iterates over a copy, because removing a creature changes the scene's own list and would
        // invalidate iterators into it.
        const std::vector<Creature*> all(scene->creatures.begin(), scene->creatures.end());
        for (Creature* c : all) scene->EmergencyCreatureRemove(c);
        match->Step();
    }
    // The match goes first, while the globals still have the values it ran with. The globals are
    // put back because they outlive the fixture. IsGameOver is not among them, so a test that sets
    // it must clear it itself.
    void TearDown() override {
        match.reset();
        Cheats::Immunity = false;
        GameVars::ElapsedTimeSeconds = 0.0;
    }
    Engine::Vector2 Objective() const { return scene->objective->GetGlobalPosition(); }
    // The type comes from the creature's database row. A key without a row falls back to Weak
    // instead of dereferencing null.
    Creature* Spawn(const std::string& key, Engine::Vector2 at) {
        const CreatureData* row = CreatureDb::Find(key);
        return match->Spawn(key, row ? row->Type : CreatureType::Weak, at);
    }
    // Gives null for a null creature, a creature without a behaviour, or a behaviour of another
    // class, so one ASSERT_NE in the test covers all three. The pointer is borrowed from the
    // creature and dies when the creature leaves the world.
    template <class T> static T* Behavior(Creature* c) { return c ? dynamic_cast<T*>(c->CustomBehavior.get()) : nullptr; }
    // Skips creatures that are still listed but no longer in the tree, so a removed creature does
    // not count.
    int Count(const std::string& key) const {
        int n = 0;
        for (Creature* c : scene->creatures)
            if (c->Key == key && c->IsInsideTree()) ++n;
        return n;
    }
    // The creature's whole record, read into a pooled creature put back into the world at `at`
    // after the original left it; the reader must end exactly at the record's end.
    void ReloadIntoWorld(Creature* original, Engine::Vector2 at, Creature*& restored) {
        Engine::BinaryWriter record;
        // Must come before the removal: leaving the world frees the behaviour, and its block is
        // part of the record.
        original->SaveState(record);
        scene->EmergencyCreatureRemove(original);
        match->Step();
        // No key is asked for. The callers look up the restored creature's behaviour only after
        // LoadState has read the record.
        restored = scene->creature_pool->Acquire();
        scene->_AddCreature(restored, at, 0.0, CreatureState::Moving, false);
        Engine::BinaryReader r(record.GetBuffer());
        // The assertion needs a void function, which is why the creature comes back through a
        // reference. It ends only this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(restored->LoadState(r, 8), Engine::ErrorCode::Ok);
        EXPECT_TRUE(r.IsEof());
    }
    // The amounts of damage shown on the objective, in the order of the history. The history keeps
    // growing during a match, so tests note the size first and look only at what was added.
    std::vector<double> ObjectiveNumbers() const {
        std::vector<double> out;
        for (const auto& shown : scene->damage_numbers->History())
            if (shown.kind == DamageNumbers::Kind::AllyDamageTaken) out.push_back(shown.amount);
        return out;
    }

    std::unique_ptr<MatchHarness> match;
    // Borrowed from match and dangling as soon as match is reset; Start sets it again.
    GameScene* scene = nullptr;
};

// ---- the shared contract ----

TEST(CustomCreatureBehavior, ScreenEdgePointsGoRoundThePlayableRectangleFromTheMiddleOfItsRightEdge) {
    const Engine::Rect2 rect{{0.0f, 0.0f}, {1440.0f, 900.0f}};
    // The points are 45 degrees apart as seen from the centre (720, 450), going downward first
    // because y grows down. The second ray drops 450 px to the bottom edge while moving 450 px
    // right, which gives (1170, 900). The spacing along the edges is therefore uneven.
    const std::vector<Engine::Vector2> expected{{1440, 450}, {1170, 900}, {720, 900}, {270, 900},
                                                {0, 450},    {270, 0},    {720, 0},   {1170, 0}};
    const auto points = CustomCreatureBehavior::GenerateScreenEdgeSpawnPositions(8, rect);
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].x, expected[i].x, 0.5f) << i;
        EXPECT_NEAR(points[i].y, expected[i].y, 0.5f) << i;
    }
    EXPECT_TRUE(CustomCreatureBehavior::GenerateScreenEdgeSpawnPositions(0, rect).empty());
    EXPECT_TRUE(CustomCreatureBehavior::GenerateScreenEdgeSpawnPositions(-3, rect).empty());
    // At an exact corner the side edge wins: 4 points on a square meet no corner, but 8 on a
    // square do.
    const auto square = CustomCreatureBehavior::GenerateScreenEdgeSpawnPositions(8, {{0, 0}, {100, 100}});
    EXPECT_NEAR(square[1].x, 100.0f, 1e-3f);
    EXPECT_NEAR(square[1].y, 100.0f, 1e-3f);
}

// The database row holds one prototype behaviour, and each creature gets its own copy of it. The
// test changes a copy and then looks for the change in the two places it could leak to: the next
// creature leased and the prototype.
TEST_F(BossBehaviorTest, EachLeaseGetsAFreshCopyThePrototypeNeverChangesAndLeavingTheWorldFreesIt) {
    Start();
    const CreatureData* row = CreatureDb::Find("channeler");
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->CustomBehavior, nullptr);
    for (const char* key : {"werebear", "channeler", "necromancer"})
        EXPECT_NE(CreatureDb::Find(key)->CustomBehavior, nullptr) << key;
    EXPECT_EQ(CreatureDb::Find("orc")->CustomBehavior, nullptr);

    Creature* first = Spawn("channeler", Objective() - Engine::Vector2{400, 0});
    auto* copy = Behavior<ChannelerCustomCreatureBehavior>(first);
    ASSERT_NE(copy, nullptr);
    // Both sides are brought to the base type so that the addresses of the two objects can be
    // compared.
    EXPECT_NE(static_cast<const CustomCreatureBehavior*>(copy), row->CustomBehavior.get());
    EXPECT_EQ(copy->Parent(), first);
    EXPECT_EQ(row->CustomBehavior->Parent(), nullptr) << "a prototype is never attached";
    // Both values differ from the defaults of 1.0 and 1 that the second creature is expected to
    // start with.
    copy->ChannelingDamage = 99.0;
    copy->IncreaseDamageBy = 7;
    scene->EmergencyCreatureRemove(first);
    EXPECT_EQ(first->CustomBehavior, nullptr) << "freed when the creature leaves the world";
    match->Step();

    // The pool hands the same body out again: its behaviour starts afresh.
    Creature* second = Spawn("channeler", Objective() - Engine::Vector2{400, 0});
    auto* again = Behavior<ChannelerCustomCreatureBehavior>(second);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->ChannelingDamage, 1.0);
    EXPECT_EQ(again->IncreaseDamageBy, 1);
    // Read last, after two creatures have been leased from this row and one copy was altered.
    EXPECT_EQ(static_cast<const ChannelerCustomCreatureBehavior&>(*row->CustomBehavior).ChannelingDamage, 1.0);
}

TEST_F(BossBehaviorTest, ShouldUpdateAndIsDeadFollowTheCreatureAndTheRun) {
    Start();
    // A behaviour that was never attached to a creature must answer every query without one: it
    // counts as dead, does not update, and has an empty animation name.
    WerebearCustomCreatureBehavior loose;
    EXPECT_TRUE(loose.IsDead());
    EXPECT_FALSE(loose.ShouldUpdate());
    EXPECT_EQ(loose.GetCurrentAnimationName(), "");
    EXPECT_EQ(loose.CreateCreature("no_such_kind"), nullptr);

    Creature* bear = Spawn("werebear", Objective() - Engine::Vector2{400, 0});
    auto* b = Behavior<WerebearCustomCreatureBehavior>(bear);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->ShouldUpdate());
    EXPECT_FALSE(b->IsDead());
    bear->ApplyStun(1.0);
    EXPECT_TRUE(b->IsDisabled());
    EXPECT_FALSE(b->ShouldUpdate());
    // Outlasts the one-second stun by 0.2 s, or twelve frames at 60 a second.
    match->RunFor(1.2);
    EXPECT_TRUE(b->ShouldUpdate());
    // The flag is static. The check before it is cleared is an EXPECT, since a fatal assertion
    // would return with the flag still set and disturb later tests.
    GameScene::IsGameOver = true;
    EXPECT_FALSE(b->ShouldUpdate());
    GameScene::IsGameOver = false;
    // Health is written directly, without Kill, so the creature and its behaviour are still in
    // place to be asked.
    bear->Health = 0.0;
    EXPECT_TRUE(b->IsDead());
    EXPECT_FALSE(b->ShouldUpdate());
}

TEST_F(BossBehaviorTest, FullyOnScreenNeedsTheWholeScaledBoxInsideThePlayableScreen) {
    Start();
    const Engine::Rect2 screen = Game::PlayableScreenRect();
    const float right = screen.position.x + screen.size.x;
    Creature* bear = Spawn("werebear", Objective() - Engine::Vector2{300, 0});
    auto* b = Behavior<WerebearCustomCreatureBehavior>(bear);
    ASSERT_NE(b, nullptr);
    // The qualified name picks the node's own SetScale, past any function of that name in
    // Creature. The box then measures 64 px a side, twice its 32.
    bear->Engine::Node2D::SetScale({2.0f, 2.0f});
    struct Case {
        float x, y;
        // The position is the top left corner of the box, so (0, 0) fits. At right - 64 the box
        // ends exactly on the edge and still counts as inside; at right - 63 it sticks out by one
        // pixel. The bottom edge follows the same rule.
        bool inside;
    } cases[] = {{right - 64.0f, 100.0f, true}, {right - 63.0f, 100.0f, false}, {0.0f, 0.0f, true}, {-1.0f, 100.0f, false},
                 {100.0f, screen.size.y - 64.0f, true}, {100.0f, screen.size.y - 63.0f, false}};
    for (const Case& c : cases) {
        // No frame runs between placing the creature and asking, so its own movement cannot shift
        // it off the exact pixel.
        bear->SetGlobalPosition({c.x, c.y});
        EXPECT_EQ(b->IsFullyOnScreen(), c.inside) << c.x << ", " << c.y;
    }
}

// ---- werebear ----

TEST_F(BossBehaviorTest, ASuperWerebearCallsEightClonesFromTheEdgesOnHardOrHarderOnly) {
    struct Case {
        D difficulty;
        bool clones;
    } cases[] = {{D::Normal, false}, {D::Hard, true}, {D::Insane, true}, {D::Impossible, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.difficulty));
        // The director is kept here because the clones' scaling is checked below.
        Start(c.difficulty, true);
        Creature* bear = scene->creature_pool->Acquire("werebear", true);
        ASSERT_NE(bear, nullptr);
        GameScene::SpawnCreature(bear, Objective() - Engine::Vector2{500, 0});
        // Takes away the first bear and whatever came with it. The bear that is measured goes in
        // through _AddCreature, and the test calls ApplyScaling on it itself.
        Clear();
        bear = scene->creature_pool->Acquire("werebear", true);
        scene->_AddCreature(bear, Objective() - Engine::Vector2{500, 0}, 0.0, CreatureState::Moving, false);
        auto* b = Behavior<WerebearCustomCreatureBehavior>(bear);
        ASSERT_NE(b, nullptr);
        // The super flag, speed, health and size are all set before ApplyScaling, because its
        // results are derived from them. Set afterwards, they would overwrite those results.
        bear->IsSuperBoss = true;
        bear->MoveSpeed = 140.0;
        bear->SetMaxHealth(1000.0);
        bear->Engine::Node2D::SetScale({1.5f, 1.5f});
        b->ApplyScaling(1.0);
        if (c.clones) {
            EXPECT_EQ(bear->MoveSpeed, 15.0);
            // 1000 health loses a fifth. The current health follows the maximum down, so the bear
            // is still at full health.
            EXPECT_DOUBLE_EQ(bear->MaxHealth, 800.0);
            EXPECT_DOUBLE_EQ(bear->Health, 800.0);
            // No frame has run since ApplyScaling, so the clones are already in the tree when that
            // call returns.
            EXPECT_EQ(Count("werebear_clone"), 8);
            const auto edge = CustomCreatureBehavior::GenerateScreenEdgeSpawnPositions(8);
            std::vector<Creature*> clones;
            for (Creature* k : scene->creatures)
                if (k->Key == "werebear_clone") clones.push_back(k);
            ASSERT_EQ(clones.size(), 8u);
            for (std::size_t i = 0; i < clones.size(); ++i) {
                EXPECT_EQ(clones[i]->DifficultyScaling, 1.0) << "size 1.5 gives the clones scaling 1";
                EXPECT_EQ(clones[i]->GetState(), CreatureState::Moving);
                bool atEdge = false;
                // Each clone is compared with all eight points, so the test does not depend on the
                // order in which the clones are listed.
                for (auto p : edge) atEdge = atEdge || clones[i]->GetGlobalPosition().DistanceTo(p) < 1.0f;
                EXPECT_TRUE(atEdge) << i;
            }
        } else {
            EXPECT_EQ(bear->MoveSpeed, 125.0) << "capped, not slowed";
            EXPECT_DOUBLE_EQ(bear->MaxHealth, 1000.0);
            EXPECT_EQ(Count("werebear_clone"), 0);
        }
        EXPECT_EQ(match->Log().Count(c.clones ? "Werebear movespeed: 15.00, health: 800.00"
                                              : "Werebear movespeed: 125.00, health: 1000.00"),
                  1);
        // Ends this case's match before the next Start, which also gives the next case a log of
        // its own to count in.
        match.reset();
    }
}

// ---- channeler ----

TEST_F(BossBehaviorTest, ChannelerStepsFollowTheRunTimeAndEasyDoublesTheInterval) {
    // The step is one more than the whole hours run: 7199 s still gives 2 and 7200 s gives 3. In
    // these cases the damage is 1 below two hours, 2 at two and two and a half hours, and 4 at
    // three. The interval is 10 s on Easy and 5 s on the other two difficulties.
    struct Case {
        D difficulty;
        double runTime;
        double damage;
        std::int64_t step;
        double interval;
    } cases[] = {{D::Easy, 9000.0, 2.0, 3, 10.0},  {D::Normal, 0.0, 1.0, 1, 5.0},     {D::Normal, 3600.0, 1.0, 2, 5.0},
                 {D::Normal, 7199.0, 1.0, 2, 5.0}, {D::Normal, 10800.0, 4.0, 4, 5.0}, {D::Hard, 7200.0, 2.0, 3, 5.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runTime);
        Start(c.difficulty);
        Creature* ch = Spawn("channeler", Objective() - Engine::Vector2{400, 0});
        auto* b = Behavior<ChannelerCustomCreatureBehavior>(ch);
        ASSERT_NE(b, nullptr);
        // Set after the spawn and just before ApplyScaling, so the values checked below come from
        // this run time.
        GameVars::ElapsedTimeSeconds = c.runTime;
        ch->SetMaxHealth(1000.0);
        ch->IsSuperBoss = true;
        b->ApplyScaling(1.0);
        EXPECT_EQ(b->ChannelingDamage, c.damage);
        EXPECT_EQ(b->IncreaseDamageBy, c.step);
        EXPECT_EQ(b->IncreaseDamageTimer, c.interval);
        EXPECT_TRUE(b->_MovingIntoPosition);
        EXPECT_DOUBLE_EQ(ch->MaxHealth, 850.0) << "a super boss keeps 85 % of its health";
        // The spot lies 50 px short of the nearest track point, on the line from the channeler.
        const Engine::Vector2 track = GameScene::GetClosestTrackPointTo(ch->GetGlobalPosition());
        // The half pixel leaves room for single-precision rounding.
        EXPECT_NEAR(b->_ChannelingPosition.DistanceTo(track), 50.0f, 0.5f);
        match.reset();
    }
}

TEST_F(BossBehaviorTest, AChannelerWalksToItsSpotThenTicksOnTheObjectiveWithGrowingDamage) {
    Start(D::Normal);
    Creature* ch = Spawn("channeler", Objective() - Engine::Vector2{500, 0});
    auto* b = Behavior<ChannelerCustomCreatureBehavior>(ch);
    ASSERT_NE(b, nullptr);
    // Chooses the spot the channeler walks to, so it must run before the frames below.
    b->ApplyScaling(1.0);
    // Enough health that fifteen seconds of ticks cannot destroy the objective and end the run
    // early.
    scene->objective->MaxHealth = scene->objective->Health = 1e9;
    // Gives the walk at most 1200 frames, 20 s at 60 a second. The assertion after the loop tells
    // arriving from running out of time.
    for (int i = 0; i < 1200 && !b->IsChanneling; ++i) match->Step();
    ASSERT_TRUE(b->IsChanneling);
    // The channeler may begin up to 50 px short of its spot; the extra half pixel is for rounding.
    EXPECT_LE(ch->GetGlobalPosition().DistanceTo(b->_ChannelingPosition), 50.5f);
    EXPECT_EQ(ch->GetState(), CreatureState::Channeling);
    ASSERT_NE(b->GetLaser(), nullptr);
    EXPECT_EQ(b->GetLaser()->GetWidth(), ChannelerLaser::StartingWidth);
    const Engine::Vector2 stop = ch->GetGlobalPosition();
    const double before = scene->objective->Health;
    // Numbers shown during the walk are left out by skipping this many entries later.
    const std::size_t shownBefore = ObjectiveNumbers().size();
    // Three frames beyond 15 s, so that the third increase, due at 15 s, has happened when the
    // width is checked.
    match->RunFor(15.05);
    const std::vector<double> all = ObjectiveNumbers();
    const std::vector<double> ticks(all.begin() + static_cast<std::ptrdiff_t>(shownBefore), all.end());
    // 1 for the first 5 s, then 2, then 3 (a tick on the very second of a step may fall either
    // side of it).
    ASSERT_GE(ticks.size(), 14u);
    double sum = 0.0;
    for (double t : ticks) sum += t;
    for (std::size_t i = 0; i < 14; ++i) {
        // The tick at index i falls about i + 1 seconds in, and the integer division counts the
        // increases so far. Index 3 gives 1 + 4/5 = 1, index 5 gives 1 + 6/5 = 2 and index 13
        // gives 1 + 14/5 = 3. Indices 4 and 9 fall on a change and may show either value.
        const double step = 1.0 + static_cast<double>((i + 1) / 5);
        if ((i + 1) % 5 == 0)
            EXPECT_TRUE(ticks[i] == step || ticks[i] == step - 1.0) << i << ": " << ticks[i];
        else
            EXPECT_EQ(ticks[i], step) << i;
    }
    // The sum takes in every tick shown, including those after the fourteen checked one by one.
    EXPECT_NEAR(before - scene->objective->Health, sum, 0.01) << "every tick's number is what it took";
    // One step of width for each damage increase, at 5, 10 and 15 s.
    EXPECT_EQ(b->GetLaser()->GetWidth(), ChannelerLaser::StartingWidth + 3);
    EXPECT_EQ(b->GetLaser()->Glow()->GetWidth(), b->GetLaser()->Beam()->GetWidth() + 1.0f);
    EXPECT_NEAR(ch->GetGlobalPosition().DistanceTo(stop), 0.0f, 0.01f) << "it stands while it channels";
    // Neither the train nor a displacement moves it.
    ch->Displace(Objective(), 5000.0);
    match->RunFor(0.5);
    EXPECT_NEAR(ch->GetGlobalPosition().DistanceTo(stop), 0.0f, 0.01f);
}

// SetWidth clamps to 1..7: -4 and 0 become 1, and 8 and 40 become 7. The glow is kept one wider
// than the beam, so it reaches 8 at most.
TEST_F(BossBehaviorTest, LaserWidthStaysWithinOneToSeven) {
    Start();
    std::unique_ptr<ChannelerLaser> laser = ChannelerLaser::Create();
    ASSERT_NE(laser, nullptr);
    for (int w : {-4, 0, 1, 5, 7, 8, 40}) {
        laser->SetWidth(w);
        const int expected = w < 1 ? 1 : (w > 7 ? 7 : w);
        EXPECT_EQ(laser->GetWidth(), expected);
        EXPECT_EQ(laser->Beam()->GetWidth(), static_cast<float>(expected));
        EXPECT_EQ(laser->Glow()->GetWidth(), static_cast<float>(expected + 1));
    }
    // Growing by one at the upper limit must obey the same clamp as setting a width.
    laser->SetWidth(7);
    laser->IncrementWidth();
    EXPECT_EQ(laser->GetWidth(), 7);
}

TEST_F(BossBehaviorTest, AStunnedChannelerHidesItsBeamAndBothTimersResumeWhereTheyStopped) {
    Start(D::Normal);
    Creature* ch = Spawn("channeler", Objective() - Engine::Vector2{400, 0});
    auto* b = Behavior<ChannelerCustomCreatureBehavior>(ch);
    ASSERT_NE(b, nullptr);
    // Puts the spot under the channeler's feet, so the next frame starts the channeling without a
    // walk.
    b->_ChannelingPosition = ch->GetGlobalPosition();
    b->_MovingIntoPosition = true;
    match->Step();
    ASSERT_TRUE(b->IsChanneling);
    // Stops halfway between two ticks, with both timers away from zero, so a timer that was reset
    // could not pass for one that was paused.
    match->RunFor(2.5);
    const double channel = b->ChannelingTimer, tick = b->DamageTimer, health = scene->objective->Health;
    ch->ApplyStun(3.0);
    // Two of the three stunned seconds. The timers are compared for exact equality because a
    // paused timer is not touched at all.
    match->RunFor(2.0);
    EXPECT_FALSE(b->GetLaser()->IsVisible());
    EXPECT_EQ(b->ChannelingTimer, channel);
    EXPECT_EQ(b->DamageTimer, tick);
    EXPECT_EQ(scene->objective->Health, health) << "no tick while stunned";
    // Brings the time since the stun to 3.5 s, so about half a second of channeling follows it.
    match->RunFor(1.5);
    EXPECT_TRUE(b->GetLaser()->IsVisible());
    // A timer that had restarted from zero would be near 0.5 here, well below the 2.5 it was
    // paused at.
    EXPECT_GT(b->ChannelingTimer, channel);
}

TEST_F(BossBehaviorTest, NoNumberForATickThatDestroysOrIsNullified) {
    Start(D::Normal);
    // Without this the tick below could not destroy the objective.
    Cheats::Immunity = false;
    Creature* ch = Spawn("channeler", Objective() - Engine::Vector2{400, 0});
    auto* b = Behavior<ChannelerCustomCreatureBehavior>(ch);
    ASSERT_NE(b, nullptr);
    b->_ChannelingPosition = ch->GetGlobalPosition();
    b->_MovingIntoPosition = true;
    match->Step();
    ASSERT_TRUE(b->IsChanneling);
    // One tick of 50 against 10 health destroys the objective outright. The damage is raised only
    // after channeling has begun.
    b->ChannelingDamage = 50.0;
    scene->objective->Health = 10.0;
    const std::size_t shown = ObjectiveNumbers().size();
    // Just past one second, long enough for the first tick.
    match->RunFor(1.05);
    EXPECT_FALSE(scene->objective->IsAlive());
    EXPECT_EQ(ObjectiveNumbers().size(), shown);
}

TEST_F(BossBehaviorTest, ChannelerBlockIsThirtyBytesAndARestoredChannelerChannelsOnWithItsValues) {
    Start(D::Normal);
    Creature* ch = Spawn("channeler", Objective() - Engine::Vector2{400, 0});
    auto* b = Behavior<ChannelerCustomCreatureBehavior>(ch);
    ASSERT_NE(b, nullptr);
    // The fields are written by hand with values that can be told from the defaults. No frame runs
    // before the block and the whole record are saved, so both hold exactly these values.
    b->IsChanneling = true;
    b->_MovingIntoPosition = false;
    b->ChannelingTimer = 2.5;
    b->ChannelingDamage = 7.0;
    b->IncreaseDamageBy = 3;
    b->IncreaseDamageTimer = 10.0;
    b->_ChannelingPosition = {123.5f, -45.25f};
    Engine::BinaryWriter w;
    b->SaveState(w);
    const std::vector<std::uint8_t> bytes = w.GetBuffer();
    // Fatal, because the fixed offsets read below are only in range if the block has its full
    // size.
    ASSERT_EQ(bytes.size(), ChannelerCustomCreatureBehavior::SaveBlockBytes);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 0);
    float f;
    // Copied out byte by byte because offsets 6 and 10 are not aligned for a float or a 64-bit
    // integer. The damage is a double in memory but takes four bytes in the block.
    std::memcpy(&f, &bytes[6], 4);
    EXPECT_EQ(f, 7.0f);
    std::int64_t step;
    std::memcpy(&step, &bytes[10], 8);
    EXPECT_EQ(step, 3);

    // A whole creature record read into a creature of the world.
    Creature* restored = nullptr;
    ASSERT_NO_FATAL_FAILURE(ReloadIntoWorld(ch, Objective() - Engine::Vector2{400, 0}, restored));
    auto* rb = Behavior<ChannelerCustomCreatureBehavior>(restored);
    ASSERT_NE(rb, nullptr);
    // The first frame after loading, after which the beam and the channeling state must be back.
    match->Step();
    EXPECT_TRUE(rb->IsChanneling);
    EXPECT_EQ(rb->ChannelingDamage, 7.0);
    EXPECT_EQ(rb->IncreaseDamageBy, 3);
    EXPECT_EQ(rb->IncreaseDamageTimer, 10.0);
    // The timer runs on from the saved 2.5. The lower bound leaves a little room and still rules
    // out a restart from zero.
    EXPECT_GT(rb->ChannelingTimer, 2.4);
    ASSERT_NE(rb->GetLaser(), nullptr);
    // The beam begins again at its starting width, although the restored damage has already grown
    // to 7.
    EXPECT_EQ(rb->GetLaser()->GetWidth(), ChannelerLaser::StartingWidth);
    EXPECT_EQ(restored->GetState(), CreatureState::Channeling);
    // Set up again: it does not move when pushed.
    const Engine::Vector2 at = restored->GetGlobalPosition();
    restored->Displace(Objective(), 5000.0);
    match->RunFor(0.5);
    EXPECT_NEAR(restored->GetGlobalPosition().DistanceTo(at), 0.0f, 0.01f);

    // A cut block is refused.
    std::vector<std::uint8_t> cut = bytes;
    // Cuts behind the damage and the step, so the reader runs out in the middle of the block.
    cut.resize(20);
    Engine::BinaryReader short_reader(cut);
    ChannelerCustomCreatureBehavior fresh;
    EXPECT_EQ(fresh.LoadState(short_reader), Engine::ErrorCode::InvalidData);
}

// ---- necromancer ----

class NecromancerTest : public BossBehaviorTest {
protected:
    // A necromancer channeling where it stands.
    NecromancerCustomCreatureBehavior* Channeling(Creature*& necro, D difficulty = D::Normal) {
        Start(difficulty);
        necro = Spawn("necromancer", Objective() - Engine::Vector2{300, 0});
        auto* b = Behavior<NecromancerCustomCreatureBehavior>(necro);
        if (!b) return nullptr;
        // One frame passes before the range is replaced, so that a range the behaviour measures
        // for itself at the start cannot overwrite the test's value.
        match->Step();
        // The range and its square are separate fields and must be changed together: 400 x 400 =
        // 160000. The necromancer stands 300 px from the objective, so it is in range and starts
        // channeling in the next frame.
        b->_StartChannelingRange = 400.0;
        b->_StartChannelingRangeSq = 160000.0;
        match->Step();
        return b;
    }
};

TEST_F(NecromancerTest, EachKillRaisesOneSkeletonWhereTheVictimFellButNotForSkeletonsOrRemovals) {
    Creature* necro = nullptr;
    auto* b = Channeling(necro);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->Channeling);
    const Engine::Vector2 stop = necro->GetGlobalPosition();
    Creature* orc = Spawn("orc", Objective() + Engine::Vector2{0, -400});
    // Taken before the kill, while the victim is still in the world.
    const Engine::Vector2 fell = orc->GetGlobalPosition();
    orc->Kill();
    // The skeleton is raised by a postponed call and not inside Kill, so it can be counted only
    // after a frame.
    match->Step();
    ASSERT_EQ(Count("skeleton"), 1);
    Creature* skeleton = nullptr;
    for (Creature* c : scene->creatures)
        if (c->Key == "skeleton") skeleton = c;
    EXPECT_NEAR(skeleton->GetGlobalPosition().DistanceTo(fell), 0.0f, 1.0f);
    EXPECT_EQ(skeleton->GetState(), CreatureState::Spawn);
    // A killed skeleton leaves nothing.
    skeleton->Kill();
    // Two frames, so that a skeleton raised late would be seen as well.
    match->Step(2);
    EXPECT_EQ(Count("skeleton"), 0);
    // A creature taken off the field without dying leaves nothing.
    Creature* stuck = Spawn("orc", Objective() + Engine::Vector2{0, 400});
    scene->EmergencyCreatureRemove(stuck);
    match->Step(2);
    EXPECT_EQ(Count("skeleton"), 0);
    // Leaving the range and coming back does not double the skeletons.
    b->_StartChannelingRangeSq = 1.0;
    match->Step();
    EXPECT_FALSE(b->Channeling);
    EXPECT_EQ(necro->GetState(), CreatureState::Moving);
    b->_StartChannelingRangeSq = 1e12;
    match->Step();
    EXPECT_TRUE(b->Channeling);
    Spawn("orc", Objective() + Engine::Vector2{0, -400})->Kill();
    match->Step();
    // One and not two: stopping and starting again must not leave it listening to each death
    // twice.
    EXPECT_EQ(Count("skeleton"), 1);
    // Nothing while it is disabled.
    necro->ApplyStun(2.0);
    Spawn("orc", Objective() + Engine::Vector2{0, -400})->Kill();
    match->Step();
    // Still the skeleton from the kill before; the one during the stun added none.
    EXPECT_EQ(Count("skeleton"), 1);
    // A loose bound, because the necromancer went back to walking while it was out of range.
    EXPECT_NEAR(necro->GetGlobalPosition().DistanceTo(stop), 0.0f, 200.0f);
}

// A blast over a packed field kills hundreds in one frame: their skeletons all rise at its end,
// through one postponed call, and the necromancer's waiting list gives back what it grew to.
TEST_F(NecromancerTest, AMassKillRaisesEverySkeletonThroughOneCallAndKeepsNoBurstMemory) {
    Creature* necro = nullptr;
    auto* b = Channeling(necro);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->Channeling);
    constexpr int Victims = 300;
    auto packed = [&] {
        std::vector<Creature*> out;
        // The victims stand one pixel apart, from 150 px left of the objective to 149 px right of
        // it.
        for (int i = 0; i < Victims; ++i)
            out.push_back(Spawn("orc", Objective() + Engine::Vector2{float(-150 + i), -400.0f}));
        match->Step();
        return out;
    };
    // The same kills with nobody listening: what the match itself posts for them.
    b->Channeling = false;
    std::vector<Creature*> first = packed();
    // Cleared a second time because packed runs a frame, and a necromancer still in range may take
    // up channeling again in it.
    b->Channeling = false;
    std::size_t before = Engine::Deferred::PendingCount();
    for (Creature* c : first) c->Kill();
    // What 300 kills post by themselves. Subtracting it later leaves the calls that the
    // necromancer adds.
    const std::size_t plain = Engine::Deferred::PendingCount() - before;
    match->Step(2);
    ASSERT_EQ(Count("skeleton"), 0);

    b->Channeling = true;
    std::vector<Creature*> second = packed();
    ASSERT_TRUE(b->Channeling);
    before = Engine::Deferred::PendingCount();
    for (Creature* c : second) c->Kill();
    // The whole burst may add a single call. One call for each victim would exceed this by 299.
    EXPECT_LE(Engine::Deferred::PendingCount() - before, plain + 1) << "one postponed call per kill";
    // The list is read before the frame runs, when it holds one entry for each victim and nothing
    // has been raised yet.
    EXPECT_EQ(b->PendingRisings(), std::size_t(Victims));
    match->Step();
    EXPECT_EQ(Count("skeleton"), Victims);
    EXPECT_EQ(b->PendingRisings(), 0u);
    // The list grew to at least 300 entries for the burst. Being empty is not enough: its storage
    // must also have shrunk to the limit.
    EXPECT_LE(b->PendingRisingsCapacity(), NecromancerCustomCreatureBehavior::RisingKeep);
    // The next kill is raised as before.
    Spawn("orc", Objective() + Engine::Vector2{0, -400})->Kill();
    match->Step();
    EXPECT_EQ(Count("skeleton"), Victims + 1);
}

TEST_F(NecromancerTest, SkeletonsFollowTheKindOfTheFallenAndTheNecromancersScaling) {
    // A super boss multiplies the health of skeletons from alt and strong victims by 1.5: 10
    // becomes 15 and 1.7 becomes 2.55. Those from plain weak victims keep the row's health even
    // then, as the last case shows. On Hard and Impossible a super boss also adds 10 speed and 3
    // shield.
    struct Case {
        const char* what;
        CreatureType type;
        CreatureSpawnType spawn;
        bool superBoss;
        D difficulty;
        double scaling;
        double health;  // times the skeleton row's
        double speedFactor;
        double speedBonus;
        std::int64_t shield;
    } cases[] = {
        {"weak alt", CreatureType::Weak, CreatureSpawnType::Alt, false, D::Normal, 2.0, 10.0, 0.8, 0.0, 0},
        {"weak alt, super", CreatureType::Weak, CreatureSpawnType::Alt, true, D::Normal, 2.0, 15.0, 0.8, 0.0, 0},
        {"strong", CreatureType::Strong, CreatureSpawnType::Default, false, D::Normal, 2.0, 1.7, 1.4, 0.0, 0},
        {"strong, super", CreatureType::Strong, CreatureSpawnType::Default, true, D::Normal, 2.0, 2.55, 1.4, 0.0, 0},
        {"weak default", CreatureType::Weak, CreatureSpawnType::Default, false, D::Normal, 2.0, 1.0, 1.0, 0.0, 0},
        {"boss", CreatureType::Boss, CreatureSpawnType::Default, false, D::Normal, 2.0, 1.0, 1.0, 0.0, 0},
        {"five-minute flag", CreatureType::Weak, CreatureSpawnType::Alt, false, D::Normal, 1.2, 7.5, 0.8, 0.0, 0},
        {"super on hard", CreatureType::Strong, CreatureSpawnType::Default, true, D::Hard, 2.0, 2.55, 1.4, 10.0, 3},
        {"super on impossible", CreatureType::Weak, CreatureSpawnType::Default, true, D::Impossible, 2.0, 1.0, 1.0, 10.0, 3},
    };
    const CreatureData& row = *CreatureDb::Find("skeleton");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Creature* necro = nullptr;
        auto* b = Channeling(necro, c.difficulty);
        ASSERT_NE(b, nullptr);
        // Set before ApplyScaling, so that the call already sees a super boss.
        necro->IsSuperBoss = c.superBoss;
        b->ApplyScaling(c.scaling);
        // Called directly with a made-up victim, so type and spawn kind can be combined freely
        // without killing a real creature.
        b->RaiseSkeleton({Objective() + Engine::Vector2{0, -300}, c.type, c.spawn});
        Creature* skeleton = nullptr;
        for (Creature* k : scene->creatures)
            if (k->Key == "skeleton") skeleton = k;
        ASSERT_NE(skeleton, nullptr);
        EXPECT_NEAR(skeleton->MaxHealth, row.MaxHealth * c.health, 1e-6);
        // The factor applies to the row's speed alone and the bonus comes after it: for "super on
        // hard" that is 1.4 times the row's speed, plus 10.
        EXPECT_NEAR(skeleton->MoveSpeed, row.MoveSpeed * c.speedFactor + c.speedBonus, 1e-6);
        EXPECT_EQ(skeleton->GetShield(), row.Shield + c.shield);
        match.reset();
    }
}

TEST_F(NecromancerTest, BlockIsTwentyFourBytesAndTheRestoredRangeStands) {
    Creature* necro = nullptr;
    auto* b = Channeling(necro);
    ASSERT_NE(b, nullptr);
    // A scaling of 1.2 sets the five-minute flag, which the restored behaviour must still have.
    b->ApplyScaling(1.2);
    // Differs from the 400 set by Channeling, so it can be recognised after loading, and still
    // covers the 300 px to the objective, so the restored necromancer keeps channeling.
    b->_StartChannelingRange = 321.0;
    b->_StartChannelingRangeSq = 321.0 * 321.0;
    Engine::BinaryWriter w;
    b->SaveState(w);
    ASSERT_EQ(w.GetBuffer().size(), NecromancerCustomCreatureBehavior::SaveBlockBytes);
    Creature* restored = nullptr;
    ASSERT_NO_FATAL_FAILURE(ReloadIntoWorld(necro, Objective() - Engine::Vector2{300, 0}, restored));
    match->Step();
    auto* rb = Behavior<NecromancerCustomCreatureBehavior>(restored);
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->_StartChannelingRange, 321.0) << "not measured again";
    EXPECT_TRUE(rb->_5MinuteSpawnFlag);
    EXPECT_TRUE(rb->Channeling);
    EXPECT_EQ(rb->_ObjPosition, Objective());
    Spawn("orc", Objective() + Engine::Vector2{0, -400})->Kill();
    match->Step();
    EXPECT_EQ(Count("skeleton"), 1) << "a restored channeling necromancer raises skeletons";
}

// ---- boss marker ----

TEST_F(BossBehaviorTest, ABossAtTheLeftEdgeHasItsLabelAtZeroAndTheObjectivesDeathFreesEveryTag) {
    Start();
    Game* game = Game::Instance();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->MainCanvas, nullptr);
    // Tags queued for deletion are skipped, because they stay children of the canvas until they
    // are actually freed.
    const auto tags = [&] {
        std::vector<BossTag*> out;
        for (Engine::Node* n : game->MainCanvas->GetChildren())
            if (auto* t = dynamic_cast<BossTag*>(n); t && !t->IsQueuedForDeletion()) out.push_back(t);
        return out;
    };
    // Later counts are relative to this, so tags that are already there do not matter.
    const std::size_t before = tags().size();
    Creature* left = Spawn("werebear", Game::ScreenToWorld({0.0f, 400.0f}));
    Creature* other = Spawn("necromancer", Objective() - Engine::Vector2{300, 0});
    ASSERT_NE(left, nullptr);
    ASSERT_NE(other, nullptr);
    match->Step(2);
    ASSERT_EQ(tags().size(), before + 2);
    BossTag* tag = nullptr;
    for (BossTag* t : tags())
        if (t->Parent() == left) tag = t;
    ASSERT_NE(tag, nullptr);
    ASSERT_NE(tag->BossText(), nullptr);
    EXPECT_EQ(tag->BossText()->GetPosition().x, 0.0f);
    // Shows that the label has been laid out; a label without a size could sit at zero for no good
    // reason.
    EXPECT_GT(tag->BossText()->GetSize().x, 0.0f);
    // It blinks.
    const bool shown = tag->IsVisible();
    // Slightly more than one flicker interval, so one change of visibility is due.
    match->RunFor(BossTag::FlickerSeconds + 0.05);
    EXPECT_NE(tag->IsVisible(), shown);
    // Its boss's death frees it.
    left->Kill();
    match->Step();
    EXPECT_EQ(tags().size(), before + 1);
    // With immunity left on, the blow below could not end the run.
    Cheats::Immunity = false;
    scene->objective->InflictDamage(1e12);
    match->Step();
    EXPECT_TRUE(tags().empty());
}

} // namespace
