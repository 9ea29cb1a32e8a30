// Base of everything the canvas draws. An item sits in its parent item's coordinates (unless
// it is top-level), inherits its parent's visibility and modulate, and has a z-index that is
// relative to the parent's or absolute, within its canvas layer. Draw order is layer, then
// z-index, then tree order (children after their parent, or before it when drawn behind it).
// Derived items draw in Draw(); anyone can add drawing with SetDrawCallback.
//
// Properties by name: "visible", "modulate", "self_modulate", "z_index", and for colours and
// vectors their parts ("modulate:a", "position:x") through SetProperty/GetProperty.
#pragma once

#include <functional>
#include <optional>

#include "Engine/Canvas/Material.h"
#include "Engine/Core/Node.h"

namespace Engine {

class Painter;
class CanvasLayer;

class CanvasItem : public Node {
public:
    static constexpr int ZMin = -4096;
    static constexpr int ZMax = 4096;

    explicit CanvasItem(std::string name = {});
    ~CanvasItem() override;

    void SetVisible(bool visible);
    bool IsVisible() const { return _Visible; }
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible itself and every item and layer above it.
    bool IsVisibleInTree() const;

    void SetModulate(Color c) { _Modulate = c; }
    Color GetModulate() const { return _Modulate; }
    void SetSelfModulate(Color c) { _SelfModulate = c; }
    Color GetSelfModulate() const { return _SelfModulate; }
    // Parent chain's modulates times this item's modulate (self-modulate not included).
    Color GetGlobalModulate() const;

    void SetZIndex(int z) { _ZIndex = std::clamp(z, ZMin, ZMax); }
    int GetZIndex() const { return _ZIndex; }
    void SetZAsRelative(bool relative) { _ZRelative = relative; }
    bool IsZRelative() const { return _ZRelative; }
    // The z-index the item is sorted by.
    int GetEffectiveZIndex() const;
    void SetShowBehindParent(bool behind) { _BehindParent = behind; }
    bool IsShowBehindParent() const { return _BehindParent; }

    // A top-level item ignores its parent's transform: its own is in its layer's coordinates.
    void SetTopLevel(bool topLevel);
    bool IsTopLevel() const { return _TopLevel; }

    void SetMaterial(MaterialPtr material) { _Material = std::move(material); }
    const MaterialPtr& GetMaterial() const { return _Material; }

    // This item's transform in its parent item's coordinates.
    virtual Transform2D GetTransform() const { return {}; }
    // To the coordinates of the canvas layer (the world for the default layer).
    Transform2D GetGlobalTransform() const;
    // The layer's transform (with the camera for the default layer) times the global one.
    Transform2D GetGlobalTransformWithCanvas() const;
    CanvasLayer* GetCanvasLayer() const;
    // The nearest ancestor that is a canvas item (none across a plain node or a layer).
    CanvasItem* GetParentItem() const { return Of(GetParent()); }
    // The node as a canvas item, or null (what a dynamic_cast answers, by the node's kind).
    static CanvasItem* Of(Node* node) {
        return node && node->IsKind(CanvasItemKind) ? static_cast<CanvasItem*>(node) : nullptr;
    }
    static const CanvasItem* Of(const Node* node) {
        return node && node->IsKind(CanvasItemKind) ? static_cast<const CanvasItem*>(node) : nullptr;
    }

    // The area the item draws in its own coordinates, for culling; none = never culled.
    virtual std::optional<Rect2> GetDrawRect() const { return std::nullopt; }

    // Extra drawing after Draw, in the item's coordinates.
    void SetDrawCallback(std::function<void(Painter&)> callback) { _DrawCallback = std::move(callback); }
    bool HasDrawCallback() const { return _DrawCallback != nullptr; }
    // The canvas is redrawn every frame; a redraw request marks the frame as changed, which
    // low-processor mode uses to decide whether to present.
    void QueueRedraw() { _RedrawRequested = true; }
    bool TakeRedrawRequest() {
        const bool r = _RedrawRequested;
        _RedrawRequested = false;
        return r;
    }

    // Whether the renderer needs to call this item at all: false for plain containers and for
    // nodes that only place things (cameras, paths, followers), unless a callback is set.
    bool IsDrawing() const {
        if (_DrawsSelf < 0) _DrawsSelf = DrawsItself() ? 1 : 0; // the class never changes
        return _DrawsSelf > 0 || _DrawCallback != nullptr;
    }
    // Called by the canvas renderer with the painter set up for this item.
    void DrawItem(Painter& painter);

    bool SetProperty(std::string_view name, const Variant& value) override;
    Variant GetProperty(std::string_view name) const override;

    Signal<> VisibilityChanged;

protected:
    virtual void Draw(Painter& /*painter*/) {}
    // Plain CanvasItem and Node2D objects draw nothing; every subclass is assumed to draw
    // unless it says otherwise.
    virtual bool DrawsItself() const;
    // Called when the transform changes, for derived items that follow it.
    virtual void TransformChanged() {}

private:
    bool _Visible = true;
    bool _ZRelative = true;
    bool _BehindParent = false;
    bool _TopLevel = false;
    bool _RedrawRequested = true;
    mutable signed char _DrawsSelf = -1;
    int _ZIndex = 0;
    Color _Modulate = Colors::White;
    Color _SelfModulate = Colors::White;
    MaterialPtr _Material;
    std::function<void(Painter&)> _DrawCallback;
};

// Reads and writes parts of a value by name: "x"/"y" of a vector, "r"/"g"/"b"/"a" of a colour.
// Used by CanvasItem and the animation player for paths like "modulate:a".
bool SetSubProperty(Variant& whole, std::string_view part, const Variant& value);
Variant GetSubProperty(const Variant& whole, std::string_view part);

} // namespace Engine
