// The triumphant-call relic ("triumphant_call"): every boss that drops a gem doubles the miners;
// the gain goes to the other miners, so the bought miners stay as they are.
#pragma once

#include <cstdint>
#include <string>

#include "Global/Relics/Relic.h"

class Creature;

class TriumphantCallRelic : public Relic {
public:
    static constexpr const char* Key = "triumphant_call";
    static constexpr double PercentAmount = 2.0;

    TriumphantCallRelic();

    void OnBossKilled(Creature* boss);

    void OnAcquired() override { _Connect(); }
    Engine::ErrorCode LoadState(Engine::BinaryReader& file) override;
    std::string DescribeAt(std::int64_t count, bool preview) const override;

private:
    void _Connect();
};
