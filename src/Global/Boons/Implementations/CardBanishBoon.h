// The card-banish boon ("card_banish"): its whole value is added to a new run's banishes at its
// first chest.
#pragma once

#include <cstdint>

#include "Global/Boons/BoonDb.h"

class CardBanishBoon : public Boon {
public:
    static constexpr const char* ItemKey = "card_banish";

    CardBanishBoon() : Boon(ItemKey) {
        CostTable = {0, 50, 200, 500, 1000, 2500};
        ValueTable = {0, 1, 2, 3, 4, 5};
    }
};
