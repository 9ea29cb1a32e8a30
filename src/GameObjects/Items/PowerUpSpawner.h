// Decides whether a kill drops a power-up: a chance test by the run's generator with the
// spawner's chance times a factor by the creature's kind, then a cooldown during which nothing
// drops. For now the chance is 0 (no drops) until something sets it; the run's drop tuning,
// the opening ban and the save block grow here.
#pragma once

#include <memory>

#include "Engine/Core/Node.h"

class Creature;
class PowerUp;

class PowerUpSpawner : public Engine::Node {
public:
    static constexpr double WeakNormalChanceMultiplier = 1.0;
    static constexpr double WeakAltChanceMultiplier = 1.5;
    static constexpr double StrongChanceMultiplier = 2.0;
    static constexpr double BossChanceMultiplier = 4.0;

    PowerUpSpawner();

    // The drop chance of a weak creature (0: no drops).
    double Chance = 0.0;
    double CooldownSeconds = 0.0;

    // A random unlocked power-up at the creature's position (not in the world), or none.
    std::unique_ptr<PowerUp> TrySpawnPowerUp(const Creature& creature);
    bool IsOnCooldown() const { return _CooldownLeft > 0.0; }

protected:
    void Process(double delta) override;

private:
    double _CooldownLeft = 0.0;
};
