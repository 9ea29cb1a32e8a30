// Test helper: the record of a carriage kind with the catalogue's attack numbers filled in, as
// a built weapon carriage reports them (the bare record leaves them at 0).
#pragma once

#include <cstdint>
#include <string>

#include "GameObjects/Train/CarriageDetails.h"

inline CarriageDetails ArmedDetails(const std::string& key, std::int64_t star = 1) {
    CarriageDetails record = CarriageDetails::FromKey(key, star);
    const AttackRecord& a = record.BaseAttackStats;
    record.Damage = a.Damage.value_or(0.0);
    record.AttackSpeed = a.AttackSpeed.value_or(0.0);
    record.MinRange = a.MinRange.value_or(0.0);
    record.MaxRange = a.MaxRange.value_or(0.0);
    record.CriticalStrikeChance = a.CriticalStrikeChance.value_or(0.0);
    return record;
}
