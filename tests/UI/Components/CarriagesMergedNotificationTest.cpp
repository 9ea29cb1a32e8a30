// The merge notice: where it sits, how long it lasts in real time, when it can be dismissed and
// what it does with keys that name no merge.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Core/SceneTree.h"
#include "Engine/UI/Gui.h"
#include "Engine/UI/ProgressBar.h"
#include "Engine/UI/TextureRect.h"
#include "Game.h"
#include "Global/LogCapture.h"
#include "Engine/OS/OSTestAccess.h"
#include "UI/Components/CarriagesMergedNotification.h"
#include "UI/Game/InRunNoticesTestSupport.h"

using NoticeTest::RealSeconds;

namespace {
// Runs the merge notice inside a match harness and follows it from showing to being freed. Tests
// open a notice, let real seconds pass, press or click, and then check its closing state, its
// focus and how often it reported closing. The notice frees itself after its fade-out, so tests
// that outlast it hold a weak reference and ask that before touching the pointer. Waits are chosen
// around the fades, because a press during a fade is refused.
struct MergeNoticeTest : ::testing::Test {
    MatchHarness match;
    // Counts Closed signals from notices made by ShowCoil; tests with several cases set it back to
    // 0 for each, except where they want the total.
    int closed = 0;

    // Opens the notice for a disc and a chainlit merging into an electric_coil. The result may be
    // null, so callers assert it before use.
    CarriagesMergedNotification* ShowCoil(double seconds = CarriagesMergedNotification::DefaultTimeToLiveSeconds) {
        CarriagesMergedNotification* n = CarriagesMergedNotification::Show("disc", "chainlit", "electric_coil", seconds);
        if (n) n->Closed.Connect([this] { ++closed; });
        return n;
    }
    // Undoes the developer-build override, which would otherwise reach later tests in the process.
    void TearDown() override { Engine::OSTestAccess::Reset(); }
};
} // namespace

TEST_F(MergeNoticeTest, SitsAtTheBottomCentreOfTheWindowWithItsPicturesAndTakesTheFocus) {
    CarriagesMergedNotification* n = ShowCoil();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->GetParent(), Game::Instance()->NotificationCanvasLayer);
    EXPECT_NE(n->CarriageA->GetTexture(), nullptr);
    EXPECT_NE(n->CarriageB->GetTexture(), nullptr);
    EXPECT_NE(n->MergeTarget->GetTexture(), nullptr);
    EXPECT_EQ(n->GetMergeTargetCarriageKey(), "electric_coil");
    match.Step(3);
    const Engine::Rect2 screen = Game::ScreenRect();
    const Engine::Rect2 r = n->GetGlobalRect();
    EXPECT_FLOAT_EQ(r.position.x, (screen.size.x - r.size.x) / 2);
    // The notice keeps 42 units clear below it: on a screen 900 high, a notice 100 high has its
    // top at 900 - 100 - 42 = 758.
    EXPECT_FLOAT_EQ(r.position.y, screen.size.y - r.size.y - 42);
    match.Step();
    EXPECT_EQ(Engine::Gui::Of(match.Tree()).GetFocusOwner(), n);
}

TEST_F(MergeNoticeTest, CountsRealTimeDownFromFiveSecondsAtMostAndTheBarTakesTheTimeToLive) {
    struct Case {
        double speed, time_to_live, closes_at, bar_max;
    } cases[] = {
        {3.0, 5.0, 5.0, 5.0}, // real time whatever the speed
        {1.0, 2.0, 2.0, 2.0},
        {1.0, 8.0, 5.0, 8.0}, // the countdown never rises above 5 s
    };
    // Each case is sampled on both sides of its deadline. With a deadline of 5 s, the notice is
    // still open at 4.95 s, closing at 5.05 s, and gone once the fade time and another 0.05 s have
    // passed.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << "x, time to live " << c.time_to_live);
        match.SetSpeed(c.speed);
        closed = 0;
        CarriagesMergedNotification* n = ShowCoil(c.time_to_live);
        ASSERT_NE(n, nullptr);
        // The notice is destroyed during the loop, so the raw pointer alone could not tell whether
        // it still exists.
        Engine::WeakRef<CarriagesMergedNotification> ref(n);
        EXPECT_DOUBLE_EQ(n->TimeBar->GetMax(), c.bar_max);
        RealSeconds(match, c.closes_at - 0.05);
        ASSERT_TRUE(ref.Get());
        EXPECT_FALSE(n->IsClosing());
        // In the 8 s case this also shows that the bar follows the capped countdown: at 4.95 s it
        // reads 0.05, not the 3.05 left of the full 8.
        EXPECT_NEAR(n->TimeBar->GetValue(), 0.05, 0.02) << "the bar shows the seconds left";
        RealSeconds(match, 0.1);
        ASSERT_TRUE(ref.Get());
        EXPECT_TRUE(n->IsClosing());
        RealSeconds(match, CarriagesMergedNotification::FadeTimeSeconds + 0.05);
        EXPECT_EQ(ref.Get(), nullptr) << "freed after its fade-out";
        EXPECT_EQ(closed, 1);
    }
    match.SetSpeed(1.0);
}

TEST_F(MergeNoticeTest, AClickOrUiCancelDismissesItOnlyOutsideItsFades) {
    enum class How { Cancel, Click };
    struct Case {
        How how;
        double at;
        bool dismisses;
    } cases[] = {
        {How::Cancel, 0.1, false}, {How::Click, 0.1, false}, // fading in
        {How::Cancel, 1.0, true},  {How::Click, 1.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.how == How::Cancel ? "ui_cancel" : "click") << " at " << c.at << " s");
        closed = 0;
        CarriagesMergedNotification* n = ShowCoil();
        ASSERT_NE(n, nullptr);
        Engine::WeakRef<CarriagesMergedNotification> ref(n);
        RealSeconds(match, c.at);
        const bool handled = c.how == How::Cancel ? match.PressAction("ui_cancel") : NoticeTest::Click(match, NoticeTest::Centre(n));
        EXPECT_EQ(n->IsClosing(), c.dismisses);
        // The return value is compared for the key alone; a click is judged just by whether the
        // notice starts closing.
        if (c.how == How::Cancel) {
            EXPECT_EQ(handled, c.dismisses) << "consumed when it closes the notice";
        }
        if (c.dismisses) {
            // A second press during the fade-out neither restarts it nor closes it twice.
            RealSeconds(match, 0.1);
            ASSERT_TRUE(ref.Get());
            EXPECT_TRUE(n->IsFading());
            // The press is not consumed either, so it remains free for others while the notice
            // fades.
            EXPECT_FALSE(match.PressAction("ui_cancel"));
            RealSeconds(match, 0.2);
            EXPECT_EQ(ref.Get(), nullptr);
            EXPECT_EQ(closed, 1);
        } else {
            // The press was refused, so the notice is asked to close directly and given half a
            // second before the next case opens its own.
            n->Close();
            RealSeconds(match, 0.5);
        }
    }
}

TEST_F(MergeNoticeTest, KeysWithoutACarriageGetNoPictureAndAnErrorInEveryBuild) {
    // Set to a release build to show that a missing picture is reported there too, while the check
    // of the merge target is kept for developer builds.
    Engine::OSTestAccess::SetDeveloperBuild(false);
    match.Log().Clear();
    CarriagesMergedNotification* n = CarriagesMergedNotification::Show("no_such_kind", "turret", "flameturret");
    ASSERT_NE(n, nullptr) << "the notice still shows";
    EXPECT_EQ(n->CarriageA->GetTexture(), nullptr);
    EXPECT_NE(n->CarriageB->GetTexture(), nullptr);
    EXPECT_EQ(match.Log().Count("No carriage 'no_such_kind' to picture"), 1);
    EXPECT_EQ(match.Log().Count("merge-only"), 0) << "release builds check no catalogue flags";

    Engine::OSTestAccess::SetDeveloperBuild(true);
    // Clearing the log before each call makes the counts belong to that call alone.
    match.Log().Clear();
    // Every key here names a carriage, so the complaint can only be about the target: disc is not
    // marked as obtainable by merging alone.
    CarriagesMergedNotification::Show("turret", "flamethrower", "disc");
    EXPECT_EQ(match.Log().Count("the merge target 'disc' is not a merge-only carriage"), 1);
    match.Log().Clear();
    CarriagesMergedNotification::Show("turret", "flamethrower", "flameturret");
    EXPECT_EQ(match.Log().Count("CarriagesMergedNotification"), 0) << "a real merge logs nothing";
}

// In a running match "ui_cancel" shares its key with the pause menu and its pad button with
// other actions: the focused notice takes the press, and the match never sees it.
TEST_F(MergeNoticeTest, InAMatchTheFocusedNoticeTakesUiCancelFromTheKeyboardAndThePad) {
    match.StartQuietField();
    for (bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "pad" : "keyboard");
        CarriagesMergedNotification* n = ShowCoil();
        ASSERT_NE(n, nullptr);
        // One second is well past the fade-in, during which the press would be refused.
        RealSeconds(match, 1.0);
        ASSERT_EQ(Engine::Gui::Of(match.Tree()).GetFocusOwner(), n);
        // A true result means the press was consumed, which is what keeps the pause menu from
        // opening on the same key.
        EXPECT_TRUE(pad ? match.PressJoypadAction("ui_cancel") : match.PressAction("ui_cancel"));
        EXPECT_TRUE(n->IsClosing());
        EXPECT_FALSE(Game::IsDialogOpen) << "no pause menu behind the notice";
        EXPECT_FALSE(Game::IsPaused());
        // Lets the first notice fade out and go before the pad's turn, so that the second can take
        // the focus.
        RealSeconds(match, 0.5);
    }
    // One close for the keyboard and one for the pad; the counter is deliberately not reset
    // between them.
    EXPECT_EQ(closed, 2);
}
