// The boomerang on a quiet field: three strikes then one explosion, no fourth creature struck,
// its return to its sender, and its ends when the sender goes or its 10 s run out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Canvas/Sprite2D.h"
#include "GameObjects/Projectiles/Types/BoomerangProjectile.h"
#include "ShotFieldTest.h"
#include "Support/TestFiringUnit.h"

namespace {

// Fires boomerangs from a TestFiringUnit, which records hits and impacts, and steps the match
// until they are gone. A boomerang frees itself at the end of its flight, so the tests hold a weak
// reference and look at that before touching the pointer. Creatures are placed and the match
// stepped once before firing. Fire sets up the flight, so a test that wants different flight
// values changes them after that call.
class BoomerangTest : public ShotFieldTest {
protected:
    TestFiringUnit* Sender(Engine::Vector2 at) {
        auto* unit = scene->AddNew<TestFiringUnit>();
        unit->SetGlobalPosition(at);
        return unit;
    }
};

TEST_F(BoomerangTest, ThreeStrikesThenOneImpactAndNoFourthCreatureIsStruck) {
    TestFiringUnit* sender = Sender({100.0f, 300.0f});
    // The fourth stands with the third, so both enter the boomerang in the same step.
    Creature* line[4] = {};
    for (int i = 0; i < 4; ++i) {
        // Gives x of 250, 310, 370 and 370; the last orc differs from the third only by 4 units in
        // y.
        line[i] = StandingOrc({250.0f + 60.0f * static_cast<float>(std::min(i, 2)), 300.0f + (i == 3 ? 4.0f : 0.0f)});
        ASSERT_NE(line[i], nullptr);
    }
    match->Step();
    auto* boomerang = Make<BoomerangProjectile>();
    ASSERT_NE(boomerang, nullptr);
    Engine::WeakRef<BoomerangProjectile> alive(boomerang);
    sender->Connect(*boomerang);
    std::vector<char> order; // 'h' per Hit, 'i' per Impact
    boomerang->Hit.Connect([&](Creature*) { order.push_back('h'); });
    boomerang->Impact.Connect([&](Engine::Vector2) { order.push_back('i'); });
    // Aimed at the fourth orc, so the flight leads through the others, and the third strike must
    // end it although its very target is within reach.
    boomerang->Fire(*sender, line[3]);
    EXPECT_EQ(boomerang->GetGlobalPosition(), sender->GetGlobalPosition());
    StepUntil([&] { return !alive.Get(); }, 600);
    // One string checks the number of signals and their order: the impact comes after the third
    // hit and only once.
    EXPECT_EQ(std::string(order.begin(), order.end()), "hhhi");
    ASSERT_EQ(sender->Hits.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sender->Hits[static_cast<std::size_t>(i)].Get(), line[i]) << i;
    ASSERT_EQ(sender->Impacts.size(), 1u);
    EXPECT_FALSE(alive.Get()) << "freed once its explosion played";
    const auto count = [&](const char* path) { return std::count(match->Sounds().begin(), match->Sounds().end(), path); };
    // The third strike plays the explosion in place of the hit sound, so three hits give two hit
    // sounds.
    EXPECT_EQ(count(BoomerangProjectile::HitSound), 2);
    EXPECT_EQ(count(BoomerangProjectile::ExplosionSound), 1);
}

TEST_F(BoomerangTest, ItStrikesOnlyLivingCreaturesThatAreReadyAndFliesBackToItsSender) {
    TestFiringUnit* sender = Sender({100.0f, 300.0f});
    // Stands halfway between sender and target, so the boomerang has to pass through it.
    Creature* dead = StandingOrc({250.0f, 300.0f});
    Creature* target = StandingOrc({400.0f, 300.0f});
    ASSERT_NE(dead, nullptr);
    ASSERT_NE(target, nullptr);
    match->Step();
    dead->Health = 0.0;
    auto* boomerang = Make<BoomerangProjectile>();
    ASSERT_NE(boomerang, nullptr);
    Engine::WeakRef<BoomerangProjectile> alive(boomerang);
    sender->Connect(*boomerang);
    boomerang->Fire(*sender, target);
    // 300 units at 450 a second take about 0.667 s.
    EXPECT_NEAR(boomerang->TimeToArrive, 300.0 / 450.0, 1e-6);
    // The swerve may go to either side, so its size is checked against the range and its sign
    // against SwerveDirection.
    EXPECT_GE(std::abs(boomerang->TargetSwerveAngle), BoomerangProjectile::SwerveAngleMinRange);
    EXPECT_LE(std::abs(boomerang->TargetSwerveAngle), BoomerangProjectile::SwerveAngleMaxRange);
    EXPECT_EQ(boomerang->TargetSwerveAngle > 0.0, boomerang->SwerveDirection > 0);
    float farthest = 0.0f;
    bool swerved = false, returned = false;
    // The predicate doubles as a probe on every frame. It looks at the weak reference first,
    // because the boomerang may have been freed in the step just made.
    const int frames = StepUntil([&] {
        if (!alive.Get()) return true;
        farthest = std::max(farthest, boomerang->GetGlobalPosition().x - 100.0f);
        swerved = swerved || boomerang->FlightState == BoomerangProjectile::State::Swerve;
        returned = returned || boomerang->FlightState == BoomerangProjectile::State::Return;
        return false;
    }, 900);
    // 600 frames are 10 s; fewer means it was ended by its return and not by running out of time.
    EXPECT_LT(frames, 600) << "back with its sender well inside its 10 s";
    EXPECT_TRUE(swerved);
    EXPECT_TRUE(returned);
    EXPECT_GT(farthest, 290.0f);
    ASSERT_EQ(sender->Hits.size(), 1u) << "the dead orc is passed";
    EXPECT_EQ(sender->Hits[0].Get(), target);
    // A single strike is short of three, so there is no explosion.
    EXPECT_TRUE(sender->Impacts.empty());
}

TEST_F(BoomerangTest, ItGoesWhenItsSenderGoesAndAfterTenSecondsAtTheLatest) {
    {
        TestFiringUnit* sender = Sender({100.0f, 300.0f});
        auto* boomerang = Make<BoomerangProjectile>();
        ASSERT_NE(boomerang, nullptr);
        Engine::WeakRef<BoomerangProjectile> alive(boomerang);
        boomerang->Speed = 1.0; // it would take minutes to get anywhere
        boomerang->Fire(static_cast<Engine::Node2D*>(sender), 1, nullptr);
        // Set after Fire, which works out an arrival time of its own and would overwrite an
        // earlier value.
        boomerang->TimeToArrive = 1000.0;
        match->Step(30);
        // Alive after half a second with its sender present, so its end below can be put down to
        // the sender going.
        ASSERT_TRUE(alive.Get());
        sender->QueueFree();
        match->Step(2);
        EXPECT_FALSE(alive.Get()) << "gone with its sender";
    }
    TestFiringUnit* sender = Sender({100.0f, 300.0f});
    auto* boomerang = Make<BoomerangProjectile>();
    ASSERT_NE(boomerang, nullptr);
    Engine::WeakRef<BoomerangProjectile> alive(boomerang);
    boomerang->Speed = 1.0;
    boomerang->Fire(static_cast<Engine::Node2D*>(sender), 1, nullptr);
    boomerang->TimeToArrive = 1000.0;
    // The sender stays this time, leaving the time limit as the cause; 9.9 s and 10.1 s bracket
    // it.
    match->RunFor(9.9);
    ASSERT_TRUE(alive.Get());
    match->RunFor(0.2);
    EXPECT_FALSE(alive.Get());
}

TEST_F(BoomerangTest, FromStarTenTheExplosionFadesWithTheSendersStarLevel) {
    struct Case {
        std::int64_t star;
        float alpha;
    };
    // Opaque up to star 9, down to 0.62 at star 10, and by star 25 at a floor of 0.05 that star 40
    // does not go below.
    for (const Case c : {Case{9, 1.0f}, Case{10, 0.62f}, Case{25, 0.05f}, Case{40, 0.05f}}) {
        TestFiringUnit* sender = Sender({100.0f, 300.0f});
        sender->StarLevel = c.star;
        auto* boomerang = Make<BoomerangProjectile>();
        ASSERT_NE(boomerang, nullptr);
        boomerang->SetScale({1.5f, 1.5f});
        boomerang->Fire(*sender, nullptr);
        // Called directly, with no strikes before it: the fade depends on the sender's star level
        // and not on the flight.
        boomerang->Explode();
        EXPECT_NEAR(boomerang->ExplosionSprite->GetModulate().a, c.alpha, 1e-4f) << "star " << c.star;
        // Twice the boomerang's own scale of 1.5.
        EXPECT_FLOAT_EQ(boomerang->ExplosionSprite->GetScale().x, 3.0f);
        EXPECT_FALSE(boomerang->Sprite->IsVisible());
        // Clears away both before the next case creates its own pair.
        boomerang->Remove();
        sender->QueueFree();
    }
}

} // namespace
