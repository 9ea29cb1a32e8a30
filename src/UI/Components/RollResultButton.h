// The card of one rolled carriage in the chest dialogs. For now it holds the three rarity
// colour tables that the game's screens use to colour carriage cards, borders and names;
// the card itself grows around them with the chest dialogs.
#pragma once

#include <map>

#include "Engine/Core/Math.h"
#include "GameObjects/Train/CarriageEnums.h"

class RollResultButton {
public:
    // Card backgrounds, borders and name tints by rarity; Invalid is fully transparent.
    static const std::map<CarriageQuality, Engine::Color>& RarityColors();
    static const std::map<CarriageQuality, Engine::Color>& RarityBorderColors();
    static const std::map<CarriageQuality, Engine::Color>& RarityNameColors();
};
