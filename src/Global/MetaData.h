// The lasting profile, reduced for now to what the run statistics read: the player's level
// and the experience constant of the beginner bonus. The profile's own issue fills it in.
#pragma once

#include <cstdint>

class MetaData {
public:
    static constexpr double BaseExp = 40.0;

    // The player's level; 0 for a new profile.
    std::int64_t Level = 0;
};
