#include "GameObjects/Train/DefensiveCarriage.h"

#include "GameObjects/Creatures/Creature.h"

DefensiveCarriage::Range DefensiveCarriage::GetRange() const {
    return {GetGlobalPosition(), MinRange * MinRange, MaxRange * MaxRange};
}

bool DefensiveCarriage::Range::Holds(const Creature* creature) const {
    if (!creature || !creature->IsAlive()) return false;
    const double d = static_cast<double>(from.DistanceSquaredTo(creature->MapPosition()));
    return d >= minSq && d <= maxSq;
}
