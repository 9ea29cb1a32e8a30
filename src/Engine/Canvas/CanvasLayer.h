// A layer of the canvas: items under it draw in its own coordinates, above or below the other
// layers by its index (the world is layer 0; interface layers lie above). A layer ignores the
// camera unless it follows the viewport. It is not a canvas item: it breaks the chain of
// transforms, modulates and z-indices.
#pragma once

#include "Engine/Core/Node.h"

namespace Engine {

class CanvasLayer : public Node {
public:
    explicit CanvasLayer(std::string name = {}, int layer = 1) : Node(name.empty() ? "CanvasLayer" : std::move(name)), _Layer(layer) {}

    void SetLayer(int layer) { _Layer = layer; }
    int GetLayer() const { return _Layer; }
    void SetVisible(bool visible) { _Visible = visible; }
    bool IsVisible() const { return _Visible; }
    void SetOffset(Vector2 offset) { _Offset = offset; }
    Vector2 GetOffset() const { return _Offset; }
    void SetRotation(float radians) { _Rotation = radians; }
    float GetRotation() const { return _Rotation; }
    void SetScale(Vector2 scale) { _Scale = scale; }
    Vector2 GetScale() const { return _Scale; }
    void SetFollowViewport(bool follow) { _FollowViewport = follow; }
    bool IsFollowingViewport() const { return _FollowViewport; }
    Transform2D GetTransform() const { return Transform2D::FromParts(_Offset, _Rotation, _Scale); }

    bool SetProperty(std::string_view name, const Variant& value) override {
        if (name == "layer") _Layer = int(VariantToDouble(value, _Layer));
        else if (name == "visible") _Visible = VariantToDouble(value, _Visible) != 0.0;
        else if (name == "offset" && std::holds_alternative<Vector2>(value)) _Offset = std::get<Vector2>(value);
        else return Node::SetProperty(name, value);
        return true;
    }
    Variant GetProperty(std::string_view name) const override {
        if (name == "layer") return std::int64_t(_Layer);
        if (name == "visible") return _Visible;
        if (name == "offset") return _Offset;
        return Node::GetProperty(name);
    }

private:
    int _Layer = 1;
    bool _Visible = true;
    bool _FollowViewport = false;
    Vector2 _Offset;
    float _Rotation = 0.0f;
    Vector2 _Scale{1, 1};
};

} // namespace Engine
