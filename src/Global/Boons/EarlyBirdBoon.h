// The early-bird boon, reduced for now to whether it is active (a level above 0) and its first
// chest rerolls.
#pragma once

#include <cstdint>

class EarlyBirdBoon {
public:
    static inline int Level = 0;
    static bool IsActive() { return Level > 0; }
    static std::int64_t GetFirstChestRerolls() { return Level; }
};
