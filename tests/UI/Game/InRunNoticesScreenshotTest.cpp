// The in-run notices as the player sees them, under a real window (a virtual display in CI):
// a paused match with the pause hint and its two input buttons (a pad is connected), the
// level-up banner and a boss introduction, then a merge notice alone, at the desktop size, and the phone's
// more-info panel slid out beside the side bar at a phone's size. Each is compared with its
// stored reference inside the pieces only (the field behind them changes in its own issues).
// Set CLATTERMOOR_UPDATE_REFERENCES=1 to write the references again (only on purpose).
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "Engine/Canvas/CanvasRenderer.h"
#include "Engine/Canvas/Image.h"
#include "Engine/Canvas/Window.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Input/Input.h"
#include "Engine/OS/OSTestAccess.h"
#include "Engine/OS/PlatformServices.h"
#include "Engine/UI/TextureRect.h"
#include "Game.h"
#include "GameObjects/Creatures/Creature.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/ReferencePicture.h"
#include "UI/Components/CarriagesMergedNotification.h"
#include "UI/Components/TutorialBubble.h"
#include "UI/Dialog/MoreInfoPopup.h"
#include "UI/Game/CreatureTooltip.h"
#include "UI/Game/EnemyLevelUpText.h"
#include "UI/Game/InGameSideBarUI.h"
#include "UI/Game/InRunNoticesTestSupport.h"
#include "UI/Game/TutorialRunner.h"

namespace {
const std::string ReferenceDir = std::string(CLATTERMOOR_TEST_SOURCE_DIR) + "/UI/reference/";

struct Window {
    Engine::Window window;
    bool Open(Engine::Vector2i size) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        return ReferencePicture::OpenHiddenWindow(window, "Clattermoor", size) == Engine::ErrorCode::Ok;
    }
};

// Steps the match `frames` frames and draws the last two into the window; the last one's picture.
} // namespace

TEST(InRunNoticesScreenshot, ThePausedMatchWithTheNoticesMatchesTheReference) {
    Window w;
    if (!w.Open({1680, 900})) GTEST_SKIP() << "no display to open a window on";
    Engine::PlatformServices::RegisterResourceFormats();
    // A desktop player on keys and mouse, whatever an earlier test in this process left.
    Engine::ControllerGlyphs::Get().Reset();
    Engine::Image hints, merge;
    std::vector<Engine::Rect2> hintRects, mergeRects;
    {
        MatchHarness match;
        match.StartQuietField();
        GameScene* scene = match.Scene();
        ASSERT_NE(scene, nullptr);
        Game::PauseGame();
        Engine::Input::Get().JoyConnected(0, "Xbox Wireless Controller");
        // The pause hint with both its buttons, a level-up and a boss entering, all at rest.
        TutorialBubble* bubble = TutorialRunner::Show("TUTORIAL_PAUSE");
        EnemyLevelUpText* banner = EnemyLevelUpText::Show();
        Creature* boss = match.Spawn("orc", CreatureType::Weak, {400, -2000});
        ASSERT_TRUE(bubble && banner && boss);
        CreatureTooltip* tooltip = CreatureTooltip::Attach(boss);
        ASSERT_NE(tooltip, nullptr);
        hints = ReferencePicture::ShootMatch(match, w.window, 60);
        hintRects = {bubble->GetGlobalRect(), bubble->Arrow->GetGlobalRect(), banner->GetGlobalRect(), tooltip->GetGlobalRect()};
        // Later, alone: a merge notice at the bottom of the screen.
        bubble->Close();
        NoticeTest::RealSeconds(match, 6.5);
        CarriagesMergedNotification* notice = CarriagesMergedNotification::Show("turret", "flamethrower", "flameturret");
        ASSERT_NE(notice, nullptr);
        merge = ReferencePicture::ShootMatch(match, w.window, 30);
        mergeRects = {notice->GetGlobalRect()};
        for (const auto* rects : {&hintRects, &mergeRects})
            for (const Engine::Rect2& r : *rects) EXPECT_TRUE(Game::ScreenRect().Encloses(r)) << "on the screen";
        Game::UnpauseGame();
        Engine::Input::Get().JoyDisconnected(0);
        Engine::ControllerGlyphs::Get().Reset();
    }
    ASSERT_FALSE(hints.IsEmpty());
    ASSERT_FALSE(merge.IsEmpty());
    ReferencePicture::ExpectMatchesInside(hints, ReferenceDir + "in_run_notices-desktop.png", hintRects, "in_run_notices-desktop-actual.png");
    ReferencePicture::ExpectMatchesInside(merge, ReferenceDir + "in_run_notices-merge-desktop.png", mergeRects,
                                          "in_run_notices-merge-desktop-actual.png");
}

TEST(InRunNoticesScreenshot, ThePhonesMoreInfoPanelMatchesTheReference) {
    Window w;
    if (!w.Open({844, 390})) GTEST_SKIP() << "no display to open a window on";
    Engine::PlatformServices::RegisterResourceFormats();
    Engine::OSTestAccess::SetName("Android");
    Engine::Image shot;
    std::vector<Engine::Rect2> rects;
    {
        MatchHarness match;
        match.StartQuietField();
        InGameSideBarUI* bar = match.Scene()->side_bar;
        ASSERT_NE(bar, nullptr);
        bar->_OnTopPanelPressed();
        MoreInfoPopup* popup = bar->GetMoreInfoPopup();
        ASSERT_NE(popup, nullptr);
        shot = ReferencePicture::ShootMatch(match, w.window, 40);
        rects = {popup->GetGlobalRect()};
    }
    Engine::OSTestAccess::Reset();
    Engine::ControllerGlyphs::Get().Reset();
    ASSERT_FALSE(shot.IsEmpty());
    ReferencePicture::ExpectMatchesInside(shot, ReferenceDir + "in_run_notices-phone.png", rects, "in_run_notices-phone-actual.png");
}
