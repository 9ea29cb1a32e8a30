/*
 * Keeps the money total of a carriage that pays gold instead of firing. Income goes into the total
 * and the meter in one step, while the per-frame step gives that meter its time. Relic changes are
 * followed only while the unit is in the world, and they refresh the bonus factor held for the
 * unit's key. The key therefore has to be set before the unit enters or loads, or the factor is
 * looked up for another one.
 */
#include "GameObjects/Train/EconomicCarriage.h"

#include <cmath>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "GameObjects/Train/CarriageDetails.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Global.h"
#include "Global/Log.h"
#include "Global/Relics/PiggyBankRelic.h"
#include "Global/Relics/RelicManager.h"
#include "Util/GameSave/GameSaveFields.h"

EconomicCarriage::EconomicCarriage(std::string name) : CarriageUnit(std::move(name)) { SetProcess(true); }

EconomicCarriage::~EconomicCarriage() {
    for (Engine::Connection& connection : _EconomicConnections) connection.Disconnect();
}

double EconomicCarriage::GetDefaultMultiplier(std::int64_t star_level) {
    if (star_level <= 1) return 0.0;
    // Star 2 gives 1.0 x 1.5^0 = 1, star 4 gives 1.5^2 = 2.25.
    return c_StarLevelBaseMultiplier * std::pow(c_StarLevelGrowthFactor, static_cast<double>(star_level - 2));
}

LargeNumber EconomicCarriage::ApplyFactor(const LargeNumber& amount, double factor) {
    constexpr double Scale = 1e9;
    // llround needs the scaled factor to fit 64 bits (about 9.22e18), so factors from 9e9 up,
    // infinities and NaN take the percent path instead.
    if (!std::isfinite(factor) || std::abs(factor) * Scale >= 9.0e18) return amount.multiply_percent(factor);
    return amount.multiply_int(std::llround(factor * Scale)).divide_int(static_cast<std::int64_t>(Scale));
}

std::int64_t EconomicCarriage::StarLevel() const {
    const auto* carriage = dynamic_cast<const TrainCarriage*>(GetParent());
    return carriage ? carriage->StarLevel : 1;
}

void EconomicCarriage::GenerateMoneyLargeNumber(const LargeNumber& amount) {
    _MoneyGenerated = _MoneyGenerated.add(amount);
    MoneyTracker.AddGoldLargeNumber(amount);
}

void EconomicCarriage::UpdateMoneyBonus() { MoneyBonusFactor = PiggyBankRelic::GetMoneyBonusFactor(Key); }

void EconomicCarriage::SetAttackStats(const std::string& key, const AttackRecord&) { Key = key; }

void EconomicCarriage::EnterTree() {
    CarriageUnit::EnterTree();
    SetProcess(true);
    // Leftovers go first, so that entering twice cannot leave the handler connected twice.
    for (Engine::Connection& connection : _EconomicConnections) connection.Disconnect();
    _EconomicConnections.clear();
    if (RelicManager* relics = Global::Relics())
        _EconomicConnections.push_back(relics->RelicsChanged.Connect(this, &EconomicCarriage::UpdateMoneyBonus));
    // The signal tells only of later changes, so the factor is read once here.
    UpdateMoneyBonus();
}

void EconomicCarriage::ExitTree() {
    for (Engine::Connection& connection : _EconomicConnections) connection.Disconnect();
    _EconomicConnections.clear();
    CarriageUnit::ExitTree();
}

void EconomicCarriage::Process(double delta) { MoneyTracker.UpdateGameTime(delta); }

Engine::ErrorCode EconomicCarriage::SaveState(Engine::BinaryWriter& file) const {
    GameSaveFields::WriteText(file, _MoneyGenerated);
    return Engine::ErrorCode::Ok;
}

Engine::ErrorCode EconomicCarriage::LoadState(Engine::BinaryReader& file, std::uint16_t) {
    LargeNumber money = _MoneyGenerated;
    GameSaveFields::ReadText(file, money);
    if (file.HasFailed()) {
        Log("EconomicCarriage").Error("'{}': the money unit's block is damaged (MoneyGenerated is not a whole number)", Key);
        return Engine::ErrorCode::InvalidData;
    }
    _MoneyGenerated = money;
    UpdateMoneyBonus();
    return Engine::ErrorCode::Ok;
}

void EconomicCarriage::FillDetails(CarriageDetails& details) const { details.MoneyGenerated = _MoneyGenerated; }
