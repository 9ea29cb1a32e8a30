// The corner notification's place and timing, and the one-button box's flag and callback.
#include <gtest/gtest.h>

#include "UI/UiGameFixture.h"
#include "Engine/UI/RichTextLabel.h"
#include "Game.h"
#include "UI/Components/QuickNotification.h"
#include "UI/Dialog/QuickInfo.h"

using namespace Engine;

namespace {
// Puts corner notifications and the info box into the fixture's scene tree, steps simulated
// frames, and checks geometry, lifetime, focus and sound. Show adds a notification straight under
// the tree's root, so the layout and timing tests need no running game. It returns a raw pointer
// while the tree owns the node, and a notification frees itself when its time is up. A test that
// runs past that moment therefore has to hold a WeakRef.
struct NoticeTest : UiTest::GameUiFixture {
    QuickNotification* Show(ScreenCorner corner, double seconds = QuickNotification::DefaultTimeToLiveSeconds,
                            const std::string& text = "HALFWAY_IN_READY") {
        std::unique_ptr<QuickNotification> n = QuickNotification::Create();
        QuickNotification* raw = n.get();
        tree.GetRoot()->AddChild(std::move(n));
        raw->SetText(text);
        raw->Corner = corner;
        raw->SetTimeToLiveSeconds(seconds);
        raw->ShowNotification();
        return raw;
    }
};

bool Inside(const Rect2& inner, const Rect2& outer) {
    // Absorbs float rounding in the layout, so edges that coincide still count as inside.
    constexpr float slack = 0.01f;
    return inner.position.x >= outer.position.x - slack && inner.position.y >= outer.position.y - slack &&
           inner.End().x <= outer.End().x + slack && inner.End().y <= outer.End().y + slack;
}
} // namespace

TEST_F(NoticeTest, TextLiesInsideThePanelAndThePanelOnePixelInFromItsCorner) {
    const Rect2 screen = Game::ScreenRect();
    const float maxWidth = screen.size.x * QuickNotification::MaxWidthOfScreen;
    struct Corner {
        ScreenCorner corner;
        bool right, bottom;
    } corners[] = {{ScreenCorner::TopLeft, false, false},
                   {ScreenCorner::TopRight, true, false},
                   {ScreenCorner::BottomLeft, false, true},
                   {ScreenCorner::BottomRight, true, true}};
    const std::string texts[] = {
        "Patience cash-out: 12,345,678 gold",
        // longer than the panel may be wide: it wraps onto more lines
        "Patience cash-out: 12,345,678 gold, and the whole train keeps rolling while the creatures wait "
        "patiently for their turn at the gate",
    };
    for (const std::string& text : texts) {
        for (const Corner& c : corners) {
            // The three loops' worth of checks share their lines, so the trace names the text and
            // corner that failed.
            SCOPED_TRACE(text.substr(0, 24) + " corner " + std::to_string(int(c.corner)));
            QuickNotification* n = Show(c.corner, QuickNotification::DefaultTimeToLiveSeconds, text);
            Frame(); // the containers lay out at the end of the frame
            auto* label = n->GetNode<RichTextLabel>("Label", true);
            ASSERT_NE(label, nullptr);
            const Rect2 panel = n->GetGlobalRect();
            const Rect2 labelRect = label->GetGlobalRect();
            // Built from the measured content, not from the label's own size, so text that spills
            // out of its label is caught.
            const Rect2 laidText(labelRect.position, {label->GetContentWidth(), label->GetContentHeight()});
            // Without this, a label that laid out no text would pass the containment checks below.
            EXPECT_GT(laidText.size.x, 100.0f);
            EXPECT_TRUE(Inside(laidText, labelRect)) << "text " << laidText.size.x << "x" << laidText.size.y << " in a label "
                                                     << labelRect.size.x << "x" << labelRect.size.y;
            EXPECT_TRUE(Inside(labelRect, panel));
            EXPECT_TRUE(Inside(panel, screen));
            // The limit applies to the text; the panel adds 10 pixels on each side, and one more
            // is allowed for rounding.
            EXPECT_LE(panel.size.x, maxWidth + 2 * 10 + 1) << "at most a third of the screen, with its margins";
            // The gap is measured from the edge the corner touches: the right edge for right-hand
            // corners, otherwise the left edge at x = 0.
            EXPECT_FLOAT_EQ(c.right ? screen.End().x - panel.End().x : panel.position.x, 1.0f);
            EXPECT_FLOAT_EQ(c.bottom ? screen.End().y - panel.End().y : panel.position.y, 1.0f);
            // Comparing addresses tells which entry of the array this is; the first is the short
            // one.
            if (&text == &texts[0]) EXPECT_EQ(label->GetLineCount(), 1) << "a short text keeps its own width";
            else EXPECT_GT(label->GetLineCount(), 1);
            // Only one frame has passed, so the notification would otherwise still be on screen
            // for the next corner.
            n->Free();
        }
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
        // The node is freed during the second run, so only a weak reference can be asked about it
        // afterwards.
        WeakRef<QuickNotification> n(Show(ScreenCorner::TopRight));
        RunFor(c.stillThereAt);
        EXPECT_TRUE(n.IsValid()) << c.speed;
        // Runs just the rest of the way, since the time before the first check has already passed.
        RunFor(c.goneBy - c.stillThereAt);
        EXPECT_FALSE(n.IsValid()) << c.speed;
    }
}

TEST_F(NoticeTest, PauseHoldsTheCountdownButNotTheFades) {
    QuickNotification* n = Show(ScreenCorner::BottomRight, 1.0);
    tree.SetPaused(true);
    // Longer than the 0.25 second fade in, so the fade must have finished by now.
    RunFor(0.3);
    EXPECT_FLOAT_EQ(n->GetModulate().a, 1.0f) << "the fade in ran while paused";
    // Three times the whole display time; a countdown that ran while paused would have ended.
    RunFor(3.0);
    EXPECT_DOUBLE_EQ(n->GetRemainingSeconds(), 1.0);
    tree.SetPaused(false);
    WeakRef<QuickNotification> ref(n);
    // The untouched second plus the 0.25 second fade out ends at 1.25, which leaves a small
    // margin.
    RunFor(1.4);
    EXPECT_FALSE(ref.IsValid());
}

TEST_F(NoticeTest, WithoutAShellNothingIsShown) {
    ASSERT_EQ(Game::Instance(), nullptr);
    EXPECT_EQ(QuickNotification::Notify("PATIENCE_CASHOUT", ScreenCorner::TopLeft), nullptr);
}

TEST_F(NoticeTest, QuickInfoRestoresTheFlagAndCallsBackBeforeClosed) {
    // The flag starts out false, so the final check shows that the box put the earlier value back.
    Game::IsDialogOpen = false;
    std::vector<std::string> order;
    QuickInfo* info = QuickInfo::Prompt("CLEANUP_DONE", [&] { order.push_back("callback"); }, tree.GetRoot());
    ASSERT_NE(info, nullptr);
    info->Closed.Connect([&] { order.push_back("closed"); });
    EXPECT_TRUE(Game::IsDialogOpen);
    // Gives the box a frame to take focus, which the Enter key below depends on.
    Frame();
    EXPECT_TRUE(sounds.empty()) << "the first focus is silent";
    Tap(Key::Enter);
    EXPECT_EQ(order, (std::vector<std::string>{"callback", "closed"}));
    EXPECT_FALSE(Game::IsDialogOpen);
    // The whole list is compared, so a second sound on confirming would fail as well.
    EXPECT_EQ(sounds, std::vector<std::string>{Sounds::MenuSelectOption});
}
