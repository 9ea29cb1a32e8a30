// The side bar in a running match: gold enters the run once per frame, the gold achievements
// follow it, and the bar's figures and buttons track the run.
#include <gtest/gtest.h>

#include <vector>

#include "Game.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/MetaData.h"
#include "Global/Platform/AchievementDb.h"
#include "Global/Platform/PlatformAPI.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "UI/Game/InGameSideBarUI.h"

namespace {

class SideBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        match.StartRun();
        match.BuyFirstChest();
        ASSERT_TRUE(match.Scene() && match.Scene()->side_bar);
        bar = match.Scene()->side_bar;
        match.Step();
    }
    // The shell's platform layer with its achievement store.
    PlatformAPI& Platform() {
        PlatformAPI* platform = PlatformAPI::Instance();
        EXPECT_NE(platform, nullptr);
        EXPECT_TRUE(platform->AchievementGroups.contains(AchievementDb::Group_GoldCollected));
        return *platform;
    }
    static double GoldGroupProgress(PlatformAPI& platform) {
        return platform.AchievementGroups.at(AchievementDb::Group_GoldCollected).front()->ProgressF();
    }

    MatchHarness match{[] {
        MatchHarness::Options o;
        o.director = false;
        return o;
    }()};
    InGameSideBarUI* bar = nullptr;
};

TEST_F(SideBarTest, ThreeGemsInOneFrameGiveThreeSignalsAndOneFlush) {
    PlatformAPI& platform = Platform();
    const double progressBefore = GoldGroupProgress(platform);
    const LargeNumber goldBefore = GameVars::GoldCount;
    const LargeNumber lifetimeBefore = Global::Meta().GetTotalGoldCollected();
    std::vector<std::int64_t> collected;
    bar->GoldCollected.Connect([&](const LargeNumber& n) { collected.push_back(n.to_int()); });

    for (std::int64_t gem : {5, 7, 11}) bar->AddGoldLargeNumber(LargeNumber::from_int(gem));
    EXPECT_EQ(collected, (std::vector<std::int64_t>{5, 7, 11})) << "each add is signalled at once";
    EXPECT_TRUE(GameVars::GoldCount.is_equal_to(goldBefore)) << "the run's gold waits for the bar's update";
    EXPECT_EQ(bar->GetGoldBuffer().to_int(), 23);

    match.Step();
    EXPECT_EQ(GameVars::GoldCount.subtract(goldBefore).to_int(), 23);
    EXPECT_EQ(Global::Meta().GetTotalGoldCollected().subtract(lifetimeBefore).to_int(), 23);
    EXPECT_EQ(GoldGroupProgress(platform) - progressBefore, 23.0) << "one increment with the sum";
    EXPECT_TRUE(bar->GetGoldBuffer().is_zero());
    EXPECT_FALSE(bar->IsGoldDirty());
}

TEST_F(SideBarTest, ABufferPastTheInt64RangeSetsTheGoldGroupToItsCeilingOnce) {
    PlatformAPI& platform = Platform();
    bar->AddGoldLargeNumber(LargeNumber::int64_max().add_int(1));
    match.Step();
    EXPECT_EQ(GoldGroupProgress(platform), 9223372036854775807.0);

    // Later flushes of this match leave the group alone, even small ones.
    for (const auto& a : platform.AchievementGroups.at(AchievementDb::Group_GoldCollected)) a->SetProgressF(0.0);
    bar->AddGoldLargeNumber(LargeNumber::from_int(40));
    match.Step();
    EXPECT_EQ(GoldGroupProgress(platform), 0.0);
}

TEST_F(SideBarTest, SpendingIsAtOnceAndClampsAtZero) {
    GameVars::GoldCount = LargeNumber::from_int(30);
    bar->RemoveGoldLargeNumber(LargeNumber::from_int(12));
    EXPECT_EQ(GameVars::GoldCount.to_int(), 18);
    EXPECT_TRUE(bar->IsGoldDirty());
    bar->RemoveGoldLargeNumber(LargeNumber::from_int(100));
    EXPECT_TRUE(GameVars::GoldCount.is_zero());
    match.Step();
    EXPECT_FALSE(bar->IsGoldDirty()) << "a flush of nothing still redraws";
}

TEST_F(SideBarTest, ForceDumpAppliesTheBufferNow) {
    const LargeNumber goldBefore = GameVars::GoldCount;
    bar->AddGoldLargeNumber(LargeNumber::from_int(9));
    bar->ForceDumpGoldBuffer();
    EXPECT_EQ(GameVars::GoldCount.subtract(goldBefore).to_int(), 9);
    EXPECT_TRUE(bar->GetGoldBuffer().is_zero());
}

TEST_F(SideBarTest, TheBarFlushesWhileTheWorldIsPausedButItsMeterStandsStill) {
    Game::PauseGame();
    const LargeNumber goldBefore = GameVars::GoldCount;
    bar->AddGoldLargeNumber(LargeNumber::from_int(4));
    match.Step();
    EXPECT_EQ(GameVars::GoldCount.subtract(goldBefore).to_int(), 4);
    bar->MarkStatsDirty();
    match.Step();
    EXPECT_FALSE(bar->IsStatsDirty());
    Game::UnpauseGame();
}

TEST_F(SideBarTest, TheStaticStatsRequestReachesTheMatchBar) {
    InGameSideBarUI::MarkStatsAsDirty();
    EXPECT_TRUE(bar->IsStatsDirty());
    match.Step();
    EXPECT_FALSE(bar->IsStatsDirty());
}

} // namespace
