// The lucky-charm relic ("lucky_charm"), a starting relic: better rarity odds for the relic
// chest of the run's first boss. Both tables list Common, Uncommon and Rare in that order; the
// game scene draws from LuckyCharmOdds while the relic is held, else from FirstChestOdds.
#pragma once

#include <array>
#include <utility>

#include "Global/Relics/Relic.h"

class LuckyCharmRelic : public Relic {
public:
    static constexpr const char* Key = "lucky_charm";
    using Odds = std::array<std::pair<RelicRarity, double>, 3>;
    static constexpr Odds FirstChestOdds{{{RelicRarity::Common, 0.65}, {RelicRarity::Uncommon, 0.25}, {RelicRarity::Rare, 0.1}}};
    static constexpr Odds LuckyCharmOdds{{{RelicRarity::Common, 0.5}, {RelicRarity::Uncommon, 0.3}, {RelicRarity::Rare, 0.2}}};

    LuckyCharmRelic() : Relic(Key) {
        Rarity = RelicRarity::Starting;
        AppearsInShop = false;
    }
    static bool IsOwned() { return Relic::IsKeyOwned(Key); }
};
