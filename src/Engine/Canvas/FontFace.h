// One font file at one pixel size and outline width: the SDL2_ttf handle, glyph metrics and
// the places of its rendered glyphs in the shared GlyphAtlas. Owned by its Font.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "Engine/Canvas/Texture.h"
#include "Engine/Canvas/TextureVariants.h"

typedef struct _TTF_Font TTF_Font;

namespace Engine {

struct GlyphInfo {
    bool provided = false;
    bool rendered = false;
    float advance = 0.0f;
    int offsetX = 0;       // left edge of the bitmap relative to the pen
    Texture* page = nullptr;
    PixelRect source;
};

class FontFace {
public:
    // Null when the file cannot be opened at that size.
    static std::unique_ptr<FontFace> Open(const std::string& path, int size, int outline);
    ~FontFace();

    // Metrics only; renders nothing.
    const GlyphInfo& Metrics(char32_t codepoint);
    // Metrics and bitmap in an atlas page.
    const GlyphInfo& Rendered(char32_t codepoint);
    float Kerning(char32_t previous, char32_t codepoint);
    float Ascent() const { return _Ascent; }
    float LineSkip() const { return _LineSkip; }
    float Height() const { return _Height; }
    int Outline() const { return _Outline; }

private:
    FontFace() = default;
    TTF_Font* _Font = nullptr;
    int _Outline = 0;
    float _Ascent = 0, _LineSkip = 0, _Height = 0;
    std::unordered_map<char32_t, GlyphInfo> _Glyphs;
};

} // namespace Engine
