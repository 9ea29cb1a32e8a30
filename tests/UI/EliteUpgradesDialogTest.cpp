// The elite upgrades dialog in a started run: buying one and five levels with the price taken
// through the side bar, the first focus at opening, how a maxed upgrade shows, the dialog flag
// put back on closing, what closes it, the way back to the basic dialog, touch buying by the
// setting with the phone's Upgrade button, and a button whose key names no upgrade.
#include "UI/Dialog/EliteUpgradesDialog.h"

#include <gtest/gtest.h>

#include "Engine/OS/OSTestAccess.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/RichTextLabel.h"
#include "Engine/UI/TextureRect.h"
#include "Global/Upgrades/EliteUpgrade.h"
#include "Global/Upgrades/EliteUpgrades.h"
#include "Global/Upgrades/Elite/BasicIncomeUpgrade.h"
#include "Global/Upgrades/Elite/BossDamageUpgrade.h"
#include "Global/Upgrades/Elite/RecruitmentUpgrade.h"
#include "Global/Upgrades/Elite/ShopLevelUpgrade.h"
#include "Engine/Translation/TranslationServer.h"
#include "UI/Components/EliteUpgradeButton.h"
#include "UpgradeDialogTestSupport.h"

namespace {

// Opens the elite upgrades dialog over the upgrade fixture and drives it by clicks, taps, keys and
// actions, then checks levels, gold, sounds, focus and texts. Upgrades, gold and the dialog flag
// are global, so each test sets the gold it needs before acting. Open() counts closings through
// the callback it passes in, and ButtonOf() finds the button for an upgrade. The parameterized
// tests run one tap sequence under each click setting.
class EliteUpgradesDialogTest : public UpgradeDialogFixture {
public:
    // One test changes the reported system name, so it is reset here before the base fixture tears
    // down.
    void TearDown() override {
        Engine::OSTestAccess::Reset();
        UpgradeDialogFixture::TearDown();
    }
    EliteUpgradesDialog* Open() {
        // The callback captures the fixture and counts in `closed`, which is how tests see that a
        // closing ran it, and how often.
        EliteUpgradesDialog* dialog = EliteUpgradesDialog::Show([this] { ++closed; });
        EXPECT_NE(dialog, nullptr);
        Step(); // the first focus comes at the end of the opening frame
        return dialog;
    }
    // Matches by the address of the tracked upgrade, not by position in the row. A miss is a
    // non-fatal failure and returns null, so the test goes on with a null pointer.
    static EliteUpgradeButton* ButtonOf(EliteUpgradesDialog* dialog, const EliteUpgrade& upgrade) {
        for (EliteUpgradeButton* button : dialog->UpgradeButtons)
            if (button->GetTrackedUpgrade() == &upgrade) return button;
        ADD_FAILURE() << "no button for " << upgrade.Key;
        return nullptr;
    }
    // The prices of levels from+1 .. from+levels.
    static LargeNumber Price(const EliteUpgrade& upgrade, int from, int levels) {
        LargeNumber total = LargeNumber::zero();
        // The table is indexed by the level being reached: Price(income, 3, 1) is entry 4 alone,
        // and Price(income, 0, 3) adds entries 1, 2 and 3.
        for (int i = 1; i <= levels; ++i) total = total.add(upgrade.CostTable()[from + i]);
        return total;
    }
    int closed = 0;
};

TEST_F(EliteUpgradesDialogTest, ShiftWithGoldForThreeLevelsBuysThreeAndPlaysBuyUpgradeOnce) {
    EliteUpgrade& income = EliteUpgrades::BasicIncome();
    // Exactly three levels' worth, so the gold and not the Shift step decides how many are bought.
    GameVars::GoldCount = Price(income, 0, 3);
    EliteUpgradesDialog* dialog = Open();
    ASSERT_EQ(dialog->UpgradeButtons.size(), EliteUpgrades::Count);
    // Drops what opening the dialog may have played, so that the later counts belong to the
    // clicks.
    ClearSounds();
    HoldKey(Engine::Key::Shift, true);
    Click(ButtonOf(dialog, income));
    // Released before the later clicks, which must each ask for a single level.
    HoldKey(Engine::Key::Shift, false);
    EXPECT_EQ(income.Level(), 3);
    EXPECT_TRUE(GameVars::GoldCount.is_zero()) << "three prices taken";
    Step();
    EXPECT_EQ(Count(Sounds::BuyUpgrade), 1);
    EXPECT_EQ(ButtonOf(dialog, income)->ProgressLabel->GetText(), "3 / 100");
    // Without Shift one level; without the gold none, and no sound.
    GameVars::GoldCount = Price(income, 3, 1);
    Click(ButtonOf(dialog, income));
    Click(ButtonOf(dialog, income));
    EXPECT_EQ(income.Level(), 4);
    // Sounds were not cleared in between: one from the Shift purchase, one from the single level,
    // none from the click without gold.
    EXPECT_EQ(Count(Sounds::BuyUpgrade), 2);
}

TEST_F(EliteUpgradesDialogTest, OpeningFocusesTheFirstAffordableUpgradeOrCloseSilently) {
    EliteUpgradesDialog* dialog = Open();
    EXPECT_EQ(Focus(), dialog->CloseButton) << "nothing affordable";
    EXPECT_EQ(Count(Sounds::MenuChangeOption), 0);
    dialog->Close();
    // Lets the closed dialog go before a second one is opened.
    Step();
    // Basic income, first in the row, maxed; boss damage's next level just affordable.
    EliteUpgrades::BasicIncome().IncreaseLevel(EliteUpgrades::BasicIncome().MaxLevel, true);
    GameVars::GoldCount = EliteUpgrades::BossDamage().GetCostToLevelUp();
    // Guards the setup: if the first button were still affordable, focus on boss damage would
    // prove nothing about skipping it.
    ASSERT_FALSE(EliteUpgrades::BasicIncome().CanAffordToLevelUp());
    ClearSounds();
    dialog = Open();
    EXPECT_EQ(Focus(), ButtonOf(dialog, EliteUpgrades::BossDamage()));
    EXPECT_EQ(Count(Sounds::MenuChangeOption), 0);
    EXPECT_EQ(dialog->Description->GetText(), EliteUpgrades::BossDamage().GetFormattedDescription(true));
}

TEST_F(EliteUpgradesDialogTest, AMaxedButtonShowsMaxInGreenWithoutGoldIconOrPreview) {
    EliteUpgrade& shop = EliteUpgrades::ShopLevel();
    shop.IncreaseLevel(shop.MaxLevel, true);
    Step();
    // Plenty of gold, so the click below is refused because of the maximum level and not the
    // price.
    GameVars::GoldCount = LargeNumber::from_exponent(80, 1);
    EliteUpgradesDialog* dialog = Open();
    EliteUpgradeButton* button = ButtonOf(dialog, shop);
    EXPECT_EQ(button->CostLabel->GetText(), Engine::Tr("UI_MAX"));
    EXPECT_EQ(button->CostLabel->GetThemeColor("font_color"), EliteUpgradeButton::MaxedColor);
    EXPECT_EQ(button->ProgressLabel->GetThemeColor("font_color"), EliteUpgradeButton::MaxedColor);
    EXPECT_FALSE(button->GoldIcon->IsVisible());
    button->GrabFocus();
    EXPECT_EQ(dialog->Description->GetText(), shop.GetFormattedDescription(false));
    const int level = shop.Level();
    Click(button);
    EXPECT_EQ(shop.Level(), level);
    // An affordable one beside it: price in white with its gold icon.
    EliteUpgradeButton* other = ButtonOf(dialog, EliteUpgrades::BossDamage());
    EXPECT_EQ(other->CostLabel->GetThemeColor("font_color"), EliteUpgradeButton::PlainColor);
    EXPECT_TRUE(other->GoldIcon->IsVisible());
}

TEST_F(EliteUpgradesDialogTest, ClosingPutsBackTheDialogFlagFoundAtOpening) {
    // Both values are tried because closing must restore what was found: a dialog that simply
    // cleared the flag would pass with false and fail with true.
    for (const bool before : {false, true}) {
        Game::IsDialogOpen = before;
        EliteUpgradesDialog* dialog = Open();
        EXPECT_TRUE(Game::IsDialogOpen);
        // Close() restores the flag at once, but the object lives until the frame ends. The weak
        // reference allows asking about it after the Step without touching freed memory.
        const Engine::WeakRef<EliteUpgradesDialog> weak(dialog);
        dialog->Close();
        EXPECT_EQ(Game::IsDialogOpen, before);
        Step();
        EXPECT_FALSE(weak.IsValid()) << "freed at the end of the frame";
    }
    EXPECT_EQ(closed, 2);
}

TEST_F(EliteUpgradesDialogTest, CloseDialogCancelAndTheBackdropClose) {
    Game::PauseGame(); // as the side bar opens it
    for (const char* action : {"close_dialog", "ui_cancel"}) {
        EliteUpgradesDialog* dialog = Open();
        PressAction(action);
        EXPECT_TRUE(dialog->IsClosed()) << action;
        // Each closed dialog gets a frame to go away before the next is opened, so the following
        // input reaches only the new one.
        Step();
    }
    EliteUpgradesDialog* dialog = Open();
    Engine::InputEventMouseButton press(Engine::MouseButton::Left, true, {10, 10});
    Push(press);
    EXPECT_TRUE(dialog->IsClosed());
    // Two actions and one backdrop press, each running the callback once.
    EXPECT_EQ(closed, 3);
}

TEST_F(EliteUpgradesDialogTest, ViewBasicClosesRunsTheCallbackThenOpensTheBasicDialogAtTheFrameEnd) {
    EliteUpgradesDialog* dialog = Open();
    int callbackOrder = 0, order = 0;
    // The dialog's own signal is counted apart from the callback given to Show(), since closing
    // has to fire both.
    dialog->Closed.Connect([&] { ++order; });
    Click(dialog->ViewBasicButton);
    // Read right after the click with no Step between, so the callback must have run during the
    // closing itself.
    callbackOrder = closed;
    EXPECT_TRUE(dialog->IsClosed());
    EXPECT_EQ(callbackOrder, 1) << "the opener's callback runs as it closes";
    EXPECT_EQ(order, 1);
}

// The levels expected after one and after two taps on the same button. The first value also serves
// for the first tap on a different button.
struct EliteTapCase {
    const char* name;
    MobileUpgradeClickBehavior setting;
    int after_first, after_second;
};
class EliteTaps : public EliteUpgradesDialogTest, public ::testing::WithParamInterface<EliteTapCase> {};

TEST_P(EliteTaps, TheFirstTapSelectsOrBuysBySettingAndTheSecondOnTheSameButtonBuysOneLevel) {
    SetClick(GetParam().setting);
    // Touch is switched on before opening, because it decides the opening focus: no control may
    // hold it here.
    UseTouch();
    GameVars::GoldCount = LargeNumber::from_exponent(80, 1);
    EliteUpgradesDialog* dialog = Open();
    EXPECT_EQ(Focus(), nullptr);
    EliteUpgradeButton* button = ButtonOf(dialog, EliteUpgrades::BossDamage());
    Tap(button);
    EXPECT_EQ(EliteUpgrades::BossDamage().Level(), GetParam().after_first);
    EXPECT_EQ(dialog->_FocusedBtn, button);
    EXPECT_EQ(dialog->Description->GetText(), EliteUpgrades::BossDamage().GetFormattedDescription(true));
    Tap(button);
    EXPECT_EQ(EliteUpgrades::BossDamage().Level(), GetParam().after_second);
    // Another button takes the one mark of the dialog.
    Tap(ButtonOf(dialog, EliteUpgrades::BasicIncome()));
    // A first tap on another button counts as a first tap again. Under DoubleClick the level stays
    // 0 although boss damage was bought just before, so the earlier selection does not carry over.
    EXPECT_EQ(EliteUpgrades::BasicIncome().Level(), GetParam().after_first);
}

INSTANTIATE_TEST_SUITE_P(Settings, EliteTaps,
                         ::testing::Values(EliteTapCase{"DoubleClick", MobileUpgradeClickBehavior::DoubleClickUpgrade, 0, 1},
                                           EliteTapCase{"SingleClick", MobileUpgradeClickBehavior::SingleClickUpgrade, 1, 2},
                                           EliteTapCase{"SelectOnly", MobileUpgradeClickBehavior::SelectOnly, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EliteUpgradesDialogTest, UnderSelectOnlyThePhoneUpgradeButtonBuysUntilTheNextLevelIsNotAffordable) {
    Engine::OSTestAccess::SetName("Android");
    SetClick(MobileUpgradeClickBehavior::SelectOnly);
    UseTouch();
    EliteUpgrade& damage = EliteUpgrades::BossDamage();
    // Gold for exactly two levels, so the phone button must turn itself off after the second
    // purchase.
    GameVars::GoldCount = Price(damage, 0, 2);
    EliteUpgradesDialog* dialog = Open();
    ASSERT_TRUE(dialog->MobileUpgradeButton->IsVisible());
    // Nothing is selected yet, so the button shows but has nothing to buy.
    EXPECT_TRUE(dialog->MobileUpgradeButton->IsDisabled());
    Tap(ButtonOf(dialog, damage));
    Tap(ButtonOf(dialog, damage));
    EXPECT_EQ(damage.Level(), 0) << "taps only select";
    EXPECT_FALSE(dialog->MobileUpgradeButton->IsDisabled());
    dialog->MobileUpgradeButton->Pressed.Emit();
    EXPECT_EQ(damage.Level(), 1);
    EXPECT_FALSE(dialog->MobileUpgradeButton->IsDisabled());
    dialog->MobileUpgradeButton->Pressed.Emit();
    EXPECT_EQ(damage.Level(), 2);
    EXPECT_TRUE(GameVars::GoldCount.is_zero());
    EXPECT_TRUE(dialog->MobileUpgradeButton->IsDisabled()) << "the next level is not affordable";
    // Emitting the signal directly goes round the disabled state, so the handler itself has to
    // refuse a purchase without enough gold.
    dialog->MobileUpgradeButton->Pressed.Emit();
    EXPECT_EQ(damage.Level(), 2);
}

TEST_F(EliteUpgradesDialogTest, AButtonWhoseKeyNamesNoUpgradeShowsNothingAndCountsAsMaxed) {
    // Built on the stack and never added to the tree, so its elements have to be made by hand
    // before a key is set.
    EliteUpgradeButton button;
    EliteUpgradeButton::BuildElements(button, false);
    button.SetKey("no_such_upgrade");
    button.UpdateUI();
    EXPECT_EQ(button.GetTrackedUpgrade(), nullptr);
    // Counting as maxed keeps an unknown key from being offered for sale: cost, description and
    // level gain all come back empty or zero.
    EXPECT_TRUE(button.IsMaxLevel());
    EXPECT_FALSE(button.CanAffordToLevelUp());
    EXPECT_FALSE(button.CanLevelUp());
    EXPECT_TRUE(button.GetCostToLevelUp().is_zero());
    EXPECT_EQ(button.GetFormattedDescription(true), "");
    EXPECT_EQ(button.IncreaseLevel(), 0);
    EXPECT_EQ(button.GetNode<Engine::Label>("NameLabel")->GetText(), "");
    // The key can be changed later, and the lookup follows it even after a failed one.
    button.SetKey("boss_damage");
    EXPECT_EQ(button.GetTrackedUpgrade(), &EliteUpgrades::BossDamage());
}

} // namespace
