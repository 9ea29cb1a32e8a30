// The match's loot-fairy spawner (the layout child "loot_fairy_spawner"). For now its chance and
// its two timers with their run-save block; the fairy's checks and spawns grow here.
//
// Run-save block (12 bytes, written by SaveState inside the match's block from file version 4
// on, little-endian): ChanceToSpawn real32, the check timer's time left real32, the
// spawn-cooldown timer's time left real32.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Node.h"

namespace Engine {
class BinaryReader;
class BinaryWriter;
} // namespace Engine

class LootFairySpawner : public Engine::Node {
public:
    static constexpr std::size_t SaveBlockBytes = 12;

    LootFairySpawner() : Engine::Node("loot_fairy_spawner") {}

    double ChanceToSpawn = 0.0;
    double CheckTimeLeft = 0.0;
    double SpawnCooldownLeft = 0.0;

    void SaveState(Engine::BinaryWriter& file) const;
    // A block cut short gives InvalidData and leaves the spawner unchanged.
    Engine::ErrorCode LoadState(Engine::BinaryReader& file, std::uint16_t version);
};
