/*
 * Edits one line of text kept as one char32_t per character, so caret and anchor are plain
 * indices; text turns into std::string for signals, the clipboard, measuring and drawing. The
 * selection is the span between _Anchor and _Caret, and equal values mean none. GuiInput passes
 * keys to KeyInput and typed text to InsertTextAtCaret, and their edits end in Changed, which
 * redraws and emits TextChanged. DrawControl also updates _Scroll, which ColumnAt needs to turn a
 * mouse position into a column.
 */
#include "Engine/UI/LineEdit.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "Engine/Canvas/Painter.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventMouseMotion.h"
#include "Engine/Input/InputEventText.h"
#include "Engine/Input/InputEventTextComposition.h"
#include "Engine/UI/Clipboard.h"
#include "Engine/UI/StyleBox.h"
#include "Engine/UI/TextUtf.h"

namespace Engine {

LineEdit::LineEdit(std::string name, std::string text) : Control(name.empty() ? "LineEdit" : std::move(name)) {
    SetThemeTypes("LineEdit", "Button");
    SetFocusMode(FocusMode::All);
    SetDefaultCursorShape(CursorShape::IBeam);
    SetText(std::move(text));
}

// The caret keeps its column if the new text is long enough, and the selection collapses onto it:
// caret 5 with new text "abc" gives 3. Unlike an edit, this emits no TextChanged.
void LineEdit::SetText(std::string text) {
    _Text = TextUtf::Decode(text);
    if (_MaxLength > 0 && int(_Text.size()) > _MaxLength) _Text.resize(std::size_t(_MaxLength));
    _Caret = _Anchor = std::min(_Caret, int(_Text.size()));
    QueueRedraw();
}

std::string LineEdit::GetText() const { return TextUtf::Encode(_Text); }

void LineEdit::SetPlaceholder(std::string text) {
    _Placeholder = std::move(text);
    QueueRedraw();
}

// A negative length becomes 0, no limit. TextChanged goes out just when existing text had to be
// cut.
void LineEdit::SetMaxLength(int length) {
    _MaxLength = std::max(0, length);
    if (_MaxLength > 0 && int(_Text.size()) > _MaxLength) {
        _Text.resize(std::size_t(_MaxLength));
        _Caret = std::min(_Caret, _MaxLength);
        _Anchor = std::min(_Anchor, _MaxLength);
        Changed();
    }
}

void LineEdit::SetEditable(bool editable) {
    _Editable = editable;
    QueueRedraw();
}

void LineEdit::SetCaretColumn(int column) { MoveCaret(column, false); }

std::string LineEdit::GetSelectedText() const {
    return TextUtf::Encode(_Text.substr(std::size_t(GetSelectionFrom()), std::size_t(GetSelectionTo() - GetSelectionFrom())));
}

void LineEdit::SelectAll() {
    _Anchor = 0;
    _Caret = int(_Text.size());
    QueueRedraw();
}

// The clamp lets callers pass a column one step outside the text, as the arrow keys do at either
// end. With extend the anchor stays put, so the selection grows or shrinks.
void LineEdit::MoveCaret(int column, bool extend) {
    _Caret = std::clamp(column, 0, int(_Text.size()));
    if (!extend) _Anchor = _Caret;
    QueueRedraw();
}

// Without a selection from equals to and nothing is erased, so callers need not check first. It
// emits nothing: the caller follows with Changed.
void LineEdit::DeleteSelection() {
    const int from = GetSelectionFrom(), to = GetSelectionTo();
    _Text.erase(std::size_t(from), std::size_t(to - from));
    _Caret = _Anchor = from;
}

void LineEdit::Changed() {
    QueueRedraw();
    TextChanged.Emit(GetText());
}

// The selection goes before the room is counted, so its characters make space for the new ones.
// With a maximum of 5, "hello" and "ell" selected, inserting "abcd" leaves "ho", room for 3, and
// gives "habco".
void LineEdit::InsertTextAtCaret(const std::string& text) {
    std::u32string add = TextUtf::Decode(text);
    std::erase_if(add, [](char32_t c) { return c < 0x20 || c == 0x7f; });   // one line: no newlines or tabs
    const bool had = HasSelection();
    DeleteSelection();
    // The inner max stops a negative remainder from becoming a huge size_t.
    if (_MaxLength > 0) add.resize(std::min(add.size(), std::size_t(std::max(0, _MaxLength - int(_Text.size())))));
    // Inserting nothing over a selection still deleted it, so that case goes on to Changed.
    if (add.empty() && !had) return;
    _Text.insert(std::size_t(_Caret), add);
    _Caret = _Anchor = _Caret + int(add.size());
    Changed();
}

// Skips spaces first, then the word beyond them. A space is the one separator, so punctuation
// counts as part of a word. In "ab  cd", going left from 4 gives 0; going right from 0 gives 2,
// and from 2 gives 6.
int LineEdit::WordBoundary(int from, int direction) const {
    auto isWord = [&](int i) { return i >= 0 && i < int(_Text.size()) && _Text[std::size_t(i)] != U' '; };
    int i = from;
    if (direction < 0) {
        while (i > 0 && !isWord(i - 1)) --i;
        while (i > 0 && isWord(i - 1)) --i;
    } else {
        while (i < int(_Text.size()) && !isWord(i)) ++i;
        while (i < int(_Text.size()) && isWord(i)) ++i;
    }
    return i;
}

// Returns true when the key was used, which makes GuiInput accept the event. Meta counts as Ctrl.
bool LineEdit::KeyInput(const InputEventKey& k) {
    const bool shift = k.ShiftPressed, ctrl = k.CtrlPressed || k.MetaPressed;
    switch (k.Keycode) {
        case Key::Left:
            // A plain arrow collapses a selection to its edge instead of stepping: with 2 to 5
            // selected, Left goes to 2 and Right to 5.
            if (HasSelection() && !shift) MoveCaret(GetSelectionFrom(), false);
            else MoveCaret(ctrl ? WordBoundary(_Caret, -1) : _Caret - 1, shift);
            return true;
        case Key::Right:
            if (HasSelection() && !shift) MoveCaret(GetSelectionTo(), false);
            else MoveCaret(ctrl ? WordBoundary(_Caret, 1) : _Caret + 1, shift);
            return true;
        case Key::Home: MoveCaret(0, shift); return true;
        case Key::End: MoveCaret(int(_Text.size()), shift); return true;
        case Key::Enter:
        case Key::KeypadEnter: TextSubmitted.Emit(GetText()); return true;
        case Key::Backspace:
        case Key::Delete:
            // A read-only field still uses up these keys.
            if (!_Editable) return true;
            if (!HasSelection()) {
                // With no selection, one is made by moving the anchor to the far end of what is to
                // go, so one deletion path serves both cases. Backspace at column 0 gives -1,
                // clamped to 0: still no selection, so nothing changes and no signal is sent.
                const int other = k.Keycode == Key::Backspace ? (ctrl ? WordBoundary(_Caret, -1) : _Caret - 1)
                                                               : (ctrl ? WordBoundary(_Caret, 1) : _Caret + 1);
                _Anchor = std::clamp(other, 0, int(_Text.size()));
                if (!HasSelection()) return true;
            }
            DeleteSelection();
            Changed();
            return true;
        default: break;
    }
    // Ordinary letters are left alone here, since typed text arrives as InputEventText.
    if (!ctrl) return false;
    switch (k.Keycode) {
        case 'a': SelectAll(); return true;
        case 'c':
            if (HasSelection()) Clipboard::SetText(GetSelectedText());
            return true;
        case 'x':
            if (HasSelection()) {
                Clipboard::SetText(GetSelectedText());
                // Cutting from a read-only field copies the text but leaves it in place.
                if (_Editable) {
                    DeleteSelection();
                    Changed();
                }
            }
            return true;
        case 'v':
            if (_Editable) InsertTextAtCaret(Clipboard::GetText());
            return true;
        default: return false;
    }
}

void LineEdit::GuiInput(InputEvent& event) {
    if (auto* t = dynamic_cast<InputEventText*>(&event)) {
        if (_Editable) {
            // Committed text replaces the composition, which would otherwise still be drawn beside
            // it.
            _Composition.clear();
            InsertTextAtCaret(t->Text);
        }
        AcceptEvent();
        return;
    }
    if (auto* c = dynamic_cast<InputEventTextComposition*>(&event)) {
        // The unfinished composition stays out of _Text and is just drawn at the caret, so GetText
        // does not contain it.
        if (_Editable) _Composition = c->Text;
        QueueRedraw();
        AcceptEvent();
        return;
    }
    if (auto* k = dynamic_cast<InputEventKey*>(&event)) {
        if (k->Pressed && KeyInput(*k)) AcceptEvent();
        return;
    }
    if (auto* b = dynamic_cast<InputEventMouseButton*>(&event); b && b->ButtonIndex == MouseButton::Left) {
        AcceptEvent();
        // Follows the button's state, so that motion extends the selection while the button is
        // held and stops doing so on release.
        _Selecting = b->Pressed;
        if (!b->Pressed) return;
        // Returns before MoveCaret, which would collapse the new selection.
        if (b->DoubleClick) {
            SelectAll();
            return;
        }
        MoveCaret(ColumnAt(b->Position.x), false);
        return;
    }
    if (auto* m = dynamic_cast<InputEventMouseMotion*>(&event); m && _Selecting) {
        MoveCaret(ColumnAt(m->Position.x), true);
        AcceptEvent();
    }
}

void LineEdit::OnFocusChanged() {
    // the platform's text input (and its input method window) runs while a field has the focus
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (HasFocus()) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
    // A composition still unfinished when focus is lost is dropped, not inserted.
    if (!HasFocus()) _Composition.clear();
    QueueRedraw();
}

// The x offset of a column from the start of the text. Caret, selection and mouse lookup all use
// it, so they agree on where a column lies.
float LineEdit::PrefixWidth(int column) const {
    const FontPtr font = GetThemeFont();
    if (!font || column <= 0) return 0.0f;
    return font->MeasureString(TextUtf::Encode(_Text.substr(0, std::size_t(column))), GetThemeFontSize()).x;
}

// Finds the column boundary nearest to x. With boundaries at 0, 10 and 20 and x 14 past the left
// edge, the distances are 14, 4 and 6, so column 1 wins; a tie keeps the lower column. Each step
// measures a whole prefix, so long texts cost more than linear time.
int LineEdit::ColumnAt(float x) const {
    const StyleBoxPtr style = GetThemeStylebox("normal");
    const float left = (style ? style->ContentRect(Rect2({0, 0}, GetSize())).position.x : 0.0f) - _Scroll;
    int best = 0;
    float bestDistance = std::abs(x - left);
    for (int i = 1; i <= int(_Text.size()); ++i) {
        const float d = std::abs(x - (left + PrefixWidth(i)));
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// The width does not depend on the text, since longer text scrolls inside the field.
Vector2 LineEdit::GetMinimumSize() const {
    const FontPtr font = GetThemeFont();
    Vector2 m{40.0f, font ? font->LineHeight(GetThemeFontSize()) : 16.0f};
    if (const StyleBoxPtr style = GetThemeStylebox("normal")) m += style->GetMinimumSize();
    return m;
}

void LineEdit::DrawControl(Painter& painter) {
    const Rect2 whole({0, 0}, GetSize());
    StyleBoxPtr style = GetThemeStylebox(_Editable ? "normal" : "read_only");
    if (!style) style = GetThemeStylebox("normal");
    if (style) style->Draw(painter, whole);
    const Rect2 area = style ? style->ContentRect(whole) : whole;
    const FontPtr font = GetThemeFont();
    if (!font) return;
    const int size = GetThemeFontSize();
    const float lineHeight = font->LineHeight(size);
    const float y = area.position.y + std::floor((area.size.y - lineHeight) * 0.5f);

    // keep the caret in view
    const float caretX = PrefixWidth(_Caret);
    // Scrolls just far enough to leave 2 units for the caret at the right edge: in an area 100
    // wide, a caret at 150 gives a scroll of 52 and is drawn at 98.
    if (caretX - _Scroll > area.size.x - 2) _Scroll = caretX - area.size.x + 2;
    if (caretX < _Scroll) _Scroll = caretX;
    const Transform2D& t = painter.GetTransform();
    const Vector2 a = t.Xform(area.position), b = t.Xform(area.End());
    // The clip is given in transformed coordinates. Taking the smaller corner and the absolute
    // size keeps the rectangle valid when the transform mirrors an axis.
    painter.PushClip(Rect2({std::min(a.x, b.x), std::min(a.y, b.y)}, (b - a).Abs()));
    const float x0 = area.position.x - _Scroll;
    if (HasSelection() && HasFocus()) {
        const float from = PrefixWidth(GetSelectionFrom()), to = PrefixWidth(GetSelectionTo());
        const Color sel = HasThemeColor("selection_color") ? GetThemeColor("selection_color") : Color(0.3f, 0.45f, 0.8f, 0.6f);
        painter.DrawRect(Rect2(x0 + from, y, to - from, lineHeight), sel);
    }
    if (_Text.empty() && _Composition.empty()) {
        const Color c = HasThemeColor("font_placeholder_color") ? GetThemeColor("font_placeholder_color")
                                                                : GetThemeColor("font_color") * Color(1, 1, 1, 0.5f);
        painter.DrawString(*font, {x0, y}, Translated(_Placeholder), size, c);
    } else {
        // Split at the caret so that the composition can be drawn in between, underlined, pushing
        // the rest of the text to the right by its width.
        const std::string before = TextUtf::Encode(_Text.substr(0, std::size_t(_Caret)));
        const std::string after = TextUtf::Encode(_Text.substr(std::size_t(_Caret)));
        const Color c = GetThemeColor("font_color");
        painter.DrawString(*font, {x0, y}, before, size, c);
        float x = x0 + caretX;
        if (!_Composition.empty()) {
            const float w = font->MeasureString(_Composition, size).x;
            painter.DrawString(*font, {x, y}, _Composition, size, c);
            painter.DrawRect(Rect2(x, y + lineHeight - 1, w, 1), c);
            x += w;
        }
        painter.DrawString(*font, {x, y}, after, size, c);
    }
    if (HasFocus() && _Editable) {
        const Color caret = HasThemeColor("caret_color") ? GetThemeColor("caret_color") : GetThemeColor("font_color");
        painter.DrawRect(Rect2(x0 + caretX, y, 1, lineHeight), caret);
    }
    // The clip ends before the focus style is drawn, because that covers the whole control and not
    // just the content area.
    painter.PopClip();
    if (HasFocus())
        if (const StyleBoxPtr focus = GetThemeStylebox("focus")) focus->Draw(painter, whole);
}

} // namespace Engine
