// The on-the-house relic ("on_the_house"): while held, taking a chest card that completes a
// merge does not count as opening a chest, so the chest price does not rise.
#pragma once

#include "Global/Relics/Relic.h"

class OnTheHouseRelic {
public:
    static constexpr const char* Key = "on_the_house";
    // The relic bar of the current world holds it.
    static bool IsOwned() { return Relic::IsKeyOwned(Key); }
};
