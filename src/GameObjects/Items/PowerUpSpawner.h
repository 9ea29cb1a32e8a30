// Decides whether a kill drops a power-up: a chance test by the run's generator with the
// spawner's chance times a factor by the creature's kind, then a cooldown of game time during
// which nothing drops. The run opens with a ban: nothing drops from the world's set-up until
// 90 s after the run's clock starts. The chance and the cooldown follow the power-up frequency
// upgrade (set up with the world and again at every purchase).
//
// Run-save block (written by SaveState inside the match's block, little-endian, 49 bytes):
// on-cooldown flag u8, drop chance real32, CooldownSeconds real32, then the opening-ban timer's
// and the cooldown timer's state records (Util/GameTimer.h, 20 bytes each).
#pragma once

#include <cstdint>
#include <memory>

#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Node.h"
#include "Engine/Core/Signal.h"
#include "Util/GameTimer.h"

namespace Engine {
class BinaryReader;
class BinaryWriter;
} // namespace Engine

class Creature;
class PowerUp;

class PowerUpSpawner : public Engine::Node {
public:
    static constexpr double BaseChance = 0.001;
    static constexpr double BaseCooldownSeconds = 90.0;
    static constexpr double WeakNormalChanceMultiplier = 1.0;
    static constexpr double WeakAltChanceMultiplier = 1.5;
    static constexpr double StrongChanceMultiplier = 2.0;
    static constexpr double BossChanceMultiplier = 4.0;
    static constexpr double BanForFirstSeconds = 90.0;
    // The cooldown after a drop: 90 s less 1.5 s per frequency level.
    static inline double CooldownSeconds = BaseCooldownSeconds;

    PowerUpSpawner();
    ~PowerUpSpawner() override;

    // The drop chance of an ordinary weak creature.
    double Chance = BaseChance;

    // A random unlocked power-up at the creature's position (not in the world), or none.
    std::unique_ptr<PowerUp> TrySpawnPowerUp(const Creature& creature);
    bool IsOnCooldown() const { return _OnCooldown; }
    // The chance and the cooldown from the frequency upgrade (logged).
    void UpdateChanceAndCooldown();

    GameTimer* GetCooldownTimer() const { return _CooldownTimer; }
    GameTimer* GetBanTimer() const { return _BanTimer; }

    static constexpr std::size_t SaveBlockBytes = 9 + 2 * GameTimer::StateRecordSize;
    void SaveState(Engine::BinaryWriter& file) const;
    // Restores the flag, the chance, the cooldown and both timers. A block cut short or a
    // timer record refused gives InvalidData and changes nothing.
    Engine::ErrorCode LoadState(Engine::BinaryReader& file);

    // Either timer's end: drops may come again.
    void _OnCooldownTimeout() { _OnCooldown = false; }
    // The match's GameStarted: the opening ban's clock starts.
    void _OnGameStarted();

protected:
    void Ready() override;

private:
    GameTimer* _CooldownTimer = nullptr;
    GameTimer* _BanTimer = nullptr;
    bool _OnCooldown = false;
    bool _BanStarted = false;
    Engine::Connection _UpgradedConnection, _GameStartedConnection;
};
