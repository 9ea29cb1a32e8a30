// The desktop chest dialog in a running match, opened by the side bar's chest button as the
// player does: the chest bought at the end of the frame, the middle card focused, the pick that
// closes it when no further chest is affordable, the keys, and the all-in over shown cards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/SceneTree.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/RichTextLabel.h"
#include "Game.h"
#include "GameObjects/Train/Train.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "UI/Components/RollResultButton.h"
#include "UI/Dialog/AllInDialog.h"
#include "UI/Dialog/NewRollDialog.h"
#include "UI/Game/InGameSideBarUI.h"

namespace {

// Drives the chest dialog inside a real match and checks the gold, the train, the game speed and
// the order of signals after each action. The fixture fixes the price at 30 gold with no free
// rolls, so every expected balance can be worked out from the gold given to Open. Open presses the
// side bar's button and steps one frame, because the purchase happens at the frame's end; tests
// step again where the dialog needs another frame to react. The side bar's signals are written to
// one shared list, which shows their order as well as their number.
class NewRollDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        MatchHarness::Options options;
        options.director = false;
        match = std::make_unique<MatchHarness>(options);
        match->StartRun();
        match->BuyFirstChest();
        // The assertion stops SetUp before bar is used; a test body does not run after a fatal
        // failure here.
        ASSERT_TRUE(match->Scene() && match->Scene()->side_bar);
        bar = match->Scene()->side_bar;
        match->AddTestGun(1);
        // A free roll would be taken in place of gold and upset the balances the tests expect.
        GameVars::FreeRolls = LargeNumber();
        GameVars::PityChance = 0.0;
        GameVars::GoldRequiredToOpenChest = LargeNumber::from_int(30);
        // The handlers write into the fixture's events, so the match must not outlive that list.
        bar->ChestPurchased.Connect([this](const LargeNumber& cost) { events.push_back("bought " + cost.to_string()); });
        bar->RollDialogClosed.Connect([this] { events.push_back("closed"); });
    }
    // Done by hand because members are destroyed in reverse order: events would go before match,
    // and a signal sent during the match's teardown would write into a dead list.
    void TearDown() override { match.reset(); }
    // Presses the chest button and lets the frame end (the chest is bought then).
    NewRollDialog* Open(std::int64_t gold) {
        GameVars::GoldCount = LargeNumber::from_int(gold);
        // The gold was set directly, so the button is brought up to date with it before the press.
        bar->_UpdateRollCostUI();
        bar->_on_roll_button_pressed();
        NewRollDialog* dialog = NewRollDialog::Instance();
        // An EXPECT, since gtest's ASSERT cannot be used in a function that returns a value.
        // Callers check the pointer themselves.
        EXPECT_TRUE(dialog && dialog->IsOpen());
        match->Step();
        return dialog;
    }
    int Carriages() const { return match->Scene()->GetTrain()->CarriageCount(); }

    std::unique_ptr<MatchHarness> match;
    InGameSideBarUI* bar = nullptr;
    std::vector<std::string> events;
};

TEST_F(NewRollDialogTest, GoldForOneChestBuysItAtOnceAndThePickClosesTheDialog) {
    bar->_FirstTimeFlag = false; // the first press of a run sets the last run's speed
    match->SetSpeed(3.0);
    const LargeNumber opened = GameVars::ChestsOpened;
    const int before = Carriages();
    NewRollDialog* dialog = Open(30);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(Game::IsDialogOpen);
    EXPECT_DOUBLE_EQ(Engine::SceneTree::Instance()->GetTimeScale(), 1.0) << "the dialog runs at normal speed";
    EXPECT_EQ(events, std::vector<std::string>{"bought 30"});
    EXPECT_TRUE(GameVars::GoldCount.is_zero());
    ASSERT_TRUE(dialog->Session().ChestOpened());
    EXPECT_TRUE(dialog->CloseButton->IsDisabled()) << "no closing while a chest is open";
    // Each visible card adds 1, so a sum of 3 means that all three are shown.
    EXPECT_EQ(dialog->Cards[0]->IsVisible() + dialog->Cards[1]->IsVisible() + dialog->Cards[2]->IsVisible(), 3);
    EXPECT_FALSE(dialog->Cards[3]->IsVisible());
    // The focus is checked one frame after the purchase, not in the same one.
    match->Step();
    EXPECT_TRUE(dialog->Cards[1]->HasFocus()) << "the middle of three cards";
    EXPECT_TRUE(dialog->SkipGroup->IsVisible());
    EXPECT_EQ(dialog->PriceLabel->GetText(), Engine::Tr("DIALOG_ROLL_PICK"));

    // The balance is 0 and a chest costs 30, so this pick leaves nothing to buy and the dialog
    // closes without a further step.
    dialog->Pick(1);
    EXPECT_EQ(Carriages(), before + 1);
    EXPECT_TRUE(GameVars::ChestsOpened.is_greater_than(opened));
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_FALSE(Game::IsDialogOpen);
    EXPECT_DOUBLE_EQ(Engine::SceneTree::Instance()->GetTimeScale(), 3.0) << "the match's speed comes back";
    EXPECT_EQ(events, (std::vector<std::string>{"bought 30", "closed"}));
    EXPECT_FALSE(Game::IsPaused());
}

TEST_F(NewRollDialogTest, CancelSkipsTheOpenChestThenClosesBetweenChests) {
    // 100 gold less 30 leaves 70, enough for another chest, which is why the first cancel below
    // leaves the dialog open.
    NewRollDialog* dialog = Open(100);
    ASSERT_TRUE(dialog && dialog->Session().ChestOpened());
    const LargeNumber opened = GameVars::ChestsOpened;
    const int before = Carriages();
    bool canceled = false;
    dialog->ChestPurchaseCanceled.Connect([&] { canceled = true; });
    EXPECT_TRUE(match->PressAction("ui_cancel"));
    EXPECT_TRUE(canceled);
    EXPECT_EQ(Carriages(), before);
    EXPECT_TRUE(GameVars::ChestsOpened.is_equal_to(opened)) << "a skip on Normal is counted only every 10th time";
    EXPECT_TRUE(dialog->IsOpen()) << "a further chest is affordable";
    match->Step();
    EXPECT_FALSE(dialog->Session().ChestOpened());
    EXPECT_FALSE(dialog->CloseButton->IsDisabled());
    // With no chest open the same key now closes the dialog instead of skipping.
    EXPECT_TRUE(match->PressAction("ui_cancel"));
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_FALSE(Game::IsDialogOpen);
}

TEST_F(NewRollDialogTest, SkipAndBuyTakesTheNextChestInOnePress) {
    NewRollDialog* dialog = Open(100);
    ASSERT_TRUE(dialog && dialog->Session().ChestOpened());
    // One press does both jobs, but the new chest is bought at the end of the frame, hence the
    // step. The balance goes 100, 70, 40.
    EXPECT_TRUE(match->PressAction("skip_and_buy_chest"));
    match->Step();
    EXPECT_TRUE(dialog->Session().ChestOpened()) << "the next chest is on show";
    EXPECT_EQ(events, (std::vector<std::string>{"bought 30", "bought 30"}));
    EXPECT_EQ(GameVars::GoldCount.to_int(), 40);
}

TEST_F(NewRollDialogTest, TheAllInOverShownCardsDropsTheChestAndClosesTheDialog) {
    NewRollDialog* dialog = Open(100);
    ASSERT_TRUE(dialog && dialog->Session().ChestOpened());
    const LargeNumber opened = GameVars::ChestsOpened;
    const LargeNumber skipped = GameVars::ChestsSkipped;
    std::vector<std::string> seen;
    dialog->AllInStarted.Connect([&] { seen.push_back("started"); });
    dialog->AllInClosed.Connect([&] { seen.push_back("all-in closed"); });
    dialog->Closed.Connect([&] { seen.push_back("closed"); });
    dialog->ShowAllIn();
    AllInDialog* allIn = dialog->OpenAllIn();
    ASSERT_NE(allIn, nullptr);
    // The dialog stays open under the all-in one but ignores input, so the direct Pick below must
    // change nothing.
    EXPECT_FALSE(dialog->AcceptsInput());
    dialog->Pick(0);
    EXPECT_TRUE(dialog->Session().ChestOpened()) << "no pick while the all-in dialog covers the chest";
    // Cleared first, so the equality below proves that the start signal set the full cooldown.
    GameVars::AllInCooldownRemainingSeconds = 0.0;
    allIn->AllInStarted.Emit();
    EXPECT_DOUBLE_EQ(GameVars::AllInCooldownRemainingSeconds, GameVars::AllInCooldownSeconds);
    allIn->Close();
    // The chest dialog reports its own closing before it passes on that the all-in dialog has
    // closed.
    EXPECT_EQ(seen, (std::vector<std::string>{"started", "closed", "all-in closed"}));
    EXPECT_FALSE(dialog->IsOpen());
    // The dropped chest counts neither as opened nor as skipped, though its 30 gold is not given
    // back.
    EXPECT_TRUE(GameVars::ChestsOpened.is_equal_to(opened));
    EXPECT_TRUE(GameVars::ChestsSkipped.is_equal_to(skipped));
    EXPECT_EQ(GameVars::GoldCount.to_int(), 70) << "the chest stays paid";
    EXPECT_FALSE(Game::IsDialogOpen);
}

// A continued run keeps the difficulty it was started on, whatever the profile chose since: the
// skip caption names the run's penalty. A free roll's skip costs nothing on any difficulty.
TEST_F(NewRollDialogTest, TheSkipCaptionNamesTheRunsDifficulty) {
    // If the profile were on Insane too, the test would pass even with the caption taken from the
    // profile instead of the run.
    ASSERT_NE(Global::GetDifficulty(), Global::Difficulty::Insane);
    match->Scene()->stats.GameDifficulty = Global::Difficulty::Insane;
    NewRollDialog* dialog = Open(100);
    ASSERT_TRUE(dialog && dialog->Session().ChestOpened());
    EXPECT_EQ(dialog->SkipCaption->GetText(), Engine::Tr("UI_SKIP_NEXT_CHEST_INSANE"));
    // The paid chest has to be out of the way before the free roll can be shown in the same
    // dialog.
    dialog->Skip();
    match->Step();
    GameVars::FreeRolls = LargeNumber::from_int(1);
    dialog->Roll();
    // The run is still on Insane here, so the plain caption can come only from the roll being
    // free.
    ASSERT_TRUE(dialog->Session().FreeRoll());
    EXPECT_EQ(dialog->SkipCaption->GetText(), Engine::Tr("UI_SKIP_NEXT_CHEST"));
}

} // namespace

