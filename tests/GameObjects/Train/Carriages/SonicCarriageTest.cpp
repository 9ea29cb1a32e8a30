// The sonic carriage: its star values, the waves' opacity, and a wave that hurts each creature
// in its way once for the carriage's damage.
#include <gtest/gtest.h>

#include "GameObjects/Projectiles/Types/SonicProjectile.h"
#include "GameObjects/Train/Carriages/Sonic.h"
#include "ShootingArenaTest.h"
#include "Util/GameTimer.h"

namespace {

class SonicCarriageTest : public ShootingArenaTest {};

TEST_F(SonicCarriageTest, StarScaling) {
    auto* one = Place<Sonic>("sonic", 1);
    auto* two = Place<Sonic>("sonic", 2, Origin + Engine::Vector2{0.0f, 3000.0f});
    ASSERT_TRUE(one && two);
    EXPECT_EQ(two->StarLevel, 2);
    const double m = DefensiveCarriage::GetDefaultMultiplier(2);
    EXPECT_NEAR(two->BaseAttackSpeed(), one->BaseAttackSpeed() * (1.0 + 0.25 * m), 1e-9);
    EXPECT_NEAR(two->BaseDamage(), one->BaseDamage() * (1.0 + 1.8 * m), 1e-9);
}

TEST_F(SonicCarriageTest, WavesAreCappedInLowEffectsAndHitEachCreatureOnce) {
    auto* unit = Place<Sonic>("sonic", 1);
    ASSERT_NE(unit, nullptr);
    Global::Config().SetValue("low_effects_mode", true, "Display");
    unit->ApplySettings();
    unit->EffectOpacity = 0.9;
    Creature* near = At(Origin + Engine::Vector2{150.0f, 0.0f});
    Creature* behind = At(Origin + Engine::Vector2{250.0f, 0.0f});
    ASSERT_TRUE(near && behind);
    ASSERT_TRUE(StepUntil([&] { return !Shots<SonicProjectile>().empty(); }, 10));
    EXPECT_NEAR(Shots<SonicProjectile>().front()->GetModulate().a, 0.15, 1e-6);
    unit->EffectOpacity = 0.1;
    EXPECT_NEAR(unit->WaveOpacity(), 0.1, 1e-9);
    // Hold off a second wave: only the first is looked at.
    unit->AttackTimer()->stop();
    ASSERT_TRUE(StepUntil([&] { return Taken(behind) > 0.0; }, 120));
    for (int i = 0; i < 60; ++i) match->Step();
    EXPECT_NEAR(Taken(near), unit->Damage(), 1e-6);
    EXPECT_NEAR(Taken(behind), unit->Damage(), 1e-6);
}

} // namespace
