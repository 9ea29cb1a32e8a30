// The player's train on its track. For now a bare object the registry can point at, with the
// unit count that the director's carriage-count pressure reads; the train's carriages and
// movement grow here.
#pragma once

#include "Engine/Core/Node.h"

class Train : public Engine::Node {
public:
    // The most units a train holds, the engine included.
    static constexpr int c_MaxCarriageCount = 40;

    Train() : Engine::Node("Train") {}

    // Units of the train, the engine included. Until carriages can be added the number stands
    // in for the list of units; tests set it directly.
    int UnitCount = 1;
    int Count() const { return UnitCount; }
    // The carriages behind the engine.
    int CarriageCount() const { return Count() - 1; }

    // Raises every carriage below the shop level to it (celebrating the first one raised);
    // true when any carriage changed. Until carriages can be held there is nothing to raise.
    bool UpgradeCarriagesBelowShopLevel(bool show_celebration = false) {
        (void)show_celebration;
        return false;
    }
};
