// The multi-line text view: lines and the caret line, scrolling that follows the caret,
// selection across lines, read-only and no-selection panels, the right-click menu switch and
// the wheel passing on to the controls around it.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "Engine/Input/InputEventText.h"
#include "Engine/UI/Clipboard.h"
#include "Engine/UI/PopupMenu.h"
#include "Engine/UI/TextEdit.h"

using namespace Engine;
using UiTest::UiFixture;

namespace {
std::string Numbered(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? "\n" : "") + ("line " + std::to_string(i));
    return s;
}
void Press(UiFixture& f, int key, int mods = 0) {
    InputEventKey k(key, true, mods);
    f.Push(k);
}
} // namespace

TEST_F(UiFixture, TextViewCaretLinesScrollingAndSelection) {
    auto* view = tree.GetRoot()->AddNew<TextEdit>("Log");
    view->SetRect(Rect2(0, 0, 300, 100));
    view->SetText("a\r\nbb\n\nccc");
    EXPECT_EQ(view->GetLineCount(), 4);
    EXPECT_EQ(view->GetText(), "a\nbb\n\nccc");
    Frame();
    view->GrabFocus();

    struct KeyStep { int key, mods, line, column; } steps[] = {
        {Key::End, 0, 0, 1}, {Key::Right, 0, 1, 0}, {Key::End, 0, 1, 2}, {Key::Down, 0, 2, 0},
        {Key::Down, 0, 3, 0}, {Key::End, KeyModifier::Ctrl, 3, 3}, {Key::Left, 0, 3, 2}, {Key::Home, KeyModifier::Ctrl, 0, 0},
        {Key::Up, 0, 0, 0},
    };
    for (const KeyStep& s : steps) {
        Press(*this, s.key, s.mods);
        EXPECT_EQ(view->GetCaretLine(), s.line) << s.key;
        EXPECT_EQ(view->GetCaretColumn(), s.column) << s.key;
    }

    // selection across lines, copied; typing replaces it, Enter splits, Backspace joins
    Press(*this, Key::Down, KeyModifier::Shift);
    Press(*this, Key::Right, KeyModifier::Shift);
    EXPECT_EQ(view->GetSelectedText(), "a\nb");
    Press(*this, 'c', KeyModifier::Ctrl);
    EXPECT_EQ(Clipboard::GetText(), "a\nb");
    InputEventText typed("X");
    Push(typed);
    EXPECT_EQ(view->GetText(), "Xb\n\nccc");
    Tap(Key::Enter);
    EXPECT_EQ(view->GetText(), "X\nb\n\nccc");
    Tap(Key::Backspace);
    Tap(Key::Backspace);
    EXPECT_EQ(view->GetText(), "b\n\nccc");
    EXPECT_EQ(view->GetLineCount(), 3);

    // a long text scrolls with the caret and shows its own bar
    view->SetText(Numbered(100));
    Frame();
    EXPECT_TRUE(view->GetVScrollBar()->IsVisible());
    const int visible = view->GetVisibleLineCount();
    ASSERT_LT(visible, 100);
    view->SetCaretLine(60);
    EXPECT_EQ(view->GetFirstVisibleLine(), 60 - visible + 1);
    Press(*this, Key::Home, KeyModifier::Ctrl);
    EXPECT_EQ(view->GetFirstVisibleLine(), 0);
}

TEST_F(UiFixture, TextViewSwitchesForReadOnlyPanels) {
    auto* parent = tree.GetRoot()->AddNew<Control>("Scroller");
    parent->SetRect(Rect2(0, 0, 400, 400));
    int parentGot = 0;
    parent->GuiInputSignal.Connect([&](InputEvent*) { ++parentGot; });
    auto* view = parent->AddNew<TextEdit>("Credits");
    view->SetRect(Rect2(0, 0, 300, 100));
    view->SetText(Numbered(50));
    view->SetEditable(false);
    Frame();
    view->GrabFocus();

    InputEventText typed("x");
    Push(typed);
    Tap(Key::Enter);
    Press(*this, 'v', KeyModifier::Ctrl);
    EXPECT_EQ(view->GetText(), Numbered(50)) << "read-only";

    // right click: a menu without the editing items, copy disabled with nothing selected
    InputEventMouseButton right(MouseButton::Right, true, {50, 50});
    Push(right);
    InputEventMouseButton rightUp(MouseButton::Right, false, {50, 50});
    Push(rightUp);
    PopupMenu* menu = view->GetMenu();
    ASSERT_TRUE(menu->IsShown());
    EXPECT_EQ(menu->GetItemCount(), 2);
    EXPECT_TRUE(menu->IsItemDisabled(menu->GetItemIndex(TextEdit::MenuCopy)));
    menu->Hide();

    view->SetContextMenuEnabled(false);
    view->SetSelectingEnabled(false);
    Push(*std::make_unique<InputEventMouseButton>(MouseButton::Right, true, Vector2(50, 50)));
    Push(*std::make_unique<InputEventMouseButton>(MouseButton::Right, false, Vector2(50, 50)));
    EXPECT_FALSE(menu->IsShown());
    Press(*this, Key::Down, KeyModifier::Shift);
    Press(*this, 'a', KeyModifier::Ctrl);
    EXPECT_FALSE(view->HasSelection());

    // with the Pass filter the wheel scrolls the view and still reaches its parent
    parentGot = 0;
    InputEventMouseButton wheel(MouseButton::WheelDown, true, {50, 50});
    Push(wheel);
    EXPECT_EQ(parentGot, 0);
    view->SetMouseFilter(MouseFilter::Pass);
    InputEventMouseButton wheel2(MouseButton::WheelDown, true, {50, 50});
    Push(wheel2);
    EXPECT_EQ(parentGot, 1);
    EXPECT_EQ(view->GetFirstVisibleLine(), 6);
}
