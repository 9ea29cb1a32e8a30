// A drop-down list: a button showing the selected item that opens a PopupMenu of all items
// (on a click, "ui_accept" or ShowPopup). Picking an item selects it and emits ItemSelected;
// PopupClosed follows whenever the list closes, picked or not. Disabled items cannot be
// picked. The list's theme type variation is SetPopupTypeVariation's.
#pragma once

#include "Engine/UI/Button.h"
#include "Engine/UI/PopupMenu.h"

namespace Engine {

class OptionButton : public Button {
public:
    explicit OptionButton(std::string name = {});

    void AddItem(std::string text, int id = -1, TexturePtr icon = nullptr);
    void Clear();
    int GetItemCount() const { return _Popup->GetItemCount(); }
    std::string GetItemText(int index) const;
    int GetItemId(int index) const;
    void SetItemDisabled(int index, bool disabled);
    bool IsItemDisabled(int index) const { return _Popup->IsItemDisabled(index); }
    // -1 selects nothing; out of range is ignored. No signal.
    void Select(int index);
    int GetSelected() const { return _Selected; }
    int GetSelectedId() const { return GetItemId(_Selected); }
    void ShowPopup();
    PopupMenu* GetPopup() const { return _Popup; }
    void SetPopupTypeVariation(std::string variation) { _Popup->SetThemeTypeVariation(std::move(variation)); }

    Signal<int> ItemSelected;
    Signal<> PopupClosed;

protected:
    void OnPressed() override { ShowPopup(); }
    TexturePtr StateIcon() const override;
    bool StateIconOnRight() const override { return true; }

private:
    void ShowSelected();
    PopupMenu* _Popup;
    int _Selected = -1;
};

} // namespace Engine
