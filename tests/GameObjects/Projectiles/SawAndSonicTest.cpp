// The saw blade and the sonic wave on a quiet field, reporting to the test field carriage: the
// blade that a creature holds in place and grinds once per 0.44 s, each creature on its own
// cooldown, freed at game over or after its 10 s; the wave that slows and reports each creature
// once by its star level. Neither harms a creature by itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Core/Object.h"
#include "GameObjects/Projectiles/Types/SawProjectile.h"
#include "GameObjects/Projectiles/Types/SonicProjectile.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "Global/Objects/Debuff.h"
#include "ShotFieldTest.h"
#include "Support/TestFieldCarriage.h"
#include "Util/ImmuneTimers.h"

namespace {

class SawAndSonicTest : public ShotFieldTest {
protected:
    void SetUp() override {
        ShotFieldTest::SetUp();
        carriage = TestFieldCarriage::Place(From + Engine::Vector2{0.0f, 300.0f});
        ASSERT_NE(carriage, nullptr);
    }
    void TearDown() override {
        GameScene::IsGameOver = false;
        ShotFieldTest::TearDown();
    }
    // A blade from its layout in the match, thrown right from From, reporting to the carriage.
    SawProjectile* Blade() {
        auto* saw = Make<SawProjectile>();
        if (!saw) return nullptr;
        carriage->Connect(*saw);
        saw->Fire(From, nullptr, From + Engine::Vector2{1000.0f, 0.0f});
        return saw;
    }
    // The frames (counted from now) at which the carriage heard a hit, over `frames` frames.
    std::vector<int> HitFrames(int frames) {
        std::vector<int> at;
        for (int i = 1; i <= frames; ++i) {
            const std::size_t before = carriage->Hits.size();
            match->Step();
            if (carriage->Hits.size() > before) at.push_back(i);
        }
        return at;
    }
    static const Debuff* SlowOn(const Creature& creature) {
        for (const Debuff* d : creature.Debuffs)
            if (d->Type == Debuff::Slowed) return d;
        return nullptr;
    }

    const Engine::Vector2 From{300.0f, 450.0f};
    TestFieldCarriage* carriage = nullptr;
};

// 0.44 s is 26.4 frames at 60 a second: the cooldown ends in the 27th frame after a hit.
constexpr int TickFrames = 27;

TEST_F(SawAndSonicTest, ABlockingCreatureHoldsTheBladeAndIsGroundEveryTickTimeLosingHealthOnlyWhenTheCarriageDeals) {
    Creature* orc = StandingOrc(From + Engine::Vector2{150.0f, 0.0f});
    ASSERT_NE(orc, nullptr);
    match->Step();
    orc->ReadyToFight = false;
    SawProjectile* saw = Blade();
    ASSERT_NE(saw, nullptr);
    EXPECT_EQ(saw->Sprite->GetAnimation(), "windup");
    EXPECT_DOUBLE_EQ(saw->GetTimeToLiveSeconds(), SawProjectile::LifeSeconds);
    match->RunFor(1.0);
    EXPECT_TRUE(carriage->Hits.empty()) << "a creature not ready to fight is not hit";
    EXPECT_EQ(saw->Sprite->GetAnimation(), "default") << "full spin after the wind-up";
    const float heldAt = saw->GetGlobalPosition().x;
    EXPECT_LT(heldAt, orc->GetGlobalPosition().x) << "it still blocks the blade";

    orc->ReadyToFight = true;
    const std::vector<int> hits = HitFrames(150);
    ASSERT_GE(hits.size(), 5u);
    EXPECT_EQ(hits[0], 1);
    for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_EQ(hits[i] - hits[i - 1], TickFrames) << i;
    EXPECT_TRUE(Played(SawProjectile::HitSound));
    EXPECT_NEAR(saw->GetGlobalPosition().x, heldAt, 0.5f) << "held in place while it grinds";
    EXPECT_EQ(orc->Health, orc->MaxHealth) << "the blade harms nobody itself";

    carriage->DealOnReport = 10.0;
    HitFrames(TickFrames);
    EXPECT_DOUBLE_EQ(orc->MaxHealth - orc->Health, 10.0);

    // Once it dies, the body no longer holds the blade.
    orc->InflictDamage(orc->MaxHealth * 2.0);
    const std::size_t dealt = carriage->Hits.size();
    match->RunFor(0.5);
    EXPECT_GT(saw->GetGlobalPosition().x, orc->GetGlobalPosition().x);
    EXPECT_EQ(carriage->Hits.size(), dealt);
}

TEST_F(SawAndSonicTest, TwoCreaturesTouchedByOneBladeEachRunOnTheirOwnCooldown) {
    Creature* first = StandingOrc(From + Engine::Vector2{120.0f, 0.0f});
    Creature* second = StandingOrc(From + Engine::Vector2{200.0f, 0.0f});
    ASSERT_TRUE(first && second);
    match->Step();
    SawProjectile* saw = Blade();
    ASSERT_NE(saw, nullptr);
    int frame = 0;
    const auto stepUntilHits = [&](std::size_t count) {
        while (carriage->Hits.size() < count && frame < 600) {
            match->Step();
            ++frame;
        }
        return frame;
    };
    const int firstHit = stepUntilHits(1);
    ASSERT_EQ(carriage->Hits.back().Get(), first);
    first->SetGlobalPosition(From + Engine::Vector2{120.0f, 300.0f}); // steps aside

    const int secondHit = stepUntilHits(2);
    ASSERT_EQ(carriage->Hits.back().Get(), second);
    EXPECT_LT(secondHit - firstHit, TickFrames) << "the first one's cooldown does not hold back the second";

    // The first steps back in front of the blade while the second steps aside: it is ground
    // again when its own cooldown ends, not the second's.
    const Engine::Vector2 blocking = second->GetGlobalPosition();
    second->SetGlobalPosition(From + Engine::Vector2{200.0f, -300.0f});
    first->SetGlobalPosition(blocking);
    const int again = stepUntilHits(3);
    ASSERT_EQ(carriage->Hits.back().Get(), first);
    EXPECT_EQ(again - firstHit, TickFrames);
    EXPECT_LT(again, secondHit + TickFrames);
    EXPECT_TRUE(saw->IsBlacklisted(second->Id)) << "the second's cooldown still runs";
}

TEST_F(SawAndSonicTest, ABladeIsFreedAtTheEndOfItsTenSecondsOrOnceTheGameIsOver) {
    struct Case {
        bool gameOver;
        double seconds;
    };
    for (const Case c : {Case{false, SawProjectile::LifeSeconds}, Case{true, 2.0 / 60.0}}) {
        SCOPED_TRACE(c.gameOver);
        SawProjectile* saw = Blade();
        ASSERT_NE(saw, nullptr);
        Engine::WeakRef<SawProjectile> alive(saw);
        match->RunFor(0.5);
        ASSERT_TRUE(alive.Get());
        GameScene::IsGameOver = c.gameOver;
        match->RunFor(c.seconds - 0.5 - 2.0 / 60.0 > 0.0 ? c.seconds - 0.5 - 2.0 / 60.0 : 0.0);
        if (!c.gameOver) {
            EXPECT_TRUE(alive.Get()) << "still flying just before its end";
        }
        match->Step(3);
        EXPECT_FALSE(alive.Get());
        EXPECT_EQ(carriage->Expirations, 1) << "the life's end is an expiry, a game over is not";
        GameScene::IsGameOver = false;
    }
}

TEST_F(SawAndSonicTest, AWaveSlowsEachCreatureByItsStarLevelAndFliesAtThreeFiftyPlusATenthOfTheMultiplier) {
    struct Case {
        std::int64_t star;
        double reduction;
        double seconds;
        double heldReduction; // what the creature's cap on the total slow leaves
    };
    for (const Case c : {Case{1, 0.25, 2.0, 0.25}, Case{3, 0.45, 4.5, 0.45}, Case{9, 1.05, 12.0, 0.95}}) {
        SCOPED_TRACE(c.star);
        carriage->StarLevel = c.star;
        Creature* orc = StandingOrc(From + Engine::Vector2{200.0f, 0.0f});
        ASSERT_NE(orc, nullptr);
        match->Step();
        auto* wave = Make<SonicProjectile>();
        ASSERT_NE(wave, nullptr);
        carriage->Connect(*wave);
        wave->Fire(*carriage, From, orc);
        const double speed = 350.0 + 0.1 * DefensiveCarriage::GetDefaultMultiplier(c.star);
        EXPECT_NEAR(wave->velocity.Length(), speed, 1e-3);
        EXPECT_NEAR(wave->velocity.x, speed, 1e-3) << "toward the target for an aim of (0, 0)";
        StepUntil([&] { return !carriage->Hits.empty(); }, 120);
        ASSERT_EQ(carriage->Hits.size(), 1u);
        EXPECT_EQ(carriage->Hits[0].Get(), orc);
        const Debuff* slow = SlowOn(*orc);
        ASSERT_NE(slow, nullptr);
        EXPECT_NEAR(slow->TimeToExpireSecs, c.seconds, 1e-9);
        EXPECT_NEAR(slow->GetSpeedReductionPercent(), c.reduction, 1e-9);
        EXPECT_NEAR(orc->SpeedReductionPercent, c.heldReduction, 1e-9);
        EXPECT_TRUE(Played(SonicProjectile::HitSound));
        EXPECT_EQ(orc->Health, orc->MaxHealth) << "the wave harms nobody itself";
        carriage->Hits.clear();
        orc->QueueFree();
        match->RunFor(SonicProjectile::LifeSeconds);
    }
}

TEST_F(SawAndSonicTest, ACreatureWalkingBackIntoTheWaveIsHitOnceAndTheWaveGoesAfterFourSeconds) {
    Creature* orc = StandingOrc(From + Engine::Vector2{150.0f, 0.0f});
    ASSERT_NE(orc, nullptr);
    match->Step();
    auto* wave = Make<SonicProjectile>();
    ASSERT_NE(wave, nullptr);
    carriage->Connect(*wave);
    Engine::WeakRef<SonicProjectile> alive(wave);
    wave->Fire(*carriage, From, nullptr, From + Engine::Vector2{1000.0f, 0.0f});
    match->RunFor(1.0);
    ASSERT_EQ(carriage->Hits.size(), 1u);
    ASSERT_GT(wave->GetGlobalPosition().x, orc->GetGlobalPosition().x + 60.0f) << "it passed through";
    orc->SetGlobalPosition(wave->GetGlobalPosition() + Engine::Vector2{30.0f, 0.0f}); // back in its way
    match->RunFor(0.5);
    EXPECT_EQ(carriage->Hits.size(), 1u);
    EXPECT_EQ(orc->ImmTimers->get_debuff_count(Debuff::Slowed), 1);
    match->RunFor(SonicProjectile::LifeSeconds - 1.5 - 2.0 / 60.0);
    EXPECT_TRUE(alive.Get());
    match->Step(3);
    EXPECT_FALSE(alive.Get());
}

} // namespace
