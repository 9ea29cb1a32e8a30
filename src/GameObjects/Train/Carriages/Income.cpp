#include "GameObjects/Train/Carriages/Income.h"

#include <algorithm>
#include <string>

#include "Engine/Canvas/Label2D.h"
#include "GameObjects/Train/Train.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Log.h"
#include "Global/Rand.h"
#include "Scenes/GameScripts/GameScene.h"

Income::Income() : EconomicCarriage("Income") {
    Key = "income";
    _GeneratesMoney = true;
}

void Income::EnterTree() {
    EconomicCarriage::EnterTree();
    _CountLabel = dynamic_cast<Engine::Label2D*>(FindChild(CountLabelNode));
    for (Engine::Connection& connection : _IncomeConnections) connection.Disconnect();
    _IncomeConnections.clear();
    if (Train* train = Global::Player()) {
        _IncomeConnections.push_back(train->SpeedChanged.Connect(this, &Income::OnTrainSpeedChanged));
        OnTrainSpeedChanged(train->Speed());
    }
}

void Income::ExitTree() {
    for (Engine::Connection& connection : _IncomeConnections) connection.Disconnect();
    _IncomeConnections.clear();
    EconomicCarriage::ExitTree();
}

void Income::OnTrainSpeedChanged(double speed) {
    _TrainSpeedBonus = std::max(speed - BaseTrainSpeed, 0.0) * 0.01;
    Log("Income").Debug("[Income] New train speed bonus: {:.2f} (gem factor = {:.2f})", _TrainSpeedBonus, _GemValueFactor);
}

void Income::ApplyStarLevelScaling(std::int64_t star_level) {
    _GemValueFactor = std::max(1.0, GetDefaultMultiplier(star_level) * static_cast<double>(IncomePerStarLevel));
}

void Income::Process(double delta) {
    EconomicCarriage::Process(delta);
    _NextGem -= delta;
    if (_NextGem > 0.0) return;
    _NextGem = std::max(ShortestGemInterval, BaseNewGemEverySeconds - static_cast<double>(StarLevel() - 1) * ReductionPerStarLevel);
    const LargeNumber value =
        ApplyFactor(GameVars::GetCachedTotalGemValue(), _GemValueFactor * (1.0 + _TrainSpeedBonus) * (1.0 + MoneyBonusFactor));
    ++NumGemsGenerated;
    GenerateMoneyLargeNumber(value);
    const double x = Rand::FloatRange(-SpawnAreaPadding.x, SpawnAreaPadding.x);
    const double y = Rand::FloatRange(-SpawnAreaPadding.y, SpawnAreaPadding.y);
    GameScene::SpawnGem(value, GetGlobalPosition() + Engine::Vector2{static_cast<float>(x), static_cast<float>(y)});
    if (_CountLabel) _CountLabel->SetText(std::to_string(NumGemsGenerated));
}
