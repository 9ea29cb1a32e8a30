// The game's first frames under a real window (a virtual display in CI): the menu world with
// its clouds and title must show, not a blank or black picture.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <set>

#include "Engine/Canvas/CanvasRenderer.h"
#include "Engine/Canvas/Image.h"
#include "Engine/Canvas/Window.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/OS/OS.h"
#include "Engine/OS/RecordingOSSink.h"
#include "Engine/Resources/Layout.h"
#include "Game.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Support/ReferencePicture.h"

TEST(GameScreenshot, FirstFramesOfTheMenuAreNotBlank) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland)) GTEST_SKIP() << "no display (test.sh starts a virtual one)";
    Engine::Window window;
    if (ReferencePicture::OpenHiddenGameWindow(window) != Engine::ErrorCode::Ok)
        GTEST_SKIP() << "no display to open a window on";
    Engine::OS::Get().SetSink(std::make_unique<Engine::RecordingOSSink>());

    Engine::SceneTree tree;
    ASSERT_NE(ReferencePicture::AddGameShell(tree), nullptr);
    Engine::CanvasRenderer renderer(window);
    renderer.SetClearColor(ReferencePicture::GameClearColor);
    Engine::Image shot;
    for (int frame = 0; frame < 90; ++frame) { // past the fade-in
        tree.Step(1.0 / 60);
        renderer.Draw(tree.GetRoot());
        if (frame == 89) {
            ASSERT_TRUE(window.Device().ReadPixels(shot));
        }
        window.Present();
    }
    ASSERT_FALSE(shot.IsEmpty());
    // Several distinct colours across the picture: clouds, title, its outline.
    std::set<std::uint32_t> colours;
    for (int y = 0; y < shot.Height(); y += 7)
        for (int x = 0; x < shot.Width(); x += 7) colours.insert(shot.GetPixel(x, y).ToRgba32());
    EXPECT_GE(colours.size(), 3u);
    const Engine::Color centre = shot.GetPixel(shot.Width() / 2, shot.Height() / 4);
    EXPECT_GT(centre.r + centre.g + centre.b, 0.3f); // not black: the fade has cleared
    Engine::OS::Get().SetSink(nullptr);
}
