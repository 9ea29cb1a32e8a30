// The match harness itself: the menu world stands after construction, a run starts, time and
// speed advance as asked, and everything it changed is back once it is gone.
#include <gtest/gtest.h>

#include "Engine/Core/SceneTree.h"
#include "Engine/OS/OS.h"
#include "Game.h"
#include "Global/Global.h"
#include "Global/LogCapture.h"
#include "Global/Rand.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"

TEST(MatchHarness, BuildsTheMenuWorldStartsARunAndPutsEverythingBack) {
    {
        MatchHarness::Options options;
        options.seed = 99;
        MatchHarness match(options);
        ASSERT_NE(Game::Instance(), nullptr);
        ASSERT_NE(match.Scene(), nullptr);
        EXPECT_EQ(Global::GameState(), match.Scene());
        EXPECT_FALSE(match.Scene()->started);
        EXPECT_EQ(Rand::GetFixedSeed(), 99u);

        match.SetSpeed(2.0);
        const auto frames = match.Tree().GetFrameCount();
        match.RunFor(1.0);
        EXPECT_EQ(match.Tree().GetFrameCount() - frames, 30u) << "one game second at 2x is 30 frames";
        match.SetFps(12.0);
        EXPECT_EQ(match.Tree().GetFramesPerSecond(), 12.0);
        EXPECT_EQ(match.ContinueRun(), MatchHarness::ContinueResult::Nothing) << "no run save";
    }
    EXPECT_EQ(Game::Instance(), nullptr);
    EXPECT_EQ(Global::GameState(), nullptr);
    EXPECT_EQ(Global::Player(), nullptr);
    EXPECT_EQ(Rand::GetFixedSeed(), 0u);
}

TEST(MatchHarness, AQuietFieldHasNoDirectorOnceTheRunIsReady) {
    MatchHarness::Options options;
    options.director = false;
    MatchHarness match(options);
    match.StartRun();
    match.BuyFirstChest();
    ASSERT_TRUE(match.Scene()->started);
    match.Step();
    EXPECT_EQ(match.Scene()->GetDirector(), nullptr);
}
