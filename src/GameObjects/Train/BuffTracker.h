// A small companion a unit layout may place directly under a carriage's unit: it follows the
// unit's place on the train and adds up the relic damage bonuses that apply to it, for display.
// No other part of the game reads its fields; the weapon unit computes its own bonuses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Node.h"
#include "Engine/Core/Signal.h"

class Creature;
class TrainCarriage;

class BuffTracker : public Engine::Node {
public:
    explicit BuffTracker(std::string name = "BuffTracker");
    ~BuffTracker() override;

    // The unit's key, copied when it enters the world.
    std::string Key;
    // Reset on every recalculation; no relic raises it.
    std::int64_t BonusDamage = 0;
    // The relic damage percentage for this unit.
    double BonusPercentDamage = 0.0;
    // Gem-dropping bosses the unit killed since it entered the world.
    std::int64_t BossesKilled = 0;
    // The index of the unit's carriage on the train (from 1), -1 when not found.
    int CarriageIndex = -1;
    // The parent is a weapon unit.
    bool IsDefensive = false;

    // After every recalculation.
    Engine::Signal<> BonusesRecalculated;

    // Adds up the held relics' shares in the relic bar's order, then BonusesRecalculated.
    void RecalculateBonuses();
    // The carriage one place ahead of its own (never the engine), or none.
    TrainCarriage* GetPreviousCarriage() const;
    // Finds CarriageIndex again.
    void FindCarriageIndex();

protected:
    void EnterTree() override;
    void ExitTree() override;

private:
    TrainCarriage* _OwnCarriage() const;
    void _OnCreatureKilled(Creature* creature);
    void _Disconnect();

    std::vector<Engine::Connection> _Connections;
};
