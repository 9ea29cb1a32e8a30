/*
 * Grants a free upgrade level on pickup and again for each BossKilled signal. BossStep picks among
 * the basic upgrades and hands over to _EliteStep once none is open. Both paths close the patience
 * bank before raising a level and queue its reopening afterwards. Loading a save only reconnects
 * the signal.
 */
#include "Global/Relics/ContractWorkRelic.h"

#include <vector>

#include <fmt/format.h>

#include "Engine/Core/Random.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Translation/TranslationServer.h"
#include "Global/Log.h"
#include "Global/Relics/PatienceRelic.h"
#include "Global/Upgrades/EliteUpgrade.h"
#include "Global/Upgrades/EliteUpgrades.h"
#include "Global/Upgrades/Upgrade.h"
#include "Global/Upgrades/Upgrades.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Components/UpgradePanel.h"
#include "UI/Dialog/UpgradeDialog.h"
#include "Util/NumberFormat.h"

namespace {

const Log& Logger() {
    static const Log log("Relic");
    return log;
}

template <class T>
T* PickOne(const std::vector<T*>& list) {
    // An empty list would give an upper bound of -1 below, so it is answered with null; callers
    // here test for empty first.
    if (list.empty()) return nullptr;
    const auto index = Engine::RandomGenerator::Global().RandiRange(0, static_cast<std::int64_t>(list.size()) - 1);
    return list[static_cast<std::size_t>(index)];
}

// Closes the patience bank now and reopens it at the end of the frame, after the deferred
// Upgraded of the free upgrade queued before the reopening.
void BlockPatience() {
    if (PatienceRelic* patience = PatienceRelic::GetOwned()) patience->AllowCashOut = false;
}

void UnblockPatienceAtEndOfFrame() {
    // The reopening is queued on the patience relic itself, not on this one, and nothing is queued
    // when no patience relic is held.
    if (PatienceRelic* patience = PatienceRelic::GetOwned())
        patience->Defer([](Relic& relic) { static_cast<PatienceRelic&>(relic).AllowCashOut = true; });
}

} // namespace

ContractWorkRelic::ContractWorkRelic() : Relic(Key) { Rarity = RelicRarity::Uncommon; }

void ContractWorkRelic::BossStep() {
    // Once set, the flag skips the scan of the basic upgrades on every later boss.
    if (UseEliteUpgradesFlag) {
        _EliteStep();
        return;
    }
    std::vector<Upgrade*> open;
    for (Upgrade* upgrade : Upgrades::All())
        if (upgrade && !upgrade->IsMaxLevel()) open.push_back(upgrade);
    // The switch to elite upgrades happens within the same step, so the boss that finds nothing
    // open still grants a level.
    if (open.empty()) {
        UseEliteUpgradesFlag = true;
        _EliteStep();
        return;
    }
    BlockPatience();
    Upgrade* picked = PickOne(open);
    // The effect is applied only if the level really rose.
    if (picked->IncreaseLevel()) {
        Logger().Info("Contract Work: Upgraded '{}'", picked->DisplayName());
        picked->ApplyUpgrade();
    }
    // The level changed outside the dialog, so an existing dialog has the matching panel
    // refreshed; without a dialog there is nothing to redraw.
    if (UpgradeDialog* dialog = UpgradeDialog::Instance()) {
        for (UpgradePanel* panel : dialog->UpgradeComponents) {
            if (panel && panel->GetUpgrade() == picked) {
                panel->Update();
                break;
            }
        }
    }
    LastUpgraded = picked;
    UnblockPatienceAtEndOfFrame();
}

void ContractWorkRelic::_EliteStep() {
    const std::vector<EliteUpgrade*> open = EliteUpgrades::GetEliteUpgradesNotMaxedOut();
    // Leaving before BlockPatience matters: with everything maxed out the bank is never closed, so
    // no reopening is needed.
    if (open.empty()) return;
    BlockPatience();
    EliteUpgrade* picked = PickOne(open);
    // Success is judged by comparing the level before and after the call.
    const int before = picked->Level();
    const int after = picked->IncreaseLevel(1, true);
    if (after > before) Logger().Info("ContractWorkRelic: Increased upgrade '{}' by 1.", picked->DisplayName());
    else Logger().Error("ContractWorkRelic: Failed to increase level when it should have worked! Upgrade = {}", picked->DisplayName());
    UnblockPatienceAtEndOfFrame();
}

void ContractWorkRelic::_Connect() {
    GameScene* scene = GetGameScene();
    // Both pickup and loading come through here; the IsConnected test prevents a second
    // connection, which would grant two levels per boss.
    if (scene && !scene->BossKilled.IsConnected(this, &ContractWorkRelic::OnBossKilled))
        scene->BossKilled.Connect(this, &ContractWorkRelic::OnBossKilled);
}

void ContractWorkRelic::OnAcquired() {
    _Connect();
    BossStep();
}

// Unlike OnAcquired this does not call BossStep, so continuing a saved run grants no extra level.
// A failed base load returns before connecting.
Engine::ErrorCode ContractWorkRelic::LoadState(Engine::BinaryReader& file) {
    if (const Engine::ErrorCode code = Relic::LoadState(file); code != Engine::ErrorCode::Ok) return code;
    _Connect();
    return Engine::ErrorCode::Ok;
}

std::string ContractWorkRelic::DescribeAt(std::int64_t count, bool preview) const {
    return Engine::TrFormat(DescriptionKey(Key), {{"number", CountedValue(count, preview, [](std::int64_t n) {
                                                       return NumberFormat::FormatNumberWithSeparators(static_cast<double>(FreeUpgrades * n), false);
                                                   })}});
}

std::string ContractWorkRelic::GetTooltipText() const {
    std::string text = Relic::GetTooltipText();
    if (LastUpgraded) text += fmt::format("\n\n{}: {}", Engine::Tr("CONTRACT_WORK_LAST_UPGRADED"), LastUpgraded->DisplayName());
    return text;
}
