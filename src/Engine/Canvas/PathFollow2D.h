// A node that sits on its parent Path2D's curve at a distance (`progress`) along it, turned
// to the path's direction when it rotates. With loop on, the progress wraps around the path's
// length (negative values count from the end); otherwise it is clamped to it. Offsets move it
// across (v) and along (h) the path. Properties: "progress", "progress_ratio", "h_offset",
// "v_offset".
#pragma once

#include "Engine/Canvas/Node2D.h"

namespace Engine {

class Path2D;

class PathFollow2D : public Node2D {
public:
    explicit PathFollow2D(std::string name = {});

    void SetProgress(float progress);
    float GetProgress() const { return _Progress; }
    void SetProgressRatio(float ratio);
    float GetProgressRatio() const;
    void SetHOffset(float h) { _HOffset = h; UpdatePosition(); }
    float GetHOffset() const { return _HOffset; }
    void SetVOffset(float v) { _VOffset = v; UpdatePosition(); }
    float GetVOffset() const { return _VOffset; }
    void SetRotates(bool rotates) { _Rotates = rotates; UpdatePosition(); }
    bool IsRotating() const { return _Rotates; }
    void SetLoop(bool loop) { _Loop = loop; SetProgress(_Progress); }
    bool IsLooping() const { return _Loop; }
    // The direction of the path at the current progress (unit, in the path's coordinates).
    Vector2 GetTangent() const { return _Tangent; }
    // Re-reads the curve (after it changed).
    void UpdatePosition();

    bool SetProperty(std::string_view name, const Variant& value) override;
    Variant GetProperty(std::string_view name) const override;

protected:
    bool DrawsItself() const override { return false; }
    void EnterTree() override { UpdatePosition(); }

private:
    Path2D* GetPath() const;

    float _Progress = 0.0f;
    float _HOffset = 0.0f, _VOffset = 0.0f;
    bool _Rotates = true;
    bool _Loop = true;
    Vector2 _Tangent{1, 0};
};

} // namespace Engine
