// The options dialogs (desktop Display and Keybinds tabs, the phone Audio tab, the window
// form), the keybinds tabs, the jukebox with a preview playing, the credits and the bug report as the
// player sees them over the menu, in the game's window at the desktop size and at a phone's
// (the phone layouts on), compared with stored references inside each dialog (the menu behind
// them is not these tests' business). Each dialog also lies wholly on the screen.
// Set CLATTERMOOR_UPDATE_REFERENCES=1 to write the references again (only on purpose).
#include <gtest/gtest.h>

#include "Engine/OS/OSTestAccess.h"
#include "Engine/UI/PanelContainer.h"
#include "Support/ScreenHarness.h"
#include "UI/Components/ButtonRemapTabContainer.h"
#include "UI/Components/JukeboxSong.h"
#include "UI/Dialog/BugReport.h"
#include "UI/Dialog/CreditsDialog.h"
#include "UI/Dialog/JukeboxDialog.h"
#include "UI/Dialog/MobileOptionsDialog.h"
#include "UI/Dialog/NewOptionsDialog.h"
#include "UI/Dialog/OptionsDialog.h"
#include "Engine/UI/TabContainer.h"

namespace {

const std::string ReferenceDir = std::string(CLATTERMOOR_TEST_SOURCE_DIR) + "/UI/reference/";

struct WindowCase {
    const char* name;
    Engine::Vector2i window;
    bool phone;
};

class OptionsDialogsScreenshot : public ScreenHarness, public ::testing::WithParamInterface<WindowCase> {
public:
    void SetUp() override {
        ScreenHarness::SetUp();
        if (!OpenWindow(GetParam().window)) GTEST_SKIP() << "no display to open a window on";
        ASSERT_NE(Boot(), nullptr);
        if (GetParam().phone) Engine::OSTestAccess::SetName("Android");
        Frames(30);
    }
    void TearDown() override {
        Engine::OSTestAccess::Reset();
        ScreenHarness::TearDown();
    }
    void ExpectOnScreenAndMatching(const Engine::Control* piece, const std::string& name) {
        ASSERT_NE(piece, nullptr);
        const Engine::Rect2 area = piece->GetGlobalRect();
        EXPECT_GE(area.position.x, 0);
        EXPECT_GE(area.position.y, 0);
        EXPECT_LE(area.position.x + area.size.x, Engine::Gui::DesignSize.x);
        EXPECT_LE(area.position.y + area.size.y, Engine::Gui::DesignSize.y);
        const Engine::Image shot = Shot();
        ASSERT_FALSE(shot.IsEmpty());
        const std::string file = name + "-" + GetParam().name;
        ReferencePicture::ExpectMatchesInside(shot, ReferenceDir + file + ".png", {area}, file + "-actual.png");
    }
};

std::string CaseName(const ::testing::TestParamInfo<WindowCase>& info) { return info.param.name; }

} // namespace

TEST_P(OptionsDialogsScreenshot, KeyboardTab) {
    // The keybinds tabs in a panel of the size the options dialog gives them.
    auto* panel = Game::Instance()->MainCanvas->AddNew<Engine::PanelContainer>("KeybindsPanel");
    panel->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect, GetParam().phone ? 40.0f : 200.0f);
    auto tabs = ButtonRemapTabContainer::Create();
    ASSERT_NE(tabs, nullptr);
    panel->AddChild(std::move(tabs));
    Frames(10);
    ExpectOnScreenAndMatching(panel, "keybinds_keyboard");
}

TEST_P(OptionsDialogsScreenshot, JukeboxWithAPreviewPlaying) {
    JukeboxDialog* dialog = JukeboxDialog::Show();
    ASSERT_NE(dialog, nullptr);
    Frames(3);
    ASSERT_EQ(dialog->GetSongs().size(), 10u);
    dialog->GetSongs()[1]->SetIsEnabled(false);
    dialog->GetSongs()[2]->PlayButton->Pressed.Emit();
    RunFor(6.0);
    ExpectOnScreenAndMatching(dialog->GetNode<Engine::Control>("Center/Panel"), "jukebox");
}

TEST_P(OptionsDialogsScreenshot, Credits) {
    CreditsDialog* dialog = CreditsDialog::Show();
    ASSERT_NE(dialog, nullptr);
    Frames(10);
    ExpectOnScreenAndMatching(dialog->GetNode<Engine::Control>("Center/Panel"), "credits");
}

TEST_P(OptionsDialogsScreenshot, BugReport) {
    BugReport* report = BugReport::Show();
    ASSERT_NE(report, nullptr);
    Frames(2);
    // A fixed name, so the picture does not change with the clock.
    report->Filename = "/home/player/.local/share/Clattermoor/Bug_Report_2026-05-04T18-30-00.zip";
    report->UpdateText();
    Frames(10);
    ExpectOnScreenAndMatching(report->GetNode<Engine::Control>("Center/Panel"), "bug_report");
}

TEST_P(OptionsDialogsScreenshot, DesktopOptionsDisplayTab) {
    NewOptionsDialog* dialog = NewOptionsDialog::Show();
    ASSERT_NE(dialog, nullptr);
    Frames(10);
    ExpectOnScreenAndMatching(dialog->GetNode<Engine::Control>("Center/Panel"), "options_desktop_display");
}

TEST_P(OptionsDialogsScreenshot, DesktopOptionsKeybindsTab) {
    NewOptionsDialog* dialog = NewOptionsDialog::Show();
    ASSERT_NE(dialog, nullptr);
    Frames(3);
    dialog->Tabs->SetCurrentTab(4);
    Frames(10);
    ExpectOnScreenAndMatching(dialog->GetNode<Engine::Control>("Center/Panel"), "options_desktop_keybinds");
}

TEST_P(OptionsDialogsScreenshot, PhoneOptionsAudioTab) {
    MobileOptionsDialog* dialog = MobileOptionsDialog::Show();
    ASSERT_NE(dialog, nullptr);
    Frames(3);
    dialog->Tabs->SetCurrentTab(1);
    Frames(10);
    ExpectOnScreenAndMatching(dialog->GetNode<Engine::Control>("Center/Panel"), "options_phone_audio");
}

TEST_P(OptionsDialogsScreenshot, WindowOptions) {
    OptionsDialog::Show(nullptr, {{"ToggleModalBackgroundVisibility", false}, {"exclusive", false}});
    Frames(10);
    ExpectOnScreenAndMatching(dynamic_cast<Engine::Control*>(Game::Instance()->MainCanvas->FindChild("OptionsDialog", false)),
                              "options_window");
}

INSTANTIATE_TEST_SUITE_P(Windows, OptionsDialogsScreenshot,
                         ::testing::Values(WindowCase{"desktop", {1680, 900}, false}, WindowCase{"phone", {844, 390}, true}),
                         CaseName);
