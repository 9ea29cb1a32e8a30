// Gems: their tiers and sizes, when a lying gem is picked up and collected, the homing flight and
// its 4 s limit, one payment per lease, and the miners' clock.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Engine/Canvas/Sprite2D.h"
#include "GameObjects/Items/Gem.h"
#include "GameObjects/Items/GemType.h"
#include "GameObjects/Items/MineManager.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/GameVars.h"
#include "Global/Relics/MiningEfficiencyRelic.h"
#include "Global/Relics/Relic.h"
#include "Pools/GemPool.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "Util/GameTimer.h"

namespace {
// One frame in seconds, for tests that advance single gems by hand while the rest of the match
// stands still.
constexpr double Step = 1.0 / 60.0;

// Runs each test in a quiet match with a train; reports and paid gather the payments of all gems
// made by Place.
class GemMatch : public ::testing::Test {
protected:
    void SetUp() override {
        match = std::make_unique<MatchHarness>();
        match->StartQuietField();
        scene = match->Scene();
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(scene->gem_pool, nullptr);
        train = scene->GetTrain();
        ASSERT_TRUE(train && train->Head());
    }
    // Read anew at each call, so an offset counts from where the engine is at that moment.
    Engine::Vector2 EnginePosition() const { return train->Head()->GetGlobalPosition(); }
    // A gem leased, put at the offset from the engine, added to the match and given its value,
    // as the match's creators do.
    Gem* Place(Engine::Vector2 offset, std::int64_t value = 7) {
        // Returns null when the pool lends nothing, so callers check the result first.
        Gem* gem = scene->gem_pool->Acquire();
        if (!gem) return nullptr;
        gem->Collected.Connect([this](const LargeNumber& v) {
            ++reports;
            paid = v;
        });
        gem->SetPosition(EnginePosition() + offset);
        scene->AddChild(gem);
        // The value comes last: a pooled gem already has its parts, so this assignment completes
        // its setup, after it has its place and its parent.
        gem->Value = LargeNumber::from_int(value);
        return gem;
    }

    std::unique_ptr<MatchHarness> match;
    GameScene* scene = nullptr;
    Train* train = nullptr;
    int reports = 0;
    LargeNumber paid;
};
} // namespace

TEST(GemType, TiersSheetCellsAndSizesFollowTheValue) {
    struct Row {
        LargeNumber value;
        GemType type;
        float cell;
        float size;
    };
    // Within a tier the size runs from 1.0 at the lowest value to 1.3 at the highest, as with 50
    // and 499. Zero and negative values fall to Blue at 1.3, and the open-ended top tier is 1.3
    // from its first value on. Each tier's cell lies 32 further along the sheet.
    const Row rows[] = {
        {LargeNumber::from_int(0), GemType::Blue, 0.0f, 1.3f},
        {LargeNumber::from_int(-5), GemType::Blue, 0.0f, 1.3f},
        {LargeNumber::from_int(1), GemType::Blue, 0.0f, 1.0f},
        {LargeNumber::from_int(49), GemType::Blue, 0.0f, 1.3f},
        {LargeNumber::from_int(50), GemType::Red, 32.0f, 1.0f},
        {LargeNumber::from_int(100), GemType::Green, 64.0f, 1.0f},
        {LargeNumber::from_int(499), GemType::Yellow, 96.0f, 1.3f},
        {LargeNumber::from_int(500), GemType::Pink, 128.0f, 1.0f},
        {LargeNumber::from_int(4999), GemType::Orange, 160.0f, 1.3f},
        {LargeNumber::from_int(5000), GemType::Purple, 192.0f, 1.3f},
        // Far past a 64-bit integer: still the top tier, never a wrapped, negative size.
        {LargeNumber::from_string("10000000000000000000000000000000000000000"), GemType::Purple, 192.0f, 1.3f},
    };
    GemPool pool;
    for (const Row& row : rows) {
        const GemTier tier = GemTypes::ForValue(row.value);
        EXPECT_EQ(tier.Type, row.type) << row.value.to_string();
        EXPECT_EQ(tier.CellX, row.cell) << row.value.to_string();
        Gem* gem = pool.Acquire();
        ASSERT_NE(gem, nullptr);
        // Assigning the value sets type, scale and sheet region at once, without a step of the
        // match.
        gem->Value = row.value;
        EXPECT_TRUE(gem->IsSetUp());
        EXPECT_EQ(gem->Type, row.type);
        EXPECT_NEAR(gem->GetScale().x, row.size, 1e-5) << row.value.to_string();
        EXPECT_EQ(gem->GetGemSprite()->GetRegionRect().position.x, row.cell);
        pool.Release(gem);
    }
    // Between its bounds a tier grows: 75 sits halfway up Red.
    EXPECT_NEAR(GemTypes::ForValue(LargeNumber::from_int(75)).Lowest->to_int(), 50, 0);
    EXPECT_EQ(GemTypes::ForValue(LargeNumber::from_int(75)).Highest->to_int(), 99);
    // Without an upper bound there is nothing to measure progress against, which is why callers
    // need to ask before they use Highest.
    EXPECT_FALSE(GemTypes::ForValue(LargeNumber::from_int(5000)).HasHighest());
}

TEST(GemType, AGemIsSetUpOnlyOnceItHasBothItsValueAndItsParts) {
    // Built directly and not by the pool, so it has a value but none of the parts that setup
    // needs.
    Gem bare;
    bare.Value = LargeNumber::from_int(60);
    EXPECT_FALSE(bare.IsSetUp()) << "no parts yet";
    GemPool pool;
    Gem* gem = pool.Acquire();
    ASSERT_NE(gem, nullptr);
    EXPECT_TRUE(gem->HasParts());
    EXPECT_FALSE(gem->IsSetUp()) << "no value yet";
    EXPECT_EQ(gem->GetPosition(), Gem::ParkingPosition);
    gem->Value = LargeNumber::from_int(60);
    EXPECT_TRUE(gem->IsSetUp());
    EXPECT_EQ(gem->Type, GemType::Red);
}

TEST_F(GemMatch, ALyingGemWithinAbout72PixelsOfTheEngineIsCollectedAtItsFirstStep) {
    Gem* near = Place({71.0f, 0.0f});
    Gem* far = Place({72.0f, 0.0f});
    ASSERT_TRUE(near && far);
    const Engine::Vector2 lying = near->GetGlobalPosition();
    // The squared reach is 5140. 71 * 71 = 5041 lies inside it and 72 * 72 = 5184 outside, so one
    // pixel decides between the two gems.
    near->Advance(Step);
    far->Advance(Step);
    EXPECT_TRUE(near->IsCollected());
    EXPECT_EQ(near->GetGlobalPosition(), lying) << "collected before any flight";
    EXPECT_FALSE(far->IsCollected());
    EXPECT_TRUE(far->IsPickedUp()) << "inside the 300 pixel pick-up radius";
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(paid, LargeNumber::from_int(7));
}

TEST_F(GemMatch, AtThreeTimesSpeedTheCollectionReachDoublesAndARecycledGemGetsItBack) {
    match->SetSpeed(3.0);
    Gem* gem = Place({101.0f, 0.0f});
    Gem* beyond = Place({102.0f, 0.0f});
    ASSERT_TRUE(gem && beyond);
    // It is the squared distance that doubles, from 5140 to 10280, so the reach grows only to
    // about 101.4 pixels: 101 squared is 10201, 102 squared is 10404.
    EXPECT_DOUBLE_EQ(gem->GetCollectionDistanceSquared(), 10280.0);
    gem->Advance(Step);
    beyond->Advance(Step);
    EXPECT_TRUE(gem->IsCollected());
    EXPECT_FALSE(beyond->IsCollected());
    // The gem not yet collected goes back, so that its next lease at normal speed shows whether
    // the larger reach stuck to it. If it had, a gem at 72 pixels would be collected.
    scene->gem_pool->Release(beyond);
    match->SetSpeed(1.0);
    Gem* again = Place({72.0f, 0.0f});
    ASSERT_EQ(again, beyond) << "the pool lends the last returned gem";
    EXPECT_DOUBLE_EQ(again->GetCollectionDistanceSquared(), 5140.0);
    again->Advance(Step);
    EXPECT_FALSE(again->IsCollected());
}

TEST_F(GemMatch, AGemOutsideTheRadiusWaitsUntilTheEnginePassesThenFliesInAndPaysOnce) {
    Gem* gem = Place({0.0f, 0.0f});
    ASSERT_NE(gem, nullptr);
    // Far off the track and out of reach: it lies there.
    gem->SetRadius(10.0);
    gem->SetGlobalPosition(EnginePosition() + Engine::Vector2{0.0f, 2000.0f});
    match->Step(30);
    EXPECT_FALSE(gem->IsPickedUp());
    EXPECT_TRUE(gem->HasPickUpSquare());
    // Back within the radius it is picked up and homes in.
    gem->SetRadius(Gem::BaseRadius);
    gem->SetGlobalPosition(EnginePosition() + Engine::Vector2{250.0f, 0.0f});
    match->Step(1);
    EXPECT_TRUE(gem->IsPickedUp());
    EXPECT_FALSE(gem->IsBouncing()) << "the bounce stops at pick-up";
    // Two seconds are well under the flight's limit of four, so this payment comes from reaching
    // the engine and not from running out of time.
    match->RunFor(2.0);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(paid, LargeNumber::from_int(7));
    EXPECT_TRUE(gem->IsCollected());
    // A second call on a collected gem must pay nothing, or the player would get its value twice.
    gem->Collect();
    EXPECT_EQ(reports, 1) << "one payment per lease";
    match->RunFor(1.0);
    EXPECT_EQ(scene->gem_pool->LeasedCount(), 0u) << "back in the pool once its particles are done";
    EXPECT_EQ(gem->GetParent(), nullptr);
}

// A gem's flight is in the world's coordinates whatever it hangs under: under a moved, turned and
// scaled holder it flies the path a gem directly under the match flies.
TEST_F(GemMatch, AGemUnderAMovedTurnedAndScaledHolderFliesTheSamePathInTheWorld) {
    Gem* plain = Place({0.0f, 0.0f});
    ASSERT_NE(plain, nullptr);
    auto* holder = scene->AddNew<Engine::Node2D>("GemHolder");
    holder->SetPosition({300.0f, -120.0f});
    holder->SetRotation(0.6f);
    holder->SetScale({2.0f, 0.5f});
    // Leased by hand, since Place would hang the gem directly under the match and mix its payment
    // into reports.
    Gem* held = scene->gem_pool->Acquire();
    ASSERT_NE(held, nullptr);
    int held_reports = 0;
    held->Collected.Connect([&held_reports](const LargeNumber&) { ++held_reports; });
    holder->AddChild(held);
    held->Value = LargeNumber::from_int(7);
    const Engine::Vector2 start = EnginePosition() + Engine::Vector2{900.0f, 700.0f};
    for (Gem* gem : {plain, held}) {
        // The huge radius lets both gems be picked up at the same step. The world position is set
        // after parenting, so the holder's shift, turn and scale are already taken into account.
        gem->SetRadius(1.0e6);
        gem->SetGlobalPosition(start);
    }
    match->Step(2);
    ASSERT_TRUE(plain->IsPickedUp());
    ASSERT_TRUE(held->IsPickedUp());
    for (int i = 0; i < 240 && !plain->IsCollected(); ++i) {
        // Compared at every step and not just at the end, because two different paths could still
        // meet at the engine.
        ASSERT_LT((held->GetGlobalPosition() - plain->GetGlobalPosition()).Length(), 0.1f) << "step " << i;
        match->Step(1);
    }
    EXPECT_TRUE(plain->IsCollected());
    EXPECT_GT((start - EnginePosition()).Length(), 500.0f);
    // One more step, in case rounding lets the held gem arrive a step after the plain one.
    match->Step(1);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(held_reports, 1) << "the held gem arrives with the plain one";
}

TEST_F(GemMatch, APickedUpGemThatCannotReachTheEngineIsCollectedWhereItIsAfterFourSeconds) {
    Gem* gem = Place({0.0f, 0.0f}, 123456);
    ASSERT_NE(gem, nullptr);
    gem->SetRadius(1.0e6);
    // Placed so far away that the gem cannot arrive within four seconds, so only the time limit
    // can end the flight.
    gem->SetGlobalPosition(EnginePosition() + Engine::Vector2{0.0f, 40000.0f});
    match->Step(2);
    ASSERT_TRUE(gem->IsPickedUp());
    // Two steps and 3.9 s stay just short of the limit, and the next 0.2 s pass it.
    match->RunFor(3.9);
    EXPECT_EQ(reports, 0);
    match->RunFor(0.2);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(paid, LargeNumber::from_int(123456));
    const Engine::Vector2 d = gem->GetGlobalPosition() - EnginePosition();
    EXPECT_GT(d.Length(), 1000.0f) << "collected where it was, far from the engine";
}

TEST_F(GemMatch, TheBounceRisesFortyEightPixelsAndComesBackToRest) {
    Gem* gem = Place({0.0f, 0.0f});
    ASSERT_NE(gem, nullptr);
    // A pick-up would end the bounce early, so the radius is zero and the engine is 3000 pixels
    // away.
    gem->SetRadius(0.0);
    gem->SetGlobalPosition(EnginePosition() + Engine::Vector2{0.0f, 3000.0f});
    const float rest = gem->GetPosition().y;
    // Frame by frame (0.2 s is a whole number of frames): the end of the rise, 48 pixels up, with
    // the shadow as far below and grown to 1.3. (The springy fall may overshoot after it.)
    bool rose = false;
    for (int frame = 0; frame < 30 && !rose; ++frame) {
        match->Step(1);
        if (std::fabs(gem->GetPosition().y - (rest - 48.0f)) < 0.01f) {
            rose = true;
            // The shadow's position is relative to the gem and y grows downwards, so +48 cancels
            // the gem's rise of 48.
            EXPECT_NEAR(gem->GetShadowSprite()->GetPosition().y, 48.0f, 0.01f) << "the shadow stays on the ground";
            EXPECT_NEAR(gem->GetShadowSprite()->GetScale().x, 1.3f, 0.001f);
        }
    }
    EXPECT_TRUE(rose);
    match->RunFor(0.6); // the other 0.55 s of the bounce, and a little
    EXPECT_FALSE(gem->IsBouncing());
    EXPECT_NEAR(gem->GetPosition().y, rest, 0.01f);
    EXPECT_NEAR(gem->GetShadowSprite()->GetPosition().y, 0.0f, 0.01f);
    EXPECT_NEAR(gem->GetShadowSprite()->GetScale().x, 1.0f, 0.01f);
}

TEST(MineManager, ThePeriodHasAFloorAndTheMiningRelicShortensIt) {
    MineManager miners;
    EXPECT_DOUBLE_EQ(miners.GetMineTimeoutSeconds(), 5.0);
    // 0.05 is raised to the floor of 0.1, and the timer's own wait time has to follow, since that
    // is what paces the payments.
    miners.SetMineTimeoutSeconds(0.05);
    EXPECT_DOUBLE_EQ(miners.GetMineTimeoutSeconds(), 0.1);
    EXPECT_DOUBLE_EQ(miners.GetTimer()->wait_time, 0.1);

    MiningEfficiencyRelic mining;
    Relic other("assassin");
    miners._OnRelicAdded(&mining);
    // The relic's period is worked out from the base of 5 s and not from the 0.1 set above: a
    // third of 5 is about 1.67, and removing the relic gives 5 again.
    EXPECT_NEAR(miners.GetMineTimeoutSeconds(), 5.0 / 3.0, 1e-12);
    miners._OnRelicRemoved(&other);
    EXPECT_NEAR(miners.GetMineTimeoutSeconds(), 5.0 / 3.0, 1e-12) << "other relics change nothing";
    miners._OnRelicRemoved(&mining);
    EXPECT_DOUBLE_EQ(miners.GetMineTimeoutSeconds(), 5.0);
}

TEST_F(GemMatch, TheMinersClockRunsFromTheStartAndPaysOnlyWithMiners) {
    ASSERT_NE(scene->mine_manager, nullptr);
    GameTimer* timer = scene->mine_manager->GetTimer();
    ASSERT_FALSE(timer->is_stopped()) << "it starts by itself";
    int paydays = 0;
    scene->mine_manager->MineTimeout.Connect([&] { ++paydays; });
    GameVars::Miners = LargeNumber::from_int(0);
    GameVars::OtherMiners = LargeNumber::from_int(0);
    // The first period ends at 5 s and passes without a payday, as both miner counts are zero.
    match->RunFor(5.5);
    EXPECT_FALSE(timer->is_stopped()) << "it repeats";
    EXPECT_EQ(paydays, 0);
    GameVars::Miners = LargeNumber::from_int(2);
    // The clock kept its rhythm: the run is now at 10.5 s, past the second period's end at 10, so
    // exactly one payday has come since there were miners.
    match->RunFor(5.0);
    EXPECT_EQ(paydays, 1);
}
