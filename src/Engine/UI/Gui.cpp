/*
 * Routes a scene tree's input to its controls and runs the deferred work around them: sorting
 * containers, focus and tooltips. HandleInput first settles the layout, then sends events with a
 * position through picking and Deliver, and the others to the focused control. Controls are
 * remembered through weak references, because handlers may destroy them in the middle of a
 * delivery. State such as focus, hover and capture is stored before callbacks run, so a callback
 * that asks sees the new value.
 */
#include "Engine/UI/Gui.h"

#include <algorithm>

#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/Canvas/Window.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventMouseMotion.h"
#include "Engine/Input/InputEventScreenDrag.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/Input/InputMap.h"
#include "Engine/UI/Container.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/PanelContainer.h"

namespace Engine {

namespace {
// Each service sits on the heap behind a unique_ptr, so references returned by Of stay valid when
// the vector grows.
std::vector<std::unique_ptr<Gui>>& Registry() {
    static std::vector<std::unique_ptr<Gui>> guis;
    return guis;
}

// Returns a pointer into the event so that Deliver can rewrite the position for each receiver;
// null marks an event that goes to the focus instead.
Vector2* PositionOf(InputEvent& e) {
    if (auto* m = dynamic_cast<InputEventMouseButton*>(&e)) return &m->Position;
    if (auto* m = dynamic_cast<InputEventMouseMotion*>(&e)) return &m->Position;
    if (auto* t = dynamic_cast<InputEventScreenTouch*>(&e)) return &t->Position;
    if (auto* d = dynamic_cast<InputEventScreenDrag*>(&e)) return &d->Position;
    return nullptr;
}

bool IsWheel(int button) {
    return button == MouseButton::WheelUp || button == MouseButton::WheelDown || button == MouseButton::WheelLeft ||
           button == MouseButton::WheelRight;
}

// Counts the node itself, so a root has depth 1 and a null node 0.
int Depth(const Node* n) {
    int d = 0;
    for (; n; n = n->GetParent()) ++d;
    return d;
}

bool ActionPressed(const InputEvent& e, const char* action) {
    const InputMap& map = InputMap::Get();
    return map.HasAction(action) && map.EventIsActionPressed(e, action, true);
}
} // namespace

Gui& Gui::Of(SceneTree& tree) {
    auto& guis = Registry();
    // services of trees that are gone are dropped here
    std::erase_if(guis, [](const std::unique_ptr<Gui>& g) { return !g->_Tree.IsValid(); });
    for (auto& g : guis)
        if (g->_Tree.Id() == tree.GetInstanceId()) return *g;
    guis.push_back(std::unique_ptr<Gui>(new Gui(tree)));
    return *guis.back();
}

// Leaves entries of dead trees in the registry, since Of does the clearing, and therefore checks
// validity itself.
Gui* Gui::Find(const SceneTree* tree) {
    if (!tree) return nullptr;
    for (auto& g : Registry())
        if (g->_Tree.Id() == tree->GetInstanceId() && g->_Tree.IsValid()) return g.get();
    return nullptr;
}

Gui::Gui(SceneTree& tree) : _Tree(&tree), _TreePtr(&tree) {
    // The handlers capture this, so the service must stay at one address for as long as the tree
    // can call them.
    tree.SetGuiInputHandler([this](InputEvent& e) { HandleInput(e); });
    tree.ProcessFrame.Connect(this, [this](double) { OnProcess(); });
    tree.FrameEnded.Connect(this, [this] { FlushLayout(); });
}

Gui::~Gui() {
    // _TreePtr is a raw pointer and may be used only after _Tree has confirmed that the tree still
    // exists. The handler is cleared because it holds this.
    if (_Tree.IsValid()) _TreePtr->SetGuiInputHandler(nullptr);
}

Vector2 Gui::WindowToDesign(Vector2 point) const { return _Window ? _Window->WindowToDesign(point) : point; }

namespace {
void RelayoutRoots(Node* node) {
    for (Node* child : node->GetChildren()) {
        // The walk stops at a control without a parent control: reanchoring is asked of that root
        // alone, and its descendants are not visited here.
        if (auto* c = dynamic_cast<Control*>(child); c && !c->GetParentControl()) {
            Gui::ReanchorRoot(c);
            continue;
        }
        RelayoutRoots(child);
    }
}
} // namespace

void Gui::StealTouch(Control* by) {
    Control* old = _TouchCapture.Get();
    // The new owner is stored before the old one is told, so OnInputCancelled already sees the
    // capture moved. A control that steals its own touch is not cancelled.
    _TouchCapture = WeakRef<Control>(by);
    if (old && old != by) old->OnInputCancelled();
}

void Gui::ReanchorRoot(Control* control) { control->UpdateRectFromAnchors(); }

void Gui::SetViewportSize(Vector2 size) {
    if (size.x <= 0 || size.y <= 0 || size == _Viewport) return;
    _Viewport = size;
    if (_Tree.IsValid()) RelayoutRoots(_TreePtr->GetRoot());
}

void Gui::SetUiScale(float scale) {
    // Written as a negated comparison so that NaN is refused along with zero and negatives;
    // GetLayoutRect divides by this value.
    if (!(scale > 0.0f) || scale == _UiScale) return;
    _UiScale = scale;
    if (_Tree.IsValid()) RelayoutRoots(_TreePtr->GetRoot());
}

// ---- layout ----

void Gui::QueueSort(Container* container) { _Pending.emplace_back(container); }

void Gui::FlushLayout() {
    // A sort that ends up calling FlushLayout again returns here, which keeps _Sorting intact
    // while the outer call iterates over it.
    if (_Flushing) return;
    _Flushing = true;
    // A sort may resize children that are containers and queue them; they are sorted in the
    // next pass. A bounded number of passes stops a layout that never settles.
    for (int pass = 0; pass < 16 && !_Pending.empty(); ++pass) {
        // Swapping lets QueueSort append to _Pending during the loop without invalidating the
        // iteration over _Sorting. Whatever is still pending after the last pass waits for the
        // next flush.
        _Sorting.swap(_Pending);
        _Pending.clear();
        // Parents go first because sorting them may resize their children. Dead references count
        // as depth 0, land at the front and are skipped below.
        std::stable_sort(_Sorting.begin(), _Sorting.end(), [](const WeakRef<Control>& a, const WeakRef<Control>& b) {
            return Depth(a.Get()) < Depth(b.Get());
        });
        for (const WeakRef<Control>& ref : _Sorting) {
            // The cast holds because QueueSort, the one place that fills this list, accepts only
            // containers. One that has left the tree or is no longer marked as queued is passed
            // over.
            auto* c = static_cast<Container*>(ref.Get());
            if (c && c->IsInsideTree() && c->IsSortQueued()) c->SortNow();
        }
        _Sorting.clear();
    }
    _Flushing = false;
}

// ---- focus ----

void Gui::SetFocus(Control* control) {
    Control* old = _Focus.Get();
    if (old == control) return;
    // Stored before the callbacks, one of which may move the focus again. The check further down
    // then skips the entering notifications for a control that has already lost it, and
    // FocusChanged reports whoever holds the focus at that point.
    _Focus = WeakRef<Control>(control);
    if (old) {
        old->OnFocusChanged();
        old->QueueRedraw();
        old->FocusExited.Emit();
    }
    if (control && _Focus.Get() == control) {
        control->OnFocusChanged();
        control->QueueRedraw();
        control->FocusEntered.Emit();
    }
    FocusChanged.Emit(_Focus.Get());
}

// Forgets a leaving control without running its focus, hover or cancel callbacks. A tooltip that
// explains the control is taken down with it.
void Gui::ControlExiting(Control* control) {
    if (_Focus.Get() == control) _Focus.Reset();
    if (_Hovered.Get() == control) _Hovered.Reset();
    if (_MouseCapture.Get() == control) _MouseCapture.Reset();
    if (_TouchCapture.Get() == control) _TouchCapture.Reset();
    if (_TooltipNode.Get() == control) {
        _TooltipNode.Reset();
        _TooltipShown = false;
    }
    if (_TooltipOwner.Get() == control) HideTooltip();
}

// ---- picking ----

Control* Gui::ControlAt(Vector2 p) const {
    // Gathers candidates over the whole tree, orders them topmost first and returns the first one
    // that contains the point and is not clipped there. _Candidates is scratch space kept between
    // calls to reuse its memory.
    if (!_Tree.IsValid()) return nullptr;
    _Candidates.clear();
    int order = 0;
    // Visible controls that take mouse events, with the layer, z and tree order they draw in.
    auto visit = [&](auto&& self, Node* node, int layer) -> void {
        // An invisible layer or item ends the descent, hiding its whole subtree from picking. A
        // layer's number is passed down to its descendants until another layer replaces it.
        if (auto* l = dynamic_cast<CanvasLayer*>(node)) {
            if (!l->IsVisible()) return;
            layer = l->GetLayer();
        }
        if (auto* item = dynamic_cast<CanvasItem*>(node)) {
            if (!item->IsVisible()) return;
            if (auto* c = dynamic_cast<Control*>(item); c && c->GetMouseFilter() != MouseFilter::Ignore)
                _Candidates.push_back({c, layer, item->GetEffectiveZIndex(), order});
        }
        ++order;
        for (Node* child : node->GetChildren()) self(self, child, layer);
    };
    visit(visit, _TreePtr->GetRoot(), 0);
    // Higher layer wins, then higher z, then the later position in the tree walk. Of two
    // overlapping siblings with equal layer and z at orders 3 and 4, the one at 4 is tested first.
    std::stable_sort(_Candidates.begin(), _Candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.layer != b.layer) return a.layer > b.layer;
        if (a.z != b.z) return a.z > b.z;
        return a.order > b.order;
    });
    for (const Candidate& cand : _Candidates) {
        const Control* c = cand.control;
        if (!c->HasPoint(ToLocal(c, p))) continue;
        // clipped away by an ancestor?
        bool clipped = false;
        // A clipping ancestor that does not contain the point rules the candidate out, and the
        // search goes on with what lies below it.
        for (const Control* a = c->GetParentControl(); a && !clipped; a = a->GetParentControl())
            if (a->IsClippingContents() && !Rect2({0, 0}, a->GetSize()).HasPoint(ToLocal(a, p))) clipped = true;
        if (!clipped) return cand.control;
    }
    return nullptr;
}

Vector2 Gui::ToLocal(const Control* control, Vector2 p) const {
    return control->GetGlobalTransformWithCanvas().AffineInverse().Xform(p);
}

CursorShape Gui::GetCursorShape() const {
    const Control* c = _Hovered.Get();
    return c ? c->GetDefaultCursorShape() : CursorShape::Arrow;
}

// ---- input ----

void Gui::HandleInput(InputEvent& event) {
    if (!_Tree.IsValid()) return;
    // Picking relies on control rectangles, so queued sorts must be finished before the position
    // is looked up.
    FlushLayout();
    if (Vector2* pos = PositionOf(event)) {
        // Deliver overwrites the position with local coordinates. The window position is put back
        // afterwards so that later receivers of the same event do not see the last control's
        // coordinates.
        const Vector2 original = *pos;
        const Vector2 design = WindowToDesign(original);
        HandlePositional(event, design);
        *pos = original;
    } else {
        HandleFocusInput(event);
    }
}

bool Gui::Deliver(Control* target, InputEvent& event, Vector2 design) {
    Vector2* pos = PositionOf(event);
    // Handlers can trigger a nested delivery; restoring the previous event at the end keeps
    // AcceptCurrentEvent pointed at the right one.
    InputEvent* previous = _CurrentEvent;
    _CurrentEvent = &event;
    WeakRef<Control> ref(target);
    bool handled = false;
    const auto* wheel = dynamic_cast<const InputEventMouseButton*>(&event);
    // Wheel, touch and drag events climb past a Stop control, so that an ancestor such as a scroll
    // view can use them when the control under the pointer does not.
    const bool passesStop = (wheel && IsWheel(wheel->ButtonIndex)) || dynamic_cast<const InputEventScreenDrag*>(&event) ||
                            dynamic_cast<const InputEventScreenTouch*>(&event);
    Control* stopper = nullptr;
    for (Control* c = target; c; c = c->GetParentControl()) {
        // Signal listeners or GuiInput may destroy the control. The reference is checked after
        // each of the two steps, before c is touched again.
        ref = WeakRef<Control>(c);
        if (c->GetMouseFilter() == MouseFilter::Ignore && c != target) continue;
        if (pos) *pos = ToLocal(c, design);
        c->GuiInputSignal.Emit(&event);
        if (ref.IsValid() && !event.IsHandled()) c->GuiInput(event);
        if (event.IsHandled()) {
            handled = true;
            break;
        }
        if (!ref.IsValid()) break;
        if (c->GetMouseFilter() == MouseFilter::Stop) {
            if (!passesStop) {
                event.SetHandled();
                handled = true;
                break;
            }
            stopper = c;
        }
    }
    // Scroll views above the control that took a touch still watch it, to start a drag.
    if (handled && (dynamic_cast<const InputEventScreenDrag*>(&event) || dynamic_cast<const InputEventScreenTouch*>(&event))) {
        // These watchers get the event through GuiInput even though it is already handled, and
        // without the signal. The walk starts above the control that handled it, and not at all if
        // that control is gone.
        for (Control* c = ref.Get() ? ref.Get()->GetParentControl() : nullptr; c; c = c->GetParentControl()) {
            if (!c->WatchesChildTouches()) continue;
            if (pos) *pos = ToLocal(c, design);
            c->GuiInput(event);
        }
    }
    // An event that passed a Stop control and found no taker still counts as handled, so it does
    // not reach what lies behind the interface.
    if (!handled && stopper) {
        event.SetHandled();
        handled = true;
    }
    _CurrentEvent = previous;
    return handled;
}

void Gui::UpdateHover(Control* over) {
    Control* old = _Hovered.Get();
    if (old == over) return;
    _Hovered = WeakRef<Control>(over);
    // The tooltip delay starts from zero for the new control; moving within the same control
    // returns earlier and leaves the count running.
    _HoverTime = 0.0;
    if (_TooltipShown || _TooltipOwner.Get()) HideTooltip();
    _TooltipOwner = WeakRef<Control>(over);
    if (old) {
        old->OnMouseHoverChanged();
        old->QueueRedraw();
        old->MouseExited.Emit();
    }
    // The exit callbacks may have changed the hover again, in which case the enter notifications
    // are dropped.
    if (over && _Hovered.Get() == over) {
        over->OnMouseHoverChanged();
        over->QueueRedraw();
        over->MouseEntered.Emit();
    }
}

void Gui::HandlePositional(InputEvent& event, Vector2 p) {
    if (auto* motion = dynamic_cast<InputEventMouseMotion*>(&event)) {
        _Mouse = p;
        Control* over = ControlAt(p);
        Control* capture = _MouseCapture.Get();
        // while a button is held only the control that took the press counts as hovered
        UpdateHover(capture ? (over == capture ? capture : nullptr) : over);
        (void)motion;
        // While a button is held, motion goes to the capturing control even when the pointer is
        // outside it, so a drag can continue beyond its edges.
        if (Control* target = capture ? capture : over) Deliver(target, event, p);
        return;
    }
    if (auto* button = dynamic_cast<InputEventMouseButton*>(&event)) {
        _Mouse = p;
        HideTooltip();
        if (IsWheel(button->ButtonIndex)) {
            if (Control* target = ControlAt(p)) Deliver(target, event, p);
            return;
        }
        // One bit per button: index 1 gives bit 0, index 3 gives 1 << 2 = 4. The clamp keeps the
        // shift within the range of an int.
        const int bit = 1 << std::clamp(button->ButtonIndex - 1, 0, 30);
        if (button->Pressed) {
            // A further button pressed during a hold goes to the control that took the first
            // press, wherever the pointer is now.
            Control* target = _MouseCapture.Get();
            if (!target) {
                target = ControlAt(p);
                _MouseCapture = WeakRef<Control>(target);
            }
            _ButtonsHeld |= bit;
            // Focus moves before delivery, so the press handler already runs with its control
            // focused.
            if (target && button->ButtonIndex == MouseButton::Left && !_TouchMode &&
                target->GetFocusMode() != FocusMode::None)
                SetFocus(target);
            if (target) Deliver(target, event, p);
        } else {
            _ButtonsHeld &= ~bit;
            // The target is read before the capture is cleared, so the release reaches the control
            // that took the press. With two buttons down, the first release leaves a bit set and
            // the capture stays.
            Control* target = _MouseCapture.Get();
            if (!target) target = ControlAt(p);
            if (_ButtonsHeld == 0) _MouseCapture.Reset();
            if (target) Deliver(target, event, p);
            // Hover was limited to the capturing control during the hold, so it is looked up
            // afresh once the release has been delivered.
            UpdateHover(ControlAt(p));
        }
        return;
    }
    if (auto* touch = dynamic_cast<InputEventScreenTouch*>(&event)) {
        HideTooltip();
        Control* target = nullptr;
        if (touch->Pressed) {
            target = ControlAt(p);
            // The first finger alone is captured; events of other fingers are picked by their own
            // position. A press on empty space stores a null capture.
            if (touch->Index == 0) _TouchCapture = WeakRef<Control>(target);
        } else {
            target = touch->Index == 0 ? _TouchCapture.Get() : ControlAt(p);
            if (touch->Index == 0) _TouchCapture.Reset();
            if (!target) target = ControlAt(p);
        }
        if (target) Deliver(target, event, p);
        return;
    }
    if (auto* drag = dynamic_cast<InputEventScreenDrag*>(&event)) {
        // A first finger without a living captured control falls back to whatever lies under it.
        Control* target = drag->Index == 0 ? _TouchCapture.Get() : nullptr;
        if (!target) target = ControlAt(p);
        if (target) Deliver(target, event, p);
    }
}

void Gui::HandleFocusInput(InputEvent& event) {
    Control* focus = _Focus.Get();
    if (!focus || !focus->IsVisibleInTree()) return;
    InputEvent* previous = _CurrentEvent;
    _CurrentEvent = &event;
    // Climbs from the focused control through its parents regardless of mouse filters, until one
    // handles the event. Navigation is tried only after they have all declined it.
    for (Control* c = focus; c && !event.IsHandled(); c = c->GetParentControl()) {
        WeakRef<Control> ref(c);
        c->GuiInputSignal.Emit(&event);
        if (!ref.IsValid()) break;
        if (!event.IsHandled()) c->GuiInput(event);
        if (!ref.IsValid()) break;
    }
    _CurrentEvent = previous;
    if (event.IsHandled() || !_Focus.IsValid()) return;
    // Read again because a handler may have moved the focus while declining the event.
    focus = _Focus.Get();
    Control* next = nullptr;
    bool navigation = true;
    if (ActionPressed(event, "ui_up")) next = focus->FindFocusNeighbor(SideTop);
    else if (ActionPressed(event, "ui_down")) next = focus->FindFocusNeighbor(SideBottom);
    else if (ActionPressed(event, "ui_left")) next = focus->FindFocusNeighbor(SideLeft);
    else if (ActionPressed(event, "ui_right")) next = focus->FindFocusNeighbor(SideRight);
    else if (ActionPressed(event, "ui_focus_next")) next = focus->FindNextFocus();
    else if (ActionPressed(event, "ui_focus_prev")) next = focus->FindPreviousFocus();
    else navigation = false;
    if (!navigation) return;
    // A navigation press is consumed even when there is no neighbour in that direction, so it does
    // not go on to the rest of the tree.
    event.SetHandled();
    if (next && next != focus) next->GrabFocus();
}

// ---- tooltips ----

void Gui::OnProcess() {
    if (!_Tree.IsValid()) return;
    Control* owner = _TooltipOwner.Get();
    if (!owner || _TooltipShown) return;
    // Time is added only while the owner is visible and has a text for the current mouse point.
    // With a delay of 0.5 and frames of 0.125 seconds, the fourth such frame shows the tooltip.
    if (!owner->IsVisibleInTree() || owner->GetTooltip(ToLocal(owner, _Mouse)).empty()) return;
    _HoverTime += _TreePtr->GetRealDelta();
    if (_HoverTime >= _TooltipDelay) ShowTooltip(owner);
}

// Uses the owner's own tooltip control if it makes one, otherwise a themed panel with a label. The
// layer is created on first need and reused while it lives.
void Gui::ShowTooltip(Control* owner) {
    const std::string text = owner->GetTooltip(ToLocal(owner, _Mouse));
    std::unique_ptr<Control> tip = owner->MakeCustomTooltip(text);
    if (!tip) {
        auto panel = std::make_unique<PanelContainer>("Tooltip");
        panel->SetThemeTypeVariation("TooltipPanel");
        auto* label = panel->AddNew<Label>("Text", text);
        label->SetThemeTypeVariation("TooltipLabel");
        tip = std::move(panel);
    }
    Node* layer = _TooltipLayerNode.Get();
    if (!layer) {
        layer = _TreePtr->GetRoot()->AddNew<CanvasLayer>("TooltipLayer", TooltipLayer);
        _TooltipLayerNode = WeakRef<Node>(layer);
    }
    // the tooltip never takes the mouse from the control it explains
    auto ignore = [](auto&& self, Node* n) -> void {
        if (auto* c = dynamic_cast<Control*>(n)) c->SetMouseFilter(MouseFilter::Ignore);
        for (Node* child : n->GetChildren()) self(self, child);
    };
    ignore(ignore, tip.get());
    Control* node = static_cast<Control*>(layer->AddChild(std::move(tip)));
    _TooltipNode = WeakRef<Control>(node);
    _TooltipShown = true;
    // The new containers are sorted now, so that the tooltip is laid out before it is placed.
    FlushLayout();
    PlaceTooltip();
}

void Gui::PlaceTooltip() {
    Control* tip = _TooltipNode.Get();
    if (!tip) return;
    const Vector2 size = tip->GetCombinedMinimumSize();
    const Rect2 area = GetLayoutRect();
    // _Mouse is in design coordinates and the rectangle in layout units, hence the division. At
    // scale 1 in 1680 x 900, a 200 x 40 tip for a mouse at (1600, 880) starts at (1612, 898), is
    // pushed left to x 1480 and flips above the mouse to y 834.
    Vector2 pos = _Mouse / _UiScale + Vector2(12, 18);
    if (pos.x + size.x > area.End().x) pos.x = area.End().x - size.x;
    if (pos.y + size.y > area.End().y) pos.y = _Mouse.y / _UiScale - size.y - 6.0f;
    // Applied last, so a tip larger than the area keeps its top left corner in view.
    pos = {std::max(area.position.x, pos.x), std::max(area.position.y, pos.y)};
    tip->SetRect(Rect2(pos, size));
}

void Gui::HideTooltip() {
    // The owner is kept, so after a click the delay simply starts over while the mouse stays on
    // the same control.
    _HoverTime = 0.0;
    if (Control* tip = _TooltipNode.Get()) tip->QueueFree();
    _TooltipNode.Reset();
    _TooltipShown = false;
}

} // namespace Engine
