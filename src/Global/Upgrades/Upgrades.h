// The basic upgrades bought with gold during a run. For now the run reset the registry calls;
// the upgrades themselves grow here.
#pragma once

class Upgrades {
public:
    // Every basic upgrade back to level 0.
    static void NewGame() {}
};
