// The chest-reroll boon ("chest_reroll"): every gem-dropping boss grants its value in free
// rolls; read through its whole value.
#pragma once

#include <cstdint>

#include "Global/Boons/BoonDb.h"

class ChestRerollBoon : public Boon {
public:
    static constexpr const char* ItemKey = "chest_reroll";

    ChestRerollBoon() : Boon(ItemKey) {
        CostTable = {0, 100, 250, 500, 750, 1000};
        ValueTable = {0, 2, 4, 6, 8, 10};
    }
};
