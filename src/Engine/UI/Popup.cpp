/*
 * Shows a panel above a blocker that covers the screen. PopupCentered and PopupAt both end in
 * Show, which fits the panel to the screen, remembers the focus owner and moves the focus to the
 * panel; Hide gives it back. Clicks on the blocker reach OutsideClick, and input the panel's
 * content leaves unhandled reaches PanelInput, which may lead to RequestClose. PopupWindow builds
 * a title and a content box into the panel.
 */
#include "Engine/UI/Popup.h"

#include <algorithm>

#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/Input/InputMap.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Gui.h"
#include "Engine/UI/Label.h"

namespace Engine {

namespace {
// Releases, the wheel and other mouse buttons do not count.
bool IsPress(const InputEvent& e) {
    if (auto* b = dynamic_cast<const InputEventMouseButton*>(&e))
        return b->Pressed && (b->ButtonIndex == MouseButton::Left || b->ButtonIndex == MouseButton::Right);
    if (auto* t = dynamic_cast<const InputEventScreenTouch*>(&e)) return t->Pressed;
    return false;
}

// Escape works even if the input map has no "ui_cancel" action; in that fallback, repeats from a
// held key are ignored.
bool IsCloseKey(const InputEvent& e) {
    const InputMap& map = InputMap::Get();
    if (map.HasAction("ui_cancel") && map.EventIsActionPressed(e, "ui_cancel")) return true;
    auto* k = dynamic_cast<const InputEventKey*>(&e);
    return k && k->Pressed && !k->Echo && k->Keycode == Key::Escape;
}
} // namespace

// The panel hands its unhandled input (keys from focused content bubble up to it) to its pop-up.
class PopupPanel : public PanelContainer {
public:
    explicit PopupPanel(Popup* owner) : PanelContainer("Panel"), _Owner(owner) {
        SetThemeTypes("PopupPanel", "PanelContainer");
        SetFocusMode(FocusMode::Click);
    }

    void SetTypes(const char* own, const char* fallback) { SetThemeTypes(own, fallback); }

protected:
    void GuiInput(InputEvent& event) override { _Owner->PanelInput(event); }

private:
    // A plain back pointer: the pop-up creates this panel as its own child.
    Popup* _Owner;
};

// Covers the screen behind the panel: takes the clicks that miss the panel.
class PopupBlocker : public Control {
public:
    explicit PopupBlocker(Popup* owner) : Control("Blocker"), _Owner(owner) {}

protected:
    void GuiInput(InputEvent& event) override {
        // Accepts every event, not just presses, so input that lands here stops here even when an
        // exclusive pop-up stays open.
        AcceptEvent();
        if (IsPress(event)) _Owner->OutsideClick();
    }

private:
    Popup* _Owner;
};

Popup::Popup(std::string name) : CanvasLayer(name.empty() ? "Popup" : std::move(name), PopupLayer) {
    // Added before the panel, so that the panel lies on top of it.
    _Blocker = AddNew<PopupBlocker>(this);
    _Blocker->SetAnchorsAndOffsetsPreset(LayoutPreset::FullRect);
    _Panel = AddNew<PopupPanel>(this);
    SetVisible(false);
}

void Popup::SetPanelThemeTypes(const char* own, const char* fallback) {
    // The cast holds because the constructor creates _Panel as a PopupPanel.
    static_cast<PopupPanel*>(_Panel)->SetTypes(own, fallback);
}

void Popup::SetExclusive(bool exclusive) { _Exclusive = exclusive; }

Rect2 Popup::GetPanelRect() const { return _Panel->GetRect(); }

void Popup::PopupCentered(const Control* over, Vector2 size) {
    Gui* gui = Gui::Find(GetTree());
    const Rect2 screen = gui ? gui->GetLayoutRect() : Rect2({0, 0}, Gui::DesignSize);
    const Rect2 area = over ? over->GetGlobalRect() : screen;
    const Vector2 min = _Panel->GetCombinedMinimumSize();
    // Grown to the minimum before centring, or a panel enlarged later would sit off centre. A
    // 200x100 panel over a 400x300 area at the origin lands at 100, 100.
    size = {std::max(size.x, min.x), std::max(size.y, min.y)};
    Show(Rect2(area.position + (area.size - size) * 0.5f, size));
}

void Popup::PopupAt(Rect2 rect) { Show(rect); }

void Popup::Show(Rect2 rect) {
    Gui* gui = GetTree() ? &Gui::Of(*GetTree()) : nullptr;
    const Rect2 screen = gui ? gui->GetLayoutRect() : Rect2({0, 0}, Gui::DesignSize);
    const Vector2 min = _Panel->GetCombinedMinimumSize();
    rect.size = {std::max(rect.size.x, min.x), std::max(rect.size.y, min.y)};
    // kept on the screen: the far edges first, so a panel larger than the screen shows its start
    rect.position.x = std::max(screen.position.x, std::min(rect.position.x, screen.End().x - rect.size.x));
    // On a screen 720 high, a panel 100 high asked for at 650 moves up to 620; one 800 high would
    // get -80, which the outer max raises to 0.
    rect.position.y = std::max(screen.position.y, std::min(rect.position.y, screen.End().y - rect.size.y));
    rect.position = {std::round(rect.position.x), std::round(rect.position.y)};
    // Read before SetVisible. Calling Show on an open pop-up just moves it: AboutToPopup is not
    // repeated, and the remembered focus is not overwritten by a control inside the pop-up.
    const bool wasShown = IsVisible();
    if (!wasShown) AboutToPopup.Emit();
    _Blocker->UpdateMinimumSize();
    _Blocker->SetAnchorsAndOffsetsPreset(LayoutPreset::FullRect);
    _Panel->SetRect(rect);
    SetVisible(true);
    if (gui) {
        gui->FlushLayout();
        if (!wasShown) {
            Control* focus = gui->GetFocusOwner();
            _FocusBefore = WeakRef<Control>(focus);
        }
        _Panel->GrabFocus();
    }
    OnPopup();
}

void Popup::Hide() {
    if (!IsVisible()) return;
    SetVisible(false);
    if (Gui* gui = Gui::Find(GetTree())) {
        Control* focus = gui->GetFocusOwner();
        bool inside = false;
        // Walks up from the focus owner to see whether it lies in this pop-up. Focus that has
        // already moved elsewhere is left there.
        for (Node* n = focus; n && !inside; n = n->GetParent()) inside = n == this;
        if (inside) gui->SetFocus(_FocusBefore.Get());
    }
    _FocusBefore.Reset();
    // Comes last, so a handler can still place the focus itself, as OptionButton does.
    PopupHide.Emit();
}

// CloseRequested goes out even when _HideOnClose is off, which leaves the closing to its handlers.
// If a handler has already hidden the pop-up, Hide returns at once.
void Popup::RequestClose() {
    if (!IsVisible()) return;
    CloseRequested.Emit();
    if (_HideOnClose) Hide();
}

void Popup::OutsideClick() {
    if (_Exclusive) return;
    FocusOut.Emit();
    Hide();
}

void Popup::PanelInput(InputEvent& event) {
    if (!IsVisible()) return;
    // PopupKeyInput has first refusal: a key it uses does not also close the pop-up.
    if (PopupKeyInput(event)) {
        event.SetHandled();
        return;
    }
    if (IsCloseKey(event)) {
        event.SetHandled();
        RequestClose();
    }
}

PopupWindow::PopupWindow(std::string name, std::string title) : Popup(name.empty() ? "PopupWindow" : std::move(name)) {
    // Clicks outside leave the window open, while the close keys still work.
    SetExclusive(true);
    auto* box = GetPanel()->AddNew<VBoxContainer>("Box");
    _TitleLabel = box->AddNew<Label>("Title");
    _TitleLabel->SetThemeTypeVariation("PopupTitle");
    _Content = box->AddNew<VBoxContainer>("Content");
    _Content->SetVSizeFlags(SizeExpandFill);
    SetTitle(std::move(title));
}

void PopupWindow::SetTitle(std::string title) {
    _Title = std::move(title);
    _TitleLabel->SetText(_Title);
    // An empty title hides the label instead of leaving a blank line above the content.
    _TitleLabel->SetVisible(!_Title.empty());
}

} // namespace Engine
