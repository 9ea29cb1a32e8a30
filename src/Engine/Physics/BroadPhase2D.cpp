// Uniform-grid broad phase.
#include "Engine/Physics/BroadPhase2D.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
constexpr float CoordLimit = 1e8f; // keeps cell indices inside int range for absurd inputs

int CellOf(float v, float inv) {
    return static_cast<int>(std::floor(std::clamp(v, -CoordLimit, CoordLimit) * inv));
}

bool Touches(const Rect2& a, const Rect2& b) {
    return a.position.x <= b.position.x + b.size.x && b.position.x <= a.position.x + a.size.x &&
           a.position.y <= b.position.y + b.size.y && b.position.y <= a.position.y + a.size.y;
}
} // namespace

BroadPhase2D::BroadPhase2D(float cellSize)
    : _CellSize(cellSize > 1.0f ? cellSize : 1.0f), _InvCellSize(1.0f / (cellSize > 1.0f ? cellSize : 1.0f)) {}

void BroadPhase2D::CellRange(const Rect2& b, int& x0, int& y0, int& x1, int& y1) const {
    x0 = CellOf(b.position.x, _InvCellSize);
    y0 = CellOf(b.position.y, _InvCellSize);
    x1 = CellOf(b.position.x + b.size.x, _InvCellSize);
    y1 = CellOf(b.position.y + b.size.y, _InvCellSize);
}

void BroadPhase2D::Link(std::uint32_t proxy) {
    Proxy& p = _Proxies[proxy];
    CellRange(p.bounds, p.x0, p.y0, p.x1, p.y1);
    const long long cells = (static_cast<long long>(p.x1) - p.x0 + 1) * (static_cast<long long>(p.y1) - p.y0 + 1);
    p.large = cells > MaxCellsPerProxy;
    if (p.large) {
        _Large.push_back(proxy);
        return;
    }
    for (int y = p.y0; y <= p.y1; ++y)
        for (int x = p.x0; x <= p.x1; ++x) _Cells[Key(x, y)].push_back(proxy);
}

void BroadPhase2D::Unlink(std::uint32_t proxy) {
    Proxy& p = _Proxies[proxy];
    if (p.large) {
        // Keep the list in insertion order so queries stay repeatable.
        _Large.erase(std::find(_Large.begin(), _Large.end(), proxy));
        return;
    }
    for (int y = p.y0; y <= p.y1; ++y)
        for (int x = p.x0; x <= p.x1; ++x) {
            auto& cell = _Cells[Key(x, y)];
            const auto it = std::find(cell.begin(), cell.end(), proxy);
            if (it != cell.end()) {
                *it = cell.back();
                cell.pop_back();
            }
        }
}

void BroadPhase2D::Insert(std::uint32_t proxy, const Rect2& bounds) {
    if (proxy >= _Proxies.size()) _Proxies.resize(proxy + 1);
    if (_Proxies[proxy].active) {
        Update(proxy, bounds);
        return;
    }
    Proxy& p = _Proxies[proxy];
    p.bounds = bounds;
    p.active = true;
    ++_ActiveCount;
    Link(proxy);
}

void BroadPhase2D::Update(std::uint32_t proxy, const Rect2& bounds) {
    if (!Contains(proxy)) return;
    Proxy& p = _Proxies[proxy];
    p.bounds = bounds;
    int x0, y0, x1, y1;
    CellRange(bounds, x0, y0, x1, y1);
    if (x0 == p.x0 && y0 == p.y0 && x1 == p.x1 && y1 == p.y1) return;
    Unlink(proxy);
    Link(proxy);
}

void BroadPhase2D::Remove(std::uint32_t proxy) {
    if (!Contains(proxy)) return;
    Unlink(proxy);
    _Proxies[proxy].active = false;
    --_ActiveCount;
}

void BroadPhase2D::Query(const Rect2& bounds, std::vector<std::uint32_t>& out) {
    if (++_Stamp == 0) { // wrapped: old stamps could match again
        for (auto& p : _Proxies) p.stamp = 0;
        _Stamp = 1;
    }
    auto visit = [&](std::uint32_t id) {
        Proxy& p = _Proxies[id];
        if (p.stamp == _Stamp) return;
        p.stamp = _Stamp;
        if (Touches(p.bounds, bounds)) out.push_back(id);
    };
    for (std::uint32_t id : _Large) visit(id);
    int x0, y0, x1, y1;
    CellRange(bounds, x0, y0, x1, y1);
    const long long cells = (static_cast<long long>(x1) - x0 + 1) * (static_cast<long long>(y1) - y0 + 1);
    if (cells > static_cast<long long>(_ActiveCount) + 16) {
        // A query bigger than the crowd: looking at every proxy is cheaper than every cell.
        for (std::uint32_t id = 0; id < _Proxies.size(); ++id)
            if (_Proxies[id].active) visit(id);
        return;
    }
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const auto it = _Cells.find(Key(x, y));
            if (it == _Cells.end()) continue;
            for (std::uint32_t id : it->second) visit(id);
        }
}

} // namespace Engine
