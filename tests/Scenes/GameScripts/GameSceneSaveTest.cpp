// The match's part of the run save: what it flushes before a save and what a continued run
// finds again.
#include <gtest/gtest.h>

#include <memory>

#include "Global/Cheats.h"
#include "Global/GameVars.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "UI/Game/InGameSideBarUI.h"
#include "Util/GameSave/GameSaveFile.h"

namespace {

TEST(GameSceneSave, GoldStillInTheSideBarsBufferIsSavedWithTheRun) {
    Cheats::Immunity = true;
    MatchHarness match;
    match.StartQuietField();
    GameScene* scene = match.Scene();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->side_bar, nullptr);
    const LargeNumber before = GameVars::GoldCount;
    GameScene::AddGoldLargeNumber(LargeNumber::from_int(123));
    ASSERT_TRUE(scene->side_bar->IsGoldDirty()) << "the gold waits for the bar's next frame";
    ASSERT_EQ(GameSaveFile::SaveState(), Engine::ErrorCode::Ok);
    EXPECT_FALSE(scene->side_bar->IsGoldDirty());
    const LargeNumber expected = before.add_int(123);
    EXPECT_EQ(GameVars::GoldCount.to_string(), expected.to_string());
    ASSERT_EQ(match.ContinueRun(), MatchHarness::ContinueResult::Run);
    EXPECT_EQ(GameVars::GoldCount.to_string(), expected.to_string()) << "the continued run has the gold";
    Cheats::Immunity = false;
}

} // namespace
