// The shared notices as the player sees them, under a real window (a virtual display in CI):
// a short and a wrapped toast and an achievement card in the toast column and a yes/no prompt
// over the menu, and
// a corner notification in each of the four corners at the desktop size and at a phone size,
// compared with stored reference pictures within a small tolerance inside the pieces (the menu
// behind them is not this test's business and may change its look). Set
// CLATTERMOOR_UPDATE_REFERENCES=1 to write the references again (only on purpose).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <functional>
#include <algorithm>
#include <vector>

#include "Engine/Canvas/CanvasRenderer.h"
#include "Engine/Canvas/Image.h"
#include "Engine/Canvas/Window.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/UI/Gui.h"
#include "Engine/OS/OS.h"
#include "Engine/OS/RecordingOSSink.h"
#include "Engine/Resources/Layout.h"
#include "Game.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Platform/Achievement.h"
#include "Global/Platform/AchievementDb.h"
#include "Global/Sounds.h"
#include "Support/ReferencePicture.h"
#include "UI/Components/QuickNotification.h"
#include "UI/Components/Toast.h"
#include "UI/Components/ToastRunner.h"
#include "UI/Dialog/YesNoPrompt.h"

namespace {
const std::string ReferenceDir = std::string(CLATTERMOOR_TEST_SOURCE_DIR) + "/UI/reference/";

// Runs the game's main layout in `window` for `frames` frames, calling `at(frame)` before each
// one, and returns the picture of the last frame (empty when the layout could not be made).
Engine::Image ShotOverTheMenu(Engine::Window& window, int frames, const std::function<void(int)>& at) {
    Engine::OS::Get().SetSink(std::make_unique<Engine::RecordingOSSink>());
    Sounds::SetSink([](const Sounds::Stream&, bool, const std::string&) {});
    Engine::Image shot;
    {
        Engine::SceneTree tree;
        auto layout = Global::Resources().GetAs<Engine::Layout>(Game::MainLayoutPath);
        EXPECT_TRUE(layout);
        if (layout) {
            tree.GetRoot()->AddChild(layout->Instantiate());
            Engine::CanvasRenderer renderer(window);
            renderer.SetClearColor(Engine::Color(0.09f, 0.1f, 0.13f, 1.0f));
            for (int frame = 0; frame < frames; ++frame) {
                at(frame);
                tree.Step(1.0 / 60);
                renderer.Draw(tree.GetRoot());
                if (frame == frames - 1) {
                    EXPECT_TRUE(window.Device().ReadPixels(shot));
                }
                window.Present();
            }
        }
    }
    Game::IsDialogOpen = false;
    Sounds::SetSink(nullptr);
    Engine::OS::Get().SetSink(nullptr);
    return shot;
}
} // namespace

namespace {
// The game's window at the desktop size and at a phone's (a 19.5:9 screen in landscape).
struct WindowCase {
    const char* name;
    Engine::Vector2i window;
};
const auto WindowCases = ::testing::Values(WindowCase{"desktop", {1680, 900}}, WindowCase{"phone", {844, 390}});
std::string CaseName(const ::testing::TestParamInfo<WindowCase>& info) { return info.param.name; }
class NoticesScreenshot : public ::testing::TestWithParam<WindowCase> {};
class CornerNotificationsScreenshot : public ::testing::TestWithParam<WindowCase> {};
} // namespace

TEST_P(NoticesScreenshot, ToastCardAndPromptOverTheMenuMatchTheReference) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    Engine::Window window;
    if (ReferencePicture::OpenHiddenWindow(window, "Clattermoor", GetParam().window) != Engine::ErrorCode::Ok)
        GTEST_SKIP() << "no display to open a window on";
    std::vector<Engine::Rect2> pieces;
    const Engine::Image shot = ShotOverTheMenu(window, 150, [&](int frame) {
        if (frame == 60) {
            ASSERT_NE(ToastRunner::Instance(), nullptr) << "the shell registered its column";
            ASSERT_NE(ToastRunner::Show("Saved.", 60000), nullptr);
            // wider than the screen allows: it wraps, and the column stays centred
            ASSERT_NE(ToastRunner::Show("The run could not be saved because the disk is full. Free some space and the game "
                                        "saves again at the next wave; your profile and your earlier saves are kept.",
                                        60000),
                      nullptr);
            for (const auto& row : AchievementDb::Achievements()) {
                if (row.Key != "1000000000000000gold") continue;
                AchievementPtr a = Achievement::FromJSON(AchievementDb::RowToJSON(row), std::string(row.Key));
                a->SetStoredAchieved(true);
                ASSERT_NE(ToastRunner::ShowAchievement(a), nullptr);
            }
            ASSERT_NE(YesNoPrompt::Prompt("Destroy this carriage?", YesNoPrompt::AnswerCallback{}), nullptr);
        }
        if (frame == 149) {
            for (Engine::Node* piece : ToastRunner::Instance()->GetChildren())
                pieces.push_back(static_cast<Engine::Control*>(piece)->GetGlobalRect());
            auto* prompt = Game::Instance()->MainCanvas->GetNode<Engine::Control>("YesNoPrompt/Center/Panel");
            ASSERT_NE(prompt, nullptr);
            pieces.push_back(prompt->GetGlobalRect());
        }
    });
    ASSERT_FALSE(shot.IsEmpty());
    ASSERT_EQ(pieces.size(), 4u);
    ReferencePicture::ExpectMatchesInside(shot, ReferenceDir + "notices-" + GetParam().name + ".png", pieces,
                                          std::string("notices-") + GetParam().name + "-actual.png");
}

TEST_P(CornerNotificationsScreenshot, FourCornersMatchTheReference) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    Engine::Window window;
    if (ReferencePicture::OpenHiddenWindow(window, "Clattermoor", GetParam().window) != Engine::ErrorCode::Ok)
        GTEST_SKIP() << "no display to open a window on";
    const std::pair<ScreenCorner, const char*> notices[] = {
        {ScreenCorner::TopLeft, "Patience cash-out: 12,345,678 gold"},
        {ScreenCorner::TopRight, "Halfway in: 50% ready"},
        {ScreenCorner::BottomLeft, "A long notice wraps at a third of the screen, so that it never runs out of its panel "
                                   "or off the edge of the screen"},
        {ScreenCorner::BottomRight, "Patience cash-out: 12,345,678 gold"},
    };
    std::vector<Engine::WeakRef<QuickNotification>> shown;
    std::vector<Engine::Rect2> pieces;
    const Engine::Image shot = ShotOverTheMenu(window, 90, [&](int frame) {
        if (frame == 30)
            for (const auto& [corner, text] : notices) {
                QuickNotification* n = QuickNotification::Notify(text, corner, 60.0);
                ASSERT_NE(n, nullptr);
                shown.emplace_back(n);
            }
        if (frame == 89)
            for (auto& n : shown) {
                ASSERT_TRUE(n.IsValid());
                pieces.push_back(n.Get()->GetGlobalRect());
            }
    });
    ASSERT_FALSE(shot.IsEmpty());
    ASSERT_EQ(pieces.size(), 4u);
    const Engine::Rect2 screen = Game::ScreenRect();
    for (const Engine::Rect2& piece : pieces) {
        EXPECT_TRUE(screen.Encloses(piece)) << piece.position.x << "," << piece.position.y;
    }
    ReferencePicture::ExpectMatchesInside(shot, ReferenceDir + "notices-corners-" + GetParam().name + ".png", pieces,
                                          std::string("notices-corners-") + GetParam().name + "-actual.png");
}


INSTANTIATE_TEST_SUITE_P(Sizes, NoticesScreenshot, WindowCases, CaseName);
INSTANTIATE_TEST_SUITE_P(Sizes, CornerNotificationsScreenshot, WindowCases, CaseName);
