// The on-the-house relic ("on_the_house"): while held, taking a chest card that completes a
// merge does not count as opening a chest, so the chest price does not rise. Owning it is the
// whole effect; the chest dialogs and the all-in simulation ask IsOwned.
#pragma once

#include "Global/Relics/Relic.h"

class OnTheHouseRelic : public Relic {
public:
    static constexpr const char* Key = "on_the_house";
    OnTheHouseRelic() : Relic(Key) { Rarity = RelicRarity::Rare; }
    // The relic bar of the current world holds it.
    static bool IsOwned() { return Relic::IsKeyOwned(Key); }
};
