// The table of lasting boons. For now the two boons whose value the match reads by key; the
// other boons and the profile's boon file grow here.
#pragma once

#include <string_view>

#include "Global/Boons/Boon.h"

class BoonDb {
public:
    // The boon of the key, or null.
    static Boon* GetBoon(std::string_view key) {
        static Boon startGemValue("start_gem_value");
        static Boon cardBanish("card_banish");
        if (key == startGemValue.Key) return &startGemValue;
        if (key == cardBanish.Key) return &cardBanish;
        return nullptr;
    }
};
