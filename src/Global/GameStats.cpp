/*
 * Counts a run's kills, turns the finished statistics into experience, and stores them as JSON or
 * as a binary block. CalculateEXP adds up base points from kills, gold, time, upgrades and super
 * bosses, multiplies the sum by level, difficulty and time factors, and then applies the beginner
 * and farming bonuses. Besides the record it reads the super-boss count from GameVars and the
 * level from the profile, so the same record can give another result later. SaveState and
 * LoadState must go through the fields in the same order, as the block holds no names.
 */
#include "Global/GameStats.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "GameObjects/Creatures/Creature.h"
#include "Global/GameVars.h"
#include "Global/Log.h"
#include "Global/MetaData.h"
#include "Global/Relics/CogWheelRelic.h"
#include "Global/Relics/FarmingRunRelic.h"
#include "Util/GameSave/GameSaveFields.h"

namespace {
const Log& Logger() {
    static const Log log("GameStats");
    return log;
}
} // namespace

// A boss that drops no gem counts as a weak kill, which is worth far less experience (1/2000 of a
// point against 7.5). Creature types not listed here leave the counters alone.
void GameStats::AddKill(const Creature& creature) {
    switch (creature.Type) {
        case CreatureType::Weak:
            if (creature.SpawnType == CreatureSpawnType::Alt) ++AltKills;
            else ++WeakKills;
            break;
        case CreatureType::Strong: ++StrongKills; break;
        case CreatureType::Boss:
            if (creature.DropsGem) ++BossKills;
            else ++WeakKills;
            break;
        default: break;
    }
}

double GameStats::GetGameDifficultyFactor(Global::Difficulty difficulty) {
    switch (difficulty) {
        case Global::Difficulty::Easy: return 1.0;
        case Global::Difficulty::Normal: return 1.5;
        case Global::Difficulty::Hard: return 4.0;
        case Global::Difficulty::Insane: return 8.0;
        case Global::Difficulty::Impossible: return 15.0;
    }
    // Reached for a number that matches no enumerator, which a cast from JSON or from a save byte
    // can give; it counts like Easy.
    return 1.0;
}

bool GameStats::HasEXP() { return CalculateEXP() >= 1.0; }

double GameStats::CalculateEXP() {
    // Written back to the member, not just to the local copy, which is why this method and HasEXP
    // are not const.
    if (TimeElapsed < 0.0) TimeElapsed = 0.0;
    const double t = TimeElapsed;
    const double difficultyFactor = GetGameDifficultyFactor(GameDifficulty);

    // The factor is 2 up to about 1,981 seconds and then grows exponentially, for example 3.52
    // after an hour. From 10 on, at about 6,580 seconds, the logarithmic form replaces it: 7,200
    // seconds give 10 + 1.80 = 11.80. A power that overflowed to infinity also passes the test and
    // is replaced.
    double timeFactor = std::max(std::pow(1.00035, t), 2.0);
    // ln(1.00025^T) taken as T x ln(1.00025): the power itself overflows past about 33 days
    // of game time, which would make such a run's experience infinite.
    if (timeFactor >= 10.0) timeFactor = 10.0 + t * std::log(1.00025);

    // Scaling up to 100 gives 1 and 500 gives 5. From 1,000 on growth turns logarithmic: 2,000
    // gives 10 + ln 20, about 13.0.
    double levelFactor = std::max(1.0, Scaling / 100.0);
    if (levelFactor >= 10.0) levelFactor = 10.0 + std::log(Scaling / 100.0);

    // For example, 2,000 weak, 300 alt and 75 strong kills give one point each, and 2 bosses add
    // 15, so the base is 18.
    const double killBase =
        std::clamp(static_cast<double>(WeakKills) / 2000.0 + static_cast<double>(AltKills) / 300.0 +
                       static_cast<double>(StrongKills) / 75.0 + static_cast<double>(BossKills) * 7.5,
                   0.0, 20000.0);

    const std::int64_t superBosses = GameVars::SuperBossesKilled;
    // The first super boss brings 200 and each further one 5, so three give 210. With none the sum
    // is -5, which the outer max lifts to 0.
    const double superBossBase =
        std::max(0.0, (superBosses > 0 ? 200.0 : 0.0) + static_cast<double>(superBosses - 1) * 5.0);

    // to_int saturates at the 64-bit limit, as the gold base wants.
    const double gold = static_cast<double>(GoldCollected.to_int());
    double goldBase = 0.0;
    // Linear at first, then capped by ten times the logarithm: 10 million gold gives 0.1, while
    // 10^12 gives about 276 instead of 10,000. The cap takes over near 24 billion. The test for
    // gold above 0 keeps the logarithm defined.
    if (gold > 0.0) goldBase = std::max(0.0, std::min(gold / 10000000.0 * 0.1, std::max(std::log(gold), 1.0) * 10.0));

    const double timeBase = 0.018 * t;
    const double upgradeBase = static_cast<double>(CarriagesUpgraded) * 0.05;

    double exp = (killBase + goldBase + timeBase + upgradeBase + superBossBase) * levelFactor * difficultyFactor * timeFactor;
    // The beginner bonus comes before the farming bonus, so its limits of 140 and 500 are compared
    // with the experience without the relic.
    exp = ApplyBeginnerBonus(exp);
    if (HasFarmingRun) exp *= 1.0 + FarmingRunRelic::BonusEXP;

    Logger().Info("EXP: {:.2f}, tickets earned: {}", exp, TicketsEarned);
    Logger().Debug("Weak kills = {}, alt kills = {}, strong kills = {}, boss kills = {}, gold collected = {}, "
                   "time elapsed = {:.2f}",
                   WeakKills, AltKills, StrongKills, BossKills, GoldCollected.to_string(), TimeElapsed);
    Logger().Debug("Difficulty factor: {:.2f}\nTime factor: {:.2f}\nLevel factor: {:.2f}\nKill base EXP: {:.2f}\n"
                   "Gold base EXP: {:.2f}\nTime base EXP: {:.2f}\nCarriages upgraded: {}\nUpgrade base EXP: {:.2f}",
                   difficultyFactor, timeFactor, levelFactor, killBase, goldBase, timeBase, CarriagesUpgraded,
                   upgradeBase);

    // Of the base terms, upgradeBase alone has no lower bound of 0, so a negative
    // CarriagesUpgraded can bring the sum below zero. The caller then gets the absolute value.
    if (exp < 0.0) {
        Logger().Error("The user calculated negative experience! ({:.4f})", exp);
        return -exp;
    }
    return exp;
}

double GameStats::ApplyBeginnerBonus(double exp) {
    // At level 2, 100 becomes 140 and 200 becomes 240; at level 4, 100 becomes 120. Anything above
    // 500, or any level from 5 on, passes unchanged. The doubling is tested first because it would
    // otherwise be caught by the 1.4 case.
    const std::int64_t level = Global::Meta().Level;
    if (level > 4 || exp > 500.0) return exp;
    if (level == 0 && exp < MetaData::BaseExp) return exp * 2.0;
    if (exp <= 140.0 && level < 4) return exp * 1.4;
    return exp * 1.2;
}

nlohmann::json GameStats::ToJSON() const {
    return {
        {"WeakKills", WeakKills},
        {"AltKills", AltKills},
        {"StrongKills", StrongKills},
        {"BossKills", BossKills},
        {"Scaling", Scaling},
        {"GoldCollected", GoldCollected.to_string()},
        {"TimeElapsed", TimeElapsed},
        {"GameDifficulty", static_cast<int>(GameDifficulty)},
        {"CarriagesUpgraded", CarriagesUpgraded},
        {"Score", Score.to_string()},
        {"HighestStarLevel", HighestStarLevel},
        {"TicketsEarned", TicketsEarned},
        {"SessionRecorded", SessionRecorded},
        {"HasCogWheel", HasCogWheel},
        {"HasFarmingRun", HasFarmingRun},
    };
}

namespace {
// Base-10 text or a number; anything else keeps the fallback.
LargeNumber JsonLargeNumber(const nlohmann::json& json, const char* key, const LargeNumber& fallback) {
    const auto it = json.find(key);
    if (it == json.end()) return fallback;
    if (it->is_string()) {
        bool ok = false;
        LargeNumber n = LargeNumber::from_string(it->get<std::string>(), &ok);
        return ok ? n : fallback;
    }
    // Integers are tested first because is_number also accepts them, and going through a double
    // would lose digits above 2^53.
    if (it->is_number_integer()) return LargeNumber::from_int(it->get<std::int64_t>());
    if (it->is_number()) return LargeNumber::from_double(it->get<double>());
    return fallback;
}

template <class T>
T JsonValue(const nlohmann::json& json, const char* key, T fallback) {
    // A value of the wrong type keeps the fallback without a log line. Flags also accept numbers,
    // with 0 as false; counts accept reals and drop the fraction, so 2.7 is read as 2.
    const auto it = json.find(key);
    if (it == json.end()) return fallback;
    if constexpr (std::is_same_v<T, bool>) {
        if (it->is_boolean()) return it->get<bool>();
        if (it->is_number()) return it->get<double>() != 0.0;
    } else if (it->is_number()) {
        return it->get<T>();
    }
    return fallback;
}
} // namespace

GameStats GameStats::FromJSON(const nlohmann::json& json) {
    GameStats s;
    // Missing members keep the values of a fresh record, whereas LoadState starts from the record
    // it is called on.
    if (!json.is_object()) return s;
    s.WeakKills = JsonValue(json, "WeakKills", s.WeakKills);
    s.AltKills = JsonValue(json, "AltKills", s.AltKills);
    s.StrongKills = JsonValue(json, "StrongKills", s.StrongKills);
    s.BossKills = JsonValue(json, "BossKills", s.BossKills);
    s.Scaling = JsonValue(json, "Scaling", s.Scaling);
    s.GoldCollected = JsonLargeNumber(json, "GoldCollected", s.GoldCollected);
    s.TimeElapsed = JsonValue(json, "TimeElapsed", s.TimeElapsed);
    s.GameDifficulty = static_cast<Global::Difficulty>(JsonValue(json, "GameDifficulty", 0));
    s.CarriagesUpgraded = JsonValue(json, "CarriagesUpgraded", s.CarriagesUpgraded);
    s.Score = JsonLargeNumber(json, "Score", s.Score);
    s.HighestStarLevel = JsonValue(json, "HighestStarLevel", s.HighestStarLevel);
    s.TicketsEarned = JsonValue(json, "TicketsEarned", s.TicketsEarned);
    s.SessionRecorded = JsonValue(json, "SessionRecorded", s.SessionRecorded);
    s.HasCogWheel = JsonValue(json, "HasCogWheel", s.HasCogWheel);
    s.HasFarmingRun = JsonValue(json, "HasFarmingRun", s.HasFarmingRun);
    return s;
}

void GameStats::SaveState(Engine::BinaryWriter& file) const {
    // The relic's ownership is asked at this moment; the HasCogWheel member is not what gets
    // written, though LoadState reads the byte into it.
    file.WriteBool(CogWheelRelic::IsOwned());
    file.WriteI64(WeakKills);
    file.WriteI64(AltKills);
    file.WriteI64(StrongKills);
    file.WriteI64(BossKills);
    GameSaveFields::WriteReal(file, Scaling);
    GameSaveFields::WriteText(file, GoldCollected);
    GameSaveFields::WriteReal(file, TimeElapsed);
    GameSaveFields::WriteU8Clamped(file, static_cast<std::int64_t>(GameDifficulty), "GameDifficulty");
    file.WriteI64(CarriagesUpgraded);
    GameSaveFields::WriteText(file, Score);
    // Star levels may pass 255 (they are 32-bit in the train block); the highest one saturates.
    GameSaveFields::WriteU8Clamped(file, HighestStarLevel, {});
    file.WriteI64(TicketsEarned);
    file.WriteBool(SessionRecorded);
    file.WriteBool(HasFarmingRun);
}

ErrorCode GameStats::LoadState(Engine::BinaryReader& file, std::uint16_t version) {
    // All reads go into a copy that replaces the record after the one check at the end. Starting
    // from the current record is what keeps HasFarmingRun for versions below 6.
    GameStats s = *this;
    s.HasCogWheel = file.ReadU8() != 0;
    s.WeakKills = file.ReadI64();
    s.AltKills = file.ReadI64();
    s.StrongKills = file.ReadI64();
    s.BossKills = file.ReadI64();
    s.Scaling = GameSaveFields::ReadReal(file);
    GameSaveFields::ReadText(file, s.GoldCollected);
    s.TimeElapsed = GameSaveFields::ReadReal(file);
    s.GameDifficulty = static_cast<Global::Difficulty>(file.ReadU8());
    s.CarriagesUpgraded = file.ReadI64();
    GameSaveFields::ReadText(file, s.Score);
    s.HighestStarLevel = file.ReadU8();
    s.TicketsEarned = file.ReadI64();
    s.SessionRecorded = file.ReadU8() != 0;
    if (version >= 6) s.HasFarmingRun = file.ReadU8() != 0;
    if (file.HasFailed()) return ErrorCode::InvalidData;
    *this = std::move(s);
    return ErrorCode::Ok;
}
