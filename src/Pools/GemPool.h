// The match's pool of gems: every gem on the field is leased from it and comes back when it is
// collected or the match goes, so a long run makes each gem object once. At most 500 gems are
// out at once; past that a lease is refused (the caller pays the value as gold instead).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "Engine/Core/Node.h"

class Gem;

class GemPool : public Engine::Node {
public:
    static constexpr std::size_t MaxPoolSize = 500;

    GemPool();
    ~GemPool() override;

    // A gem out of the world, ready for a new lease, or none when 500 are already out.
    Gem* Acquire();
    // Back to the pool: taken out of the world now. A gem not leased from here is ignored.
    void Release(Gem* gem);
    // Every leased gem back (the match going away).
    void RelinquishAll();
    // Makes gems up front so that the next leases make none.
    void Prewarm(std::size_t count);

    std::size_t LeasedCount() const { return _Leased; }
    std::size_t IdleCount() const { return _Idle.size(); }
    bool IsLeased(const Gem* gem) const;

private:
    std::vector<std::unique_ptr<Gem>> _All;
    std::vector<Gem*> _Idle;
    std::vector<bool> _LeasedFlags; // by index in _All
    std::size_t _Leased = 0;
};
