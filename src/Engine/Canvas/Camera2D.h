// The 2D camera of the world layer (layer 0 and layers that follow the viewport): the camera's
// position plus offset is shown at the centre of the view (or at its top-left corner), zoomed
// (2 = everything twice as big). Shaking is done by moving the offset. The current camera of a
// tree is the last one made current that is in the tree; without one the world is drawn
// untransformed. CanvasTransformFor gives the world-to-screen transform the shell uses.
#pragma once

#include "Engine/Canvas/Node2D.h"

namespace Engine {

class CanvasLayer;
class SceneTree;

class Camera2D : public Node2D {
public:
    enum class AnchorMode { FixedTopLeft, DragCenter };

    explicit Camera2D(std::string name = {});
    ~Camera2D() override;

    void SetOffset(Vector2 offset) { _Offset = offset; }
    Vector2 GetOffset() const { return _Offset; }
    void SetZoom(Vector2 zoom);
    Vector2 GetZoom() const { return _Zoom; }
    void SetAnchorMode(AnchorMode mode) { _Anchor = mode; }
    AnchorMode GetAnchorMode() const { return _Anchor; }
    // Makes this the tree's current camera (now if in the tree, else when it enters).
    void MakeCurrent();
    bool IsCurrent() const;

    // World (layer 0) coordinates to the design-size screen.
    Transform2D GetCanvasTransform() const;
    Vector2 WorldToScreen(Vector2 world) const { return GetCanvasTransform().Xform(world); }
    Vector2 ScreenToWorld(Vector2 screen) const { return GetCanvasTransform().XformInv(screen); }

    // The size of the view the camera centres in (the design size); set by the renderer.
    static void SetViewSize(Vector2 size);
    static Vector2 GetViewSize();
    static Camera2D* GetCurrent(const SceneTree* tree);
    // The transform from a layer's coordinates to the screen: the layer's own, or the current
    // camera's for the world layer (layer == null) and layers that follow the viewport.
    static Transform2D CanvasTransformFor(const CanvasLayer* layer, const SceneTree* tree);

    bool SetProperty(std::string_view name, const Variant& value) override;
    Variant GetProperty(std::string_view name) const override;

protected:
    bool DrawsItself() const override { return false; }
    void EnterTree() override;
    void ExitTree() override;

private:
    Vector2 _Offset;
    Vector2 _Zoom{1, 1};
    AnchorMode _Anchor = AnchorMode::DragCenter;
    bool _WantsCurrent = true;
    std::uint64_t _CurrentStamp = 0;
};

} // namespace Engine
