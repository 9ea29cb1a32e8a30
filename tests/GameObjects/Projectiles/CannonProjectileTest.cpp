// The cannonball and the napalm patch on a quiet field: the ball's one strike, its stop and its
// end after the smoke or its life; the patch's scale, its five ticks with the overshoot carried,
// and who is listed inside it.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Canvas/Sprite2D.h"
#include "GameObjects/Projectiles/Types/CannonNapalm.h"
#include "GameObjects/Projectiles/Types/CannonProjectile.h"
#include "ShotFieldTest.h"
#include "Support/TestFiringUnit.h"

namespace {

using CannonTest = ShotFieldTest;

TEST_F(CannonTest, ABallStrikesTheFirstCreatureOnceStopsAndGoesWhenItsSmokeHasCleared) {
    const Engine::Vector2 start{200.0f, 300.0f};
    Creature* near = StandingOrc(start + Engine::Vector2{150.0f, 0.0f});
    Creature* far = StandingOrc(start + Engine::Vector2{300.0f, 0.0f});
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    match->Step();
    auto* ball = Make<CannonProjectile>();
    ASSERT_NE(ball, nullptr);
    Engine::WeakRef<CannonProjectile> alive(ball);
    TestFiringUnit cannon;
    cannon.Connect(*ball);
    ball->Fire(start, far); // the near orc stands in the way
    EXPECT_TRUE(ball->IsVisible());
    EXPECT_DOUBLE_EQ(ball->RemainingTimeToLiveSeconds, 3.0);
    const int frames = StepUntil([&] { return !cannon.Hits.empty(); }, 60);
    EXPECT_LE(frames, 10) << "150 units at 1150 a second";
    ASSERT_EQ(cannon.Hits.size(), 1u);
    EXPECT_EQ(cannon.Hits[0].Get(), near);
    ASSERT_TRUE(alive.Get());
    const Engine::Vector2 stoppedAt = ball->GetGlobalPosition();
    EXPECT_FALSE(ball->Ball->IsVisible());
    EXPECT_TRUE(Played(CannonProjectile::ExplosionSound));
    match->Step(5);
    ASSERT_TRUE(alive.Get()) << "the smoke is still clearing";
    EXPECT_EQ(ball->GetGlobalPosition(), stoppedAt) << "it does not move after its hit";
    match->RunFor(1.0);
    EXPECT_FALSE(alive.Get()) << "freed once the smoke has cleared";
    EXPECT_EQ(cannon.Hits.size(), 1u);
    EXPECT_EQ(cannon.Expirations, 0);
}

TEST_F(CannonTest, AMissedBallGoesAfterThreeSecondsAndTheGameSpeedDoesNotSpeedItsFlight) {
    GameVars::GameSpeed = 2.0;
    auto* ball = Make<CannonProjectile>();
    ASSERT_NE(ball, nullptr);
    Engine::WeakRef<CannonProjectile> alive(ball);
    TestFiringUnit cannon;
    cannon.Connect(*ball);
    const Engine::Vector2 start{100.0f, 100.0f};
    ball->Fire(start, nullptr, start + Engine::Vector2{0.0f, 100.0f});
    match->Step(6);
    EXPECT_NEAR(ball->GetGlobalPosition().y - start.y, 1150.0f * 6.0f / 60.0f, 1.0f);
    // Its life counts game time x GameSpeed: 0.2 s of it are gone.
    GameVars::GameSpeed = 1.0;
    match->RunFor(2.7);
    ASSERT_TRUE(alive.Get());
    match->RunFor(0.2);
    EXPECT_FALSE(alive.Get());
    EXPECT_EQ(cannon.Expirations, 1);
    EXPECT_TRUE(cannon.Hits.empty());
}

using NapalmTest = ShotFieldTest;

TEST_F(NapalmTest, APatchOfSizeTwoHundredIsDrawnAtOneThirdMoreAndTicksExactlyFiveTimes) {
    // Frames of 0.3 s: ticks fall due at 1.2, 2.1, 3.0, 4.2 and 5.1 s of burning only because
    // each overshoot carries into the next second; dropping it would give four.
    struct Case {
        double frame;
    };
    for (const Case c : {Case{1.0 / 60.0}, Case{0.3}, Case{1.0 / 7.0}}) {
        auto* napalm = Make<CannonNapalm>();
        ASSERT_NE(napalm, nullptr);
        Engine::WeakRef<CannonNapalm> alive(napalm);
        TestFiringUnit cannon;
        cannon.Connect(*napalm);
        napalm->Explode({400.0f, 300.0f}, 200.0);
        EXPECT_NEAR(napalm->GetScale().x, 1.3333f, 1e-4f);
        EXPECT_NEAR(napalm->GetScale().y, 1.3333f, 1e-4f);
        EXPECT_FALSE(napalm->Burning) << "it catches fire first";
        int burningFrames = 0;
        for (int frame = 0; frame < 2000 && alive.Get(); ++frame) {
            match->Step(1, c.frame);
            if (alive.Get() && napalm->Burning) ++burningFrames;
        }
        EXPECT_GT(burningFrames, 0);
        EXPECT_EQ(cannon.Ticks.size(), 5u) << "with frames of " << c.frame << " s";
        EXPECT_FALSE(alive.Get()) << "freed after dying down";
    }
}

TEST_F(NapalmTest, ACreatureIsListedOnceFromItsEntryToItsExitAndStaysListedWhenItDiesInside) {
    Creature* inside = StandingOrc({400.0f, 300.0f});
    Creature* outside = StandingOrc({700.0f, 300.0f});
    ASSERT_NE(inside, nullptr);
    ASSERT_NE(outside, nullptr);
    match->Step();
    auto* napalm = Make<CannonNapalm>();
    ASSERT_NE(napalm, nullptr);
    TestFiringUnit cannon;
    cannon.Connect(*napalm);
    napalm->Explode({400.0f, 300.0f}, 150.0);
    match->RunFor(1.5);
    ASSERT_EQ(napalm->CreaturesInRange.size(), 1u);
    EXPECT_EQ(napalm->CreaturesInRange[0].Get(), inside);
    ASSERT_GE(cannon.Ticks.size(), 1u);
    ASSERT_EQ(cannon.Ticks[0].size(), 1u);
    EXPECT_EQ(cannon.Ticks[0][0].Get(), inside);
    ASSERT_TRUE(inside->InflictDamage(1e9)); // killed; its body lies on the field a while
    match->Step();
    EXPECT_EQ(napalm->CreaturesInRange.size(), 1u) << "the list changes on entry and exit only";
    // The other orc walks in, and the first body is carried out.
    outside->SetGlobalPosition({420.0f, 300.0f});
    inside->SetGlobalPosition({900.0f, 300.0f});
    match->Step(2);
    ASSERT_EQ(napalm->CreaturesInRange.size(), 1u);
    EXPECT_EQ(napalm->CreaturesInRange[0].Get(), outside);
}

} // namespace
