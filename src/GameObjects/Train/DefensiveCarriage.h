// A weapon unit of a carriage. For now its range, which the match's target searches read; its
// targeting, firing, damage meter and merge state grow here.
#pragma once

#include "Engine/Core/Signal.h"
#include "GameObjects/Train/CarriageUnit.h"

class Creature;

class DefensiveCarriage : public CarriageUnit {
public:
    explicit DefensiveCarriage(std::string name = "DefensiveCarriage") : CarriageUnit(std::move(name)) {}

    // Map units.
    double MinRange = 0.0;
    double MaxRange = 0.0;
    double AreaOfEffect = 0.0;

    // The carriage's range as it stands now, for testing many creatures against it.
    struct Range {
        Engine::Vector2 from;
        double minSq = 0.0;
        double maxSq = 0.0;
        bool Holds(const Creature* creature) const;
    };
    Range GetRange() const;

    // The creature is alive and its squared distance from the carriage lies within the squared
    // minimum and maximum range, both ends included; false for no creature.
    bool IsInRangeOfTarget(const Creature* creature) const { return GetRange().Holds(creature); }

    // ---- what relics hear of its hits ----
    // The outcome of its last critical-strike roll.
    bool LastAttackWasCrit = false;
    // Every creature its damage killed.
    Engine::Signal<Creature*> CreatureKilled;
    // A boss killed by one of its direct hits.
    Engine::Signal<Creature*> BossKilled;
    // A creature struck by one of its critical attacks, with the damage.
    Engine::Signal<Creature*, double> CriticalStrikeDelivered;

    DefensiveCarriage* AsDefensive() override { return this; }
};
