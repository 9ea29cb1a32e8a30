// The window tests' shared window and reference picture handling; see ReferencePicture.h.
#include "Support/ReferencePicture.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include "Engine/Canvas/CanvasRenderer.h"
#include "Engine/Core/EngineLog.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/Gui.h"
#include "Game.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Support/MatchHarness.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace ReferencePicture {

Engine::ErrorCode OpenHiddenWindow(Engine::Window& window, const std::string& title, Engine::Vector2i size,
                                   Engine::Vector2i designSize) {
    // SDL counts the starts of a subsystem, and nothing here undoes this one, so video outlives
    // the window. Without DISPLAY the step is passed over and window.Open alone decides the
    // result.
    if (std::getenv("DISPLAY") && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Engine::ErrorCode::CantCreate;
    Engine::WindowOptions options;
    options.title = title;
    options.size = size;
    if (designSize.x > 0 && designSize.y > 0) options.designSize = designSize;
    options.hidden = true;
    // The console is silent only while the window opens. The result is kept in a variable so that
    // logging is back on before returning, on failure too.
    Engine::EngineLog::SetConsoleEnabled(false);
    const Engine::ErrorCode err = window.Open(options);
    Engine::EngineLog::SetConsoleEnabled(true);
    return err;
}

Engine::ErrorCode OpenHiddenGameWindow(Engine::Window& window) { return OpenHiddenWindow(window, "Clattermoor", {840, 450}); }

Engine::Node* AddGameShell(Engine::SceneTree& tree) {
    auto layout = Global::Resources().GetAs<Engine::Layout>(Game::MainLayoutPath);
    // An EXPECT, because gtest's ASSERT macros return without a value and cannot stand in a
    // function that returns a pointer; the null check below does the stopping.
    EXPECT_TRUE(layout) << Game::MainLayoutPath;
    return layout ? tree.GetRoot()->AddChild(layout->Instantiate()) : nullptr;
}

bool UpdateRequested() {
    const char* update = std::getenv("CLATTERMOOR_UPDATE_REFERENCES");
    // The null test comes first because a std::string cannot be built from null. Only the exact
    // text "1" counts, so "0" or "true" leaves the references alone.
    return update && std::string(update) == "1";
}

namespace {
// With UpdateRequested, writes the shot as the reference and skips; otherwise loads the
// reference. False when the comparison is not to go on.
bool LoadReference(const Engine::Image& shot, const std::string& reference, Engine::Image& expected) {
    if (UpdateRequested()) {
        std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
        EXPECT_EQ(shot.SavePng(reference), Engine::ErrorCode::Ok);
        // GTEST_SKIP would return without a value, which a bool function cannot do, so the skip is
        // recorded directly. It does not end the test body, so later pictures of the same test can
        // be rewritten in the same run.
        GTEST_MESSAGE_(("reference rewritten: " + reference).c_str(), ::testing::TestPartResult::kSkip);
        return false;
    }
    const bool loaded = expected.LoadFromFile(reference) == Engine::ErrorCode::Ok;
    EXPECT_TRUE(loaded) << "no reference picture " << reference << "; run with CLATTERMOOR_UPDATE_REFERENCES=1 to make it";
    return loaded;
}
} // namespace

void ExpectMatches(const Engine::Image& shot, const std::string& reference, const std::string& actual_name) {
    Engine::Image expected;
    if (!LoadReference(shot, reference, expected)) return;
    const Engine::Image::Difference d = shot.Compare(expected, 24);
    // For an 840 by 450 shot this is 378000 / 200 = 1890: that many differing pixels still pass,
    // 1891 fail.
    const int allowed = shot.Width() * shot.Height() / 200; // 0.5 %
    if (d.differingPixels > allowed) {
        const std::string actual = (std::filesystem::temp_directory_path() / actual_name).string();
        // Saved before FAIL, which returns from this function.
        shot.SavePng(actual);
        FAIL() << d.differingPixels << " pixels differ (max channel delta " << d.maxChannelDelta
               << "); this frame is in " << actual;
    }
}

void ExpectMatchesInside(const Engine::Image& shot, const std::string& reference, const std::vector<Engine::Rect2>& rects,
                         const std::string& actual_name) {
    Engine::Image expected;
    if (!LoadReference(shot, reference, expected)) return;
    // Both pictures are read below at the same pixel coordinates, so their sizes have to agree
    // first.
    ASSERT_EQ(expected.Width(), shot.Width());
    ASSERT_EQ(expected.Height(), shot.Height());
    ASSERT_FALSE(rects.empty());
    // the picture is letterboxed: the design size scaled to fit and centred
    const float scale = std::min(shot.Width() / Engine::Gui::DesignSize.x, shot.Height() / Engine::Gui::DesignSize.y);
    // The bars are split evenly on both sides. With a 1680 by 900 design in an 844 by 390 shot,
    // the scale is min(0.502, 0.433) = 0.433, the picture is 728 wide and offsetX is 58, while
    // offsetY is 0.
    const float offsetX = (shot.Width() - Engine::Gui::DesignSize.x * scale) * 0.5f;
    const float offsetY = (shot.Height() - Engine::Gui::DesignSize.y * scale) * 0.5f;
    bool saved = false;
    for (const Engine::Rect2& rect : rects) {
        // Corners are cut to whole pixels and clipped to the shot. In that example a rectangle at
        // 100,100 of size 210 by 100 covers x from 101 up to 192 and y from 43 up to 86, the ends
        // excluded.
        const int x0 = std::max(0, int(offsetX + rect.position.x * scale));
        const int y0 = std::max(0, int(offsetY + rect.position.y * scale));
        const int x1 = std::min(shot.Width(), int(offsetX + (rect.position.x + rect.size.x) * scale));
        const int y1 = std::min(shot.Height(), int(offsetY + (rect.position.y + rect.size.y) * scale));
        // The pixel count is the divisor of the fraction below, so a zero area has to stop here.
        ASSERT_GT((x1 - x0) * (y1 - y0), 0) << "an empty rectangle at " << rect.position.x << "," << rect.position.y;
        int differing = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Engine::Color a = shot.GetPixel(x, y), b = expected.GetPixel(x, y);
                // The sum of the three colour differences is what is tested, with alpha left out:
                // 0.04 + 0.04 + 0.03 counts as differing though no channel is far off alone.
                differing += std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.1f;
            }
        const double fraction = double(differing) / ((x1 - x0) * (y1 - y0));
        // The same limit as the check below, so a frame is saved exactly when an area fails. It is
        // the whole frame, so one save serves all the rectangles, and the loop goes on to report
        // each failing one.
        if (fraction >= 0.01 && !saved) {
            shot.SavePng((std::filesystem::temp_directory_path() / actual_name).string());
            saved = true;
        }
        EXPECT_LT(fraction, 0.01) << differing << " pixels of the area at " << rect.position.x << "," << rect.position.y
                                  << " differ from " << reference << "; this frame is in "
                                  << (std::filesystem::temp_directory_path() / actual_name).string();
    }
}

Engine::Image ShootMatch(MatchHarness& match, Engine::Window& window, int frames) {
    Engine::CanvasRenderer renderer(window);
    renderer.SetClearColor(GameClearColor);
    Engine::Image shot;
    for (int i = 0; i < frames; ++i) {
        match.Step();
        // Earlier frames only advance the match. With 5 frames, those at index 3 and 4 are drawn;
        // with 1, that one is; with 0, nothing runs and the returned image is as constructed.
        if (i + 2 < frames) continue;
        renderer.Draw(match.Tree().GetRoot());
        if (i + 1 == frames) {
            // Read before Present, after which the back buffer's contents can no longer be relied
            // on. A failed read fails the test, but the image is still returned.
            EXPECT_TRUE(window.Device().ReadPixels(shot));
        }
        window.Present();
    }
    return shot;
}

} // namespace ReferencePicture
