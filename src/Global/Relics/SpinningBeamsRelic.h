// The spinning-beams relic ("spinning_beams", held up to twice): the beam carriage's beam
// becomes one spinning beam (two with the second copy) that turns around the carriage without
// pause, a fifth harder. Taking it raises the strongest beam carriage or hands out one.
#pragma once

#include <cstdint>

#include "Global/Relics/Relic.h"

class SpinningBeamsRelic : public Relic {
public:
    static constexpr const char* Key = "spinning_beams";
    static constexpr const char* BeamKey = "beam";
    static constexpr std::int64_t MaxStacks = 2;
    // Extra share of the beam's damage while held.
    static constexpr double DamagePercent = 0.2;
    // The colour names the description gives its second-beam line: lit once that beam is (or,
    // in an offer, would be) the player's.
    static constexpr const char* SecondBeamOnColor = "green";
    static constexpr const char* SecondBeamOffColor = "gray";

    SpinningBeamsRelic();

    static bool IsOwned() { return Relic::IsKeyOwned(Key); }
    // Copies held (1 or 2), 0 without the relic.
    static std::int64_t HeldCount();
    // "green" above one stack, or at one with the preview of the next; else "gray".
    static const char* SecondBeamColor(std::int64_t count, bool preview);

    void OnAcquired() override;
    std::string DescribeAt(std::int64_t count, bool preview) const override;
    std::string GainTextAt(std::int64_t count) const override;
};
