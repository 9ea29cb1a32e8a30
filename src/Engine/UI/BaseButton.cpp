/*
 * Turns mouse, touch and "ui_accept" input into presses, and keeps the toggle and group state that
 * goes with them. GuiInput calls Begin on a press and End on a release; whichever matches the
 * action mode calls Activate, which flips a toggle and then emits Pressed. _Holding marks a press
 * in progress, and _HeldByKey marks one started by the action, so pointer events cannot end it. A
 * button shares ownership of its group, while the group keeps only weak references back.
 */
#include "Engine/UI/BaseButton.h"

#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventMouseMotion.h"
#include "Engine/Input/InputEventScreenDrag.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/Input/InputMap.h"
#include "Engine/UI/Gui.h"

namespace Engine {

BaseButton::BaseButton(std::string name) : Control(name.empty() ? "BaseButton" : std::move(name)) {
    SetFocusMode(FocusMode::All);
    SetMouseFilter(MouseFilter::Stop);
    SetDefaultCursorShape(CursorShape::Arrow);
}

BaseButton::~BaseButton() {
    if (_Group) _Group->Remove(this);
}

void BaseButton::SetDisabled(bool disabled) {
    if (disabled == _Disabled) return;
    _Disabled = disabled;
    if (disabled) {
        // A press in progress is dropped, so a later release finds nothing held and does not
        // activate the button.
        _Holding = false;
        _HeldByKey = false;
    }
    QueueRedraw();
}

void BaseButton::SetToggleMode(bool on) {
    _ToggleMode = on;
    if (!on) _Pressed = false;
    QueueRedraw();
}

void BaseButton::SetPressed(bool pressed) { ApplyPressed(pressed, true); }
void BaseButton::SetPressedNoSignal(bool pressed) { ApplyPressed(pressed, false); }

void BaseButton::ApplyPressed(bool pressed, bool emit) {
    // Outside toggle mode there is no on state to set, and an unchanged state emits nothing.
    if (!_ToggleMode || pressed == _Pressed) return;
    _Pressed = pressed;
    QueueRedraw();
    // The others go off before this button's own Toggled, so its handlers already see a group with
    // one button on. The others emit Toggled even when this change is a silent one.
    if (pressed && _Group) _Group->TurnOthersOff(this);
    if (emit) {
        OnToggled(pressed);
        Toggled.Emit(pressed);
    }
}

void BaseButton::SetButtonGroup(std::shared_ptr<ButtonGroup> group) {
    if (_Group) _Group->Remove(this);
    _Group = std::move(group);
    if (_Group) {
        _Group->Add(this);
        if (_Pressed) _Group->TurnOthersOff(this);
    }
}

BaseButton::DrawMode BaseButton::GetDrawMode() const {
    if (_Disabled) return DrawMode::Disabled;
    const bool hover = IsHovered();
    // Dragging off the button shows it released, but a key press has no position and stays drawn
    // as pressed.
    if (_Holding && (_Inside || _HeldByKey)) return DrawMode::Pressed;
    if (_ToggleMode && _Pressed) return hover ? DrawMode::HoverPressed : DrawMode::Pressed;
    return hover ? DrawMode::Hover : DrawMode::Normal;
}

bool BaseButton::HasPoint(Vector2 local) const {
    const Gui* gui = GetTree() ? Gui::Find(GetTree()) : nullptr;
    // The margin widens all four sides: a 40x20 button with a margin of 8 is hit within 56x36,
    // starting at (-8, -8).
    const float m = (gui && gui->IsTouchMode()) ? _TouchMargin : 0.0f;
    return Rect2(-m, -m, GetSize().x + 2 * m, GetSize().y + 2 * m).HasPoint(local);
}

void BaseButton::Begin() {
    _Holding = true;
    _Inside = true;
    QueueRedraw();
    ButtonDown.Emit();
    if (_ActionMode == ActionMode::ButtonPress) Activate();
}

void BaseButton::End(bool activate) {
    _Holding = false;
    _HeldByKey = false;
    QueueRedraw();
    // A ButtonUp handler may destroy the button, so it is checked before any member is used again.
    WeakRef<BaseButton> self(this);
    ButtonUp.Emit();
    if (self.IsValid() && activate && _ActionMode == ActionMode::ButtonRelease) Activate();
}

void BaseButton::OnInputCancelled() {
    // Only a pointer press is cancelled here; a key press waits for its own release.
    if (_Holding && !_HeldByKey) End(false);
}

void BaseButton::Activate() {
    if (_Disabled) return;
    WeakRef<BaseButton> self(this);
    if (_ToggleMode) {
        // In a group that forbids unpressing, the button that is on stays on, yet Pressed is still
        // emitted below.
        const bool keepOn = _Pressed && _Group && !_Group->IsAllowUnpress();
        if (!keepOn) SetPressed(!_Pressed);
    }
    if (!self.IsValid()) return;
    OnPressed();
    Pressed.Emit();
    if (self.IsValid() && _Group) _Group->Pressed.Emit(this);
}

void BaseButton::GuiInput(InputEvent& event) {
    const bool emulating = Input::Get().IsEmulatingMouseFromTouch();
    if (auto* b = dynamic_cast<InputEventMouseButton*>(&event)) {
        if (b->ButtonIndex != MouseButton::Left) return;
        // Accepted before the disabled check, so a disabled button still consumes the click.
        AcceptEvent();
        if (_Disabled) return;
        if (b->Pressed) Begin();
        else if (_Holding && !_HeldByKey) End(HasPoint(b->Position));
        return;
    }
    if (auto* t = dynamic_cast<InputEventScreenTouch*>(&event)) {
        // Only the first finger counts, and it is skipped while touches also arrive as mouse
        // events, or one tap would press twice.
        if (t->Index != 0 || emulating) return;
        AcceptEvent();
        if (_Disabled) return;
        if (t->Pressed) Begin();
        else if (_Holding && !_HeldByKey) End(HasPoint(t->Position));
        return;
    }
    if (auto* m = dynamic_cast<InputEventMouseMotion*>(&event)) {
        if (_Holding && !_HeldByKey) {
            const bool inside = HasPoint(m->Position);
            if (inside != _Inside) QueueRedraw();
            _Inside = inside;
        }
        return;
    }
    if (auto* d = dynamic_cast<InputEventScreenDrag*>(&event)) {
        if (_Holding && !_HeldByKey && d->Index == 0) _Inside = HasPoint(d->Position);
        return;
    }
    const InputMap& map = InputMap::Get();
    if (!map.HasAction("ui_accept") || !map.EventIsAction(event, "ui_accept")) return;
    if (map.EventIsActionPressed(event, "ui_accept", true)) {
        AcceptEvent();
        // Key repeats are consumed but do not start a second press.
        if (_Disabled || _Holding || InputMap::IsEcho(event)) return;
        _HeldByKey = true;
        Begin();
    } else if (map.EventIsActionReleased(event, "ui_accept")) {
        if (!_HeldByKey) return;
        AcceptEvent();
        End(true);
    }
}

// ---- group ----

void ButtonGroup::Add(BaseButton* button) { _Buttons.emplace_back(button); }

void ButtonGroup::Remove(BaseButton* button) {
    // Clears out references to destroyed buttons in the same pass.
    std::erase_if(_Buttons, [button](const WeakRef<BaseButton>& b) { return !b.IsValid() || b.Get() == button; });
}

void ButtonGroup::TurnOthersOff(BaseButton* on) {
    // Works on a copy, since Toggled handlers may add or remove buttons during the loop.
    for (const WeakRef<BaseButton>& ref : std::vector<WeakRef<BaseButton>>(_Buttons))
        if (BaseButton* b = ref.Get(); b && b != on) b->SetPressed(false);
}

BaseButton* ButtonGroup::GetPressedButton() const {
    for (const auto& ref : _Buttons)
        if (BaseButton* b = ref.Get(); b && b->IsPressed()) return b;
    return nullptr;
}

std::vector<BaseButton*> ButtonGroup::GetButtons() const {
    std::vector<BaseButton*> out;
    for (const auto& ref : _Buttons)
        if (BaseButton* b = ref.Get()) out.push_back(b);
    return out;
}

} // namespace Engine
