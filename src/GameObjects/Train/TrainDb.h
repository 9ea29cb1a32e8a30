// The carriage catalogue and its per-run lists. For now the run reset the registry calls.
#pragma once

class TrainDb {
public:
    // The banished carriages and the merge display list emptied.
    static void NewGame() {}
};
