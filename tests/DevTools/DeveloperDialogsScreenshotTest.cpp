// The developer dialogs in the game's window at the desktop size and at a phone's, compared
// with the stored references inside the dialogs: the first-boss choice over a new run, the
// carriage prompt, and the chest price viewer's first rows. Set
// CLATTERMOOR_UPDATE_REFERENCES=1 to write the references again (only on purpose).
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "DevTools/ChestPriceCurveViewer.h"
#include "DevTools/ChooseFirstSuperBossDialog.h"
#include "DevTools/CreateCarriagePrompt.h"
#include "DevTools/DevTools.h"
#include "DevTools/DevToolsTestKeys.h"
#include "Engine/Canvas/CanvasRenderer.h"
#include "Engine/Canvas/Image.h"
#include "Engine/Canvas/Window.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/OS/OSTestAccess.h"
#include "Engine/OS/PlatformServices.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/GridContainer.h"
#include "Game.h"
#include "Global/DeveloperHooks.h"
#include "Global/MetaData.h"
#include "Global/MetaDataTestAccess.h"
#include "Support/MatchHarness.h"
#include "Support/ReferencePicture.h"
#include "Support/ScreenCase.h"
#include "UI/Scenes/UnlockDisplay.h"

namespace {
// The trailing slash matters because Compare appends the file name directly: "dev_carriage_prompt"
// and a case's name become "dev_carriage_prompt-<case name>.png" in this folder.
const std::string ReferenceDir = std::string(CLATTERMOOR_TEST_SOURCE_DIR) + "/UI/reference/";

class DeveloperDialogsScreenshot : public ::testing::TestWithParam<ScreenCase> {
protected:
    // The order counts: SDL reads the render driver hint when a renderer is created, so it is set
    // before the window opens, and the software driver keeps the pixels independent of the
    // machine's graphics card. A skip here still runs TearDown, which therefore has to work after
    // a half-finished set-up.
    void SetUp() override {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        if (ReferencePicture::OpenHiddenWindow(_Window, "Clattermoor", GetParam().window) != Engine::ErrorCode::Ok)
            GTEST_SKIP() << "no display to open a window on";
        Engine::PlatformServices::RegisterResourceFormats();
        Engine::ControllerGlyphs::Get().Reset();
        if (GetParam().phone) Engine::OSTestAccess::SetName("Android");
        Engine::OSTestAccess::SetDeveloperBuild(true);
        // Installs the hooks that TearDown clears. The one for a started run opens the first-boss
        // choice that the first test photographs.
        DevTools::Install();
    }
    // The hooks, the dialog flag, the platform overrides and the glyph choice are process-wide, so
    // whatever is left set here would carry over into the next test.
    void TearDown() override {
        DeveloperHooks::KeyPressed = nullptr;
        DeveloperHooks::RunStarted = nullptr;
        Game::IsDialogOpen = false;
        Engine::OSTestAccess::Reset();
        Engine::ControllerGlyphs::Get().Reset();
    }
    // Steps the tree 20 frames and keeps the last frame's picture.
    Engine::Image Shoot(const std::function<void()>& step, Engine::Node* root) {
        // The step is passed in because a match is advanced through its harness and a bare scene
        // through its tree. Frames 0 to 17 are only stepped, giving layout time to settle; 18 and
        // 19 are drawn, and only 19 is read back.
        Engine::Image shot;
        Engine::CanvasRenderer renderer(_Window);
        renderer.SetClearColor(ReferencePicture::GameClearColor);
        for (int i = 0; i < 20; ++i) {
            step();
            if (i + 2 < 20) continue;
            renderer.Draw(root);
            if (i + 1 == 20) {
                // Read before Present, since SDL treats the back buffer's contents as invalid once
                // it has been presented.
                EXPECT_TRUE(_Window.Device().ReadPixels(shot));
            }
            _Window.Present();
        }
        return shot;
    }
    // Only the pixels inside the rectangles count, so the moving match around a dialog can't fail
    // the comparison. An empty picture ends the check before the reference is opened.
    void Compare(const Engine::Image& shot, const std::string& name, const std::vector<Engine::Rect2>& rects) {
        ASSERT_FALSE(shot.IsEmpty());
        const std::string size = GetParam().name;
        ReferencePicture::ExpectMatchesInside(shot, ReferenceDir + name + "-" + size + ".png", rects, name + "-" + size + "-actual.png");
    }
    Engine::Window _Window;
};

// Gives an empty rectangle for a null dialog or one without that panel, instead of dereferencing
// null.
Engine::Rect2 PanelRect(Engine::Node* dialog) {
    auto* panel = dialog ? dialog->GetNode<Engine::Control>("Center/Panel") : nullptr;
    return panel ? panel->GetGlobalRect() : Engine::Rect2();
}
} // namespace

TEST_P(DeveloperDialogsScreenshot, TheFirstBossChoiceOverANewRun) {
    // Both results are declared outside the inner block so that they outlive the match, which is
    // torn down before the pictures are compared.
    Engine::Image shot;
    std::vector<Engine::Rect2> rects;
    {
        MetaDataTestAccess::SetPending(Global::Meta(), {});
        MatchHarness match;
        match.StartRun();
        // An unlock display would share the picture with the dialog. The removal is queued, and
        // Shoot steps the match eighteen times before it first draws.
        if (UnlockDisplay* unlocks = UnlockDisplay::Current()) unlocks->QueueFree();
        auto dialogs = DevToolsTest::FindNodes<ChooseFirstSuperBossDialog>(match.Tree().GetRoot());
        ASSERT_EQ(dialogs.size(), 1u);
        shot = Shoot([&] { match.Step(); }, match.Tree().GetRoot());
        // Measured after Shoot, so the rectangle is the one the panel had in the captured frame
        // and not its place before layout.
        rects = {PanelRect(dialogs.front())};
        EXPECT_TRUE(Game::ScreenRect().Encloses(rects[0])) << "on the screen";
        dialogs.front()->Cancel();
        match.Step();
    }
    Compare(shot, "dev_first_boss_dialog", rects);
}

TEST_P(DeveloperDialogsScreenshot, TheCarriagePrompt) {
    Engine::Image shot;
    std::vector<Engine::Rect2> rects;
    {
        // With this hook cleared, starting the run opens no first-boss choice, and the prompt
        // stands alone in the picture.
        DeveloperHooks::RunStarted = nullptr;
        MetaDataTestAccess::SetPending(Global::Meta(), {});
        MatchHarness match;
        match.StartRun();
        if (UnlockDisplay* unlocks = UnlockDisplay::Current()) unlocks->QueueFree();
        CreateCarriagePrompt* prompt = CreateCarriagePrompt::Show("machine_gun");
        ASSERT_NE(prompt, nullptr);
        shot = Shoot([&] { match.Step(); }, match.Tree().GetRoot());
        rects = {PanelRect(prompt)};
        EXPECT_TRUE(Game::ScreenRect().Encloses(rects[0])) << "on the screen";
        prompt->Close();
        match.Step();
    }
    Compare(shot, "dev_carriage_prompt", rects);
}

TEST_P(DeveloperDialogsScreenshot, TheChestPriceViewersFirstRows) {
    // A developer scene runs without the platform layer, where the developer flag alone makes
    // the interface a phone's: the flag follows the case.
    Engine::OSTestAccess::SetDeveloperBuild(GetParam().phone);
    auto layout = Engine::LayoutRegistry::Get().Make(ChestPriceCurveViewer::LayoutPath);
    ASSERT_TRUE(layout);
    Engine::SceneTree tree;
    tree.GetRoot()->AddChild(layout->Instantiate());
    // The tree is new and got a single child, so child 0 is the viewer. The cast gives null if the
    // layout's root has another type.
    auto* viewer = dynamic_cast<ChestPriceCurveViewer*>(tree.GetRoot()->GetChild(0));
    ASSERT_NE(viewer, nullptr);
    const Engine::Image shot = Shoot([&] { tree.Step(1.0 / 60); }, tree.GetRoot());
    ASSERT_NE(viewer->ChestPriceContainer, nullptr);
    // The headers and the first rows, as far down as the window shows them.
    Engine::Rect2 rows = viewer->ChestPriceContainer->GetGlobalRect();
    // Only the size is cut, the origin stays. In a window 1000 high, a 3000 high grid is compared
    // over 900 pixels from its top, and a 500 high one over its whole height.
    rows.size.y = std::min(rows.size.y, float(GetParam().window.y) * 0.9f);
    rows.size.x = std::min(rows.size.x, float(GetParam().window.x));
    Compare(shot, "dev_chest_price_viewer", {rows});
}

// Runs each of the tests above once per case, with ScreenCaseName supplying the suffix that tells
// the runs apart.
INSTANTIATE_TEST_SUITE_P(Sizes, DeveloperDialogsScreenshot, DesktopAndPhoneCases(), ScreenCaseName);
