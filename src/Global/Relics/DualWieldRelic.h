// The dual-wield relic ("dual_wield"): the bounty hunter fires from both hands. Only whether it
// is held is read. Taking it raises the strongest bounty hunter or hands out one; with
// penetrating bullets and serrated rounds it merges into the mecha hunter.
#pragma once

#include <cstdint>
#include <string>

#include "Global/Relics/Relic.h"

class DualWieldRelic : public Relic {
public:
    static constexpr const char* Key = "dual_wield";
    static constexpr const char* BountyHunterKey = "bounty_hunter";

    DualWieldRelic();

    // Whether the current world's relic bar holds it.
    static bool IsOwned() { return IsKeyOwned(Key); }

    void OnAcquired() override;
    std::string DescribeAt(std::int64_t count, bool preview) const override;
    std::string GainTextAt(std::int64_t count) const override;
};
