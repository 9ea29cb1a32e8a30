// Drag and drop between controls of one tree, on top of the interface service: a source
// control is made draggable with a callback that answers a press-and-move (mouse or first
// finger, past DragThreshold pixels) with a payload (a dictionary of values) and may set a
// preview control; targets answer whether they take a payload at a point and take it. The
// preview follows the pointer on its own layer (drawn above pop-ups, never hit by the
// mouse), placed by its pivot and keeping its own rotation. On release the control under the
// pointer (or the nearest target above it) gets the drop if it accepts; the source's
// DragEnded callback and the service's DragEnded signal say whether it was dropped.
// Cancel() ends a drag without a drop.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/UI/Control.h"

namespace Engine {

using DragPayload = std::map<std::string, Variant, std::less<>>;

class DragDrop : public Object {
public:
    static constexpr float DragThreshold = 8.0f;
    static constexpr int PreviewLayer = 95;

    struct Source {
        // The payload for a drag starting at this local point; nothing: no drag from there.
        std::function<std::optional<DragPayload>(Vector2 local)> getDragData;
        std::function<void(bool dropped)> dragEnded;
    };
    struct Target {
        std::function<bool(Vector2 local, const DragPayload& data)> canDropData;
        std::function<void(Vector2 local, const DragPayload& data)> dropData;
    };

    static DragDrop& Of(SceneTree& tree);
    ~DragDrop() override;

    void SetSource(Control* control, Source source);
    void SetTarget(Control* control, Target target);
    void Remove(Control* control);

    // Only while a source's getDragData runs or a drag goes on: the preview that follows the
    // pointer, held at `pivot` (its own local point).
    void SetDragPreview(std::unique_ptr<Control> preview, Vector2 pivot = {});
    Control* GetDragPreview() const { return _Preview.Get(); }

    bool IsDragging() const { return _Dragging; }
    const DragPayload& GetDragData() const { return _Data; }
    Control* GetDragSource() const { return _Source.Get(); }
    // The target under the pointer that would take the payload now, if any.
    Control* GetHoverTarget() const { return _HoverTarget.Get(); }
    void Cancel();

    Signal<> DragStarted;
    Signal<bool> DragEnded;

private:
    explicit DragDrop(SceneTree& tree);
    struct Entry {
        WeakRef<Control> control;
        std::optional<Source> source;
        std::optional<Target> target;
        Connection connection;
    };
    Entry* Find(const Control* control);
    Entry& Ensure(Control* control);
    void SourceInput(Control* control, InputEvent& event);
    // The accepting target at a design point, and the point local to it.
    Control* TargetAt(Vector2 design, Vector2& local);
    void MovePreview(Vector2 design);
    void Finish(bool drop, Vector2 design);

    WeakRef<SceneTree> _Tree;
    SceneTree* _TreePtr;
    std::vector<Entry> _Entries;
    WeakRef<Control> _Source;
    WeakRef<Control> _HoverTarget;
    WeakRef<Control> _Preview;
    WeakRef<Node> _Layer;
    Vector2 _PreviewPivot;
    DragPayload _Data;
    Vector2 _PressAt;
    bool _Pressed = false;
    bool _Dragging = false;
    bool _Asking = false;
};

} // namespace Engine
