// The registry of the lasting boons; see BoonDb.h.
#include "Global/Boons/BoonDb.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "Global/Boons/Implementations/BiggerLoadBoon.h"
#include "Global/Boons/Implementations/BossDamageBoon.h"
#include "Global/Boons/Implementations/BossGemValueBoon.h"
#include "Global/Boons/Implementations/CardBanishBoon.h"
#include "Global/Boons/Implementations/CarriageRefundBoon.h"
#include "Global/Boons/Implementations/CheaperAllinBoon.h"
#include "Global/Boons/Implementations/ChestRerollBoon.h"
#include "Global/Boons/Implementations/CritChanceBoon.h"
#include "Global/Boons/Implementations/EarlyBirdBoon.h"
#include "Global/Boons/Implementations/EarlyInBoon.h"
#include "Global/Boons/Implementations/EarlyRisersBoon.h"
#include "Global/Boons/Implementations/ExtraLifeBoon.h"
#include "Global/Boons/Implementations/LifeRegenBoon.h"
#include "Global/Boons/Implementations/LongGameBoon.h"
#include "Global/Boons/Implementations/RelicRerollBoon.h"
#include "Global/Boons/Implementations/RelicSlotsBoon.h"
#include "Global/Boons/Implementations/SpotterBoon.h"
#include "Global/Boons/Implementations/StartGemValueBoon.h"
#include "Global/Boons/Implementations/TicketDumpBoon.h"
#include "Global/Boons/Implementations/TicketOddsBoon.h"
#include "Global/Log.h"

namespace {

// Builds the boons once, on first use, and serves lookups, totals and the saved levels from that
// single set. Boons() exposes the fixed order, and the other functions walk it, so they act on the
// same live objects that the kinds' static getters read. Loading writes Level directly, and a
// reset takes each boon's refund before clearing it.
const Log& Logger() {
    static const Log log("BoonDb");
    return log;
}

struct Registry {
    // Owns the boons. Each sits in its own allocation, so growth of this vector moves only the
    // owners and the raw pointers in order stay valid.
    std::vector<std::unique_ptr<Boon>> owned;
    std::vector<Boon*> order;

    Registry() {
        // The order of these calls is the registry order, and so the key order ToJSON writes. A
        // boon constructor must not call BoonDb::Get, since that would re-enter the static
        // registry while it is still being built.
        Add<LifeRegenBoon>();
        Add<ChestRerollBoon>();
        Add<CardBanishBoon>();
        Add<StartGemValueBoon>();
        Add<TicketOddsBoon>();
        Add<CarriageRefundBoon>();
        Add<RelicRerollBoon>();
        Add<BossGemValueBoon>();
        Add<BossDamageBoon>();
        Add<CritChanceBoon>();
        Add<CheaperAllinBoon>();
        Add<EarlyBirdBoon>();
        Add<EarlyRisersBoon>();
        Add<SpotterBoon>();
        Add<BiggerLoadBoon>();
        Add<RelicSlotsBoon>();
        Add<EarlyInBoon>();
        Add<ExtraLifeBoon>();
        Add<LongGameBoon>();
        Add<TicketDumpBoon>();
    }
    template <class Kind>
    void Add() {
        owned.push_back(std::make_unique<Kind>());
        order.push_back(owned.back().get());
    }
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

bool AllMaxedExcept(std::initializer_list<std::string_view> skipped) {
    for (const Boon* boon : BoonDb::Boons()) {
        // Skipped boons are passed over by key, whatever their level. LongGameBoon relies on this:
        // its own level must not count towards its own unlocking.
        if (std::find(skipped.begin(), skipped.end(), boon->Key) != skipped.end()) continue;
        if (!boon->IsMaxLevel()) return false;
    }
    return true;
}

} // namespace

std::span<Boon* const> BoonDb::Boons() { return TheRegistry().order; }

Boon* BoonDb::GetBoon(std::string_view key) {
    for (Boon* boon : Boons())
        if (boon->Key == key) return boon;
    // BoonDb::Get dereferences this result unchecked, so a kind used there must be added to the
    // registry under its own ItemKey.
    return nullptr;
}

std::int64_t BoonDb::ResetAll() {
    std::int64_t total = 0;
    for (Boon* boon : Boons()) {
        // The cost has to be read before Reset, which sets the level it is computed from to 0.
        const std::int64_t cost = boon->GetCurrentLevelTotalCost();
        // The room left is compared before adding, so the sum stops at the int64 maximum instead
        // of overflowing.
        total = cost > std::numeric_limits<std::int64_t>::max() - total ? std::numeric_limits<std::int64_t>::max() : total + cost;
        boon->Reset();
    }
    return total;
}

bool BoonDb::IsAllBoonsMaxedOutExceptLongGameAndTicketDump() {
    return AllMaxedExcept({LongGameBoon::ItemKey, TicketDumpBoon::ItemKey});
}

bool BoonDb::IsAllBoonsMaxedOutExceptTicketDump() { return AllMaxedExcept({TicketDumpBoon::ItemKey}); }

int BoonDb::GetNumberOfMaxedOutBoons() {
    int maxed = 0;
    for (const Boon* boon : Boons()) maxed += boon->IsMaxLevel();
    return maxed;
}

void BoonDb::LoadFromJSON(const nlohmann::ordered_json& boons) {
    if (!boons.is_object()) {
        // A value that is not an object changes no level.
        Logger().Error("Boons are not an object: {}", boons.dump());
        return;
    }
    for (const auto& [key, value] : boons.items()) {
        Boon* boon = GetBoon(key);
        if (!boon) {
            Logger().Error("Failed to load Boon (does not exist in BoonDb): {}", key);
            continue;
        }
        if (!value.is_number()) {
            Logger().Error("Boon '{}' has no level: {}; it keeps level {}", key, value.dump(), boon->Level);
            continue;
        }
        // A damaged profile may hold any number; beyond the table a level would price refunds
        // and bonuses it was never bought for.
        const double read = std::trunc(value.get<double>());
        // The clamp is done on the double, before the cast, because converting NaN or a number too
        // large for an int is undefined. With a maximum of 5, 7 becomes 5 and -1 becomes 0.
        const double clamped = std::isnan(read) ? 0.0 : std::clamp(read, 0.0, static_cast<double>(boon->MaxLevel));
        // Read is already truncated, so 3.7 loads as 3 without a warning. NaN differs from
        // everything, so it does warn.
        if (clamped != read)
            Logger().Warn("Boon '{}' read with level {}, outside 0..{}; set to {}", key, value.dump(), boon->MaxLevel,
                          static_cast<int>(clamped));
        boon->Level = static_cast<int>(clamped);
    }
}

nlohmann::ordered_json BoonDb::ToJSON() {
    nlohmann::ordered_json boons = nlohmann::ordered_json::object();
    // The ordered JSON type keeps insertion order, so the keys come out in registry order.
    for (const Boon* boon : Boons()) boons[boon->Key] = boon->Level;
    return boons;
}
