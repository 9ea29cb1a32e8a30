// The long-game boon ("long_game"): the highest game speed a run offers, 3x without it.
// Locked until every other boon but the ticket dump is at its maximum; asked afresh each time,
// so selling a level elsewhere locks it again while it keeps its own levels.
#pragma once

#include "Global/Boons/BoonDb.h"

class LongGameBoon : public Boon {
public:
    static constexpr const char* ItemKey = "long_game";
    static constexpr double DefaultMaxSpeed = 3.0;

    LongGameBoon();

    static double GetMaxSpeedIncrease() {
        const LongGameBoon& boon = BoonDb::Get<LongGameBoon>();
        return boon.Level <= 0 ? DefaultMaxSpeed : boon.GetValue();
    }

    bool IsUnlocked() const override;
    // "value": the top speed with one decimal; no preview at the maximum.
    std::string GetFormattedDescription(bool preview = false) const override;
};
