// The registry of the twenty lasting boons: one instance per kind for the whole process, in a
// fixed order that every iteration follows (the profile piece, the refund, the counts), and
// the profile piece itself. Main thread only.
//
// Profile piece, the member "Boons" of the profile's JSON object (MetaData.h): an object from
// every boon key, in registry order, to its level as a whole number; all twenty keys are
// always written. Reading takes the entries in the object's order: a key no boon has is
// logged and skipped, a level that is not a number is logged and skipped, and a level outside
// 0..the boon's maximum is clamped into it with a warning. Boons it does not name keep their
// level.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Global/Boons/Boon.h"

class BoonDb {
public:
    static constexpr std::size_t Count = 20;

    // The twenty boons in registry order.
    static std::span<Boon* const> Boons();
    // The boon of the key, or none.
    static Boon* GetBoon(std::string_view key);
    // The one instance of a kind (the kind names its key as ItemKey).
    template <class Kind>
    static Kind& Get() {
        static Kind& kind = static_cast<Kind&>(*GetBoon(Kind::ItemKey));
        return kind;
    }

    // Every boon back to level 0; the tickets their levels cost, summed in registry order.
    static std::int64_t ResetAll();
    static bool IsAllBoonsMaxedOutExceptLongGameAndTicketDump();
    static bool IsAllBoonsMaxedOutExceptTicketDump();
    static int GetNumberOfMaxedOutBoons();

    static void LoadFromJSON(const nlohmann::ordered_json& boons);
    static nlohmann::ordered_json ToJSON();
};
