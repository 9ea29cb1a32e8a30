// The early-in boon ("early_in"): the seconds it takes off a new run's first all-in cooldown
// (3600 s without it). Locked until the profile has unlocked the all-in opener.
#pragma once

#include "Global/Boons/BoonDb.h"

class EarlyInBoon : public Boon {
public:
    static constexpr const char* ItemKey = "early_in";
    static constexpr double StartingCooldownSeconds = 3600.0;

    EarlyInBoon();

    static double GetAllInCooldownReduction() { return BoonDb::Get<EarlyInBoon>().GetValue(); }

    bool IsUnlocked() const override;
    // "value": the first cooldown in whole minutes.
    std::string GetFormattedDescription(bool preview = false) const override;
};
