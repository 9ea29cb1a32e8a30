// The statistics record of one run: kills by kind, gold, time, difficulty, scaling, star-ups,
// score, tickets and two relic flags, and the experience the run earns. The match owns one;
// the run save writes it first, so the main menu can read it alone from a stored run.
//
// Run-save block (little-endian; real = 4-byte float; text = LargeNumber as uint32 byte length
// and base-10 digits; uint64 holding a signed count = its two's complement):
//    1 HasCogWheel uint8 (written from whether the cog-wheel relic is owned when saving)
//    2 WeakKills uint64      3 AltKills uint64      4 StrongKills uint64    5 BossKills uint64
//    6 Scaling real          7 GoldCollected text   8 TimeElapsed real      9 GameDifficulty uint8
//   10 CarriagesUpgraded uint64   11 Score text    12 HighestStarLevel uint8 (saturated at 255)
//   13 TicketsEarned uint64  14 SessionRecorded uint8
//   15 HasFarmingRun uint8 (from version 6; older files leave the field unchanged)
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "Engine/Core/ErrorCode.h"
#include "Global/Global.h"
#include "Util/LargeNumber.h"

namespace Engine {
class BinaryReader;
class BinaryWriter;
} // namespace Engine

class Creature;

class GameStats {
public:
    std::int64_t WeakKills = 0;
    std::int64_t AltKills = 0;
    std::int64_t StrongKills = 0;
    std::int64_t BossKills = 0;
    double Scaling = 1.0;
    LargeNumber GoldCollected;
    double TimeElapsed = 0.0;
    Global::Difficulty GameDifficulty = Global::Difficulty::Easy;
    std::int64_t CarriagesUpgraded = 0;
    LargeNumber Score;
    std::int64_t HighestStarLevel = 0;
    std::int64_t TicketsEarned = 0;
    bool SessionRecorded = false;
    bool HasCogWheel = false;
    bool HasFarmingRun = false;

    std::int64_t TotalKills() const { return WeakKills + AltKills + StrongKills + BossKills; }

    void AddKill(const Creature& creature);
    void AddGold(std::int64_t amount) { GoldCollected.mutable_add_int(amount); }
    void AddGoldLargeNumber(const LargeNumber& amount) { GoldCollected.mutable_add(amount); }
    void SubtractGold(std::int64_t amount) { GoldCollected.mutable_subtract_int(amount); }
    void SubtractGoldLargeNumber(const LargeNumber& amount) { GoldCollected.mutable_subtract(amount); }

    bool HasEXP();
    // The run's experience. The super-boss part reads SuperBossesKilled of the run variables,
    // also for a record read back alone from a run save (whose count then is the idle world's).
    double CalculateEXP();
    // The new-player bonus, by the profile's level.
    static double ApplyBeginnerBonus(double exp);
    static double GetGameDifficultyFactor(Global::Difficulty difficulty);

    nlohmann::json ToJSON() const;
    static GameStats FromJSON(const nlohmann::json& json);

    void SaveState(Engine::BinaryWriter& file) const;
    // InvalidData when the block is damaged; the record is then left as it was.
    Engine::ErrorCode LoadState(Engine::BinaryReader& file, std::uint16_t version);
};
