// The shared notices as the player sees them, under a real window (a virtual display in CI):
// a toast and an achievement card in the toast column and a yes/no prompt over the menu,
// compared with a stored reference picture within a small tolerance inside the three pieces
// (the menu behind them is not this test's business and may change its look). Set
// CLATTERMOOR_UPDATE_REFERENCES=1 to write the reference again (only on purpose).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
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
#include "UI/Components/Toast.h"
#include "UI/Components/ToastRunner.h"
#include "UI/Dialog/YesNoPrompt.h"

namespace {
const std::string ReferencePath = std::string(CLATTERMOOR_TEST_SOURCE_DIR) + "/UI/reference/notices.png";
} // namespace

TEST(NoticesScreenshot, ToastCardAndPromptOverTheMenuMatchTheReference) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    Engine::Window window;
    if (ReferencePicture::OpenHiddenGameWindow(window) != Engine::ErrorCode::Ok)
        GTEST_SKIP() << "no display to open a window on";
    Engine::OS::Get().SetSink(std::make_unique<Engine::RecordingOSSink>());
    Sounds::SetSink([](const Sounds::Stream&, bool, const std::string&) {});

    Engine::Image shot;
    std::vector<Engine::Rect2> pieces;
    {
        Engine::SceneTree tree;
        auto layout = Global::Resources().GetAs<Engine::Layout>(Game::MainLayoutPath);
        ASSERT_TRUE(layout);
        tree.GetRoot()->AddChild(layout->Instantiate());
        Engine::CanvasRenderer renderer(window);
        renderer.SetClearColor(Engine::Color(0.09f, 0.1f, 0.13f, 1.0f));
        for (int frame = 0; frame < 150; ++frame) {
            if (frame == 60) {
                ASSERT_NE(ToastRunner::Instance(), nullptr) << "the shell registered its column";
                // One word: the rich-text label does not yet give spaces their width.
                Toast* toast = ToastRunner::Show("Saved.", 60000);
                ASSERT_NE(toast, nullptr);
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
            tree.Step(1.0 / 60);
            renderer.Draw(tree.GetRoot());
            if (frame == 149) {
                ASSERT_TRUE(window.Device().ReadPixels(shot));
            }
            window.Present();
        }
    }
    Game::IsDialogOpen = false;
    Sounds::SetSink(nullptr);
    Engine::OS::Get().SetSink(nullptr);
    ASSERT_FALSE(shot.IsEmpty());

    // Small differences in glyph edges are allowed; a moved or missing panel is not.
    ASSERT_EQ(pieces.size(), 3u);
    ReferencePicture::ExpectMatchesInside(shot, ReferencePath, pieces, "notices-actual.png");
}
