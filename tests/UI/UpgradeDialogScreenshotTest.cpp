// The basic upgrade dialog as the player sees it over the menu, in the game's window at the
// desktop size and at a phone's (the phone layout on): a maxed panel, affordable and
// unaffordable ones, and the focused upgrade's description with its next-level preview.
// Compared with stored references inside the dialog's window, which lies wholly on the
// screen. Set CLATTERMOOR_UPDATE_REFERENCES=1 to write the references again (only on purpose).
#include <gtest/gtest.h>

#include "Engine/OS/OSTestAccess.h"
#include "Engine/UI/RichTextLabel.h"
#include "Global/GameVars.h"
#include "Global/Upgrades/Upgrade.h"
#include "Global/Upgrades/Upgrades.h"
#include "Support/ScreenHarness.h"
#include "UI/Components/UpgradePanel.h"
#include "UI/Dialog/UpgradeDialog.h"

namespace {

const std::string ReferenceDir = std::string(CLATTERMOOR_TEST_SOURCE_DIR) + "/UI/reference/";

struct WindowCase {
    const char* name;
    Engine::Vector2i window;
    bool phone;
};

class UpgradeDialogScreenshot : public ScreenHarness, public ::testing::WithParamInterface<WindowCase> {
public:
    void SetUp() override {
        ScreenHarness::SetUp();
        if (!OpenWindow(GetParam().window)) GTEST_SKIP() << "no display to open a window on";
        // The dialog is built once at start-up, in the layout of the device.
        if (GetParam().phone) Engine::OSTestAccess::SetName("Android");
        UpgradeDialog::ResetForTests();
        Upgrades::NewGame();
        ASSERT_NE(Boot(), nullptr);
        Frames(10);
    }
    void TearDown() override {
        Upgrades::NewGame();
        GameVars::GoldCount = LargeNumber::zero();
        Engine::OSTestAccess::Reset();
        ScreenHarness::TearDown();
        UpgradeDialog::ResetForTests();
    }
};

std::string CaseName(const ::testing::TestParamInfo<WindowCase>& info) { return info.param.name; }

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

    const auto* window = dialog->GetNode<Engine::Control>("Center/Window");
    ASSERT_NE(window, nullptr);
    const Engine::Rect2 area = window->GetGlobalRect();
    EXPECT_GE(area.position.x, 0);
    EXPECT_GE(area.position.y, 0);
    EXPECT_LE(area.position.x + area.size.x, Engine::Gui::DesignSize.x);
    EXPECT_LE(area.position.y + area.size.y, Engine::Gui::DesignSize.y);
    const Engine::Image shot = Shot();
    ASSERT_FALSE(shot.IsEmpty());
    const std::string file = std::string("upgrade_dialog-") + GetParam().name;
    ReferencePicture::ExpectMatchesInside(shot, ReferenceDir + file + ".png", {area}, file + "-actual.png");
}

INSTANTIATE_TEST_SUITE_P(Windows, UpgradeDialogScreenshot,
                         ::testing::Values(WindowCase{"desktop", {1680, 900}, false}, WindowCase{"phone", {844, 390}, true}),
                         CaseName);
