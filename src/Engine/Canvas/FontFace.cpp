/*
 * Opens one font handle and fills its glyph table in two stages: metrics on the first question
 * about a character, the bitmap on the first request to draw it. Both stages remember failure as
 * well as success, so each runs at most once per character.
 */
#include "Engine/Canvas/FontFace.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>

#include "Engine/Canvas/GlyphAtlas.h"

namespace Engine {

std::unique_ptr<FontFace> FontFace::Open(const std::string& path, int size, int outline) {
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    if (!font) return nullptr;
    std::unique_ptr<FontFace> face(new FontFace());
    face->_Font = font;
    face->_Outline = outline;
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // Read before the outline is set, so an outlined face reports the plain font's metrics.
    face->_Ascent = float(TTF_FontAscent(font));
    face->_LineSkip = float(TTF_FontLineSkip(font));
    face->_Height = float(TTF_FontHeight(font));
    if (outline > 0) TTF_SetFontOutline(font, outline);
    return face;
}

FontFace::~FontFace() {
    if (_Font && TTF_WasInit()) TTF_CloseFont(_Font);
}

const GlyphInfo& FontFace::Metrics(char32_t cp) {
    // References into an unordered_map survive later insertions, so callers may keep the returned
    // one while asking for other glyphs.
    auto [it, fresh] = _Glyphs.try_emplace(cp);
    GlyphInfo& g = it->second;
    if (fresh) {
        g.provided = TTF_GlyphIsProvided32(_Font, Uint32(cp)) != 0;
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(_Font, Uint32(cp), &minx, &maxx, &miny, &maxy, &advance) == 0) {
            g.advance = float(advance);
            // A left edge of -2 gives -2, one of 3 gives 0.
            g.offsetX = std::min(0, minx);
        }
    }
    return g;
}

const GlyphInfo& FontFace::Rendered(char32_t cp) {
    Metrics(cp);
    GlyphInfo& g = _Glyphs[cp];
    if (g.rendered) return g;
    // Marked before the work, so a character with no bitmap, or one that failed, keeps a null page
    // and is not tried again.
    g.rendered = true;
    if (cp == U' ' || cp == U'\t' || cp == U'\n' || cp == 0x3000) return g;
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = TTF_RenderGlyph32_Blended(_Font, Uint32(cp), white);
    if (!surface) return g;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) return g;
    PixelRect where;
    Texture* page = GlyphAtlas::Global().Pack(rgba->w, rgba->h, where);
    if (page) {
        Image& image = page->EditImage();
        SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h; ++y) {
            // Surface rows may be padded, hence the pitch here; a page row is PageSize pixels of
            // four bytes.
            const auto* src = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
            std::uint8_t* dst = image.Data() + (std::size_t(where.y + y) * GlyphAtlas::PageSize + where.x) * 4;
            for (int x = 0; x < rgba->w; ++x) {
                dst[x * 4 + 0] = dst[x * 4 + 1] = dst[x * 4 + 2] = 255;
                dst[x * 4 + 3] = src[x * 4 + 3];
            }
        }
        SDL_UnlockSurface(rgba);
        g.page = page;
        g.source = where;
    }
    SDL_FreeSurface(rgba);
    return g;
}

float FontFace::Kerning(char32_t previous, char32_t cp) {
    return float(TTF_GetFontKerningSizeGlyphs32(_Font, Uint32(previous), Uint32(cp)));
}

} // namespace Engine
