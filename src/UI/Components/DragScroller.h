// Scrolling a list by dragging it with a finger (and, where enabled, with the mouse). The
// owning screen feeds it its input events; it moves the vertical scroll position of the
// scroll area or the vertical scroll bar it manages, both held weakly. No threshold before a
// drag, no inertia after it, horizontal movement ignored.
#pragma once

#include "Engine/Core/InputEvent.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Signal.h"

namespace Engine {
class ScrollContainer;
class VScrollBar;
class InputEventMouseButton;
class InputEventMouseMotion;
class InputEventScreenDrag;
class InputEventScreenTouch;
}

class DragScroller : public Engine::Object {
public:
    static constexpr double DefaultSensitivity = 1.0;

    explicit DragScroller(bool mouse_dragging_supported = false, bool constrained_to_area = true);

    bool IsDragging = false;
    Engine::Vector2 DragStartPosition;
    double DragStartScroll = 0.0;
    bool IsMouseClickAndDragScrollingSupported = false;
    bool IsConstraintedToScrollContainerRect = true;
    double Sensitivity = DefaultSensitivity;

    // Manages this scroll area; a managed scroll bar is dropped (with a warning).
    void SetScrollContainer(Engine::ScrollContainer* container, double sensitivity = DefaultSensitivity);
    // Manages this scroll bar; a managed scroll area is dropped (with a warning).
    void SetVScrollBar(Engine::VScrollBar* bar, double sensitivity = DefaultSensitivity);
    Engine::ScrollContainer* GetManagedScrollContainer() const;
    Engine::VScrollBar* GetManagedVScrollBar() const;

    // Whether the event was taken.
    bool ProcessInput(const Engine::InputEvent& event);
    // The same for an event as the whole screen received it (an input watcher's), made
    // relative to `origin` first: the global position of the scroll area's parent, in whose
    // coordinates the area test reads its rectangle. For owners not placed at the screen's corner.
    bool ProcessInputRelativeTo(const Engine::InputEvent& event, Engine::Vector2 origin);
    void OnScreenTouch(const Engine::InputEventScreenTouch& event);
    void OnScreenDrag(const Engine::InputEventScreenDrag& event);
    void OnMouseClick(const Engine::InputEventMouseButton& event);
    void OnMouseDrag(const Engine::InputEventMouseMotion& event);
    void Stop();

    // Whether the event's position lies in the managed area; false with an error for an event
    // that has no position.
    bool IsInBounds(const Engine::InputEvent& event) const;

    Engine::Signal<> DragStarted;
    Engine::Signal<> DragStopped;
    Engine::Signal<bool> DragStateChanged;

private:
    void Press(bool pressed, const Engine::InputEvent& event, Engine::Vector2 position);
    void DragTo(Engine::Vector2 position);
    double GetScrollVertical() const;
    void SetScrollVertical(double value);

    Engine::WeakRef<Engine::ScrollContainer> _Container;
    Engine::WeakRef<Engine::VScrollBar> _Bar;
};
