// What one recorded run brought: the run's own figures, the bests it beat (new and old value;
// both 0 for a best it did not beat), the experience and tickets credited and the levels
// before and after. The game-over dialog shows it; a fresh record is all zero.
#pragma once

#include <cstdint>

#include "Global/Global.h"
#include "Util/LargeNumber.h"

class GameStats;

class GameRecords {
public:
    Global::Difficulty DifficultyLevel = Global::Difficulty::Easy;
    LargeNumber Score;
    LargeNumber TotalGoldCollected;
    std::int64_t CreaturesKilled = 0;
    double TimeElapsedSeconds = 0.0;
    std::int64_t ExpEarned = 0;
    std::int64_t TicketsEarned = 0;
    bool IsCogWheelRelicApplied = false;
    bool IsFarmingRunApplied = false;

    double BestTime = 0.0, OldBestTime = 0.0;
    std::int64_t HighestKills = 0, OldHighestKills = 0;
    LargeNumber HighestScore, OldHighestScore;
    std::int64_t HighestCarriageLevel = 0, OldHighestCarriageLevel = 0;
    LargeNumber HighestGold, OldHighestGold;
    std::int64_t HighestEXPEarned = 0, OldHighestEXPEarned = 0;
    std::int64_t HighestTicketsEarned = 0, OldHighestTicketsEarned = 0;

    std::int64_t StartingExp = 0;
    std::int64_t LevelBefore = 0, LevelAfter = 0;

    bool IsBestTimeRecordBroken() const { return BestTime > OldBestTime; }
    bool IsHighestKillsRecordBroken() const { return HighestKills > OldHighestKills; }
    bool IsHighestScoreRecordBroken() const { return HighestScore.is_greater_than(OldHighestScore); }
    bool IsHighestCarriageLevelRecordBroken() const { return HighestCarriageLevel > OldHighestCarriageLevel; }
    bool IsHighestGoldCollectedRecordBroken() const { return HighestGold.is_greater_than(OldHighestGold); }
    bool IsHighestEXPEarnedRecordBroken() const { return HighestEXPEarned > OldHighestEXPEarned; }
    bool IsHighestTicketsEarnedRecordBroken() const { return HighestTicketsEarned > OldHighestTicketsEarned; }

    // The run's figures; ExpEarned is the floor of the run's EXP with the cog-wheel bonus.
    static GameRecords FromStats(GameStats& stats);
    // The same with the run's EXP (before the cog-wheel bonus) already worked out.
    static GameRecords FromStats(const GameStats& stats, double run_exp);
};
