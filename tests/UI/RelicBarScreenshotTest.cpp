// The relic bar as the player sees it, under a real window (a virtual display in CI): a row of
// relic icons in the top-left frame of the interface, stacked ones with their count in the
// bottom-right corner, one relic whose picture is missing showing the placeholder, at the
// desktop size and at a phone size. Compared with stored reference pictures within a small
// tolerance; set CLATTERMOOR_UPDATE_REFERENCES=1 to write them again (only on purpose).
#include <gtest/gtest.h>

#include <SDL.h>

#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/Canvas/CanvasRenderer.h"
#include "Engine/Canvas/Image.h"
#include "Engine/Canvas/Window.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/UI/ScrollContainer.h"
#include "Global/Global.h"
#include "Global/Relics/RelicManager.h"
#include "Support/ReferencePicture.h"

namespace {
const std::string ReferenceDir = std::string(CLATTERMOOR_TEST_SOURCE_DIR) + "/UI/reference/";

struct WindowCase {
    const char* name;
    Engine::Vector2i window;
};
std::string CaseName(const ::testing::TestParamInfo<WindowCase>& info) { return info.param.name; }
class RelicBarScreenshot : public ::testing::TestWithParam<WindowCase> {};
} // namespace

TEST_P(RelicBarScreenshot, StackedIconsAndThePlaceholderMatchTheReference) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    Engine::Window window;
    if (ReferencePicture::OpenHiddenWindow(window, "Clattermoor", GetParam().window) != Engine::ErrorCode::Ok)
        GTEST_SKIP() << "no display to open a window on";
    Engine::Image shot;
    {
        Engine::SceneTree tree;
        auto* layer = tree.GetRoot()->AddNew<Engine::CanvasLayer>("ui");
        auto* frame = layer->AddNew<Engine::ScrollContainer>("relic_scroll");
        frame->SetPosition({8, 8});
        frame->SetSize({static_cast<float>(GetParam().window.x) - 16, 56});
        auto* bar = frame->AddNew<RelicManager>();
        Global::SetRelics(bar);
        for (const char* key : {"thorns", "thorns", "thorns", "assassin", "living_walls", "patience", "cog_wheel"})
            ASSERT_TRUE(bar->AddRelic(key));
        for (int i = 0; i < 11; ++i) ASSERT_TRUE(bar->AddRelic("living_walls"));
        Engine::CanvasRenderer renderer(window);
        renderer.SetClearColor(ReferencePicture::GameClearColor);
        for (int frameNo = 0; frameNo < 6; ++frameNo) {
            // One picture that cannot be found: the placeholder stands in.
            if (frameNo == 2) bar->GetRelicByKey("patience")->StreamLoadTexture("Resources/Sprites/Relics/missing.png");
            tree.Step(1.0 / 60);
            renderer.Draw(tree.GetRoot());
            if (frameNo == 5) {
                EXPECT_TRUE(window.Device().ReadPixels(shot));
            }
            window.Present();
        }
        for (const Relic* relic : bar->Relics()) {
            const Engine::Rect2 r = relic->GetGlobalRect();
            EXPECT_GE(r.position.x, 0.0f) << relic->Key;
            EXPECT_LE(r.position.x + r.size.x, static_cast<float>(GetParam().window.x)) << relic->Key << " stays on the screen";
        }
        Global::SetRelics(nullptr);
    }
    ASSERT_FALSE(shot.IsEmpty());
    ReferencePicture::ExpectMatches(shot, ReferenceDir + "relic-bar-" + GetParam().name + ".png",
                                    std::string("relic-bar-") + GetParam().name + "-actual.png");
}

INSTANTIATE_TEST_SUITE_P(Sizes, RelicBarScreenshot,
                         ::testing::Values(WindowCase{"desktop", {1680, 900}}, WindowCase{"phone", {844, 390}}), CaseName);
