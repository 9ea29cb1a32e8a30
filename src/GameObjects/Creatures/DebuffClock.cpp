/*
 * Passes each processed frame's delta to the creature's debuff pass while awake.
 */
#include "GameObjects/Creatures/DebuffClock.h"

#include "GameObjects/Creatures/Creature.h"

DebuffClock::DebuffClock(Creature& creature) : Engine::Node("DebuffClock"), _Creature(creature) { SetProcess(true); }

void DebuffClock::Process(double delta) { _Creature.AdvanceDebuffs(delta); }
