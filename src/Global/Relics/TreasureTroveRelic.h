// The treasure-trove relic ("treasure_trove"): 2 free chest rolls at once for every stack taken,
// then 1 + n free rolls after every boss.
#pragma once

#include <cstdint>
#include <string>

#include "Global/Relics/Relic.h"
#include "Util/LargeNumber.h"

class Creature;

class TreasureTroveRelic : public Relic {
public:
    static constexpr const char* Key = "treasure_trove";
    static constexpr std::int64_t BonusChestRolls = 1;
    static constexpr std::int64_t BonusChestRollPerLevel = 1;
    static constexpr std::int64_t GainOnAcquire = 2;

    TreasureTroveRelic();

    // 1 + n.
    static std::int64_t RollsPerBoss(std::int64_t count) { return BonusChestRolls + BonusChestRollPerLevel * EffectiveCount(count); }
    void OnBossKilled(Creature* boss);

    void OnAcquired() override;
    void OnCountIncreased() override;
    Engine::ErrorCode LoadState(Engine::BinaryReader& file) override;
    std::string DescribeAt(std::int64_t count, bool preview) const override;

private:
    void _Connect();
};
