#include "Engine/Canvas/Curve2D.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
Vector2 Bezier(Vector2 p0, Vector2 c0, Vector2 c1, Vector2 p1, float t) {
    const float u = 1.0f - t;
    return p0 * (u * u * u) + c0 * (3 * u * u * t) + c1 * (3 * u * t * t) + p1 * (t * t * t);
}
} // namespace

void Curve2D::AddPoint(Vector2 position, Vector2 in, Vector2 out, int index) {
    const Point p{position, in, out};
    if (index < 0 || index >= int(_Points.size())) _Points.push_back(p);
    else _Points.insert(_Points.begin() + index, p);
    _Dirty = true;
}

void Curve2D::SetPointPosition(int i, Vector2 v) {
    if (i < 0 || i >= int(_Points.size())) return;
    _Points[i].position = v;
    _Dirty = true;
}
void Curve2D::SetPointIn(int i, Vector2 v) {
    if (i < 0 || i >= int(_Points.size())) return;
    _Points[i].in = v;
    _Dirty = true;
}
void Curve2D::SetPointOut(int i, Vector2 v) {
    if (i < 0 || i >= int(_Points.size())) return;
    _Points[i].out = v;
    _Dirty = true;
}
void Curve2D::RemovePoint(int i) {
    if (i < 0 || i >= int(_Points.size())) return;
    _Points.erase(_Points.begin() + i);
    _Dirty = true;
}
void Curve2D::ClearPoints() {
    _Points.clear();
    _Dirty = true;
}
Vector2 Curve2D::GetPointPosition(int i) const {
    return (i < 0 || i >= int(_Points.size())) ? Vector2{} : _Points[i].position;
}

void Curve2D::SetBakeInterval(float interval) {
    _Interval = std::max(0.01f, std::isfinite(interval) ? interval : 5.0f);
    _Dirty = true;
}

void Curve2D::Bake() const {
    if (!_Dirty) return;
    _Dirty = false;
    _Baked.clear();
    _Distances.clear();
    if (_Points.empty()) return;
    // Dense polyline first, then points every _Interval along it.
    std::vector<Vector2> dense{_Points[0].position};
    for (std::size_t i = 0; i + 1 < _Points.size(); ++i) {
        const Point& a = _Points[i];
        const Point& b = _Points[i + 1];
        const bool straight = a.out == Vector2{} && b.in == Vector2{};
        if (straight) {
            dense.push_back(b.position);
            continue;
        }
        const Vector2 c0 = a.position + a.out, c1 = b.position + b.in;
        const float roughLength = a.position.DistanceTo(c0) + c0.DistanceTo(c1) + c1.DistanceTo(b.position);
        const int steps = std::clamp(int(roughLength / _Interval * 4.0f), 8, 4096);
        for (int s = 1; s <= steps; ++s) dense.push_back(Bezier(a.position, c0, c1, b.position, float(s) / float(steps)));
    }
    _Baked.push_back(dense[0]);
    _Distances.push_back(0.0f);
    float travelled = 0.0f;   // along the dense line
    float nextMark = _Interval;
    for (std::size_t i = 1; i < dense.size(); ++i) {
        const float seg = dense[i - 1].DistanceTo(dense[i]);
        if (seg <= 0.0f) continue;
        while (nextMark <= travelled + seg) {
            const Vector2 p = dense[i - 1].Lerp(dense[i], (nextMark - travelled) / seg);
            _Distances.push_back(_Distances.back() + _Baked.back().DistanceTo(p));
            _Baked.push_back(p);
            nextMark += _Interval;
        }
        travelled += seg;
    }
    const Vector2 end = dense.back();
    const float last = _Baked.back().DistanceTo(end);
    if (last > 1e-4f) {
        _Distances.push_back(_Distances.back() + last);
        _Baked.push_back(end);
    }
    BakeRunBoxes();
}

void Curve2D::BakeRunBoxes() const {
    _RunBoxes.clear();
    const std::size_t segments = _Baked.size() < 2 ? 0 : _Baked.size() - 1;
    for (std::size_t first = 0; first < segments; first += SegmentsPerRun) {
        const std::size_t end = std::min(first + SegmentsPerRun, segments); // the run's last point
        RunBox box{_Baked[first].x, _Baked[first].y, _Baked[first].x, _Baked[first].y};
        double largest = 0.0;
        for (std::size_t i = first; i <= end; ++i) {
            const double x = _Baked[i].x, y = _Baked[i].y;
            box.minX = std::min(box.minX, x);
            box.minY = std::min(box.minY, y);
            box.maxX = std::max(box.maxX, x);
            box.maxY = std::max(box.maxY, y);
            largest = std::max({largest, std::abs(x), std::abs(y)});
        }
        // A point worked out on a segment, a + (b - a) t in floats, strays from the true segment
        // by a few float roundings of its coordinates (each at most 6e-8 of the largest): grown
        // by about twenty of them, the box holds it.
        const double grow = largest * 1e-6 + 1e-30;
        box.minX -= grow;
        box.minY -= grow;
        box.maxX += grow;
        box.maxY += grow;
        _RunBoxes.push_back(box);
    }
}

float Curve2D::GetBakedLength() const {
    Bake();
    return _Distances.empty() ? 0.0f : _Distances.back();
}

const std::vector<Vector2>& Curve2D::GetBakedPoints() const {
    Bake();
    return _Baked;
}

int Curve2D::SegmentAt(float offset) const {
    // index i such that _Distances[i] <= offset < _Distances[i + 1]
    // (followers and homing fliers sample near where the last sample was: that segment and the
    // next are tried before a search)
    const int last = int(_Distances.size()) - 2;
    for (int i = _LastSegment; i <= _LastSegment + 1 && i <= last; ++i)
        if (i >= 0 && _Distances[i] <= offset && offset < _Distances[i + 1]) {
            _LastSegment = i;
            return i;
        }
    const auto it = std::upper_bound(_Distances.begin(), _Distances.end(), offset);
    const int i = std::clamp(int(it - _Distances.begin()) - 1, 0, int(_Distances.size()) - 2);
    _LastSegment = i;
    return i;
}

void Curve2D::SampleBakedWithTangent(float offset, Vector2& position, Vector2& tangent) const {
    Bake();
    tangent = {1, 0};
    if (_Baked.empty()) {
        position = {};
        return;
    }
    if (_Baked.size() == 1) {
        position = _Baked[0];
        return;
    }
    offset = std::clamp(std::isfinite(offset) ? offset : 0.0f, 0.0f, _Distances.back());
    const int i = SegmentAt(offset);
    const float span = _Distances[i + 1] - _Distances[i];
    const float t = span > 0 ? (offset - _Distances[i]) / span : 0.0f;
    position = _Baked[i].Lerp(_Baked[i + 1], t);
    tangent = (_Baked[i + 1] - _Baked[i]).Normalized();
}

Vector2 Curve2D::SampleBaked(float offset) const {
    Vector2 p, t;
    SampleBakedWithTangent(offset, p, t);
    return p;
}

float Curve2D::SegmentDistanceSquared(std::size_t i, Vector2 point, float& t) const {
    const Vector2 a = _Baked[i], d = _Baked[i + 1] - a;
    const float len2 = d.LengthSquared();
    t = len2 > 0 ? std::clamp((point - a).Dot(d) / len2, 0.0f, 1.0f) : 0.0f;
    return point.DistanceSquaredTo(a + d * t);
}

float Curve2D::GetClosestOffsetByWalk(Vector2 point) const {
    Bake();
    if (_Baked.size() < 2) return 0.0f;
    float best = std::numeric_limits<float>::max(), bestOffset = 0.0f;
    for (std::size_t i = 0; i + 1 < _Baked.size(); ++i) {
        float t = 0.0f;
        const float dist = SegmentDistanceSquared(i, point, t);
        if (dist < best) {
            best = dist;
            bestOffset = _Distances[i] + (_Distances[i + 1] - _Distances[i]) * t;
        }
    }
    return bestOffset;
}

float Curve2D::GetClosestOffset(Vector2 point) const {
    Bake();
    // A short track, or a point the boxes cannot judge, is walked.
    if (_RunBoxes.size() < 2 || !std::isfinite(point.x) || !std::isfinite(point.y)) return GetClosestOffsetByWalk(point);
    // How near each run's box is: no segment of the run can come out nearer. (In doubles, and
    // taken a little short, so that the rounding of the segments' own reckoning, a few parts
    // in ten million, never brings one under it.)
    static thread_local std::vector<double> nearest;
    nearest.resize(_RunBoxes.size());
    std::size_t first = 0;
    for (std::size_t r = 0; r < _RunBoxes.size(); ++r) {
        const RunBox& b = _RunBoxes[r];
        const double dx = std::max({b.minX - point.x, 0.0, point.x - b.maxX});
        const double dy = std::max({b.minY - point.y, 0.0, point.y - b.maxY});
        nearest[r] = (dx * dx + dy * dy) * (1.0 - 1e-5) - 1e-30;
        if (nearest[r] < nearest[first]) first = r;
    }
    // The walk keeps the first of the nearest segments: so does this, by index, whatever order
    // the runs are tried in. The run with the nearest box first gives a near answer at once;
    // then every other run whose box is not farther than the answer so far.
    const std::size_t segments = _Baked.size() - 1;
    float best = std::numeric_limits<float>::max(), bestT = 0.0f;
    std::size_t bestSegment = segments; // none yet
    const auto tryRun = [&](std::size_t r) {
        const std::size_t end = std::min((r + 1) * SegmentsPerRun, segments);
        for (std::size_t i = r * SegmentsPerRun; i < end; ++i) {
            float t = 0.0f;
            const float dist = SegmentDistanceSquared(i, point, t);
            // (As in the walk, a segment counts only nearer than the largest float.)
            if (!(dist < std::numeric_limits<float>::max())) continue;
            if (dist < best || (dist == best && i < bestSegment)) {
                best = dist;
                bestT = t;
                bestSegment = i;
            }
        }
    };
    tryRun(first);
    for (std::size_t r = 0; r < _RunBoxes.size(); ++r)
        if (r != first && !(nearest[r] > double(best))) tryRun(r);
    if (bestSegment == segments) return 0.0f;
    const std::size_t i = bestSegment;
    return _Distances[i] + (_Distances[i + 1] - _Distances[i]) * bestT;
}

Vector2 Curve2D::GetClosestPoint(Vector2 point) const { return SampleBaked(GetClosestOffset(point)); }

} // namespace Engine
