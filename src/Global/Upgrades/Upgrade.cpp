/*
 * Carries the common behaviour of the basic upgrades: level steps, display text, table lookup and
 * the save record. A kind supplies CalculateLevelValue and PriceOfLevel, and the base stores their
 * results in Value and Cost whenever a level is gained. Writing Value into the run variables is a
 * separate step, ApplyUpgrade, which neither a level gain nor a load performs here. Loading is
 * split into reading, checking and applying a record, so that a caller can check many records
 * before it changes any upgrade.
 */
#include "Global/Upgrades/Upgrade.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "Engine/Core/Deferred.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/TextUtf.h"
#include "Global/Log.h"
#include "Util/NumberFormat.h"

namespace {
const Log& Logger() {
    static const Log log("Upgrade");
    return log;
}

// Halves away from zero, as the percentages are shown.
long long RoundedPercent(double value) { return std::llround(value * 100.0); }
} // namespace

Upgrade::Upgrade(std::string key, int maxLevel, UpgradeValueType type, bool isPercentage, double valueGrowth)
    : Key(std::move(key)), Type(type), IsPercentage(isPercentage), MaxLevel(maxLevel), ValueGrowth(valueGrowth) {}

std::string Upgrade::TranslationKey() const { return "UPGRADE_NAME_" + Engine::TextUtf::ToUpper(Key); }
std::string Upgrade::DescriptionKey() const { return "UPGRADE_DESC_" + Engine::TextUtf::ToUpper(Key); }
std::string Upgrade::DisplayName() const { return Engine::TranslationServer::Get().Translate(TranslationKey()); }

bool Upgrade::IncreaseLevel(int count) {
    if (_IsGreaterThanMaxLevel(count)) return false;
    // The level goes up first because the value and cost below are computed from it.
    ++_Level;
    Value = CalculateLevelValue(_Level);
    Cost = CostAtLevel(_Level);
    // The instances live as long as the process, so the queued call may keep the pointer.
    Engine::CallDeferred([this] { Upgraded.Emit(); });
    return true;
}

void Upgrade::Reset() {
    // Value becomes plain 0 and is not asked from CalculateLevelValue(0), so a kind whose rule
    // gives something else at level 0 has to override this.
    _Level = 0;
    Value = 0.0;
    Cost = 0;
}

// Asks the kind's price rule directly and not the Cost field, which by default holds what the
// current level cost.
std::int64_t Upgrade::GetNextLevelCost() const { return PriceOfLevel(_Level + 1); }

// Does not stop at the maximum, so a kind's CalculateLevelValue can be asked for MaxLevel + 1.
double Upgrade::GetNextLevelValue() const { return CalculateLevelValue(_Level + 1); }

std::string Upgrade::GetFormattedDescription(bool preview_next_level) const {
    const std::string key = DescriptionKey();
    const std::string text = Engine::TranslationServer::Get().Translate(key);
    // A text that still begins with the key prefix is taken as an untranslated key, and an empty
    // description is returned in its place.
    if (text.starts_with("UPGRADE_DESC_")) return {};

    // The percentage flag wins over the type. A value of 0.125 reads as 13 with the percent sign,
    // a Float 1.5 as 1.50, and an Int 2.9 as 2 because the cast truncates.
    auto show = [this](double value) {
        if (IsPercentage) return fmt::format("{}{}", RoundedPercent(value), NumberFormat::GetPercentSign());
        if (Type == UpgradeValueType::Float) return fmt::format("{:.2f}", value);
        return fmt::format("{}", static_cast<std::int64_t>(value));
    };
    std::string shown;
    if (preview_next_level) shown = _WrapColor(show(Value) + " >> " + show(GetNextLevelValue()), true);
    else shown = _WrapColor(show(Value));
    return Engine::TranslationServer::Format(text, {{"value", shown}});
}

// Unlike GetFormattedDescription, this neither adds colour nor checks for a missing translation,
// so the caller passes the value finished.
std::string Upgrade::FillOwnDescription(const std::string& value) const {
    return Engine::TranslationServer::Format(Engine::TranslationServer::Get().Translate(DescriptionKey()),
                                             {{"value", value}});
}

std::string Upgrade::UpgradeProgressToProgressString() const { return fmt::format("{} / {}", _Level, MaxLevel); }

std::string Upgrade::_WrapColor(std::string_view text, bool is_comparison) {
    return fmt::format("[color={}]{}[/color]", is_comparison ? ComparisonColor : PlainColor, text);
}

std::int64_t Upgrade::Row(std::span<const std::int64_t> table, int level) {
    // Without this check the upper bound below would be -1, and std::clamp is undefined when its
    // bounds are reversed. With five rows, level 9 reads row 4 and level -1 reads row 0.
    if (table.empty()) return 0;
    return table[static_cast<std::size_t>(std::clamp<int>(level, 0, static_cast<int>(table.size()) - 1))];
}

double Upgrade::Row(std::span<const double> table, int level) {
    if (table.empty()) return 0.0;
    return table[static_cast<std::size_t>(std::clamp<int>(level, 0, static_cast<int>(table.size()) - 1))];
}

// ---- run save ----

void Upgrade::SaveState(Engine::BinaryWriter& file) const {
    // The write order must match ReadRecord field by field, as only the key has a length and
    // nothing else marks where a field starts.
    file.WriteString(Key);
    file.WriteU8(static_cast<std::uint8_t>(Type));
    file.WriteU8(static_cast<std::uint8_t>(std::clamp(_Level, 0, 255)));
    file.WriteU8(static_cast<std::uint8_t>(std::clamp(MaxLevel, 0, 255)));
    // Narrowed to 32 bits, so a value such as 0.1 comes back slightly different from what
    // CalculateLevelValue returns for the same level.
    file.WriteFloat(static_cast<float>(Value));
    file.WriteFloat(static_cast<float>(ValueGrowth));
    file.WriteI64(Cost);
    file.WriteI64(CostGrowth);
    file.WriteU8(IsPercentage ? 1 : 0);
}

// Does not report a short read itself. The caller has to ask the reader's HasFailed before using
// the record.
Upgrade::Record Upgrade::ReadRecord(Engine::BinaryReader& file) {
    Record r;
    r.key = file.ReadString();
    r.type = file.ReadU8();
    r.level = file.ReadU8();
    r.maxLevel = file.ReadU8();
    r.value = file.ReadFloat();
    r.valueGrowth = file.ReadFloat();
    r.cost = file.ReadI64();
    r.costGrowth = file.ReadI64();
    r.percentage = file.ReadU8();
    return r;
}

Engine::ErrorCode Upgrade::CheckRecord(Record& record) const {
    // The only mismatch that rejects a record: a foreign key means the records are out of step, so
    // the other fields cannot be assigned to this upgrade.
    if (record.key != Key) {
        Logger().Error("Upgrade record holds '{}' where '{}' belongs", record.key, Key);
        return Engine::ErrorCode::InvalidData;
    }
    if (record.type != static_cast<std::uint8_t>(Type))
        Logger().Warn("Upgrade '{}': stored type {} ignored, keeping {}", Key, record.type, static_cast<int>(Type));
    if (record.maxLevel != MaxLevel)
        Logger().Warn("Upgrade '{}': stored maximum level {} ignored, keeping {}", Key, record.maxLevel, MaxLevel);
    if ((record.percentage != 0) != IsPercentage)
        Logger().Warn("Upgrade '{}': stored percentage flag {} ignored", Key, record.percentage);
    if (record.level > MaxLevel) {
        Logger().Warn("Upgrade '{}': stored level {} is above the maximum {}, clamped", Key, record.level, MaxLevel);
        // The narrowing loses nothing, since this branch is reached only when MaxLevel is below a
        // level that itself came from one byte.
        record.level = static_cast<std::uint8_t>(MaxLevel);
    }
    return Engine::ErrorCode::Ok;
}

// Expects a record that has passed CheckRecord, as nothing is clamped here. Value is taken as
// stored and not recalculated, no run variable is written and Upgraded is not emitted.
void Upgrade::ApplyRecord(const Record& record) {
    _Level = record.level;
    Value = record.value;
    ValueGrowth = record.valueGrowth;
    Cost = record.cost;
    CostGrowth = record.costGrowth;
}

Engine::ErrorCode Upgrade::LoadState(Engine::BinaryReader& file) {
    Record record = ReadRecord(file);
    if (file.HasFailed()) return Engine::ErrorCode::InvalidData;
    if (const auto err = CheckRecord(record); err != Engine::ErrorCode::Ok) {
        // The read itself succeeded, so the reader has to be told of the failure for code that
        // looks only at its state.
        file.MarkFailed();
        return err;
    }
    ApplyRecord(record);
    return Engine::ErrorCode::Ok;
}
