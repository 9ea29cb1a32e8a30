// The flamer relic ("flamer", held at most once): flamethrowers set the creatures in their flame
// burning. Taking it raises the strongest flamethrower or hands out one; with combustion and
// turret offense it merges into the flameturret.
#pragma once

#include <cstdint>
#include <string>

#include "Global/Relics/Relic.h"

class FlamerRelic : public Relic {
public:
    static constexpr const char* Key = "flamer";
    static constexpr const char* FlamethrowerKey = "flamethrower";
    // Burn stacks each flame tick lays on a creature it did not kill.
    static constexpr std::int64_t BaseBurningStacks = 3;

    FlamerRelic();

    static bool IsOwned() { return IsKeyOwned(Key); }
    // 3 + 3 x (n - 1) for the count (0: the relic's own), n at least 1. The description's
    // figure; the flamethrower lays BaseBurningStacks, the same at the only count it has.
    std::int64_t GetStacks(std::int64_t count = 0) const;

    void OnAcquired() override;
    std::string DescribeAt(std::int64_t count, bool preview) const override;
    std::string GainTextAt(std::int64_t count) const override;
};
