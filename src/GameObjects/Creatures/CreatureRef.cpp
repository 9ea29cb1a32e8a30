/*
 * Ties a creature pointer to its life token and id, and tests both at each use before handing the
 * pointer out.
 */
#include "GameObjects/Creatures/CreatureRef.h"

#include "GameObjects/Creatures/Creature.h"

CreatureRef::CreatureRef(Creature* creature) : _Creature(creature), _Id(creature ? creature->Id : -1) {
    if (!creature) return;
    const std::shared_ptr<Engine::ObjectLife>& life = creature->GetLife();
    _Life = life;
    _LifeState = life.get();
}

Creature* CreatureRef::Get() const {
    // The expiry test must come before the life state is read, because the plain pointer is valid
    // only while the token exists.
    if (_Id < 0 || _Life.expired() || !_LifeState->alive || _LifeState->queuedForDeletion) return nullptr;
    Creature* creature = _Creature;
    if (creature->Id != _Id || !creature->IsInsideTree()) return nullptr;
    return creature;
}

bool CreatureRef::IsAlive() const {
    const Creature* creature = Get();
    return creature && creature->IsAlive();
}
