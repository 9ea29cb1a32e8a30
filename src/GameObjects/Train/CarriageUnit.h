// The part of a carriage that fights or earns: the weapon units (DefensiveCarriage) and the
// money units (EconomicCarriage) derive from it, and the carriage shell (TrainCarriage)
// reaches its unit only through these operations. Every operation has a harmless default,
// so a bare unit stands in for a kind whose family is not built yet: it can be made,
// merged and saved, and it reads as zero, false or empty.
//
// The unit runs with the world (pausable) and is placed in world space by its shell.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "Engine/Canvas/Node2D.h"
#include "Engine/Core/ErrorCode.h"
#include "GameObjects/Train/AttackRecord.h"
#include "GameObjects/Train/CarriageEnums.h"
#include "Util/LargeNumber.h"

namespace Engine {
class BinaryReader;
class BinaryWriter;
} // namespace Engine
class CarriageDetails;
class DefensiveCarriage;
class EconomicCarriage;

// One extra row of the information panels: a label translation key and its value (a text
// shown as it is, a real shown with 2 decimals, or a large number).
using CustomDataValue = std::variant<std::string, double, LargeNumber>;
using CustomDataFields = std::vector<std::pair<std::string, CustomDataValue>>;

// What a weapon unit hands on when carriages merge: its targeting with the moment it was last
// chosen (Engine::Clock::TicksMsec, -1 for never) and its assassin-relic counters.
struct WeaponMergeState {
    TargetingType Targeting = TargetingType::Smart;
    std::int64_t TimeTargetingTypeSet = -1;
    std::int64_t AssassinRelicBossKills = 0;
    double AssassinRelicPctIncrease = 0.0;
    bool AssassinRelicEnabled = false;
    bool operator==(const WeaponMergeState&) const = default;
};

class CarriageUnit : public Engine::Node2D {
public:
    explicit CarriageUnit(std::string name = "CarriageUnit");
    ~CarriageUnit() override = default;

    // Once, when the shell builds the unit: the kind's key and its catalogue attack values.
    virtual void SetAttackStats(const std::string& key, const AttackRecord& stats);
    // Star level 2 and above, before the carriage enters the world.
    virtual void ApplyStarLevelScaling(std::int64_t star_level);
    virtual CustomDataFields GetCustomDataFields() const { return {}; }

    // The unit's block of the run save. A short read (HasFailed) is InvalidData.
    virtual Engine::ErrorCode SaveState(Engine::BinaryWriter& file) const;
    virtual Engine::ErrorCode LoadState(Engine::BinaryReader& file, std::uint16_t version);

    virtual bool GeneratesMoney() const { return false; }
    virtual LargeNumber MoneyGenerated() const { return LargeNumber(); }
    virtual void SetMoneyGenerated(const LargeNumber& money);
    virtual std::int64_t Kills() const { return 0; }
    virtual void SetKills(std::int64_t kills);
    virtual std::int64_t BossKills() const { return 0; }
    virtual void SetBossKills(std::int64_t kills);
    virtual double DamagePercentIncrease() const { return 0.0; }
    virtual double DamagePerSecond() const { return 0.0; }
    virtual std::string DamagePerSecondFormatted() const { return "0.0"; }
    virtual bool IsEffectOpacityConfigurable() const { return false; }

    // Only weapon units have a merge state; none means "not a weapon unit".
    virtual std::optional<WeaponMergeState> GetWeaponMergeState() const { return std::nullopt; }
    virtual void SetWeaponMergeState(const WeaponMergeState& state);

    // Writes the unit's values into a catalogue record (weapon values, money counters).
    virtual void FillDetails(CarriageDetails& details) const;

    virtual DefensiveCarriage* AsDefensive() { return nullptr; }
    virtual EconomicCarriage* AsEconomic() { return nullptr; }
};
