// The rich-text effect "cfade": the characters between its tags fade in and out in a wave
// that travels along the text. Parameters "freq" (how fast, default 4) and "length" (how many
// characters one radian of the wave spans, default 10).
#pragma once

#include "Engine/UI/RichTextEffect.h"

class RichTextCycleFade : public Engine::RichTextEffect {
public:
    static constexpr const char* Tag = "cfade";
    static constexpr float DefaultFrequency = 4.0f;
    static constexpr float DefaultLength = 10.0f;

    // alpha = sin(t x freq - i / length) x 0.5 + 0.5 for character i at time t; the colour
    // itself is left alone.
    void Process(Engine::CharFx& fx) const override;
    static float Alpha(double elapsed, int index, float frequency, float length);
};
