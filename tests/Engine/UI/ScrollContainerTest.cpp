// Scroll views: following the focus (by code and by arrow keys), scroll by code clamped to
// the content, the wheel over the buttons inside, a finger drag that scrolls instead of
// pressing the button it started on, clipping of hidden content, and minimum sizes.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "Engine/Input/InputEventScreenDrag.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/ScrollContainer.h"

using namespace Engine;

namespace {
// Ten buttons, 40 high and 4 apart, in a view 100 high. Button i covers 44 * i to 44 * i + 40 in
// the content, which is 10 * 40 + 9 * 4 = 436 high in all; the offsets expected in the tests
// follow from this.
struct ScrollList : UiTest::UiFixture {
    ScrollContainer* scroll = nullptr;
    std::vector<Engine::Button*> buttons;
    void SetUp() override {
        UiFixture::SetUp();
        scroll = tree.GetRoot()->AddNew<ScrollContainer>("Scroll");
        scroll->SetRect(Rect2(100, 100, 200, 100));
        scroll->SetFollowFocus(true);
        auto* list = scroll->AddNew<VBoxContainer>("List");
        for (int i = 0; i < 10; ++i) {
            auto* b = list->AddNew<Engine::Button>("B" + std::to_string(i), "Item " + std::to_string(i));
            b->SetCustomMinimumSize({0, 40});
            buttons.push_back(b);
        }
        // Lays out the list, so that button positions and the scroll range are valid before a test
        // begins.
        Frame();
    }
    void Touch(Vector2 p, bool pressed) {
        InputEventScreenTouch t(0, pressed, p);
        Push(t);
    }
    // Takes the finger's new position and its movement since the last event. The index 0 matches
    // Touch, so both describe the same finger.
    void Drag(Vector2 p, Vector2 rel) {
        InputEventScreenDrag d(0, p, rel);
        Push(d);
    }
};
} // namespace

TEST_F(ScrollList, FollowsTheFocusedControl) {
    EXPECT_EQ(scroll->GetMaxScroll().y, 436.0f - 100.0f);
    EXPECT_TRUE(scroll->GetVScrollBar()->IsVisible());
    EXPECT_FALSE(scroll->GetHScrollBar()->IsVisible());
    buttons[5]->GrabFocus();
    // Button 5 ends at 5 * 44 + 40 = 260, and the view scrolls just far enough to show that edge.
    EXPECT_EQ(scroll->GetVScroll(), 260.0f - 100.0f) << "the focused button's bottom edge shows";
    buttons[0]->GrabFocus();
    EXPECT_EQ(scroll->GetVScroll(), 0.0f);
    buttons[1]->GrabFocus();
    EXPECT_EQ(scroll->GetVScroll(), 0.0f) << "already visible: no scrolling";
    Key(Key::Down);
    EXPECT_TRUE(buttons[2]->HasFocus());
    // Button 2 ends at 128, which is 28 below the view's bottom edge.
    EXPECT_EQ(scroll->GetVScroll(), 128.0f - 100.0f);
    scroll->SetFollowFocus(false);
    buttons[9]->GrabFocus();
    // With following off the offset stays where it was, although button 9 lies far below the view.
    EXPECT_EQ(scroll->GetVScroll(), 28.0f);
}

TEST_F(ScrollList, ScrollByCodeIsClampedAndMovesTheContent) {
    scroll->SetVScroll(10000);
    EXPECT_EQ(scroll->GetVScroll(), 336.0f);
    Frame();
    // The offset is clamped at once, while the content's position is read after a frame has laid
    // it out.
    EXPECT_EQ(scroll->GetContent()->GetPosition().y, -336.0f);
    scroll->SetVScroll(-5);
    EXPECT_EQ(scroll->GetVScroll(), 0.0f);
    // a button scrolled out of the view cannot be clicked through the clip
    EXPECT_EQ(gui.ControlAt({150, 250}), nullptr);
    // The view ends at y = 200. The point at 250 would fall on button 3, which covers 232 to 272,
    // if the clip did not hide it.
    EXPECT_EQ(gui.ControlAt({150, 120}), buttons[0]);
}

TEST_F(ScrollList, WheelOverAButtonScrolls) {
    InputEventMouseButton wheel(MouseButton::WheelDown, true, {150, 120});
    // Push returning true shows that the wheel event was taken even though the pointer is over a
    // button.
    EXPECT_TRUE(Push(wheel));
    EXPECT_EQ(scroll->GetVScroll(), ScrollContainer::WheelStep);
    InputEventMouseButton up(MouseButton::WheelUp, true, {150, 120});
    Push(up);
    EXPECT_EQ(scroll->GetVScroll(), 0.0f);
}

TEST_F(ScrollList, FingerDragScrollsInsteadOfPressing) {
    int pressed = 0, up = 0;
    buttons[1]->Pressed.Connect([&] { ++pressed; });
    buttons[1]->ButtonUp.Connect([&] { ++up; });
    // This is 60 pixels into the content, within button 1, which covers 44 to 84.
    Touch({150, 160}, true);
    Drag({150, 155}, {0, -5});
    EXPECT_FALSE(scroll->IsDragging()) << "below the threshold nothing scrolls yet";
    Drag({150, 130}, {0, -25});
    EXPECT_TRUE(scroll->IsDragging());
    // The 5 pixels moved before the threshold count too: 5 + 25 = 30.
    EXPECT_EQ(scroll->GetVScroll(), 30.0f);
    Touch({150, 130}, false);
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(up, 1) << "the button's press ended when the drag took the finger";
    // a tap without moving still presses
    Frame();
    // The scroll has moved the button, so its position is asked for again instead of reusing the
    // old point.
    const Vector2 at = buttons[1]->GetGlobalRect().Center();
    Touch(at, true);
    Touch(at, false);
    EXPECT_EQ(pressed, 1);
}

TEST_F(ScrollList, MinimumSizeCountsOnlyUnscrolledAxes) {
    // An axis that can scroll asks for no room, however large the content is.
    EXPECT_EQ(scroll->GetCombinedMinimumSize(), Vector2(0, 0));
    scroll->SetCustomMinimumSize({50, 80});
    EXPECT_EQ(scroll->GetCombinedMinimumSize(), Vector2(50, 80));
    scroll->SetVerticalScrollMode(ScrollContainer::ScrollMode::Disabled);
    // With vertical scrolling off the content must fit, so its 436 outweighs the custom minimum of
    // 80.
    EXPECT_EQ(scroll->GetCombinedMinimumSize().y, 436.0f);
}
