// Base of every button: press and release by the left mouse button, the first finger or the
// "ui_accept" action (keyboard or controller, while the button has the focus), toggle mode,
// exclusive groups, disabling, and a larger hit area in touch mode for small buttons.
// Signals: ButtonDown and ButtonUp frame a press; Pressed follows on release over the button
// (or on the press itself with ActionMode::ButtonPress); Toggled carries the new state.
#pragma once

#include <memory>
#include <vector>

#include "Engine/UI/Control.h"

namespace Engine {

class ButtonGroup;

class BaseButton : public Control {
public:
    enum class ActionMode { ButtonPress, ButtonRelease };
    enum class DrawMode { Normal, Pressed, Hover, Disabled, HoverPressed };

    explicit BaseButton(std::string name = {});
    ~BaseButton() override;

    void SetDisabled(bool disabled);
    bool IsDisabled() const { return _Disabled; }
    void SetToggleMode(bool on);
    bool IsToggleMode() const { return _ToggleMode; }
    // Toggle mode only; emits Toggled when the state changes.
    void SetPressed(bool pressed);
    void SetPressedNoSignal(bool pressed);
    bool IsPressed() const { return _ToggleMode ? _Pressed : _Holding; }
    void SetActionMode(ActionMode mode) { _ActionMode = mode; }
    // Joins an exclusive group (null leaves it); the group turns the others off.
    void SetButtonGroup(std::shared_ptr<ButtonGroup> group);
    const std::shared_ptr<ButtonGroup>& GetButtonGroup() const { return _Group; }
    // Extra pixels around the button that still count as a hit in touch mode.
    void SetTouchHitMargin(float margin) { _TouchMargin = std::max(0.0f, margin); }
    float GetTouchHitMargin() const { return _TouchMargin; }

    DrawMode GetDrawMode() const;
    bool HasPoint(Vector2 local) const override;

    Signal<> Pressed;
    Signal<> ButtonDown;
    Signal<> ButtonUp;
    Signal<bool> Toggled;

protected:
    void GuiInput(InputEvent& event) override;
    void OnMouseHoverChanged() override { QueueRedraw(); }
    void OnInputCancelled() override;
    virtual void OnPressed() {}
    virtual void OnToggled(bool /*pressed*/) {}

private:
    friend class ButtonGroup;
    void Begin();
    void End(bool activate);
    void Activate();
    void ApplyPressed(bool pressed, bool emit);

    bool _Disabled = false;
    bool _ToggleMode = false;
    bool _Pressed = false;
    bool _Holding = false;
    bool _HeldByKey = false;
    bool _Inside = false;
    ActionMode _ActionMode = ActionMode::ButtonRelease;
    float _TouchMargin = 0.0f;
    std::shared_ptr<ButtonGroup> _Group;
};

// An exclusive set of toggle buttons: at most one is on. Pressing the one that is on keeps it
// on unless unpressing is allowed.
class ButtonGroup : public Object {
public:
    void SetAllowUnpress(bool allow) { _AllowUnpress = allow; }
    bool IsAllowUnpress() const { return _AllowUnpress; }
    BaseButton* GetPressedButton() const;
    std::vector<BaseButton*> GetButtons() const;
    // The button of the group that was pressed (after the others were turned off).
    Signal<BaseButton*> Pressed;

private:
    friend class BaseButton;
    void Add(BaseButton* button);
    void Remove(BaseButton* button);
    void TurnOthersOff(BaseButton* on);
    std::vector<WeakRef<BaseButton>> _Buttons;
    bool _AllowUnpress = false;
};

} // namespace Engine
