// A one-line text field: caret and selection (arrows, Home, End, Shift to extend, Ctrl for
// whole words, Ctrl+A), the clipboard (Ctrl+C, Ctrl+X, Ctrl+V), placeholder text, a maximum
// length in characters, typed text from InputEventText and the input method's composition
// from InputEventTextComposition. Enter emits TextSubmitted; every edit emits TextChanged.
// Positions (caret, selection) count characters, not bytes. Theme type "LineEdit" falling
// back to "Button": styles "normal", "focus", "read_only"; colours "font_color",
// "font_placeholder_color", "caret_color", "selection_color".
#pragma once

#include <string>

#include "Engine/UI/Control.h"

namespace Engine {

class LineEdit : public Control {
public:
    explicit LineEdit(std::string name = {}, std::string text = {});

    void SetText(std::string text);
    std::string GetText() const;
    void SetPlaceholder(std::string text);
    const std::string& GetPlaceholder() const { return _Placeholder; }
    // 0: no limit. Text beyond the limit is cut off, typed or set.
    void SetMaxLength(int length);
    int GetMaxLength() const { return _MaxLength; }
    void SetEditable(bool editable);
    bool IsEditable() const { return _Editable; }

    int GetCaretColumn() const { return _Caret; }
    void SetCaretColumn(int column);
    bool HasSelection() const { return _Anchor != _Caret; }
    int GetSelectionFrom() const { return std::min(_Anchor, _Caret); }
    int GetSelectionTo() const { return std::max(_Anchor, _Caret); }
    std::string GetSelectedText() const;
    void SelectAll();
    void Deselect() { _Anchor = _Caret; QueueRedraw(); }
    // Replaces the selection (or inserts at the caret), within the maximum length.
    void InsertTextAtCaret(const std::string& text);
    const std::string& GetComposition() const { return _Composition; }

    Vector2 GetMinimumSize() const override;

    Signal<const std::string&> TextChanged;
    Signal<const std::string&> TextSubmitted;

protected:
    void GuiInput(InputEvent& event) override;
    void DrawControl(Painter& painter) override;
    void OnFocusChanged() override;

private:
    bool KeyInput(const class InputEventKey& key);
    void MoveCaret(int column, bool extend);
    void DeleteSelection();
    void Changed();
    int WordBoundary(int from, int direction) const;
    int ColumnAt(float x) const;
    float PrefixWidth(int column) const;

    std::u32string _Text;
    std::string _Placeholder;
    std::string _Composition;
    int _MaxLength = 0;
    int _Caret = 0;
    int _Anchor = 0;
    bool _Editable = true;
    bool _Selecting = false;
    float _Scroll = 0.0f;
};

} // namespace Engine
