/*
 * Joins a button to a child PopupMenu that holds the items, while the button keeps the selected
 * index. A press opens the menu, its IndexPressed leads to Select, and ShowSelected copies the
 * item's text and icon onto the button.
 */
#include "Engine/UI/OptionButton.h"

#include "Engine/Canvas/Image.h"

namespace Engine {

namespace {
// The drop-down arrow when the theme has no "arrow" icon.
TexturePtr DefaultArrow() {
    // Built on the first call and shared from then on. Each row is one pixel shorter on both
    // sides: row 0 fills x 0 to 11, row 5 fills 5 and 6, and row 6 stays empty, which makes a
    // triangle pointing down.
    static const TexturePtr arrow = [] {
        const int w = 12, h = 7;
        Image image(w, h, Colors::Transparent);
        for (int y = 0; y < h; ++y)
            for (int x = y; x < w - y; ++x) image.SetPixel(x, y, Color(0.85f, 0.85f, 0.85f));
        return Texture::FromImage(std::move(image));
    }();
    return arrow;
}
} // namespace

OptionButton::OptionButton(std::string name) : Button(name.empty() ? "OptionButton" : std::move(name)) {
    SetThemeTypes("OptionButton", "Button");
    SetFocusMode(FocusMode::All);
    SetActionMode(ActionMode::ButtonPress);
    SetTextAlignment(HorizontalAlignment::Left);
    _Popup = AddNew<PopupMenu>("Popup");
    _Popup->IndexPressed.Connect([this](int index) {
        // Selects before emitting, so a handler that reads GetSelected gets the new index.
        Select(index);
        ItemSelected.Emit(index);
    });
    _Popup->PopupHide.Connect([this] {
        if (IsInsideTree() && IsVisibleInTree()) GrabFocus();
        PopupClosed.Emit();
    });
}

TexturePtr OptionButton::StateIcon() const {
    const TexturePtr themed = GetThemeIcon("arrow");
    return themed ? themed : DefaultArrow();
}

void OptionButton::AddItem(std::string text, int id, TexturePtr icon) {
    _Popup->AddItem(std::move(text), id, std::move(icon));
    // Selects the first item whenever nothing is selected, without emitting ItemSelected.
    if (_Selected < 0) Select(0);
}

void OptionButton::Clear() {
    _Popup->Clear();
    // Reset before ShowSelected, which would otherwise look up an item that is gone.
    _Selected = -1;
    ShowSelected();
}

std::string OptionButton::GetItemText(int index) const {
    return index >= 0 && index < GetItemCount() ? _Popup->GetItem(index).text : std::string();
}

int OptionButton::GetItemId(int index) const {
    return index >= 0 && index < GetItemCount() ? _Popup->GetItem(index).id : -1;
}

void OptionButton::SetItemDisabled(int index, bool disabled) { _Popup->SetItemDisabled(index, disabled); }

void OptionButton::Select(int index) {
    if (index < -1 || index >= GetItemCount()) return;
    _Selected = index;
    ShowSelected();
}

void OptionButton::ShowSelected() {
    if (_Selected < 0) {
        SetText({});
        SetIcon(nullptr);
        return;
    }
    const PopupMenu::Item& item = _Popup->GetItem(_Selected);
    SetText(item.text);
    SetIcon(item.icon);
}

void OptionButton::ShowPopup() {
    if (GetItemCount() == 0 || IsDisabled()) return;
    _Popup->SetFocusedItem(_Selected);
    const Rect2 r = GetGlobalRect();
    // A rectangle of no height along the button's lower edge: the list starts there at the
    // button's width, and its height is left to the pop-up.
    _Popup->PopupAt(Rect2({r.position.x, r.End().y}, {r.size.x, 0}));
}

} // namespace Engine
