// A gem on the field flies straight at the train's head at 600 units a second of game time and
// pays once on arrival.
#include <gtest/gtest.h>

#include <cmath>

#include "GameObjects/Items/Gem.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Pools/GemPool.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"

TEST(Gem, FliesToTheTrainsHeadAtSixHundredUnitsASecondAndPaysOnce) {
    MatchHarness match;
    match.StartQuietField();
    GameScene* scene = match.Scene();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->gem_pool, nullptr);
    Train* train = scene->GetTrain();
    ASSERT_TRUE(train && train->Head());
    Gem* gem = scene->gem_pool->Acquire();
    ASSERT_NE(gem, nullptr);
    scene->AddChild(gem);
    const Engine::Vector2 head = train->Head()->GetGlobalPosition();
    gem->SetGlobalPosition({head.x + 900.0f, head.y});
    gem->Value = LargeNumber::from_int(7);
    int reports = 0;
    gem->Collected.Connect([&](const LargeNumber& value) {
        ++reports;
        EXPECT_EQ(value, LargeNumber::from_int(7));
    });
    match.Step(30); // half a second: 300 units nearer (the head moves a little too)
    EXPECT_EQ(reports, 0);
    const Engine::Vector2 now = gem->GetGlobalPosition();
    const Engine::Vector2 target = train->Head()->GetGlobalPosition();
    const double left = std::hypot(double(now.x) - target.x, double(now.y) - target.y);
    EXPECT_GT(left, 450.0);
    EXPECT_LT(left, 750.0);
    match.Step(120);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(scene->gem_pool->LeasedCount(), 0u);
    EXPECT_EQ(gem->GetParent(), nullptr);
}
