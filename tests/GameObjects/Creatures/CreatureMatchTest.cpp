// A creature on a quiet field: the walk to the objective, the blow on the attack frame, the
// misses, the intake with armour and pips, the sprite pools, and the run-save block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Audio/AudioStream.h"
#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Global/InGameSFXCollection.h"
#include "Global/Loader.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CreatureDb.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/Creatures/CustomBehavior/CustomCreatureBehavior.h"
#include "Engine/UI/ProgressBar.h"
#include "GameObjects/InfinitePowerSource.h"
#include "Global/LogCapture.h"
#include "Global/GameVars.h"
#include "Pools/CreaturePool.h"
#include "Pools/NodePool.h"
#include "Support/QuietFieldMatchTest.h"
#include "Util/Effects/DamageNumbers.h"

namespace {

// Shared ground for the tests: helpers that place creatures relative to the objective and read
// back what the match played and displayed. A test spawns through the match, moves game time on
// with Step or RunFor, then checks the creature, the objective or the scene's pools.
class CreatureMatchTest : public QuietFieldMatchTest {
protected:
    Engine::Vector2 Objective() const { return scene->objective->GetGlobalPosition(); }
    Creature* Orc(Engine::Vector2 at) { return match->Spawn("orc", CreatureType::Weak, at); }
    // Whether the match's in-game sound players have played that sound.
    bool Played(const std::string& path) const {
        // Looks the sound up by stream, not by path, so both sides must come from the same
        // resource store. A path that yields no stream counts as not played.
        const auto stream = Global::Resources().GetAs<Engine::AudioStream>(path);
        return stream && scene->in_game_sfx && scene->in_game_sfx->Streams.count(stream) > 0;
    }
    std::vector<double> ObjectiveNumbers() const {
        std::vector<double> out;
        // Keeps the history's order, so front() is the first number shown for a blow on the
        // objective's side.
        for (const auto& shown : scene->damage_numbers->History())
            if (shown.kind == DamageNumbers::Kind::AllyDamageTaken) out.push_back(shown.amount);
        return out;
    }
};

TEST_F(CreatureMatchTest, AnOrcWalksToTheObjectiveAttacksOnContactAndStrikesOnceASecondOnItsAttackFrame) {
    // The walk is 300 px less the 56 px at which the bodies touch: 244 px, done after about 4.9 s.
    // At 4.0 s the orc has covered some 200 px and is still walking; at 5.5 s it must be
    // attacking.
    Creature* orc = Orc(Objective() - Engine::Vector2{300.0f, 0.0f});
    ASSERT_NE(orc, nullptr);
    ASSERT_NE(orc->AnimatedSprite, nullptr);
    EXPECT_EQ(orc->GetState(), CreatureState::Moving);
    EXPECT_EQ(orc->AnimatedSprite->GetAnimation(), "walk");
    // Every blow lands on frame 3 of the attack animation.
    std::vector<int> frames;
    const double full = scene->objective->Health;
    double last = full;
    // Checked at each frame change: if health differs from the last value seen, the current frame
    // is noted. A blow landing between two changes would be noted under the following frame and
    // fail the check for 3.
    orc->AnimatedSprite->FrameChanged.Connect([&] {
        if (scene->objective->Health != last) {
            frames.push_back(orc->AnimatedSprite->GetFrame());
            last = scene->objective->Health;
        }
    });
    match->RunFor(4.0);
    EXPECT_EQ(orc->GetState(), CreatureState::Moving) << "244 px at 50 a second take 4.9 s";
    EXPECT_LT(orc->MapPosition().x, Objective().x - 50.0f);
    match->RunFor(1.5);
    EXPECT_EQ(orc->GetState(), CreatureState::Attacking);
    const float stop = orc->MapPosition().x;
    EXPECT_NEAR(stop, Objective().x - 56.0f, 2.0f) << "stopped against the objective's body";
    match->RunFor(5.0);
    EXPECT_NEAR(orc->MapPosition().x, stop, 0.01f) << "an attacker stands still";
    // Contact came at about 4.9 s and the clock now stands at 10.5 s, so the orc has attacked for
    // some 5.6 s. The range leaves room for where in the swing the first and last blows fall.
    const double dealt = full - scene->objective->Health;
    EXPECT_GE(dealt, 4.0);
    EXPECT_LE(dealt, 6.0);
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(frames.empty());
    for (int f : frames) EXPECT_EQ(f, 3);
    EXPECT_EQ(scene->objective->NearbyCreatures().front().Get(), orc);
    EXPECT_TRUE(Played("Resources/SoundEffects/Creatures/orc.wav"));
    EXPECT_FALSE(Played(Creature::MissSoundPath));
}

TEST_F(CreatureMatchTest, AKindWhoseBlowLandsOnTheFirstFrameStrikesEachTimeItsAttackStarts) {
    Creature* lancer = match->Spawn("lancer", CreatureType::Strong, Objective() + Engine::Vector2{70.0f, 0.0f});
    ASSERT_NE(lancer, nullptr);
    // The timing below holds only for a blow on frame 0, so a change to the creature table stops
    // the test here.
    ASSERT_EQ(lancer->AttackFrame, 0);
    const double full = scene->objective->Health;
    // With contact at time t the blows fall at t, t + 1.33 and t + 2.67, and the next only at t +
    // 4. Three seconds therefore hold exactly three blows, 3 x 25 = 75, as long as the lancer
    // closes the last few pixels within a third of a second.
    match->RunFor(3.0);
    ASSERT_EQ(lancer->GetState(), CreatureState::Attacking);
    // 0.75 blows a second of 25 each: the first on contact, then every 4/3 s.
    EXPECT_EQ(full - scene->objective->Health, 75.0);
}

TEST_F(CreatureMatchTest, ADisabledCreatureNeitherWalksNorStrikes) {
    Creature* walker = Orc(Objective() - Engine::Vector2{300.0f, 0.0f});
    // 60 px is just outside the 56 px contact distance, so this orc is attacking within the first
    // second while the other is still on its way. Disabling both then covers walking and striking
    // in one run.
    Creature* striker = Orc(Objective() + Engine::Vector2{60.0f, 0.0f});
    ASSERT_NE(walker, nullptr);
    ASSERT_NE(striker, nullptr);
    match->RunFor(1.0);
    ASSERT_EQ(striker->GetState(), CreatureState::Attacking);
    const Engine::Vector2 at = walker->MapPosition();
    walker->IsDisabled = striker->IsDisabled = true;
    const double health = scene->objective->Health;
    match->RunFor(3.0);
    EXPECT_EQ(walker->MapPosition(), at);
    EXPECT_NEAR(scene->objective->Health, health, 1.0) << "at most the blow already under way";
    // A second baseline, taken once any blow already under way has landed. From here on health
    // must not change at all, so the comparison is exact.
    const double after = scene->objective->Health;
    match->RunFor(3.0);
    EXPECT_EQ(scene->objective->Health, after);
}

TEST_F(CreatureMatchTest, ABlowOnAnImmuneObjectiveMissesWithTheMissSoundAndAZero) {
    Creature* orc = Orc(Objective() + Engine::Vector2{60.0f, 0.0f});
    ASSERT_NE(orc, nullptr);
    // Far longer than the three seconds played, so the immunity can't run out in the middle of the
    // test.
    scene->objective->MakeImmune(1000.0);
    const double health = scene->objective->Health;
    match->RunFor(3.0);
    EXPECT_EQ(scene->objective->Health, health);
    EXPECT_TRUE(Played(Creature::MissSoundPath));
    EXPECT_FALSE(Played("Resources/SoundEffects/Creatures/orc.wav"));
    // A missed blow still puts up a number. The list must hold at least one entry, and each entry
    // must be zero.
    const std::vector<double> shown = ObjectiveNumbers();
    ASSERT_FALSE(shown.empty());
    for (double n : shown) EXPECT_EQ(n, 0.0);
}

TEST_F(CreatureMatchTest, ArmourShownOnTheBlowIsTakenOffTheNumber) {
    Creature* orc = Orc(Objective() + Engine::Vector2{60.0f, 0.0f});
    ASSERT_NE(orc, nullptr);
    // Set before the match takes a step, so the first blow already meets both values: 10 damage
    // less 3 armour shows as 7.
    orc->Damage = 10.0;
    scene->objective->Armor = 3;
    match->RunFor(2.0);
    const std::vector<double> shown = ObjectiveNumbers();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), 7.0);
    // Only a drop is asked for, because more than one blow may land in two seconds; the exact
    // amount is checked on the first number shown.
    EXPECT_LT(scene->objective->Health, scene->objective->MaxHealth);
}

TEST_F(CreatureMatchTest, ACreatureLeasedAfterServingAsAPaladinHasWeightOneAndAttacks) {
    Creature* paladin = match->Spawn("paladin", CreatureType::Boss, Objective() - Engine::Vector2{400.0f, 0.0f});
    ASSERT_NE(paladin, nullptr);
    // Weight, the attack flag, the buff and the outline are all moved off what a plain orc should
    // have, so anything that survives the return to the pool shows up in the next lease.
    paladin->Weight = 3.0;
    paladin->Attacks = false;
    paladin->ApplyPaladinBuff();
    match->Step();
    paladin->Kill();
    match->RunFor(10.0); // the corpse fades and goes back to the pool
    ASSERT_FALSE(scene->creature_pool->IsLeased(paladin));
    Creature* orc = Orc(Objective() + Engine::Vector2{60.0f, 0.0f});
    // The checks below mean something only if this is the same object; another creature would
    // never have carried the paladin's values.
    ASSERT_EQ(orc, paladin) << "the pool hands out the creature returned last";
    EXPECT_EQ(orc->Weight, 1.0);
    EXPECT_FALSE(orc->IsPaladinBuffed);
    EXPECT_EQ(orc->AnimatedSprite->GetMaterial(), nullptr) << "no outline left from the last life";
    match->RunFor(1.0);
    EXPECT_EQ(orc->GetState(), CreatureState::Attacking);
}

TEST_F(CreatureMatchTest, ThePaladinBuffComesOncePerLifeOnlyWhileAlive) {
    Creature* orc = Orc(Objective() - Engine::Vector2{400.0f, 0.0f});
    ASSERT_NE(orc, nullptr);
    orc->SetShield(4);
    int speedChanges = 0;
    // Connected after the spawn, so only changes made by the buff are counted.
    orc->MoveSpeedChanged.Connect([&] { ++speedChanges; });
    // Expected results: speed rises by half, from the orc's 50 to 75, and the four shield pips
    // become five.
    orc->ApplyPaladinBuff();
    EXPECT_EQ(orc->MaxHealth, 25.0);
    EXPECT_EQ(orc->Health, 25.0);
    EXPECT_EQ(orc->MoveSpeed, 75.0);
    EXPECT_EQ(orc->GetShield(), 5);
    ASSERT_NE(orc->AnimatedSprite->GetMaterial(), nullptr);
    EXPECT_EQ(orc->AnimatedSprite->GetMaterial()->GetColor("line_color", {}), (Engine::Color{0, 1, 0, 1}));
    // The second call must leave everything as it is. Were the buff applied again, maximum health
    // would pass 25 and the speed signal would fire twice.
    orc->ApplyPaladinBuff();
    EXPECT_EQ(orc->MaxHealth, 25.0);
    EXPECT_EQ(speedChanges, 1);
}

// A paladin on a full field buffs thousands of creatures: they share one green outline (a
// material of each one's own cost some 400 bytes per creature for its whole life), and bosses
// share the red one.
TEST_F(CreatureMatchTest, BuffedCreaturesShareOneOutlineAndBossesAnother) {
    Creature* a = Orc(Objective() - Engine::Vector2{400.0f, 0.0f});
    Creature* b = Orc(Objective() - Engine::Vector2{400.0f, 60.0f});
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    a->ApplyPaladinBuff();
    b->ApplyPaladinBuff();
    ASSERT_NE(a->AnimatedSprite->GetMaterial(), nullptr);
    // Compares the material pointers, not the colours: two separate green materials would look the
    // same and still fail.
    EXPECT_EQ(a->AnimatedSprite->GetMaterial(), b->AnimatedSprite->GetMaterial());
    EXPECT_EQ(b->AnimatedSprite->GetMaterial()->GetColor("line_color", {}), (Engine::Color{0, 1, 0, 1}));
    // No buff is applied to these two; a boss has its red outline as soon as it is spawned.
    Creature* boss1 = match->Spawn("paladin", CreatureType::Boss, Objective() - Engine::Vector2{400.0f, 120.0f});
    Creature* boss2 = match->Spawn("paladin", CreatureType::Boss, Objective() - Engine::Vector2{400.0f, -120.0f});
    ASSERT_NE(boss1, nullptr);
    ASSERT_NE(boss2, nullptr);
    ASSERT_NE(boss1->AnimatedSprite->GetMaterial(), nullptr);
    EXPECT_EQ(boss1->AnimatedSprite->GetMaterial(), boss2->AnimatedSprite->GetMaterial());
    EXPECT_EQ(boss1->AnimatedSprite->GetMaterial()->GetColor("line_color", {}), (Engine::Color{1, 0, 0, 1}));
    EXPECT_NE(boss1->AnimatedSprite->GetMaterial(), a->AnimatedSprite->GetMaterial());
}

TEST_F(CreatureMatchTest, TheIntakeWaitsForReadinessThenAppliesArmourPipsAndReportsTheKillOnce) {
    Creature* orc = Orc(Objective() - Engine::Vector2{400.0f, 0.0f});
    ASSERT_NE(orc, nullptr);
    orc->SetMaxHealth(100.0);
    // The hit is far above the 100 health, so a creature that took it before being ready would die
    // here. It is dropped whole: false is returned and health stays put.
    EXPECT_FALSE(orc->InflictDamage(500.0)) << "not ready in the frame it was placed";
    EXPECT_EQ(orc->Health, 100.0);
    match->Step();
    ASSERT_TRUE(orc->ReadyToFight);
    std::vector<double> damaged;
    int killed = 0;
    orc->Damaged.Connect([&](double amount) { damaged.push_back(amount); });
    // The signal is the scene's and fires for other creatures too, so only this orc is counted.
    scene->CreatureKilled.Connect([&](Creature* c) { killed += c == orc; });
    // Armour keeps at least 1; a negative hit counts as 1.
    orc->SetArmor(0.5);
    // Armour is a fraction taken off: 1 x 0.5 = 0.5 is raised to 1, 10 x 0.5 gives 5, and the -3
    // is logged as an error and lands as 1.
    orc->InflictDamage(1.0);
    orc->InflictDamage(10.0);
    orc->InflictDamage(-3.0);
    EXPECT_EQ(damaged, (std::vector<double>{1.0, 5.0, 1.0}));
    EXPECT_EQ(match->Log().Count("[ERR][Creature]: Negative damage (-3.00) received from "), 1);
    orc->SetArmor(0.0);
    // Three pips and sources A, B, A, C, A: pips 2, 1, 1 absorbed; C takes the last and lands.
    orc->SetShield(3);
    damaged.clear();
    // Each new source costs a pip, while a source already seen is absorbed without costing one;
    // "a:x" counts as "a". So a leaves 2, b leaves 1, a:x leaves 1, c takes the last pip and
    // lands, and the final a meets no shield. Two hits of 2 get through.
    for (const char* source : {"a", "b", "a:x", "c", "a"}) orc->InflictDamage(2.0, false, {}, source);
    EXPECT_EQ(damaged, (std::vector<double>{2.0, 2.0}));
    EXPECT_EQ(orc->GetShield(), 0);
    // Two killing hits: the first kills, the second changes nothing.
    EXPECT_TRUE(orc->InflictDamage(1000.0));
    // Health isn't clamped at zero. The hits so far took 7 and then 4 from 100, so the killing
    // 1000 goes from 89 to -911, and Overkill reports 911.
    const double health = orc->Health;
    EXPECT_FALSE(orc->InflictDamage(1000.0));
    // A direct Kill on a dead creature also returns false, so callers can tell the one kill that
    // counted from later attempts.
    EXPECT_FALSE(orc->Kill());
    EXPECT_EQ(orc->Health, health);
    EXPECT_EQ(orc->GetState(), CreatureState::Dead);
    EXPECT_EQ(orc->Overkill(), -health);
    EXPECT_EQ(killed, 1);
}

TEST_F(CreatureMatchTest, ACreatureReportedDeadButStillFightingIsTakenOffInsteadOfKilledAgain) {
    Creature* orc = Orc(Objective() - Engine::Vector2{400.0f, 0.0f});
    ASSERT_NE(orc, nullptr);
    match->Step();
    int killed = 0;
    scene->CreatureKilled.Connect([&](Creature* c) { killed += c == orc; });
    ASSERT_TRUE(orc->Kill());
    EXPECT_EQ(killed, 1);
    // Read after the first kill, so the last check sees only what the removal adds.
    const std::int64_t kills = GameVars::CreaturesKilled;
    // A behaviour sets it walking again and it is still marked ready.
    orc->SetState(CreatureState::Moving);
    orc->ReadyToFight = true;
    // The hit finds a creature already reported dead. It returns false, since this is no new kill,
    // and puts the state back to Dead at once; the node stays in the tree until the frame ends, so
    // code still holding the creature this frame doesn't lose it.
    EXPECT_FALSE(orc->InflictDamage(5.0));
    EXPECT_EQ(orc->GetState(), CreatureState::Dead);
    EXPECT_TRUE(orc->IsInsideTree());
    match->Step();
    EXPECT_FALSE(orc->IsInsideTree()) << "taken off the field at the end of the frame";
    // CreatureKilled fires again for the removal while the global kill counter stays still, so a
    // listener can't take each signal for a new kill.
    EXPECT_EQ(killed, 2) << "the removal's own signal";
    EXPECT_EQ(GameVars::CreaturesKilled, kills) << "no second kill";
}

TEST_F(CreatureMatchTest, ABossShowsItsBarAndASuperBossSplitsItsHealthOverTwoBars) {
    Creature* boss = match->Spawn("priest", CreatureType::Boss, Objective() - Engine::Vector2{500.0f, 0.0f});
    ASSERT_NE(boss, nullptr);
    // The flag and the maximum are set before the first step, and the second bar is looked for
    // only after it.
    boss->IsSuperBoss = true;
    boss->SetMaxHealth(1000.0);
    match->Step();
    auto* lower = boss->GetNode<Engine::ProgressBar>("HealthBar");
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(boss->SuperHealthBar, nullptr);
    EXPECT_TRUE(lower->IsVisible());
    EXPECT_EQ(boss->AnimatedSprite->GetMaterial()->GetColor("line_color", {}), (Engine::Color{1, 0, 0, 1}));
    // Each bar stands for half of the 1000. At 800 health the upper bar shows 800 - 500 = 300 and
    // the lower one is still full at 500.
    boss->InflictDamage(200.0);
    EXPECT_EQ(boss->SuperHealthBar->GetValue(), 300.0);
    EXPECT_EQ(lower->GetValue(), 500.0);
    // This hit crosses the boundary between the bars: 300 of the 400 empties the upper bar and the
    // remaining 100 comes off the lower, leaving 400.
    boss->InflictDamage(400.0);
    EXPECT_EQ(boss->SuperHealthBar->GetValue(), 0.0);
    EXPECT_EQ(lower->GetValue(), 400.0);
}

TEST_F(CreatureMatchTest, AKindsSpritePoolIsFilledOnFirstUseAndAnExhaustedPoolLendsAnUnpooledSprite) {
    // The pools belong to the class, not to a creature or a scene. Emptying them first makes the
    // counts below those of a first fill.
    Creature::ClearSpritePools();
    Creature* orc = Orc(Objective() - Engine::Vector2{400.0f, 0.0f});
    ASSERT_NE(orc, nullptr);
    NodePool* pool = Creature::GetSpritePool("Resources/Sprites/Creatures/orc");
    ASSERT_NE(pool, nullptr);
    // Size counts idle sprites and Leased those handed out, so the sum is what the pool owns,
    // whichever part the orc has taken. The first fill differs by kind: 100 here, 20 for the
    // rider.
    EXPECT_EQ(pool->Size() + pool->Leased(), 100u);
    Creature* rider = match->Spawn("orc_rider", CreatureType::Strong, Objective() - Engine::Vector2{400.0f, 50.0f});
    ASSERT_NE(rider, nullptr);
    NodePool* riders = Creature::GetSpritePool("Resources/Sprites/Creatures/orc_rider");
    EXPECT_EQ(riders->Size() + riders->Leased(), 20u);
    // Lease the orc pool dry: the next orc still gets a sprite of its own.
    std::vector<Engine::Node*> held;
    while (Engine::Node* s = pool->Acquire()) held.push_back(s);
    // The pool grows past its first fill until MaxPoolSize sprites are out. Then Acquire returns
    // null, which is what ended the loop.
    EXPECT_EQ(pool->Leased(), NodePool::MaxPoolSize);
    Creature* extra = Orc(Objective() - Engine::Vector2{400.0f, -50.0f});
    ASSERT_NE(extra, nullptr);
    ASSERT_NE(extra->AnimatedSprite, nullptr);
    EXPECT_FALSE(pool->IsLeased(extra->AnimatedSprite));
    // A weak reference, because the sprite is expected to be freed with its creature and a plain
    // pointer would dangle at the check below.
    const Engine::WeakRef<Engine::Node> own(extra->AnimatedSprite);
    scene->EmergencyCreatureRemove(extra);
    match->Step(2);
    EXPECT_FALSE(own.IsValid()) << "freed when its creature left the world";
    // These sprites were taken by hand and belong to no creature, so nothing else would give them
    // back.
    for (Engine::Node* s : held) pool->Relinquish(s);
}

TEST_F(CreatureMatchTest, AfterAMassKillEachKindKeepsNoMoreIdleSpritesThanItsFirstFill) {
    Creature::ClearSpritePools();
    std::vector<CreatureRef> field;
    // 1100 orcs are 100 more than the pool can lend. They stand in a grid of 40 columns, 5 px
    // apart, with rows 30 px apart; the last one, i = 1099, lands in column 19 of row 27.
    for (int i = 0; i < 1100; ++i)
        field.emplace_back(Orc(Objective() - Engine::Vector2{400.0f + float(i % 40) * 5.0f, float(i / 40) * 30.0f}));
    // 45 is above the rider's first fill of 20 but below the pool's limit, so all of these sprites
    // are pooled and the surplus has to be trimmed later.
    for (int i = 0; i < 45; ++i)
        field.emplace_back(match->Spawn("orc_rider", CreatureType::Strong, Objective() - Engine::Vector2{300.0f, float(i) * 4.0f}));
    NodePool* orcs = Creature::GetSpritePool("Resources/Sprites/Creatures/orc");
    NodePool* riders = Creature::GetSpritePool("Resources/Sprites/Creatures/orc_rider");
    ASSERT_NE(orcs, nullptr);
    ASSERT_NE(riders, nullptr);
    EXPECT_EQ(orcs->Leased(), NodePool::MaxPoolSize) << "the last 100 have sprites of their own";
    EXPECT_EQ(riders->Leased(), 45u);
    std::vector<Engine::WeakRef<Engine::Node>> sprites;
    for (const CreatureRef& ref : field) {
        Creature* c = ref.Get();
        ASSERT_NE(c, nullptr);
        // Watched weakly before the kill, since after the corpses leave most of these sprites no
        // longer exist.
        sprites.emplace_back(c->AnimatedSprite);
        c->Kill();
    }
    // The corpses fade and leave; every sprite is handed back.
    match->Step(static_cast<int>((GameScene::CorpseWaitSeconds + GameScene::CorpseFadeSeconds + 1.0) * 60.0));
    // The steps cover the corpse wait and fade plus one spare second, at 60 steps a second, so the
    // field must be empty by now.
    EXPECT_EQ(scene->creatures.Size(), 0u);
    EXPECT_EQ(orcs->Leased(), 0u);
    EXPECT_EQ(riders->Leased(), 0u);
    EXPECT_EQ(orcs->Size(), 100u);
    EXPECT_EQ(riders->Size(), 20u);
    std::size_t alive = 0;
    for (const auto& s : sprites) alive += s.IsValid() ? 1 : 0;
    // 1145 sprites were in use: 100 orc and 20 rider sprites stay, and the other 1025 are freed,
    // among them the 100 that never belonged to a pool.
    EXPECT_EQ(alive, 120u) << "the sprites above each kind's first fill are freed";
    // The corpse lists keep only their usual room once the corpses have left.
    EXPECT_LE(scene->dead_creatures.capacity(), GameScene::KeptCorpseRoom);
    // The next wave is served from what was kept.
    Creature* next = Orc(Objective() - Engine::Vector2{400.0f, 0.0f});
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(orcs->IsLeased(next->AnimatedSprite));
    // One of the 100 idle sprites is lent and the pool isn't refilled.
    EXPECT_EQ(orcs->Size(), 99u);
}

// A behaviour that counts its hooks and saves one byte.
class CountingBehavior : public CustomCreatureBehavior {
public:
    // Static because Clone makes a new object for each creature; counts kept in an object would be
    // scattered over the copies. Nothing resets them, so the expected values rely on a process
    // that runs only one of these tests.
    static inline int loaded = 0, spawned = 0, blocks = 0;
    std::unique_ptr<CustomCreatureBehavior> Clone() const override { return std::make_unique<CountingBehavior>(); }
    void HandleLoaded() override { ++loaded; }
    void HandleSpawn() override { ++spawned; }
    void SaveState(Engine::BinaryWriter& file) const override { file.WriteU8(0xAB); }
    // Counts the call before checking the byte, so blocks tells whether a load reached the
    // behaviour at all, while the return value tells whether it started at the right place.
    Engine::ErrorCode LoadState(Engine::BinaryReader& file) override {
        ++blocks;
        return file.ReadU8() == 0xAB ? Engine::ErrorCode::Ok : Engine::ErrorCode::InvalidData;
    }
};

TEST_F(CreatureMatchTest, TheSaveBlockRoundTripsEveryFieldAtItsExtremes) {
    Creature* orc = Orc({-2250.0f, 2100.0f});
    ASSERT_NE(orc, nullptr);
    orc->IsSuperBoss = true;
    orc->DropsGem = false;
    orc->SpawnsRelicChest = true;
    orc->BossSpawnIndex = -1;
    orc->SetScale(0.0, 1.0, 4.5);
    orc->SetMaxHealth(1.0e300);
    // Below zero on purpose: a killed creature keeps its negative health, and loading must accept
    // it.
    orc->Health = -1.0e299;
    orc->SetArmor(0.99);
    orc->SetShield(5);
    orc->SetState(CreatureState::Knockback); // killed while pushed: the state stands
    // Stored in single precision, hence a value just under that type's limit of about 3.4e38 and
    // the float comparison after loading. The same goes for the armour of 0.99, which has no exact
    // binary form.
    orc->BonusBossHealth = 3.0e38;
    Engine::BinaryWriter out;
    orc->SaveState(out);
    // Adds up to 72 bytes for the key "orc"; a longer key makes a longer block. A field added,
    // dropped or resized fails here before the values are compared.
    EXPECT_EQ(out.GetLength(), 8u + 8u + 4u + 3u + 3u + 8u + 12u + 16u + 4u + 2u + 4u);

    // Taken straight from the pool and never put on the field, so no corpse or removal will return
    // it; the test does so itself at the end.
    Creature* back = scene->creature_pool->Acquire();
    ASSERT_NE(back, nullptr);
    Engine::BinaryReader in(out.GetBuffer());
    ASSERT_EQ(back->LoadState(in, 8), Engine::ErrorCode::Ok);
    // Loading has to use up exactly what was saved. A byte too few or too many would shift
    // whatever is read next from a real save.
    EXPECT_TRUE(in.IsEof());
    EXPECT_EQ(back->Id, orc->Id);
    EXPECT_EQ(back->ParentId, orc->ParentId);
    EXPECT_EQ(back->Key, "orc");
    EXPECT_TRUE(back->IsSuperBoss);
    EXPECT_FALSE(back->DropsGem);
    EXPECT_TRUE(back->SpawnsRelicChest);
    EXPECT_EQ(back->BossSpawnIndex, -1);
    EXPECT_EQ(back->GetGlobalPosition(), (Engine::Vector2{-2250.0f, 2100.0f}));
    EXPECT_EQ(back->GetScale(), (Engine::Vector2{4.5f, 4.5f}));
    EXPECT_EQ(back->MaxHealth, 1.0e300);
    EXPECT_EQ(back->Health, -1.0e299);
    EXPECT_FLOAT_EQ(static_cast<float>(back->GetArmor()), 0.99f);
    EXPECT_EQ(back->GetShield(), 5);
    EXPECT_EQ(back->GetState(), CreatureState::Knockback);
    EXPECT_FLOAT_EQ(static_cast<float>(back->BonusBossHealth), 3.0e38f);
    scene->creature_pool->Relinquish(back);
}

TEST_F(CreatureMatchTest, RestoredCreaturesKeepTheirIdsAndANewOneGetsAHigherId) {
    Engine::BinaryWriter out;
    // The id counter is static and is set back below, so its value is kept to be restored at the
    // end.
    const std::int64_t before = Creature::NextId;
    for (std::int64_t id = 0; id < 100; ++id) {
        Creature c;
        c.LoadData(*CreatureDb::Find("orc"));
        c.Id = c.ParentId = id;
        // The hundred blocks follow one another with no separator, so each load works only if the
        // one before stopped exactly at its own end.
        c.SaveState(out);
    }
    Creature::NextId = 0; // a fresh process
    Engine::BinaryReader in(out.GetBuffer());
    std::vector<Creature*> restored;
    for (int i = 0; i < 100; ++i) {
        Creature* c = scene->creature_pool->Acquire();
        ASSERT_EQ(c->LoadState(in, 8), Engine::ErrorCode::Ok);
        scene->AddChild(c);
        restored.push_back(c);
    }
    for (std::int64_t id = 0; id < 100; ++id) EXPECT_EQ(restored[static_cast<std::size_t>(id)]->Id, id);
    Creature* fresh = Orc(Objective() - Engine::Vector2{400.0f, 0.0f});
    ASSERT_NE(fresh, nullptr);
    // Loading has to move the counter past the highest restored id, 99. Otherwise the new orc
    // would start again from 0 and share an id with a restored creature.
    EXPECT_GE(fresh->Id, 100);
    // Takes the larger of the two values so the counter never falls back to ids already handed
    // out.
    Creature::NextId = std::max(Creature::NextId, before);
}

TEST_F(CreatureMatchTest, AVersion3BlockReadsNoBehaviourBlockAndVersion4Does) {
    // The table's orc gets a behaviour for this test (each test runs in a process of its own).
    auto& row = const_cast<CreatureData&>(*CreatureDb::Find("orc"));
    row.CustomBehavior = std::make_shared<CountingBehavior>();
    Creature saved;
    saved.LoadData(row);
    saved.Id = saved.ParentId = 5;
    ASSERT_NE(saved.CustomBehavior, nullptr);
    EXPECT_NE(saved.CustomBehavior.get(), row.CustomBehavior.get()) << "each creature its own copy";
    // Loading the data calls the hook once, on the creature's copy. This is checked before the two
    // loads below can add to the count.
    EXPECT_EQ(CountingBehavior::loaded, 1);
    Engine::BinaryWriter out;
    saved.SaveState(out);
    // The same bytes are read under two version numbers, so any difference comes from the version
    // alone. The behaviour writes one byte at the very end of the block: version 3 stops in front
    // of it, version 4 reads it.
    Engine::BinaryReader v3(out.GetBuffer());
    Creature a;
    ASSERT_EQ(a.LoadState(v3, 3), Engine::ErrorCode::Ok);
    EXPECT_EQ(v3.GetPosition(), out.GetLength() - 1) << "the behaviour byte is left unread";
    EXPECT_EQ(CountingBehavior::blocks, 0);
    Engine::BinaryReader v4(out.GetBuffer());
    Creature b;
    ASSERT_EQ(b.LoadState(v4, 4), Engine::ErrorCode::Ok);
    EXPECT_TRUE(v4.IsEof());
    EXPECT_EQ(CountingBehavior::blocks, 1);
    // The table row is shared by every orc, so the behaviour is taken off again.
    row.CustomBehavior.reset();
}

TEST_F(CreatureMatchTest, ABadBlockIsRefused) {
    Creature c;
    c.LoadData(*CreatureDb::Find("orc"));
    Engine::BinaryWriter good;
    c.SaveState(good);
    const std::vector<std::uint8_t> bytes = good.GetBuffer();
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    {
        Creature u;
        u.LoadData(*CreatureDb::Find("orc"));
        // Changed after loading the data, so everything else in the block is valid and only the
        // key can cause the refusal.
        u.Key = "dragon";
        Engine::BinaryWriter w;
        u.SaveState(w);
        cases.push_back({"unknown key", w.GetBuffer()});
    }
    {
        auto b = bytes;
        // The offset is 54: 46 bytes of earlier fields, then the first of two 8-byte health values
        // is skipped to reach the second. It holds only for a three-letter key and must follow any
        // change to the layout.
        const std::size_t healthAt = 8 + 8 + 4 + 3 + 3 + 8 + 12 + 8;
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // Copied bytewise, since offset 54 isn't a multiple of 8 and a double can't be written
        // there directly.
        std::memcpy(&b[healthAt], &nan, 8);
        cases.push_back({"non-finite health", b});
    }
    {
        auto b = bytes;
        // The last four bytes hold the bonus boss health, so the fifth from the end is the state
        // byte in front of it.
        b[b.size() - 5] = 7;
        cases.push_back({"state 7", b});
    }
    // Three bytes fewer cuts into the final four-byte value, so all fields before it still read
    // correctly and the failure comes only at the end.
    cases.push_back({"cut short", std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 3)});
    for (const Case& k : cases) {
        // A fresh creature for each case, so a half-loaded one can't influence the next.
        Creature target;
        Engine::BinaryReader in(k.bytes);
        EXPECT_EQ(target.LoadState(in, 8), Engine::ErrorCode::InvalidData) << k.what;
    }
}

// A hit reads the bar only when the creature shows one: every path that changes health must
// still reach a shown bar, and a creature whose bar was hidden (death, a new lease) shows none.
TEST_F(CreatureMatchTest, AShownBarFollowsEveryPathThatChangesHealthAndANewLifeShowsNone) {
    struct Case {
        const char* what;
        void (*hit)(Creature&);
        double seconds; // game time for the hit to land
    };
    // The waits leave 0.05 s beyond one second and half a second for a tick to land; the direct
    // hit is checked without any time passing.
    const Case cases[] = {
        {"a direct hit", [](Creature& c) { c.InflictDamage(100.0); }, 0.0},
        {"a bleed tick", [](Creature& c) { c.ApplyBleed(50); }, 1.05},
        {"a burn tick", [](Creature& c) { c.ApplyBurn(400.0); }, 0.55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool boss : {true, false}) {
            Creature* unit = boss ? match->Spawn("priest", CreatureType::Boss, Objective() - Engine::Vector2{500.0f, 0.0f}, 10000.0)
                                  : Orc(Objective() - Engine::Vector2{500.0f, 40.0f});
            ASSERT_NE(unit, nullptr);
            // Armour and shield are cleared so they can't weaken or absorb the hit, and the large
            // health pool keeps the unit alive, since death would hide the bar.
            unit->SetArmor(0.0);
            unit->SetShield(0);
            if (!boss) {
                unit->SetMaxHealth(10000.0);
                unit->ShowHealthBar();
            }
            // A hit in the frame of placing is ignored, so one step has to pass first.
            match->Step();
            auto* bar = unit->GetNode<Engine::ProgressBar>("HealthBar");
            ASSERT_NE(bar, nullptr);
            ASSERT_TRUE(bar->IsVisible()) << (boss ? "a boss" : "an orc shown its bar");
            const double before = unit->Health;
            c.hit(*unit);
            if (c.seconds > 0.0) match->RunFor(c.seconds);
            // Without this drop the next check would prove nothing: a hit that never landed leaves
            // bar and health equal too.
            EXPECT_LT(unit->Health, before);
            EXPECT_EQ(bar->GetValue(), unit->Health) << (boss ? "boss" : "orc");
            // Removes the unit before the next one is spawned near the same place, so no earlier
            // creature is left on the field.
            scene->EmergencyCreatureRemove(unit);
            match->Step(2);
        }
    }
    // Killed with its bar shown: hidden, and the next life of the same creature starts without.
    Creature* orc = Orc(Objective() - Engine::Vector2{500.0f, 0.0f});
    ASSERT_NE(orc, nullptr);
    orc->SetMaxHealth(10000.0);
    orc->ShowHealthBar();
    match->Step();
    auto* bar = orc->GetNode<Engine::ProgressBar>("HealthBar");
    ASSERT_TRUE(orc->InflictDamage(20000.0));
    EXPECT_FALSE(bar->IsVisible());
    // Long enough for the corpse to fade and the creature to return to its pool, which the next
    // lease depends on.
    match->RunFor(10.0);
    ASSERT_FALSE(scene->creature_pool->IsLeased(orc));
    Creature* again = Orc(Objective() - Engine::Vector2{500.0f, 0.0f});
    // It must be the same creature, because bar still points at the node taken from its previous
    // life.
    ASSERT_EQ(again, orc);
    again->SetMaxHealth(10000.0);
    match->Step();
    again->InflictDamage(100.0);
    EXPECT_FALSE(bar->IsVisible());
    again->ShowHealthBar();
    // The previous 100 damage was taken while the bar was hidden. The values agree only if the bar
    // takes over the current health as a whole instead of subtracting each hit.
    again->InflictDamage(100.0);
    EXPECT_EQ(bar->GetValue(), again->Health);
}

} // namespace
