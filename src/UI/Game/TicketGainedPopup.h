// The rising "+N" over a creature that dropped tickets: it fades in while rising 25 pixels,
// holds and fades out, in real time whatever the speed (shorter while the run owns the farming
// relic), then frees itself. It lives in the match's world at the creature's position.
#pragma once

#include <cstdint>
#include <memory>

#include "Engine/Canvas/Node2D.h"
#include "Engine/Core/Math.h"

namespace Engine {
class Label;
}

class TicketGainedPopup : public Engine::Node2D {
public:
    static constexpr const char* LayoutPath = "Util/TicketGainedPopup";
    static constexpr const char* Group = "TicketGainedPopup";
    static constexpr float RiseDistance = 25.0f;
    struct Timings {
        double fade, rise, hold;
    };
    static constexpr Timings NormalTimings{0.25, 0.5, 2.0};
    static constexpr Timings FarmingRunTimings{0.125, 0.2, 0.35};

    TicketGainedPopup();

    // A pop-up of the amount at the global position in the match; none without a match.
    static TicketGainedPopup* ShowPopup(std::int64_t amount, Engine::Vector2 pos);
    // The timings of a pop-up shown now.
    static Timings CurrentTimings();

    std::int64_t Tickets = 1;
    Engine::Label* Text = nullptr;

private:
    // Fades in while rising, holds, fades out and frees itself.
    void Play();
};
