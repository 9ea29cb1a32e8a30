// A multi-line text view, read-only or editable: caret (line and column, in characters),
// selection with Shift or the mouse, the clipboard, its own vertical scroll bar, an optional
// right-click menu (copy, select all; cut and paste when editable), and a pluggable
// SyntaxHighlighter. Switches turn selecting and the menu off for plain text panels. With
// the mouse filter Pass, clicks and the wheel also reach the controls around it (a drag
// scroller). Theme type "TextEdit" falling back to "LineEdit".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/UI/Control.h"
#include "Engine/UI/ScrollBar.h"
#include "Engine/UI/SyntaxHighlighter.h"

namespace Engine {

class PopupMenu;

class TextEdit : public Control {
public:
    enum MenuItem { MenuCopy = 0, MenuSelectAll = 1, MenuCut = 2, MenuPaste = 3 };

    explicit TextEdit(std::string name = {});

    void SetText(const std::string& text);
    std::string GetText() const;
    int GetLineCount() const { return int(_Lines.size()); }
    std::string GetLine(int line) const;
    void SetEditable(bool editable) { _Editable = editable; QueueRedraw(); }
    bool IsEditable() const { return _Editable; }
    void SetSelectingEnabled(bool on);
    bool IsSelectingEnabled() const { return _SelectingEnabled; }
    void SetContextMenuEnabled(bool on) { _MenuEnabled = on; }
    bool IsContextMenuEnabled() const { return _MenuEnabled; }
    void SetSyntaxHighlighter(std::shared_ptr<SyntaxHighlighter> highlighter);

    int GetCaretLine() const { return _Caret.line; }
    int GetCaretColumn() const { return _Caret.column; }
    void SetCaretLine(int line);
    void SetCaretColumn(int column);
    bool HasSelection() const { return _Anchor.line != _Caret.line || _Anchor.column != _Caret.column; }
    std::string GetSelectedText() const;
    void SelectAll();
    void Deselect();
    void InsertTextAtCaret(const std::string& text);

    // The first line in view (the scroll bar's value).
    int GetFirstVisibleLine() const;
    void SetFirstVisibleLine(int line);
    int GetVisibleLineCount() const;
    ScrollBar* GetVScrollBar() const { return _Bar; }
    PopupMenu* GetMenu() const { return _Menu; }

    Signal<> TextChanged;
    Signal<> CaretChanged;

protected:
    void GuiInput(InputEvent& event) override;
    void DrawControl(Painter& painter) override;
    void OnResized() override { UpdateScroll(); }

private:
    struct Pos {
        int line = 0, column = 0;
        bool operator<(const Pos& o) const { return line != o.line ? line < o.line : column < o.column; }
        bool operator==(const Pos& o) const = default;
    };
    bool KeyInput(const class InputEventKey& key);
    void MoveCaret(Pos to, bool extend);
    void DeleteSelection();
    void Changed();
    void UpdateScroll();
    void KeepCaretVisible();
    void MenuPressed(int id);
    float LineHeight() const;
    Pos PosAt(Vector2 local) const;
    Rect2 TextArea() const;

    std::vector<std::u32string> _Lines{std::u32string()};
    Pos _Caret, _Anchor;
    bool _Editable = true;
    bool _SelectingEnabled = true;
    bool _MenuEnabled = true;
    bool _Selecting = false;
    std::shared_ptr<SyntaxHighlighter> _Highlighter;
    ScrollBar* _Bar = nullptr;
    PopupMenu* _Menu = nullptr;
};

} // namespace Engine
