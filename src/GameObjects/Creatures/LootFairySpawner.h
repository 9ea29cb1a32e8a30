// The match's loot-fairy spawner (the layout child "loot_fairy_spawner"): from 420 s of run
// time it rolls the run's generator every 42.5 s of game time with a chance that starts at 1 %
// and grows by 0.1 % after every miss; a fairy that comes blocks further rolls for 900 s. It
// counts game time (pausing with the game) and only while the match's run is on.
//
// Run-save block (12 bytes, written by SaveState inside the match's block from file version 4
// on, little-endian): ChanceToSpawn real32, the check timer real32 (seconds gathered toward the
// next roll), the spawn-cooldown timer real32 (seconds left). A cut block, or a chance or timer
// that is negative or not a number, is refused (InvalidData) and leaves the spawner unchanged.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Node.h"

namespace Engine {
class BinaryReader;
class BinaryWriter;
} // namespace Engine
class Creature;

class LootFairySpawner : public Engine::Node {
public:
    static constexpr std::size_t SaveBlockBytes = 12;
    static constexpr double BaseChanceToSpawn = 0.01;
    static constexpr double CheckSpawnEverySeconds = 42.5;
    static constexpr double BanSpawnsUntilSeconds = 420.0;
    static constexpr double SpawnCooldownSeconds = 900.0;
    static constexpr double BaseChanceIncrement = 0.001;
    static constexpr const char* CreatureKey = "loot_fairy";

    LootFairySpawner();

    double ChanceToSpawn = BaseChanceToSpawn;
    double CheckTimer = 0.0;
    double SpawnCooldownTimer = 0.0;

    // One frame of game time (the tree calls it while the world runs; tests may call it).
    void Advance(double delta);
    // Leases a fairy and hands it to the match; none (a warning, no cooldown) when the pool
    // gives none.
    Creature* SpawnLootFairy();

    void SaveState(Engine::BinaryWriter& file) const;
    Engine::ErrorCode LoadState(Engine::BinaryReader& file, std::uint16_t version);

protected:
    void Process(double delta) override;

private:
    bool _MarkedSeen = false;
};
