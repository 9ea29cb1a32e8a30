// A sub-window inside the one game window: a panel on its own canvas layer above the
// interface (below tooltips), shown centred over a control or at a rectangle. Exclusive
// (modal) pop-ups cover the interface with a blocker that takes every click outside the
// panel; others hide when a click lands outside ("focus out"). Escape or "ui_cancel" asks to
// close (CloseRequested); unless SetHideOnCloseRequest(false), the pop-up then hides.
// Content goes into GetPanel() (theme type "PopupPanel", falling back to "PanelContainer").
#pragma once

#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/UI/PanelContainer.h"

namespace Engine {

class Popup : public CanvasLayer {
public:
    static constexpr int PopupLayer = 90;

    explicit Popup(std::string name = {});

    PanelContainer* GetPanel() const { return _Panel; }
    void SetExclusive(bool exclusive);
    bool IsExclusive() const { return _Exclusive; }
    void SetHideOnCloseRequest(bool hide) { _HideOnClose = hide; }

    // Shown at its panel's minimum size (or `size`), centred over `over` (null: the screen).
    void PopupCentered(const Control* over = nullptr, Vector2 size = {});
    // Shown with its panel at this rectangle in interface coordinates (kept on the screen).
    void PopupAt(Rect2 rect);
    void Hide();
    bool IsShown() const { return IsVisible(); }
    // The panel's rectangle while shown.
    Rect2 GetPanelRect() const;

    // Asks the pop-up to close, as Escape does.
    void RequestClose();

    Signal<> AboutToPopup;
    Signal<> PopupHide;
    Signal<> CloseRequested;
    Signal<> FocusOut;

protected:
    // Extra key handling of derived pop-ups, before the close keys; true when handled.
    virtual bool PopupKeyInput(InputEvent& /*event*/) { return false; }
    virtual void OnPopup() {}
    // The panel's own theme types (string literals).
    void SetPanelThemeTypes(const char* own, const char* fallback);
    friend class PopupPanel;
    friend class PopupBlocker;
    void OutsideClick();
    void PanelInput(InputEvent& event);

private:
    void Show(Rect2 rect);
    PanelContainer* _Panel = nullptr;
    Control* _Blocker = nullptr;
    bool _Exclusive = false;
    bool _HideOnClose = true;
    WeakRef<Control> _FocusBefore;
};

// A pop-up with a title bar text, the plain window of the dialogs.
class PopupWindow : public Popup {
public:
    explicit PopupWindow(std::string name = {}, std::string title = {});
    void SetTitle(std::string title);
    const std::string& GetTitle() const { return _Title; }
    // Where the dialog's own controls go (below the title).
    Control* GetContent() const { return _Content; }

private:
    std::string _Title;
    class Label* _TitleLabel = nullptr;
    Control* _Content = nullptr;
};

} // namespace Engine
