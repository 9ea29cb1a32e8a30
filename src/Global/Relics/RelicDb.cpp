#include "Global/Relics/RelicDb.h"

#include <array>

RelicRarity RelicDb::GetRelicRarity(std::string_view key) {
    static constexpr std::array<std::string_view, 4> StartingRelics = {"cog_wheel", "lucky_charm", "quick_run", "right_hand"};
    for (std::string_view starting : StartingRelics)
        if (key == starting) return RelicRarity::Starting;
    return RelicRarity::Any;
}
