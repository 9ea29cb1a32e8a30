// One lasting boon bought with tickets between runs: its key, its level (0 = not bought), its
// per-level price and value tables, and the texts the boons screen shows. One instance per kind
// lives in BoonDb for the whole process; a run only reads the values. Every table read clamps
// the level into the table, so a level outside 0..MaxLevel reads the first or the last row.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

#include "Global/Boons/BoonValueType.h"

class Boon {
public:
    static constexpr const char* IconFolder = "Resources/Sprites/Boons/";
    static constexpr const char* ValueColor = "#f0fc03";
    static constexpr const char* PreviewColor = "#0ffc03";

    explicit Boon(std::string key);
    virtual ~Boon() = default;
    Boon(const Boon&) = delete;
    Boon& operator=(const Boon&) = delete;

    std::string Key;
    int Level = 0;
    int MaxLevel = 5;
    BoonValueType ValueType = BoonValueType::Int;
    // Entry i: the tickets paid to go from level i - 1 to level i (entry 0 is 0).
    std::vector<std::int32_t> CostTable{0, 10, 50, 250, 500, 1000};
    // Entry i: the value at level i.
    std::vector<double> ValueTable{0, 1, 2, 3, 4, 5};

    bool IsPercentage() const { return _IsPercentage; }
    // A percentage is a fraction and is printed as a percent; it makes the value a Float.
    void SetIsPercentage(bool percentage);

    // "BOON_NAME_" / "BOON_DESC_" and the upper-case key, translated; the icon's path.
    std::string DisplayName() const;
    std::string Description() const;
    std::string NameKey() const;
    std::string DescriptionKey() const;
    std::string ResourcePath() const;

    // The description with its values; with preview each value shows "current >> next".
    virtual std::string GetFormattedDescription(bool preview = false) const;
    // Every ticket paid for the levels held (what selling them all gives back).
    virtual std::int64_t GetCurrentLevelTotalCost() const;
    // The price paid for the current level (what selling one level gives back).
    virtual std::int64_t GetCurrentLevelCost() const;
    // The price of the next level; at the maximum the last price again.
    virtual std::int64_t GetNextLevelCost() const;
    virtual double GetValue() const;
    // The value with its fraction cut off.
    virtual std::int64_t GetIValue() const;
    virtual double GetNextLevelValue() const;
    virtual std::int64_t GetNextLevelIValue() const;
    virtual bool IsMaxLevel() const { return Level >= MaxLevel; }
    virtual void Reset() { Level = 0; }
    // Asked afresh every time, never stored.
    virtual bool IsUnlocked() const { return true; }
    // "[color=...]value[/color]", the preview colour for a next-level preview.
    virtual std::string FormatValue(const std::string& value, bool preview = false) const;

protected:
    // The value printed by the boon's value type ("%d", "%.2f" or a percent).
    std::string ShowValue(double value) const;
    // The boon's translated description with its named placeholders filled.
    std::string FillDescription(std::initializer_list<std::pair<const char*, std::string>> values) const;
    // "current >> next" in the preview colour, or the current value in the plain one.
    std::string ShowPair(const std::string& current, const std::string& next, bool preview) const;
    std::int64_t CostAt(int level) const;
    double ValueAt(int level) const;

private:
    bool _IsPercentage = false;
};
