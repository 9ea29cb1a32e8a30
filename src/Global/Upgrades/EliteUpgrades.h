// The elite upgrades offered once the basic ones are maxed. For now the run reset the registry
// calls; the upgrades themselves grow here.
#pragma once

class EliteUpgrades {
public:
    static void NewGame() {}
};
