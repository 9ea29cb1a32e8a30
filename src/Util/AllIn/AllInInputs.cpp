/*
 * Copies the run variables into a fresh record and leaves the train, catalogue and relic fields at
 * their defaults for the caller to set.
 */
#include "Util/AllIn/AllInInputs.h"

#include "Engine/Core/Random.h"
#include "Global/GameVars.h"

AllInInputs AllInInputs::FromGameVars() {
    AllInInputs in;
    in.ChestsOpened = GameVars::ChestsOpened;
    in.FreeRolls = GameVars::FreeRolls;
    in.ChestSkipCounter = GameVars::ChestSkipCounter;
    in.SkipThreshold = GameVars::IncreaseOpenedChestsEverySkippedChests;
    in.ShopFactor = GameVars::ChestPriceIncreaseFactor;
    in.PriceModifier = GameVars::CalculateChestPriceMod(true);
    in.PityChance = GameVars::PityChance;
    in.CardCount = GameVars::NumberOfCardsInRollDialog;
    in.GoldCount = GameVars::GoldCount;
    // Each call draws from the process-wide generator and so moves it on.
    in.RequestSeed = Engine::RandomGenerator::Global().NextU64();
    return in;
}
