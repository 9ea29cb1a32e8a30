/*
 * Sorts gem values into tiers against a table of bounds that is built from the enumerators on
 * first use. ForValue hands out pointers into that table, which stay valid because it is a static
 * that is never changed.
 */
#include "GameObjects/Items/GemType.h"

namespace {
struct Bounds {
    std::array<LargeNumber, GemTypes::InOrder.size()> lowest;
    std::array<LargeNumber, GemTypes::InOrder.size()> highest;
};

const Bounds& TierBounds() {
    static const Bounds bounds = [] {
        Bounds b;
        for (std::size_t i = 0; i < GemTypes::InOrder.size(); ++i) {
            b.lowest[i] = LargeNumber::from_int(static_cast<int>(GemTypes::InOrder[i]));
            // Blue's highest becomes 50 - 1 = 49. The last tier's 0 is only a filler, which
            // ForValue replaces with a null pointer.
            b.highest[i] = i + 1 < GemTypes::InOrder.size()
                               ? LargeNumber::from_int(static_cast<int>(GemTypes::InOrder[i + 1]) - 1)
                               : LargeNumber::from_int(0);
        }
        return b;
    }();
    return bounds;
}
} // namespace

GemTier GemTypes::ForValue(const LargeNumber& value) {
    const Bounds& bounds = TierBounds();
    // Walk up until a tier's lowest value is above the gem's; the tier before is the gem's.
    std::size_t tier = 0;
    // Starting at 1 leaves anything below Red, even a negative value, in Blue. A value of 250
    // passes Red, Green and Yellow and stops at Pink's 500, giving tier 3 and CellX 96.
    for (std::size_t i = 1; i < InOrder.size(); ++i) {
        if (bounds.lowest[i].is_greater_than(value)) break;
        tier = i;
    }
    GemTier result;
    result.Type = InOrder[tier];
    result.Lowest = &bounds.lowest[tier];
    result.Highest = tier + 1 < InOrder.size() ? &bounds.highest[tier] : nullptr;
    result.CellX = static_cast<float>(tier) * CellSize;
    return result;
}

std::size_t GemTypes::IndexOf(GemType type) {
    for (std::size_t i = 0; i < InOrder.size(); ++i)
        if (InOrder[i] == type) return i;
    return 0;
}

const char* GemTypes::Name(GemType type) {
    switch (type) {
    case GemType::Blue: return "Blue";
    case GemType::Red: return "Red";
    case GemType::Green: return "Green";
    case GemType::Yellow: return "Yellow";
    case GemType::Pink: return "Pink";
    case GemType::Orange: return "Orange";
    case GemType::Purple: return "Purple";
    }
    return "Blue";
}
