// The base attack values of a weapon kind as the catalogue holds them. Every value is optional:
// an absent value stays distinct from 0, and the weapon unit applies its own default when it
// reads the record. An empty SFX means the kind makes no attack sound; an absent one means
// the kind's default sound path.
#pragma once

#include <optional>
#include <string>

#include "GameObjects/Train/CarriageEnums.h"

struct AttackRecord {
    std::optional<double> Damage = std::nullopt;
    // Attacks per second.
    std::optional<double> AttackSpeed = std::nullopt;
    std::optional<double> MinRange = std::nullopt;
    std::optional<double> MaxRange = std::nullopt;
    std::optional<double> CriticalStrikeChance = std::nullopt;
    // Diameter of the area a hit covers.
    std::optional<double> AreaOfEffect = std::nullopt;
    std::optional<bool> IsSingleTarget = std::nullopt;
    std::optional<TargetingType> Targeting = std::nullopt;
    std::optional<std::string> SFX = std::nullopt;

    bool HasNoSound() const { return SFX && SFX->empty(); }
    bool operator==(const AttackRecord&) const = default;
};
