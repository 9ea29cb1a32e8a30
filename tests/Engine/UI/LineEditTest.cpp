// The one-line text field: caret and selection under key presses, typed text, the maximum
// length, the clipboard, the input method's composition and submitting.
#include <gtest/gtest.h>

#include <variant>

#include "UiTestSupport.h"
#include "Engine/Input/InputEventText.h"
#include "Engine/Input/InputEventTextComposition.h"
#include "Engine/UI/Clipboard.h"
#include "Engine/UI/LineEdit.h"

using namespace Engine;
using UiTest::UiFixture;

namespace {
// Modifier bits, joined with | when a case holds both keys.
constexpr int S = KeyModifier::Shift, C = KeyModifier::Ctrl;
// Only the key going down is sent; the field acts on that, and no release follows.
struct Press {
    int key;
    int mods = 0;
};
using Step = std::variant<Press, std::string>;   // a key press or typed text
} // namespace

TEST_F(UiFixture, LineEditCaretAndSelectionUnderKeysAndTypedText) {
    // Columns count characters, not bytes. Ctrl+Left stops at the start of words (14, 10, 4) and
    // Ctrl+Right at their ends (0, 3, 9). Typed text replaces the selection: with 3 to 5 of
    // "hello" selected, "p!" gives "help!". Line breaks and tabs in typed text are dropped.
    struct Case {
        const char* start;
        int caret;
        std::vector<Step> steps;
        const char* text;
        // With nothing selected, both ends equal the caret. The ends are in text order, so
        // selecting leftwards from 5 to 3 gives 3 and 5 with the caret at 3.
        int caretAfter, selFrom, selTo;
    } cases[] = {
        {"hello", 5, {Press{Key::Left}, Press{Key::Left}}, "hello", 3, 3, 3},
        {"hello", 0, {Press{Key::Left}}, "hello", 0, 0, 0},
        {"hello", 5, {Press{Key::Right}}, "hello", 5, 5, 5},
        {"hello", 5, {Press{Key::Left, S}, Press{Key::Left, S}}, "hello", 3, 3, 5},
        {"hello", 5, {Press{Key::Home, S}, Press{Key::Right}}, "hello", 5, 5, 5},
        {"hello", 5, {Press{Key::Home, S}, Press{Key::Left}}, "hello", 0, 0, 0},
        {"hello", 2, {Press{Key::Backspace}}, "hllo", 1, 1, 1},
        {"hello", 0, {Press{Key::Backspace}}, "hello", 0, 0, 0},
        {"hello", 2, {Press{Key::Delete}}, "helo", 2, 2, 2},
        {"hello", 5, {Press{Key::Delete}}, "hello", 5, 5, 5},
        {"hello", 5, {Press{Key::Left, S}, Press{Key::Left, S}, std::string("p!")}, "help!", 5, 5, 5},
        {"hello", 5, {Press{'a', C}, Press{Key::Backspace}}, "", 0, 0, 0},
        {"two words here", 14, {Press{Key::Left, C}, Press{Key::Left, C}}, "two words here", 4, 4, 4},
        {"two words here", 0, {Press{Key::Right, C}, Press{Key::Right, C | S}}, "two words here", 9, 3, 9},
        {"two words", 9, {Press{Key::Backspace, C}}, "two ", 4, 4, 4},
        {"ab", 1, {std::string("\xC3\xA9\xE2\x82\xAC")}, "a\xC3\xA9\xE2\x82\xAC" "b", 3, 3, 3},   // two characters, five bytes
        {"\xC3\xA9t\xC3\xA9", 3, {Press{Key::Backspace}, Press{Key::Left}, Press{Key::Backspace}}, "t", 0, 0, 0},
        {"a", 1, {std::string("line\nbreak\t")}, "alinebreak", 10, 10, 10},
    };
    // One field serves all the cases, so setting the text and caret must also clear any selection
    // the case before left behind.
    auto* edit = tree.GetRoot()->AddNew<LineEdit>("Name");
    edit->SetRect(Rect2(10, 10, 200, 30));
    Frame();
    // Keys and typed text go to the control with the focus.
    edit->GrabFocus();
    for (const Case& c : cases) {
        edit->SetText(c.start);
        // Set after the text, because the column has to lie within it.
        edit->SetCaretColumn(c.caret);
        for (const Step& step : c.steps) {
            if (const Press* p = std::get_if<Press>(&step)) {
                InputEventKey k(p->key, true, p->mods);
                Push(k);
            } else {
                InputEventText t(std::get<std::string>(step));
                Push(t);
            }
        }
        EXPECT_EQ(edit->GetText(), c.text) << c.start << " @" << c.caret;
        EXPECT_EQ(edit->GetCaretColumn(), c.caretAfter) << c.start << " @" << c.caret;
        EXPECT_EQ(edit->GetSelectionFrom(), c.selFrom) << c.start << " @" << c.caret;
        EXPECT_EQ(edit->GetSelectionTo(), c.selTo) << c.start << " @" << c.caret;
    }
    // Several cases press Left or Right with the caret already at the end of the text, where the
    // key could otherwise pass on as a focus move.
    EXPECT_EQ(gui.GetFocusOwner(), edit) << "left and right move the caret, not the focus";
}

// The parts build on each other: the clipboard filled by the cut is pasted again under the length
// limit, and the committed character is what gets submitted and then copied.
TEST_F(UiFixture, LineEditClipboardMaxLengthCompositionAndSubmit) {
    auto* edit = tree.GetRoot()->AddNew<LineEdit>("Name", "copy me");
    edit->SetRect(Rect2(10, 10, 200, 30));
    std::vector<std::string> submitted;
    int changes = 0;
    edit->TextSubmitted.Connect([&](const std::string& t) { submitted.push_back(t); });
    edit->TextChanged.Connect([&](const std::string&) { ++changes; });
    Frame();
    edit->GrabFocus();

    // Shift+Home from column 4 then selects just "copy".
    edit->SetCaretColumn(4);
    auto press = [&](int key, int mods = 0) {
        InputEventKey k(key, true, mods);
        Push(k);
    };
    auto type = [&](const std::string& text) {
        InputEventText t(text);
        Push(t);
    };
    press(Key::Home, S);
    press('c', C);
    EXPECT_EQ(Clipboard::GetText(), "copy");
    EXPECT_EQ(edit->GetText(), "copy me");
    // Drops the selection and goes to the end, so the paste appends instead of replacing "copy".
    press(Key::End);
    press('v', C);
    EXPECT_EQ(edit->GetText(), "copy mecopy");
    press(Key::Home, S);
    press('x', C);
    EXPECT_EQ(edit->GetText(), "");
    EXPECT_EQ(Clipboard::GetText(), "copy mecopy");
    // The paste and the cut count; copying and moving the caret do not.
    EXPECT_EQ(changes, 2);

    // the limit holds for typed and pasted text alike
    edit->SetMaxLength(5);
    type("abc");
    // The clipboard still holds "copy mecopy", but after "abc" only two more characters fit, so
    // the paste is cut to "co" and not refused.
    press('v', C);
    EXPECT_EQ(edit->GetText(), "abcco");
    type("z");
    EXPECT_EQ(edit->GetText(), "abcco");
    edit->SetMaxLength(3);
    // Lowering the limit trims text already there and pulls the caret back from 5 to the new end.
    EXPECT_EQ(edit->GetText(), "abc");
    EXPECT_EQ(edit->GetCaretColumn(), 3);

    // composition shows without changing the text until it is committed
    edit->SetMaxLength(0);
    // A maximum of 0 means no limit, as the character committed below shows. The field is emptied
    // so that only that character ends up in it.
    edit->SetText("");
    InputEventTextComposition composing("\xE3\x81\x8B", 1);
    Push(composing);
    EXPECT_EQ(edit->GetComposition(), "\xE3\x81\x8B");
    EXPECT_EQ(edit->GetText(), "");
    // The finished character arrives as ordinary typed text, which also ends the composition.
    type("\xE6\xBC\xA2");
    EXPECT_EQ(edit->GetComposition(), "");
    EXPECT_EQ(edit->GetText(), "\xE6\xBC\xA2");

    Tap(Key::Enter);
    // The list holds one entry, so none of the typing, pasting or composing above submitted
    // anything.
    EXPECT_EQ(submitted, std::vector<std::string>{"\xE6\xBC\xA2"});

    // read-only: no edits, but copying still works
    edit->SetEditable(false);
    press('a', C);
    press('c', C);
    press('x', C);
    type("x");
    EXPECT_EQ(edit->GetText(), "\xE6\xBC\xA2");
    // The clipboard last held "copy mecopy", so this also proves that selecting all and copying
    // went through.
    EXPECT_EQ(Clipboard::GetText(), "\xE6\xBC\xA2");
}
