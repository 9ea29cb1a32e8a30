// A pop-up list of items (text, optional icon, id, disabled flag) drawn in one control.
// Up and down ("ui_up", "ui_down") move the highlight past disabled items, "ui_accept" or a
// click picks the highlighted item: IdPressed and IndexPressed are emitted and the menu hides.
// Theme type "PopupMenu" (styles "panel", "hover"; colours "font_color",
// "font_hover_color", "font_disabled_color"; constant "v_separation"), falling back to
// "Button" (rows) and "PanelContainer" (panel); a type variation set on the menu applies to its list too.
#pragma once

#include <string>
#include <vector>

#include "Engine/UI/Popup.h"

namespace Engine {

class PopupMenuList;

class PopupMenu : public Popup {
public:
    struct Item {
        std::string text;
        TexturePtr icon;
        int id = -1;
        bool disabled = false;
    };

    explicit PopupMenu(std::string name = {});

    // id -1: the item's index.
    void AddItem(std::string text, int id = -1, TexturePtr icon = nullptr);
    void Clear();
    int GetItemCount() const { return int(_Items.size()); }
    const Item& GetItem(int index) const { return _Items[std::size_t(index)]; }
    void SetItemText(int index, std::string text);
    void SetItemDisabled(int index, bool disabled);
    bool IsItemDisabled(int index) const;
    int GetItemIndex(int id) const;
    // The highlighted item (-1: none); a disabled item cannot be highlighted.
    void SetFocusedItem(int index);
    int GetFocusedItem() const { return _Focused; }
    void SetThemeTypeVariation(std::string variation);
    // The list control (for tests and layout).
    Control* GetList() const;

    Signal<int> IdPressed;
    Signal<int> IndexPressed;

protected:
    bool PopupKeyInput(InputEvent& event) override;
    void OnPopup() override;

private:
    friend class PopupMenuList;
    void Activate(int index);
    int Step(int from, int direction) const;
    std::vector<Item> _Items;
    int _Focused = -1;
    PopupMenuList* _List = nullptr;
};

} // namespace Engine
