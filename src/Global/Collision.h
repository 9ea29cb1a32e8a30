// Physics layer numbers of the game's bodies and areas, counted from 1.
#pragma once

#include <cstdint>

class Collision {
public:
    enum Layer : int {
        Creatures = 1,
        Objective = 2,
        Train = 3,
        EnemyProjectiles = 4,
        AllyProjectiles = 5,
        Gems = 6,
        PowerUps = 7,
    };
    // The bit of a layer in a 32-bit layer or mask value.
    static constexpr std::uint32_t Bit(Layer layer) { return 1u << (static_cast<int>(layer) - 1); }
};
