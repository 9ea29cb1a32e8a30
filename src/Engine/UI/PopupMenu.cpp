/*
 * Shows a list of items inside a pop-up panel and reports the one picked by mouse, touch or keys.
 * The menu holds the items and the highlight; one list control reads them directly to measure,
 * hit-test and draw the rows. Every change to the items ends in the list's Changed, which renews
 * its size and picture. Pointer and key picks both end in Activate, which hides the menu before it
 * emits. A disabled item is never highlighted or picked.
 */
#include "Engine/UI/PopupMenu.h"

#include <algorithm>

#include "Engine/Canvas/Painter.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventMouseMotion.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/Input/InputMap.h"
#include "Engine/UI/StyleBox.h"

namespace Engine {

namespace {
bool Action(const InputEvent& e, const char* action) {
    const InputMap& map = InputMap::Get();
    return map.HasAction(action) && map.EventIsActionPressed(e, action, true);
}
} // namespace

// The rows of a menu: one control, so a long list costs one node.
class PopupMenuList : public Control {
public:
    explicit PopupMenuList(PopupMenu* menu) : Control("List"), _Menu(menu) {
        SetThemeTypes("PopupMenu", "Button");
        SetMouseFilter(MouseFilter::Stop);
    }

    // All rows share one height, the font line or the tallest icon plus the hover style's minimum,
    // so RowAt can find a row by division. A line of 17, an icon of 24 and a style minimum of 6
    // give 30 for each row.
    float RowHeight() const {
        const FontPtr font = GetThemeFont();
        float h = font ? font->LineHeight(GetThemeFontSize()) : 16.0f;
        for (const Item& item : _Menu->_Items)
            if (item.icon) h = std::max(h, item.icon->Size().y);
        if (const StyleBoxPtr s = GetThemeStylebox("hover")) h += s->GetMinimumSize().y;
        return std::ceil(h);
    }
    int RowAt(Vector2 local) const {
        const float h = RowHeight() + float(std::max(0, GetThemeConstant("v_separation")));
        if (local.x < 0 || local.x >= GetSize().x || local.y < 0 || h <= 0) return -1;
        // The separation below a row belongs to that row: with rows of 20 and a separation of 4, y
        // 23 is row 0 and y 24 is row 1.
        const int row = int(local.y / h);
        return row < _Menu->GetItemCount() ? row : -1;
    }
    Vector2 GetMinimumSize() const override {
        const FontPtr font = GetThemeFont();
        float w = 0;
        for (const Item& item : _Menu->_Items) {
            float iw = font ? font->MeasureString(Translated(item.text), GetThemeFontSize()).x : 0.0f;
            if (item.icon) iw += item.icon->Size().x + float(GetThemeConstant("h_separation"));
            w = std::max(w, iw);
        }
        if (const StyleBoxPtr s = GetThemeStylebox("hover")) w += s->GetMinimumSize().x;
        const int n = _Menu->GetItemCount();
        const float sep = float(std::max(0, GetThemeConstant("v_separation")));
        // Separations lie only between rows, so three rows of 20 with 4 between them need 68.
        return {std::ceil(w), n > 0 ? RowHeight() * float(n) + sep * float(n - 1) : 0.0f};
    }
    void Changed() {
        UpdateMinimumSize();
        QueueRedraw();
    }

protected:
    using Item = PopupMenu::Item;
    void GuiInput(InputEvent& event) override {
        if (auto* m = dynamic_cast<InputEventMouseMotion*>(&event)) {
            const int row = RowAt(m->Position);
            // Over a disabled row or past the last one, the highlight stays where it was.
            if (row >= 0 && !_Menu->IsItemDisabled(row)) _Menu->SetFocusedItem(row);
            AcceptEvent();
            return;
        }
        Vector2 at;
        bool released = false;
        if (auto* b = dynamic_cast<InputEventMouseButton*>(&event); b && b->ButtonIndex == MouseButton::Left) {
            at = b->Position;
            released = !b->Pressed;
        } else if (auto* t = dynamic_cast<InputEventScreenTouch*>(&event)) {
            at = t->Position;
            released = !t->Pressed;
        } else {
            return;
        }
        // The press is consumed too, but the pick waits for the release, and the row under the
        // release counts.
        AcceptEvent();
        if (!released) return;
        const int row = RowAt(at);
        if (row >= 0 && !_Menu->IsItemDisabled(row)) _Menu->Activate(row);
    }
    void DrawControl(Painter& painter) override {
        const FontPtr font = GetThemeFont();
        const int size = GetThemeFontSize();
        const float h = RowHeight();
        const float sep = float(std::max(0, GetThemeConstant("v_separation")));
        const StyleBoxPtr hover = GetThemeStylebox("hover");
        for (int i = 0; i < _Menu->GetItemCount(); ++i) {
            const Item& item = _Menu->_Items[std::size_t(i)];
            const Rect2 row(0, float(i) * (h + sep), GetSize().x, h);
            const bool lit = i == _Menu->_Focused;
            if (lit && hover) hover->Draw(painter, row);
            // Unlit rows use the hover style's content rectangle as well, so text does not shift
            // when the highlight moves.
            Rect2 content = hover ? hover->ContentRect(row) : row;
            if (item.icon) {
                const Vector2 s = item.icon->Size();
                painter.DrawTextureRect(item.icon, Rect2({content.position.x, content.position.y + (content.size.y - s.y) * 0.5f}, s));
                content.position.x += s.x + float(GetThemeConstant("h_separation"));
            }
            if (!font) continue;
            const Color colour = GetThemeColor(item.disabled ? "font_disabled_color" : lit ? "font_hover_color" : "font_color");
            const float y = content.position.y + std::floor((content.size.y - font->LineHeight(size)) * 0.5f);
            painter.DrawString(*font, {content.position.x, y}, Translated(item.text), size, colour);
        }
    }

private:
    PopupMenu* _Menu;
};

PopupMenu::PopupMenu(std::string name) : Popup(name.empty() ? "PopupMenu" : std::move(name)) {
    SetPanelThemeTypes("PopupMenu", "PanelContainer");
    _List = GetPanel()->AddNew<PopupMenuList>(this);
}

Control* PopupMenu::GetList() const { return _List; }

void PopupMenu::SetThemeTypeVariation(std::string variation) {
    // The panel gets its value first, since the list's call moves the string away.
    GetPanel()->SetThemeTypeVariation(variation);
    _List->SetThemeTypeVariation(std::move(variation));
}

void PopupMenu::AddItem(std::string text, int id, TexturePtr icon) {
    // A negative id becomes the index the new item will have, so the third item in the list gets
    // 2.
    _Items.push_back({std::move(text), std::move(icon), id < 0 ? int(_Items.size()) : id, false});
    _List->Changed();
}

void PopupMenu::Clear() {
    _Items.clear();
    _Focused = -1;
    _List->Changed();
}

void PopupMenu::SetItemText(int index, std::string text) {
    if (index < 0 || index >= GetItemCount()) return;
    _Items[std::size_t(index)].text = std::move(text);
    _List->Changed();
}

void PopupMenu::SetItemDisabled(int index, bool disabled) {
    if (index < 0 || index >= GetItemCount()) return;
    _Items[std::size_t(index)].disabled = disabled;
    if (disabled && _Focused == index) _Focused = -1;
    _List->Changed();
}

bool PopupMenu::IsItemDisabled(int index) const {
    // Out of range counts as disabled, so callers can use this as their bounds check, also for a
    // highlight of -1.
    return index < 0 || index >= GetItemCount() || _Items[std::size_t(index)].disabled;
}

int PopupMenu::GetItemIndex(int id) const {
    for (int i = 0; i < GetItemCount(); ++i)
        if (_Items[std::size_t(i)].id == id) return i;
    return -1;
}

void PopupMenu::SetFocusedItem(int index) {
    _Focused = IsItemDisabled(index) ? -1 : index;
    _List->QueueRedraw();
}

int PopupMenu::Step(int from, int direction) const {
    const int n = GetItemCount();
    // Without a highlight the search begins just outside the list, so down finds the first enabled
    // item and up the last. The double modulo wraps negatives: with four items, up from 0 gives
    // -1, then 3. From a highlighted item the last try comes back to it, so a lone enabled item is
    // found again.
    const int start = from >= 0 ? from : (direction > 0 ? -1 : n);
    for (int k = 1; k <= n; ++k) {
        const int i = ((start + direction * k) % n + n) % n;
        if (!IsItemDisabled(i)) return i;
    }
    return -1;
}

bool PopupMenu::PopupKeyInput(InputEvent& event) {
    if (Action(event, "ui_down")) {
        SetFocusedItem(Step(_Focused, 1));
        return true;
    }
    if (Action(event, "ui_up")) {
        SetFocusedItem(Step(_Focused, -1));
        return true;
    }
    if (Action(event, "ui_accept")) {
        // The key is consumed even when nothing is highlighted.
        if (_Focused >= 0) Activate(_Focused);
        return true;
    }
    return false;
}

void PopupMenu::OnPopup() {
    // An earlier highlight survives reopening while its item is enabled; otherwise the first
    // enabled item takes it.
    if (IsItemDisabled(_Focused)) _Focused = Step(-1, 1);
}

void PopupMenu::Activate(int index) {
    if (IsItemDisabled(index)) return;
    // The id is read before Hide and the signals, whose handlers may clear or change the items.
    const int id = _Items[std::size_t(index)].id;
    Hide();
    IdPressed.Emit(id);
    IndexPressed.Emit(index);
}

} // namespace Engine
