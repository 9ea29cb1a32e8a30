// The tiers of a gem. Each enumerator's value is the lowest gem value of its tier; a gem takes
// the highest tier whose lowest value it reaches (0 or less counts as Blue). Each tier shows one
// 32 x 32 cell of the gem sheet, all in one row, in the order below.
#pragma once

#include <array>
#include <cstddef>

#include "Util/LargeNumber.h"

enum class GemType : int { Blue = 1, Red = 50, Green = 100, Yellow = 250, Pink = 500, Orange = 1000, Purple = 5000 };

struct GemTier {
    GemType Type = GemType::Blue;
    // The lowest value of the tier, and the highest (the next tier's lowest minus 1). Purple has
    // no highest value: HasHighest is false there.
    const LargeNumber* Lowest = nullptr;
    const LargeNumber* Highest = nullptr;
    bool HasHighest() const { return Highest != nullptr; }
    // Left edge of the tier's cell on the gem sheet (top edge 0).
    float CellX = 0.0f;
};

namespace GemTypes {
inline constexpr std::array<GemType, 7> InOrder{GemType::Blue,   GemType::Red,    GemType::Green, GemType::Yellow,
                                                GemType::Pink,   GemType::Orange, GemType::Purple};
inline constexpr float CellSize = 32.0f;

// The tier a value falls in, found by comparing whole numbers, so a value of any size has one.
GemTier ForValue(const LargeNumber& value);
// The tier's place in InOrder.
std::size_t IndexOf(GemType type);
const char* Name(GemType type);
} // namespace GemTypes
