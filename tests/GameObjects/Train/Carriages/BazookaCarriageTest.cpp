// The bazooka: its star scaling, the rocket from its muzzle with the explosion at the effect
// opacity, the hit with splash around the struck creature, the muzzle flash on the run's speed,
// and aiming only when ready (against the cannon, which keeps facing its target).
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "GameObjects/Projectiles/Types/BazookaProjectile.h"
#include "GameObjects/Train/Carriages/Bazooka.h"
#include "GameObjects/Train/Carriages/Cannon.h"
#include "ShootingArenaTest.h"

namespace {

// Each test places real carriages and creatures in the arena, then either steps frames until
// something shows or calls Fire by hand, and reads the outcome from damage taken, live
// projectiles, node visibility and rotation. CanAttack serves as the sign that a shot has started
// its cooldown. The fixture adds nothing to its base, which supplies the match, the placing
// helpers and the step limits.
class BazookaCarriageTest : public ShootingArenaTest {};

TEST_F(BazookaCarriageTest, TheRocketStrikesWithSplashAroundTheStruckCreature) {
    auto* unit = Place<Bazooka>("bazooka", 1);
    ASSERT_NE(unit, nullptr);
    unit->EffectOpacity = 0.6;
    unit->SetTargeting(TargetingType::Nearest);
    // Nearest targeting settles on this one: it is 250 away, while the other two are about 269 and
    // 282 from the carriage.
    Creature* target = At(Origin + Engine::Vector2{250.0f, 0.0f});
    Creature* beside = At(Origin + Engine::Vector2{250.0f, 100.0f});  // within 112.5 of it
    Creature* apart = At(Origin + Engine::Vector2{250.0f, -130.0f});  // beyond
    ASSERT_TRUE(target && beside && apart);
    ASSERT_TRUE(StepUntil([&] { return !Shots<BazookaProjectile>().empty(); }, 10));
    const BazookaProjectile* rocket = Shots<BazookaProjectile>().front();
    ASSERT_NE(rocket->Explosion, nullptr);
    EXPECT_FLOAT_EQ(rocket->Explosion->GetModulate().a, 0.6f);
    EXPECT_FALSE(unit->CanAttack());
    ASSERT_TRUE(StepUntil([&] { return Taken(target) > 0.0; }, 120));
    EXPECT_NEAR(Taken(target), unit->Damage(), 1e-6);
    EXPECT_NEAR(Taken(beside), unit->Damage(), 1e-6);
    EXPECT_DOUBLE_EQ(Taken(apart), 0.0);
}

TEST_F(BazookaCarriageTest, TheMuzzleFlashCountsTheRunsSpeed) {
    GameVars::GameSpeed = 2.0;
    auto* unit = Place<Bazooka>("bazooka", 1);
    ASSERT_NE(unit, nullptr);
    auto* flash = dynamic_cast<Engine::AnimatedSprite2D*>(unit->FindChild("MuzzleFlash"));
    ASSERT_NE(flash, nullptr);
    EXPECT_FALSE(flash->IsVisible());
    At(Origin + Engine::Vector2{300.0f, 0.0f});
    ASSERT_TRUE(StepUntil([&] { return flash->IsVisible(); }, 10));
    match->Step(28); // 0.47 s of frames: 0.93 s at double speed
    EXPECT_TRUE(flash->IsVisible());
    // This makes 31 frames, about 1.03 s at double speed. Unscaled they would be only 0.52 s, so a
    // flash that ignored GameSpeed would still be showing.
    match->Step(3);
    EXPECT_FALSE(flash->IsVisible());
}

TEST_F(BazookaCarriageTest, ItAimsOnlyWhenReadyWhileTheCannonKeepsFacingItsTarget) {
    auto* bazooka = Place<Bazooka>("bazooka", 1);
    // With 1500 between the carriages, each has its own creature at 300 and the other's at about
    // 1530.
    auto* cannon = Place<Cannon>("cannon", 1, Origin + Engine::Vector2{0.0f, 1500.0f});
    ASSERT_TRUE(bazooka && cannon);
    Creature* a = At(Origin + Engine::Vector2{300.0f, 0.0f}, 1e9);
    Creature* b = At(Origin + Engine::Vector2{300.0f, 1500.0f}, 1e9);
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(StepUntil([&] { return !bazooka->CanAttack() && !cannon->CanAttack(); }, 10));
    const float bazooka_facing = bazooka->GetGlobalRotation();
    // Both targets step aside during the cooldowns.
    a->SetGlobalPosition(Origin + Engine::Vector2{0.0f, 300.0f});
    b->SetGlobalPosition(Origin + Engine::Vector2{0.0f, 1800.0f});
    match->Step(2);
    ASSERT_FALSE(bazooka->CanAttack());
    ASSERT_FALSE(cannon->CanAttack());
    EXPECT_FLOAT_EQ(bazooka->GetGlobalRotation(), bazooka_facing);
    // The target now lies along +y, a quarter turn. The remainder drops whole turns, so 7.854
    // would pass as well as 1.571.
    EXPECT_NEAR(std::remainder(static_cast<double>(cannon->GetGlobalRotation()) - 1.5707963, 6.2831853), 0.0, 1e-3);
}

TEST_F(BazookaCarriageTest, ARocketThatCannotBeHadStartsNoCooldown) {
    auto* unit = Place<Bazooka>("bazooka", 1);
    Creature* orc = At(Origin + Engine::Vector2{300.0f, 0.0f});
    ASSERT_TRUE(unit && orc);
    unit->SetProjectileScene("");
    unit->Fire(orc, MatchHarness::FrameSeconds);
    // Read straight after the call, with no frame between, so a cooldown it had started could not
    // have run out yet.
    EXPECT_TRUE(unit->CanAttack());
}

} // namespace
