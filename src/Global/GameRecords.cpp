/*
 * Copies a run's figures into a fresh record and adds the cog-wheel bonuses; the bests, starting
 * experience and levels stay at zero here.
 */
#include "Global/GameRecords.h"

#include <cmath>

#include "Global/GameStats.h"
#include "Global/Relics/CogWheelRelic.h"

// CalculateEXP runs before the copy and sets a negative TimeElapsed to 0, so the record takes the
// corrected time.
GameRecords GameRecords::FromStats(GameStats& stats) { return FromStats(stats, stats.CalculateEXP()); }

GameRecords GameRecords::FromStats(const GameStats& stats, double run_exp) {
    GameRecords r;
    r.DifficultyLevel = stats.GameDifficulty;
    r.Score = stats.Score;
    r.TotalGoldCollected = stats.GoldCollected;
    r.CreaturesKilled = stats.TotalKills();
    r.TimeElapsedSeconds = stats.TimeElapsed;
    // The floor follows the bonus, so a fraction in run_exp still counts towards it.
    const double exp = std::floor(CogWheelRelic::ApplyBonusExp(run_exp, stats.HasCogWheel));
    // Beyond the 64-bit range (or not a number) the figure is not shown as such anyway.
    r.ExpEarned = exp >= 0.0 && exp < 9.2e18 ? static_cast<std::int64_t>(exp) : 0;
    r.TicketsEarned = CogWheelRelic::ApplyBonusTickets(stats.TicketsEarned, stats.HasCogWheel);
    r.IsCogWheelRelicApplied = stats.HasCogWheel;
    r.IsFarmingRunApplied = stats.HasFarmingRun;
    return r;
}
