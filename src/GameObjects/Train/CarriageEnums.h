// The kinds, rarities and targeting rules of carriages, shared by the catalogue, the shells,
// the units, the chest offers and the interface. The numbers are stored in run saves.
#pragma once

#include <cstdint>

// Rarity of a carriage kind.
enum class CarriageQuality : int { Invalid = -1, Common = 0, Uncommon = 1, Rare = 2, VeryRare = 3, SuperRare = 4 };

// Which unit family a carriage carries: weapon units are Defensive, money units Economic; the
// engine has none.
enum class CarriageType : int { None = 0, Defensive = 1, Economic = 2 };

// How a weapon unit picks its target; saved as 8 bits.
enum class TargetingType : std::uint8_t {
    Smart = 0,
    Nearest = 1,
    Farthest = 2,
    HighestHealth = 3,
    LowestHealth = 4,
    ClosestToObjective = 5,
    Strongest = 6,
    LargestClump = 7,
};
