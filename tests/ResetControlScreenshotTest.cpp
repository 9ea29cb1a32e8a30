// The hidden reset control under a real window (a virtual display in CI): six presses on the
// corner reveal the button, and its question shows over the menu, as in the stored picture.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "Engine/Canvas/CanvasRenderer.h"
#include "Engine/Canvas/Image.h"
#include "Engine/Canvas/Window.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/OS/OS.h"
#include "Engine/OS/PlatformServices.h"
#include "Engine/OS/RecordingOSSink.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/Control.h"
#include "Game.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Sounds.h"
#include "Support/ReferencePicture.h"

namespace {
// The stored picture is found from a source directory fixed at build time, so the test can be
// started from any working directory.
const std::string ReferencePath = std::string(CLATTERMOOR_TEST_SOURCE_DIR) + "/reference/reset_prompt.png";

// Pushes press and release at one point without a Step between them, so one call is a whole click
// within a single frame.
void Click(Engine::SceneTree& tree, Engine::Vector2 at) {
    Engine::InputEventMouseButton down(Engine::MouseButton::Left, true, at);
    tree.PushInput(down);
    Engine::InputEventMouseButton up(Engine::MouseButton::Left, false, at);
    tree.PushInput(up);
}
} // namespace

TEST(ResetControlScreenshot, TheRevealedButtonAndItsQuestionMatchTheReference) {
    // SDL reads the hint when a renderer is created, so it has to be set before the window opens.
    // Software drawing keeps the pixels independent of the machine's graphics driver.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    Engine::Window window;
    if (ReferencePicture::OpenHiddenGameWindow(window) != Engine::ErrorCode::Ok)
        GTEST_SKIP() << "no display to open a window on";
    Engine::OS::Get().SetSink(std::make_unique<Engine::RecordingOSSink>());
    Engine::PlatformServices::RegisterResourceFormats();
    Sounds::SetSink([](const Sounds::Stream&, bool, const std::string&) {});

    Engine::Image shot;
    {
        // The tree and renderer live only in this block and are gone before the sinks are removed.
        // The picture is declared outside it, so it outlives them for the comparison.
        Engine::SceneTree tree;
        ASSERT_NE(ReferencePicture::AddGameShell(tree), nullptr);
        Engine::CanvasRenderer renderer(window);
        renderer.SetClearColor(ReferencePicture::GameClearColor);
        // Frames 0 to 59 only run the shell, 60 to 65 bring one corner click each, 70 presses the
        // revealed button, and 119 is captured.
        for (int frame = 0; frame < 120; ++frame) {
            // Design coordinates: the test does not hand the window to the interface.
            if (frame >= 60 && frame < 66) Click(tree, {20, 20});
            if (frame == 70) {
                auto* button = dynamic_cast<Engine::Control*>(Game::Instance()->ResetEverythingButton);
                ASSERT_NE(button, nullptr);
                ASSERT_TRUE(button->IsVisible());
                const Engine::Rect2 r = button->GetGlobalRect();
                Click(tree, r.position + r.size * 0.5f);
            }
            tree.Step(1.0 / 60);
            renderer.Draw(tree.GetRoot());
            // The pixels are read after Draw and before Present, because SDL does not keep the
            // back buffer's contents valid once it is presented.
            if (frame == 119) {
                ASSERT_TRUE(window.Device().ReadPixels(shot));
            }
            window.Present();
        }
        ASSERT_NE(Game::Instance()->MainCanvas->GetNode("YesNoPrompt"), nullptr);
    }
    // This flag is static and outlives the tree. The question was left open, so it is cleared here
    // for tests that run later in the same process.
    Game::IsDialogOpen = false;
    Sounds::SetSink(nullptr);
    Engine::OS::Get().SetSink(nullptr);
    ASSERT_FALSE(shot.IsEmpty());
    ReferencePicture::ExpectMatches(shot, ReferencePath, "reset_prompt_actual.png");
}
