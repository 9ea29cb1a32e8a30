// The match's ticket generator (the layout child "tickets"): tickets won from kills during a run.
// For now its counters, its signal and its run-save block; the drop rules, the ticket sound
// and the director's level reaction grow here.
//
// Run-save block (33 bytes, written by SaveState inside the match's block, little-endian):
//   Tickets uint64, ticket amount uint64, bosses killed uint64, boss ticket amount uint64,
//   first-super-boss flag uint8.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Node.h"
#include "Engine/Core/Signal.h"

namespace Engine {
class BinaryReader;
class BinaryWriter;
} // namespace Engine
class Creature;

class TicketGenerator : public Engine::Node {
public:
    static constexpr std::size_t SaveBlockBytes = 33;

    TicketGenerator() : Engine::Node("tickets") {}

    std::int64_t Tickets = 0;
    std::int64_t TicketAmount = 1;
    std::int64_t BossesKilled = 0;
    std::int64_t BossTicketAmount = 1;
    bool FirstSuperBoss = true;

    void SaveState(Engine::BinaryWriter& file) const;
    // A block cut short gives InvalidData and leaves the generator unchanged.
    Engine::ErrorCode LoadState(Engine::BinaryReader& file);

    // Tickets won (amount, the creature that dropped them).
    Engine::Signal<std::int64_t, Creature*> TicketsGained;
};
