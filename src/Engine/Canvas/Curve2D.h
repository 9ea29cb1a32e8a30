// A 2D path: points with optional control handles (cubic Bezier between neighbours), baked into
// a polyline of evenly spaced points and known length. Sampling and the closest-point search
// work on the baked polyline; baking happens on first use after a change.
#pragma once

#include <limits>
#include <vector>

#include "Engine/Core/Math.h"

namespace Engine {

class Curve2D {
public:
    struct Point {
        Vector2 position;
        Vector2 in;   // handle toward the previous point, relative to position
        Vector2 out;  // handle toward the next point, relative to position
    };

    // index < 0 or past the end appends.
    void AddPoint(Vector2 position, Vector2 in = {}, Vector2 out = {}, int index = -1);
    void SetPointPosition(int index, Vector2 position);
    void SetPointIn(int index, Vector2 in);
    void SetPointOut(int index, Vector2 out);
    void RemovePoint(int index);
    void ClearPoints();
    int GetPointCount() const { return int(_Points.size()); }
    Vector2 GetPointPosition(int index) const;

    // Spacing of the baked points (at least 0.01).
    void SetBakeInterval(float interval);
    float GetBakeInterval() const { return _Interval; }

    float GetBakedLength() const;
    const std::vector<Vector2>& GetBakedPoints() const;
    // Position at a distance along the path, clamped to [0, length].
    Vector2 SampleBaked(float offset) const;
    // Position and unit direction of travel at a distance (clamped).
    void SampleBakedWithTangent(float offset, Vector2& position, Vector2& tangent) const;
    // Distance along the path of the point of the path nearest to `point`.
    float GetClosestOffset(Vector2 point) const;
    Vector2 GetClosestPoint(Vector2 point) const;
    // The same answer from a walk over every segment (the nearest segment, the first of those
    // equally near): what GetClosestOffset answers by passing the runs of segments that are too
    // far to matter.
    float GetClosestOffsetByWalk(Vector2 point) const;

private:
    void Bake() const;
    int SegmentAt(float offset) const;
    // The squared distance from `point` to baked segment i, and where on it (0..1) the nearest
    // point is: the one reckoning of both closest-offset searches.
    float SegmentDistanceSquared(std::size_t i, Vector2 point, float& t) const;
    void BakeRunBoxes() const;

    // The closest-offset search's table, made with the baked points: for each run of
    // SegmentsPerRun segments, a box around its points, grown so that every point the search
    // works out on a segment of the run (rounding and all) lies in it.
    static constexpr std::size_t SegmentsPerRun = 32;
    struct RunBox {
        double minX, minY, maxX, maxY;
    };

    std::vector<Point> _Points;
    float _Interval = 5.0f;
    mutable bool _Dirty = true;
    mutable std::vector<Vector2> _Baked;
    mutable std::vector<float> _Distances; // distance from the start to each baked point
    mutable int _LastSegment = 0; // the segment the last sample fell in
    mutable std::vector<RunBox> _RunBoxes;
};

} // namespace Engine
