// The diamond-wrench relic ("diamond_wrench"): a free star level for one random carriage (never
// the engine) when taken, and again after every second boss that drops a gem. The boss count
// is not saved, so a continued run counts afresh.
#pragma once

#include <cstdint>
#include <string>

#include "Global/Relics/Relic.h"

class Creature;

class DiamondWrenchRelic : public Relic {
public:
    static constexpr const char* Key = "diamond_wrench";
    // One value for every instance.
    static inline std::int64_t NumberToUpgrade = 1;
    static inline std::int64_t NumberOfBosses = 2;

    DiamondWrenchRelic();

    // The kind of the carriage raised last (not saved).
    std::string LastCarriageUpgraded;

    // Bosses needed per upgrade: NumberOfBosses - (Count - 1), at least 1.
    std::int64_t BossesRequired() const;
    std::int64_t BossesKilled() const { return _BossesKilled; }
    // Raises NumberToUpgrade x Count random carriages of the train one star level each.
    void UpgradeCarriages();
    void OnBossKilled(Creature* boss);

    void OnAcquired() override;
    Engine::ErrorCode LoadState(Engine::BinaryReader& file) override;
    std::string DescribeAt(std::int64_t count, bool preview) const override;
    std::string GetTooltipText() const override;

private:
    void _Connect();

    bool _Enabled = false;
    std::int64_t _BossesKilled = 0;
};
