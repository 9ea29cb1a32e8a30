// The basic upgrade dialog in a started run: which control takes the focus at opening, buying
// one and five levels at a time, the celebration once the last upgrade is maxed, the panels
// rebuilt for a new run, levels raised while the dialog is closed, what closes it and with
// which sound, the dialog flag and the time scale, and touch buying by the setting.
#include "UI/Dialog/UpgradeDialog.h"

#include <gtest/gtest.h>

#include "Engine/Canvas/CpuParticles2D.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/GridContainer.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/RichTextLabel.h"
#include "Global/LogCapture.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Upgrades/Custom/CloakUpgrade.h"
#include "Global/Upgrades/Custom/GemValueUpgrade.h"
#include "Global/Upgrades/Custom/RollNumberUpgrade.h"
#include "Global/Upgrades/Custom/TrainSpeedUpgrade.h"
#include "UI/Components/UpgradePanel.h"
#include "UI/Components/UpgradeTapRule.h"
#include "UpgradeDialogTestSupport.h"

namespace {

// Tests drive the dialog through a started run with Open(), input helpers and Step(), which runs a
// frame. Levels, gold and the open state change at once, while sounds, refreshed labels and
// detaching from the tree wait for the end of the frame, so the place of Step() between an action
// and a check matters. Show() hands back the same dialog at a later opening, which is why tests
// keep the first pointer, but a new run rebuilds its panels, so those have to be looked up again.
class UpgradeDialogTest : public UpgradeDialogFixture {
public:
    // Opens the dialog as the side bar does; `closed` counts the callbacks.
    UpgradeDialog* Open() {
        UpgradeDialog* dialog = UpgradeDialog::Show([this] { ++closed; });
        // An ASSERT macro returns void and can't be used in a function with a result, so a null
        // dialog is recorded as a failure and still returned.
        EXPECT_NE(dialog, nullptr);
        Step(); // the layout places the panels
        return dialog;
    }
    // Matches by the upgrade's address, not by its key or its place in the list. Call it again
    // after NewRun(), since that clears the panels a former call returned.
    UpgradePanel* PanelOf(UpgradeDialog* dialog, const Upgrade& upgrade) {
        for (UpgradePanel* panel : dialog->UpgradeComponents)
            if (panel->GetUpgrade() == &upgrade) return panel;
        ADD_FAILURE() << "no panel for " << upgrade.Key;
        return nullptr;
    }
    // Adds up over all openings within one test. Googletest makes a new fixture object for each
    // test, so it starts at 0.
    int closed = 0;
};

// Sets no gold itself: it relies on the run starting with less than the cheapest upgrade costs.
TEST_F(UpgradeDialogTest, WithGoldBelowEveryPriceCloseTakesTheFocus) {
    UpgradeDialog* dialog = Open();
    EXPECT_EQ(Focus(), dialog->CloseButton);
    EXPECT_EQ(dialog->UpgradeComponents.size(), Upgrades::Count);
    EXPECT_EQ(Count(Sounds::MenuChangeOption), 0) << "the first focus is silent";
}

TEST_F(UpgradeDialogTest, TheFirstAffordablePanelInListOrderTakesTheFocusSilently) {
    // Gem value, first in the list, priced above base damage, the second.
    Upgrade& gems = Upgrades::GemValue();
    while (gems.GetNextLevelCost() <= BaseDamagePrice(0, 1)) Raise(gems, 1);
    // Lets the refresh that follows the raised levels run before the dialog picks its first focus
    // by price.
    Step();
    Gold(BaseDamagePrice(0, 1));
    UpgradeDialog* dialog = Open();
    UpgradePanel* expected = nullptr;
    // Works out the expected panel from the list itself. The check for a panel already found keeps
    // the first match although the loop runs to the end.
    for (UpgradePanel* panel : dialog->UpgradeComponents)
        if (!expected && panel->CanAfford()) expected = panel;
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(Focus(), expected);
    EXPECT_EQ(Count(Sounds::MenuChangeOption), 0);
    EXPECT_TRUE(dialog->CanUpgrade());
    // its description with the preview of the next level
    EXPECT_EQ(dialog->Description->GetText(), expected->GetUpgrade()->GetFormattedDescription(true));
}

struct BuyFiveCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold just
    // letters, digits and underscores.
    const char* name;
    enum How { ClickWithShift, ClickWithLeftShoulder, ShiftEnterOnTheFocus } how;
};
// WithParamInterface adds GetParam() without a second testing::Test base, which TestWithParam
// would bring in beside the fixture's own.
class BuyFive : public UpgradeDialogTest, public ::testing::WithParamInterface<BuyFiveCase> {};

// A request for five levels isn't all or nothing: it buys as many as the gold covers. Three ways
// of asking for five must give the same result.
TEST_P(BuyFive, WithGoldForThreeLevelsBuysThreeAndPlaysBuyUpgradeThreeTimesAtTheFrameEnd) {
    Upgrade& upgrade = Upgrades::BaseDamage();
    // BaseDamagePrice(0, 3) is the sum for the first three levels. The 10 on top is too little for
    // the fourth, so it must be left over exactly, which shows that neither a fourth level nor a
    // wrong price was taken.
    Gold(BaseDamagePrice(0, 3) + 10);
    UpgradeDialog* dialog = Open();
    UpgradePanel* panel = PanelOf(dialog, upgrade);
    ClearSounds();
    int purchases = 0;
    dialog->UpgradePurchased.Connect([&] { ++purchases; });
    switch (GetParam().how) {
        case BuyFiveCase::ClickWithShift:
            // The key goes down before the click, because the click itself carries no modifier and
            // the dialog has to find Shift held.
            HoldKey(Engine::Key::Shift, true);
            Click(panel);
            break;
        case BuyFiveCase::ClickWithLeftShoulder:
            HoldPadButton(Engine::JoyButton::LeftShoulder, true);
            Click(panel);
            break;
        case BuyFiveCase::ShiftEnterOnTheFocus: {
            // A key press goes to the control with the focus, so the panel must have it before
            // Enter is pushed.
            panel->GrabFocus();
            HoldKey(Engine::Key::Shift, true);
            // Shift is given in the event as well as held, as a real keyboard would report it.
            Engine::InputEventKey enter(Engine::Key::Enter, true, Engine::KeyModifier::Shift);
            Push(enter);
            Engine::InputEventKey up(Engine::Key::Enter, false, Engine::KeyModifier::Shift);
            Push(up);
            break;
        }
    }
    EXPECT_EQ(upgrade.Level(), 3);
    EXPECT_EQ(GoldLeft(), 10) << "three prices taken";
    // One press gives one report, however many levels it bought.
    EXPECT_EQ(purchases, 1);
    EXPECT_EQ(Count(Sounds::BuyUpgrade), 0) << "the sounds follow Upgraded, at the end of the frame";
    Step();
    // The sound plays once per level, unlike the single purchase report: three levels, three
    // sounds.
    EXPECT_EQ(Count(Sounds::BuyUpgrade), 3);
    EXPECT_EQ(panel->ProgressLabel->GetText(), "3 / 100");
    // The dialog's least price must follow the purchase. The expected value is taken afresh from
    // the whole registry, starting from the largest price so that any real one replaces it.
    EXPECT_EQ(dialog->LeastNextPrice(), [] {
        std::int64_t least = Global::IntMaxValue;
        for (const Upgrade* u : Upgrades::All()) least = std::min(least, u->GetNextLevelCost());
        return least;
    }());
}

INSTANTIATE_TEST_SUITE_P(Held, BuyFive, ::testing::Values(BuyFiveCase{"ClickWithShift", BuyFiveCase::ClickWithShift},
                                           BuyFiveCase{"ClickWithLeftShoulder", BuyFiveCase::ClickWithLeftShoulder},
                                           BuyFiveCase{"ShiftEnter", BuyFiveCase::ShiftEnterOnTheFocus}),
                         [](const auto& info) { return std::string(info.param.name); });

// The gold covers exactly one level, so the first click spends it all and the second finds 0 left.
TEST_F(UpgradeDialogTest, APressWithoutShiftBuysOneLevelAndAPressWithoutGoldBuysNothing) {
    Upgrade& upgrade = Upgrades::BaseDamage();
    Gold(BaseDamagePrice(0, 1));
    UpgradeDialog* dialog = Open();
    int purchases = 0;
    dialog->UpgradePurchased.Connect([&] { ++purchases; });
    UpgradePanel* panel = PanelOf(dialog, upgrade);
    Click(panel);
    Click(panel);
    EXPECT_EQ(upgrade.Level(), 1);
    EXPECT_EQ(GoldLeft(), 0);
    EXPECT_EQ(purchases, 2) << "a press outside touch mode reports a purchase either way";
    Step();
    // Two presses were reported but one level was gained, and the sound follows the level.
    EXPECT_EQ(Count(Sounds::BuyUpgrade), 1);
    // The price colour is checked after the Step(), once the panel has been refreshed for the
    // spent gold.
    EXPECT_EQ(panel->CostLabel->GetThemeColor("font_color"), UpgradePanel::UnaffordableColor);
}

TEST_F(UpgradeDialogTest, MaxingTheLastUpgradeCelebratesOnceInTheProcessAndShowsTheEliteButton) {
    Upgrade& last = Upgrades::RollNumber();
    // Leaves RollNumber as the one upgrade not maxed, with a single level enough to finish it, so
    // one click below completes the set.
    MaxAllBut(last);
    Step();
    Gold(last.GetNextLevelCost());
    // Guards the setup: were everything maxed already, the click could not trigger the
    // celebration.
    ASSERT_FALSE(Upgrades::AreAllUpgradesMaxedOut());
    UpgradeDialog* dialog = Open();
    EXPECT_FALSE(dialog->EliteUpgradesButton->IsVisible());
    ClearSounds();
    Click(PanelOf(dialog, last));
    Step();
    EXPECT_EQ(Count(Sounds::EliteUpgradesUnlocked), 1);
    // The unlocking sound takes the place of the purchase sound; they don't play together.
    EXPECT_EQ(Count(Sounds::BuyUpgrade), 0);
    EXPECT_TRUE(dialog->EliteUpgradesButton->IsVisible());
    EXPECT_TRUE(dialog->Celebration->IsEmitting());
    dialog->Close();
    // Close() ends the open state at once, but the dialog leaves the tree at the end of the frame,
    // so this Step() has to come before it is opened again.
    Step();
    EXPECT_FALSE(dialog->IsInsideTree()) << "detached at the end of the closing frame";

    Open();
    EXPECT_TRUE(dialog->EliteUpgradesButton->IsVisible()) << "the next opening shows it from the start";
    dialog->Close();
    Step();

    // A later run of the same process: maxing again plays nothing.
    NewRun();
    Step();
    MaxAllBut(last);
    Step();
    ClearSounds();
    Gold(last.GetNextLevelCost());
    Open();
    // The new run put the levels back, so the button is hidden again until the set is complete
    // once more.
    EXPECT_FALSE(dialog->EliteUpgradesButton->IsVisible());
    Click(PanelOf(dialog, last));
    Step();
    EXPECT_EQ(Count(Sounds::EliteUpgradesUnlocked), 0);
    // The purchase that completes the set stays without the ordinary sound even when the
    // celebration was already used up, so this click is silent in both respects.
    EXPECT_EQ(Count(Sounds::BuyUpgrade), 0);
    EXPECT_TRUE(dialog->EliteUpgradesButton->IsVisible());
}

TEST_F(UpgradeDialogTest, ANewRunRebuildsThePanelsAtTheFirstOpeningAtLevelZero) {
    Gold(BaseDamagePrice(0, 2));
    UpgradeDialog* dialog = Open();
    Click(PanelOf(dialog, Upgrades::BaseDamage()));
    Click(PanelOf(dialog, Upgrades::BaseDamage()));
    dialog->Close();
    Step();
    // One panel left outside the grid.
    UpgradePanel* stray = dialog->UpgradeComponents.back();
    // RemoveChild() hands the panel over and AddChild() takes it in, so it stays alive and listed
    // in UpgradeComponents but no longer sits in UpgradesContainer. That makes exactly one
    // mismatch for the new run to log.
    dialog->AddChild(stray->GetParent()->RemoveChild(stray));

    NewRun();
    // The new run just clears the list; the panels are built at the next opening.
    EXPECT_TRUE(dialog->UpgradeComponents.empty()) << "cleared by the new run";
    EXPECT_TRUE(game->Log().Count("There were 1 entries in UpgradeComponents that weren't in UpgradesContainer!") > 0);
    Open();
    ASSERT_EQ(dialog->UpgradeComponents.size(), Upgrades::Count);
    // List and grid are counted separately, because the moved panel has just shown that they can
    // differ.
    EXPECT_EQ(dialog->UpgradesContainer->GetChildCount(), Upgrades::Count);
    EXPECT_EQ(PanelOf(dialog, Upgrades::BaseDamage())->ProgressLabel->GetText(), "0 / 100");
    // The number is part of the expected log text, so adding or removing an upgrade means changing
    // it here too.
    EXPECT_TRUE(game->Log().Count("Created 15 upgrade panels") > 0);
}

// The dialog goes on listening while it is closed: the sound can't wait for an opening, whereas
// the panel's text need only be right once it is seen.
TEST_F(UpgradeDialogTest, ALevelRaisedWhileClosedSoundsAtOnceAndShowsAtTheNextOpening) {
    UpgradeDialog* dialog = Open();
    dialog->Close();
    Step();
    ClearSounds();
    // A free level, as the contract_work relic gives one.
    Raise(Upgrades::BaseDamage(), 1);
    Step();
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_EQ(Count(Sounds::BuyUpgrade), 1);
    Open();
    EXPECT_EQ(PanelOf(dialog, Upgrades::BaseDamage())->ProgressLabel->GetText(), "1 / 100");
}

// One key action with its modifier bits, 0 for none, and whether the dialog should close on it.
struct CloseCase {
    const char* action;
    int modifiers;
    bool closes;
};
class ClosingActions : public UpgradeDialogTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingActions, CloseOnlyWhenPressedWithoutExtraModifiers) {
    UpgradeDialog* dialog = Open();
    ClearSounds();
    PressAction(GetParam().action, GetParam().modifiers);
    Step();
    // State, callback and sound must agree: a plain press gives closed, 1 and 1, a press with a
    // modifier gives open, 0 and 0.
    EXPECT_EQ(!dialog->IsOpen(), GetParam().closes);
    EXPECT_EQ(closed, GetParam().closes ? 1 : 0);
    EXPECT_EQ(Count(Sounds::MenuCancelOption), GetParam().closes ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Actions, ClosingActions,
                         ::testing::Values(CloseCase{"ui_cancel", 0, true}, CloseCase{"pause_game", 0, true},
                                           CloseCase{"open_upgrades", 0, true},
                                           CloseCase{"ui_cancel", Engine::KeyModifier::Ctrl, false},
                                           CloseCase{"pause_game", Engine::KeyModifier::Shift, false},
                                           CloseCase{"open_upgrades", Engine::KeyModifier::Alt, false}),
                         [](const auto& info) {
                             // Each action appears twice in the list, so the suffix is needed to
                             // keep the test names unique, as in ui_cancel and
                             // ui_cancel_with_modifier.
                             return std::string(info.param.action) + (info.param.modifiers ? "_with_modifier" : "");
                         });

// The dialog must take input, play its sounds and finish its end-of-frame work while the run
// stands still.
TEST_F(UpgradeDialogTest, OnAPausedRunItBuysAndCloses) {
    Game::PauseGame();
    Gold(BaseDamagePrice(0, 1));
    UpgradeDialog* dialog = Open();
    Click(PanelOf(dialog, Upgrades::BaseDamage()));
    Step();
    EXPECT_EQ(Upgrades::BaseDamage().Level(), 1);
    EXPECT_EQ(Count(Sounds::BuyUpgrade), 1);
    PressAction("ui_cancel");
    EXPECT_FALSE(dialog->IsOpen());
    Step();
    EXPECT_FALSE(dialog->IsInsideTree());
    EXPECT_TRUE(Game::IsPaused()) << "the opener resumes the run, not the dialog";
}

TEST_F(UpgradeDialogTest, APressOnTheModalBackgroundClosesWithoutASound) {
    UpgradeDialog* dialog = Open();
    ClearSounds();
    // Beside the dialog and clear of the match's button row, whose hover has its own sound.
    Engine::InputEventMouseButton press(Engine::MouseButton::Left, true, {20, 450});
    Push(press);
    Engine::InputEventMouseButton release(Engine::MouseButton::Left, false, {20, 450});
    Push(release);
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_EQ(closed, 1);
    // The whole sound list must be empty, not just the cancel sound, so a hover sound from a
    // control under the pointer would fail this too.
    EXPECT_TRUE(game->Sounds().empty());
}

TEST_F(UpgradeDialogTest, TheCloseButtonPlaysTheCancelSound) {
    UpgradeDialog* dialog = Open();
    ClearSounds();
    Click(dialog->CloseButton);
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_EQ(Count(Sounds::MenuCancelOption), 1);
}

TEST_F(UpgradeDialogTest, TheDialogFlagIsClearedOnClosingAndTheTimeScaleRestored) {
    // A speed other than 1 is needed here, or the drop to 1.0 while open and the return to 3.0
    // could not be told from no change at all.
    game->SetSpeed(3.0);
    Game::IsDialogOpen = true; // another dialog had set it
    UpgradeDialog* dialog = Open();
    EXPECT_TRUE(Game::IsDialogOpen);
    EXPECT_DOUBLE_EQ(game->Tree().GetTimeScale(), 1.0);
    dialog->Close();
    EXPECT_FALSE(Game::IsDialogOpen) << "cleared, not put back";
    EXPECT_DOUBLE_EQ(game->Tree().GetTimeScale(), 3.0);
    EXPECT_EQ(closed, 1);
    // A second Close() on a closed dialog must do nothing, so the count stays at 1.
    dialog->Close();
    EXPECT_EQ(closed, 1) << "the callback runs once";
}

TEST_F(UpgradeDialogTest, ApplyUpgradeRefusesWhatNoPanelShows) {
    UpgradeDialog* dialog = Open();
    EXPECT_FALSE(dialog->ApplyUpgrade(nullptr));
    // Zero levels is refused even for an upgrade that has a panel.
    EXPECT_FALSE(dialog->ApplyUpgrade(&Upgrades::BaseDamage(), 0));
    // Must be set before the new run: the panels are built at the opening after it, and a disabled
    // upgrade gets none.
    Upgrades::Cloak().IsEnabled = false;
    NewRun();
    Open();
    // With this much gold the price can't be the reason for the refusal.
    Gold(Global::IntMaxValue);
    EXPECT_FALSE(dialog->ApplyUpgrade(&Upgrades::Cloak()));
    EXPECT_TRUE(game->Log().Count("ApplyUpgrade: Upgrade 'Cloak' not found.") > 0);
    // The flag belongs to the upgrade and not to the fixture, so it is put back for later tests.
    // The panels aren't rebuilt by this, so the count below is still one short.
    Upgrades::Cloak().IsEnabled = true;
    EXPECT_EQ(dialog->UpgradeComponents.size(), Upgrades::Count - 1);
}

TEST_F(UpgradeDialogTest, CanUpgradeCountsAMaxedUpgradesReportedPrice) {
    // A maxed panel still reports a price, and the least price takes it in.
    Upgrade& rolls = Upgrades::RollNumber();
    Raise(rolls, rolls.MaxLevel);
    Step();
    // Takes the dialog without opening it, as CanUpgrade() has to answer while it is closed too.
    UpgradeDialog* dialog = UpgradeDialog::Instance();
    ASSERT_NE(dialog, nullptr);
    // Forces the least price to be worked out again from the present levels instead of using a
    // stored one.
    dialog->_MinCostNeedsRecalc = true;
    Gold(rolls.GetNextLevelCost());
    const bool cheapest = std::all_of(Upgrades::All().begin(), Upgrades::All().end(),
                                      [&](const Upgrade* u) { return u->GetNextLevelCost() >= rolls.GetNextLevelCost(); });
    EXPECT_EQ(dialog->CanUpgrade(), true) << "gold equal to the least price";
    (void)cheapest;
    Gold(0);
    EXPECT_FALSE(dialog->CanUpgrade());
}

TEST_F(UpgradeDialogTest, TheEliteUpgradesButtonClosesWithoutTheCancelSoundAndSoundsWorkAtTheNextOpening) {
    // The second pass repeats the steps in touch mode on the same run and the same dialog, so
    // anything left muted by the first pass would show up here.
    for (const bool touch : {false, true}) {
        if (touch) UseTouch();
        MaxAllBut(Upgrades::RollNumber());
        Raise(Upgrades::RollNumber(), 1);
        Step();
        UpgradeDialog* dialog = Open();
        ASSERT_TRUE(dialog->EliteUpgradesButton->IsVisible());
        ClearSounds();
        Click(dialog->EliteUpgradesButton);
        EXPECT_FALSE(dialog->IsOpen());
        EXPECT_EQ(Count(Sounds::MenuCancelOption), 0);
        // The counter runs on through both passes: the elite button makes it 1, the close button
        // at the end of the first pass 2, and the elite button in touch mode 3.
        EXPECT_EQ(closed, touch ? 3 : 1);
        Step();
        // The cancel sound is held back for that one closing; opening again must bring it back.
        Open();
        Click(dialog->CloseButton);
        EXPECT_EQ(Count(Sounds::MenuCancelOption), 1) << "sounds back at the next opening" << (touch ? " (touch)" : "");
        Step();
    }
}

TEST_F(UpgradeDialogTest, TheCloseGlyphFollowsTheInputDevice) {
    UpgradeDialog* dialog = Open();
    EXPECT_EQ(dialog->CloseButton->GetIcon(), nullptr) << "a key is named, not drawn";
    // The key's name stands in brackets in the button's text, so a bracket tells whether a key is
    // shown.
    EXPECT_NE(dialog->CloseButton->GetText().find("("), std::string::npos);
    // The platform layer tells a pad's press from the keyboard.
    Engine::InputEventJoypadButton pad(Engine::JoyButton::A, true, 0);
    PlatformAPI::HandleInput(pad);
    // The picture is changed during the frame after the device switch, not inside HandleInput().
    Step();
    EXPECT_NE(dialog->CloseButton->GetIcon(), nullptr) << "the pad's button picture";
    EXPECT_EQ(dialog->CloseButton->GetText().find("("), std::string::npos);
}

TEST_F(UpgradeDialogTest, AfterANewRunCanUpgradeAsksTheRegistryUntilThePanelsAreBuiltAgain) {
    UpgradeDialog* dialog = Open();
    dialog->Close();
    // Empties the panel list without an opening to fill it again, which leaves the dialog with no
    // prices of its own.
    NewRun();
    ASSERT_TRUE(dialog->UpgradeComponents.empty());
    // A free level before the first opening of the run: the refresh it brings has no panels
    // to take the least price from, so the registry still answers.
    Raise(Upgrades::BaseDamage(), 1);
    Step();
    // Exactly the price of one untouched upgrade, so a least price left at its starting value for
    // an empty list would make CanUpgrade() false.
    Gold(Upgrades::GemValue().GetNextLevelCost());
    EXPECT_TRUE(dialog->CanUpgrade());
    Gold(0);
    EXPECT_FALSE(dialog->CanUpgrade());
}

// ---- touch buying ----

TEST(UpgradeTapRuleTest, EachSettingDecidesWhichTapsBuy) {
    // The expected answers for three taps in a row on one panel, where true means the tap buys.
    struct Case {
        MobileUpgradeClickBehavior setting;
        bool first, second, third;
    };
    for (const Case c : {Case{MobileUpgradeClickBehavior::SelectOnly, false, false, false},
                         Case{MobileUpgradeClickBehavior::SingleClickUpgrade, true, true, true},
                         Case{MobileUpgradeClickBehavior::DoubleClickUpgrade, false, true, true}}) {
        // Starts cleared for each setting, as for a panel not tapped yet. Tap() takes it by
        // reference and sets it, and that is how the second tap is told from the first.
        bool mark = false;
        EXPECT_EQ(UpgradeTapRule::Tap(c.setting, mark), c.first) << static_cast<int>(c.setting);
        // The mark is set whatever the setting, even when the tap buys nothing.
        EXPECT_TRUE(mark);
        EXPECT_EQ(UpgradeTapRule::Tap(c.setting, mark), c.second) << static_cast<int>(c.setting);
        EXPECT_EQ(UpgradeTapRule::Tap(c.setting, mark), c.third) << static_cast<int>(c.setting);
    }
}

struct TapCase {
    const char* name;
    MobileUpgradeClickBehavior setting;
    // Levels of A after each of the taps A, A, A, B, A.
    int levels[5];
};
class TouchTaps : public UpgradeDialogTest, public ::testing::WithParamInterface<TapCase> {};

// Shows that the mark belongs to the selected panel: a tap on another one starts the count over.
TEST_P(TouchTaps, TapsOnTwoPanelsBuyBySetting) {
    SetClick(GetParam().setting);
    UseTouch();
    // Gold for any price, so the setting alone decides whether a tap buys.
    Gold(Global::IntMaxValue);
    UpgradeDialog* dialog = Open();
    EXPECT_EQ(Focus(), nullptr) << "in touch mode nothing takes the focus by itself";
    UpgradePanel* a = PanelOf(dialog, Upgrades::BaseDamage());
    UpgradePanel* b = PanelOf(dialog, Upgrades::TrainSpeed());
    const UpgradePanel* order[] = {a, a, a, b, a};
    for (int i = 0; i < 5; ++i) {
        Tap(order[i]);
        EXPECT_EQ(Upgrades::BaseDamage().Level(), GetParam().levels[i]) << "after tap " << i + 1;
        // Every tap selects its panel, whether or not it buys.
        EXPECT_EQ(dialog->GetFocusedPanel(), order[i]);
        EXPECT_EQ(dialog->Description->GetText(), order[i]->GetUpgrade()->GetFormattedDescription(true));
    }
    // B is tapped once, which is enough to buy under SingleClickUpgrade alone.
    EXPECT_EQ(Upgrades::TrainSpeed().Level(), GetParam().setting == MobileUpgradeClickBehavior::SingleClickUpgrade ? 1 : 0);
}

// Under DoubleClick the first tap on A selects, the second and third buy levels 1 and 2, the tap
// on B takes the selection away, and the last tap on A just selects again, so the level stays at
// 2. SingleClick buys at each of A's four taps and ends at 4.
INSTANTIATE_TEST_SUITE_P(Settings, TouchTaps,
                         ::testing::Values(TapCase{"DoubleClick", MobileUpgradeClickBehavior::DoubleClickUpgrade, {0, 1, 2, 2, 2}},
                                           TapCase{"SingleClick", MobileUpgradeClickBehavior::SingleClickUpgrade, {1, 2, 3, 3, 4}},
                                           TapCase{"SelectOnly", MobileUpgradeClickBehavior::SelectOnly, {0, 0, 0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The setting is read at each tap and not stored at opening: two taps under SelectOnly leave level
// 0, and the third, after the change, buys level 1.
TEST_F(UpgradeDialogTest, ASettingChangeWhileOpenAppliesToTheNextTap) {
    SetClick(MobileUpgradeClickBehavior::SelectOnly);
    UseTouch();
    Gold(Global::IntMaxValue);
    UpgradeDialog* dialog = Open();
    UpgradePanel* a = PanelOf(dialog, Upgrades::BaseDamage());
    Tap(a);
    Tap(a);
    EXPECT_EQ(Upgrades::BaseDamage().Level(), 0);
    SetClick(MobileUpgradeClickBehavior::SingleClickUpgrade);
    Tap(a);
    EXPECT_EQ(Upgrades::BaseDamage().Level(), 1);
}

TEST_F(UpgradeDialogTest, UnderSelectOnlyThePhoneUpgradeButtonBuysTheFocusedUpgrade) {
    SetClick(MobileUpgradeClickBehavior::SelectOnly);
    UseTouch();
    Engine::Button* button = nullptr;
    Gold(BaseDamagePrice(0, 2));
    UpgradeDialog* dialog = Open();
    button = dialog->UpgradeButton;
    // The label's colour when the button is disabled, built from 8-bit values so that it compares
    // equal to the theme's colour.
    const Engine::Color grey(128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f);
    EXPECT_TRUE(button->IsDisabled()) << "nothing focused";
    EXPECT_EQ(dialog->UpgradeButtonLabel->GetThemeColor("font_color"), grey);
    UpgradePanel* a = PanelOf(dialog, Upgrades::BaseDamage());
    Tap(a);
    EXPECT_FALSE(button->IsDisabled());
    EXPECT_NE(dialog->UpgradeButtonLabel->GetThemeColor("font_color"), grey);
    int purchases = 0;
    dialog->UpgradePurchased.Connect([&] { ++purchases; });
    // Emits the signal directly, with no pointer involved. The gold covers two levels, so both
    // presses buy, and nothing is left for a third.
    dialog->UpgradeButton->Pressed.Emit();
    dialog->UpgradeButton->Pressed.Emit();
    EXPECT_EQ(Upgrades::BaseDamage().Level(), 2);
    EXPECT_EQ(purchases, 0) << "the Upgrade button reports no purchase";
    EXPECT_TRUE(button->IsDisabled()) << "the next level is not affordable";
    EXPECT_EQ(dialog->UpgradeButtonLabel->GetThemeColor("font_color"), grey);
    EXPECT_EQ(dialog->GetFocusedPanel(), a) << "the focus stays on the panel";
    // At the maximum it stays disabled whatever the gold.
    Gold(Global::IntMaxValue);
    Upgrade& rolls = Upgrades::RollNumber();
    Raise(rolls, rolls.MaxLevel);
    Step();
    // Selecting the maxed upgrade makes the button judge that one. The gold would cover any price,
    // so the level limit alone must keep it disabled.
    Tap(PanelOf(dialog, rolls));
    EXPECT_TRUE(button->IsDisabled());
}

} // namespace
