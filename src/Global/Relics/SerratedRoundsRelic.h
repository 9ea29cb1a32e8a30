// The serrated-rounds relic ("serrated_rounds"): every machine gun hit on a creature that
// survives makes it bleed. Only whether it is held is read. Taking it hands out a star-1 machine
// gun; with penetrating bullets and dual wield it merges into the mecha hunter.
#pragma once

#include <cstdint>
#include <string>

#include "Global/Relics/Relic.h"

class SerratedRoundsRelic : public Relic {
public:
    static constexpr const char* Key = "serrated_rounds";
    static constexpr const char* MachineGunKey = "machine_gun";

    SerratedRoundsRelic();

    static bool IsOwned() { return IsKeyOwned(Key); }

    void OnAcquired() override;
    std::string GainTextAt(std::int64_t count) const override;
};
