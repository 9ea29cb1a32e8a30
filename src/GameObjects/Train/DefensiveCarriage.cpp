#include "GameObjects/Train/DefensiveCarriage.h"

#include "GameObjects/Creatures/Creature.h"

bool DefensiveCarriage::IsInRangeOfTarget(const Creature* creature) const {
    if (!creature || !creature->IsAlive()) return false;
    const double d = static_cast<double>(GetGlobalPosition().DistanceSquaredTo(creature->GetGlobalPosition()));
    return d >= MinRange * MinRange && d <= MaxRange * MaxRange;
}
