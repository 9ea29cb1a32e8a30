// The crit-chance boon ("crit_chance"): the shares of critical chance (its value in percent)
// and critical damage (ten times that) that a new run starts with.
#pragma once

#include "Global/Boons/BoonDb.h"

class CritChanceBoon : public Boon {
public:
    static constexpr const char* ItemKey = "crit_chance";

    CritChanceBoon();

    static double GetCritChance() { return BoonDb::Get<CritChanceBoon>().GetValue() / 100.0; }
    static double GetCritDamage() { return GetCritChance() * 10.0; }

    std::string GetFormattedDescription(bool preview = false) const override;
};
