// The one process-wide record of the running run: gold, score, chest counters and price, gem
// value, the bonuses that upgrades, boons and relics write, the run clock and the boss and
// relic counters. Static only. Reset by NewGame, saved and loaded as the run save's second
// block. Relies on ChestPrice for the price curve and on the relic, boon and power-up statics.
//
// Run-save block (little-endian; real = 4-byte float narrowed from the 64-bit value; text =
// LargeNumber as uint32 byte length + base-10 digits with a leading "-"; uint64 holding a
// signed value = its two's complement; 8-bit fields are written clamped to 0..255, the 32-bit
// ChestPriceIncreaseFactor clamped to 0..2^32-1 with a warning):
//    1 SessionId of Global uint64
//    2 GameSpeed real
//    3 CriticalHitBonusFactor real
//    4 BonusCriticalStrikeChance real
//    5 BaseGoldRequiredToOpenChest uint8
//    6 StartingGoldRequiredToOpenChest uint8
//    7 GoldRequiredIncreaseFactor real
//    8 ChestsOpened text (version 1: uint64)
//    9 ChestsSkipped text (version 1: uint64)
//   10 ChestSkipPenaltyFactor real
//   11 IncreaseOpenedChestsEverySkippedChests uint8 (absent in version 1)
//   12 ChestSkipCounter uint8 (absent in version 1)
//   13 GemValue text
//   14 BonusGemValue text
//   15 Score text
//   16 GoldCount text
//   17 FreeRolls text (version 1: uint64)
//   18 Banishes uint8
//   19 CreaturesKilled uint64
//   20 BaseDamage real
//   21 BonusPercentTrainSpeed real
//   22 BonusPercentTrainDamage real
//   23 BonusPercentTrainAttackSpeed real
//   24 BonusPercentTrainKnockback real
//   25 CoreBonusMaxHealth real
//   26 CoreBonusHealthRegeneration real
//   27 Miners text
//   28 OtherMiners text
//   29 ElapsedTimeSeconds real
//   30 ChestPriceExponent real
//   31 MaxChestPriceExponent real
//   32 IncreaseChestPriceExponentEveryChests uint8
//   33 IncreaseChestPriceExponentAmount real
//   34 NumberOfCardsInRollDialog uint8
//   35 PowerUpBonusSpawnFrequency real
//   36 PowerUpBonusDuration real
//   37 PowerUpBonusPercentDuration real
//   38 CorePercentChanceForEnemiesToMiss real
//   39 PityChance real
//   40 DifficultyLevel uint8
//   41 RelicsOffered uint8
//   42 RelicsDropEveryBossSpawns uint8
//   43 BossSpawnCounter uint64
//   44 RelicRerolls uint8, clamped 0..255
//   45 SuperBossEveryBossSpawns uint8
//   46 TotalCarriagesDestroyed uint64
//   47 AllInCooldownSeconds real
//   48 AllInCooldownRemainingSeconds real
//   49 SuperBossesKilled uint64
//   50 ChestPriceFraction real
//   51 ShopLevel uint8
//   52 ChestPriceIncreaseFactor uint32
//   53 BasicIncome real
//   54 BasicIncomeIntervalSeconds real
//   55 BonusBossDamagePercent real
//   56 TotalGoldCollected text
//   57 BoonCritChance real
//   58 BoonCritDamage real
//   59 GoldRequiredToOpenChest text
//   60 LootFairiesKilled uint64 (from version 5)
//   61 AutoOpenRelicChests uint8 1/0 (from version 7)
// Fields absent from an older file keep their values.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <string>

#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Variant.h"
#include "Global/Global.h"
#include "Util/LargeNumber.h"

namespace Engine {
class BinaryReader;
class BinaryWriter;
} // namespace Engine

class Creature;
class TrainCarriage;

class GameVars {
public:
    enum class AddScoreType : int { CollectPowerUp = 0, UpgradeCarriage = 1, CreatureKilled = 2 };

    // Run-variable overrides by field name; integers and reals as numbers, flags as bools.
    using Defaults = std::map<std::string, Engine::Variant>;

#ifdef CLATTERMOOR_DEVELOPER_BUILD
    static constexpr double DefaultAllInStartingCooldownSeconds = 30.0;
#else
    static constexpr double DefaultAllInStartingCooldownSeconds = 3600.0;
#endif

    // ---- fields reset from the defaults table ----
    static inline double GameSpeed = 1.0;
    static inline double CriticalHitBonusFactor = 1.5;
    static inline double BonusCriticalStrikeChance = 0.0;
    static inline std::int64_t BaseGoldRequiredToOpenChest = 10;
    static inline std::int64_t StartingGoldRequiredToOpenChest = 5;
    static inline double GoldRequiredIncreaseFactor = 0.4;
    static inline LargeNumber ChestsOpened;
    static inline LargeNumber ChestsSkipped;
    static inline double ChestSkipPenaltyFactor = 0.0;
    static inline LargeNumber GemValue = LargeNumber::from_int(1);
    static inline LargeNumber BonusGemValue;
    static inline LargeNumber GoldCount;
    static inline LargeNumber FreeRolls = LargeNumber::from_int(1);
    static inline std::int64_t Banishes = 0;
    static inline std::int64_t CreaturesKilled = 0;
    static inline double BaseDamage = 0.0;
    static inline double BonusPercentTrainSpeed = 0.0;
    static inline double BonusPercentTrainDamage = 0.0;
    static inline double BonusPercentTrainAttackSpeed = 0.0;
    static inline double BonusPercentTrainKnockback = 0.0;
    static inline double CoreBonusMaxHealth = 0.0;
    static inline double CoreBonusHealthRegeneration = 0.0;
    static inline LargeNumber Miners;
    static inline LargeNumber OtherMiners;
    static inline double ElapsedTimeSeconds = 0.0;
    static inline double ChestPriceExponent = 2.24;
    static inline double MaxChestPriceExponent = 2.85;
    static inline std::int64_t IncreaseChestPriceExponentEveryChests = 27;
    static inline double IncreaseChestPriceExponentAmount = 0.01;
    static inline std::int64_t NumberOfCardsInRollDialog = 3;
    static inline double PowerUpBonusSpawnFrequency = 0.0;
    static inline double PowerUpBonusDuration = 0.0;
    static inline double PowerUpBonusPercentDuration = 0.0;
    static inline double PityChance = 0.0;
    static inline Global::Difficulty DifficultyLevel = Global::Difficulty::Easy;
    static inline std::int64_t RelicsOffered = 3;
    static inline std::int64_t RelicsDropEveryBossSpawns = 3;
    static inline std::int64_t BossSpawnCounter = 0;
    static inline std::int64_t RelicRerolls = 0;
    static inline std::int64_t SuperBossEveryBossSpawns = 12;
    static inline std::int64_t TotalCarriagesDestroyed = 0;
    static inline double AllInCooldownSeconds = 30.0;
    static inline double AllInCooldownRemainingSeconds = DefaultAllInStartingCooldownSeconds;
    static inline std::int64_t SuperBossesKilled = 0;
    static inline double ChestPriceFraction = 0.0;
    static inline std::int64_t ShopLevel = 1;
    // Level-1 carriages per chest: every chest counts this many times.
    static inline std::int64_t ChestPriceIncreaseFactor = 1;
    static inline double BasicIncome = 0.0;
    static inline double BasicIncomeIntervalSeconds = 10.0;
    static inline double BonusBossDamagePercent = 0.0;
    static inline std::int64_t LootFairiesKilled = 0;
    static inline bool AutoOpenRelicChests = false;

    // ---- fields outside the defaults table ----
    // The current chest price.
    static inline LargeNumber GoldRequiredToOpenChest;
    // Skips per counted chest; set by the run start from the difficulty.
    static inline std::int64_t IncreaseOpenedChestsEverySkippedChests = 0;
    // Skips since the last counted chest.
    static inline std::int64_t ChestSkipCounter = 0;
    // All gold gained in the run, cap or not.
    static inline LargeNumber TotalGoldCollected;
    static inline bool IsGoldMaxValue = false;
    static inline double BoonCritChance = 0.0;
    static inline double BoonCritDamage = 0.0;
    static inline double RelicCritChance = 0.0;
    static inline double RelicCritDamage = 0.0;

    // Every assignment emits ScoreAdded of Global's signals with the new score.
    static const LargeNumber& GetScore() { return _Score; }
    static void SetScore(const LargeNumber& score);
    // Every assignment clamps to 0.0..0.99.
    static double GetCorePercentChanceForEnemiesToMiss() { return _CorePercentChanceForEnemiesToMiss; }
    static void SetCorePercentChanceForEnemiesToMiss(double chance);

    // ---- derived ----
    static LargeNumber TotalGemValue();
    static LargeNumber TotalMiners() { return Miners.add(OtherMiners); }
    static double TotalCritChance();
    static double TotalCritDamage();

    // ---- operations ----
    static void NewGame(const Defaults& defaults = {});

    static void AddGoldCount(std::int64_t amount);
    static void AddGoldCountLargeNumber(const LargeNumber& amount);
    static void SubtractGoldCount(std::int64_t amount);
    static void SubtractGoldCountLargeNumber(const LargeNumber& amount);

    // The creature or carriage is the one the event is about; an event without the subject it
    // needs adds nothing and is logged like an unknown event.
    static void AddScore(AddScoreType event);
    static void AddScore(AddScoreType event, const Creature& creature);
    static void AddScore(AddScoreType event, const TrainCarriage& carriage);
    // Whole-number gains (a kill's score, a gem's tenth); each emits ScoreAdded like every gain.
    static void AddScoreInt(std::int64_t gain);
    static void AddScoreLargeNumber(const LargeNumber& gain);

    // Count opened or skipped chests (count times ChestPriceIncreaseFactor); return the price.
    static LargeNumber AddOpenedChest(const LargeNumber& count = LargeNumber::from_int(1), double priceFactor = 1.0);
    static LargeNumber SkipChest(const LargeNumber& count = LargeNumber::from_int(1), double priceFactor = 1.0);
    // Sets GoldRequiredToOpenChest to the price at the current ChestsOpened with the factor,
    // rounded to a tidy value while the count is at most 1,000; returns it. AddOpenedChest
    // ends with it, and the all-in calls it after raising the count itself.
    static LargeNumber RecalculateGoldRequiredToOpenChest(double priceFactor = 1.0);
    // The price of the next chest; no count means ChestsOpened, an infinite factor means the
    // regular (not all-in) factor.
    static LargeNumber CalculateGoldRequiredToOpenChest(const LargeNumber* chestsOpened = nullptr,
                                                        double priceFactor = std::numeric_limits<double>::infinity());
    static double CalculateChestPriceMod(bool allIn = false);
    static std::int64_t GetChestSkipPricePenaltyByDifficulty(Global::Difficulty difficulty);

    // Computes TotalGemValue into the cache; whoever changes the gem value or the power-up gem
    // bonus calls it. Gem drops and the side bar read the cache.
    static const LargeNumber& CalculateTotalGemValue();
    static const LargeNumber& GetCachedTotalGemValue() { return _CachedTotalGemValue; }

    static void SaveState(Engine::BinaryWriter& file);
    // InvalidData when the block is damaged (the reader then has failed too).
    static Engine::ErrorCode LoadState(Engine::BinaryReader& file, std::uint16_t version);

private:
    static void AddScoreAmount(double gain);

    static inline LargeNumber _Score;
    static inline double _CorePercentChanceForEnemiesToMiss = 0.0;
    static inline LargeNumber _CachedTotalGemValue;
};
