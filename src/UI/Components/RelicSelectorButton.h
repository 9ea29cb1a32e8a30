// One relic option of the relic choice window. For now it holds the relic rarity colour table
// that every screen uses to colour relic names; the option button grows around it with the
// choice window.
#pragma once

#include <map>

#include "Engine/Core/Math.h"
#include "Global/Relics/Relic.h"

class RelicSelectorButton {
public:
    // Any white, Common #d3d3d3, Uncommon #009fff, Rare #df8900, Starting #d3d3d3.
    static const std::map<RelicRarity, Engine::Color>& RelicRarityColors();
};
