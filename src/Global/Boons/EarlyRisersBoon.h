// The early-risers boon, reduced for now to the miners a run starts with (0 at level 0).
#pragma once

#include <cstdint>

class EarlyRisersBoon {
public:
    static inline std::int64_t Value = 0;
    static std::int64_t GetStartingMiners() { return Value; }
};
