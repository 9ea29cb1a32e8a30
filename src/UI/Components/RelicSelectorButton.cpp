#include "UI/Components/RelicSelectorButton.h"

const std::map<RelicRarity, Engine::Color>& RelicSelectorButton::RelicRarityColors() {
    using R = RelicRarity;
    static const std::map<RelicRarity, Engine::Color> colors = {
        {R::Any, Engine::Color{1, 1, 1, 1}},        {R::Common, Engine::Color::FromRgb(0xd3d3d3)},
        {R::Uncommon, Engine::Color::FromRgb(0x009fff)}, {R::Rare, Engine::Color::FromRgb(0xdf8900)},
        {R::Starting, Engine::Color::FromRgb(0xd3d3d3)},
    };
    return colors;
}
