// The rising "+N" over a creature that dropped tickets. For now it counts what it was asked to
// show; its label, rise and fade grow here.
#pragma once

#include <cstdint>

#include "Engine/Core/Math.h"

class TicketGainedPopup {
public:
    // Shows the amount rising from the world position.
    static void ShowPopup(std::int64_t amount, Engine::Vector2 world_position) {
        (void)world_position;
        ++ShownCount;
        LastAmount = amount;
    }
    static inline std::int64_t ShownCount = 0;
    static inline std::int64_t LastAmount = 0;
};
