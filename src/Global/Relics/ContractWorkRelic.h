// The contract-work relic ("contract_work"): one free basic upgrade level when taken and after
// every boss that drops a gem, picked at random among the upgrades below their maximum; once
// every basic upgrade is maxed, a free elite upgrade level instead. No gold is paid, and the
// patience relic's bank is closed around each free upgrade so that it neither pays out nor
// restarts: the upgrade's deferred Upgraded comes before the deferred reopening in the one
// queue of deferred calls.
#pragma once

#include <cstdint>
#include <string>

#include "Global/Relics/Relic.h"

class Creature;
class Upgrade;

class ContractWorkRelic : public Relic {
public:
    static constexpr const char* Key = "contract_work";
    // Free upgrades per boss, one value for every instance.
    static inline std::int64_t FreeUpgrades = 1;

    ContractWorkRelic();

    // The basic upgrade raised last (not saved), or none.
    Upgrade* LastUpgraded = nullptr;
    // Set for the rest of the run once no basic upgrade is left below its maximum (not saved).
    bool UseEliteUpgradesFlag = false;

    // One free upgrade, as after a boss.
    void BossStep();
    void OnBossKilled(Creature* boss) {
        (void)boss;
        BossStep();
    }

    void OnAcquired() override;
    Engine::ErrorCode LoadState(Engine::BinaryReader& file) override;
    std::string DescribeAt(std::int64_t count, bool preview) const override;
    std::string GetTooltipText() const override;

private:
    void _Connect();
    void _EliteStep();
};
