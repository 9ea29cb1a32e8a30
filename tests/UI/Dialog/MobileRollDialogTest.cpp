// The phone's chest dialog in a running match: the flag and the speed it found come back, a new
// visit starts afresh, touch mode focuses nothing, the five cards stand 7 apart, the all-in
// buttons follow the feature and the cooldown, and the chest's glow runs in real time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/SceneTree.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/OS/OSTestAccess.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/Panel.h"
#include "Game.h"
#include "GameObjects/Train/Train.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/MetaData.h"
#include "Global/UnlockableNotification.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "UI/Components/HotkeyGlyph.h"
#include "UI/Components/RollResultButton.h"
#include "UI/Dialog/AllInDialog.h"
#include "UI/Dialog/MobileRollDialog.h"
#include "Util/NumberFormat.h"
#include "Util/TextUtil.h"

namespace {

// Opens the dialog over a started run and reads its widgets and session directly. Tests go through
// Open, which sets the gold, shows the dialog and steps the match once; its auto_roll argument
// decides whether the visit begins on the cards or on the menu. The closed counter records the
// dialog's callbacks. Because the run, the platform name and the glyph mode are shared global
// state, SetUp names the platform before it builds the match, and TearDown destroys the match
// before it resets them.
class MobileRollDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::OSTestAccess::SetName("Android");
        MatchHarness::Options options;
        // Turned off so that the run stays quiet while a test steps through it.
        options.director = false;
        match = std::make_unique<MatchHarness>(options);
        match->StartRun();
        match->BuyFirstChest();
        ASSERT_TRUE(match->Scene());
        match->AddTestGun(1);
        GameVars::FreeRolls = LargeNumber();
        GameVars::PityChance = 0.0;
        // With the 100 gold that the tests pass to Open, a price of 30 pays for the first chest
        // and leaves enough for another. Free rolls and pity are cleared above so that neither
        // alters the visit.
        GameVars::GoldRequiredToOpenChest = LargeNumber::from_int(30);
    }
    void TearDown() override {
        // The match goes first, so that its nodes are gone before the input mode and the platform
        // name change under them.
        match.reset();
        Engine::ControllerGlyphs::Get().Reset();
        Engine::OSTestAccess::Reset();
    }
    // Returns the dialog after one step. The gold is written before Show because an automatic roll
    // needs it at that moment. The callback captures the fixture, which therefore has to outlive
    // the dialog.
    MobileRollDialog* Open(std::int64_t gold, bool auto_roll = true) {
        GameVars::GoldCount = LargeNumber::from_int(gold);
        MobileRollDialog* dialog = MobileRollDialog::Show([this] { ++closed; }, auto_roll);
        EXPECT_NE(dialog, nullptr);
        match->Step();
        return dialog;
    }
    static void UnlockAllIn() {
        UnlockableNotification feature;
        feature.Key = MetaData::Feature_AllIn;
        feature.Type = UnlockableType::Feature;
        Global::Meta().Unlock(feature, true);
    }

    std::unique_ptr<MatchHarness> match;
    int closed = 0;
};

TEST_F(MobileRollDialogTest, ClosingPutsBackTheOpenFlagAndTheSpeedItFound) {
    for (const bool wasOpen : {true, false}) {
        SCOPED_TRACE(wasOpen);
        Game::IsDialogOpen = wasOpen;
        // Set before opening, since the dialog has to find this speed in order to restore it: 3
        // before, 1 while open, 3 again after closing.
        Engine::SceneTree::Instance()->SetTimeScale(3.0);
        MobileRollDialog* dialog = Open(100, false);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(Game::IsDialogOpen);
        EXPECT_DOUBLE_EQ(Engine::SceneTree::Instance()->GetTimeScale(), 1.0);
        EXPECT_TRUE(dialog->MenuView->IsVisible());
        EXPECT_FALSE(dialog->CardView->IsVisible());
        dialog->CloseDialog();
        EXPECT_EQ(Game::IsDialogOpen, wasOpen);
        EXPECT_DOUBLE_EQ(Engine::SceneTree::Instance()->GetTimeScale(), 3.0);
        // Lets the closed dialog be dealt with before the next round opens a new one.
        match->Step();
    }
    // One callback for each of the two rounds; a second call from the same close would show up
    // here.
    EXPECT_EQ(closed, 2);
    Game::IsDialogOpen = false;
}

TEST_F(MobileRollDialogTest, ANewVisitStartsWithBanishModeOff) {
    GameVars::Banishes = 2;
    MobileRollDialog* first = Open(100);
    ASSERT_TRUE(first && first->Session().ChestOpened());
    first->ToggleBanishMode();
    ASSERT_TRUE(first->Session().BanishMode());
    // The first visit is left through the all-in dialog with banish mode still on, not by
    // CloseDialog, so this path must not carry the mode over either.
    first->ShowAllIn();
    ASSERT_NE(first->OpenAllIn(), nullptr);
    first->OpenAllIn()->Close();
    match->Step();
    MobileRollDialog* second = Open(100);
    ASSERT_NE(second, nullptr);
    // The session's mode and the two widgets that show it are checked apart, as a fresh session
    // could still sit beside a stale frame or toggle.
    EXPECT_FALSE(second->Session().BanishMode());
    EXPECT_FALSE(second->BanishFrame->IsVisible());
    EXPECT_FALSE(second->BanishToggle->IsPressed());
}

TEST_F(MobileRollDialogTest, TouchModeFocusesNothingAlsoAfterAPick) {
    // Touch mode has to be on before the dialog opens, because the focus is decided during
    // opening.
    Engine::ControllerGlyphs::Get().SetTouchMode(true);
    GameVars::NumberOfCardsInRollDialog = 5;
    MobileRollDialog* dialog = Open(100);
    ASSERT_TRUE(dialog && dialog->Session().ChestOpened());
    match->Step();
    EXPECT_TRUE(dialog->CardView->IsVisible());
    EXPECT_EQ(dialog->CardRow->GetThemeConstant("separation"), 7) << "five cards stand 7 apart on a phone";
    for (const RollResultButton* card : dialog->Cards) EXPECT_FALSE(card->HasFocus());
    EXPECT_FALSE(dialog->OpenChestGlyph->IsVisible());
    // Picking a card returns to a state where a further chest can be bought, a second moment at
    // which a button could take the focus.
    dialog->Pick(0);
    match->Step(2);
    ASSERT_TRUE(dialog->IsOpen()) << "a further chest is affordable";
    EXPECT_FALSE(dialog->CloseButton->HasFocus());
    EXPECT_FALSE(dialog->OpenChestGlyph->IsVisible()) << "no key glyph in touch mode";
}

TEST_F(MobileRollDialogTest, TheAllInButtonsFollowTheFeatureAndTheCooldown) {
    MobileRollDialog* dialog = Open(100, false);
    ASSERT_NE(dialog, nullptr);
    // The profile may already hold the feature, so the locked half is checked just when it does
    // not.
    if (!Global::Meta().IsFeatureUnlocked(MetaData::Feature_AllIn)) {
        EXPECT_FALSE(dialog->MenuAllInButton->IsVisible());
        // The button in the card view is made transparent, not hidden. A transparent control still
        // receives presses and focus, so it must also be disabled and refuse the focus.
        EXPECT_EQ(dialog->AllInButton->GetModulate().a, 0.0f);
        EXPECT_TRUE(dialog->AllInButton->IsDisabled()) << "an invisible button opens nothing";
        EXPECT_EQ(dialog->AllInButton->GetFocusMode(), Engine::FocusMode::None);
    }
    UnlockAllIn();
    GameVars::AllInCooldownRemainingSeconds = 75.0;
    // The remaining seconds are changed directly in GameVars, and Initialize is what brings the
    // buttons up to date with them.
    dialog->Initialize();
    const std::string cooldown = Engine::TrFormat("ALLIN_COOLDOWN", {{"timestamp", NumberFormat::FormatTimestamp(75.0)}});
    EXPECT_TRUE(dialog->MenuAllInButton->IsVisible());
    EXPECT_TRUE(dialog->MenuAllInButton->IsDisabled());
    EXPECT_EQ(dialog->MenuAllInButton->GetText(), Engine::Tr("FEATURE_NAME_ALL_IN") + " (" + cooldown + ")");
    EXPECT_EQ(dialog->AllInCooldown->GetText(), cooldown);
    // At exactly zero the cooldown counts as over: the button works again and its text loses the
    // bracketed time.
    GameVars::AllInCooldownRemainingSeconds = 0.0;
    dialog->Initialize();
    EXPECT_FALSE(dialog->MenuAllInButton->IsDisabled());
    EXPECT_EQ(dialog->MenuAllInButton->GetText(), Engine::Tr("FEATURE_NAME_ALL_IN"));
    EXPECT_EQ(dialog->AllInButton->GetModulate().a, 1.0f);
}

// The glow at 0, 1, 2 and 3 seconds of real time, whatever the game speed.
TEST_F(MobileRollDialogTest, TheChestGlowRunsInRealTime) {
    // One list of samples for each game speed; equal lists show that the speed has no influence.
    std::vector<std::vector<std::string>> runs;
    for (const double scale : {1.0, 3.0}) {
        MobileRollDialog* dialog = Open(100, false);
        ASSERT_TRUE(dialog && dialog->IsChestGlowing());
        // A speed set while the dialog is open, as a relic or a cheat might.
        Engine::SceneTree::Instance()->SetTimeScale(scale);
        std::vector<std::string> samples;
        for (int second = 0; second <= 3; ++second) {
            // A sample is six hex digits, a space and the thickness in tenths, rounded: a
            // thickness of 5 gives 5 * 10 + 0.5 = 50.5, cut to 50, and so "ffff00 50".
            samples.push_back(TextUtil::ColorToHex(dialog->GetChestOutlineColor()) + " " +
                              std::to_string(static_cast<int>(dialog->GetChestOutlineThickness() * 10 + 0.5f)));
            // Sixty steps of 1/60 make one second between samples. Nothing is stepped after the
            // last sample, so index i holds the look at i seconds.
            for (int frame = 0; second < 3 && frame < 60; ++frame) match->Tree().Step(1.0 / 60);
        }
        runs.push_back(samples);
        dialog->CloseDialog();
        match->Step();
    }
    // Has to stop the test on failure, as the lines below index into both runs.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], runs[1]);
    // Equality alone would also hold for a glow that stands still, so the look at 2 seconds is
    // pinned as well.
    EXPECT_EQ(runs[0][2].substr(0, 6), "ffff00") << "yellow after 2 seconds";
    EXPECT_EQ(runs[0][2].substr(7), "50") << "thickness 5 after 2 seconds";
}

} // namespace
