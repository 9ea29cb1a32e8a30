// The corner notification's place and timing, and the one-button box's flag and callback.
#include <gtest/gtest.h>

#include "UI/UiGameFixture.h"
#include "Game.h"
#include "UI/Components/QuickNotification.h"
#include "UI/Dialog/QuickInfo.h"

using namespace Engine;

namespace {
struct NoticeTest : UiTest::GameUiFixture {
    QuickNotification* Show(ScreenCorner corner, double seconds = QuickNotification::DefaultTimeToLiveSeconds) {
        std::unique_ptr<QuickNotification> n = QuickNotification::Create();
        QuickNotification* raw = n.get();
        tree.GetRoot()->AddChild(std::move(n));
        raw->SetText("HALFWAY_IN_READY");
        raw->Corner = corner;
        raw->SetTimeToLiveSeconds(seconds);
        raw->ShowNotification();
        return raw;
    }
};
} // namespace

TEST_F(NoticeTest, SitsOnePixelInFromItsCorner) {
    const Rect2 screen = Game::ScreenRect();
    struct Case {
        ScreenCorner corner;
        bool right, bottom;
    } cases[] = {{ScreenCorner::TopLeft, false, false},
                 {ScreenCorner::TopRight, true, false},
                 {ScreenCorner::BottomLeft, false, true},
                 {ScreenCorner::BottomRight, true, true}};
    for (const Case& c : cases) {
        QuickNotification* n = Show(c.corner);
        const Rect2 r = n->GetRect();
        ASSERT_GT(r.size.x, 0.0f);
        EXPECT_FLOAT_EQ(c.right ? screen.size.x - (r.position.x + r.size.x) : r.position.x, 1.0f) << int(c.corner);
        EXPECT_FLOAT_EQ(c.bottom ? screen.size.y - (r.position.y + r.size.y) : r.position.y, 1.0f) << int(c.corner);
        n->Free();
    }
}

TEST_F(NoticeTest, FadesAreRealTimeAndTheDisplayTimeIsGameTime) {
    struct Case {
        double speed;
        double stillThereAt, goneBy;
    } cases[] = {
        {1.0, 5.45, 5.6}, // 0.25 in, 5 shown, 0.25 out, give or take the frames that start each tween
        {3.0, 0.5 + 5.0 / 3.0 - 0.05, 0.5 + 5.0 / 3.0 + 0.1},
    };
    for (const Case& c : cases) {
        tree.SetTimeScale(c.speed);
        WeakRef<QuickNotification> n(Show(ScreenCorner::TopRight));
        RunFor(c.stillThereAt);
        EXPECT_TRUE(n.IsValid()) << c.speed;
        RunFor(c.goneBy - c.stillThereAt);
        EXPECT_FALSE(n.IsValid()) << c.speed;
    }
}

TEST_F(NoticeTest, PauseHoldsTheCountdownButNotTheFades) {
    QuickNotification* n = Show(ScreenCorner::BottomRight, 1.0);
    tree.SetPaused(true);
    RunFor(0.3);
    EXPECT_FLOAT_EQ(n->GetModulate().a, 1.0f) << "the fade in ran while paused";
    RunFor(3.0);
    EXPECT_DOUBLE_EQ(n->GetRemainingSeconds(), 1.0);
    tree.SetPaused(false);
    WeakRef<QuickNotification> ref(n);
    RunFor(1.4);
    EXPECT_FALSE(ref.IsValid());
}

TEST_F(NoticeTest, WithoutAShellNothingIsShown) {
    ASSERT_EQ(Game::Instance(), nullptr);
    EXPECT_EQ(QuickNotification::Notify("PATIENCE_CASHOUT", ScreenCorner::TopLeft), nullptr);
}

TEST_F(NoticeTest, QuickInfoRestoresTheFlagAndCallsBackBeforeClosed) {
    Game::IsDialogOpen = false;
    std::vector<std::string> order;
    QuickInfo* info = QuickInfo::Prompt("CLEANUP_DONE", [&] { order.push_back("callback"); }, tree.GetRoot());
    ASSERT_NE(info, nullptr);
    info->Closed.Connect([&] { order.push_back("closed"); });
    EXPECT_TRUE(Game::IsDialogOpen);
    Frame();
    EXPECT_TRUE(sounds.empty()) << "the first focus is silent";
    Tap(Key::Enter);
    EXPECT_EQ(order, (std::vector<std::string>{"callback", "closed"}));
    EXPECT_FALSE(Game::IsDialogOpen);
    EXPECT_EQ(sounds, std::vector<std::string>{Sounds::MenuSelectOption});
}
