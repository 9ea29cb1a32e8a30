// The grenade on a quiet field: its launch speeds and cap, coming to rest and the fuse, the
// explosion's point and its faint effect in the low-effects mode.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Projectiles/Types/GrenadeProjectile.h"
#include "Global/GameConfig.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Support/QuietFieldMatchTest.h"
#include "Support/TestFiringUnit.h"

namespace {

TEST(GrenadeProjectile, LaunchSpeedsFollowTheFortyFiveDegreeThrowUpToTheCap) {
    // Each row is a throw distance with the speed expected on both axes. At forty-five degrees the
    // launch speed is sqrt(distance * 800), so 200 gives 400 and 400 * sqrt(0.5) = 282.8427 per
    // axis. For 1000 the formula gives about 894, which the cap lowers to 650. Zero distance must
    // give zero speed.
    struct Case {
        double distance, each;
    };
    for (const Case c : {Case{200.0, 282.8427}, Case{1000.0, 650.0 * std::sqrt(0.5)}, Case{0.0, 0.0}}) {
        const auto [horizontal, vertical] = GrenadeProjectile::CalculateInitialVelocities(c.distance);
        EXPECT_NEAR(horizontal, c.each, 1e-3) << c.distance;
        EXPECT_NEAR(vertical, c.each, 1e-3) << c.distance;
    }
    // The cap's reach, 650^2 / 800.
    const auto [h, v] = GrenadeProjectile::CalculateInitialVelocities(1000.0);
    // Time in the air is 2v / 800 and the ground covered is h times that. With h and v both 650 *
    // sqrt(0.5), 2hv is 422500, and dividing by 800 gives 528.125.
    EXPECT_NEAR(2.0 * h * v / 800.0, 528.125, 1e-6);
}

class GrenadeMatchTest : public QuietFieldMatchTest {
protected:
    // The low-effects setting lives in the global config and outlasts the fixture, so it is put
    // back after each test, even one that stopped at a failed assertion.
    void TearDown() override {
        Global::Config().SetValue("low_effects_mode", false, "Display");
        QuietFieldMatchTest::TearDown();
    }
    // Returns null when the layout can't be loaded, so callers assert on the result. The scene
    // takes ownership through release(), which makes the returned pointer a borrowed one.
    GrenadeProjectile* Make() {
        const std::shared_ptr<Engine::Layout> layout = Global::Resources().GetAs<Engine::Layout>(GrenadeProjectile::LayoutPath);
        if (!layout) return nullptr;
        return static_cast<GrenadeProjectile*>(scene->AddChild(layout->InstantiateAs<GrenadeProjectile>().release()));
    }
};

TEST_F(GrenadeMatchTest, LandingAtFifteenItRestsAndExplodesThreeQuartersOfASecondLaterAtItsPoint) {
    GrenadeProjectile* grenade = Make();
    ASSERT_NE(grenade, nullptr);
    TestFiringUnit unit;
    unit.Connect(*grenade);
    const Engine::Vector2 start{400.0f, 120.0f};
    grenade->Fire(start, nullptr, start + Engine::Vector2{200.0f, 0.0f});
    EXPECT_NEAR(grenade->ground_velocity.x, 282.84f, 0.01f);
    EXPECT_NEAR(grenade->height_velocity, 282.84, 0.01);
    // Just above the ground, falling so that it meets it at 15.
    grenade->ground_velocity = {};
    // With the sideways speed cleared above, the grenade lands where it was fired, which is why
    // the impact point can be compared with the start exactly further down.
    grenade->height_offset = 0.01;
    // One step of gravity takes 800 / 60 = 13.33 off the speed. Starting at -1.67, the grenade
    // therefore reaches the ground at -15, the speed at which it should rest and not bounce.
    grenade->height_velocity = -15.0 + 800.0 * MatchHarness::FrameSeconds;
    match->Step();
    EXPECT_EQ(grenade->height_offset, 0.0);
    EXPECT_EQ(grenade->height_velocity, 0.0) << "rests at once: no bounce";
    // The landing step already counts as the first frame. A rest of 0.75 s is 45 steps, and the
    // range of 45 to 46 leaves room for rounding in the summed frame times.
    int frames = 1;
    while (unit.Impacts.empty() && frames < 120) {
        match->Step();
        ++frames;
    }
    EXPECT_GE(frames, 45);
    EXPECT_LE(frames, 46) << "0.75 s of rest at 60 steps a second";
    ASSERT_EQ(unit.Impacts.size(), 1u);
    EXPECT_EQ(unit.Impacts[0], start);
    EXPECT_TRUE(unit.Hits.empty());
    ASSERT_NE(grenade->explosion, nullptr);
    EXPECT_FLOAT_EQ(grenade->explosion->GetModulate().a, 1.0f);
    EXPECT_FLOAT_EQ(grenade->explosion->GetScale().x, 3.0f);
}

TEST_F(GrenadeMatchTest, AThrowCappedAtSixFiftyComesToRestAndExplodesFaintlyInLowEffectsMode) {
    Global::Config().SetValue("low_effects_mode", true, "Display");
    GrenadeProjectile* grenade = Make();
    ASSERT_NE(grenade, nullptr);
    Engine::WeakRef<GrenadeProjectile> alive(grenade);
    TestFiringUnit unit;
    unit.Connect(*grenade);
    float alpha = -1.0f;
    // The opacity is read inside the signal because the grenade and its explosion are gone by the
    // end of the test. The value -1 marks an impact that never came or had no explosion, and it
    // can't match the expected 0.15.
    grenade->Impact.Connect([&](Engine::Vector2) { alpha = grenade->explosion ? grenade->explosion->GetModulate().a : -1.0f; });
    const Engine::Vector2 start{200.0f, 120.0f};
    grenade->Fire(start, nullptr, start + Engine::Vector2{1000.0f, 0.0f});
    EXPECT_NEAR(grenade->ground_velocity.x, 650.0 * std::sqrt(0.5), 0.01);
    // Four seconds cover the flight, the bounces and the fuse in one go. The exact landing point
    // isn't computed, only bounded below.
    match->RunFor(4.0);
    ASSERT_EQ(unit.Impacts.size(), 1u);
    EXPECT_GT(unit.Impacts[0].x - start.x, 500.0f) << "from height 50 and bouncing it rests beyond the formula's reach";
    EXPECT_LT(unit.Impacts[0].x - start.x, 1000.0f) << "short of the aim point";
    EXPECT_FLOAT_EQ(alpha, 0.15f);
    match->RunFor(2.0);
    EXPECT_FALSE(alive.Get()) << "freed once its explosion played out";
}

} // namespace
