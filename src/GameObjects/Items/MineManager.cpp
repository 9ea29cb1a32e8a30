/*
 * Drives the miners' pay-outs from a repeating timer and adjusts its period as the mining relic
 * comes and goes. Ready subscribes to the relic manager, whose signals lead to
 * SetMineTimeoutSeconds, and ExitTree or the destructor unsubscribes. The gold meter advances
 * separately, in Process.
 */
#include "GameObjects/Items/MineManager.h"

#include <algorithm>
#include <cmath>

#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Relics/MiningEfficiencyRelic.h"
#include "Global/Relics/Relic.h"
#include "Global/Relics/RelicManager.h"
#include "Util/GameTimer.h"


MineManager::MineManager() : Engine::Node("mine_manager") {
    SetProcessMode(Engine::ProcessMode::Pausable);
    _Timer = AddNew<GameTimer>("mine_timer");
    _Timer->wait_time = _MineTimeoutSeconds;
    _Timer->autostart = true;
    _Timer->timeout.Connect(this, &MineManager::OnTimeout);
    SetProcess(true);
}

MineManager::~MineManager() {
    // The weak reference yields null if the relic manager was destroyed first.
    if (RelicManager* relics = _Relics.Get()) {
        relics->RelicAdded.DisconnectReceiver(this);
        relics->RelicRemoved.DisconnectReceiver(this);
    }
}

void MineManager::SetMineTimeoutSeconds(double seconds) {
    // A period that is no number keeps the one there is.
    if (std::isnan(seconds)) return;
    // The floor keeps a very high efficiency from firing the timer without pause: 5 / 100 = 0.05 s
    // becomes 0.1 s.
    _MineTimeoutSeconds = std::max(seconds, ShortestMineTimeoutSeconds);
    _Timer->wait_time = _MineTimeoutSeconds;
}

void MineManager::Ready() {
    RelicManager* relics = Global::Relics();
    // Connecting twice to the same manager would handle each relic twice. ExitTree resets the
    // reference, so a later Ready can connect again.
    if (!relics || _Relics.Get() == relics) return;
    _Relics = relics;
    relics->RelicAdded.Connect(this, &MineManager::_OnRelicAdded);
    relics->RelicRemoved.Connect(this, &MineManager::_OnRelicRemoved);
}

void MineManager::ExitTree() {
    if (RelicManager* relics = _Relics.Get()) {
        relics->RelicAdded.DisconnectReceiver(this);
        relics->RelicRemoved.DisconnectReceiver(this);
    }
    _Relics.Reset();
}

void MineManager::_OnRelicAdded(Relic* relic) {
    if (!relic || relic->Key != MiningRelicKey) return;
    const auto* mining = dynamic_cast<const MiningEfficiencyRelic*>(relic);
    const double efficiency = mining ? mining->CalculateEfficiencyIncrease() : 1.0;
    // An efficiency that is no positive number leaves the miners at their usual pace.
    if (!(efficiency > 0.0) || !std::isfinite(efficiency)) return;
    // Divides the base period, not the current one, so repeated calls do not compound: an
    // efficiency of 1.25 gives 4 s each time.
    SetMineTimeoutSeconds(BaseMineTimeoutSeconds / efficiency);
}

void MineManager::_OnRelicRemoved(Relic* relic) {
    if (!relic || relic->Key != MiningRelicKey) return;
    SetMineTimeoutSeconds(BaseMineTimeoutSeconds);
}

void MineManager::OnTimeout() {
    if (!GameVars::TotalMiners().is_zero()) MineTimeout.Emit();
}

void MineManager::GoldGenerated(const LargeNumber& amount) {
    if (GameVars::TotalMiners().is_greater_than_zero()) _Meter.AddGoldLargeNumber(amount);
}

void MineManager::Process(double delta) { _Meter.UpdateGameTime(delta); }
