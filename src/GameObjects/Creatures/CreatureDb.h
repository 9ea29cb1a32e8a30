// The creature table and the boss queues. For now the run reset the registry calls and the
// start-up preload; the table grows here.
#pragma once

class CreatureDb {
public:
    // The boss queues refilled and the last spawned boss forgotten.
    static void NewGame() {}
    // Loads every creature's sprite layout and sound into the resource cache (the table has
    // no creatures yet).
    static void PreloadCreatureScenes() {}
};
