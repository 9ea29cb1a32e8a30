// The double-dice relic ("double_dice"): while held, a chest roll tries its pity card twice
// instead of once. Owning it is the whole effect; the catalogue's chest roll and the all-in
// simulation ask IsOwned.
#pragma once

#include "Global/Relics/Relic.h"

class DoubleDiceRelic : public Relic {
public:
    static constexpr const char* Key = "double_dice";
    DoubleDiceRelic() : Relic(Key) { Rarity = RelicRarity::Rare; }
    static bool IsOwned() { return Relic::IsKeyOwned(Key); }
};
