#include "GameObjects/Items/MineManager.h"

#include "Global/GameVars.h"
#include "Util/GameTimer.h"

MineManager::MineManager() : Engine::Node("mine_manager") {
    _Timer = AddNew<GameTimer>("mine_timer");
    _Timer->wait_time = MineIntervalSeconds;
    _Timer->autostart = true;
    _Timer->timeout.Connect(this, &MineManager::OnTimeout);
    SetProcess(true);
}

void MineManager::OnTimeout() {
    if (!GameVars::TotalMiners().is_zero()) MineTimeout.Emit();
}

void MineManager::GoldGenerated(const LargeNumber& amount) {
    if (GameVars::TotalMiners().is_greater_than_zero()) _Meter.AddGoldLargeNumber(amount);
}

void MineManager::Process(double delta) { _Meter.UpdateGameTime(delta); }
