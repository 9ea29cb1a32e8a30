/*
 * Works out what an item inherits and gives access to its properties by name. Visibility,
 * modulate, z-index and transforms are computed on each request by walking up the tree, so no
 * cached result needs refreshing when a parent changes. The walks differ: those through
 * GetParentItem end at the first parent that is not a canvas item, while IsVisibleInTree and
 * GetCanvasLayer pass over plain nodes until they meet a layer.
 */
#include "Engine/Canvas/CanvasItem.h"

#include <typeinfo>

#include "Engine/Canvas/Camera2D.h"
#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/Canvas/Node2D.h"
#include "Engine/Canvas/Painter.h"

namespace Engine {

// Changes whole in place; an unknown part, or a value that is neither vector nor colour, gives
// false and leaves it as it was.
bool SetSubProperty(Variant& whole, std::string_view part, const Variant& value) {
    const float v = float(VariantToDouble(value));
    if (auto* vec = std::get_if<Vector2>(&whole)) {
        if (part == "x") vec->x = v;
        else if (part == "y") vec->y = v;
        else return false;
        return true;
    }
    if (auto* c = std::get_if<Color>(&whole)) {
        if (part == "r") c->r = v;
        else if (part == "g") c->g = v;
        else if (part == "b") c->b = v;
        else if (part == "a") c->a = v;
        else return false;
        return true;
    }
    return false;
}

Variant GetSubProperty(const Variant& whole, std::string_view part) {
    if (const auto* vec = std::get_if<Vector2>(&whole)) {
        if (part == "x") return double(vec->x);
        if (part == "y") return double(vec->y);
    }
    if (const auto* c = std::get_if<Color>(&whole)) {
        if (part == "r") return double(c->r);
        if (part == "g") return double(c->g);
        if (part == "b") return double(c->b);
        if (part == "a") return double(c->a);
    }
    return {};
}

CanvasItem::CanvasItem(std::string name) : Node(name.empty() ? "CanvasItem" : std::move(name)) {
    SetKind(CanvasItemKind, true);
}

// Node's destructor still runs after this one, when the CanvasItem part is gone; with the kind
// cleared, Of answers null instead of casting to it.
CanvasItem::~CanvasItem() { SetKind(CanvasItemKind, false); }

void CanvasItem::SetVisible(bool visible) {
    if (visible == _Visible) return;
    _Visible = visible;
    _RedrawRequested = true;
    VisibilityChanged.Emit();
}

bool CanvasItem::IsVisibleInTree() const {
    for (const Node* n = this; n; n = n->GetParent()) {
        if (const auto* item = dynamic_cast<const CanvasItem*>(n)) {
            if (!item->_Visible) return false;
        } else if (const auto* layer = dynamic_cast<const CanvasLayer*>(n)) {
            // A layer ends the walk: its own answer stands, and nodes above it are not asked.
            return layer->IsVisible();
        }
    }
    return true;
}


Color CanvasItem::GetGlobalModulate() const {
    Color c = _Modulate;
    for (const CanvasItem* p = GetParentItem(); p; p = p->GetParentItem()) c = p->_Modulate * c;
    return c;
}

int CanvasItem::GetEffectiveZIndex() const {
    int z = _ZIndex;
    // The parent's sum is clamped before this one: z 5 under a parent at 4094 gives 4099, cut to
    // 4096. An item with an absolute z-index ends the recursion.
    if (_ZRelative)
        if (const CanvasItem* p = GetParentItem()) z += p->GetEffectiveZIndex();
    return std::clamp(z, ZMin, ZMax);
}

void CanvasItem::SetTopLevel(bool topLevel) {
    if (topLevel == _TopLevel) return;
    _TopLevel = topLevel;
    // The item's own transform is the same, but its global one now includes or drops the parent's.
    TransformChanged();
}

Transform2D CanvasItem::GetGlobalTransform() const {
    if (_TopLevel) return GetTransform();
    const CanvasItem* p = GetParentItem();
    return p ? p->GetGlobalTransform() * GetTransform() : GetTransform();
}

CanvasLayer* CanvasItem::GetCanvasLayer() const {
    for (Node* n = GetParent(); n; n = n->GetParent())
        if (auto* layer = dynamic_cast<CanvasLayer*>(n)) return layer;
    return nullptr;
}

Transform2D CanvasItem::GetGlobalTransformWithCanvas() const {
    return Camera2D::CanvasTransformFor(GetCanvasLayer(), GetTree()) * GetGlobalTransform();
}

// Compares exact classes, so a subclass of either counts as drawing. IsDrawing keeps the first
// answer, so it must not be asked in a constructor, where typeid still names the base under
// construction.
bool CanvasItem::DrawsItself() const { return typeid(*this) != typeid(CanvasItem) && typeid(*this) != typeid(Node2D); }

void CanvasItem::DrawItem(Painter& painter) {
    Draw(painter);
    if (_DrawCallback) _DrawCallback(painter);
}

bool CanvasItem::SetProperty(std::string_view name, const Variant& value) {
    if (const auto colon = name.find(':'); colon != std::string_view::npos) {
        // Reads the whole value, changes one part and writes it back: "modulate:a" with 0.5
        // fetches the colour, sets a to 0.5 and calls SetProperty("modulate"). Both calls are
        // virtual, so parts of a derived class's properties work too.
        Variant whole = GetProperty(name.substr(0, colon));
        if (IsNil(whole) || !SetSubProperty(whole, name.substr(colon + 1), value)) return false;
        return SetProperty(name.substr(0, colon), whole);
    }
    // A colour property given another type matches no branch here and falls through to Node, whose
    // answer is returned.
    if (name == "visible") SetVisible(VariantToDouble(value, _Visible) != 0.0);
    else if (name == "modulate" && std::holds_alternative<Color>(value)) _Modulate = std::get<Color>(value);
    else if (name == "self_modulate" && std::holds_alternative<Color>(value)) _SelfModulate = std::get<Color>(value);
    else if (name == "z_index") SetZIndex(int(VariantToDouble(value, _ZIndex)));
    else if (name == "show_behind_parent") _BehindParent = VariantToDouble(value) != 0.0;
    else return Node::SetProperty(name, value);
    return true;
}

Variant CanvasItem::GetProperty(std::string_view name) const {
    if (const auto colon = name.find(':'); colon != std::string_view::npos)
        return GetSubProperty(GetProperty(name.substr(0, colon)), name.substr(colon + 1));
    if (name == "visible") return _Visible;
    if (name == "modulate") return _Modulate;
    if (name == "self_modulate") return _SelfModulate;
    if (name == "z_index") return std::int64_t(_ZIndex);
    if (name == "show_behind_parent") return _BehindParent;
    return Node::GetProperty(name);
}

} // namespace Engine
