/*
 * Holds the rules the elite upgrades share: gaining levels against the run's gold, looking up
 * prices, saving and loading the level, and building cost tables. A purchase runs through
 * IncreaseLevel, which asks IsMaxLevel and CanAffordToLevelUp before each step and then calls the
 * kind's OnLevelIncreased hook. A load goes through SetLoadedLevel and the RestoreAfterLoad hook
 * instead, and emits no Upgraded. Derived constructors fill _CostTable, and without it no level
 * can be bought unless forced.
 */
#include "Global/Upgrades/EliteUpgrade.h"

#include <algorithm>
#include <fmt/format.h>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/TextUtf.h"
#include "Global/GameVars.h"
#include "Global/Log.h"

namespace {
const Log& Logger() {
    static const Log log("EliteUpgrade");
    return log;
}
} // namespace

EliteUpgrade::EliteUpgrade(std::string key, int maxLevel) : Key(std::move(key)), MaxLevel(maxLevel) {}

std::string EliteUpgrade::DisplayNameKey() const { return "UPGRADE_NAME_" + Engine::TextUtf::ToUpper(Key); }
std::string EliteUpgrade::DescriptionKey() const { return "UPGRADE_DESC_" + Engine::TextUtf::ToUpper(Key); }
std::string EliteUpgrade::DisplayName() const { return Engine::TranslationServer::Get().Translate(DisplayNameKey()); }
std::string EliteUpgrade::Description() const { return Engine::TranslationServer::Get().Translate(DescriptionKey()); }

int EliteUpgrade::IncreaseLevel(int count, bool force) {
    for (int i = 0; i < std::max(count, 0); ++i) {
        // Tested afresh for each level against the gold held at that moment and the price of that
        // one level, not the sum of all the levels asked for.
        if (IsMaxLevel() || !(force || CanAffordToLevelUp())) break;
        ++_Level;
        // The hook runs before the signal, so listeners find the run variables of the new level
        // already in place.
        OnLevelIncreased();
        Upgraded.Emit();
    }
    return _Level;
}

std::string EliteUpgrade::GetFormattedDescription(bool /*preview*/) const { return Description(); }

LargeNumber EliteUpgrade::GetCostToLevelUp() const {
    // Guards the size() - 1 below, which would wrap around to a huge index on an empty table.
    if (_CostTable.empty()) return LargeNumber::from_int(0);
    const std::size_t index = std::min<std::size_t>(static_cast<std::size_t>(std::max(_Level + 1, 0)), _CostTable.size() - 1);
    return _CostTable[index];
}

bool EliteUpgrade::CanAffordToLevelUp() const {
    // An empty table is priced at 0, which any amount of gold would cover, so it has to be refused
    // here.
    if (_CostTable.empty()) return false;
    return GameVars::GoldCount.is_greater_or_equal(GetCostToLevelUp());
}

void EliteUpgrade::SaveState(Engine::BinaryWriter& file) const {
    // One byte is all the record has, so a kind with a maximum above 255 would lose its higher
    // levels on saving.
    file.WriteU8(static_cast<std::uint8_t>(std::clamp(_Level, 0, 255)));
}

Engine::ErrorCode EliteUpgrade::LoadState(Engine::BinaryReader& file) {
    const int level = file.ReadU8();
    if (file.HasFailed()) return Engine::ErrorCode::InvalidData;
    SetLoadedLevel(level);
    return Engine::ErrorCode::Ok;
}

void EliteUpgrade::SetLoadedLevel(int level) {
    if (level > MaxLevel) {
        Logger().Warn("Elite upgrade '{}': stored level {} is above the maximum {}, clamped", Key, level, MaxLevel);
        level = MaxLevel;
    }
    _Level = std::max(level, 0);
    // Runs for level 0 as well, so run variables left from an earlier state are overwritten by the
    // kinds that restore them.
    RestoreAfterLoad();
}

std::string EliteUpgrade::WrapValueColor(std::string_view text) { return fmt::format("[color=yellow]{}[/color]", text); }

std::string EliteUpgrade::WrapValueColorPreview(std::string_view text, std::string_view color) {
    return fmt::format("[color={}]{}[/color]", color, text);
}

std::vector<std::uint64_t> EliteUpgrade::Steps(std::uint64_t first, std::uint64_t last, std::uint64_t step) {
    std::vector<std::uint64_t> out;
    // The last value is included only if the steps land on it: 100 to 900 by 50 gives 17 values.
    // The step must be above 0 or the loop does not end.
    for (std::uint64_t v = first; v <= last; v += step) out.push_back(v);
    return out;
}

std::vector<std::uint64_t> EliteUpgrade::Join(std::initializer_list<std::vector<std::uint64_t>> parts) {
    std::vector<std::uint64_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<LargeNumber> EliteUpgrade::BuildCostTable(std::initializer_list<Band> bands) {
    // The leading 0 makes the index equal the level. Bands are appended in the order given,
    // without sorting, and need an exponent of at least 2. Prices are built as text because they
    // outgrow 64 bits: 750 with exponent 19 becomes 750 followed by 17 zeros, or 7.5 x 10^19.
    std::vector<LargeNumber> table{LargeNumber::from_int(0)};
    for (const Band& band : bands)
        for (const std::uint64_t h : band.hundredths)
            table.push_back(LargeNumber::from_string(std::to_string(h) + std::string(static_cast<std::size_t>(band.exponent - 2), '0')));
    return table;
}
