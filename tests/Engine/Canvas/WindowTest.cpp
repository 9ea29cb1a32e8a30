#include <gtest/gtest.h>

#include "Engine/Canvas/FramePacer.h"
#include "Engine/Canvas/Window.h"

using namespace Engine;

TEST(Window, HeadlessCreatesNothingAndKeepsTheDesignSize) {
    Window window;
    WindowOptions o;
    o.headless = true;
    ASSERT_EQ(window.Open(o), ErrorCode::Ok);
    EXPECT_TRUE(window.IsHeadless());
    EXPECT_TRUE(window.Device().IsHeadless());
    EXPECT_EQ(window.Id(), 0u);
    EXPECT_EQ(window.Size(), (Vector2i{1680, 900}));
    // modes and sync are remembered for when there is a window
    window.SetMode(WindowMode::Borderless);
    window.SetVSync(VSyncMode::Mailbox);
    EXPECT_EQ(window.GetMode(), WindowMode::Borderless);
    EXPECT_EQ(window.GetVSync(), VSyncMode::Mailbox);
    EXPECT_TRUE(window.WindowToDesign({840, 450}).IsEqualApprox({840, 450}));
    Image shot;
    EXPECT_FALSE(window.Device().ReadPixels(shot));
    window.Present(); // harmless
}

TEST(FramePacer, CapsTheFrameRateAndSleepsInLowProcessorMode) {
    std::uint64_t now = 0, slept = 0;
    FramePacer pacer([&] { return now; }, [&](std::uint64_t us) { now += us; slept += us; });
    pacer.SetMaxFps(50); // 20 ms a frame
    now += 5000;         // a 5 ms frame
    EXPECT_EQ(pacer.EndFrame(), 15000u);
    now += 30000;        // a slow frame: no sleep, and no rush afterwards
    EXPECT_EQ(pacer.EndFrame(), 0u);
    now += 1000;
    EXPECT_EQ(pacer.EndFrame(), 19000u);

    pacer.SetMaxFps(0);
    pacer.SetLowProcessorMode(true);
    EXPECT_EQ(pacer.EndFrame(true), 0u);
    EXPECT_EQ(pacer.EndFrame(false), FramePacer::LowProcessorSleepMicros);
}

#include <cstdlib>

#include "Engine/Canvas/Painter.h"

TEST(Window, LetterboxMapsPointsAndTheFrameReadsBackAtDesignSize) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (test.sh starts a virtual one)";
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display";
    Window window;
    WindowOptions o;
    o.designSize = {320, 240};
    o.size = {640, 360}; // wider than the design: bars left and right
    o.hidden = true;
    ASSERT_EQ(window.Open(o), ErrorCode::Ok);
    const Rect2 vp = window.ViewportRect();
    EXPECT_TRUE(vp.size.IsEqualApprox({480, 360}, 0.5f));
    EXPECT_NEAR(vp.position.x, 80.0f, 0.5f);
    EXPECT_TRUE(window.WindowToDesign({80, 0}).IsEqualApprox({0, 0}, 0.5f));
    EXPECT_TRUE(window.WindowToDesign({320, 180}).IsEqualApprox({160, 120}, 0.5f));
    EXPECT_TRUE(window.DesignToWindow({320, 240}).IsEqualApprox({560, 360}, 0.5f));

    Painter painter(window.Device());
    painter.BeginFrame(Colors::Black);
    painter.DrawRect({0, 0, 160, 240}, Colors::Red); // left half of the game
    painter.EndFrame();
    Image frame;
    ASSERT_TRUE(window.Capture(frame));
    ASSERT_EQ(frame.Width(), 320);
    ASSERT_EQ(frame.Height(), 240);
    EXPECT_EQ(frame.GetPixel(10, 120), Colors::Red);
    EXPECT_EQ(frame.GetPixel(150, 5), Colors::Red);
    EXPECT_EQ(frame.GetPixel(170, 120), Colors::Black);
    EXPECT_EQ(frame.GetPixel(315, 235), Colors::Black);
}

#include "Engine/Canvas/Texture.h"

// A picture mirrored or turned by a quarter or a half lands where an upright one does, also in a
// window that scales the design size down with bars at its sides (the software renderer once
// drew such pictures off their place there).
TEST(Window, MirroredAndTurnedPicturesLandInPlaceInAScaledLetterboxedWindow) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (test.sh starts a virtual one)";
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display";
    Window window;
    WindowOptions o;
    o.designSize = {320, 240};
    o.size = {200, 100}; // scaled down to 0.42, bars left and right
    o.hidden = true;
    ASSERT_EQ(window.Open(o), ErrorCode::Ok);
    Image red(16, 16);
    red.Fill(Colors::Red);
    const TexturePtr texture = Texture::FromImage(red);
    struct Case {
        const char* name;
        bool flipH, flipV;
        float turn; // about the picture's centre
    };
    const Case cases[] = {{"upright", false, false, 0.0f},
                          {"mirrored", true, false, 0.0f},
                          {"upside down", false, true, 0.0f},
                          {"both", true, true, 0.0f},
                          {"half turn", false, false, Pi},
                          {"quarter turn", false, false, Pi / 2},
                          {"three quarters", false, false, 3 * Pi / 2}};
    for (const Case& c : cases) {
        Painter painter(window.Device());
        painter.BeginFrame(Colors::Black);
        // A 60 x 60 picture centred on (220, 120).
        painter.SetTransform(Transform2D::FromParts(Vector2{220, 120}, c.turn, Vector2{1, 1}));
        painter.DrawTextureRect(texture, Rect2(-30, -30, 60, 60), {}, Colors::White, c.flipH, c.flipV);
        painter.EndFrame();
        Image frame;
        ASSERT_TRUE(window.Capture(frame)) << c.name;
        EXPECT_EQ(frame.GetPixel(220, 120), Colors::Red) << c.name;
        EXPECT_EQ(frame.GetPixel(200, 100), Colors::Red) << c.name;
        EXPECT_EQ(frame.GetPixel(240, 140), Colors::Red) << c.name;
        EXPECT_EQ(frame.GetPixel(180, 120), Colors::Black) << c.name; // left of it
        EXPECT_EQ(frame.GetPixel(260, 120), Colors::Black) << c.name; // right of it
    }
}
