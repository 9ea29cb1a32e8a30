// The interface service of one scene tree: it receives the tree's input before any node
// (SceneTree::SetGuiInputHandler), finds the control under the mouse or finger, delivers
// events to controls (mouse filter Stop ends an event, Pass hands it on to the parent
// controls, Ignore lets it through to what lies below), tracks hover, keeps the focus and
// moves it with "ui_up", "ui_down", "ui_left", "ui_right", "ui_focus_next" and
// "ui_focus_prev", shows tooltips after their delay on draw order 100, and lays out dirty
// containers once per frame (at the end of the frame, and before it picks a control).
//
// Coordinates: events arrive in window pixels; with a window set they are turned into the
// design size (1680 x 900). The interface is laid out in that size divided by the UI scale
// and drawn scaled by it. Created for a tree when its first control enters it.
#pragma once

#include <memory>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/UI/Control.h"

namespace Engine {

class Window;
class Container;
class CanvasLayer;

class Gui : public Object {
public:
    static constexpr Vector2 DesignSize{1680.0f, 900.0f};
    static constexpr int TooltipLayer = 100;
    static constexpr double DefaultTooltipDelay = 0.5;

    // The service of a tree, made on first use; Find does not make one.
    static Gui& Of(SceneTree& tree);
    static Gui* Find(const SceneTree* tree);
    ~Gui() override;

    // ---- viewport and scale ----
    void SetWindow(Window* window) { _Window = window; }
    void SetViewportSize(Vector2 size);
    Vector2 GetViewportSize() const { return _Viewport; }
    // Controls are laid out in viewport / scale and drawn scaled by it.
    void SetUiScale(float scale);
    float GetUiScale() const { return _UiScale; }
    Rect2 GetLayoutRect() const { return {{0, 0}, _Viewport / _UiScale}; }
    // Event positions in window pixels to design coordinates.
    Vector2 WindowToDesign(Vector2 point) const;

    // ---- layout ----
    void QueueSort(Container* container);
    // Sorts every dirty container now, parents before children.
    void FlushLayout();
    std::size_t PendingSortCount() const { return _Pending.size(); }

    // ---- focus ----
    Control* GetFocusOwner() const { return _Focus.Get(); }
    void SetFocus(Control* control);
    void ReleaseFocus() { SetFocus(nullptr); }
    // In touch mode clicks give no focus and small buttons have larger hit areas.
    void SetTouchMode(bool on) { _TouchMode = on; }
    bool IsTouchMode() const { return _TouchMode; }
    Signal<Control*> FocusChanged;

    // ---- mouse ----
    Control* GetHovered() const { return _Hovered.Get(); }
    Vector2 GetMousePosition() const { return _Mouse; }
    // The topmost control at a design point that takes mouse events (not Ignore).
    Control* ControlAt(Vector2 designPoint) const;
    // The cursor shape of the control under the mouse.
    CursorShape GetCursorShape() const;

    // ---- tooltips ----
    void SetTooltipDelay(double seconds) { _TooltipDelay = seconds; }
    double GetTooltipDelay() const { return _TooltipDelay; }
    Control* GetTooltip() const { return _TooltipNode.Get(); }
    void HideTooltip();

    // The input entry (also usable directly by tests and tools).
    void HandleInput(InputEvent& event);
    void ControlExiting(Control* control);
    static void ReanchorRoot(Control* control);
    // A control (a scroll view starting a drag) takes over the first finger: the control that
    // had it is told its input was cancelled.
    void StealTouch(Control* by);
    // Marks the event being delivered as handled (Control::AcceptEvent).
    void AcceptCurrentEvent() {
        if (_CurrentEvent) _CurrentEvent->SetHandled();
    }

private:
    explicit Gui(SceneTree& tree);
    void OnProcess();
    void HandlePositional(InputEvent& event, Vector2 designPoint);
    void HandleFocusInput(InputEvent& event);
    // Delivers to target then up the chain while filters pass; true when handled.
    bool Deliver(Control* target, InputEvent& event, Vector2 designPoint);
    void UpdateHover(Control* over);
    void ShowTooltip(Control* owner);
    void PlaceTooltip();
    Vector2 ToLocal(const Control* control, Vector2 designPoint) const;

    WeakRef<SceneTree> _Tree;
    SceneTree* _TreePtr;
    Window* _Window = nullptr;
    Vector2 _Viewport = DesignSize;
    float _UiScale = 1.0f;
    std::vector<WeakRef<Control>> _Pending;
    std::vector<WeakRef<Control>> _Sorting;
    WeakRef<Control> _Focus;
    WeakRef<Control> _Hovered;
    WeakRef<Control> _MouseCapture;   // the control that took a button press, until release
    WeakRef<Control> _TouchCapture;
    Vector2 _Mouse;
    InputEvent* _CurrentEvent = nullptr;
    int _ButtonsHeld = 0;
    struct Candidate {
        Control* control;
        int layer;
        int z;
        int order;
    };
    mutable std::vector<Candidate> _Candidates;
    bool _TouchMode = false;
    bool _Flushing = false;

    double _TooltipDelay = DefaultTooltipDelay;
    double _HoverTime = 0.0;
    WeakRef<Control> _TooltipOwner;
    WeakRef<Control> _TooltipNode;
    WeakRef<Node> _TooltipLayerNode;
    bool _TooltipShown = false;
};

} // namespace Engine
