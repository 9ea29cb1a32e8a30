// The spinning-beams relic ("spinning_beams", held up to twice): the beam carriage's beam
// becomes one spinning beam (two with the second copy) that turns around the carriage without
// pause, a fifth harder.
#pragma once

#include <cstdint>

#include "Global/Relics/Relic.h"

class SpinningBeamsRelic : public Relic {
public:
    static constexpr const char* Key = "spinning_beams";
    static constexpr std::int64_t MaxStacks = 2;
    // Extra share of the beam's damage while held.
    static constexpr double DamagePercent = 0.2;

    SpinningBeamsRelic();

    static bool IsOwned() { return Relic::IsKeyOwned(Key); }
    // Copies held (1 or 2), 0 without the relic.
    static std::int64_t HeldCount();
};
