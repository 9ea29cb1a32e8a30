// The train manager as the player sees it in swap mode, under a real window (a virtual display
// in CI): a paused match with a train of nine carriages of mixed kinds and star levels, the
// third chosen as a swap's source, at the desktop size and at a phone's. The border colours come
// from the process-wide generator, seeded here. Compared with the stored references inside the
// list (title, carriages, close row) and the panel. Set CLATTERMOOR_UPDATE_REFERENCES=1 to
// write the references again.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "Engine/Canvas/CanvasRenderer.h"
#include "Engine/Canvas/Image.h"
#include "Engine/Canvas/Window.h"
#include "Engine/Core/Random.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Input/Input.h"
#include "Engine/Input/InputEventScreenDrag.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/OS/OSTestAccess.h"
#include "Engine/UI/DragDrop.h"
#include "Engine/OS/PlatformServices.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Label.h"
#include "Game.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Global.h"
#include "Support/MatchHarness.h"
#include "Support/ReferencePicture.h"
#include "Support/ScreenCase.h"
#include "UI/Components/CarriageButton.h"
#include "UI/Game/CarriageInfo.h"
#include "UI/Game/CarriageSelectorView.h"

namespace {
const std::string ReferenceDir = std::string(CLATTERMOOR_TEST_SOURCE_DIR) + "/UI/reference/";

class TrainManagerScreenshot : public ::testing::TestWithParam<ScreenCase> {};

} // namespace

TEST_P(TrainManagerScreenshot, TheManagerInSwapModeMatchesTheReference) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    Engine::Window window;
    if (ReferencePicture::OpenHiddenWindow(window, "Clattermoor", GetParam().window) != Engine::ErrorCode::Ok)
        GTEST_SKIP() << "no display to open a window on";
    Engine::PlatformServices::RegisterResourceFormats();
    if (GetParam().phone) Engine::OSTestAccess::SetName("Android");
    Engine::Image shot;
    std::vector<Engine::Rect2> rects;
    {
        MatchHarness match;
        match.StartQuietField();
        match.SetFps(60.0);
        Train* train = Global::Player();
        ASSERT_NE(train, nullptr);
        const std::pair<const char*, int> carriages[] = {{"sniper", 1}, {"machine_gun", 2}, {"cannon", 3},  {"income", 1}, {"shotgun", 4},
                                                         {"grenade", 5}, {"midas", 2},      {"bazooka", 6}, {"turret", 7}};
        for (const auto& [key, star] : carriages) ASSERT_TRUE(train->Add(TrainDb::CreateCarriage(key, star)));
        Game::PauseGame();
        match.Step(2);
        // Opened as a player opens it, through the paused match's TRAIN button, so the match's
        // own labels step aside as they do in play.
        ASSERT_NE(match.Scene()->open_carriage_view, nullptr);
        ASSERT_TRUE(match.Scene()->open_carriage_view->IsVisible());
        match.Scene()->open_carriage_view->Pressed.Emit();
        CarriageSelectorView* view = CarriageSelectorView::Current();
        ASSERT_NE(view, nullptr);
        EXPECT_FALSE(match.Scene()->mode_label->IsVisible()) << "the PAUSED label stays out of the manager's title";
        EXPECT_FALSE(match.Scene()->open_carriage_view->IsVisible());
        match.Step(2);
        Engine::RandomGenerator::Global().SetSeed(68);
        CarriageButton* source = view->ButtonAt(3);
        ASSERT_NE(source, nullptr);
        if (Engine::ControllerGlyphs::Get().IsTouchMode()) {
            // On a phone swap mode lasts as long as a finger drags the carriage: held halfway.
            const Engine::Rect2 from = source->GetGlobalRect(), to = view->ButtonAt(6)->GetGlobalRect();
            const Engine::Vector2 start = from.position + from.size * 0.5f, end = to.position + to.size * 0.5f;
            Engine::InputEventScreenTouch press(0, true, start);
            Engine::Input::Get().ParseInputEvent(press);
            Engine::InputEventScreenDrag move(0, (start + end) * 0.5f, (end - start) * 0.5f);
            Engine::Input::Get().ParseInputEvent(move);
        } else {
            source->GrabFocus();
            source->Pressed.Emit();
            view->ButtonAt(5)->GrabFocus(); // the focus wanders on while the source stays marked
        }
        ASSERT_TRUE(view->IsSwapMode());
        shot = ReferencePicture::ShootMatch(match, window, 20);
        const Engine::Control* left = view->Title->GetParentControl();
        rects = {left->GetGlobalRect()};
        for (const Engine::Rect2& r : rects) EXPECT_TRUE(Game::ScreenRect().Encloses(r)) << "on the screen";
        EXPECT_TRUE(Game::ScreenRect().Encloses(view->CloseButton->GetGlobalRect()));
        Engine::DragDrop::Of(match.Tree()).Cancel();
        view->Close();
        match.Step();
        Game::UnpauseGame();
    }
    Engine::OSTestAccess::Reset();
    Engine::ControllerGlyphs::Get().SetTouchMode(false); // a phone's start-up turned it on
    ASSERT_FALSE(shot.IsEmpty());
    const std::string name = GetParam().name;
    ReferencePicture::ExpectMatchesInside(shot, ReferenceDir + "train_manager_swap-" + name + ".png", rects,
                                          "train_manager_swap-" + name + "-actual.png");
}

INSTANTIATE_TEST_SUITE_P(Sizes, TrainManagerScreenshot, DesktopAndPhoneCases(), ScreenCaseName);
