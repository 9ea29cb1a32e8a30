// Decides whether a kill drops a power-up: a chance test by the run's generator with the
// spawner's chance times a factor by the creature's kind, then a cooldown during which nothing
// drops. For now the chance is 0 (no drops) until something sets it; the run's drop tuning,
// the opening ban grows here.
//
// Run-save block (written by SaveState inside the match's block, little-endian, 49 bytes):
// on-cooldown flag u8, drop chance real32, CooldownSeconds real32, then the opening-ban timer's
// and the cooldown timer's state records (Util/GameTimer.h, 20 bytes each). Until the opening
// ban exists its record is kept as read and written back unchanged (a stopped timer at first).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Node.h"
#include "Util/GameTimer.h"

namespace Engine {
class BinaryReader;
class BinaryWriter;
} // namespace Engine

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
    double CooldownLeft() const { return _CooldownLeft; }

    static constexpr std::size_t SaveBlockBytes = 9 + 2 * GameTimer::StateRecordSize;
    void SaveState(Engine::BinaryWriter& file) const;
    // A block cut short or a timer record refused gives InvalidData and changes nothing.
    Engine::ErrorCode LoadState(Engine::BinaryReader& file);

protected:
    void Process(double delta) override;

private:
    double _CooldownLeft = 0.0;
    std::array<std::uint8_t, GameTimer::StateRecordSize> _OpeningBanRecord{};
};
