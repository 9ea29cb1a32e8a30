// The cheaper-all-in boon ("cheaper_allin"): its value comes off the all-in opener's chest
// price factor. Locked until the profile has unlocked the all-in opener.
#pragma once

#include "Global/Boons/BoonDb.h"

class CheaperAllinBoon : public Boon {
public:
    static constexpr const char* ItemKey = "cheaper_allin";

    CheaperAllinBoon();

    static double GetAllInDiscount() { return BoonDb::Get<CheaperAllinBoon>().GetValue(); }

    bool IsUnlocked() const override;
};
