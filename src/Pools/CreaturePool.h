// The match's pool of creatures: every creature on the field is leased from it and comes back
// when its body leaves the field, so a long run makes each creature object once. A lease is
// refused past 5000 creatures out at once, unless forced (bosses); a lease by key fills the
// creature with that kind's row of the creature table.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Node.h"

class Creature;

class CreaturePool : public Engine::Node {
public:
    static constexpr std::size_t MaxPoolSize = 5000;

    CreaturePool();
    ~CreaturePool() override;

    // A creature out of the world, reset to the kind's row (empty without a key), or none (the
    // reason logged) past the cap when not forced or for a key the table lacks.
    Creature* Acquire(const std::string& key = {}, bool force = false);
    // Back to the pool: taken out of the world now. A creature not leased from here is ignored.
    void Release(Creature* creature);
    // Every leased creature back (the match going away).
    void RelinquishAll();
    // Makes creatures up front so that the next leases make none.
    void Prewarm(std::size_t count);

    std::size_t LeasedCount() const { return _Leased; }
    std::size_t IdleCount() const { return _Idle.size(); }
    bool IsLeased(const Creature* creature) const;

private:
    std::vector<std::unique_ptr<Creature>> _All;
    std::vector<Creature*> _Idle;
    std::vector<bool> _LeasedFlags; // by index in _All
    std::size_t _Leased = 0;
};
