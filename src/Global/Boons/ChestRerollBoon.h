// The chest-reroll boon ("chest_reroll"), reduced for now to its level and the free rolls that
// each gem-dropping boss grants: 2, 4, 6, 8 or 10 at levels 1 to 5.
#pragma once

#include <cstdint>

class ChestRerollBoon {
public:
    static constexpr const char* Key = "chest_reroll";
    static inline int Level = 0;
    static std::int64_t GetIValue() { return Level <= 0 ? 0 : 2 * static_cast<std::int64_t>(Level); }
};
