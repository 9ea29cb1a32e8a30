// A unit of the train, reduced for now to the star level that the star-up score reads.
#pragma once

#include <cstdint>

class TrainCarriage {
public:
    // Counts from 1.
    std::int64_t StarLevel = 1;
};
