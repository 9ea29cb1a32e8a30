// One basic upgrade bought with gold during a run: a level from 0 to its maximum, the effect
// value of that level, and the price of the next one. The fifteen kinds live in Custom/ and
// are held by the registry Upgrades for the life of the process.
//
// A level rises only through IncreaseLevel; the caller then takes the gold and calls
// ApplyUpgrade, which writes the value into the run variables. Upgraded is emitted once per
// level gained, at the end of the frame, so every listener reads the variables that already
// hold the new value.
//
// Run-save record (one per kind, little-endian; see Upgrades.h for the block):
//   key            uint32 byte length + UTF-8 bytes
//   type           uint8  (UpgradeValueType: 2 integer, 3 real)
//   level          uint8
//   maximum level  uint8
//   value          float32
//   value growth   float32
//   cost           int64  (GemValue keeps -1 here at its maximum)
//   cost growth    int64
//   percentage     uint8  (1 true, 0 false)
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Signal.h"
#include "Global/Upgrades/UpgradeValueType.h"

namespace Engine {
class BinaryReader;
class BinaryWriter;
} // namespace Engine

class Upgrade {
public:
    static constexpr const char* PlainColor = "#f0fc03";
    static constexpr const char* ComparisonColor = "#0ffc03";
    static constexpr const char* IconFolder = "Resources/Sprites/Upgrades/";

    Upgrade(std::string key, int maxLevel, UpgradeValueType type, bool isPercentage, double valueGrowth = 1.0);
    virtual ~Upgrade() = default;
    Upgrade(const Upgrade&) = delete;
    Upgrade& operator=(const Upgrade&) = delete;

    // ---- fields ----
    std::string Key;
    double Value = 0.0;
    UpgradeValueType Type = UpgradeValueType::Int;
    bool IsPercentage = false;
    int MaxLevel = 0;
    bool IsEnabled = true;
    double ValueGrowth = 1.0;
    // The price paid for the current level (GemValue: the price of its next level, -1 at the
    // maximum). Only stored; the next price comes from GetNextLevelCost.
    std::int64_t Cost = 0;
    std::int64_t CostGrowth = 1000;

    // Value truncated toward zero; assigning it assigns Value.
    std::int64_t IValue() const { return static_cast<std::int64_t>(Value); }
    void SetIValue(std::int64_t value) { Value = static_cast<double>(value); }
    int Level() const { return _Level; }
    // "UPGRADE_NAME_" / "UPGRADE_DESC_" and the upper-cased key.
    std::string TranslationKey() const;
    std::string DescriptionKey() const;
    std::string DisplayName() const;
    std::string IconPath() const { return IconFolder + Key; }

    // One emission per level gained, at the end of the frame in which it rose.
    Engine::Signal<> Upgraded;

    // ---- operations ----
    // False, changing nothing, when level + count would pass the maximum; otherwise one level
    // up, Value and Cost for the new level, one deferred Upgraded, true. Takes no gold and
    // applies nothing.
    virtual bool IncreaseLevel(int count = 1);
    // Writes Value into the kind's run variables.
    virtual void ApplyUpgrade() {}
    // Level 0, Value 0, Cost 0; the rules of the kind stay. Applies and emits nothing.
    virtual void Reset();
    bool IsMaxLevel() const { return _Level >= MaxLevel; }
    // The price of the next level; at the maximum still a price (the last row, or the
    // formula one step further).
    virtual std::int64_t GetNextLevelCost() const;
    virtual double GetNextLevelValue() const;
    virtual std::string GetFormattedDescription(bool preview_next_level = false) const;
    bool _IsGreaterThanMaxLevel(int increase) const { return _Level + increase > MaxLevel; }
    // "7 / 100".
    std::string UpgradeProgressToProgressString() const;

    void SaveState(Engine::BinaryWriter& file) const;
    // One record as stored, checked against this kind; nothing is changed here.
    struct Record {
        std::string key;
        std::uint8_t type = 0, level = 0, maxLevel = 0;
        float value = 0.0f, valueGrowth = 0.0f;
        std::int64_t cost = 0, costGrowth = 0;
        std::uint8_t percentage = 0;
    };
    static Record ReadRecord(Engine::BinaryReader& file);
    // InvalidData when the record belongs to another kind. A differing type, maximum or
    // percentage flag is logged and dropped (the kind's own rules stay); a level above the
    // maximum is clamped with a warning.
    Engine::ErrorCode CheckRecord(Record& record) const;
    void ApplyRecord(const Record& record);
    // Reads and applies one record; InvalidData (nothing changed) when it is damaged.
    Engine::ErrorCode LoadState(Engine::BinaryReader& file);

    static std::string _WrapColor(std::string_view text, bool is_comparison = false);

protected:
    // The effect value of a level by the kind's rule.
    virtual double CalculateLevelValue(int level) const = 0;
    // The price of a level (row of the kind's table, clamped to its last row).
    virtual std::int64_t PriceOfLevel(int level) const = 0;
    // What Cost holds at a level: the price paid for it.
    virtual std::int64_t CostAtLevel(int level) const { return PriceOfLevel(level); }

    // Fills the placeholder "value" of the kind's own translation, shown as it comes.
    std::string FillOwnDescription(const std::string& value) const;
    // Row of a table, clamped into it.
    static std::int64_t Row(std::span<const std::int64_t> table, int level);
    static double Row(std::span<const double> table, int level);

    int _Level = 0;
};
