// The rocket, the missile and the life shot on a quiet field: what each reports and when it goes,
// the rocket's blast, and the missile's search for a new target.
#include <gtest/gtest.h>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Canvas/Sprite2D.h"
#include "GameObjects/Projectiles/Types/BazookaProjectile.h"
#include "GameObjects/Projectiles/Types/LifeProjectile.h"
#include "GameObjects/Projectiles/Types/MissileProjectile.h"
#include "ShotFieldTest.h"
#include "Support/TestFiringUnit.h"

namespace {

using BazookaTest = ShotFieldTest;

// Covers the hit path: the rocket reports once, stays in the scene while its blast plays, then
// goes. At double speed it covers 1900 units a second, about 31.7 a frame, so the 190 units take
// at most 6 frames.
TEST_F(BazookaTest, ARocketExplodesOnTheFirstCreatureReportsItAndGoesWhenItsBlastHasPlayed) {
    const Engine::Vector2 start{200.0f, 300.0f};
    Creature* orc = StandingOrc(start + Engine::Vector2{190.0f, 0.0f});
    ASSERT_NE(orc, nullptr);
    match->Step();
    GameVars::GameSpeed = 2.0; // the rocket's steps scale by it
    auto* rocket = Make<BazookaProjectile>();
    ASSERT_NE(rocket, nullptr);
    Engine::WeakRef<BazookaProjectile> alive(rocket);
    TestFiringUnit bazooka;
    bazooka.Connect(*rocket);
    rocket->AddExplosionScale = {1.0f, 1.0f};
    rocket->Fire(start, orc);
    // The wait ends on the frame of the hit, so the checks below see the blast just begun. Without
    // a hit it returns 61, which fails the bound of 6 as well.
    const int frames = StepUntil([&] { return !bazooka.Hits.empty(); }, 60);
    EXPECT_LE(frames, 6) << "190 units at 950 x 2 a second";
    ASSERT_EQ(bazooka.Hits.size(), 1u);
    EXPECT_EQ(bazooka.Hits[0].Get(), orc);
    ASSERT_TRUE(alive.Get());
    EXPECT_TRUE(rocket->exploding);
    EXPECT_EQ(rocket->Velocity, Engine::Vector2{});
    EXPECT_FALSE(rocket->Rocket->IsVisible());
    EXPECT_TRUE(rocket->Explosion->IsVisible());
    EXPECT_FLOAT_EQ(rocket->Explosion->GetScale().x, 9.0f);
    EXPECT_EQ(rocket->Explosion->GetZIndex(), Global::Z_Units + 1);
    EXPECT_TRUE(Played(BazookaProjectile::ExplosionSound));
    match->RunFor(1.0);
    EXPECT_FALSE(alive.Get());
    EXPECT_EQ(bazooka.Hits.size(), 1u);
}

// At 950 a second, 4 s cover 3800 of the 4900 units to the aim point, so time ends this flight,
// not arrival.
TEST_F(BazookaTest, ARocketThatMeetsNothingGoesAtFourSecondsWithoutExploding) {
    auto* rocket = Make<BazookaProjectile>();
    ASSERT_NE(rocket, nullptr);
    Engine::WeakRef<BazookaProjectile> alive(rocket);
    TestFiringUnit bazooka;
    bazooka.Connect(*rocket);
    // The flag lives in the test because it is read after the rocket and its Explosion are gone.
    bool blasted = false;
    rocket->Explosion->AnimationChanged.Connect([&] { blasted = true; });
    rocket->Fire({100.0f, 100.0f}, nullptr, {100.0f, 5000.0f});
    // 237 frames here and 6 more below: the end at frame 240 falls between the two checks.
    match->RunFor(3.95);
    ASSERT_TRUE(alive.Get());
    EXPECT_FALSE(rocket->exploding);
    match->RunFor(0.1);
    EXPECT_FALSE(alive.Get());
    EXPECT_EQ(bazooka.Expirations, 1);
    EXPECT_TRUE(bazooka.Hits.empty());
    EXPECT_FALSE(blasted);
}

using MissileTest = ShotFieldTest;

// The search is centred on the dead target, not on the missile. After three steps of 12.5 units
// the missile is some 230 from nearMissile and 690 from besideTarget, so a search around the
// missile would pick the other one.
TEST_F(MissileTest, AMissileWhoseTargetDiesTurnsToTheNearestCreatureWithin450OfWhereItStood) {
    const Engine::Vector2 start{100.0f, 300.0f};
    Creature* target = StandingOrc({700.0f, 300.0f});
    Creature* besideTarget = StandingOrc({700.0f, 700.0f});  // 400 from the target
    Creature* nearMissile = StandingOrc({250.0f, 500.0f});   // nearer the missile, 492 from the target
    ASSERT_NE(target, nullptr);
    ASSERT_NE(besideTarget, nullptr);
    ASSERT_NE(nearMissile, nullptr);
    match->Step();
    auto* missile = Make<MissileProjectile>();
    ASSERT_NE(missile, nullptr);
    TestFiringUnit launcher;
    launcher.Connect(*missile);
    missile->Fire(start, target);
    EXPECT_EQ(missile->GetZIndex(), Global::Z_Units + 1);
    match->Step(3);
    target->Health = 0.0;
    match->Step();
    EXPECT_EQ(missile->Target.Get(), besideTarget);
    // The new target is about a second away at 750 a second. The wait stops on the frame of the
    // hit, while the missile is still there to be read.
    StepUntil([&] { return !launcher.Hits.empty(); }, 240);
    ASSERT_EQ(launcher.Hits.size(), 1u);
    EXPECT_EQ(launcher.Hits[0].Get(), besideTarget);
    EXPECT_TRUE(missile->exploding);
    EXPECT_TRUE(Played(MissileProjectile::ExplosionSound));
}

// The creature called later is about 816 from the dead target, too far for the first search. It
// stands 420 off the line of flight, so the missile has it within 450 from x = 500 - sqrt(450 x
// 450 - 420 x 420), about 338.
TEST_F(MissileTest, WithNoneNearTheDeadTargetItFliesStraightAndSearchesAroundItselfEachStep) {
    const Engine::Vector2 start{100.0f, 300.0f};
    Creature* target = StandingOrc({1200.0f, 300.0f});
    // Off the missile's line: it comes within 450 once the missile is past x 338.
    Creature* later = StandingOrc({500.0f, 720.0f});
    ASSERT_NE(target, nullptr);
    ASSERT_NE(later, nullptr);
    match->Step();
    auto* missile = Make<MissileProjectile>();
    ASSERT_NE(missile, nullptr);
    TestFiringUnit launcher;
    launcher.Connect(*missile);
    missile->Fire(start, target);
    match->Step(2);
    target->Health = 0.0;
    match->Step();
    EXPECT_FALSE(missile->Target.Get()) << "nothing within 450 of the dead target";
    const Engine::Vector2 heading = missile->Velocity;
    // Thirteen steps in all bring the missile to about x 262, short of 338, so no target may
    // appear yet.
    match->Step(10);
    EXPECT_EQ(missile->Velocity, heading) << "it flies on straight";
    EXPECT_FALSE(missile->Target.Get());
    StepUntil([&] { return missile->Target.Get() != nullptr; }, 60);
    EXPECT_EQ(missile->Target.Get(), later);
    EXPECT_GT(missile->GetGlobalPosition().x, 338.0f);
    EXPECT_LT(missile->GetGlobalPosition().x, 338.0f + 2.0f * 12.5f) << "taken on the first step it came within 450";
}

// The orc is about 335 from the launch point, inside 450, yet 150 off the line of flight: a
// missile that searched would take it, one that flies straight passes it by.
TEST_F(MissileTest, ANonGuidedMissileNeverSteers) {
    Creature* orc = StandingOrc({400.0f, 450.0f});
    ASSERT_NE(orc, nullptr);
    match->Step();
    auto* missile = Make<MissileProjectile>();
    ASSERT_NE(missile, nullptr);
    missile->FireNonGuided({100.0f, 300.0f}, {900.0f, 300.0f});
    match->Step(20);
    EXPECT_FALSE(missile->Target.Get());
    EXPECT_NEAR(missile->GetGlobalPosition().y, 300.0f, 1e-3f);
    EXPECT_NEAR(missile->Velocity.x, 750.0f, 1e-3f);
    // Meeting nothing, it goes at 4 s without a blast.
    Engine::WeakRef<MissileProjectile> alive(missile);
    // The 20 steps above are a third of a second, so this ends at about 4.03 s.
    match->RunFor(3.7);
    EXPECT_FALSE(alive.Get());
}

using LifeShotTest = ShotFieldTest;

// The shot is freed on the frame of its hit, so after the wait only the weak reference may be
// asked, not the pointer.
TEST_F(LifeShotTest, ALifeShotReportsTheCreatureItStrikesAndGoesAtOnce) {
    const Engine::Vector2 start{200.0f, 200.0f};
    Creature* orc = StandingOrc(start + Engine::Vector2{0.0f, 120.0f});
    ASSERT_NE(orc, nullptr);
    match->Step();
    auto* shot = Make<LifeProjectile>();
    ASSERT_NE(shot, nullptr);
    Engine::WeakRef<LifeProjectile> alive(shot);
    TestFiringUnit life;
    life.Connect(*shot);
    shot->Fire(start, orc);
    EXPECT_DOUBLE_EQ(shot->RemainingTimeToLiveSeconds, 4.0);
    StepUntil([&] { return !life.Hits.empty(); }, 60);
    ASSERT_EQ(life.Hits.size(), 1u);
    EXPECT_EQ(life.Hits[0].Get(), orc);
    EXPECT_FALSE(alive.Get()) << "gone at the end of the frame of its hit";
}

} // namespace
