// The small pulsing NEW tag of a button (the game-over dialog's Boons button), built from its
// layout ("Util/NewLabel") with a one-shot spark burst as its child. Hidden until it pops in;
// its pop-in plays in real time whatever the engine's time scale.
#pragma once

#include "Engine/UI/RichTextLabel.h"

namespace Engine {
class CpuParticles2D;
} // namespace Engine

class NewLabel : public Engine::RichTextLabel {
public:
    static constexpr const char* LayoutPath = "Util/NewLabel";

    NewLabel();

    // Real pulses a second at time scale 1; setting it renders the text again.
    void SetPulseFrequency(double frequency);
    double PulseFrequency() const { return _PulseFrequency; }

    // The text for the current time scale; also puts the pivot at the tag's centre.
    void Render();
    // Shown, faded and grown in from a tenth of its size, then the spark burst.
    void StartPopInAnimation();
    void ShootParticles();
    Engine::CpuParticles2D* Particles() const;

private:
    double _PulseFrequency = 0.5;
};
