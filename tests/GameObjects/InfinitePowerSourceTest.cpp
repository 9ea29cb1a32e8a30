// The objective: its intake (armour, shield, immunity, the temporal buffer, heals), the
// death-prevention chain, thorns, the warnings, core health, colours and its save block.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Audio/AudioStreamPlayer.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/UI/ProgressBar.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/InfinitePowerSource.h"
#include "GameObjects/Items/PhoenixNova.h"
#include "Global/Cheats.h"
#include "Global/GameVars.h"
#include "Global/LogCapture.h"
#include "Global/Relics/Relic.h"
#include "Global/Relics/RelicDb.h"
#include "Global/Upgrades/Custom/CoreHealthUpgrade.h"
#include "Global/Upgrades/Upgrades.h"
#include "Support/HeldRelics.h"
#include "Support/QuietFieldMatchTest.h"

namespace {

// A temporal buffer with a number of stacks to consume.
class TestTemporalBuffer : public Relic, public ObjectiveGuardRelic {
public:
    TestTemporalBuffer() : Relic("temporal_buffer") {}
    // Static because the relic is built by a factory and the test holds no pointer to it; the
    // count is set and read through the class.
    static inline int stacks = 0;
    // Answers true once for each stack it takes. At zero it answers false and leaves the count
    // alone, so the count cannot go negative.
    bool ConsumeOneStack() override {
        if (stacks <= 0) return false;
        --stacks;
        return true;
    }
};

struct Counts {
    int killed = 0, attacked = 0, prevented = 0;
};

// Gives each test its own objective outside any match, with its three signals counted into counts.
class InfinitePowerSourceTest : public ::testing::Test {
protected:
    // May be called again within a test to start over: the assignment destroys the former
    // objective, and the new one's signals count from zero.
    void SetUp() override {
        counts = {};
        objective = InfinitePowerSource::Create();
        objective->Killed.Connect([this] { ++counts.killed; });
        objective->Attacked.Connect([this](Creature*) { ++counts.attacked; });
        objective->DeathPrevented.Connect([this] { ++counts.prevented; });
    }
    // The cheat is a global, so it is cleared here even when a failed assertion leaves a test
    // early; otherwise the deaths in later tests would be prevented too.
    void TearDown() override { Cheats::Immunity = false; }
    Engine::ProgressBar* Bar() { return objective->GetNode<Engine::ProgressBar>("HealthBar"); }

    std::unique_ptr<InfinitePowerSource> objective;
    Counts counts;
};

TEST_F(InfinitePowerSourceTest, ArmourAndShieldComeOffAHitInThatOrder) {
    struct Case {
        std::int64_t armor;
        double shield, hit, health, shieldLeft;
        int attacked;
    };
    // In the fourth row armour turns the hit of 4 into 2 and the shield of 5 keeps 3; with the
    // shield first it would keep only 1. In the second, 12 less the shield's 5 leaves 7, so health
    // ends at 93.
    const Case cases[] = {
        {10, 0.0, 3.0, 99.0, 0.0, 1},  // armour above the hit: still 1
        {0, 5.0, 12.0, 93.0, 0.0, 1},  // the shield takes 5, health 7
        {0, 5.0, 4.0, 100.0, 1.0, 0},  // all in the shield: nothing else, no Attacked
        {2, 5.0, 4.0, 100.0, 3.0, 0},  // armour before the shield
        {0, 0.0, 0.0, 100.0, 0.0, 0},  // a zero hit ends at the shield step
    };
    Creature attacker;
    for (const Case& c : cases) {
        // Every row needs full health and zeroed counters, so the fixture is set up anew before
        // the armour and shield are given.
        SetUp();
        objective->Armor = c.armor;
        objective->SetShield(c.shield);
        EXPECT_FALSE(objective->InflictDamage(c.hit, &attacker));
        EXPECT_EQ(objective->Health, c.health) << c.hit;
        EXPECT_EQ(objective->Shield, c.shieldLeft) << c.hit;
        EXPECT_EQ(counts.attacked, c.attacked) << c.hit;
    }
}

TEST_F(InfinitePowerSourceTest, AHealWhileImmuneFillsUpToTheMaximumAndHidesTheBar) {
    objective->InflictDamage(10.0);
    EXPECT_TRUE(Bar()->IsVisible());
    objective->MakeImmune(5.0);
    EXPECT_FALSE(objective->InflictDamage(50.0)) << "immune to damage";
    EXPECT_EQ(objective->Health, 90.0);
    // A negative amount is a heal and passes the immunity that stopped the hit of 50. 90 and 20
    // would make 110, so the result is held at the maximum of 100, and at full health the bar goes
    // away.
    objective->InflictDamage(-20.0);
    EXPECT_EQ(objective->Health, 100.0);
    EXPECT_FALSE(Bar()->IsVisible());
}

TEST_F(InfinitePowerSourceTest, TheTemporalBufferNullifiesPositiveHitsWhileItHasStacks) {
    // The factory has to be in place before Hold, so that the relic held is the buffer whose
    // stacks this test controls.
    RelicDb::SetKindFactory("temporal_buffer", [] { return std::make_unique<TestTemporalBuffer>(); });
    HeldRelics held;
    ASSERT_TRUE(held.Hold("temporal_buffer"));
    TestTemporalBuffer::stacks = 1;
    objective->InflictDamage(-5.0);
    EXPECT_EQ(TestTemporalBuffer::stacks, 1) << "a heal takes no stack";
    EXPECT_FALSE(objective->InflictDamage(30.0));
    EXPECT_EQ(objective->Health, 100.0);
    // The query resets its own flag, so the two reads differ although nothing happens between
    // them; a caller gets the answer only once per nullified hit.
    EXPECT_TRUE(objective->WasLastHitNullified());
    EXPECT_FALSE(objective->WasLastHitNullified()) << "reading clears it";
    objective->InflictDamage(30.0);
    EXPECT_EQ(objective->Health, 70.0);
    EXPECT_FALSE(objective->WasLastHitNullified());
    RelicDb::SetKindFactory("temporal_buffer", nullptr);
}

TEST_F(InfinitePowerSourceTest, TheHighestPriorityHandlerPreventsADeathAndMayUnregisterItself) {
    std::vector<std::string> calls;
    int selfToken = 0;
    objective->RegisterOnDeathHandler([&] { calls.push_back("zero"); return true; }, 0);
    // The handler captures selfToken by reference and reads it only when a death calls it, by
    // which time the assignment is done. It removes itself while the chain is running, so the
    // chain must cope with an entry that leaves during its own call.
    selfToken = objective->RegisterOnDeathHandler(
        [&] {
            calls.push_back("one");
            objective->UnregisterOnDeathHandler(selfToken);
            return true;
        },
        1);
    objective->RegisterOnDeathHandler([&] { calls.push_back("one-later"); return false; }, 1);
    EXPECT_FALSE(objective->InflictDamage(500.0));
    // The first handler to answer true ends the chain, so neither the later one of priority 1 nor
    // the one of priority 0 is asked, and the objective stays at 1 health.
    EXPECT_EQ(calls, (std::vector<std::string>{"one"}));
    EXPECT_EQ(objective->Health, 1.0);
    EXPECT_EQ(counts.prevented, 1);
    EXPECT_EQ(counts.killed, 0);
    // The priority-1 handler is gone; the later one of equal priority answers false first.
    objective->InflictDamage(500.0);
    EXPECT_EQ(calls, (std::vector<std::string>{"one", "one-later", "zero"}));
    LogCapture log;
    // A null handler is refused with the token 0 and one logged error.
    EXPECT_EQ(objective->RegisterOnDeathHandler(nullptr), 0);
    EXPECT_EQ(log.Count("[ERR][InfinitePowerSource]: RegisterOnDeathHandler: Invalid handler specified (null)"), 1);
}

TEST_F(InfinitePowerSourceTest, AnExtraLifeLeavesHalfHealthAndFiveSecondsOfImmunity) {
    objective->MaxHealth = objective->Health = 200.0;
    objective->ExtraLives = 1;
    // The life is spent on the spot: half of the maximum of 200 gives 100 health. It counts as a
    // prevented death, so Killed stays silent.
    EXPECT_FALSE(objective->InflictDamage(1000.0));
    EXPECT_EQ(objective->Health, 100.0);
    EXPECT_TRUE(objective->IsImmune);
    EXPECT_EQ(objective->ImmunityTimeLeft, 5.0);
    EXPECT_EQ(objective->ExtraLives, 0);
    EXPECT_EQ(counts.killed, 0);
    EXPECT_EQ(counts.prevented, 1);
}

TEST_F(InfinitePowerSourceTest, TheImmunityCheatRestoresFullHealthAndOtherwiseADeathStandsOnce) {
    Cheats::Immunity = true;
    // Under the cheat the objective returns to its full 100, where a handler leaves it 1 and an
    // extra life leaves it half.
    EXPECT_FALSE(objective->InflictDamage(1000.0));
    EXPECT_EQ(objective->Health, 100.0);
    EXPECT_EQ(counts.prevented, 1);
    Cheats::Immunity = false;
    // The return value tells whether the objective is dead, so it stays true for later hits, while
    // Killed is emitted for the first one only.
    EXPECT_TRUE(objective->InflictDamage(1000.0));
    EXPECT_EQ(counts.killed, 1);
    EXPECT_TRUE(objective->InflictDamage(5.0)) << "dead before the dying sequence: true, nothing emitted";
    EXPECT_EQ(counts.killed, 1);
    objective->PlayDyingAnimation();
    // Health is noted after the dying sequence has begun, to show that even a heal of 500 no
    // longer changes it.
    const double health = objective->Health;
    EXPECT_TRUE(objective->InflictDamage(-500.0)) << "exploding: every call returns true at once";
    EXPECT_EQ(objective->Health, health);
    EXPECT_FALSE(Bar()->IsVisible());
}

TEST_F(InfinitePowerSourceTest, HealthColoursByRatio) {
    const Engine::Color green{0, 1, 0, 1}, yellow{1, 1, 0, 1}, red{1, 0, 0, 1};
    // The lower bounds belong to the better colour: 0.6 is still green and 0.25 still yellow. A
    // ratio of 1.2, above the maximum, gives red and not green.
    for (auto [ratio, colour] : {std::pair{0.6, green}, {0.59, yellow}, {0.25, yellow}, {0.249, red}, {1.2, red}, {1.0, green}})
        EXPECT_EQ(InfinitePowerSource::HealthRatioToColor(ratio * 100.0, 100.0), colour) << ratio;
}

TEST_F(InfinitePowerSourceTest, TheSaveBlockIs31BytesAndAVersion4BlockEndsAfterTheWallsTimer) {
    objective->MaxHealth = 175.0;
    objective->SetHealth(120.0);
    objective->MakeImmune(2.5);
    objective->Armor = 7;
    objective->SetShield(12.0);
    // The count takes two bytes in the block, so 70000 does not fit. Plain truncation would bring
    // back 4464; the writer stores the largest value, 65535.
    objective->ExtraLives = 70000;
    Engine::BinaryWriter out;
    objective->SaveState(out);
    ASSERT_EQ(out.GetLength(), 31u);
    auto back = InfinitePowerSource::Create();
    Engine::BinaryReader in(out.GetBuffer());
    ASSERT_EQ(back->LoadState(in, 8), Engine::ErrorCode::Ok);
    EXPECT_EQ(back->MaxHealth, 175.0);
    EXPECT_EQ(back->Health, 120.0);
    EXPECT_TRUE(back->IsImmune);
    EXPECT_EQ(back->ImmunityTimeLeft, 2.5);
    EXPECT_EQ(back->Armor, 7);
    EXPECT_EQ(back->Shield, 12.0);
    EXPECT_EQ(back->ExtraLives, 65535) << "clamped when written";

    // A version-4 fixture: 29 bytes, no extra lives; they keep their value.
    Engine::BinaryWriter v4;
    // The sizes add up to 4 + 4 + 1 + 8 + 4 + 4 + 4 = 29 bytes; the current block has two more,
    // for the extra lives.
    v4.WriteFloat(150.0f);
    v4.WriteFloat(0.0f); // health 0 comes back as 1
    v4.WriteU8(0);
    v4.WriteU64(3);
    v4.WriteFloat(4.0f);
    v4.WriteFloat(0.0f);
    v4.WriteFloat(1.5f);
    ASSERT_EQ(v4.GetLength(), 29u);
    auto old = InfinitePowerSource::Create();
    // Set before loading, so that the check below shows that the loader leaves the field alone
    // when the block has none.
    old->ExtraLives = 2;
    Engine::BinaryReader in4(v4.GetBuffer());
    ASSERT_EQ(old->LoadState(in4, 4), Engine::ErrorCode::Ok);
    EXPECT_TRUE(in4.IsEof());
    EXPECT_EQ(old->Health, 1.0);
    EXPECT_EQ(old->ExtraLives, 2);
    // The same bytes read as version 5 are cut short.
    auto cut = InfinitePowerSource::Create();
    // Version 5 expects two more bytes after these 29, so the read fails only at the very end. The
    // maximum of 150 has been read by then but must not have been stored.
    Engine::BinaryReader in5(v4.GetBuffer());
    EXPECT_EQ(cut->LoadState(in5, 5), Engine::ErrorCode::InvalidData);
    EXPECT_EQ(cut->MaxHealth, 100.0) << "a refused block changes nothing";
}

// ---- on a quiet field: thorns, warnings, core health ----

class ObjectiveMatchTest : public QuietFieldMatchTest {};

// Under the immunity cheat a full field "kills" the objective dozens of times a frame: each is
// prevented, but one ring expands at a time, and the next comes once it has faded.
TEST_F(ObjectiveMatchTest, TheImmunityCheatShowsOneRingAtATimeHoweverManyDeathsItPrevents) {
    Cheats::Immunity = true;
    // A node queued for deletion can still be among the children, so it is left out of the count.
    auto rings = [&] {
        int n = 0;
        for (Engine::Node* child : scene->GetChildren())
            if (dynamic_cast<PhoenixNova*>(child) && !child->IsQueuedForDeletion()) ++n;
        return n;
    };
    int prevented = 0;
    scene->objective->DeathPrevented.Connect([&] { ++prevented; });
    // No time passes between the 50 hits, so the first ring is still there for all the later ones.
    // Each hit is ten times the maximum and would kill by itself.
    for (int i = 0; i < 50; ++i) scene->objective->InflictDamage(scene->objective->MaxHealth * 10.0, nullptr);
    EXPECT_EQ(prevented, 50);
    EXPECT_EQ(scene->objective->Health, scene->objective->MaxHealth);
    EXPECT_EQ(rings(), 1);
    match->RunFor(1.0);
    EXPECT_EQ(rings(), 0) << "the ring fades";
    scene->objective->InflictDamage(scene->objective->MaxHealth * 10.0, nullptr);
    EXPECT_EQ(rings(), 1);
    Cheats::Immunity = false;
}

TEST_F(ObjectiveMatchTest, ThornsReturnTwiceTheBlowAfterArmourToTheAttacker) {
    Creature* orc = match->Spawn("orc", CreatureType::Weak, scene->objective->GetGlobalPosition() - Engine::Vector2{400.0f, 0.0f});
    ASSERT_NE(orc, nullptr);
    orc->SetMaxHealth(100.0);
    match->Step();
    scene->objective->Armor = 1;
    // The factor applies to what is left after armour: 10 - 1 = 9 is lost here and 9 * 2 = 18 goes
    // back, which takes the orc from 100 to 82.
    scene->objective->DamageReflect = 2.0;
    // The amounts are summed, so a blow returned twice would show as 36.
    double back = 0.0;
    orc->Damaged.Connect([&](double amount) { back += amount; });
    scene->objective->InflictDamage(10.0, orc);
    EXPECT_EQ(scene->objective->Health, scene->objective->MaxHealth - 9.0);
    EXPECT_EQ(back, 18.0);
    EXPECT_EQ(orc->Health, 82.0);
}

TEST_F(ObjectiveMatchTest, EachWarningSoundsOnceBelowItsThresholdAndAgainOnlyAfterRecovering) {
    InfinitePowerSource* o = scene->objective;
    Engine::AudioStreamPlayer* w[3] = {o->GetNode<Engine::AudioStreamPlayer>("HealthWarning1"),
                                       o->GetNode<Engine::AudioStreamPlayer>("HealthWarning2"),
                                       o->GetNode<Engine::AudioStreamPlayer>("HealthWarning3")};
    for (auto* p : w) ASSERT_NE(p, nullptr);
    // Health after each step -> which warning sounds (-1: none). The first block plays at run
    // time 0; the last hit comes 10 s later, when the first warning may sound again.
    struct Step {
        double to;
        double at;
        int sounds;
    };
    // 70 is silent because health has not recovered since the first warning. The drop to 80 at
    // time 1 follows a recovery to 90 but comes too soon after the sound at time 0; the same drop
    // at time 20 sounds.
    const Step steps[] = {{80, 0, 0}, {70, 0, -1}, {50, 0, 1}, {20, 0, 2}, {90, 0, -1}, {88, 0, -1}, {80, 1, -1}, {90, 1, -1}, {88, 1, -1}, {80, 20, 0}};
    for (const Step& s : steps) {
        GameVars::ElapsedTimeSeconds = s.at;
        // All three players are stopped before each step, so one that is playing afterwards was
        // started by this step's change.
        for (auto* p : w) p->Stop();
        // The difference is negative when health has to rise: from 20 to 90 it is -70, which
        // InflictDamage takes as a heal.
        const double delta = o->Health - s.to;
        o->InflictDamage(delta);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(w[i]->IsPlaying(), i == s.sounds) << "to " << s.to << " at " << s.at << " warning " << i + 1;
    }
}

TEST_F(ObjectiveMatchTest, BuyingCoreHealthAddsTheDifferenceAndALoadedRunStartsFromItsBonus) {
    InfinitePowerSource* o = scene->objective;
    // The bonus is a total, not an increment, and the objective adds only what is new. Going from
    // 50 to 75 adds 25 to both values: the maximum becomes 175 and 120 health becomes 145.
    auto buy = [&](double bonus) {
        GameVars::CoreBonusMaxHealth = bonus;
        o->_OnCoreHealthUpgraded();
    };
    buy(50.0);
    EXPECT_EQ(o->MaxHealth, 150.0);
    o->SetHealth(120.0);
    buy(75.0);
    EXPECT_EQ(o->MaxHealth, 175.0);
    EXPECT_EQ(o->Health, 145.0);
    // A run saved at bonus 50 with 150 of 150, loaded into a fresh objective.
    auto saved = InfinitePowerSource::Create();
    saved->MaxHealth = saved->Health = 150.0;
    Engine::BinaryWriter out;
    saved->SaveState(out);
    auto loaded = InfinitePowerSource::Create();
    // The bonus has to be set before the load, as the saved maximum of 150 already contains it.
    // The later 75 then adds only 25; counted from zero it would give 225.
    GameVars::CoreBonusMaxHealth = 50.0;
    Engine::BinaryReader in(out.GetBuffer());
    ASSERT_EQ(loaded->LoadState(in, 8), Engine::ErrorCode::Ok);
    GameVars::CoreBonusMaxHealth = 75.0;
    loaded->_OnCoreHealthUpgraded();
    EXPECT_EQ(loaded->MaxHealth, 175.0);
    EXPECT_EQ(loaded->Health, 175.0);
}

} // namespace
