// The mine on a quiet field, thrown by the test field carriage: how far a throw carries, when it
// goes off, its second blast, its life and its fade, and that it harms nobody by itself.
#include <gtest/gtest.h>

#include "Engine/Core/Object.h"
#include "GameObjects/Projectiles/Types/Mine.h"
#include "Global/Rand.h"
#include "ShotFieldTest.h"
#include "Support/TestFieldCarriage.h"

namespace {

class MineTest : public ShotFieldTest {
protected:
    void SetUp() override {
        ShotFieldTest::SetUp();
        // The carriage stands 200 px away from the throwing point, and the tests use it to record
        // the explosions and expirations of mines connected to it.
        carriage = TestFieldCarriage::Place(From + Engine::Vector2{0.0f, -200.0f});
        ASSERT_NE(carriage, nullptr);
    }
    // A mine from its layout in the match, thrown at the point as it stands.
    Mine* Throw(Engine::Vector2 at, int explosions = 1) {
        auto* mine = Make<Mine>();
        if (!mine) return nullptr;
        // Listener and number of explosions are set before Place starts the throw, so they already
        // hold for whatever happens in flight or on landing.
        carriage->Connect(*mine);
        mine->number_of_explosions = explosions;
        mine->Place(*carriage, From, Mine::Target(at), false);
        return mine;
    }
    Mine* Landed(Engine::Vector2 at, int explosions = 1) {
        Mine* mine = Throw(at, explosions);
        // Waits at most 120 steps for the landing. A null mine is passed on unchanged for the
        // caller to assert on.
        if (mine) StepUntil([&] { return !mine->traveling; }, 120);
        return mine;
    }
    const Engine::Vector2 From{600.0f, 1200.0f};
    TestFieldCarriage* carriage = nullptr;
};

TEST_F(MineTest, AThrowAt650PixelsLandsShortAbout290PixelsOut) {
    Mine* mine = Throw(From + Engine::Vector2{650.0f, 0.0f});
    ASSERT_NE(mine, nullptr);
    const int frames = StepUntil([&] { return !mine->traveling; }, 300);
    ASSERT_LE(frames, 300);
    // Aiming at 650 px doesn't carry the mine that far: it must come down between 284 and 300 px
    // from the throwing point.
    EXPECT_NEAR(mine->GetGlobalPosition().DistanceTo(From), 292.0f, 8.0f);
    EXPECT_EQ(mine->GetZIndex(), Global::Z_OnFloor);
    EXPECT_TRUE(Played(Mine::DropSound));
    EXPECT_TRUE(Played(Mine::LandSound));
}

TEST_F(MineTest, ACreatureTouchedInFlightSetsItOffOnLandingOnlyIfStillOnIt) {
    for (const bool leaves : {false, true}) {
        SCOPED_TRACE(leaves);
        // The orc stands at 35 px and the throw aims at 20 px, so the mine touches the orc's body
        // while still in the air.
        Creature* orc = StandingOrc(From + Engine::Vector2{35.0f, 0.0f});
        ASSERT_NE(orc, nullptr);
        match->Step();
        // Both passes share one carriage, so the blast recorded in the first must be cleared or
        // the second would find it and fail.
        carriage->Explosions.clear();
        Mine* mine = Throw(From + Engine::Vector2{20.0f, 0.0f});
        ASSERT_NE(mine, nullptr);
        Engine::WeakRef<Mine> alive(mine);
        StepUntil([&] { return mine->creature_in_body.Get() != nullptr; }, 60);
        ASSERT_EQ(mine->creature_in_body.Get(), orc) << "it flies over the orc";
        // The orc is moved after the touch is recorded and before the landing. This separates
        // having been touched in flight from still being on the mine when it lands.
        if (leaves) orc->SetGlobalPosition(From + Engine::Vector2{0.0f, 500.0f});
        StepUntil([&] { return !alive.Get() || !mine->traveling; }, 120);
        ASSERT_TRUE(alive.Get());
        if (leaves) {
            EXPECT_TRUE(carriage->Explosions.empty()) << "it waits armed";
            EXPECT_FALSE(mine->exploding);
        } else {
            ASSERT_EQ(carriage->Explosions.size(), 1u);
            EXPECT_EQ(carriage->Explosions[0].Get(), orc);
            // The mine only reports whom it went off at; with a carriage that merely records this,
            // the orc keeps its full health.
            EXPECT_EQ(orc->Health, orc->MaxHealth) << "the mine harms nobody itself";
        }
        orc->QueueFree();
        mine->QueueFree();
        // Lets both queued deletions take effect, so the second pass starts without the first orc
        // or mine on the field.
        match->Step();
    }
}

TEST_F(MineTest, WithTwoExplosionsItArmsAgainIgnoresWhoStandsOnItAndItsLifeHoldsWhileItExplodes) {
    Mine* mine = Landed(From + Engine::Vector2{100.0f, 0.0f}, 2);
    ASSERT_NE(mine, nullptr);
    Engine::WeakRef<Mine> alive(mine);
    Creature* first = StandingOrc(mine->GetGlobalPosition());
    ASSERT_NE(first, nullptr);
    StepUntil([&] { return !carriage->Explosions.empty(); }, 10);
    ASSERT_EQ(carriage->Explosions.size(), 1u);
    ASSERT_TRUE(mine->exploding);
    // One of the two blasts is still left, so the mine doesn't count as expired while the first
    // one plays.
    EXPECT_FALSE(mine->IsExpired());
    const double life = mine->ttl;
    // Ten steps would take about 0.17 s off a running life, so an unchanged value shows that the
    // countdown has stopped.
    match->Step(10);
    EXPECT_EQ(mine->ttl, life) << "its life holds while it explodes";
    StepUntil([&] { return !mine->exploding; }, 120);
    ASSERT_TRUE(alive.Get());
    match->RunFor(0.5);
    EXPECT_EQ(carriage->Explosions.size(), 1u) << "the orc already on it does not set it off again";
    // Someone new has to step on the mine to set it off again, so a second orc is put 4 px from
    // its centre while the first stays where it was.
    Creature* second = StandingOrc(mine->GetGlobalPosition() + Engine::Vector2{4.0f, 0.0f});
    ASSERT_NE(second, nullptr);
    StepUntil([&] { return carriage->Explosions.size() == 2u; }, 10);
    ASSERT_EQ(carriage->Explosions.size(), 2u);
    EXPECT_EQ(carriage->Explosions[1].Get(), second);
    // With its last blast used the mine counts as expired at once, although the node lives on
    // until the explosion has played out.
    EXPECT_TRUE(mine->IsExpired());
    match->RunFor(1.5);
    EXPECT_FALSE(alive.Get()) << "freed after its last blast";
    EXPECT_TRUE(Played(Mine::ExplosionSound));
}

TEST_F(MineTest, AnUntouchedMineExpiresAfter90Seconds) {
    Mine* mine = Throw(From + Engine::Vector2{100.0f, 0.0f});
    ASSERT_NE(mine, nullptr);
    Engine::WeakRef<Mine> alive(mine);
    // The life is timed from the throw and not from the landing. At 89.9 s the mine must still
    // exist, and at 90.1 s it must be gone after reporting its expiry exactly once.
    match->RunFor(89.9);
    ASSERT_TRUE(alive.Get());
    EXPECT_EQ(carriage->Expirations, 0);
    match->RunFor(0.2);
    EXPECT_FALSE(alive.Get());
    EXPECT_EQ(carriage->Expirations, 1);
}

TEST_F(MineTest, TheFadeFiguresOfBothModes) {
    struct Case {
        std::int64_t star;
        bool low;
        double opacity;
        float start;
        double to;
        double seconds;
    };
    // The final opacity falls as the star rises: 0.1 at one star and 0.03 at four, or 0.05 and
    // 0.01 at one and five stars with low effects. The placer's own opacity is an upper bound on
    // both ends, so at 0.02 the mine starts and stays at 0.02.
    for (const Case c : {Case{1, false, 1.0, 1.0f, 0.1, 1.25}, Case{4, false, 1.0, 1.0f, 0.03, 1.25},
                         Case{1, false, 0.02, 0.02f, 0.02, 1.25}, Case{1, true, 1.0, 0.05f, 0.05, 0.33},
                         Case{5, true, 1.0, 0.05f, 0.01, 0.33}, Case{1, true, 0.03, 0.03f, 0.03, 0.33}}) {
        SCOPED_TRACE(c.star);
        SCOPED_TRACE(c.low);
        auto* mine = Make<Mine>();
        ASSERT_NE(mine, nullptr);
        Mine::Placer placer{From, c.star, 0.0, 400.0, c.opacity};
        mine->Place(placer, From, Mine::Target(From + Engine::Vector2{50.0f, 0.0f}), false, c.low);
        EXPECT_FLOAT_EQ(mine->GetModulate().a, c.start);
        EXPECT_DOUBLE_EQ(mine->FadeToAlpha, c.to);
        EXPECT_DOUBLE_EQ(mine->FadeSeconds, c.seconds);
        match->RunFor(1.9);
        EXPECT_FLOAT_EQ(mine->GetModulate().a, c.start) << "no fade before 2 s";
        // The fade begins at 2 s, so the two runs together end 0.1 s after it should be complete:
        // at 3.35 s in normal mode and 2.43 s with low effects.
        match->RunFor(0.2 + c.seconds);
        EXPECT_NEAR(mine->GetModulate().a, c.to, 1e-4);
        mine->QueueFree();
    }
}

TEST_F(MineTest, ARandomisedThrowAtACreatureAimsBetweenTheObjectiveAndItWithinTheRing) {
    // A fixed seed makes the draws the same on each run, so a failure can be repeated.
    Rand::Init(7);
    Mine::Placer placer{From, 1, 100.0, 300.0, 1.0};
    const Engine::Vector2 objective = GameScene::GetObjectivePosition();
    const Engine::Vector2 target = From + Engine::Vector2{150.0f, 0.0f};
    for (int i = 0; i < 20; ++i) {
        const Engine::Vector2 p = Mine::GetRandomPositionBetween(objective, target, placer);
        // A ratio of lengths has no sign, so a point on the far side of the objective would pass
        // it. The dot product below rules that out: close to 1, it puts the point on the line from
        // the objective towards the target.
        const float along = (p - objective).Length() / (target - objective).Length();
        EXPECT_LE(along, 1.0001f);
        EXPECT_NEAR((p - objective).Normalized().Dot((target - objective).Normalized()), 1.0f, 1e-3f);
        const float d = p.DistanceTo(From);
        // The ring runs from 100 to 300 px around the placer, not around the target; the extra 0.1
        // at each end absorbs float rounding.
        EXPECT_GE(d, 99.9f);
        EXPECT_LE(d, 300.1f);
    }
    // Without a target there is no line to keep to, so only the distance from the placer is
    // checked.
    for (int i = 0; i < 20; ++i) {
        const float d = Mine::GetRandomNearbyPosition(placer).DistanceTo(From);
        EXPECT_GE(d, 99.9f);
        EXPECT_LE(d, 300.1f);
    }
}

} // namespace
