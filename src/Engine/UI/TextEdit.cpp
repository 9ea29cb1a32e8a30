/*
 * Holds text as decoded lines and edits it around two positions, the caret and the anchor; the
 * selection is what lies between them. Keys, the mouse and the menu end in a few shared steps:
 * MoveCaret for movement, InsertTextAtCaret and DeleteSelection for edits. DeleteSelection leaves
 * the follow-up to its caller, and Changed then updates the scroll bar, brings the caret into view
 * and emits TextChanged. The scroll bar's value is the first visible line, which drawing and hit
 * testing both start from. Much of the code indexes _Lines unchecked, so it must keep at least one
 * line and the caret must stay inside it.
 */
#include "Engine/UI/TextEdit.h"

#include <algorithm>

#include "Engine/Canvas/Painter.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventMouseMotion.h"
#include "Engine/Input/InputEventText.h"
#include "Engine/UI/Clipboard.h"
#include "Engine/UI/PopupMenu.h"
#include "Engine/UI/StyleBox.h"
#include "Engine/UI/TextUtf.h"

namespace Engine {

TextEdit::TextEdit(std::string name) : Control(name.empty() ? "TextEdit" : std::move(name)) {
    SetThemeTypes("TextEdit", "LineEdit");
    SetFocusMode(FocusMode::All);
    SetDefaultCursorShape(CursorShape::IBeam);
    SetClipContents(true);
    _Bar = AddNew<VScrollBar>("VScroll");
    // One step is one line, as the value is read as a line index.
    _Bar->SetStep(1);
    _Bar->ValueChanged.Connect([this](double) { QueueRedraw(); });
    _Menu = AddNew<PopupMenu>("Menu");
    _Menu->IdPressed.Connect([this](int id) { MenuPressed(id); });
}

// Splits at line feeds and drops a carriage return before each. Empty text still gives one empty
// line, and "a\n" gives two, "a" and an empty one. Neither TextChanged nor CaretChanged is
// emitted.
void TextEdit::SetText(const std::string& text) {
    _Lines.clear();
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        std::string_view line(text.data() + start, (end == std::string::npos ? text.size() : end) - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        _Lines.push_back(TextUtf::Decode(line));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    _Caret = _Anchor = {};
    _Bar->SetValue(0);
    UpdateScroll();
    QueueRedraw();
}

// Lines are joined with a plain line feed, so text set with carriage returns comes back without
// them.
std::string TextEdit::GetText() const {
    std::string out;
    for (std::size_t i = 0; i < _Lines.size(); ++i) {
        if (i) out += '\n';
        out += TextUtf::Encode(_Lines[i]);
    }
    return out;
}

std::string TextEdit::GetLine(int line) const {
    return line >= 0 && line < GetLineCount() ? TextUtf::Encode(_Lines[std::size_t(line)]) : std::string();
}

void TextEdit::SetSelectingEnabled(bool on) {
    _SelectingEnabled = on;
    if (!on) Deselect();
}

void TextEdit::SetSyntaxHighlighter(std::shared_ptr<SyntaxHighlighter> highlighter) {
    _Highlighter = std::move(highlighter);
    QueueRedraw();
}

// Takes positions out of range and clamps them, which the key handling relies on. The line goes
// first because the column limit depends on it: column 10 moved to a line of 4 characters becomes
// 4. Without `extend` the anchor follows and the selection collapses. CaretChanged comes last,
// when the caret and the view are up to date.
void TextEdit::MoveCaret(Pos to, bool extend) {
    to.line = std::clamp(to.line, 0, GetLineCount() - 1);
    to.column = std::clamp(to.column, 0, int(_Lines[std::size_t(to.line)].size()));
    const bool moved = !(to == _Caret);
    _Caret = to;
    if (!extend || !_SelectingEnabled) _Anchor = _Caret;
    KeepCaretVisible();
    QueueRedraw();
    if (moved) CaretChanged.Emit();
}

void TextEdit::SetCaretLine(int line) { MoveCaret({line, _Caret.column}, false); }
void TextEdit::SetCaretColumn(int column) { MoveCaret({_Caret.line, column}, false); }

std::string TextEdit::GetSelectedText() const {
    if (!HasSelection()) return {};
    const Pos a = std::min(_Anchor, _Caret), b = std::max(_Anchor, _Caret);
    std::u32string out;
    for (int l = a.line; l <= b.line; ++l) {
        const std::u32string& line = _Lines[std::size_t(l)];
        const int from = l == a.line ? a.column : 0, to = l == b.line ? b.column : int(line.size());
        out += line.substr(std::size_t(from), std::size_t(to - from));
        if (l != b.line) out += U'\n';
    }
    return TextUtf::Encode(out);
}

// Sets the caret directly rather than through MoveCaret, so the view does not jump to the end and
// no CaretChanged is emitted.
void TextEdit::SelectAll() {
    if (!_SelectingEnabled) return;
    _Anchor = {};
    _Caret = {GetLineCount() - 1, int(_Lines.back().size())};
    QueueRedraw();
}

void TextEdit::Deselect() {
    _Anchor = _Caret;
    QueueRedraw();
}

void TextEdit::DeleteSelection() {
    if (!HasSelection()) return;
    const Pos a = std::min(_Anchor, _Caret), b = std::max(_Anchor, _Caret);
    std::u32string& first = _Lines[std::size_t(a.line)];
    // Copied before the resize, since both ends may be on the same line and the resize would cut
    // the tail off.
    const std::u32string tail = _Lines[std::size_t(b.line)].substr(std::size_t(b.column));
    first.resize(std::size_t(a.column));
    first += tail;
    // Runs after the last use of `first`, and removes nothing when the selection is within one
    // line.
    _Lines.erase(_Lines.begin() + a.line + 1, _Lines.begin() + b.line + 1);
    _Caret = _Anchor = a;
}

void TextEdit::Changed() {
    // The scroll range must take in the new line count before the caret can be scrolled into view.
    UpdateScroll();
    KeepCaretVisible();
    QueueRedraw();
    TextChanged.Emit();
}

void TextEdit::InsertTextAtCaret(const std::string& text) {
    DeleteSelection();
    const std::u32string add = TextUtf::Decode(text);
    std::u32string& line = _Lines[std::size_t(_Caret.line)];
    std::u32string tail = line.substr(std::size_t(_Caret.column));
    line.resize(std::size_t(_Caret.column));
    int l = _Caret.line;
    for (char32_t c : add) {
        if (c == U'\r') continue;
        if (c == U'\n') {
            // Inserting may move the vector's storage, so from here on lines are reached by index
            // and not through `line`.
            _Lines.insert(_Lines.begin() + l + 1, std::u32string());
            ++l;
        } else {
            _Lines[std::size_t(l)].push_back(c);
        }
    }
    // Measured before the tail goes back on, so the caret ends up right after the inserted text.
    const int column = int(_Lines[std::size_t(l)].size());
    _Lines[std::size_t(l)] += tail;
    _Caret = _Anchor = {l, column};
    Changed();
}

// At least 1, because the visible line count and PosAt divide by it.
float TextEdit::LineHeight() const {
    const FontPtr font = GetThemeFont();
    return std::max(1.0f, font ? font->LineHeight(GetThemeFontSize()) : 16.0f);
}

Rect2 TextEdit::TextArea() const {
    // The bar's width is taken off even while the bar is hidden, so the text area keeps its width
    // when the bar appears.
    Rect2 r({0, 0}, {std::max(0.0f, GetSize().x - _Bar->GetCombinedMinimumSize().x), GetSize().y});
    if (const StyleBoxPtr s = GetThemeStylebox("normal")) r = s->ContentRect(r);
    return r;
}

// Counts whole lines only: a height of 100 with lines of 18 gives 5. The minimum of 1 keeps paging
// and scrolling moving in a very low box.
int TextEdit::GetVisibleLineCount() const { return std::max(1, int(TextArea().size.y / LineHeight())); }
int TextEdit::GetFirstVisibleLine() const { return int(_Bar->GetValue()); }
void TextEdit::SetFirstVisibleLine(int line) { _Bar->SetValue(line); }

void TextEdit::UpdateScroll() {
    const float w = _Bar->GetCombinedMinimumSize().x;
    _Bar->SetRect(Rect2(GetSize().x - w, 0, w, GetSize().y));
    const int visible = GetVisibleLineCount();
    _Bar->SetMax(std::max(GetLineCount(), 1));
    _Bar->SetPage(std::min(visible, GetLineCount()));
    _Bar->SetVisible(GetLineCount() > visible);
}

void TextEdit::KeepCaretVisible() {
    const int first = GetFirstVisibleLine(), visible = GetVisibleLineCount();
    if (_Caret.line < first) SetFirstVisibleLine(_Caret.line);
    else if (_Caret.line >= first + visible) SetFirstVisibleLine(_Caret.line - visible + 1);
}

TextEdit::Pos TextEdit::PosAt(Vector2 local) const {
    const Rect2 area = TextArea();
    Pos p;
    // A point above or below the area gives a line outside the view, so dragging there makes
    // MoveCaret scroll.
    p.line = std::clamp(GetFirstVisibleLine() + int((local.y - area.position.y) / LineHeight()), 0, GetLineCount() - 1);
    const FontPtr font = GetThemeFont();
    const std::u32string& line = _Lines[std::size_t(p.line)];
    float best = 1e9f;
    // Tries each gap between characters and keeps the nearest: with characters 10 wide, a click at
    // 6 is 6 from column 0 and 4 from column 1, so it takes 1. Whole prefixes are measured, so the
    // cost grows quickly with the line's length. Without a font the column is 0.
    for (int c = 0; c <= int(line.size()); ++c) {
        const float x = area.position.x + (font && c ? font->MeasureString(TextUtf::Encode(line.substr(0, std::size_t(c))), GetThemeFontSize()).x : 0.0f);
        if (std::abs(x - local.x) < best) {
            best = std::abs(x - local.x);
            p.column = c;
        }
    }
    return p;
}

// Returns whether the key was used; GuiInput accepts the event only then. Shift extends the
// selection, and the Meta key counts as Ctrl.
bool TextEdit::KeyInput(const InputEventKey& k) {
    const bool shift = k.ShiftPressed, ctrl = k.CtrlPressed || k.MetaPressed;
    const int lineLength = int(_Lines[std::size_t(_Caret.line)].size());
    switch (k.Keycode) {
        case Key::Left:
            if (_Caret.column > 0) MoveCaret({_Caret.line, _Caret.column - 1}, shift);
            else if (_Caret.line > 0) MoveCaret({_Caret.line - 1, int(_Lines[std::size_t(_Caret.line - 1)].size())}, shift);
            return true;
        case Key::Right:
            if (_Caret.column < lineLength) MoveCaret({_Caret.line, _Caret.column + 1}, shift);
            else if (_Caret.line + 1 < GetLineCount()) MoveCaret({_Caret.line + 1, 0}, shift);
            return true;
        // Going above the first line is left to the clamp in MoveCaret. The column passed on is
        // the present one, so a short line passed on the way shortens it for good.
        case Key::Up: MoveCaret({_Caret.line - 1, _Caret.column}, shift); return true;
        case Key::Down: MoveCaret({_Caret.line + 1, _Caret.column}, shift); return true;
        case Key::PageUp: MoveCaret({_Caret.line - GetVisibleLineCount(), _Caret.column}, shift); return true;
        case Key::PageDown: MoveCaret({_Caret.line + GetVisibleLineCount(), _Caret.column}, shift); return true;
        case Key::Home: MoveCaret(ctrl ? Pos{} : Pos{_Caret.line, 0}, shift); return true;
        // 1 << 30 stands for the end of the last line; MoveCaret clamps it to the real length.
        case Key::End: MoveCaret(ctrl ? Pos{GetLineCount() - 1, 1 << 30} : Pos{_Caret.line, lineLength}, shift); return true;
        case Key::Enter:
        case Key::KeypadEnter:
            // Read-only, Enter is left unused for others to handle, while Backspace and Delete
            // below are swallowed.
            if (!_Editable) return false;
            InsertTextAtCaret("\n");
            return true;
        case Key::Backspace:
        case Key::Delete: {
            if (!_Editable) return true;
            if (!HasSelection()) {
                const Pos before = _Caret;
                const bool back = k.Keycode == Key::Backspace;
                // With nothing selected, the caret moves over one character and the old position
                // becomes the anchor, so the common deletion below can do the work. Backspace at
                // column 0 moves to the end of the line before, which selects the line break and
                // joins the two lines.
                MoveCaret(back ? (before.column > 0 ? Pos{before.line, before.column - 1}
                                                    : Pos{before.line - 1, before.line > 0 ? int(_Lines[std::size_t(before.line - 1)].size()) : 0})
                               : (before.column < lineLength ? Pos{before.line, before.column + 1} : Pos{before.line + 1, 0}),
                          false);
                // Backspace at the very start is clamped back to where it was, so there is nothing
                // to delete and no TextChanged.
                if (_Caret == before) return true;
                _Anchor = before;
            }
            DeleteSelection();
            Changed();
            return true;
        }
        default: break;
    }
    // The shortcuts share MenuPressed with the menu, so both follow the same rules for read-only
    // text and empty selections.
    if (!ctrl) return false;
    switch (k.Keycode) {
        case 'a': SelectAll(); return true;
        case 'c': MenuPressed(MenuCopy); return true;
        case 'x': MenuPressed(MenuCut); return true;
        case 'v': MenuPressed(MenuPaste); return true;
        default: return false;
    }
}

void TextEdit::MenuPressed(int id) {
    switch (id) {
        case MenuCopy:
            // Without a selection the clipboard keeps what it holds.
            if (HasSelection()) Clipboard::SetText(GetSelectedText());
            break;
        case MenuSelectAll: SelectAll(); break;
        case MenuCut:
            if (!HasSelection()) break;
            // Copied before the deletion, which collapses the selection. In read-only text a cut
            // still copies but removes nothing.
            Clipboard::SetText(GetSelectedText());
            if (_Editable) {
                DeleteSelection();
                Changed();
            }
            break;
        case MenuPaste:
            if (_Editable) InsertTextAtCaret(Clipboard::GetText());
            break;
        default: break;
    }
}

void TextEdit::GuiInput(InputEvent& event) {
    if (auto* t = dynamic_cast<InputEventText*>(&event)) {
        if (_Editable) InsertTextAtCaret(t->Text);
        // Accepted in read-only text as well, so typed characters do not travel on.
        AcceptEvent();
        return;
    }
    if (auto* k = dynamic_cast<InputEventKey*>(&event)) {
        if (k->Pressed && KeyInput(*k)) AcceptEvent();
        return;
    }
    if (auto* b = dynamic_cast<InputEventMouseButton*>(&event)) {
        if (b->ButtonIndex == MouseButton::WheelUp || b->ButtonIndex == MouseButton::WheelDown) {
            // Three lines at a factor of 1; a small factor such as 0.2 gives int(0.6) = 0 and is
            // raised to 1, so each notch moves the view.
            const int lines = std::max(1, int(3 * b->Factor));
            if (b->Pressed) SetFirstVisibleLine(GetFirstVisibleLine() + (b->ButtonIndex == MouseButton::WheelUp ? -lines : lines));
            if (GetMouseFilter() == MouseFilter::Stop) AcceptEvent();
            return;
        }
        if (b->ButtonIndex == MouseButton::Right && b->Pressed && _MenuEnabled) {
            // Filled anew each time, as the entries depend on _Editable and on the selection of
            // the moment.
            _Menu->Clear();
            _Menu->AddItem("Copy", MenuCopy);
            _Menu->AddItem("Select all", MenuSelectAll);
            if (_Editable) {
                _Menu->AddItem("Cut", MenuCut);
                _Menu->AddItem("Paste", MenuPaste);
            }
            _Menu->SetItemDisabled(_Menu->GetItemIndex(MenuCopy), !HasSelection());
            // The Cut entry exists only in editable text, hence the second test.
            if (_Editable) _Menu->SetItemDisabled(_Menu->GetItemIndex(MenuCut), !HasSelection());
            // The event position is local to this control, so it is transformed before the menu is
            // placed; the empty size makes the anchor rectangle a point.
            const Vector2 at = GetGlobalTransformWithCanvas().Xform(b->Position);
            _Menu->PopupAt(Rect2(at, {}));
            AcceptEvent();
            return;
        }
        if (b->ButtonIndex != MouseButton::Left) return;
        // A press starts a drag and the release ends it. The press also drops the anchor at the
        // caret, and the motion events below extend from there.
        _Selecting = b->Pressed && _SelectingEnabled;
        if (b->Pressed) MoveCaret(PosAt(b->Position), false);
        if (GetMouseFilter() == MouseFilter::Stop) AcceptEvent();
        return;
    }
    if (auto* m = dynamic_cast<InputEventMouseMotion*>(&event); m && _Selecting) {
        MoveCaret(PosAt(m->Position), true);
        AcceptEvent();
    }
}

void TextEdit::DrawControl(Painter& painter) {
    const Rect2 whole({0, 0}, GetSize());
    if (const StyleBoxPtr s = GetThemeStylebox(_Editable ? "normal" : "read_only")) s->Draw(painter, whole);
    else if (const StyleBoxPtr n = GetThemeStylebox("normal")) n->Draw(painter, whole);
    const FontPtr font = GetThemeFont();
    if (!font) return;
    const int size = GetThemeFontSize();
    const Rect2 area = TextArea();
    const float h = LineHeight();
    const Color plain = GetThemeColor("font_color");
    const Color selection = HasThemeColor("selection_color") ? GetThemeColor("selection_color") : Color(0.3f, 0.45f, 0.8f, 0.6f);
    const Pos a = std::min(_Anchor, _Caret), b = std::max(_Anchor, _Caret);
    const int first = GetFirstVisibleLine();
    auto width = [&](const std::u32string& line, int column) {
        return column > 0 ? font->MeasureString(TextUtf::Encode(line.substr(0, std::size_t(column))), size).x : 0.0f;
    };
    // One line more than fits whole is drawn, to fill a partly visible bottom row; the clipping
    // set in the constructor cuts it off.
    for (int l = first; l < GetLineCount() && l < first + GetVisibleLineCount() + 1; ++l) {
        const std::u32string& line = _Lines[std::size_t(l)];
        const float y = area.position.y + float(l - first) * h;
        if (HasSelection() && l >= a.line && l <= b.line) {
            const float x0 = width(line, l == a.line ? a.column : 0);
            // Lines whose break is selected get 6 pixels more, which also makes a selected empty
            // line visible.
            const float x1 = l == b.line ? width(line, b.column) : width(line, int(line.size())) + 6.0f;
            painter.DrawRect(Rect2(area.position.x + x0, y, x1 - x0, h), selection);
        }
        std::vector<SyntaxHighlighter::Span> spans;
        const std::string utf8 = TextUtf::Encode(line);
        if (_Highlighter) spans = _Highlighter->HighlightLine(l, utf8);
        if (spans.empty()) {
            painter.DrawString(*font, {area.position.x, y}, utf8, size, plain);
            continue;
        }
        // Text before the first span would otherwise be left out.
        if (spans.front().column > 0) spans.insert(spans.begin(), {0, plain});
        for (std::size_t i = 0; i < spans.size(); ++i) {
            const int from = std::clamp(spans[i].column, 0, int(line.size()));
            // A span ends where the next begins: starts at 0 and 4 in a line of 10 give 0 to 4 and
            // 4 to 10. Clamping to `from` turns a next span that starts earlier into an empty
            // piece, which is skipped.
            const int to = i + 1 < spans.size() ? std::clamp(spans[i + 1].column, from, int(line.size())) : int(line.size());
            if (to <= from) continue;
            painter.DrawString(*font, {area.position.x + width(line, from), y}, TextUtf::Encode(line.substr(std::size_t(from), std::size_t(to - from))),
                               size, spans[i].color);
        }
    }
    // The caret shows only in a focused, editable field and within the whole rows, not on the
    // extra partial one.
    if (HasFocus() && _Editable && _Caret.line >= first && _Caret.line < first + GetVisibleLineCount()) {
        const float x = area.position.x + width(_Lines[std::size_t(_Caret.line)], _Caret.column);
        painter.DrawRect(Rect2(x, area.position.y + float(_Caret.line - first) * h, 1, h), plain);
    }
}

} // namespace Engine
