// The carriage-refund boon ("carriage_refund"): every time a run's count of destroyed carriages
// (in star-level-1 carriages) passes a multiple of the boon's value, the run gains free rolls
// from its rerolls table. Level 0 gives no refund.
#pragma once

#include <array>
#include <cstdint>

#include "Global/Boons/BoonDb.h"

class CarriageRefundBoon : public Boon {
public:
    static constexpr const char* ItemKey = "carriage_refund";
    static constexpr std::array<std::int64_t, 6> RerollsTable{0, 1, 1, 2, 2, 3};

    CarriageRefundBoon();

    // The destroyed carriages per refund (0: none) and the free rolls of one refund.
    static std::int64_t GetCarriagesDestroyedUntilRefund() { return BoonDb::Get<CarriageRefundBoon>().GetIValue(); }
    static std::int64_t GetRerollsAmount() { return RerollsAt(BoonDb::Get<CarriageRefundBoon>().Level); }
    static std::int64_t RerollsAt(int level);

    std::string GetFormattedDescription(bool preview = false) const override;
};
