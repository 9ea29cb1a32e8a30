// The older pause window over a paused run, in the game's window at the desktop size and at a
// phone's, compared with the stored reference inside the window. Set
// CLATTERMOOR_UPDATE_REFERENCES=1 to write the references again (only on purpose).
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "Engine/Canvas/CanvasRenderer.h"
#include "Engine/Canvas/Image.h"
#include "Engine/Canvas/Window.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/OS/OSTestAccess.h"
#include "Engine/OS/PlatformServices.h"
#include "Engine/UI/Button.h"
#include "Game.h"
#include "Global/MetaData.h"
#include "Global/MetaDataTestAccess.h"
#include "Support/MatchHarness.h"
#include "Support/ReferencePicture.h"
#include "Support/ScreenCase.h"
#include "UI/Dialog/EscMenuDialog.h"
#include "UI/Scenes/UnlockDisplay.h"

namespace {
// The path is absolute, built from a macro set at compile time, so the references are found
// whatever directory the test runs in.
const std::string ReferenceDir = std::string(CLATTERMOOR_TEST_SOURCE_DIR) + "/UI/reference/";
class EscMenuDialogScreenshot : public ::testing::TestWithParam<ScreenCase> {};
} // namespace

TEST_P(EscMenuDialogScreenshot, TheWindowOverAPausedRunMatchesTheReference) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    Engine::Window window;
    if (ReferencePicture::OpenHiddenWindow(window, "Clattermoor", GetParam().window) != Engine::ErrorCode::Ok)
        GTEST_SKIP() << "no display to open a window on";
    Engine::PlatformServices::RegisterResourceFormats();
    Engine::ControllerGlyphs::Get().Reset();
    // The name is set before the harness is built, so all the match creates already sees the
    // phone.
    if (GetParam().phone) Engine::OSTestAccess::SetName("Android");
    Engine::Image shot;
    // Both outlive the block below, which destroys the match and the renderer before the
    // comparison.
    std::vector<Engine::Rect2> rects;
    {
        MetaDataTestAccess::SetPending(Global::Meta(), {});
        MatchHarness match;
        match.StartRun();
        match.BuyFirstChest();
        // The free is only queued, so the step after it has to run before the menu opens.
        if (UnlockDisplay* unlocks = UnlockDisplay::Current()) unlocks->QueueFree();
        match.Step();
        EscMenuDialog::Show();
        Engine::CanvasRenderer renderer(window);
        renderer.SetClearColor(ReferencePicture::GameClearColor);
        for (int i = 0; i < 20; ++i) {
            match.Step();
            // All 20 frames are stepped, but just the last two, i = 18 and 19, are drawn, and the
            // picture is taken from the second.
            if (i + 2 < 20) continue;
            renderer.Draw(match.Tree().GetRoot());
            if (i + 1 == 20) {
                // The pixels are read before Present, because SDL does not promise the back
                // buffer's content after it.
                EXPECT_TRUE(window.Device().ReadPixels(shot));
            }
            window.Present();
        }
        EscMenuDialog* menu = EscMenuDialog::Current();
        ASSERT_NE(menu, nullptr);
        // The rectangle is copied while the menu still exists, since Resume closes it before the
        // comparison uses the area.
        rects = {menu->GetGlobalRect()};
        EXPECT_TRUE(Game::ScreenRect().Encloses(rects[0])) << "on the screen";
        menu->ResumeButton->Pressed.Emit();
        match.Step();
    }
    Engine::OSTestAccess::Reset();
    Engine::ControllerGlyphs::Get().Reset();
    // A failed ReadPixels does not stop the test above, so an empty picture has to be caught here.
    ASSERT_FALSE(shot.IsEmpty());
    const std::string size = GetParam().name;
    ReferencePicture::ExpectMatchesInside(shot, ReferenceDir + "esc_menu_window-" + size + ".png", rects,
                                          "esc_menu_window-" + size + "-actual.png");
}

INSTANTIATE_TEST_SUITE_P(Sizes, EscMenuDialogScreenshot, DesktopAndPhoneCases(), ScreenCaseName);
