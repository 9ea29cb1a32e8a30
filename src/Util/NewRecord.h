// The pulsing NEW RECORD tag that the game-over dialog pins beside a value that beat the
// player's best, built from its layout ("Util/NewRecord") with a one-shot spark burst as its
// child. The pulse keeps one real-time rate however fast the dialog plays: the text is rendered
// again whenever the engine's time scale differs from the one it was last rendered with.
#pragma once

#include <string>

#include "Engine/UI/RichTextLabel.h"

namespace Engine {
class Control;
class CpuParticles2D;
} // namespace Engine

class NewRecord : public Engine::RichTextLabel {
public:
    static constexpr const char* LayoutPath = "Util/NewRecord";
    static constexpr const char* TextFormat = "[pulse freq=%.2f]%s[/pulse]";
    // Pulses a second at time scale 1.
    static constexpr double BasePulseFrequency = 0.5;

    NewRecord();

    // A tag from the layout added to the label, standing `rpadding` pixels right of the label's
    // text and centred on it vertically; null when the layout fails or there is no label.
    static NewRecord* Attach(Engine::Control* label, float rpadding = 0.0f);
    // The tag the label carries, or null.
    static NewRecord* Find(const Engine::Node* label);

    // The text for the current time scale; also puts the pivot at the tag's centre.
    void Render();
    double RenderedTimeScale() const { return _RenderedTimeScale; }
    void ShootParticles();
    Engine::CpuParticles2D* Particles() const;

protected:
    void OnEnterTree() override;
    void Process(double delta) override;

private:
    double CurrentTimeScale() const;
    double _RenderedTimeScale = 0.0;
};

// The text of a tag: the format filled with the frequency (two decimals) and the words.
std::string PulseTagText(double frequency, const std::string& words);
