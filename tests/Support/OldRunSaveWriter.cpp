/*
 * Builds the bytes of a run save in one growing buffer, laid out for the format version given at
 * construction. The version goes in first, and each block call appends its fields without any tag
 * or length of its own, so the order of the calls is the order in the file. Fields the chosen
 * version lacks are left out, not written as defaults. Save then compresses the buffer into a
 * file.
 */
#include "Support/OldRunSaveWriter.h"

#include "Engine/Files/FileSystem.h"

OldRunSaveWriter::OldRunSaveWriter(std::uint16_t version) : _Version(version) { _Out.WriteU16(version); }

OldRunSaveWriter& OldRunSaveWriter::Statistics(const StoredStats& s) {
    auto& w = _Out;
    w.WriteBool(s.HasCogWheel);
    w.WriteI64(s.WeakKills);
    w.WriteI64(s.AltKills);
    w.WriteI64(s.StrongKills);
    w.WriteI64(s.BossKills);
    Real(w, s.Scaling);
    Text(w, s.GoldCollected);
    Real(w, s.TimeElapsed);
    w.WriteU8(s.GameDifficulty);
    w.WriteI64(s.CarriagesUpgraded);
    Text(w, s.Score);
    w.WriteU8(s.HighestStarLevel);
    w.WriteI64(s.TicketsEarned);
    w.WriteBool(s.SessionRecorded);
    // Below version 6 nothing at all is written here; a placeholder would shift everything that
    // follows in the file.
    if (_Version >= 6) w.WriteBool(s.HasFarmingRun);
    return *this;
}

OldRunSaveWriter& OldRunSaveWriter::Variables(const StoredVars& v) {
    auto& w = _Out;
    const bool v1 = _Version <= 1;
    // One count takes two forms: "12" becomes the integer 12 in version 1 and stays the text "12"
    // from version 2 on. For version 1 the text has to be a number that fits 64 bits, since
    // std::stoull throws otherwise.
    const auto count = [&](const std::string& digits) {
        if (v1) w.WriteU64(std::stoull(digits));
        else Text(w, digits);
    };
    w.WriteI64(v.SessionId);
    Real(w, v.GameSpeed);
    Real(w, v.CriticalHitBonusFactor);
    Real(w, v.BonusCriticalStrikeChance);
    w.WriteU8(v.BaseGoldRequiredToOpenChest);
    w.WriteU8(v.StartingGoldRequiredToOpenChest);
    Real(w, v.GoldRequiredIncreaseFactor);
    count(v.ChestsOpened);
    count(v.ChestsSkipped);
    Real(w, v.ChestSkipPenaltyFactor);
    if (!v1) {
        w.WriteU8(v.IncreaseOpenedChestsEverySkippedChests);
        w.WriteU8(v.ChestSkipCounter);
    }
    Text(w, v.GemValue);
    Text(w, v.BonusGemValue);
    Text(w, v.Score);
    Text(w, v.GoldCount);
    count(v.FreeRolls);
    w.WriteU8(v.Banishes);
    w.WriteI64(v.CreaturesKilled);
    for (float f : {v.BaseDamage, v.BonusPercentTrainSpeed, v.BonusPercentTrainDamage, v.BonusPercentTrainAttackSpeed,
                    v.BonusPercentTrainKnockback, v.CoreBonusMaxHealth, v.CoreBonusHealthRegeneration})
        Real(w, f);
    Text(w, v.Miners);
    Text(w, v.OtherMiners);
    Real(w, v.ElapsedTimeSeconds);
    Real(w, v.ChestPriceExponent);
    Real(w, v.MaxChestPriceExponent);
    w.WriteU8(v.IncreaseChestPriceExponentEveryChests);
    Real(w, v.IncreaseChestPriceExponentAmount);
    w.WriteU8(v.NumberOfCardsInRollDialog);
    for (float f : {v.PowerUpBonusSpawnFrequency, v.PowerUpBonusDuration, v.PowerUpBonusPercentDuration,
                    v.CorePercentChanceForEnemiesToMiss, v.PityChance})
        Real(w, f);
    w.WriteU8(v.DifficultyLevel);
    w.WriteU8(v.RelicsOffered);
    w.WriteU8(v.RelicsDropEveryBossSpawns);
    w.WriteI64(v.BossSpawnCounter);
    w.WriteU8(v.RelicRerolls);
    w.WriteU8(v.SuperBossEveryBossSpawns);
    w.WriteI64(v.TotalCarriagesDestroyed);
    Real(w, v.AllInCooldownSeconds);
    Real(w, v.AllInCooldownRemainingSeconds);
    w.WriteI64(v.SuperBossesKilled);
    Real(w, v.ChestPriceFraction);
    w.WriteU8(v.ShopLevel);
    w.WriteU32(v.ChestPriceIncreaseFactor);
    Real(w, v.BasicIncome);
    Real(w, v.BasicIncomeIntervalSeconds);
    Real(w, v.BonusBossDamagePercent);
    Text(w, v.TotalGoldCollected);
    Real(w, v.BoonCritChance);
    Real(w, v.BoonCritDamage);
    Text(w, v.GoldRequiredToOpenChest);
    // These two close the block, each behind its own gate: version 4 ends before both, versions 5
    // and 6 add the first, version 7 adds the second too.
    if (_Version >= 5) w.WriteI64(v.LootFairiesKilled);
    if (_Version >= 7) w.WriteBool(v.AutoOpenRelicChests);
    return *this;
}

OldRunSaveWriter& OldRunSaveWriter::Block(const std::function<void(Engine::BinaryWriter&, std::uint16_t)>& write) {
    // Runs at once, so the caller's bytes land right after the blocks written so far.
    write(_Out, _Version);
    return *this;
}

Engine::ErrorCode OldRunSaveWriter::Save(std::string_view path) const {
    const std::string text(path);
    const auto slash = text.rfind('/');
    if (slash != std::string::npos && slash > text.find("://") + 2) {
        const Engine::ErrorCode err = Engine::FileSystem::MakePath(text.substr(0, slash));
        if (err != Engine::ErrorCode::Ok) return err;
    }
    return _Out.SaveCompressedFile(path);
}
