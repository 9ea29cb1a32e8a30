// The railgun: its star values, the rail's damage split (full damage and the stun on the held
// target wherever it stands, 15% on the others still in the world), holding a target that walks
// out of range, and the cooldown starting even when the target died before the rail landed.
#include <gtest/gtest.h>

#include <algorithm>

#include "GameObjects/Train/Carriages/Railgun.h"
#include "Global/Global.h"
#include "ShootingArenaTest.h"
#include "Util/GameTimer.h"
#include "Util/Lightning.h"
#include "Util/RailgunBlast.h"

namespace {

class RailgunCarriageTest : public ShootingArenaTest {};

TEST_F(RailgunCarriageTest, StarValuesReachTheBlast) {
    auto* one = Place<Railgun>("railgun", 1);
    auto* eight = Place<Railgun>("railgun", 8, Origin + Engine::Vector2{0.0f, 3000.0f});
    ASSERT_TRUE(one && eight);
    EXPECT_DOUBLE_EQ(one->_RailgunWidth, 30.0);
    EXPECT_DOUBLE_EQ(one->_StunDuration, 0.8);
    EXPECT_EQ(one->_RailgunLightningWidth, 2);
    EXPECT_DOUBLE_EQ(one->_MaxOpacity, 1.0);
    EXPECT_DOUBLE_EQ(eight->_RailgunWidth, 205.0);
    EXPECT_NEAR(eight->_StunDuration, 2.2, 1e-9);
    EXPECT_EQ(eight->_RailgunLightningWidth, 5);
    EXPECT_NEAR(eight->_MaxOpacity, 0.356, 1e-9);
    ASSERT_NE(eight->Blast, nullptr);
    EXPECT_DOUBLE_EQ(eight->Blast->BlastWidth, 205.0);
    ASSERT_NE(eight->Blast->Lightning1, nullptr);
    EXPECT_FLOAT_EQ(eight->Blast->Lightning1->GetWidth(), 5.0f);
    EXPECT_EQ(eight->Blast->GetZIndex(), Global::Z_Units + 1);
    eight->OnConfigUpdated(); // re-reads the setting, then caps the rail
    EXPECT_NEAR(eight->Blast->MaxOpacity, std::min(eight->EffectOpacity, 0.356), 1e-9);
    EXPECT_NE(eight->ChargingSFX, nullptr);
}

TEST_F(RailgunCarriageTest, TheHeldTargetTakesFullDamageAndTheStunOthersTheSplash) {
    auto* unit = Place<Railgun>("railgun", 1);
    ASSERT_NE(unit, nullptr);
    Creature* target = At(Far); // off the rail and out of range
    Creature* other = At(Origin + Engine::Vector2{200.0f, 0.0f});
    Creature* also = At(Origin + Engine::Vector2{300.0f, 0.0f});
    ASSERT_TRUE(target && other && also);
    unit->_Target = target;
    unit->_OnRailgunBlasted({other, also});
    EXPECT_NEAR(Taken(target), unit->Damage(), 1e-6);
    EXPECT_NEAR(Taken(other), 0.15 * unit->Damage(), 1e-6);
    EXPECT_NEAR(Taken(also), 0.15 * unit->Damage(), 1e-6);
    EXPECT_NE(DebuffOf(target, Debuff::Stunned), nullptr);
    EXPECT_EQ(DebuffOf(other, Debuff::Stunned), nullptr);
    EXPECT_FALSE(unit->CanAttack());
    // Reported or not, the target is struck once.
    const double before = Taken(target);
    unit->_OnRailgunBlasted({target});
    EXPECT_NEAR(Taken(target) - before, unit->Damage(), 1e-6);
}

TEST_F(RailgunCarriageTest, ATargetDeadBeforeLandingStillSplashesAndStartsTheCooldown) {
    auto* unit = Place<Railgun>("railgun", 1);
    ASSERT_NE(unit, nullptr);
    Creature* weak = At(Far, unit->Damage() * 0.5);
    Creature* other = At(Far + Engine::Vector2{0.0f, 100.0f});
    ASSERT_TRUE(weak && other);
    unit->_Target = weak;
    unit->_OnRailgunBlasted({weak});
    EXPECT_FALSE(unit->_Target.IsAlive());
    EXPECT_EQ(unit->Kills(), 1);
    unit->AttackTimer()->stop();
    unit->_OnRailgunBlasted({other});
    EXPECT_NEAR(Taken(other), 0.15 * unit->Damage(), 1e-6);
    EXPECT_FALSE(unit->CanAttack());
}

TEST_F(RailgunCarriageTest, ATargetWalkingOutOfRangeIsBlastedUntilItDies) {
    auto* unit = Place<Railgun>("railgun", 1);
    ASSERT_NE(unit, nullptr);
    Creature* orc = At(Origin + Engine::Vector2{300.0f, 0.0f}, unit->Damage() * 2.5);
    ASSERT_NE(orc, nullptr);
    ASSERT_TRUE(StepUntil([&] { return unit->Blast && !unit->Blast->IsReady(); }, 10));
    EXPECT_EQ(unit->_Target.Get(), orc);
    const CreatureRef held(orc);
    orc->SetGlobalPosition(Origin + Engine::Vector2{0.0f, 900.0f}); // beyond 525
    ASSERT_TRUE(StepUntil([&] { return Taken(orc) > 0.0; }, 240));
    EXPECT_NEAR(Taken(orc), unit->Damage(), 1e-6);
    EXPECT_EQ(unit->_Target.Get(), orc);
    // The next rails follow it until it falls.
    ASSERT_TRUE(StepUntil([&] { return !held.IsAlive(); }, 60 * 15));
    EXPECT_EQ(unit->Kills(), 1);
}

} // namespace
