// The shield row over a creature as the player sees it, under a real window (a virtual display
// in CI): one pip per shield point, redrawn as the shield goes up and down, none when it is gone.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>

#include "Engine/Canvas/CanvasRenderer.h"
#include "Engine/Canvas/Image.h"
#include "Engine/Canvas/Window.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "GameObjects/Creatures/Creature.h"
#include "Support/ReferencePicture.h"

namespace {

// The pips seen in the band above the creature: the most separate runs of their light blue
// along one row.
int PipsSeen(const Engine::Image& shot) {
    const auto isPip = [&](int x, int y) {
        const Engine::Color c = shot.GetPixel(x, y);
        return c.r > 0.5f && c.r < 0.6f && c.g > 0.75f && c.g < 0.85f && c.b > 0.95f;
    };
    int most = 0;
    for (int y = 240; y < 270; ++y) {
        int runs = 0;
        for (int x = 340; x < 460; ++x)
            if (isPip(x, y) && !isPip(x - 1, y)) ++runs;
        most = std::max(most, runs);
    }
    return most;
}

TEST(CreatureShieldPicture, ThePipsFollowTheShieldUpAndDown) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    Engine::Window window;
    if (ReferencePicture::OpenHiddenWindow(window, "Clattermoor", {800, 600}) != Engine::ErrorCode::Ok)
        GTEST_SKIP() << "no display to open a window on";
    Engine::Deferred::Restart();
    Engine::SceneTree tree;
    auto* creature = tree.GetRoot()->AddNew<Creature>();
    creature->BuildParts();
    creature->SetPosition({400.0f, 300.0f});
    Engine::CanvasRenderer renderer(window);
    renderer.SetClearColor(ReferencePicture::GameClearColor);
    for (auto [shield, pips] : {std::pair{3, 3}, {5, 5}, {1, 1}, {9, 5}, {0, 0}, {2, 2}}) {
        creature->SetShield(shield);
        tree.Step(1.0 / 60.0);
        renderer.Draw(tree.GetRoot());
        Engine::Image shot;
        ASSERT_TRUE(window.Device().ReadPixels(shot));
        EXPECT_EQ(PipsSeen(shot), pips) << "shield " << shield;
    }
}

} // namespace
