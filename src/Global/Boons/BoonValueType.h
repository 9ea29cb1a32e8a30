// How a boon's value is printed when it is not a percentage: a whole number or two decimals.
#pragma once

enum class BoonValueType : int { Float = 0, Int = 1 };
