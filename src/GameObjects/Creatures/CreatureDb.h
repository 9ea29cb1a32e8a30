// The creature table and the boss queues. For now the run reset the registry calls.
#pragma once

class CreatureDb {
public:
    // The boss queues refilled and the last spawned boss forgotten.
    static void NewGame() {}
};
