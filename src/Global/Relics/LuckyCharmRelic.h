// The lucky-charm relic ("lucky_charm"), reduced for now to its ownership query and the two
// rarity tables of the first boss chest: the ordinary odds and the better odds the relic gives
// once per match. Both list Common, Uncommon and Rare in that order.
#pragma once

#include <array>
#include <utility>

#include "Global/Relics/Relic.h"

class LuckyCharmRelic {
public:
    static constexpr const char* Key = "lucky_charm";
    using Odds = std::array<std::pair<RelicRarity, double>, 3>;
    static constexpr Odds FirstChestOdds{{{RelicRarity::Common, 0.65}, {RelicRarity::Uncommon, 0.25}, {RelicRarity::Rare, 0.1}}};
    static constexpr Odds LuckyCharmOdds{{{RelicRarity::Common, 0.5}, {RelicRarity::Uncommon, 0.3}, {RelicRarity::Rare, 0.2}}};
    static bool IsOwned() { return Relic::IsKeyOwned(Key); }
};
