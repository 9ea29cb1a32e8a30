// Broad phase of the collision world: a uniform grid of square cells hashed by cell
// coordinates. A proxy is listed in every cell its box touches; a move that stays in the same
// cells costs one comparison. Cells are kept when they empty, so a world in steady state
// allocates nothing. Boxes spanning very many cells (a beam across the map) go to a short
// list that every query checks directly.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Engine/Core/Math.h"

namespace Engine {

class BroadPhase2D {
public:
    static constexpr int MaxCellsPerProxy = 256;

    explicit BroadPhase2D(float cellSize = 128.0f);

    // Proxies are small integers chosen by the owner (the world uses its object slots).
    void Insert(std::uint32_t proxy, const Rect2& bounds);
    void Update(std::uint32_t proxy, const Rect2& bounds);
    void Remove(std::uint32_t proxy);
    bool Contains(std::uint32_t proxy) const { return proxy < _Proxies.size() && _Proxies[proxy].active; }
    const Rect2& GetBounds(std::uint32_t proxy) const { return _Proxies[proxy].bounds; }

    // Appends, each once, the proxies whose boxes intersect `bounds` (touching counts).
    // Order follows the grid, not the proxies: callers that need an order sort.
    void Query(const Rect2& bounds, std::vector<std::uint32_t>& out);

    float GetCellSize() const { return _CellSize; }

private:
    struct Proxy {
        Rect2 bounds;
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1; // cell range, inclusive
        bool active = false;
        bool large = false;
        std::uint32_t stamp = 0;
    };
    struct KeyHash {
        std::size_t operator()(std::uint64_t k) const {
            k ^= k >> 33;
            k *= 0xff51afd7ed558ccdULL;
            k ^= k >> 33;
            return static_cast<std::size_t>(k);
        }
    };

    void CellRange(const Rect2& b, int& x0, int& y0, int& x1, int& y1) const;
    void Link(std::uint32_t proxy);
    void Unlink(std::uint32_t proxy);
    static std::uint64_t Key(int x, int y) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
    }

    float _CellSize;
    float _InvCellSize;
    std::vector<Proxy> _Proxies;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>, KeyHash> _Cells;
    std::vector<std::uint32_t> _Large;
    std::uint32_t _Stamp = 0;
    std::size_t _ActiveCount = 0;
};

} // namespace Engine
