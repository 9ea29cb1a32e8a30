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
