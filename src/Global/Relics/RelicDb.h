// The relic table, for now only what the unlock cards ask of it: the rarity of a relic key.
// The four relics a run can start with are Starting; every other key answers Any until the
// relic kinds and their table are built here.
#pragma once

#include <string_view>

// Values as the relic table and the run save know them.
enum class RelicRarity : int { Any = -1, Common = 0, Uncommon = 1, Rare = 2, Starting = 3 };

class RelicDb {
public:
    // Any for a key without a relic.
    static RelicRarity GetRelicRarity(std::string_view key);
};
