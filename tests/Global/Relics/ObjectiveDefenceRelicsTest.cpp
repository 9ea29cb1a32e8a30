// The relics that guard the objective, in the real match (the match harness on a quiet field,
// seeded, fixed frames; long waits are single frames of that many game seconds): their value
// tables, the two death-prevention relics and their order, the buffer's charges, armour and
// thorns, the nova, the slow, and their save records with the damaged cases.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/InfinitePowerSource.h"
#include "Global/Relics/DivineInterventionRelic.h"
#include "Global/Relics/FortificationRelic.h"
#include "Global/Relics/LivingWallsRelic.h"
#include "Global/Relics/PhoenixFeatherRelic.h"
#include "Global/Relics/RelicManager.h"
#include "Global/Relics/SlowHitRelic.h"
#include "Global/Relics/TemporalBufferRelic.h"
#include "Global/Relics/ThornsRelic.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"

namespace {

// Drives the objective inside a full match. A test adds relics to the scene's manager by key,
// strikes the objective with InflictDamage or KillingBlow, lets game time pass with Wait, then
// reads the state left on the objective and on the relic. Googletest builds a fresh fixture for
// each test, so cooldowns and spent relics do not carry over.
class ObjectiveRelics : public ::testing::Test {
protected:
    void SetUp() override {
        match = std::make_unique<MatchHarness>();
        match->StartQuietField();
        match->SetFps(60);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use
        // objective without checking it again.
        ASSERT_NE(match->Scene(), nullptr);
        objective = match->Scene()->objective;
        ASSERT_NE(objective, nullptr);
    }
    RelicManager& Bar() { return *match->Scene()->relic_manager; }
    template <class T>
    T* Take(const char* key) {
        // Adding a key that is already owned raises the count of the same relic. The check here is
        // not fatal, and the cast gives null when the key holds another type, so callers test the
        // pointer before using it.
        EXPECT_TRUE(Bar().AddRelic(key));
        return dynamic_cast<T*>(Bar().GetRelicByKey(key));
    }
    // One frame of that many game seconds.
    void Wait(double seconds) { match->Step(1, seconds); }
    // A blow far beyond the objective's health.
    bool KillingBlow() { return objective->InflictDamage(objective->MaxHealth * 10.0); }
    Engine::Vector2 Centre() const { return objective->GetGlobalPosition(); }

    std::unique_ptr<MatchHarness> match;
    // Borrowed from the scene, so it is valid only while match lives.
    InfinitePowerSource* objective = nullptr;
};

// Needs no match: the values come from static functions and from relics built on the spot, outside
// any bar.
TEST(ObjectiveRelicValues, CountScaledValuesFollowTheirTables) {
    struct Row {
        std::int64_t n;
        double cooldown, immune;
        std::int64_t charges;
        double recharge;
    };
    // Per extra stack the cooldown loses 900 s, immunity gains 5 s, charges gain 1 and the
    // recharge loses 60 s. Row 5 shows that the cooldown stops at 900 while the other values go
    // on: immunity is 5 x 5 + 5 = 30 and the recharge 300 - 4 x 60 = 60.
    for (const Row& r : {Row{1, 3600, 10, 2, 300}, Row{2, 2700, 15, 3, 240}, Row{3, 1800, 20, 4, 180}, Row{4, 900, 25, 5, 120},
                         Row{5, 900, 30, 6, 60}}) {
        SCOPED_TRACE(r.n);
        EXPECT_DOUBLE_EQ(DivineInterventionRelic::GetCooldown(r.n), r.cooldown);
        EXPECT_DOUBLE_EQ(DivineInterventionRelic::GetImmuneTime(r.n), r.immune);
        EXPECT_EQ(TemporalBufferRelic::GetMaxStacks(r.n), r.charges);
        EXPECT_DOUBLE_EQ(TemporalBufferRelic::GetCooldown(r.n), r.recharge);
    }
    FortificationRelic fortification;
    ThornsRelic thorns;
    // The jump to 7 checks that these values stay linear, with no upper limit up to there: the
    // reduction is 4 x 7 - 1 = 27.
    for (std::int64_t n : {1, 2, 3, 7}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(fortification.GetDamageReductionAt(n), 4 * n - 1);
        EXPECT_EQ(thorns.GetArmorAt(n), n);
        EXPECT_DOUBLE_EQ(thorns.GetDamageReturnAt(n), static_cast<double>(n + 1));
        // Compared with a tolerance because multiples of 0.1 have no exact binary form.
        EXPECT_NEAR(LivingWallsRelic::GetShieldAmount(n), 0.1 * static_cast<double>(n), 1e-12);
    }
    // The plain formula would give 4 x 0 - 1 = -1 here, a negative reduction.
    EXPECT_EQ(fortification.GetDamageReductionAt(0), 3) << "an unowned relic reads as one stack";
}

TEST_F(ObjectiveRelics, DivineInterventionSavesAtOneHealthThenCoolsDownAndAStackEndsTheCooldown) {
    auto* divine = Take<DivineInterventionRelic>("divine_intervention");
    ASSERT_NE(divine, nullptr);
    // InflictDamage answers true when the objective dies, so false after such a blow means that
    // something saved it.
    EXPECT_FALSE(KillingBlow());
    EXPECT_DOUBLE_EQ(objective->Health, 1.0);
    EXPECT_TRUE(objective->IsImmune);
    EXPECT_DOUBLE_EQ(objective->ImmunityTimeLeft, 10.0);
    EXPECT_FALSE(divine->_Enabled);
    EXPECT_DOUBLE_EQ(divine->CooldownTimer, 3600.0);
    EXPECT_NE(divine->GetTooltipText().find("Cooldown"), std::string::npos);

    // 3600 - 3599 leaves one second, and the next wait uses up exactly that, which pins the moment
    // the relic becomes ready.
    Wait(3599.0);
    EXPECT_FALSE(divine->_Enabled) << "one second of the cooldown left";
    Wait(1.0);
    EXPECT_TRUE(divine->_Enabled);
    // Once ready, the tooltip is the plain description again, without the cooldown text seen
    // above.
    EXPECT_EQ(divine->GetTooltipText(), divine->GetFormattedDescription());
    // The first 10 s of immunity ended long ago, so this blow reaches the relic and starts a new
    // cooldown.
    EXPECT_FALSE(KillingBlow()) << "saved again after a whole cooldown";

    // A second stack during the cooldown: ready at once, longer immunity, shorter cooldown.
    Wait(20.0);
    // The 20 s outlast the 10 s of immunity but hardly touch the cooldown. Without them the next
    // blow could be stopped by immunity and would prove nothing about the relic.
    ASSERT_FALSE(divine->_Enabled);
    ASSERT_TRUE(Bar().AddRelic("divine_intervention"));
    EXPECT_TRUE(divine->_Enabled);
    EXPECT_DOUBLE_EQ(divine->CooldownTimer, 0.0);
    EXPECT_FALSE(KillingBlow());
    // Both values now come from the row for two stacks: 15 s immune and 2700 s of cooldown.
    EXPECT_DOUBLE_EQ(objective->ImmunityTimeLeft, 15.0);
    EXPECT_DOUBLE_EQ(divine->CooldownTimer, 2700.0);
}

TEST_F(ObjectiveRelics, PhoenixFeatherRescuesOnceAtFullHealthAndLeavesTheChain) {
    auto* phoenix = Take<PhoenixFeatherRelic>("phoenix_feather");
    ASSERT_NE(phoenix, nullptr);
    // A token other than 0 means that the relic's handler is registered with the objective; 0
    // means that it is not.
    EXPECT_NE(phoenix->HandlerToken(), 0);
    // Lowered first, so that full health afterwards can only come from the rescue.
    objective->SetHealth(30.0);
    EXPECT_FALSE(KillingBlow());
    EXPECT_DOUBLE_EQ(objective->Health, objective->MaxHealth);
    EXPECT_DOUBLE_EQ(objective->ImmunityTimeLeft, 15.0);
    EXPECT_FALSE(phoenix->_Enabled);
    EXPECT_EQ(phoenix->HandlerToken(), 0) << "unregistered inside the objective's call";
    EXPECT_NE(std::find(match->Sounds().begin(), match->Sounds().end(), PhoenixFeatherRelic::NovaSound), match->Sounds().end());
    // One second more than the immunity, otherwise the next blow would be ignored instead of
    // killing.
    Wait(16.0);
    EXPECT_TRUE(KillingBlow()) << "spent for the rest of the run";
}

TEST_F(ObjectiveRelics, DivineAsksFirstAndPhoenixRescuesDuringItsCooldownWithoutUnhookingDivine) {
    // The phoenix is taken first on purpose: divine still answers first, so the order does not
    // follow the order of acquisition.
    auto* phoenix = Take<PhoenixFeatherRelic>("phoenix_feather");
    auto* divine = Take<DivineInterventionRelic>("divine_intervention");
    ASSERT_TRUE(phoenix && divine);
    EXPECT_FALSE(KillingBlow());
    EXPECT_FALSE(divine->_Enabled);
    EXPECT_TRUE(phoenix->_Enabled) << "divine saved it; the phoenix stays ready";
    EXPECT_DOUBLE_EQ(objective->Health, 1.0);

    Wait(11.0); // immunity over, divine cooling down
    // Divine has 3600 - 11 = 3589 s left and declines, so the question passes on to the phoenix.
    EXPECT_FALSE(KillingBlow());
    EXPECT_FALSE(phoenix->_Enabled);
    // The health tells which relic answered: divine leaves 1, the phoenix restores the maximum.
    EXPECT_DOUBLE_EQ(objective->Health, objective->MaxHealth);

    // The phoenix unhooked itself during the chain; divine's handler is still there.
    Wait(3600.0);
    // 3600 s cover both the 3589 s left on divine and the 15 s of immunity from the phoenix.
    ASSERT_TRUE(divine->_Enabled);
    EXPECT_FALSE(KillingBlow());
    EXPECT_DOUBLE_EQ(objective->Health, 1.0);
}

TEST_F(ObjectiveRelics, TemporalBufferSwallowsTwoHitsAndRechargesOneChargeAtATime) {
    auto* buffer = Take<TemporalBufferRelic>("temporal_buffer");
    ASSERT_NE(buffer, nullptr);
    const double full = objective->Health;
    // One stack of the relic gives two charges, and each hit takes one whatever its size.
    EXPECT_FALSE(objective->InflictDamage(10.0));
    EXPECT_FALSE(objective->InflictDamage(10.0));
    EXPECT_DOUBLE_EQ(objective->Health, full) << "two hits swallowed whole";
    EXPECT_EQ(buffer->Stacks, 0);
    objective->InflictDamage(10.0);
    EXPECT_DOUBLE_EQ(objective->Health, full - 10.0) << "the third lands";

    // 299 + 1 makes one full recharge of 300 s, so the charge must arrive in the second wait and
    // not before.
    Wait(299.0);
    EXPECT_EQ(buffer->Stacks, 0);
    Wait(1.0);
    EXPECT_EQ(buffer->Stacks, 1);
    EXPECT_DOUBLE_EQ(buffer->CooldownTimer, 300.0) << "the next charge starts at once";
    Wait(300.0);
    EXPECT_EQ(buffer->Stacks, 2);
    // With both charges back nothing is recharging, and the timer rests at 0.
    EXPECT_DOUBLE_EQ(buffer->CooldownTimer, 0.0);

    // Immunity has to be checked before the buffer is asked; in the other order this hit would
    // cost a charge and leave 1.
    objective->MakeImmune(5.0);
    objective->InflictDamage(10.0);
    EXPECT_EQ(buffer->Stacks, 2) << "an immune hit spends no charge";
}

TEST_F(ObjectiveRelics, TemporalBufferStackWhileChargingAddsACharge) {
    auto* buffer = Take<TemporalBufferRelic>("temporal_buffer");
    // Charges are taken directly, without damage. The third call answers false because the buffer
    // is empty.
    ASSERT_TRUE(buffer->ConsumeOneStack());
    ASSERT_TRUE(buffer->ConsumeOneStack());
    ASSERT_FALSE(buffer->ConsumeOneStack());
    ASSERT_TRUE(Bar().AddRelic("temporal_buffer"));
    EXPECT_EQ(buffer->MaxStacks, 3);
    EXPECT_EQ(buffer->Stacks, 1);
    // Two stacks recharge in 240 s, but a recharge already running keeps its 300 s. The new stack
    // brings its own charge instead of shortening the wait.
    EXPECT_DOUBLE_EQ(buffer->CooldownTimer, 300.0) << "the running recharge goes on";
}

TEST_F(ObjectiveRelics, FortificationAndThornsArmourAndReflection) {
    ASSERT_TRUE(Bar().AddRelic("fortification"));
    ASSERT_TRUE(Bar().AddRelic("fortification"));
    ASSERT_TRUE(Bar().AddRelic("thorns"));
    // Fortification gives 4 x 2 - 1 = 7 for two stacks and thorns adds 1, so both relics add to
    // the same armour.
    EXPECT_EQ(objective->Armor, 8);
    EXPECT_DOUBLE_EQ(objective->DamageReflect, 2.0);
    Creature* attacker = match->PlaceCreature(Centre() + Engine::Vector2{40.0f, 0.0f}, CreatureType::Weak, 100.0);
    ASSERT_NE(attacker, nullptr);
    const double before = objective->Health;
    const double creature_before = attacker->Health;
    // 5 damage against 8 armour would come out at -3, hence the floor of 1. The attacker must be
    // passed in for the reflection to have a target.
    objective->InflictDamage(5.0, attacker);
    EXPECT_DOUBLE_EQ(objective->Health, before - 1.0) << "armour leaves at least 1";
    // The reflection uses the 1 damage that got through, so 1 x 2 = 2 comes back, not 5 x 2 = 10.
    EXPECT_DOUBLE_EQ(attacker->Health, creature_before - 2.0) << "twice the damage really done comes back";
}

TEST_F(ObjectiveRelics, NovaPushFallsAndDamageRisesWithTheSquaredDistance) {
    // Stands outside the nova's reach. The nova still needs such a creature on the field to do
    // damage: the next test has none and expects no health lost.
    Creature* alt = match->PlaceCreature(Centre() + Engine::Vector2{0.0f, 1500.0f}, CreatureType::Weak, 50.0);
    ASSERT_NE(alt, nullptr);
    alt->SpawnType = CreatureSpawnType::Alt;
    Creature* mid = match->PlaceCreature(Centre() + Engine::Vector2{500.0f, 0.0f}, CreatureType::Strong, 1000.0);
    Creature* rim = match->PlaceCreature(Centre() + Engine::Vector2{-1000.0f, 0.0f}, CreatureType::Strong, 1000.0);
    ASSERT_TRUE(mid && rim);
    const double mid_before = mid->Health, rim_before = rim->Health, alt_before = alt->Health;
    PhoenixFeatherRelic::ActivateNova();
    // Damage grows with the square of distance / 1000: at 500 units 0.5 x 0.5 = 0.25 of the 100
    // dealt at the rim, so 25.
    EXPECT_NEAR(mid_before - mid->Health, 25.0, 1e-9);
    EXPECT_NEAR(rim_before - rim->Health, 100.0, 1e-9);
    EXPECT_DOUBLE_EQ(alt->Health, alt_before) << "beyond 1000 units";
    // The push shrinks as the damage grows: 2550 x (1 - 0.25) = 1912.5. Speed times weight is
    // compared, so the creature's own weight cancels out.
    EXPECT_NEAR(mid->Velocity.Length() * mid->Weight, 1912.5, 1e-2);
    EXPECT_GT(mid->Velocity.x, 0.0f) << "thrown away from the objective";
    // At exactly 1000 units the factor is 1 - 1 = 0: full damage, but no push.
    EXPECT_NEAR(rim->Velocity.Length(), 0.0, 1e-3);
    EXPECT_EQ(mid->GetState(), CreatureState::Knockback);
}

TEST_F(ObjectiveRelics, NovaWithoutWeakCreaturesPushesButDoesNoDamage) {
    Creature* near = match->PlaceCreature(Centre() + Engine::Vector2{0.0f, 700.0f}, CreatureType::Strong, 300.0);
    ASSERT_NE(near, nullptr);
    PhoenixFeatherRelic::ActivateNova();
    EXPECT_DOUBLE_EQ(near->Health, 300.0);
    // At 700 units the squared share is 0.49, which leaves 2550 x 0.51 = 1300.5 of push.
    EXPECT_NEAR(near->Velocity.Length() * near->Weight, 2550.0 * (1.0 - 0.49), 1e-2);
}

TEST_F(ObjectiveRelics, SlowHitSlowsOnlyWhileOwned) {
    Creature* creature = match->PlaceCreature(Centre() + Engine::Vector2{300.0f, 0.0f}, CreatureType::Weak, 100.0, "orc",
                                              CreatureState::Moving);
    ASSERT_NE(creature, nullptr);
    // Taken before any slow, so both the slowed and the recovered speed are measured against it.
    const double speed = creature->GetMoveSpeedReducedByDebuffs();
    SlowHitRelic::ApplySlow(*creature);
    EXPECT_DOUBLE_EQ(creature->GetMoveSpeedReducedByDebuffs(), speed) << "nothing without the relic";
    ASSERT_TRUE(Bar().AddRelic("slow_hit"));
    SlowHitRelic::ApplySlow(*creature);
    // One stack takes a quarter off the speed.
    EXPECT_NEAR(creature->GetMoveSpeedReducedByDebuffs(), speed * 0.75, 1e-9);
    Wait(1.6);
    EXPECT_NEAR(creature->GetMoveSpeedReducedByDebuffs(), speed, 1e-9) << "over after 1.5 s";
}

// ---- save and load ----

class ObjectiveRelicSaves : public ObjectiveRelics {
protected:
    // Saves the whole bar, not one relic, so the tests also cover the relic list and the fields
    // common to all relics.
    std::vector<std::uint8_t> Save() {
        Engine::BinaryWriter out;
        EXPECT_EQ(Bar().SaveState(out), Engine::ErrorCode::Ok);
        return out.GetBuffer();
    }
    Engine::ErrorCode Load(const std::vector<std::uint8_t>& bytes) {
        Engine::BinaryReader in(bytes);
        return Bar().LoadState(in);
    }
    // A relic block of one relic with its own fields written by fill.
    template <class F>
    static std::vector<std::uint8_t> Block(const std::string& key, std::uint16_t count, F&& fill) {
        Engine::BinaryWriter w;
        // The layout is the number of relics, then for each one its key, its count, a string left
        // empty here and the relic's own fields. fill must write those fields in the order in
        // which the relic reads them.
        w.WriteI64(1);
        w.WriteString(key);
        w.WriteU16(count);
        w.WriteString("");
        fill(w);
        return w.GetBuffer();
    }
};

TEST_F(ObjectiveRelicSaves, DivineMidCooldownSpentPhoenixAndChargingBufferComeBack) {
    auto* divine = Take<DivineInterventionRelic>("divine_intervention");
    auto* phoenix = Take<PhoenixFeatherRelic>("phoenix_feather");
    ASSERT_TRUE(divine && phoenix);
    ASSERT_FALSE(KillingBlow()); // divine
    Wait(11.0);
    ASSERT_FALSE(KillingBlow()); // phoenix
    ASSERT_FALSE(divine->_Enabled || phoenix->_Enabled);
    // Taken only after both rescues, since a charge would swallow the killing blows before they
    // reached the other two relics.
    auto* buffer = Take<TemporalBufferRelic>("temporal_buffer");
    ASSERT_NE(buffer, nullptr);
    buffer->Stacks = 1;
    buffer->CooldownTimer = 120.0;
    const auto bytes = Save();

    ASSERT_EQ(Load(bytes), Engine::ErrorCode::Ok);
    // Looked up again by key after the load, so that nothing below relies on pointers from before
    // it.
    divine = dynamic_cast<DivineInterventionRelic*>(Bar().GetRelicByKey("divine_intervention"));
    phoenix = dynamic_cast<PhoenixFeatherRelic*>(Bar().GetRelicByKey("phoenix_feather"));
    buffer = dynamic_cast<TemporalBufferRelic*>(Bar().GetRelicByKey("temporal_buffer"));
    ASSERT_TRUE(divine && phoenix && buffer);
    EXPECT_FALSE(divine->_Enabled);
    // The timer is stored as a float, so it comes back only to float precision.
    EXPECT_NEAR(divine->CooldownTimer, 3600.0 - 11.0, 1e-3);
    EXPECT_NE(divine->HandlerToken(), 0);
    EXPECT_FALSE(phoenix->_Enabled);
    EXPECT_NE(phoenix->HandlerToken(), 0) << "registered, answering false";
    EXPECT_FALSE(phoenix->OnObjectiveDeath());
    EXPECT_EQ(buffer->Stacks, 1);
    EXPECT_EQ(buffer->MaxStacks, 2);
    EXPECT_NEAR(buffer->CooldownTimer, 120.0, 1e-4);
    match->Step(3);
    // The qualified call reads the icon the button really holds, to be compared with the one the
    // relic picks for a running cooldown. The frames stepped before give it time to update.
    EXPECT_EQ(divine->Button::GetIcon(), divine->GetIcon(true)) << "the loaded state's icon";

    Wait(120.0);
    EXPECT_EQ(buffer->Stacks, 2) << "the recharge resumed";
    // Longer than the roughly 3469 s still left on divine after the 120 s above.
    Wait(3600.0);
    EXPECT_TRUE(divine->_Enabled) << "the cooldown went on";
    match->Step(3);
    EXPECT_EQ(divine->Button::GetIcon(), divine->GetIcon(false));
    // Stop the buffer from swallowing the blow, then only divine may save it.
    buffer->Stacks = 0;
    buffer->CooldownTimer = 1000.0;
    EXPECT_FALSE(KillingBlow());
    // The spent flag shows that divine answered this blow; the loaded phoenix is used up and the
    // buffer is empty.
    EXPECT_FALSE(divine->_Enabled);
}

TEST_F(ObjectiveRelicSaves, DamagedOrOutOfRangeFieldsAreRefusedOrClamped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The record holds the ready flag, then the cooldown. NaN fails every comparison, so a clamp
    // alone could let it through; it has to be refused.
    EXPECT_EQ(Load(Block("divine_intervention", 1, [&](Engine::BinaryWriter& w) { w.WriteBool(false); w.WriteFloat(nan); })),
              Engine::ErrorCode::InvalidData);
    // The buffer's fields are MaxStacks, Stacks and the recharge timer, in that order.
    EXPECT_EQ(Load(Block("temporal_buffer", 1, [&](Engine::BinaryWriter& w) { w.WriteU16(2); w.WriteU16(1); w.WriteFloat(inf); })),
              Engine::ErrorCode::InvalidData);
    EXPECT_EQ(Load(Block("temporal_buffer", 1, [&](Engine::BinaryWriter& w) { w.WriteU16(0); w.WriteU16(0); w.WriteFloat(0.0f); })),
              Engine::ErrorCode::InvalidData)
        << "a MaxStacks of 0";
    // fill writes nothing, so the block ends after the common fields and the phoenix's own read
    // fails.
    EXPECT_EQ(Load(Block("phoenix_feather", 1, [](Engine::BinaryWriter&) {})), Engine::ErrorCode::InvalidData) << "cut short";

    // A wrong but finite value is repaired, not refused: 9 charges become 3, and a timer of a
    // million seconds becomes 240.
    ASSERT_EQ(Load(Block("temporal_buffer", 2, [&](Engine::BinaryWriter& w) { w.WriteU16(3); w.WriteU16(9); w.WriteFloat(1e6f); })),
              Engine::ErrorCode::Ok);
    auto* buffer = dynamic_cast<TemporalBufferRelic*>(Bar().GetRelicByKey("temporal_buffer"));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->Stacks, 3) << "cut to MaxStacks";
    EXPECT_DOUBLE_EQ(buffer->CooldownTimer, 240.0) << "clamped to the recharge of two stacks";

    // A negative rest counts as 0. A relic that is not ready is only brought back by its cooldown
    // running out, so the load has to make it ready itself.
    ASSERT_EQ(Load(Block("divine_intervention", 1, [&](Engine::BinaryWriter& w) { w.WriteBool(false); w.WriteFloat(-5.0f); })),
              Engine::ErrorCode::Ok);
    auto* divine = dynamic_cast<DivineInterventionRelic*>(Bar().GetRelicByKey("divine_intervention"));
    ASSERT_NE(divine, nullptr);
    EXPECT_DOUBLE_EQ(divine->CooldownTimer, 0.0);
    EXPECT_TRUE(divine->_Enabled) << "spent with nothing left to wait for would never come back";
}

} // namespace
