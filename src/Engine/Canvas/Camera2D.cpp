/*
 * Chooses the camera that shows the world and builds its transform. Cameras of all trees share one
 * list, which they join in EnterTree and leave in ExitTree, and one counter that stamps them.
 * GetCurrent scans for the highest stamp in the given tree, so when that camera leaves, the one
 * stamped before it takes over.
 */
#include "Engine/Canvas/Camera2D.h"

#include <vector>

#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/Core/SceneTree.h"

namespace Engine {

namespace {
Vector2 g_ViewSize{1680, 900};
std::uint64_t g_Stamp = 0;
std::vector<Camera2D*>& Cameras() {
    static std::vector<Camera2D*> cameras;
    return cameras;
}
} // namespace

Camera2D::Camera2D(std::string name) : Node2D(name.empty() ? "Camera2D" : std::move(name)) {}

Camera2D::~Camera2D() { std::erase(Cameras(), this); }

void Camera2D::SetZoom(Vector2 zoom) {
    // Zero, negative, NaN or infinite input leaves the old zoom in place, so the canvas transform
    // stays invertible for ScreenToWorld.
    if (zoom.x > 0 && zoom.y > 0 && std::isfinite(zoom.x) && std::isfinite(zoom.y)) _Zoom = zoom;
}

void Camera2D::MakeCurrent() {
    _WantsCurrent = true;
    _CurrentStamp = ++g_Stamp;
}

bool Camera2D::IsCurrent() const { return IsInsideTree() && GetCurrent(GetTree()) == this; }

void Camera2D::EnterTree() {
    Cameras().push_back(this);
    // Stamp 0 means never stamped; a camera that re-enters keeps its old stamp and does not
    // overtake one made current since.
    if (_WantsCurrent && _CurrentStamp == 0) _CurrentStamp = ++g_Stamp;
}

void Camera2D::ExitTree() { std::erase(Cameras(), this); }

Camera2D* Camera2D::GetCurrent(const SceneTree* tree) {
    Camera2D* best = nullptr;
    for (Camera2D* c : Cameras())
        if (c->GetTree() == tree && c->_WantsCurrent && (!best || c->_CurrentStamp > best->_CurrentStamp)) best = c;
    return best;
}

void Camera2D::SetViewSize(Vector2 size) { g_ViewSize = size; }
Vector2 Camera2D::GetViewSize() { return g_ViewSize; }

Transform2D Camera2D::GetCanvasTransform() const {
    const Vector2 target = GetGlobalPosition() + _Offset;
    const Vector2 anchor = _Anchor == AnchorMode::DragCenter ? g_ViewSize * 0.5f : Vector2{};
    // screen = anchor + (world - target) * zoom
    return Transform2D({_Zoom.x, 0}, {0, _Zoom.y}, anchor - target * _Zoom);
}

Transform2D Camera2D::CanvasTransformFor(const CanvasLayer* layer, const SceneTree* tree) {
    if (layer && !layer->IsFollowingViewport()) return layer->GetTransform();
    const Camera2D* camera = tree ? GetCurrent(tree) : nullptr;
    const Transform2D view = camera ? camera->GetCanvasTransform() : Transform2D{};
    // The camera's view is applied first, then the layer's own transform.
    return layer ? layer->GetTransform() * view : view;
}

bool Camera2D::SetProperty(std::string_view name, const Variant& value) {
    if (const auto* v = std::get_if<Vector2>(&value)) {
        if (name == "offset") { _Offset = *v; return true; }
        if (name == "zoom") { SetZoom(*v); return true; }
    }
    return Node2D::SetProperty(name, value);
}

Variant Camera2D::GetProperty(std::string_view name) const {
    if (name == "offset") return _Offset;
    if (name == "zoom") return _Zoom;
    return Node2D::GetProperty(name);
}

} // namespace Engine
