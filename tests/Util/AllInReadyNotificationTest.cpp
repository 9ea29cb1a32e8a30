// The all-in ready notice in a running match: 2.5 s of real time at game speed 3 with its rise
// of 25 units in the first quarter second, its right edge on the side bar's left edge for a
// short and a long text, its draw order, none after the run is over, and standing still while
// the run is paused.
#include "Util/AllInReadyNotification.h"

#include <gtest/gtest.h>

#include <string>

#include "Engine/Canvas/CpuParticles2D.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/Button.h"
#include "Game.h"
#include "Global/Global.h"
#include "Support/QuietFieldMatchTest.h"
#include "UI/Game/InGameSideBarUI.h"

namespace {

class AllInReadyNotificationTest : public QuietFieldMatchTest {
protected:
    void TearDown() override {
        Engine::TranslationServer::Get().AddText("en_US", "ALLIN_READY", ready);
        GameScene::IsGameOver = false;
        QuietFieldMatchTest::TearDown();
    }
    // Real seconds in frames of 1/60 s, at whatever time scale the tree runs.
    void RealSeconds(double seconds) {
        const int frames = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i) match->Tree().Step(1.0 / 60.0);
    }

    const std::string ready = Engine::Tr("ALLIN_READY");
};

TEST_F(AllInReadyNotificationTest, ItTakesTwoAndAHalfRealSecondsAtSpeedThreeAndRisesInTheFirstQuarter) {
    ASSERT_TRUE(match->Tree().SetTimeScale(3.0));
    AllInReadyNotification* notice = AllInReadyNotification::Show();
    ASSERT_NE(notice, nullptr);
    Engine::WeakRef<AllInReadyNotification> alive(notice);
    EXPECT_EQ(notice->GetZIndex(), Global::Z_Tooltip + 100);
    EXPECT_EQ(notice->GetModulate().a, 0.0f) << "transparent on entering";
    EXPECT_EQ(notice->GetParsedText(), ready);
    const float top = notice->GetPosition().y;
    match->Tree().Step(1.0 / 60.0); // a tween starts on the frame after it was made
    RealSeconds(0.25);
    EXPECT_NEAR(notice->GetPosition().y, top - AllInReadyNotification::RiseUnits, 0.01f);
    EXPECT_FLOAT_EQ(notice->GetModulate().a, 1.0f);
    RealSeconds(1.0);
    EXPECT_NEAR(notice->GetPosition().y, top - AllInReadyNotification::RiseUnits, 0.01f) << "it stays up";
    RealSeconds(1.2);
    ASSERT_TRUE(alive.IsValid()) << "still there at 2.45 s";
    EXPECT_GT(notice->GetModulate().a, 0.0f);
    RealSeconds(0.1);
    EXPECT_FALSE(alive.IsValid()) << "gone after 2.5 s of real time";
}

TEST_F(AllInReadyNotificationTest, ItsRightEdgeMeetsTheSideBarWhateverTheTextsWidth) {
    InGameSideBarUI* bar = scene->side_bar;
    ASSERT_TRUE(bar && bar->chest_button);
    float shortWidth = 0.0f;
    for (const char* text : {"Go!", "The All-In opener is ready to use again, right now!"}) {
        SCOPED_TRACE(text);
        Engine::TranslationServer::Get().AddText("en_US", "ALLIN_READY", text);
        AllInReadyNotification* notice = AllInReadyNotification::Show();
        ASSERT_NE(notice, nullptr);
        const Engine::Rect2 rect = notice->GetGlobalRect();
        EXPECT_NEAR(rect.position.x + rect.size.x, bar->GetGlobalRect().position.x, 0.5f);
        EXPECT_NEAR(rect.position.y, bar->chest_button->GetGlobalRect().position.y, 0.5f);
        EXPECT_GT(rect.size.x, shortWidth) << "the width is the laid-out text's";
        shortWidth = rect.size.x;
        notice->QueueFree();
        match->Step();
    }
}

TEST_F(AllInReadyNotificationTest, NoneIsShownOnceTheRunIsOver) {
    const int shown = AllInReadyNotification::ShownCount;
    GameScene::IsGameOver = true;
    EXPECT_EQ(AllInReadyNotification::Show(), nullptr);
    EXPECT_EQ(AllInReadyNotification::ShownCount, shown);
}

TEST_F(AllInReadyNotificationTest, ItStandsStillWhileTheRunIsPausedAndBurstsOnceVisible) {
    AllInReadyNotification* notice = AllInReadyNotification::Show();
    ASSERT_TRUE(notice && notice->Particles);
    Engine::WeakRef<AllInReadyNotification> alive(notice);
    match->Tree().Step(1.0 / 60.0);
    Game::PauseGame();
    const float y = notice->GetPosition().y;
    const float alpha = notice->GetModulate().a;
    RealSeconds(5.0);
    ASSERT_TRUE(alive.IsValid()) << "a paused run keeps its notice";
    EXPECT_EQ(notice->GetPosition().y, y);
    EXPECT_EQ(notice->GetModulate().a, alpha);
    Game::UnpauseGame();
    RealSeconds(0.3);
    EXPECT_TRUE(notice->Particles->IsEmitting()) << "the burst follows the fade-in";
    RealSeconds(2.5);
    EXPECT_FALSE(alive.IsValid());
}

} // namespace
