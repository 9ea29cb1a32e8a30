#include "GameObjects/Creatures/CreatureRef.h"

#include "GameObjects/Creatures/Creature.h"

CreatureRef::CreatureRef(Creature* creature) : _Ref(creature), _Id(creature ? creature->Id : -1) {}

Creature* CreatureRef::Get() const {
    Creature* creature = _Ref.Get();
    if (!creature || _Id < 0 || creature->Id != _Id || creature->IsQueuedForDeletion() || !creature->IsInsideTree())
        return nullptr;
    return creature;
}

bool CreatureRef::IsAlive() const {
    const Creature* creature = Get();
    return creature && creature->IsAlive();
}
