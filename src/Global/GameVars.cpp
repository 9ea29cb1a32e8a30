/*
 * Keeps the variables of the current run as static state and applies the rules for changing them:
 * gold with its cap, score, chest prices and skips. Two tables point at those variables.
 * NamedFields lets NewGame reset or override them by name, and BlockFields drives both SaveState
 * and LoadState, so one list fixes the layout of the block. Score and the miss chance are reached
 * through tags instead of pointers, which sends table writes through their setters. Chest calls
 * change the counters first and then recalculate the stored price from them.
 */
#include "Global/GameVars.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <variant>
#include <vector>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Items/PowerUps.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Boons/Implementations/CheaperAllinBoon.h"
#include "Global/Cheats.h"
#include "Global/Log.h"
#include "Global/Relics/HalfwayInRelic.h"
#include "Global/Relics/RiskManagementRelic.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/ChestPrice.h"
#include "Util/GameSave/GameSaveFields.h"
#include "Util/NumberFormat.h"

namespace {
const Log& Logger() {
    static const Log log("GameVars");
    return log;
}

// Score and the miss chance have setters with rules of their own; the tags route to them.
struct ScoreField {};
struct MissChanceField {};
using Target = std::variant<double*, std::int64_t*, LargeNumber*, bool*, Global::Difficulty*, ScoreField, MissChanceField>;

// ---- fields by name (NewGame) ----

struct NamedField {
    const char* name;
    // Either the address of the static variable or a tag; the type held here decides how SetByName
    // converts the value.
    Target target;
    // The defaults table's value; nil for the fields outside the table.
    Engine::Variant fallback;
};

using G = GameVars;
const std::vector<NamedField>& NamedFields() {
    // Built once, on first use. The names must match the keys callers put in their defaults
    // exactly. This table and BlockFields are independent: a variable that should be both reset
    // and saved needs an entry in each. LargeNumber variables take their fallback as an int64,
    // which SetByName converts.
    static const std::vector<NamedField> fields = {
        {"GameSpeed", &G::GameSpeed, 1.0},
        {"CriticalHitBonusFactor", &G::CriticalHitBonusFactor, 1.5},
        {"BonusCriticalStrikeChance", &G::BonusCriticalStrikeChance, 0.0},
        {"BaseGoldRequiredToOpenChest", &G::BaseGoldRequiredToOpenChest, std::int64_t{10}},
        {"StartingGoldRequiredToOpenChest", &G::StartingGoldRequiredToOpenChest, std::int64_t{5}},
        {"GoldRequiredIncreaseFactor", &G::GoldRequiredIncreaseFactor, 0.4},
        {"ChestsOpened", &G::ChestsOpened, std::int64_t{0}},
        {"ChestsSkipped", &G::ChestsSkipped, std::int64_t{0}},
        {"ChestSkipPenaltyFactor", &G::ChestSkipPenaltyFactor, 0.0},
        {"GemValue", &G::GemValue, std::int64_t{1}},
        {"Score", ScoreField{}, std::int64_t{0}},
        {"BonusGemValue", &G::BonusGemValue, std::int64_t{0}},
        {"GoldCount", &G::GoldCount, std::int64_t{0}},
        {"FreeRolls", &G::FreeRolls, std::int64_t{1}},
        {"Banishes", &G::Banishes, std::int64_t{0}},
        {"CreaturesKilled", &G::CreaturesKilled, std::int64_t{0}},
        {"BaseDamage", &G::BaseDamage, 0.0},
        {"BonusPercentTrainSpeed", &G::BonusPercentTrainSpeed, 0.0},
        {"BonusPercentTrainDamage", &G::BonusPercentTrainDamage, 0.0},
        {"BonusPercentTrainAttackSpeed", &G::BonusPercentTrainAttackSpeed, 0.0},
        {"BonusPercentTrainKnockback", &G::BonusPercentTrainKnockback, 0.0},
        {"CoreBonusMaxHealth", &G::CoreBonusMaxHealth, 0.0},
        {"CoreBonusHealthRegeneration", &G::CoreBonusHealthRegeneration, 0.0},
        {"Miners", &G::Miners, std::int64_t{0}},
        {"OtherMiners", &G::OtherMiners, std::int64_t{0}},
        {"ElapsedTimeSeconds", &G::ElapsedTimeSeconds, 0.0},
        {"ChestPriceExponent", &G::ChestPriceExponent, 2.24},
        {"MaxChestPriceExponent", &G::MaxChestPriceExponent, 2.85},
        {"IncreaseChestPriceExponentEveryChests", &G::IncreaseChestPriceExponentEveryChests, std::int64_t{27}},
        {"IncreaseChestPriceExponentAmount", &G::IncreaseChestPriceExponentAmount, 0.01},
        {"NumberOfCardsInRollDialog", &G::NumberOfCardsInRollDialog, std::int64_t{3}},
        {"PowerUpBonusSpawnFrequency", &G::PowerUpBonusSpawnFrequency, 0.0},
        {"PowerUpBonusDuration", &G::PowerUpBonusDuration, 0.0},
        {"PowerUpBonusPercentDuration", &G::PowerUpBonusPercentDuration, 0.0},
        {"CorePercentChanceForEnemiesToMiss", MissChanceField{}, 0.0},
        {"PityChance", &G::PityChance, 0.0},
        {"DifficultyLevel", &G::DifficultyLevel, std::int64_t{0}},
        {"RelicsOffered", &G::RelicsOffered, std::int64_t{3}},
        {"RelicsDropEveryBossSpawns", &G::RelicsDropEveryBossSpawns, std::int64_t{3}},
        {"BossSpawnCounter", &G::BossSpawnCounter, std::int64_t{0}},
        {"RelicRerolls", &G::RelicRerolls, std::int64_t{0}},
        {"SuperBossEveryBossSpawns", &G::SuperBossEveryBossSpawns, std::int64_t{12}},
        {"TotalCarriagesDestroyed", &G::TotalCarriagesDestroyed, std::int64_t{0}},
        {"AllInCooldownSeconds", &G::AllInCooldownSeconds, 30.0},
        {"AllInCooldownRemainingSeconds", &G::AllInCooldownRemainingSeconds, G::DefaultAllInStartingCooldownSeconds},
        {"SuperBossesKilled", &G::SuperBossesKilled, std::int64_t{0}},
        {"ChestPriceFraction", &G::ChestPriceFraction, 0.0},
        {"ShopLevel", &G::ShopLevel, std::int64_t{1}},
        {"ChestPriceIncreaseFactor", &G::ChestPriceIncreaseFactor, std::int64_t{1}},
        {"BasicIncome", &G::BasicIncome, 0.0},
        {"BasicIncomeIntervalSeconds", &G::BasicIncomeIntervalSeconds, 10.0},
        {"BonusBossDamagePercent", &G::BonusBossDamagePercent, 0.0},
        {"LootFairiesKilled", &G::LootFairiesKilled, std::int64_t{0}},
        {"AutoOpenRelicChests", &G::AutoOpenRelicChests, false},
        // Outside the table: settable by name, never reset from it.
        {"GoldRequiredToOpenChest", &G::GoldRequiredToOpenChest, {}},
        {"IncreaseOpenedChestsEverySkippedChests", &G::IncreaseOpenedChestsEverySkippedChests, {}},
        {"ChestSkipCounter", &G::ChestSkipCounter, {}},
        {"TotalGoldCollected", &G::TotalGoldCollected, {}},
        {"IsGoldMaxValue", &G::IsGoldMaxValue, {}},
        {"BoonCritChance", &G::BoonCritChance, {}},
        {"BoonCritDamage", &G::BoonCritDamage, {}},
        {"RelicCritChance", &G::RelicCritChance, {}},
        {"RelicCritDamage", &G::RelicCritDamage, {}},
    };
    return fields;
}

bool IsNumber(const Engine::Variant& v) {
    // A bool counts as a number, so true can set a numeric variable to 1. Text and nil do not.
    return std::holds_alternative<double>(v) || std::holds_alternative<std::int64_t>(v) ||
           std::holds_alternative<bool>(v);
}

std::int64_t VariantToInt(const Engine::Variant& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
    // The cast drops the fraction, so 2.9 gives 2 and -2.9 gives -2. Infinity and NaN become 0,
    // since casting them would be undefined.
    if (const auto* d = std::get_if<double>(&v)) return std::isfinite(*d) ? static_cast<std::int64_t>(*d) : 0;
    if (const auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    return 0;
}

// False when the value is not a number (the field is then left alone).
bool SetByName(const NamedField& field, const Engine::Variant& value) {
    if (!IsNumber(value)) return false;
    // The compile-time branches are needed because the visitor is built for every type in Target
    // and each assignment compiles for its own type alone. Whole-number targets, LargeNumber
    // included, go through VariantToInt, so 12.7 arrives as 12. A score set by name also emits
    // ScoreAdded.
    std::visit(
        [&](auto target) {
            using T = decltype(target);
            if constexpr (std::is_same_v<T, double*>) *target = Engine::VariantToDouble(value);
            else if constexpr (std::is_same_v<T, std::int64_t*>) *target = VariantToInt(value);
            else if constexpr (std::is_same_v<T, LargeNumber*>) *target = LargeNumber::from_int(VariantToInt(value));
            else if constexpr (std::is_same_v<T, bool*>) *target = VariantToInt(value) != 0;
            else if constexpr (std::is_same_v<T, Global::Difficulty*>)
                *target = static_cast<Global::Difficulty>(VariantToInt(value));
            else if constexpr (std::is_same_v<T, ScoreField>) GameVars::SetScore(LargeNumber::from_int(VariantToInt(value)));
            else GameVars::SetCorePercentChanceForEnemiesToMiss(Engine::VariantToDouble(value));
        },
        field.target);
    return true;
}

// ---- the save block's layout ----

enum class Encoding { U8, U8Clamped, U32, U64, Real, Text, Bool };

// One value of the save block. The encoding must suit the target: the U8, U8Clamped, U32 and U64
// kinds need an int64 variable, Real a double, Text a LargeNumber and Bool a bool. With any other
// pairing std::get in SaveState throws bad_variant_access. The name is not stored; it is handed to
// the clamping writers.
struct BlockField {
    const char* name;
    Target target;
    Encoding encoding;
    // Read only from this file version on (else the value is kept).
    std::uint16_t fromVersion = 1;
    // Version-1 files hold this field as a uint64 instead of text.
    bool uint64InVersion1 = false;
    // Absent from version-1 files.
    bool absentInVersion1 = false;
};

const std::vector<BlockField>& BlockFields() {
    using E = Encoding;
    // The session id belongs to Global, not to GameVars, yet it travels as the first value of this
    // block.
    static std::int64_t* const sessionId = &Global::SessionId;
    // The order of entries is the order in the file, and nothing in the file marks where a value
    // begins. Moving, removing or re-encoding an entry therefore shifts or garbles what older
    // saves deliver. A new entry needs a fromVersion, so that LoadState does not look for it in
    // files written before it existed.
    static const std::vector<BlockField> fields = {
        {"SessionId", sessionId, E::U64},
        {"GameSpeed", &G::GameSpeed, E::Real},
        {"CriticalHitBonusFactor", &G::CriticalHitBonusFactor, E::Real},
        {"BonusCriticalStrikeChance", &G::BonusCriticalStrikeChance, E::Real},
        {"BaseGoldRequiredToOpenChest", &G::BaseGoldRequiredToOpenChest, E::U8},
        {"StartingGoldRequiredToOpenChest", &G::StartingGoldRequiredToOpenChest, E::U8},
        {"GoldRequiredIncreaseFactor", &G::GoldRequiredIncreaseFactor, E::Real},
        {"ChestsOpened", &G::ChestsOpened, E::Text, 1, true},
        {"ChestsSkipped", &G::ChestsSkipped, E::Text, 1, true},
        {"ChestSkipPenaltyFactor", &G::ChestSkipPenaltyFactor, E::Real},
        {"IncreaseOpenedChestsEverySkippedChests", &G::IncreaseOpenedChestsEverySkippedChests, E::U8, 1, false, true},
        {"ChestSkipCounter", &G::ChestSkipCounter, E::U8, 1, false, true},
        {"GemValue", &G::GemValue, E::Text},
        {"BonusGemValue", &G::BonusGemValue, E::Text},
        {"Score", ScoreField{}, E::Text},
        {"GoldCount", &G::GoldCount, E::Text},
        {"FreeRolls", &G::FreeRolls, E::Text, 1, true},
        {"Banishes", &G::Banishes, E::U8},
        {"CreaturesKilled", &G::CreaturesKilled, E::U64},
        {"BaseDamage", &G::BaseDamage, E::Real},
        {"BonusPercentTrainSpeed", &G::BonusPercentTrainSpeed, E::Real},
        {"BonusPercentTrainDamage", &G::BonusPercentTrainDamage, E::Real},
        {"BonusPercentTrainAttackSpeed", &G::BonusPercentTrainAttackSpeed, E::Real},
        {"BonusPercentTrainKnockback", &G::BonusPercentTrainKnockback, E::Real},
        {"CoreBonusMaxHealth", &G::CoreBonusMaxHealth, E::Real},
        {"CoreBonusHealthRegeneration", &G::CoreBonusHealthRegeneration, E::Real},
        {"Miners", &G::Miners, E::Text},
        {"OtherMiners", &G::OtherMiners, E::Text},
        {"ElapsedTimeSeconds", &G::ElapsedTimeSeconds, E::Real},
        {"ChestPriceExponent", &G::ChestPriceExponent, E::Real},
        {"MaxChestPriceExponent", &G::MaxChestPriceExponent, E::Real},
        {"IncreaseChestPriceExponentEveryChests", &G::IncreaseChestPriceExponentEveryChests, E::U8},
        {"IncreaseChestPriceExponentAmount", &G::IncreaseChestPriceExponentAmount, E::Real},
        {"NumberOfCardsInRollDialog", &G::NumberOfCardsInRollDialog, E::U8},
        {"PowerUpBonusSpawnFrequency", &G::PowerUpBonusSpawnFrequency, E::Real},
        {"PowerUpBonusDuration", &G::PowerUpBonusDuration, E::Real},
        {"PowerUpBonusPercentDuration", &G::PowerUpBonusPercentDuration, E::Real},
        {"CorePercentChanceForEnemiesToMiss", MissChanceField{}, E::Real},
        {"PityChance", &G::PityChance, E::Real},
        {"DifficultyLevel", &G::DifficultyLevel, E::U8},
        {"RelicsOffered", &G::RelicsOffered, E::U8},
        {"RelicsDropEveryBossSpawns", &G::RelicsDropEveryBossSpawns, E::U8},
        {"BossSpawnCounter", &G::BossSpawnCounter, E::U64},
        {"RelicRerolls", &G::RelicRerolls, E::U8Clamped},
        {"SuperBossEveryBossSpawns", &G::SuperBossEveryBossSpawns, E::U8},
        {"TotalCarriagesDestroyed", &G::TotalCarriagesDestroyed, E::U64},
        {"AllInCooldownSeconds", &G::AllInCooldownSeconds, E::Real},
        {"AllInCooldownRemainingSeconds", &G::AllInCooldownRemainingSeconds, E::Real},
        {"SuperBossesKilled", &G::SuperBossesKilled, E::U64},
        {"ChestPriceFraction", &G::ChestPriceFraction, E::Real},
        {"ShopLevel", &G::ShopLevel, E::U8},
        {"ChestPriceIncreaseFactor", &G::ChestPriceIncreaseFactor, E::U32},
        {"BasicIncome", &G::BasicIncome, E::Real},
        {"BasicIncomeIntervalSeconds", &G::BasicIncomeIntervalSeconds, E::Real},
        {"BonusBossDamagePercent", &G::BonusBossDamagePercent, E::Real},
        {"TotalGoldCollected", &G::TotalGoldCollected, E::Text},
        {"BoonCritChance", &G::BoonCritChance, E::Real},
        {"BoonCritDamage", &G::BoonCritDamage, E::Real},
        {"GoldRequiredToOpenChest", &G::GoldRequiredToOpenChest, E::Text},
        {"LootFairiesKilled", &G::LootFairiesKilled, E::U64, 5},
        {"AutoOpenRelicChests", &G::AutoOpenRelicChests, E::Bool, 7},
    };
    return fields;
}

// A field's value in its widest form, for writing and for staging a read.
using Value = std::variant<double, std::int64_t, LargeNumber, bool>;

Value Get(const Target& target) {
    // Returns a copy, so a staged value does not follow later changes of the variable. A
    // Difficulty widens to int64, which lets it use the integer encodings.
    return std::visit(
        [](auto t) -> Value {
            using T = decltype(t);
            if constexpr (std::is_same_v<T, double*>) return *t;
            else if constexpr (std::is_same_v<T, std::int64_t*>) return *t;
            else if constexpr (std::is_same_v<T, LargeNumber*>) return *t;
            else if constexpr (std::is_same_v<T, bool*>) return *t;
            else if constexpr (std::is_same_v<T, Global::Difficulty*>) return static_cast<std::int64_t>(*t);
            else if constexpr (std::is_same_v<T, ScoreField>) return GameVars::GetScore();
            else return GameVars::GetCorePercentChanceForEnemiesToMiss();
        },
        target);
}

void Set(const Target& target, const Value& value) {
    // The reverse of Get: the value must hold exactly the alternative Get returns for this target,
    // as std::get converts nothing and throws on a mismatch. Score and miss chance pass through
    // their setters, so loading a block also emits ScoreAdded and limits the chance.
    std::visit(
        [&](auto t) {
            using T = decltype(t);
            if constexpr (std::is_same_v<T, double*>) *t = std::get<double>(value);
            else if constexpr (std::is_same_v<T, std::int64_t*>) *t = std::get<std::int64_t>(value);
            else if constexpr (std::is_same_v<T, LargeNumber*>) *t = std::get<LargeNumber>(value);
            else if constexpr (std::is_same_v<T, bool*>) *t = std::get<bool>(value);
            else if constexpr (std::is_same_v<T, Global::Difficulty*>)
                *t = static_cast<Global::Difficulty>(std::get<std::int64_t>(value));
            else if constexpr (std::is_same_v<T, ScoreField>) GameVars::SetScore(std::get<LargeNumber>(value));
            else GameVars::SetCorePercentChanceForEnemiesToMiss(std::get<double>(value));
        },
        target);
}

// Rounds half away from zero; a gain beyond every integer range still counts in full.
LargeNumber WholeGain(double gain) {
    // NaN, infinity, zero and negative gains add nothing. Otherwise 12.5 becomes 13 and 0.4
    // becomes 0.
    if (!std::isfinite(gain) || gain <= 0.0) return LargeNumber();
    return LargeNumber::from_double(std::round(gain));
}
} // namespace

// ---- setters and totals ----

void GameVars::SetScore(const LargeNumber& score) {
    _Score = score;
    // The signal carries the new total, not the gain, and is emitted even if the score stays the
    // same. The AddScore methods that add a gain do likewise.
    Global::Signals().ScoreAdded.Emit(_Score);
}

void GameVars::SetCorePercentChanceForEnemiesToMiss(double chance) {
    // NaN needs its own test, because its comparisons are all false and clamp would pass it
    // through. The ceiling of 0.99 keeps a chance of at least 1 in 100 that an enemy hits: 1.5 is
    // stored as 0.99.
    _CorePercentChanceForEnemiesToMiss = std::isnan(chance) ? 0.0 : std::clamp(chance, 0.0, 0.99);
}

LargeNumber GameVars::TotalGemValue() {
    // The power-up share is a fraction of the sum of both values: 3 + 1 with a bonus of 0.5 gives
    // 4 + 2 = 6. A bonus within 1e-9 of zero, such as a rounding remainder, is treated as none.
    LargeNumber total = GemValue.add(BonusGemValue);
    if (std::fabs(PowerUps::GemValueBonusPercent) > 1e-9) total.mutable_add(total.multiply_percent(PowerUps::GemValueBonusPercent));
    return total;
}

double GameVars::TotalCritChance() {
    // A plain sum of the relic, boon, run and power-up shares. It is not limited here and may
    // exceed 1.
    return RelicCritChance + BoonCritChance + BonusCriticalStrikeChance + PowerUps::BonusCritChance;
}

double GameVars::TotalCritDamage() {
    return RelicCritDamage + BoonCritDamage + CriticalHitBonusFactor + PowerUps::CarriageCritDamageBonusPercent;
}

const LargeNumber& GameVars::CalculateTotalGemValue() {
    // The result refers to the cached member, so it changes with the next call and drops to zero
    // with NewGame. Code that needs a lasting value must copy it.
    _CachedTotalGemValue = TotalGemValue();
    return _CachedTotalGemValue;
}

// ---- the run reset ----

void GameVars::NewGame(const Defaults& defaults) {
    // Resetting these by hand has to come before the table is applied: a value the caller passes
    // for one of them, say RelicCritChance, then overwrites the zero instead of being lost.
    RelicCritChance = 0.0;
    RelicCritDamage = 0.0;
    IsGoldMaxValue = false;
    TotalGoldCollected = LargeNumber();
    GoldCount = LargeNumber();
    _CachedTotalGemValue = LargeNumber();
    // A new run starts counting skips afresh; the defaults may still set it.
    ChestSkipCounter = 0;

    // emplace leaves an existing key alone, so the caller's values win over the table's: FreeRolls
    // stays 3 if it was passed as 3 and becomes 1 otherwise. Entries with a nil fallback are not
    // added, and so change only when the caller names them.
    Defaults merged = defaults;
    for (const NamedField& field : NamedFields())
        if (!Engine::IsNil(field.fallback)) merged.emplace(field.name, field.fallback);

    const auto& fields = NamedFields();
    // The loop follows the order of the merged map, not of the table, so no entry may rely on
    // another having been set before it. An unknown name or unusable value is logged and the
    // remaining entries still apply.
    for (const auto& [key, value] : merged) {
        const auto it = std::find_if(fields.begin(), fields.end(), [&](const NamedField& f) { return key == f.name; });
        if (it == fields.end()) {
            Logger().Error("Invalid property passed as a GameVars default: {}", key);
            continue;
        }
        if (!SetByName(*it, value)) Logger().Error("Invalid value passed as a GameVars default: {}", key);
    }

    // Comes last because the price depends on the chest counters that the loop has just set.
    GoldRequiredToOpenChest = CalculateGoldRequiredToOpenChest();
}

// ---- gold ----

void GameVars::AddGoldCount(std::int64_t amount) {
    // The running total takes the full amount before the cap is looked at, so it keeps growing
    // while the purse is full. With the purse 5 below the maximum, a gain of 10 adds 10 to the
    // total, sets the purse to the maximum and raises the flag. Further gains then skip the purse
    // until gold is spent.
    TotalGoldCollected.mutable_add_int(amount);
    if (IsGoldMaxValue || amount == 0) return;
    GoldCount.mutable_add_int(amount);
    if (GoldCount.is_greater_than(Global::GoldMaxValue())) {
        GoldCount = Global::GoldMaxValue();
        IsGoldMaxValue = true;
    }
}

void GameVars::AddGoldCountLargeNumber(const LargeNumber& amount) {
    // Follows the same order as AddGoldCount: total first, then the flag, then the cap.
    TotalGoldCollected.mutable_add(amount);
    if (IsGoldMaxValue) return;
    GoldCount.mutable_add(amount);
    if (GoldCount.is_greater_than(Global::GoldMaxValue())) {
        GoldCount = Global::GoldMaxValue();
        IsGoldMaxValue = true;
    }
}

void GameVars::SubtractGoldCount(std::int64_t amount) {
    // With the infinite-money cheat nothing is taken. Spending does not lower TotalGoldCollected,
    // which counts income alone.
    if (Cheats::InfiniteMoney || amount == 0) return;
    GoldCount.mutable_subtract_int(amount);
    if (GoldCount.is_negative()) {
#ifdef CLATTERMOOR_DEVELOPER_BUILD
        Logger().Error("GoldCount lowered below 0! Amount = {}", amount);
#endif
        // Spending more than there is empties the purse instead of leaving a debt; the log line
        // above exists in developer builds alone.
        GoldCount.mutable_set_zero();
    }
    // Dropping the flag lets AddGoldCount fill the purse again; if it stayed set, later income
    // would reach the total but not the purse.
    IsGoldMaxValue = false;
}

void GameVars::SubtractGoldCountLargeNumber(const LargeNumber& amount) {
    if (Cheats::InfiniteMoney) return;
    GoldCount.mutable_subtract(amount);
    if (GoldCount.is_negative()) {
#ifdef CLATTERMOOR_DEVELOPER_BUILD
        Logger().Error("GoldCount lowered below 0! Amount = {}, gold_to_subtract = {}", GoldCount.to_string(),
                       amount.to_string());
#endif
        GoldCount.mutable_set_zero();
    }
    // A zero amount gets here too and clears the flag of a full purse. The next gain then exceeds
    // the maximum, is cut back and sets the flag again.
    IsGoldMaxValue = false;
}

// ---- score ----

void GameVars::AddScoreAmount(double gain) {
    // Rounding happens per gain, not on the total, so many gains below 0.5 add up to nothing.
    _Score.mutable_add(WholeGain(gain));
    Global::Signals().ScoreAdded.Emit(_Score);
}

void GameVars::AddScoreInt(std::int64_t gain) {
    _Score.mutable_add_int(gain);
    Global::Signals().ScoreAdded.Emit(_Score);
}

void GameVars::AddScoreLargeNumber(const LargeNumber& gain) {
    _Score.mutable_add(gain);
    Global::Signals().ScoreAdded.Emit(_Score);
}

void GameVars::AddScore(AddScoreType event) {
    // Collecting a power-up is the one event that scores without an object. The overloads below
    // pass on events they do not handle, so a mismatched event ends in the error line and adds no
    // score.
    if (event == AddScoreType::CollectPowerUp) {
        AddScoreAmount(1000.0 * GameScene::Scaling);
        return;
    }
    Logger().Error("Invalid AddScore event: {}", static_cast<int>(event));
}

void GameVars::AddScore(AddScoreType event, const Creature& creature) {
    if (event != AddScoreType::CreatureKilled) {
        AddScore(event);
        return;
    }
    double base = 1.0;
    switch (creature.Type) {
        // At Scaling 2 and a harshness multiplier of 1.5, an alt creature scores 5 x 2 x 1.5 = 15
        // and a boss 150. Unlisted types score like a weak one.
        case CreatureType::Weak: base = creature.SpawnType == CreatureSpawnType::Alt ? 5.0 : 1.0; break;
        case CreatureType::Strong: base = 10.0; break;
        case CreatureType::Boss: base = 50.0; break;
        default: break;
    }
    // The absolute value matters because WholeGain turns a negative gain into 0.
    AddScoreAmount(std::fabs(base * GameScene::Scaling * GameScene::CarriageCountHarshnessMultiplier));
}

void GameVars::AddScore(AddScoreType event, const TrainCarriage& carriage) {
    if (event != AddScoreType::UpgradeCarriage) {
        AddScore(event);
        return;
    }
    // Each star multiplies the reward by 15: star level 2 at Scaling 2 gives 225 x 2 = 450.
    AddScoreAmount(std::pow(15.0, static_cast<double>(carriage.StarLevel)) * GameScene::Scaling);
}

// ---- chests ----

LargeNumber GameVars::AddOpenedChest(const LargeNumber& count, double priceFactor) {
    // With a ChestPriceIncreaseFactor of 3, one opened chest counts as three towards the price.
    // The count must grow before the recalculation, or the returned price would lag one opening
    // behind.
    ChestsOpened.mutable_add(count.multiply_int(ChestPriceIncreaseFactor));
    return RecalculateGoldRequiredToOpenChest(priceFactor);
}

LargeNumber GameVars::RecalculateGoldRequiredToOpenChest(double priceFactor) {
    LargeNumber price = CalculateGoldRequiredToOpenChest(&ChestsOpened, priceFactor);
    // Prices are rounded while the opened count is at most NumberFormat::LargeNumber1_000 and
    // exact after that. This method both rounds and stores the price, while
    // CalculateGoldRequiredToOpenChest returns the unrounded figure and changes no variable.
    if (ChestsOpened.is_less_or_equal(NumberFormat::LargeNumber1_000())) price = NumberFormat::RoundToNearestLargeNumber(price);
    GoldRequiredToOpenChest = price;
    return price;
}

LargeNumber GameVars::SkipChest(const LargeNumber& count, double priceFactor) {
    const std::int64_t n = IncreaseOpenedChestsEverySkippedChests;
    // An interval of 0 or less turns the skip penalty off: nothing is counted and the price stays.
    // It also keeps the modulo and the division below from dividing by zero.
    if (n <= 0) return GoldRequiredToOpenChest;
    ChestsSkipped.mutable_add(count.multiply_int(ChestPriceIncreaseFactor));
    if (count.is_one()) {
        // With n = 5 and the counter at 3, this skip makes it 4 and changes no price. The next one
        // makes it 5, resets the counter and counts as one opened chest, which raises the opened
        // count and refreshes the price.
        ++ChestSkipCounter;
        if (ChestSkipCounter % n == 0) {
            ChestSkipCounter = 0;
            AddOpenedChest(LargeNumber::from_int(1), priceFactor);
        }
    } else {
        // Gives the same outcome as that many single skips. With n = 5, the counter at 3 and 13
        // skips, the total is 16: three chests count as opened and 1 stays in the counter. The old
        // counter must be part of the total before the remainder replaces it.
        const LargeNumber total = count.add_int(ChestSkipCounter);
        const LargeNumber opened = total.divide_int(n);
        ChestSkipCounter = total.remainder(LargeNumber::from_int(n)).to_int();
        if (opened.is_greater_than_zero()) AddOpenedChest(opened, priceFactor);
    }
    return GoldRequiredToOpenChest;
}

LargeNumber GameVars::CalculateGoldRequiredToOpenChest(const LargeNumber* chestsOpened, double priceFactor) {
    // An infinite factor stands for "none given" and is replaced by the ordinary modifier, which
    // is 1.0. A finite factor is used as passed, where 1.0 means the full price.
    if (std::isinf(priceFactor)) priceFactor = CalculateChestPriceMod(false);
    // A null pointer selects the run's own count; passing another count prices a hypothetical
    // number of openings without touching the run.
    const LargeNumber& count = chestsOpened ? *chestsOpened : ChestsOpened;
    return ChestPrice::CalculateChestPrice(count, ChestsSkipped).multiply_percent(priceFactor);
}

double GameVars::CalculateChestPriceMod(bool allIn) {
    double factor = 1.0;
    // The three discounts are added, not multiplied: 0.2, 0.1 and 0.3 leave 0.4 of the price. The
    // floor of 0.01 keeps the factor positive even if they sum to 1 or more. Without allIn the
    // result is 1.0.
    if (allIn)
        factor -= RiskManagementRelic::GetChestPriceReduction() + CheaperAllinBoon::GetAllInDiscount() +
                  HalfwayInRelic::GetCurrentDiscount();
    return std::max(factor, 0.01);
}

std::int64_t GameVars::GetChestSkipPricePenaltyByDifficulty(Global::Difficulty difficulty) {
    switch (difficulty) {
        case Global::Difficulty::Easy: return 0;
        case Global::Difficulty::Normal: return 10;
        case Global::Difficulty::Hard: return 7;
        case Global::Difficulty::Insane: return 5;
        case Global::Difficulty::Impossible: return 2;
    }
    // Covers a number that matches none of the enumerators.
    return 1;
}

// ---- the save block ----

void GameVars::SaveState(Engine::BinaryWriter& file) {
    // Layout and order come entirely from the table, so a new variable is added there and not
    // here.
    for (const BlockField& field : BlockFields()) {
        const Value value = Get(field.target);
        switch (field.encoding) {
            case Encoding::U8: GameSaveFields::WriteU8Clamped(file, std::get<std::int64_t>(value), field.name); break;
            // Differs from U8 just in passing an empty name to the writer. Both take one byte, and
            // LoadState reads them alike.
            case Encoding::U8Clamped: GameSaveFields::WriteU8Clamped(file, std::get<std::int64_t>(value), {}); break;
            case Encoding::U32: GameSaveFields::WriteU32Clamped(file, std::get<std::int64_t>(value), field.name); break;
            // The signed count is stored as its 64-bit pattern and read back with ReadI64, so
            // negative values survive.
            case Encoding::U64: file.WriteI64(std::get<std::int64_t>(value)); break;
            case Encoding::Real: GameSaveFields::WriteReal(file, std::get<double>(value)); break;
            case Encoding::Text: GameSaveFields::WriteText(file, std::get<LargeNumber>(value)); break;
            case Encoding::Bool: file.WriteBool(std::get<bool>(value)); break;
        }
    }
}

ErrorCode GameVars::LoadState(Engine::BinaryReader& file, std::uint16_t version) {
    // The relics, loaded later, put their shares back.
    RelicCritChance = 0.0;
    RelicCritDamage = 0.0;

    // Read everything first and apply only a whole block, so a damaged one changes nothing.
    const auto& fields = BlockFields();
    std::vector<Value> staged;
    staged.reserve(fields.size());
    for (const BlockField& field : fields) {
        // A version 6 file holds LootFairiesKilled (from 5) but not AutoOpenRelicChests (from 7).
        // Version 1 files lack the two skip-counter entries as well.
        const bool present = version >= field.fromVersion && !(version <= 1 && field.absentInVersion1);
        if (!present) {
            // The current value fills the gap, so that staged keeps one element per table entry.
            // The loop that applies the values pairs both lists by index and would otherwise write
            // into the wrong variables.
            staged.push_back(Get(field.target));
            continue;
        }
        // Concerns ChestsOpened, ChestsSkipped and FreeRolls. They must be read as 8 plain bytes
        // here, because taking those bytes for text would misplace every later read.
        if (version <= 1 && field.uint64InVersion1) {
            staged.emplace_back(LargeNumber::from_uint(file.ReadU64()));
            continue;
        }
        switch (field.encoding) {
            case Encoding::U8:
            case Encoding::U8Clamped: staged.emplace_back(std::int64_t{file.ReadU8()}); break;
            case Encoding::U32: staged.emplace_back(std::int64_t{file.ReadU32()}); break;
            case Encoding::U64: staged.emplace_back(file.ReadI64()); break;
            case Encoding::Real: staged.emplace_back(GameSaveFields::ReadReal(file)); break;
            case Encoding::Text: {
                LargeNumber number;
                GameSaveFields::ReadText(file, number);
                staged.emplace_back(std::move(number));
                break;
            }
            case Encoding::Bool: staged.emplace_back(file.ReadU8() != 0); break;
        }
    }
    // One check after all reads is enough: whatever was staged after a failed read is discarded
    // with the rest.
    if (file.HasFailed()) return ErrorCode::InvalidData;

    // ScoreAdded is emitted from inside this loop when Score is applied; at that point the entries
    // after it, such as GoldCount, still hold their old values.
    for (std::size_t i = 0; i < fields.size(); ++i) Set(fields[i].target, staged[i]);
    // The cached gem value is not stored, so it is rebuilt from the values just applied.
    CalculateTotalGemValue();
    // The flag is not in the block either; a purse saved at the maximum is recognised by its
    // amount.
    if (GoldCount.is_equal_to(Global::GoldMaxValue())) IsGoldMaxValue = true;
    return ErrorCode::Ok;
}
