// One elite upgrade: the run upgrades that follow once every basic upgrade is at its maximum.
// A level from 0 to its maximum, priced in gold from a table of LargeNumbers; the four kinds
// live in Elite/ and are held by the registry EliteUpgrades for the life of the process.
//
// IncreaseLevel takes no gold (the buyer removes the price) and emits Upgraded at once for
// every level gained. Run-save record: the level as one unsigned byte (see EliteUpgrades.h).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Signal.h"
#include "Util/LargeNumber.h"

namespace Engine {
class BinaryReader;
class BinaryWriter;
} // namespace Engine

class EliteUpgrade {
public:
    EliteUpgrade(std::string key, int maxLevel);
    virtual ~EliteUpgrade() = default;
    EliteUpgrade(const EliteUpgrade&) = delete;
    EliteUpgrade& operator=(const EliteUpgrade&) = delete;

    std::string Key;
    int MaxLevel = 0;
    int Level() const { return _Level; }

    // "UPGRADE_NAME_" / "UPGRADE_DESC_" and the upper-cased key.
    std::string DisplayNameKey() const;
    std::string DescriptionKey() const;
    std::string DisplayName() const;
    std::string Description() const;

    // Once per level gained, synchronously.
    Engine::Signal<> Upgraded;

    // Up to `count` levels (a negative count acts as 0): each step needs the upgrade below its
    // maximum and either `force` or the gold for it; the first step that fails stops. Returns
    // the level afterwards. Takes no gold.
    virtual int IncreaseLevel(int count = 1, bool force = false);
    // Applies the current level to the run variables.
    virtual void OnLevelIncreased() {}
    virtual std::string GetFormattedDescription(bool preview = false) const;
    // The cost entry of level + 1, clamped into the table (the last entry at the maximum).
    virtual LargeNumber GetCostToLevelUp() const;
    // GoldCount of the run at least GetCostToLevelUp().
    virtual bool CanAffordToLevelUp() const;
    // Level 0; nothing is applied.
    virtual void Reset() { _Level = 0; }
    virtual double GetValue() const { return 0.0; }
    virtual double GetNextLevelValue() const { return 0.0; }
    virtual bool IsMaxLevel() const { return _Level >= MaxLevel; }
    void SaveState(Engine::BinaryWriter& file) const;
    // Reads the level; one above the maximum is clamped with a warning. Then RestoreAfterLoad.
    Engine::ErrorCode LoadState(Engine::BinaryReader& file);
    // Sets a loaded level (clamped) and restores the run variables it drives.
    void SetLoadedLevel(int level);

    static std::string WrapValueColor(std::string_view text);
    static std::string WrapValueColorPreview(std::string_view text, std::string_view color = "green");

    // The cost table: entry n is the price of going from level n - 1 to n; entry 0 is 0.
    const std::vector<LargeNumber>& CostTable() const { return _CostTable; }

    // A band of prices sharing one power of ten: each mantissa in hundredths (750 is 7.5), so
    // an entry is mantissa x 10^(exponent - 2), built from its digits.
    struct Band {
        int exponent;
        std::vector<std::uint64_t> hundredths;
    };
    // first, first + step, ..., last (in hundredths).
    static std::vector<std::uint64_t> Steps(std::uint64_t first, std::uint64_t last, std::uint64_t step = 100);
    static std::vector<std::uint64_t> Join(std::initializer_list<std::vector<std::uint64_t>> parts);
    static std::vector<LargeNumber> BuildCostTable(std::initializer_list<Band> bands);

protected:
    // What a load restores: the kinds that drive run variables re-apply their level.
    virtual void RestoreAfterLoad() {}

    int _Level = 0;
    std::vector<LargeNumber> _CostTable;
};
