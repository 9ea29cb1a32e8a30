// The one node in the frame that advances a creature's debuffs: a child of the creature, after
// its sprite and the other children it had when its first debuff of a life came, that calls
// the creature's debuff pass once a frame (Creature::AdvanceDebuffs) and rests while the
// creature holds no debuff. The debuffs themselves never run in the frame on their own.
#pragma once

#include "Engine/Core/Node.h"

class Creature;

class DebuffClock : public Engine::Node {
public:
    explicit DebuffClock(Creature& creature);

    // Called in the frames to come (a debuff came), or passed by until woken (none left).
    void Wake() { SetProcessIdle(false); }
    void Rest() { SetProcessIdle(true); }

protected:
    void Process(double delta) override;

private:
    Creature& _Creature;
};
