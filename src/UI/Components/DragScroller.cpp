/*
 * Turns presses and movements into a vertical scroll position. ProcessInput sorts an event by its
 * type; touch and mouse then share the same path, through Press to begin or end a drag and DragTo
 * to move it. A press stores the pointer's position and the current scroll, and later movements
 * are measured from that pair until Stop clears it. The scroll value is read from and written to
 * either a scroll area or a scroll bar, and setting one drops the other, so one of them has to be
 * set before a drag can have any effect.
 */
#include "UI/Components/DragScroller.h"

#include <cmath>

#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventMouseMotion.h"
#include "Engine/Input/InputEventScreenDrag.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/UI/ScrollBar.h"
#include "Engine/UI/ScrollContainer.h"
#include "Global/Log.h"

namespace {
const Log& Logger() {
    static const Log log("DragScroller");
    return log;
}
} // namespace

DragScroller::DragScroller(bool mouse_dragging_supported, bool constrained_to_area)
    : IsMouseClickAndDragScrollingSupported(mouse_dragging_supported), IsConstraintedToScrollContainerRect(constrained_to_area) {}

// Dropping the bar keeps a single target. A drag already under way is not stopped, and its stored
// start values still belong to the former target, so change targets between drags.
void DragScroller::SetScrollContainer(Engine::ScrollContainer* container, double sensitivity) {
    if (_Bar.IsValid()) {
        Logger().Warn("SetScrollContainer: the managed scroll bar is dropped for the scroll area");
        _Bar.Reset();
    }
    _Container = Engine::WeakRef<Engine::ScrollContainer>(container);
    Sensitivity = sensitivity;
}

void DragScroller::SetVScrollBar(Engine::VScrollBar* bar, double sensitivity) {
    if (_Container.IsValid()) {
        Logger().Warn("SetVScrollBar: the managed scroll area is dropped for the scroll bar");
        _Container.Reset();
    }
    _Bar = Engine::WeakRef<Engine::VScrollBar>(bar);
    Sensitivity = sensitivity;
}

Engine::ScrollContainer* DragScroller::GetManagedScrollContainer() const { return _Container.Get(); }
Engine::VScrollBar* DragScroller::GetManagedVScrollBar() const { return _Bar.Get(); }

// A touch counts as taken even when it is a release or lies outside the area. Movements are taken
// only during a drag, so that others can use them the rest of the time.
bool DragScroller::ProcessInput(const Engine::InputEvent& event) {
    if (const auto* touch = dynamic_cast<const Engine::InputEventScreenTouch*>(&event)) {
        OnScreenTouch(*touch);
        return true;
    }
    if (const auto* drag = dynamic_cast<const Engine::InputEventScreenDrag*>(&event)) {
        if (!IsDragging) return false;
        OnScreenDrag(*drag);
        return true;
    }
    // Touch has been dealt with above, so this switch turns off the mouse alone.
    if (!IsMouseClickAndDragScrollingSupported) return false;
    if (const auto* button = dynamic_cast<const Engine::InputEventMouseButton*>(&event)) {
        OnMouseClick(*button);
        return true;
    }
    if (const auto* motion = dynamic_cast<const Engine::InputEventMouseMotion*>(&event)) {
        if (!IsDragging) return false;
        OnMouseDrag(*motion);
        return true;
    }
    return false;
}

bool DragScroller::ProcessInputRelativeTo(const Engine::InputEvent& event, Engine::Vector2 origin) {
    // Takes the event by value, so the caller's event stays unchanged and the copy keeps its
    // concrete type, which the casts in ProcessInput depend on. With origin (100, 50), a touch at
    // (130, 90) is handled as (30, 40).
    const auto relative = [this, origin](auto local) {
        local.Position = local.Position - origin;
        return ProcessInput(local);
    };
    if (const auto* touch = dynamic_cast<const Engine::InputEventScreenTouch*>(&event)) return relative(*touch);
    if (const auto* drag = dynamic_cast<const Engine::InputEventScreenDrag*>(&event)) return relative(*drag);
    if (const auto* button = dynamic_cast<const Engine::InputEventMouseButton*>(&event)) return relative(*button);
    if (const auto* motion = dynamic_cast<const Engine::InputEventMouseMotion*>(&event)) return relative(*motion);
    return ProcessInput(event);
}

void DragScroller::OnScreenTouch(const Engine::InputEventScreenTouch& event) { Press(event.Pressed, event, event.Position); }
void DragScroller::OnMouseClick(const Engine::InputEventMouseButton& event) { Press(event.Pressed, event, event.Position); }
void DragScroller::OnScreenDrag(const Engine::InputEventScreenDrag& event) { DragTo(event.Position); }
void DragScroller::OnMouseDrag(const Engine::InputEventMouseMotion& event) { DragTo(event.Position); }

// A release and a press outside the area both end in Stop, which emits its signals even when no
// drag was running. Listeners must therefore cope with a stop that had no start.
void DragScroller::Press(bool pressed, const Engine::InputEvent& event, Engine::Vector2 position) {
    if (!pressed || (IsConstraintedToScrollContainerRect && !IsInBounds(event))) {
        Stop();
        return;
    }
    // The state is complete before the signals go out, so a listener can already read it.
    IsDragging = true;
    DragStartPosition = position;
    DragStartScroll = GetScrollVertical();
    DragStarted.Emit();
    DragStateChanged.Emit(true);
}

void DragScroller::DragTo(Engine::Vector2 position) {
    if (!IsDragging) return;
    // Measured from the start of the drag, not from the last event, so errors do not add up. With
    // the scroll at 100 and a press at y 300, moving to y 260 gives 100 + 40 = 140, or 180 at
    // sensitivity 2: the content follows the finger.
    SetScrollVertical(DragStartScroll - (position.y - DragStartPosition.y) * Sensitivity);
}

void DragScroller::Stop() {
    // Cleared before emitting, so listeners see a finished drag.
    IsDragging = false;
    DragStartPosition = {};
    DragStartScroll = 0.0;
    DragStopped.Emit();
    DragStateChanged.Emit(false);
}

double DragScroller::GetScrollVertical() const {
    if (auto* c = _Container.Get()) return c->GetVScroll();
    if (auto* b = _Bar.Get()) return b->GetValue();
    Logger().Warn("_GetScrollVertical failed: no scroll bar set!");
    return 0.0;
}

void DragScroller::SetScrollVertical(double value) {
    if (auto* c = _Container.Get()) {
        // The area gets whole numbers while the bar below keeps fractions. The rounding does not
        // build up, as DragTo starts from the stored scroll every time.
        c->SetVScroll(static_cast<float>(std::round(value)));
    } else if (auto* b = _Bar.Get()) {
        b->SetValue(value);
    } else {
        Logger().Warn("_SetScrollVertical failed: no scroll bar set!");
    }
}

bool DragScroller::IsInBounds(const Engine::InputEvent& event) const {
    Engine::Vector2 position;
    if (const auto* touch = dynamic_cast<const Engine::InputEventScreenTouch*>(&event)) position = touch->Position;
    else if (const auto* drag = dynamic_cast<const Engine::InputEventScreenDrag*>(&event)) position = drag->Position;
    else if (const auto* button = dynamic_cast<const Engine::InputEventMouseButton*>(&event)) position = button->Position;
    else if (const auto* motion = dynamic_cast<const Engine::InputEventMouseMotion*>(&event)) position = motion->Position;
    else {
        Logger().Error("_IsInBounds failed: the event has no position");
        return false;
    }
    Engine::Rect2 area;
    if (auto* c = _Container.Get()) {
        area = c->GetRect();
    } else if (auto* b = _Bar.Get()) {
        auto* parent = b->GetParentControl();
        // A bar is a narrow strip, so the rectangle of its parent control counts instead, and a
        // drag may begin beside the bar. That rectangle is in the coordinates of the parent's own
        // parent, and the event's position has to be in the same ones.
        area = parent ? parent->GetRect() : b->GetRect();
    } else {
        Logger().Warn("_IsInBounds failed: no scroll bar set!");
        return false;
    }
    return area.HasPoint(position);
}
