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
    void ClearPoints() {
        _PointsPending = false;
        _Points.clear();
    }
    void SetPoints(std::vector<Vector2> points) {
        _PointsPending = false;
        _Points = std::move(points);
    }
    const std::vector<Vector2>& GetPoints() const {
        SettlePoints();
        return _Points;
    }
    int GetPointCount() const { return int(GetPoints().size()); }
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
    // place) rather than adding them one by one: the points as they stand, pending ones
    // written first.
    std::vector<Vector2>& PointsToWrite() {
        SettlePoints();
        return _Points;
    }
    // A derived line may leave its points to be worked out when they are first used (read,
    // drawn or changed): a line redrawn many times a frame is then worked out once. It marks
    // them pending; the first use calls WritePendingPoints, which writes them, and clearing or
    // replacing the points drops the pending ones.
    void MarkPointsPending() { _PointsPending = true; }
    virtual void WritePendingPoints() {}

private:
    void SettlePoints() const {
        if (!_PointsPending) return;
        _PointsPending = false;
        // A line is never a const object: only a read through a const path gets here.
        const_cast<Line2D*>(this)->WritePendingPoints();
    }

    std::vector<Vector2> _Points;
    float _Width = 10.0f;
    Color _Color = Colors::White;
    bool _Closed = false;
    mutable bool _PointsPending = false;
};

} // namespace Engine
