// The values of one carriage kind at one star level, passed between the catalogue, the chest
// offers, relics, the train and the interface panels. FromKey fills it by building a
// throw-away carriage of the kind that never enters the world and reading its unit; the
// carriage is freed at the end of the frame. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "GameObjects/Train/AttackRecord.h"
#include "GameObjects/Train/CarriageEnums.h"
#include "GameObjects/Train/CarriageUnit.h"
#include "Util/LargeNumber.h"

namespace Engine {
class Texture;
}

class CarriageDetails {
public:
    std::string Key;
    std::int64_t StarLevel = 1;
    CarriageType Type = CarriageType::Defensive;
    CarriageQuality Quality = CarriageQuality::Common;
    // Weapon units only: base values at the star level, before relic and percentage bonuses.
    double Damage = 0.0;
    // At most 5 attacks per second.
    double AttackSpeed = 0.0;
    double MinRange = 0.0;
    double MaxRange = 0.0;
    double CriticalStrikeChance = 0.0;
    double AreaOfEffect = 0.0;
    TargetingType DefaultTargeting = TargetingType::Smart;
    // Attack sound path, empty for none.
    std::string SFX;
    // The catalogue row's attack values (empty for money kinds).
    AttackRecord BaseAttackStats;
    // Set on a pity pick of the chest offers.
    bool PityFlag = false;
    LargeNumber MoneyGenerated;
    // "investment" only: its most gold per minute and its share of gold at the star level.
    LargeNumber MoneyGenerationCap;
    double GoldPercentGenerated = 0.0;
    bool IsMergeOnly = false;

    // The record of a catalogue key at a star level. A key outside the catalogue gives a
    // record with only its key and star level (and a logged warning).
    static CarriageDetails FromKey(const std::string& key, std::int64_t star_level = 1);

    std::string DisplayName() const;
    std::string Description() const;
    bool GeneratesMoney() const;
    std::string CarriageTopTextureResourcePath() const;
    std::shared_ptr<Engine::Texture> CarriageTopTexture() const;
    // Each builds another throw-away carriage (at star level 1 and at the record's level).
    bool IsEffectOpacityConfigurable() const;
    CustomDataFields GetCustomDataFields() const;
};
