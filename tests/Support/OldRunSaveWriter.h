// Test library: writes run saves of any format version field by field, from the documented
// block layouts and their version gates, without the game's own writers, so that tests can
// load files as older builds wrote them. Blocks of later subsystems add their own writers
// through Block().
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/ErrorCode.h"
#include "Engine/Files/BinaryWriter.h"

// The statistics block's fields as stored (counts as written into uint64).
struct StoredStats {
    bool HasCogWheel = false;
    std::int64_t WeakKills = 0, AltKills = 0, StrongKills = 0, BossKills = 0;
    float Scaling = 1.0f;
    std::string GoldCollected = "0";
    float TimeElapsed = 0.0f;
    std::uint8_t GameDifficulty = 0;
    std::int64_t CarriagesUpgraded = 0;
    std::string Score = "0";
    std::uint8_t HighestStarLevel = 0;
    std::int64_t TicketsEarned = 0;
    bool SessionRecorded = false;
    bool HasFarmingRun = false; // from version 6
};

// The run variables' block fields as stored; numbers as base-10 text. The initial values are
// those of a fresh run.
struct StoredVars {
    std::int64_t SessionId = 0;
    float GameSpeed = 1.0f, CriticalHitBonusFactor = 1.5f, BonusCriticalStrikeChance = 0.0f;
    std::uint8_t BaseGoldRequiredToOpenChest = 10, StartingGoldRequiredToOpenChest = 5;
    float GoldRequiredIncreaseFactor = 0.4f;
    std::string ChestsOpened = "0", ChestsSkipped = "0"; // version 1: uint64
    float ChestSkipPenaltyFactor = 0.0f;
    std::uint8_t IncreaseOpenedChestsEverySkippedChests = 0, ChestSkipCounter = 0; // absent in version 1
    std::string GemValue = "1", BonusGemValue = "0", Score = "0", GoldCount = "0";
    std::string FreeRolls = "1"; // version 1: uint64
    std::uint8_t Banishes = 0;
    std::int64_t CreaturesKilled = 0;
    float BaseDamage = 0, BonusPercentTrainSpeed = 0, BonusPercentTrainDamage = 0, BonusPercentTrainAttackSpeed = 0,
          BonusPercentTrainKnockback = 0, CoreBonusMaxHealth = 0, CoreBonusHealthRegeneration = 0;
    std::string Miners = "0", OtherMiners = "0";
    float ElapsedTimeSeconds = 0, ChestPriceExponent = 2.24f, MaxChestPriceExponent = 2.85f;
    std::uint8_t IncreaseChestPriceExponentEveryChests = 27;
    float IncreaseChestPriceExponentAmount = 0.01f;
    std::uint8_t NumberOfCardsInRollDialog = 3;
    float PowerUpBonusSpawnFrequency = 0, PowerUpBonusDuration = 0, PowerUpBonusPercentDuration = 0,
          CorePercentChanceForEnemiesToMiss = 0, PityChance = 0;
    std::uint8_t DifficultyLevel = 0, RelicsOffered = 3, RelicsDropEveryBossSpawns = 3;
    std::int64_t BossSpawnCounter = 0;
    std::uint8_t RelicRerolls = 0, SuperBossEveryBossSpawns = 12;
    std::int64_t TotalCarriagesDestroyed = 0;
    float AllInCooldownSeconds = 30, AllInCooldownRemainingSeconds = 3600;
    std::int64_t SuperBossesKilled = 0;
    float ChestPriceFraction = 0;
    std::uint8_t ShopLevel = 1;
    std::uint32_t ChestPriceIncreaseFactor = 1;
    float BasicIncome = 0, BasicIncomeIntervalSeconds = 10, BonusBossDamagePercent = 0;
    std::string TotalGoldCollected = "0";
    float BoonCritChance = 0, BoonCritDamage = 0;
    std::string GoldRequiredToOpenChest = "5";
    std::int64_t LootFairiesKilled = 0; // from version 5
    bool AutoOpenRelicChests = false;   // from version 7
};

class OldRunSaveWriter {
public:
    // Starts the content with the uint16 version.
    explicit OldRunSaveWriter(std::uint16_t version);

    std::uint16_t Version() const { return _Version; }
    Engine::BinaryWriter& Out() { return _Out; }

    OldRunSaveWriter& Statistics(const StoredStats& stats);
    OldRunSaveWriter& Variables(const StoredVars& vars);
    // Any further block, written by the caller for this file's version.
    OldRunSaveWriter& Block(const std::function<void(Engine::BinaryWriter&, std::uint16_t version)>& write);

    // Field helpers in the run save's encodings.
    static void Text(Engine::BinaryWriter& w, std::string_view digits) { w.WriteString(digits); }
    static void Real(Engine::BinaryWriter& w, float value) { w.WriteFloat(value); }

    const std::vector<std::uint8_t>& Content() const { return _Out.GetBuffer(); }
    // Writes the compressed file (the folder is created); "user://save/game.sav" by default.
    Engine::ErrorCode Save(std::string_view path = "user://save/game.sav") const;

private:
    std::uint16_t _Version;
    Engine::BinaryWriter _Out;
};
