// The dual-wield relic ("dual_wield"): the bounty hunter fires from both hands. Only whether it
// is held is read; its merge into the mecha hunter is the relic catalogue's.
#pragma once

#include "Global/Relics/Relic.h"

class DualWieldRelic : public Relic {
public:
    static constexpr const char* Key = "dual_wield";

    DualWieldRelic();

    // Whether the current world's relic bar holds it.
    static bool IsOwned() { return IsKeyOwned(Key); }
};
