// The match's ticket generator (the layout child "tickets"), one per game world: decides which
// kills give tickets and how many. Ordinary creatures drop by chance, one draw of the run's
// seeded generator (Rand) per kill; gem-dropping bosses give a fixed amount that grows every few
// bosses. It listens to the match's GameStarted and CreatureKilled and to the relic bar's
// RelicsChanged, subscribing at the end of the frame in which it enters the tree.
//
// Run-save block (33 bytes, written by SaveState inside the match's block, little-endian):
//   Tickets int64, ticket amount int64, bosses killed since the last increase int64,
//   boss ticket amount int64, first-super-boss flag uint8 (1: still to come).
// A negative amount, count or total is damage: LoadState refuses the block.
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
class GameTimer;

class TicketGenerator : public Engine::Node {
public:
    static constexpr std::size_t SaveBlockBytes = 33;
    static constexpr double BaseChanceToDrop = 0.002;
    static constexpr double AltBonusFactor = 2.0;
    static constexpr double StrongBonusFactor = 10.0;
    static constexpr double PlayTicketSFXOnceEverySeconds = 3.0;
    static constexpr std::int64_t _MaxTimesToIncrease = 10;
    static constexpr std::int64_t StartBossTicketAmount = 20;
    static constexpr std::int64_t BossTicketIncrease = 5;

    TicketGenerator();

    // Tickets credited by this generator in this run.
    std::int64_t Tickets = 0;
    std::int64_t _TicketAmount = 1;
    std::int64_t _BossTicketAmount = StartBossTicketAmount;
    // Gem-dropping bosses killed since the last increase.
    std::int64_t _BossesKilled = 0;
    std::int64_t _TimesIncreased = 0;
    std::int64_t _IncreaseTicketAmountEveryBossesKilled = 5;
    bool _FirstSuperBossFlag = true;
    double _BaseChanceToDrop = BaseChanceToDrop;
    double _WeakChanceToDrop = BaseChanceToDrop;
    double _WeakAltChanceToDrop = BaseChanceToDrop * AltBonusFactor;
    double _StrongChanceToDrop = BaseChanceToDrop * StrongBonusFactor;
    // Above zero while the run holds ticket_exchange: tickets become bonus gem value.
    double _TicketsToGemValueConversion = 0.0;
    // While the run holds ticket_goblin.
    bool _DoubleAmountGained = false;
    // The Gameplay setting "mute_ticket_drop", read again at every settings change.
    bool _MuteTicketDrop = false;
    // Real time until the pick-up sound may play again.
    GameTimer* _TicketSFXTimer = nullptr;

    // Every amount credited as tickets (after doubling), with the creature that gave it.
    Engine::Signal<std::int64_t, Creature*> TicketsGained;

    // Credits an amount: nothing for 0 or less; doubled under ticket_goblin; under
    // ticket_exchange added to the bonus gem value instead (no tickets, no signal).
    void AddTickets(std::int64_t amount, Creature* creature);

    void SaveState(Engine::BinaryWriter& file) const;
    // A cut or damaged block gives InvalidData and leaves the generator unchanged. Otherwise the
    // increases made follow from the ticket amount, and at the end of the frame the increase
    // interval and the chances are worked out again for the run.
    Engine::ErrorCode LoadState(Engine::BinaryReader& file);

    // The three chances from the base, farming_run, the ticket_odds boon, eager_passengers and
    // deal_devil; logged.
    void _CalculateDropChances();
    // The bosses per increase of the run's difficulty.
    void _SetIncreaseAmount();
    static std::int64_t IncreaseIntervalFor(int difficulty);
    void _OnGameStarted();
    void _OnCreatureKilled(Creature* creature);
    void _OnRelicsChanged();
    void _OnConfigUpdated();

protected:
    void EnterTree() override;

private:
    void Subscribe();
    void OnBossKilled(Creature* boss);

    bool _Subscribed = false;
};
