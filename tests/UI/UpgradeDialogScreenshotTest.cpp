// The basic upgrade dialog as the player sees it over the menu, in the game's window at the
// desktop size and at a phone's (the phone layout on): a maxed panel, affordable and
// unaffordable ones, and the focused upgrade's description with its next-level preview; and
// the elite upgrades dialog with a maxed, an affordable and unaffordable upgrades.
// Compared with stored references inside the dialog's window, which lies wholly on the
// screen. Set CLATTERMOOR_UPDATE_REFERENCES=1 to write the references again (only on purpose).
#include <gtest/gtest.h>

#include "Engine/OS/OSTestAccess.h"
#include "Engine/UI/RichTextLabel.h"
#include "Global/GameVars.h"
#include "Global/Upgrades/Upgrade.h"
#include "Global/Upgrades/Upgrades.h"
#include "Support/ScreenCase.h"
#include "Support/ScreenHarness.h"
#include "UI/Components/EliteUpgradeButton.h"
#include "UI/Components/UpgradePanel.h"
#include "UI/Dialog/EliteUpgradesDialog.h"
#include "UI/Dialog/UpgradeDialog.h"
#include "Global/Upgrades/EliteUpgrade.h"
#include "Global/Upgrades/EliteUpgrades.h"

namespace {

const std::string ReferenceDir = std::string(CLATTERMOOR_TEST_SOURCE_DIR) + "/UI/reference/";

class UpgradeDialogScreenshot : public ScreenCaseTest {
public:
    void SetUp() override {
        ScreenHarness::SetUp();
        // The dialog is built once at start-up, in the layout of the device.
        if (!OpenCaseWindow()) GTEST_SKIP() << "no display to open a window on";
        UpgradeDialog::ResetForTests();
        Upgrades::NewGame();
        EliteUpgrades::NewGame();
        ASSERT_NE(Boot(), nullptr);
        Frames(10);
    }
    void TearDown() override {
        Upgrades::NewGame();
        EliteUpgrades::NewGame();
        GameVars::GoldCount = LargeNumber::zero();
        Engine::OSTestAccess::Reset();
        ScreenHarness::TearDown();
        UpgradeDialog::ResetForTests();
    }
    // The dialog's window lies wholly on the screen and matches its reference picture.
    void ExpectOnScreenAndMatching(const Engine::Control* window, const std::string& name);
};


} // namespace

TEST_P(UpgradeDialogScreenshot, MaxedAffordableAndUnaffordablePanelsWithAPreview) {
    // "More Cards" at its maximum, a few levels elsewhere, and gold for the cheapest few.
    Upgrade* rolls = Upgrades::All()[9];
    while (!rolls->IsMaxLevel()) rolls->IncreaseLevel();
    for (int i = 0; i < 7; ++i) Upgrades::All()[1]->IncreaseLevel();
    Frames(2);
    GameVars::GoldCount = LargeNumber::from_int(2500);
    UpgradeDialog* dialog = UpgradeDialog::Show();
    ASSERT_NE(dialog, nullptr);
    Frames(2);
    // On a phone nothing takes the focus by itself: a tap on the first affordable panel selects it.
    if (GetParam().phone) {
        for (UpgradePanel* panel : dialog->UpgradeComponents)
            if (!dialog->GetFocusedPanel() && panel->CanAfford()) Touch(Centre(panel));
    }
    Frames(8);
    ASSERT_NE(dialog->GetFocusedPanel(), nullptr) << "the first affordable panel has the focus";
    EXPECT_NE(dialog->Description->GetText(), "");
    int maxed = 0, affordable = 0, unaffordable = 0;
    for (const UpgradePanel* panel : dialog->UpgradeComponents) {
        if (panel->IsMaxLevel()) ++maxed;
        else if (panel->CanAfford()) ++affordable;
        else ++unaffordable;
    }
    EXPECT_EQ(maxed, 1);
    EXPECT_GT(affordable, 0);
    EXPECT_GT(unaffordable, 0);

    ExpectOnScreenAndMatching(dialog->GetNode<Engine::Control>("Center/Window"), "upgrade_dialog");
}

TEST_P(UpgradeDialogScreenshot, EliteDialogWithMaxedAffordableAndUnaffordableUpgrades) {
    // In a run: the dialog stands on the run's interface layer.
    Game::StartGame(false);
    Frames(5);
    EliteUpgrade* shop = EliteUpgrades::All()[2];
    shop->IncreaseLevel(shop->MaxLevel, true);
    EliteUpgrades::All()[0]->IncreaseLevel(12, true);
    // Gold for basic income's next level, not for boss damage's or recruitment's.
    GameVars::GoldCount = EliteUpgrades::All()[0]->GetCostToLevelUp();
    EliteUpgradesDialog* dialog = EliteUpgradesDialog::Show();
    ASSERT_NE(dialog, nullptr);
    Frames(2);
    // The affordable one selected, as a tap or the first focus does (the picture does not
    // depend on which).
    if (GetParam().phone) Touch(Centre(dialog->UpgradeButtons[0]));
    else dialog->UpgradeButtons[0]->GrabFocus();
    Frames(8);
    ASSERT_EQ(dialog->_FocusedBtn, dialog->UpgradeButtons[0]);
    EXPECT_NE(dialog->Description->GetText(), "");
    ExpectOnScreenAndMatching(dialog->GetNode<Engine::Control>("Center/Window"), "elite_upgrades_dialog");
}

void UpgradeDialogScreenshot::ExpectOnScreenAndMatching(const Engine::Control* window, const std::string& name) {
    ASSERT_NE(window, nullptr);
    const Engine::Rect2 area = window->GetGlobalRect();
    EXPECT_GE(area.position.x, 0);
    EXPECT_GE(area.position.y, 0);
    EXPECT_LE(area.position.x + area.size.x, Engine::Gui::DesignSize.x);
    EXPECT_LE(area.position.y + area.size.y, Engine::Gui::DesignSize.y);
    const Engine::Image shot = Shot();
    ASSERT_FALSE(shot.IsEmpty());
    const std::string file = name + "-" + GetParam().name;
    ReferencePicture::ExpectMatchesInside(shot, ReferenceDir + file + ".png", {area}, file + "-actual.png");
}

INSTANTIATE_TEST_SUITE_P(Windows, UpgradeDialogScreenshot,
                         DesktopAndPhoneCases(), ScreenCaseName);
