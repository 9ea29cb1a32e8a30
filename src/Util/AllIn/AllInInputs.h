// Everything an all-in simulation reads of the run, copied on the main thread before the
// simulation starts. A simulation's worker task reads this record and nothing else of the run,
// so the run's live state is never touched off the main thread. The caller fills the parts
// that come from the train, the catalogue and the relics; FromGameVars fills the run
// variables and draws the request seed.
#pragma once

#include <cstdint>

#include "Util/LargeNumber.h"

struct AllInInputs {
    // ---- chest counters ----
    LargeNumber ChestsOpened;          // the run's count of opened chests
    LargeNumber FreeRolls;             // the run's free rolls
    std::int64_t ChestSkipCounter = 0; // paid skips since the last counted one
    // Paid skips per chest added to the count (N; 0: skips are not penalised).
    std::int64_t SkipThreshold = 0;
    // Chests counted per chest bought (f, 3^(shop level - 1)).
    std::int64_t ShopFactor = 1;
    // The all-in price modifier (m, at least 0.01).
    double PriceModifier = 1.0;

    // ---- the chance per chest ----
    double PityChance = 0.0;        // chance of each pity attempt of a roll
    std::int64_t CardCount = 3;     // cards per chest, as stored
    double TargetRarityOdds = 0.0;  // the target rarity's odds, raised by the probability upgrade
    int PityRolls = 1;              // pity attempts per roll: 2 while double_dice is owned
    bool OnTheHouse = false;        // on_the_house is owned: one batch find in three is not counted
    double UpgradeChance = 0.0;     // sweetened_deal's chance to upgrade (0 when not owned)

    // ---- for the log and the target level ----
    LargeNumber GoldCount;              // the gold held when the all-in was asked for
    std::int64_t HighestStarLevel = 0;  // the target kind's highest star level on the train
    LargeNumber OneStarTotal;           // the target kind on the train, in one-star carriages

    // Seeds the simulation's own generator (mixed with the target level).
    std::uint64_t RequestSeed = 0;

    // The run variables' part (counters, N, f, m, pity chance, card count, gold) from the live
    // run and a request seed from the process-wide generator. Main thread only.
    static AllInInputs FromGameVars();
};
