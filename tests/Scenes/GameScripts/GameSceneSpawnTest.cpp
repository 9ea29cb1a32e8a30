// Creatures coming onto the field: the director's spawn, strong and boss events, boss numbering
// and relic chests, the pool's cap, the save that a boss event asks for, spawns inside a
// creature's scaling, the emergency removal, the objective's death handlers, and what a kept
// creature handle answers as the creature dies, fades and comes back from the pool.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Engine/Canvas/Path2D.h"
#include "Engine/Canvas/Curve2D.h"
#include "Engine/Core/SceneTree.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CustomBehavior/CustomCreatureBehavior.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/InfinitePowerSource.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Cheats.h"
#include "Global/GameVars.h"
#include "Global/LogCapture.h"
#include "Global/Relics/RelicManager.h"
#include "Global/Scripts/EndlessModeRunner.h"
#include "Pools/CreaturePool.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "UI/Game/EnemyLevelUpText.h"

namespace {

// Each test begins in a run whose first chest is bought, because the purchase is what creates the
// director. The run's first spawn event may already have put creatures on the field, so tests
// compare with counts they take beforehand and do not expect an empty registry.
class GameSceneSpawnTest : public ::testing::Test {
protected:
    void SetUp() override {
        match = std::make_unique<MatchHarness>();
        match->StartRun();
        match->BuyFirstChest();
        scene = match->Scene();
        // A fatal failure in SetUp makes gtest skip the test body, so the bodies may use the
        // scene, director and pool without checking them again.
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(scene->GetDirector(), nullptr);
        ASSERT_NE(scene->creature_pool, nullptr);
    }
    void TearDown() override {
        // The flag is static and would outlast the match. Clearing it here also covers a test that
        // stopped early at a failed ASSERT.
        Cheats::Immunity = false;
        match.reset();
    }
    // The creatures registered after the first `from`, in order.
    std::vector<Creature*> RegisteredSince(std::size_t from) const {
        std::vector<Creature*> all(scene->creatures.begin(), scene->creatures.end());
        // A `from` beyond the end is clamped and gives an empty vector instead of an invalid
        // iterator. With 7 registered and `from` 5, the last two come back. The creatures stay
        // owned by the world; only the pointers are copied.
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
    }
    // Owns the whole world. The scene pointer below is borrowed from it and is dead once
    // match.reset() has run.
    std::unique_ptr<MatchHarness> match;
    GameScene* scene = nullptr;
};

TEST_F(GameSceneSpawnTest, ASpawnEventRegistersTheOrdinaryThenTheAlternativeKind) {
    EndlessModeRunner* director = scene->GetDirector();
    // Unequal counts let the index tell the loops apart: 0 to 2 must be the ordinary kind, 3 and 4
    // the alternative one.
    director->SpawnNumber = 3;
    director->AltSpawnNumber = 2;
    ASSERT_FALSE(scene->_default_creature_key.empty());
    ASSERT_FALSE(scene->_alt_creature_key.empty());
    // With equal keys the checks by index below would pass in whichever order the two loops ran.
    ASSERT_NE(scene->_default_creature_key, scene->_alt_creature_key);

    std::size_t before = scene->creatures.Size();
    const int weak_before = scene->num_weak;
    // The handler is called directly, so no frame passes before the checks. That is why the
    // creatures still stand on the spawn line and are not yet ready to fight.
    scene->_OnSpawnTimerTimeout();
    std::vector<Creature*> added = RegisteredSince(before);
    ASSERT_EQ(added.size(), 5u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(added[i]->Key, scene->_default_creature_key);
    for (int i = 3; i < 5; ++i) {
        EXPECT_EQ(added[i]->Key, scene->_alt_creature_key);
        EXPECT_EQ(added[i]->SpawnType, CreatureSpawnType::Alt);
    }
    // Alternative spawns count as weak too: 3 + 2 = 5.
    EXPECT_EQ(scene->num_weak, weak_before + 5);
    for (Creature* c : added) {
        EXPECT_EQ(c->GetParent(), scene);
        EXPECT_TRUE(scene->unit_grid.HasUnit(c->Id));
        EXPECT_EQ(c->GetState(), CreatureState::Moving);
        EXPECT_FALSE(c->ReadyToFight) << "ready from the next frame";
    }
    // Every zero position became a point of the spawn line.
    const Engine::Path2D* line = scene->spawner;
    ASSERT_NE(line, nullptr);
    for (Creature* c : added) {
        // The curve's points are in the path's own space, so the global position goes through the
        // inverse transform before the closest point is asked for. The half unit leaves room for
        // rounding.
        const Engine::Vector2 local = line->GetGlobalTransform().AffineInverse().Xform(c->GetGlobalPosition());
        EXPECT_LT(local.DistanceTo(line->GetCurve()->GetClosestPoint(local)), 0.5f);
    }
    match->Step();
    for (Creature* c : added) EXPECT_TRUE(c->ReadyToFight);

    // A refused lease in the first loop still lets the alternative spawns come.
    LogCapture log;
    // The director still asks for 3 ordinary and 2 alternative spawns. Had the first loop gone on
    // after its refusal, the message would be logged three times instead of once.
    scene->_default_creature_key = "no_such_kind";
    before = scene->creatures.Size();
    scene->_OnSpawnTimerTimeout();
    added = RegisteredSince(before);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0]->Key, scene->_alt_creature_key);
    EXPECT_EQ(log.Count("invalid key: no_such_kind"), 1) << "one refusal ends the first loop";
}

TEST_F(GameSceneSpawnTest, AnEnemyLevelIncreaseShowsTheBannerAndDrawsTheNewLevelsKinds) {
    EndlessModeRunner* director = scene->GetDirector();
    EXPECT_EQ(scene->_default_creature_key, "orc");
    EXPECT_EQ(scene->_strong_creature_key, "orc_rider");
    // Counted as a difference, so a banner that is already in the group does not matter.
    const std::size_t shown = scene->GetTree()->GetNodesInGroup(EnemyLevelUpText::Group).size();
    // The field and the signal are both set by hand and carry the same level, so the handler meets
    // level 2 whichever of them it reads.
    director->CurrentLevel = 2;
    director->LevelIncreased.Emit(2);
    EXPECT_EQ(scene->GetTree()->GetNodesInGroup(EnemyLevelUpText::Group).size(), shown + 1);
    EXPECT_EQ(scene->_default_creature_key, "elite_orc");
    EXPECT_EQ(scene->_alt_creature_key, "armored_axeman");
    EXPECT_EQ(scene->_strong_creature_key, "lancer");
}

TEST_F(GameSceneSpawnTest, BossesAreNumberedAndEveryNthLeavesARelicChest) {
    struct Case {
        std::int64_t every;
        std::set<std::int64_t> chests;
    };
    // The first boss leaves a chest whatever the spacing, then each multiple of it does. Over
    // twelve bosses a spacing of 3 gives 1, 3, 6, 9, 12, and a spacing of 5 gives 1, 5, 10, as 15
    // is out of reach.
    const Case cases[] = {{3, {1, 3, 6, 9, 12}}, {5, {1, 5, 10}}};
    for (const Case& k : cases) {
        // The counter is static and keeps its value between cases, so it goes back to 0 for the
        // numbering to start at 1 again.
        GameVars::BossSpawnCounter = 0;
        GameVars::RelicsDropEveryBossSpawns = k.every;
        std::set<std::int64_t> chests;
        for (int i = 1; i <= 12; ++i) {
            Creature boss;
            boss.Type = CreatureType::Boss;
            scene->_CheckForRelicSpawn(&boss);
            EXPECT_EQ(boss.BossSpawnIndex, i);
            if (boss.SpawnsRelicChest) chests.insert(boss.BossSpawnIndex);
            // Placed in the middle of the count on purpose: if the gemless boss moved the counter,
            // the next ordinary boss would be numbered 6 and fail the index check at i = 5.
            if (i == 4) {
                // A boss that drops no gem is not counted and not numbered.
                Creature fairy_boss;
                fairy_boss.Type = CreatureType::Boss;
                fairy_boss.DropsGem = false;
                scene->_CheckForRelicSpawn(&fairy_boss);
                EXPECT_EQ(fairy_boss.BossSpawnIndex, -1);
                EXPECT_FALSE(fairy_boss.SpawnsRelicChest);
                EXPECT_EQ(GameVars::BossSpawnCounter, 4);
            }
        }
        EXPECT_EQ(chests, k.chests) << "every " << k.every;
    }
}

TEST_F(GameSceneSpawnTest, TheBossLogListsTheTrainAfterTheEngineAndTheRelics) {
    Train* train = scene->GetTrain();
    ASSERT_NE(train, nullptr);
    while (train->Count() > 1) train->Remove(train->Carriages.back());
    // The loop above leaves the engine alone on the train, so the logged list can be matched
    // whole. Inserting at -1 appends, which puts machine_gun before sniper in the log.
    train->Insert(-1, TrainDb::CreateCarriage("machine_gun", 2), false, false);
    train->Insert(-1, TrainDb::CreateCarriage("sniper", 1), false, false);
    ASSERT_NE(scene->relic_manager, nullptr);
    ASSERT_TRUE(scene->relic_manager->AddRelic("lucky_charm"));
    // From 0 this boss becomes number 1, and number 1 leaves a chest at any spacing. Both logged
    // values depend on this reset.
    GameVars::BossSpawnCounter = 0;
    LogCapture log;
    Creature boss;
    boss.Key = "priest";
    scene->_CheckForRelicSpawn(&boss);
    EXPECT_EQ(log.Count("Boss Spawn 'priest': Time="), 1);
    EXPECT_EQ(log.Count(", BossSpawnIndex=1, SpawnsRelicChest=true"), 1);
    EXPECT_EQ(log.Count("Carriages: machine_gun (2), sniper (1), Relics: lucky_charm (1)"), 1);
}

TEST_F(GameSceneSpawnTest, ABossComesPastThePoolsCapWhereWeakSpawnsStop) {
    // Acquire returns null at the cap, which ends the loop. Creatures the run has already leased
    // count towards the cap, so `held` may be shorter than MaxPoolSize.
    std::vector<Creature*> held;
    while (Creature* c = scene->creature_pool->Acquire("orc")) held.push_back(c);
    ASSERT_EQ(scene->creature_pool->Leased(), CreaturePool::MaxPoolSize);
    LogCapture log;
    const std::size_t before = scene->creatures.Size();
    // The boss comes first, while the pool is exactly full, so its lease is the one that passes
    // the cap. The weak and strong events after it must then add nothing.
    scene->_OnBossSpawnTimerTimeout();
    ASSERT_EQ(scene->creatures.Size(), before + 1);
    EXPECT_TRUE(RegisteredSince(before)[0]->IsBoss());
    scene->_OnSpawnTimerTimeout();
    scene->_OnStrongSpawnTimerTimeout();
    EXPECT_EQ(scene->creatures.Size(), before + 1);
    // A lower bound, because the weak event can be refused once in each of its two loops and the
    // strong event adds its own refusal.
    EXPECT_GE(log.Count("Cannot lease -- exceeding max pool size of 5000"), 2);
    // These leases were taken straight from the pool and never registered with the scene, so the
    // test hands them back itself.
    for (Creature* c : held) scene->creature_pool->Relinquish(c);
}

TEST(GameSceneBossSave, ABossEventAsksForASaveUnlessABossOrASplitterHoldsIt) {
    struct Case {
        const char* what;
        const char* living_boss; // "" for none
        double elapsed;
        bool due;
    };
    // With _last_save at 0 the elapsed time is the age of the last save. Another boss holds the
    // save at 899 and no longer at 900, so the bound is inclusive. With no boss on the field the
    // age does not count, and 100 is enough.
    const Case cases[] = {
        {"no boss on the field", "", 100.0, true},
        {"another boss, last save 899 s back", "priest", 899.0, false},
        {"another boss, last save 900 s back", "priest", 900.0, true},
        {"a splitter, last save 900 s back", "splitter", 1200.0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A new world for each case, so a boss spawned for one case cannot hold back the save of
        // the next.
        MatchHarness match;
        match.StartRun();
        match.BuyFirstChest();
        GameScene* scene = match.Scene();
        ASSERT_NE(scene, nullptr);
        if (*k.living_boss) {
            ASSERT_NE(match.Spawn(k.living_boss, CreatureType::Boss, {300.0f, 300.0f}), nullptr);
        }
        // Starting the run may have set the flag already. Clearing it makes the later check speak
        // of this boss event alone.
        scene->_force_save_next_frame = false;
        scene->_last_save = 0.0;
        GameVars::ElapsedTimeSeconds = k.elapsed;
        const std::size_t before = scene->creatures.Size();
        scene->_OnBossSpawnTimerTimeout();
        EXPECT_EQ(scene->creatures.Size(), before + 1) << "the boss came";
        EXPECT_EQ(scene->_force_save_next_frame, k.due);
        GameVars::ElapsedTimeSeconds = 0.0;
    }
}

// A behaviour whose scaling spawns a copy of its creature, as a splitting boss does.
class CopyingBehavior : public CustomCreatureBehavior {
public:
    Creature* copy = nullptr;
    // The clone starts with a null `copy`, so it would spawn a copy of its own and shares nothing
    // with the behaviour it came from.
    std::unique_ptr<CustomCreatureBehavior> Clone() const override { return std::make_unique<CopyingBehavior>(); }
    void ApplyScaling(double) override {
        // Scaling can be applied more than once, and without this guard each pass would add
        // another creature. The copy is a plain Creature without this behaviour, so the nesting
        // ends one level deep.
        if (copy) return;
        copy = GameScene::SpawnCreature(new Creature(), {400.0f, 420.0f});
    }
};

TEST_F(GameSceneSpawnTest, ASpawnInsideAScalingRegistersBoth) {
    const std::size_t before = scene->creatures.Size();
    auto* outer = new Creature();
    auto copying = std::make_unique<CopyingBehavior>();
    // The raw pointer is taken before the move, because the creature owns the behaviour
    // afterwards. It is valid as long as `outer` keeps that behaviour.
    CopyingBehavior* behavior = copying.get();
    outer->CustomBehavior = std::move(copying);
    // The outer creature is strong and the copy stays weak, so the two counters show separately
    // that each was registered exactly once.
    outer->Type = CreatureType::Strong;
    const int strong_before = scene->num_strong, weak_before = scene->num_weak;
    ASSERT_EQ(GameScene::SpawnCreature(outer, {400.0f, 400.0f}), outer);
    ASSERT_NE(behavior->copy, nullptr);
    // The copy finished its registration inside the outer one's, so it comes first.
    EXPECT_EQ(RegisteredSince(before), (std::vector<Creature*>{behavior->copy, outer}));
    // The registry and the grid are both looked up by Id, so an Id shared by the nested pair would
    // make one hide the other.
    EXPECT_NE(outer->Id, behavior->copy->Id);
    EXPECT_TRUE(scene->unit_grid.HasUnit(outer->Id));
    EXPECT_TRUE(scene->unit_grid.HasUnit(behavior->copy->Id));
    EXPECT_EQ(scene->num_strong, strong_before + 1);
    EXPECT_EQ(scene->num_weak, weak_before + 1);
}

TEST_F(GameSceneSpawnTest, AnEmergencyRemovalTakesTheCreatureOutOfTheWorldBeforeItsSignal) {
    Creature* boss = match->Spawn("priest", CreatureType::Boss, {500.0f, 500.0f});
    ASSERT_NE(boss, nullptr);
    // Read after the spawn, so the boss is already included and its removal must bring num_boss
    // down by exactly one.
    const int bosses = scene->num_boss, weak = scene->num_weak;
    const CreatureRef ref(boss);
    int heard = 0;
    // The checks run inside the signal and so see the world as a listener finds it, not as it is
    // after the call returns. `heard` proves that they ran at all; without it a signal that never
    // came would pass.
    scene->CreatureKilled.Connect([&](Creature* c) {
        ++heard;
        EXPECT_EQ(c, boss);
        EXPECT_FALSE(c->IsInsideTree());
        EXPECT_EQ(c->GetParent(), nullptr);
        EXPECT_FALSE(scene->creatures.Contains(c->Id));
        EXPECT_FALSE(scene->unit_grid.HasUnit(c->Id));
        EXPECT_EQ(ref.Get(), nullptr);
    });
    scene->EmergencyCreatureRemove(boss);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(scene->num_boss, bosses - 1);
    EXPECT_EQ(scene->num_weak, weak) << "no kill bookkeeping";
    // The pointer may still be compared and passed here because the pool keeps the object instead
    // of deleting it.
    EXPECT_FALSE(scene->creature_pool->IsLeased(boss)) << "back in the pool";
}

TEST_F(GameSceneSpawnTest, ADeathHandlerThatUnregistersItselfLetsTheNextRunAndIsNotAskedAgain) {
    InfinitePowerSource* objective = scene->objective;
    ASSERT_NE(objective, nullptr);
    Cheats::Immunity = false;
    // `token` is captured by reference since the handler is built before the registration returns
    // its token. By the time the objective dies, it holds the real value.
    int first = 0, second = 0, token = 0;
    token = GameScene::RegisterOnObjectiveDeathHandler(
        [&] {
            ++first;
            // The handler leaves the list while that list is being gone through. The walk has to
            // survive this and still reach the second handler.
            GameScene::UnregisterOnObjectiveDeathHandler(token);
            return false;
        },
        2);
    // The expression counts the call and is true each time, so this handler prevents every death
    // it is asked about.
    GameScene::RegisterOnObjectiveDeathHandler([&] { return ++second > 0; }, 1);
    ASSERT_NE(token, 0);
    // One more than the current health is lethal whatever the objective starts with. The second
    // hit computes it anew, because the handler decides what health is left.
    objective->InflictDamage(objective->Health + 1.0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_GT(objective->Health, 0.0) << "the second handler kept the objective";
    objective->InflictDamage(objective->Health + 1.0);
    EXPECT_EQ(first, 1) << "not asked again";
    EXPECT_EQ(second, 2);
}

TEST_F(GameSceneSpawnTest, WhatAKeptHandleAnswersThroughDeathFadeAndANewLease) {
    Creature* c = match->Spawn("orc", CreatureType::Weak, {600.0f, 200.0f});
    ASSERT_NE(c, nullptr);
    const CreatureRef ref(c);
    EXPECT_EQ(ref.Get(), c);
    EXPECT_TRUE(ref.IsAlive());

    // A killed creature leaves the registry for dead_creatures. During the fade Get() still
    // answers while IsAlive() is false, so code that looks for a target has to ask IsAlive() and
    // not merely test the pointer.
    c->Kill();
    EXPECT_FALSE(scene->creatures.Contains(c->Id));
    ASSERT_NE(std::find(scene->dead_creatures.begin(), scene->dead_creatures.end(), c), scene->dead_creatures.end());
    EXPECT_EQ(ref.Get(), c) << "the corpse is still reachable while it fades";
    EXPECT_FALSE(ref.IsAlive());

    // The fade ends, the body goes back to the pool at the end of that frame.
    match->RunFor(9.0);
    EXPECT_EQ(std::find(scene->dead_creatures.begin(), scene->dead_creatures.end(), c), scene->dead_creatures.end());
    EXPECT_FALSE(scene->creature_pool->IsLeased(c));
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_FALSE(ref.IsAlive());

    // The same object leased again is a new creature to the old handle.
    Creature* again = nullptr;
    // The order in which the pool hands out bodies is not assumed, so the loop leases until the
    // same one returns. The limit lies above the pool's cap, so a body that never returned would
    // end in a refused spawn and a failed ASSERT, not an endless loop.
    for (int i = 0; i < 10000 && again != c; ++i) {
        again = match->Spawn("orc", CreatureType::Weak, {610.0f, 200.0f});
        ASSERT_NE(again, nullptr);
    }
    ASSERT_EQ(again, c) << "the pool hands the body out again";
    // The object's address is the same again, so the Id is what separates the two lives. The old
    // handle keeps the old Id and stays empty, while a handle made now from the same pointer
    // answers.
    EXPECT_NE(c->Id, ref.Id());
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(CreatureRef(c).Get(), c);

    // A creature that dies out of the world is handled by the match at once and goes back.
    std::unique_ptr<Engine::Node> out = scene->RemoveChild(again); // pooled: the pool keeps it
    const int heard_before = static_cast<int>(scene->dead_creatures.size());
    again->Kill();
    EXPECT_FALSE(scene->creatures.Contains(again->Id));
    EXPECT_EQ(static_cast<int>(scene->dead_creatures.size()), heard_before) << "no fade out of the world";
    EXPECT_FALSE(scene->creature_pool->IsLeased(again));

    // A creature queued for freeing is gone to its handles at once.
    Creature* loose = GameScene::SpawnCreature(new Creature(), {620.0f, 200.0f});
    ASSERT_NE(loose, nullptr);
    const CreatureRef loose_ref(loose);
    loose->QueueFree();
    EXPECT_EQ(loose_ref.Get(), nullptr);
}

} // namespace

namespace {

// Ten game minutes at triple speed with the objective immune: the registry holds what the
// director's events asked for (within the pool's cap), and the creatures walk in and strike.
TEST(GameSceneSpawnRun, TenMinutesAtTripleSpeedRegisterWhatTheDirectorAskedFor) {
    MatchHarness match;
    match.StartRun();
    // Set before the run really begins, since the objective has to last the full ten minutes.
    Cheats::Immunity = true;
    match.BuyFirstChest();
    GameScene* scene = match.Scene();
    ASSERT_NE(scene, nullptr);
    EndlessModeRunner* director = scene->GetDirector();
    ASSERT_NE(director, nullptr);
    // The first event came with the first chest's frame.
    std::int64_t predicted = static_cast<std::int64_t>(scene->creatures.Size());
    std::int64_t leased = static_cast<std::int64_t>(scene->creature_pool->Leased());
    // Repeats the pool's rule: an ordinary request stops at its first refusal, a forced one
    // ignores the cap. With 4999 leased, a request for 3 adds one and returns.
    const auto lease = [&](std::int64_t n, bool force) {
        for (std::int64_t i = 0; i < n; ++i) {
            if (!force && leased + 1 > static_cast<std::int64_t>(CreaturePool::MaxPoolSize)) return;
            ++leased;
            ++predicted;
        }
    };
    // The numbers are read when the event fires, because the director may change them as the run
    // goes on. There are two calls since a refusal in the first loop does not cancel the
    // alternative spawns.
    director->SpawnTimeout.Connect([&] {
        lease(director->SpawnNumber, false);
        lease(director->AltSpawnNumber, false);
    });
    director->StrongSpawnTimeout.Connect([&] { lease(1, false); });
    director->BossSpawnTimeout.Connect([&] { lease(1, true); });
    int killed = 0, attacks = 0;
    scene->CreatureKilled.Connect([&](Creature*) { ++killed; });
    scene->CreatureAttackedObjective.Connect([&](Creature*) { ++attacks; });
    int prevented = 0;
    scene->objective->DeathPrevented.Connect([&] { ++prevented; });

    match.SetSpeed(3.0);
    match.RunFor(600.0);
    // A creature leaves the registry with a CreatureKilled signal, so whatever was registered and
    // not reported killed must still be there.
    EXPECT_EQ(static_cast<std::int64_t>(scene->creatures.Size()), predicted - killed);
    // Keeps the equality above from holding trivially, for instance as 0 == 0 in a run where
    // nothing spawned.
    EXPECT_GT(predicted, 100);
    EXPECT_GT(attacks, 0) << "creatures reached the objective and struck";
    EXPECT_GT(scene->objective->Health, 0.0);
    int striking = 0;
    // The comparison adds 1 for each attacking creature and 0 for the others.
    for (const Creature* c : scene->creatures) striking += c->GetState() == CreatureState::Attacking;
    EXPECT_GT(striking, 0);
    // This test has no fixture to clear the static flag, so it does so itself.
    Cheats::Immunity = false;
}

} // namespace
