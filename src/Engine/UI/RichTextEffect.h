// Custom per-character effects of rich text, registered by tag name: "[fade start=0.2]..."
// runs the effect registered as "fade" on every character inside, every frame, with the time
// since the label got its text and the tag's parameters. Built-in effects (pulse, rainbow,
// wave, shake) need no registration.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Engine/UI/RichTextParser.h"

namespace Engine {

struct CharFx {
    int relativeIndex = 0;      // the character's place inside the tag
    int absoluteIndex = 0;      // and inside the whole text
    double elapsed = 0.0;       // seconds since the text was set
    Vector2 offset;             // moves the glyph
    Color color;                // the glyph's colour, alpha included
    bool visible = true;
    const RichEffectSpan* span = nullptr;
    float Param(std::string_view key, float fallback) const { return span ? span->Param(key, fallback) : fallback; }
};

class RichTextEffect {
public:
    virtual ~RichTextEffect() = default;
    virtual void Process(CharFx& fx) const = 0;

    // Main thread only; registering a name again replaces the effect.
    static void Register(const std::string& tag, std::shared_ptr<RichTextEffect> effect);
    static void Unregister(const std::string& tag);
    static const RichTextEffect* Find(std::string_view tag);
};

} // namespace Engine
