/*
 * Runs at most one drag per scene tree as a small state machine, fed by the input signals of the
 * registered source controls. A press is remembered, a move far enough from it asks the source for
 * a payload, later moves shift the preview and look up the target, and release or Cancel ends in
 * Finish. Points are kept in design coordinates and turned into local ones just before a callback
 * gets them. Controls are held by weak reference, and entries of dead ones are swept out on
 * lookup.
 */
#include "Engine/UI/DragDrop.h"

#include <algorithm>

#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventMouseMotion.h"
#include "Engine/Input/InputEventScreenDrag.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/UI/Gui.h"

namespace Engine {

namespace {
// Holding the services by pointer keeps their addresses fixed when the vector grows, which the
// references given out by Of rely on.
std::vector<std::unique_ptr<DragDrop>>& Registry() {
    static std::vector<std::unique_ptr<DragDrop>> services;
    return services;
}

// Walks the whole subtree, passing through nodes that are not controls. Otherwise a child of the
// preview could lie under the pointer and hide the real target. Children added later are not
// covered.
void IgnoreMouse(Node* n) {
    if (auto* c = dynamic_cast<Control*>(n)) c->SetMouseFilter(MouseFilter::Ignore);
    for (Node* child : n->GetChildren()) IgnoreMouse(child);
}
} // namespace

// First destroys services whose tree is gone, then matches by instance id, and creates a service
// on first use for a tree.
DragDrop& DragDrop::Of(SceneTree& tree) {
    auto& services = Registry();
    std::erase_if(services, [](const std::unique_ptr<DragDrop>& d) { return !d->_Tree.IsValid(); });
    for (auto& d : services)
        if (d->_Tree.Id() == tree.GetInstanceId()) return *d;
    services.push_back(std::unique_ptr<DragDrop>(new DragDrop(tree)));
    return *services.back();
}

// The weak reference tells Of whether the tree still lives; the raw pointer is for direct use and
// is valid only as long as the tree is.
DragDrop::DragDrop(SceneTree& tree) : _Tree(&tree), _TreePtr(&tree) {}

DragDrop::~DragDrop() {
    for (Entry& e : _Entries) e.connection.Disconnect();
}

// Sweeps before searching, so each call may move the entries: a pointer or reference from an
// earlier Find or Ensure must not be used after another call.
DragDrop::Entry* DragDrop::Find(const Control* control) {
    std::erase_if(_Entries, [](const Entry& e) { return !e.control.IsValid(); });
    for (Entry& e : _Entries)
        if (e.control.Get() == control) return &e;
    return nullptr;
}

DragDrop::Entry& DragDrop::Ensure(Control* control) {
    if (Entry* e = Find(control)) return *e;
    _Entries.push_back({WeakRef<Control>(control), {}, {}, {}});
    return _Entries.back();
}

void DragDrop::SetSource(Control* control, Source source) {
    if (!control) return;
    Entry& e = Ensure(control);
    e.source = std::move(source);
    // Setting a source again replaces the callbacks but keeps the connection, so input is not
    // handled twice.
    if (!e.connection.IsConnected()) {
        WeakRef<Control> ref(control);
        e.connection = control->GuiInputSignal.Connect(this, [this, ref](InputEvent* event) {
            if (Control* c = ref.Get()) SourceInput(c, *event);
        });
    }
}

// Needs no input connection, as targets are found by position in TargetAt. One control can be
// source and target in the same entry.
void DragDrop::SetTarget(Control* control, Target target) {
    if (control) Ensure(control).target = std::move(target);
}

void DragDrop::Remove(Control* control) {
    if (Entry* e = Find(control)) {
        e->connection.Disconnect();
        // An entry with an empty reference counts as dead, so the sweep in Find(nullptr) erases
        // it.
        e->control.Reset();
        Find(nullptr);
    }
}

void DragDrop::SetDragPreview(std::unique_ptr<Control> preview, Vector2 pivot) {
    // _Asking admits calls from inside getDragData, when _Dragging is not yet set. A preview that
    // comes at another time is destroyed on return.
    if (!(_Asking || _Dragging) || !preview) return;
    if (Control* old = _Preview.Get()) old->QueueFree();
    Node* layer = _Layer.Get();
    if (!layer) {
        layer = _TreePtr->GetRoot()->AddNew<CanvasLayer>("DragLayer", PreviewLayer);
        _Layer = WeakRef<Node>(layer);
    }
    IgnoreMouse(preview.get());
    preview->SetPivotOffset(pivot);
    _PreviewPivot = pivot;
    // The layer now owns the preview; only a weak reference stays here.
    _Preview = WeakRef<Control>(static_cast<Control*>(layer->AddChild(std::move(preview))));
}

void DragDrop::MovePreview(Vector2 design) {
    Control* preview = _Preview.Get();
    if (!preview) return;
    const Gui* gui = Gui::Find(_TreePtr);
    const float scale = gui ? gui->GetUiScale() : 1.0f;
    const Vector2 min = preview->GetCombinedMinimumSize(), size = preview->GetSize();
    // Raises the size to the minimum but keeps a larger one: with a minimum width of 40, a width
    // of 0 becomes 40 and 100 stays 100.
    preview->SetSize({std::max(min.x, size.x), std::max(min.y, size.y)});
    // With a scale of 2, a pointer at (200, 100) and a pivot of (10, 10), the preview lands at
    // (90, 40).
    preview->SetPosition(design / scale - _PreviewPivot);
}

Control* DragDrop::TargetAt(Vector2 design, Vector2& local) {
    Gui* gui = Gui::Find(_TreePtr);
    if (!gui) return nullptr;
    // Climbs from the control that was hit to its parents, skipping those without a target. A
    // refusal ends the search, so an outer target is not tried.
    for (Control* c = gui->ControlAt(design); c; c = c->GetParentControl()) {
        Entry* e = Find(c);
        if (!e || !e->target) continue;
        local = c->GetGlobalTransformWithCanvas().AffineInverse().Xform(design);
        if (e->target->canDropData && e->target->canDropData(local, _Data)) return c;
        return nullptr;   // the nearest target answers for the point
    }
    return nullptr;
}

// Reduces mouse and touch events to press, move and release, then handles each phase once for both
// kinds.
void DragDrop::SourceInput(Control* control, InputEvent& event) {
    Vector2 local;
    int phase = 0;   // 1 press, 2 move, 3 release
    if (auto* b = dynamic_cast<InputEventMouseButton*>(&event)) {
        if (b->ButtonIndex != MouseButton::Left) {
            if (_Dragging && b->Pressed && b->ButtonIndex == MouseButton::Right) {
                event.SetHandled();
                Cancel();
            }
            return;
        }
        phase = b->Pressed ? 1 : 3;
        local = b->Position;
    } else if (auto* t = dynamic_cast<InputEventScreenTouch*>(&event)) {
        if (t->Index != 0) return;
        phase = t->Pressed ? 1 : 3;
        local = t->Position;
    } else if (auto* m = dynamic_cast<InputEventMouseMotion*>(&event)) {
        phase = 2;
        local = m->Position;
    } else if (auto* d = dynamic_cast<InputEventScreenDrag*>(&event)) {
        if (d->Index != 0) return;
        phase = 2;
        local = d->Position;
    } else {
        return;
    }
    const Vector2 design = control->GetGlobalTransformWithCanvas().Xform(local);
    if (phase == 1) {
        // A second press during a drag must not overwrite the source or the press point.
        if (_Dragging) return;
        _Pressed = true;
        _PressAt = design;
        _Source = WeakRef<Control>(control);
        return;
    }
    if (phase == 3) {
        _Pressed = false;
        if (_Dragging && _Source.Get() == control) {
            event.SetHandled();
            Finish(true, design);
        }
        return;
    }
    if (_Dragging) {
        if (_Source.Get() != control) return;
        event.SetHandled();
        MovePreview(design);
        Vector2 at;
        _HoverTarget = WeakRef<Control>(TargetAt(design, at));
        return;
    }
    // From a press at (100, 100), a move to (105, 105) is about 7.1 away and does nothing; (106,
    // 106) is about 8.5 away and starts the drag.
    if (!_Pressed || _Source.Get() != control || (design - _PressAt).Length() < DragThreshold) return;
    Entry* e = Find(control);
    if (!e || !e->source || !e->source->getDragData) return;
    _Asking = true;
    // Asks with the press point, not the current one, so the source answers for the spot that was
    // grabbed.
    std::optional<DragPayload> data = e->source->getDragData(control->GetGlobalTransformWithCanvas().AffineInverse().Xform(_PressAt));
    _Asking = false;
    if (!data) {
        _Pressed = false;   // no drag from this press
        if (Control* p = _Preview.Get()) p->QueueFree();
        return;
    }
    _Data = std::move(*data);
    // Payload and flag are set before DragStarted goes out, so listeners can already query the
    // drag.
    _Dragging = true;
    event.SetHandled();
    MovePreview(design);
    DragStarted.Emit();
}

void DragDrop::Cancel() {
    if (_Dragging) Finish(false, {});
}

// The drop runs first, while the payload and state are intact. All state is cleared before the end
// is reported, so dragEnded and DragEnded handlers see no drag in progress.
void DragDrop::Finish(bool drop, Vector2 design) {
    bool dropped = false;
    if (drop) {
        Vector2 local;
        if (Control* target = TargetAt(design, local)) {
            Entry* e = Find(target);
            if (e && e->target && e->target->dropData) {
                e->target->dropData(local, _Data);
                dropped = true;
            }
        }
    }
    _Dragging = false;
    _Pressed = false;
    _HoverTarget.Reset();
    if (Control* p = _Preview.Get()) p->QueueFree();
    _Preview.Reset();
    // Taken before the reset because its callback runs last. If the source has died, only the
    // signal is sent.
    Control* source = _Source.Get();
    _Source.Reset();
    _Data.clear();
    if (source)
        if (Entry* e = Find(source); e && e->source && e->source->dragEnded) e->source->dragEnded(dropped);
    DragEnded.Emit(dropped);
}

} // namespace Engine
