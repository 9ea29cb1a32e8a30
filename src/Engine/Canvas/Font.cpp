/*
 * Turns UTF-8 text into measured, positioned glyphs. Measuring and laying out share one pass, Run,
 * which picks a face for each character, moves a pen, and gives each finished line to a local
 * function that aligns it and emits its glyphs. A measuring call passes no output, so it reads
 * metrics and renders nothing. Faces are opened on first request and kept, so a new size costs a
 * file open even when only measuring.
 */
#include "Engine/Canvas/Font.h"

#include <SDL_ttf.h>

#include "Engine/Canvas/FontFace.h"

namespace Engine {

namespace Utf8 {
// `pos` must be inside the text, since the first byte is read unchecked. The lead byte gives the
// count of following bytes, each adding six bits: E2 82 AC starts as 0x2, becomes 0x82, then
// 0x20AC.
char32_t Next(std::string_view s, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = byte(pos++);
    if (c < 0x80) return c;
    int extra = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; }
    else return 0xFFFD;
    for (int i = 0; i < extra; ++i) {
        // The byte that breaks a sequence is not consumed, so decoding resumes on it: E2 41 gives
        // U+FFFD and then 'A'.
        if (pos >= s.size() || (byte(pos) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(pos++) & 0x3F);
    }
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    return cp;
}
} // namespace Utf8

namespace {
// Characters after or before which a line may break without a space.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}
// Unique only while outline stays below 64: size 16 with outline 64 would share the key 1088 with
// size 17 and no outline. Face clamps both before asking.
int FaceKey(int size, int outline) { return size * 64 + outline; }
} // namespace

std::shared_ptr<Font> Font::Open(const std::string& path) {
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    TTF_Font* probe = TTF_OpenFont(path.c_str(), 16);
    if (!probe) return nullptr;
    std::shared_ptr<Font> font(new Font());
    font->_Path = path;
    font->SetPath(path);
    font->_Probe = probe;
    return font;
}

Font::~Font() {
    _Faces.clear();
    if (_Probe && TTF_WasInit()) TTF_CloseFont(_Probe);
}

// Fallbacks are tried in the order added, and only one level deep: FaceFor never asks a fallback
// for its own fallbacks.
void Font::AddFallback(std::shared_ptr<Font> fallback) {
    if (fallback && fallback.get() != this) _Fallbacks.push_back(std::move(fallback));
}

bool Font::HasGlyph(char32_t cp) { return TTF_GlyphIsProvided32(_Probe, Uint32(cp)) != 0; }

FontFace* Font::Face(int size, int outline) {
    size = std::clamp(size, MinSize, MaxSize);
    outline = std::clamp(outline, 0, 63);
    auto& slot = _Faces[FaceKey(size, outline)];
    // A failed open leaves the slot null, so the next request tries again. The map owns faces by
    // pointer, so one handed out stays valid when the map grows.
    if (!slot) slot = FontFace::Open(_Path, size, outline);
    return slot.get();
}

FontFace* Font::FaceFor(char32_t cp, int size, int outline) {
    FontFace* own = Face(size, outline);
    // ASCII stays with this font even when it lacks the character. Without a face of its own at
    // this size the result is null, and no fallback is asked.
    if (cp < 0x80 || !own || own->Metrics(cp).provided) return own;
    for (auto& fb : _Fallbacks)
        if (fb->HasGlyph(cp))
            if (FontFace* f = fb->Face(size, outline)) return f;
    return own;
}

float Font::LineHeight(int size) {
    FontFace* f = Face(size, 0);
    return f ? f->LineSkip() : float(size);
}

float Font::Ascent(int size) {
    FontFace* f = Face(size, 0);
    return f ? f->Ascent() : float(size);
}

Vector2 Font::MeasureString(std::string_view text, int size) {
    Vector2 measured;
    Run(text, size, TextLayoutOptions{}, nullptr, &measured);
    return measured;
}

Vector2 Font::MeasureText(std::string_view text, int size, const TextLayoutOptions& options) {
    Vector2 measured;
    Run(text, size, options, nullptr, &measured);
    return measured;
}

void Font::Layout(std::string_view text, int size, const TextLayoutOptions& options, TextLayout& out) {
    out.glyphs.clear();
    out.outlineGlyphs.clear();
    Vector2 measured;
    Run(text, size, options, &out, &measured);
    out.size = measured;
}

// One pass over the text: breaks lines, places glyphs, aligns each finished line.
void Font::Run(std::string_view text, int size, const TextLayoutOptions& options, TextLayout* out, Vector2* measured) {
    FontFace* primary = Face(size, 0);
    const float lineHeight = primary ? primary->LineSkip() : float(size);
    const float ascent = primary ? primary->Ascent() : float(size);
    const bool wrap = options.wrap && options.maxWidth > 0.0f;
    const bool render = out != nullptr;

    struct Item {
        char32_t cp;
        float x;        // pen position within the line
        float advance;
        FontFace* face;
    };
    std::vector<Item> line;
    line.reserve(64);
    float widest = 0.0f;
    int lines = 0;

    auto finishLine = [&](std::size_t count) {
        // width of the first `count` items, trailing spaces excluded
        float width = 0.0f;
        for (std::size_t i = count; i-- > 0;)
            if (line[i].cp != U' ') {
                width = line[i].x + line[i].advance;
                break;
            }
        widest = std::max(widest, width);
        if (render) {
            float shift = 0.0f;
            if (options.align != HorizontalAlignment::Left && options.maxWidth > 0.0f) {
                const float room = options.maxWidth - width;
                shift = options.align == HorizontalAlignment::Center ? std::floor(room * 0.5f) : room;
            }
            const float top = float(lines) * lineHeight;
            for (std::size_t i = 0; i < count; ++i) {
                const Item& it = line[i];
                if (!it.face) continue;
                const GlyphInfo& g = it.face->Rendered(it.cp);
                if (!g.page) continue;
                // Puts all faces on one baseline: with a primary ascent of 20, a fallback glyph of
                // ascent 17 moves 3 down.
                const float baselineShift = ascent - it.face->Ascent();
                const Vector2 pos{it.x + shift + float(g.offsetX), top + baselineShift};
                out->glyphs.push_back({g.page, g.source, pos});
                if (options.outline > 0) {
                    // the same glyph, stroked, centred on the plain one
                    FontFace* of = nullptr;
                    if (it.face == primary) of = Face(size, options.outline);
                    else
                        for (auto& fb : _Fallbacks)
                            if (fb->HasGlyph(it.cp)) { of = fb->Face(size, options.outline); break; }
                    if (!of) continue;
                    const GlyphInfo& og = of->Rendered(it.cp);
                    if (!og.page) continue;
                    const Vector2 opos{pos.x + float(g.source.w - og.source.w) * 0.5f,
                                       pos.y + float(g.source.h - og.source.h) * 0.5f};
                    out->outlineGlyphs.push_back({og.page, og.source, opos});
                }
            }
        }
        ++lines;
        line.erase(line.begin(), line.begin() + std::ptrdiff_t(count));
        // the carried-over part starts at the left edge; a leading space is dropped
        while (!line.empty() && line.front().cp == U' ') line.erase(line.begin());
        if (!line.empty()) {
            const float base = line.front().x;
            for (Item& it : line) it.x -= base;
        }
    };

    float pen = 0.0f;
    char32_t previous = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t cp = Utf8::Next(text, pos);
        if (cp == U'\r') continue;
        if (cp == U'\n') {
            finishLine(line.size());
            pen = 0.0f;
            previous = 0;
            continue;
        }
        FontFace* face = FaceFor(cp, size, 0);
        float advance = face ? face->Metrics(cp).advance : float(size) * 0.5f;
        if (cp == U'\t') advance = face ? face->Metrics(U' ').advance * 4.0f : float(size) * 2.0f;
        if (previous && face && face == primary) pen += face->Kerning(previous, cp);
        line.push_back({cp == U'\t' ? U' ' : cp, pen, advance, face});
        pen += advance;
        previous = cp;
        // A single character wider than maxWidth stays on its line, as there is nothing before it
        // to cut off. A space may hang over the edge, since trailing spaces add no width.
        if (wrap && pen > options.maxWidth && line.size() > 1 && cp != U' ') {
            // break after the last space, or between CJK characters, or before this character
            std::size_t cut = 0;
            // Starts at the item before the newest, so the character that overflowed is never left
            // on the line being ended. With "ab cd" overflowing at 'd', the space at index 2 gives
            // cut 3: "ab " ends the line and "cd" moves on.
            for (std::size_t i = line.size() - 1; i-- > 0;) {
                if (line[i].cp == U' ') { cut = i + 1; break; }
                if (IsCjk(line[i].cp) || IsCjk(line[i + 1].cp)) { cut = i + 1; break; }
            }
            if (cut == 0) cut = line.size() - 1;
            finishLine(cut);
            // finishLine has shifted the kept items, so the pen is taken anew from the last one.
            // The line can be empty here after a tab, which is stored as a space and dropped as a
            // leading one.
            pen = line.empty() ? 0.0f : line.back().x + line.back().advance;
            previous = line.empty() ? 0 : line.back().cp;
        }
    }
    // Runs even with no items left, so empty text counts one line and "a\n" two.
    finishLine(line.size());
    if (out) {
        out->lineHeight = lineHeight;
        out->ascent = ascent;
        out->lineCount = lines;
    }
    if (measured) *measured = {widest, float(lines) * lineHeight};
}

} // namespace Engine
