// The card of one rolled carriage in the chest dialogs. For now it holds the three rarity
// colour tables that the game's screens use to colour carriage cards, borders and names;
// the card itself grows around them with the chest dialogs.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Engine/Core/Math.h"
#include "GameObjects/Train/CarriageEnums.h"

class CarriageDetails;

class RollResultButton {
public:
    // Card backgrounds, borders and name tints by rarity; Invalid is fully transparent.
    static const std::map<CarriageQuality, Engine::Color>& RarityColors();
    static const std::map<CarriageQuality, Engine::Color>& RarityBorderColors();
    static const std::map<CarriageQuality, Engine::Color>& RarityNameColors();
    // The tint and the background of a disabled card.
    static constexpr Engine::Color c_ModulationDisabled = Engine::Color::FromRgb(0xa9a9a9);

    // The card's style backgrounds from its base colour: focus is a fifth of the way toward
    // white with half the alpha; pressed is a quarter darker in each channel (not below 0).
    static Engine::Color FocusColor(const Engine::Color& base);
    static Engine::Color PressedColor(const Engine::Color& base);
    // The bare name at star level 1 or less, else "Name (level)".
    static std::string HeaderText(const CarriageDetails& details);

    // How many carriages of the record's kind at the star level (the record's own when not
    // positive) the player's train holds, engine excluded, modulo the three that merge; 0
    // without a train.
    static int GetNumberUntilUpgrade(const CarriageDetails& details, std::int64_t star_level = -1);
    // Taking the record completes a merge: two equal carriages already wait on the train.
    static bool CompletesMerge(const CarriageDetails& details);
    // The card's owned line: the rainbow upgrade text when taking the record completes a merge
    // (then is_upgrade is set), else "owned / 3", followed once the train holds three or more
    // level-one carriages' worth of the kind by their total against the next level's.
    static std::string OwnedText(const CarriageDetails& details, bool& is_upgrade);
};
