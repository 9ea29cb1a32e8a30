// How a basic upgrade's value is shown; the numbers are stored in the run save's records.
#pragma once

#include <cstdint>

enum class UpgradeValueType : std::uint8_t {
    Int = 2,   // a whole number
    Float = 3, // a real (two decimals, or a percentage)
};
