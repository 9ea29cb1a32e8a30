// A polyline with a width and colour, in the node's coordinates (make it top-level to keep the
// points in world coordinates whatever its parent does). Points can be added, moved and
// cleared while the game runs. Properties: "width", "default_color" (and parts).
#pragma once

#include <vector>

#include "Engine/Canvas/Node2D.h"

namespace Engine {

class Line2D : public Node2D {
public:
    explicit Line2D(std::string name = {});

    // index < 0 appends.
    void AddPoint(Vector2 point, int index = -1);
    void SetPointPosition(int index, Vector2 point);
    void RemovePoint(int index);
    void ClearPoints() { _Points.clear(); }
    void SetPoints(std::vector<Vector2> points) { _Points = std::move(points); }
    const std::vector<Vector2>& GetPoints() const { return _Points; }
    int GetPointCount() const { return int(_Points.size()); }
    void SetWidth(float w) { _Width = std::max(0.0f, w); }
    float GetWidth() const { return _Width; }
    void SetDefaultColor(Color c) { _Color = c; }
    Color GetDefaultColor() const { return _Color; }
    void SetClosed(bool closed) { _Closed = closed; }

    std::optional<Rect2> GetDrawRect() const override;
    bool SetProperty(std::string_view name, const Variant& value) override;
    Variant GetProperty(std::string_view name) const override;

protected:
    void Draw(Painter& painter) override;
    // For a derived line that writes a whole run of points at once (sized up front, filled in
    // place) rather than adding them one by one.
    std::vector<Vector2>& PointsToWrite() { return _Points; }

private:
    std::vector<Vector2> _Points;
    float _Width = 10.0f;
    Color _Color = Colors::White;
    bool _Closed = false;
};

} // namespace Engine
