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
        ASSERT_NE(ReferencePicture::AddGameShell(tree), nullptr);
        Engine::CanvasRenderer renderer(window);
        renderer.SetClearColor(ReferencePicture::GameClearColor);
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

    if (ReferencePicture::UpdateRequested()) {
        ASSERT_EQ(shot.SavePng(ReferencePath), Engine::ErrorCode::Ok);
        GTEST_SKIP() << "reference written to " << ReferencePath;
    }
    Engine::Image reference;
    ASSERT_EQ(reference.LoadFromFile(ReferencePath), Engine::ErrorCode::Ok) << ReferencePath;
    ASSERT_EQ(reference.Width(), shot.Width());
    ASSERT_EQ(reference.Height(), shot.Height());
    // Small differences in glyph edges are allowed; a moved or missing panel is not.
    ASSERT_EQ(pieces.size(), 3u);
    const float scale = shot.Width() / Engine::Gui::DesignSize.x;
    for (const Engine::Rect2& piece : pieces) {
        const int x0 = int(piece.position.x * scale), y0 = int(piece.position.y * scale);
        const int x1 = std::min(shot.Width(), int((piece.position.x + piece.size.x) * scale));
        const int y1 = std::min(shot.Height(), int((piece.position.y + piece.size.y) * scale));
        ASSERT_GT((x1 - x0) * (y1 - y0), 0);
        int differing = 0;
        for (int y = std::max(0, y0); y < y1; ++y)
            for (int x = std::max(0, x0); x < x1; ++x) {
                const Engine::Color a = shot.GetPixel(x, y), b = reference.GetPixel(x, y);
                const float d = std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
                differing += d > 0.1f;
            }
        const double fraction = double(differing) / ((x1 - x0) * (y1 - y0));
        EXPECT_LT(fraction, 0.01) << differing << " pixels of the piece at " << piece.position.x << "," << piece.position.y
                                  << " differ from " << ReferencePath;
    }
}
