// Drag scrolling: finger and mouse drags at a sensitivity, the wheel, the area constraint and
// a scroller whose target is gone.
#include <gtest/gtest.h>

#include "Global/LogCapture.h"
#include "UI/UiGameFixture.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputEventScreenDrag.h"
#include "Engine/UI/ScrollBar.h"
#include "Engine/UI/ScrollContainer.h"
#include "UI/Components/DragScroller.h"

using namespace Engine;

namespace {
// Feeds hand-built input events straight into a DragScroller and reads the outcome from two
// targets the fixture sets up: a scroll container and a separate vertical bar, both resting at
// 500. Each test makes its own scroller, attaches at most one target at a time, and checks the
// scroll value, the dragging state or the logged reason. The targets belong to the tree, so a test
// can free one while a scroller still refers to it.
struct DragTest : UiTest::GameUiFixture {
    ScrollContainer* list = nullptr;
    VScrollBar* bar = nullptr;
    void SetUp() override {
        GameUiFixture::SetUp();
        list = tree.GetRoot()->AddNew<ScrollContainer>("List");
        list->SetRect(Rect2(100, 100, 300, 300));
        auto* content = list->AddNew<Control>("Content");
        content->SetCustomMinimumSize({280, 3000});
        auto* holder = tree.GetRoot()->AddNew<Control>("Holder");
        holder->SetRect(Rect2(600, 100, 300, 300));
        bar = holder->AddNew<VScrollBar>("Bar");
        bar->SetMax(3000);
        bar->SetPage(300);
        Frame();
        // Set after a frame has run over the new controls. With 3000 of content in a view of 300,
        // 500 is far enough from both ends that a drag of 100 meets no limit.
        list->SetVScroll(500);
        bar->SetValue(500);
    }
    // A finger put down at `from`, moved to `to` in two steps, then lifted.
    void FingerDrag(DragScroller& s, Vector2 from, Vector2 to) {
        // The finger is still down when this returns, so callers can check IsDragging first and
        // then send their own release.
        s.ProcessInput(InputEventScreenTouch(0, true, from));
        const Vector2 mid = (from + to) * 0.5f;
        s.ProcessInput(InputEventScreenDrag(0, mid, mid - from));
        s.ProcessInput(InputEventScreenDrag(0, to, to - mid));
    }
};
} // namespace

TEST_F(DragTest, DragUpwardsRaisesTheScrollBySensitivityTimesDistance) {
    struct Case {
        bool useBar;
        double sensitivity;
        double expected;
    } cases[] = {{false, 1.0, 600}, {false, 0.1, 510}, {true, 1.0, 600}, {true, 0.1, 510}};
    for (const Case& c : cases) {
        list->SetVScroll(500);
        bar->SetValue(500);
        DragScroller s(true, true);
        if (c.useBar) s.SetVScrollBar(bar, c.sensitivity);
        else s.SetScrollContainer(list, c.sensitivity);
        // These scrollers are constrained, so each start must lie inside its target: x 700 within
        // the holder's 600 to 900, x 200 within the list's 100 to 400.
        const Vector2 start = c.useBar ? Vector2{700, 300} : Vector2{200, 300};
        // The 13 sideways must not count: only the 100 upwards does, so at sensitivity 0.1 the
        // scroll goes from 500 to 500 + 100 * 0.1 = 510.
        FingerDrag(s, start, start - Vector2{13, 100});
        EXPECT_TRUE(s.IsDragging);
        const double now = c.useBar ? bar->GetValue() : list->GetVScroll();
        EXPECT_DOUBLE_EQ(now, c.expected) << (c.useBar ? "bar " : "list ") << c.sensitivity;
        s.ProcessInput(InputEventScreenTouch(0, false, start));
        EXPECT_FALSE(s.IsDragging);
        EXPECT_DOUBLE_EQ(s.DragStartScroll, 0.0);
    }
}

TEST_F(DragTest, MouseDragsOnlyWhenSupported) {
    for (bool supported : {false, true}) {
        list->SetVScroll(500);
        DragScroller s(supported);
        s.SetScrollContainer(list);
        const bool taken = s.ProcessInput(InputEventMouseButton(MouseButton::Left, true, {200, 300}));
        s.ProcessInput(InputEventMouseMotion({200, 250}, {0, -50}));
        EXPECT_EQ(taken, supported);
        EXPECT_FLOAT_EQ(list->GetVScroll(), supported ? 550.0f : 500.0f);
    }
}

TEST_F(DragTest, WheelStartsAndStopsADragWithoutScrolling) {
    DragScroller s(true);
    s.SetScrollContainer(list);
    std::vector<bool> states;
    s.DragStateChanged.Connect([&](bool on) { states.push_back(on); });
    s.ProcessInput(InputEventMouseButton(MouseButton::WheelDown, true, {200, 300}));
    s.ProcessInput(InputEventMouseButton(MouseButton::WheelDown, false, {200, 300}));
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    EXPECT_FLOAT_EQ(list->GetVScroll(), 500.0f);
}

TEST_F(DragTest, ConstrainedDragsStartOnlyInsideTheArea) {
    for (bool constrained : {true, false}) {
        DragScroller s(false, constrained);
        s.SetScrollContainer(list);
        // (50, 50) lies outside the list, which begins at (100, 100), so only the unconstrained
        // scroller may start.
        s.ProcessInput(InputEventScreenTouch(0, true, {50, 50}));
        EXPECT_EQ(s.IsDragging, !constrained);
    }
}

TEST_F(DragTest, WithoutATargetNothingMovesAndTheReasonIsLogged) {
    LogCapture log;
    DragScroller s(true);
    s.SetScrollContainer(list);
    list->Free();
    s.ProcessInput(InputEventScreenTouch(0, true, {200, 300}));
    EXPECT_FALSE(s.IsDragging) << "a freed scroll area counts as none";
    EXPECT_EQ(log.Count("_IsInBounds failed: no scroll bar set!"), 1);
    // Without the area constraint the drag gets past the bounds test and reaches the scroll getter
    // and setter, which log their own reasons.
    DragScroller loose(true, false);
    FingerDrag(loose, {200, 300}, {200, 200});
    EXPECT_EQ(log.Count("_GetScrollVertical failed: no scroll bar set!"), 1);
    EXPECT_GE(log.Count("_SetScrollVertical failed: no scroll bar set!"), 1);
}

TEST_F(DragTest, AnEventWithoutAPositionIsRefusedByTheAreaTest) {
    LogCapture log;
    DragScroller s;
    s.SetScrollContainer(list);
    // A target is set, so the refusal comes from the key event having no position.
    EXPECT_FALSE(s.IsInBounds(InputEventKey(Key::Enter, true)));
    EXPECT_EQ(log.Count("_IsInBounds failed"), 1);
}

TEST_F(DragTest, ManagingOneTargetDropsTheOther) {
    LogCapture log;
    DragScroller s;
    s.SetScrollContainer(list);
    s.SetVScrollBar(bar, 0.1);
    EXPECT_EQ(s.GetManagedScrollContainer(), nullptr);
    EXPECT_EQ(s.GetManagedVScrollBar(), bar);
    EXPECT_EQ(log.Count("dropped"), 1);
}
