// One font file at one pixel size and outline width: the SDL2_ttf handle, glyph metrics and
// the atlas pages (1024 x 1024 RGBA, white glyphs with coverage in alpha, tinted when drawn)
// that rendered glyphs are packed into, row by row. Owned by its Font.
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
    static constexpr int PageSize = 1024;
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
    std::size_t PageCount() const { return _Pages.size(); }

private:
    FontFace() = default;
    bool Pack(int w, int h, PixelRect& where);

    TTF_Font* _Font = nullptr;
    int _Outline = 0;
    float _Ascent = 0, _LineSkip = 0, _Height = 0;
    std::unordered_map<char32_t, GlyphInfo> _Glyphs;
    std::vector<TexturePtr> _Pages;
    int _PenX = 0, _PenY = 0, _RowHeight = 0;
};

} // namespace Engine
