// A font file drawn through SDL2_ttf, with the fallback fonts tried for characters it lacks
// (the CJK font behind the Latin one). Glyphs are rendered once per size and outline width
// into atlas pages (FontFace) and laid out here: UTF-8 text, several lines, word wrapping
// (any CJK character is a break opportunity), alignment, and measuring without drawing.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Engine/Canvas/Texture.h"
#include "Engine/Canvas/TextureVariants.h"
#include "Engine/Resources/Resource.h"

typedef struct _TTF_Font TTF_Font;

namespace Engine {

enum class HorizontalAlignment { Left, Center, Right };

struct TextLayoutOptions {
    float maxWidth = 0.0f;  // wrapping width; 0 = no wrapping
    bool wrap = false;
    HorizontalAlignment align = HorizontalAlignment::Left;
    int outline = 0;        // outline width in pixels; 0 = none
};

struct LaidGlyph {
    Texture* page = nullptr;
    PixelRect source;
    Vector2 position;       // top-left corner, relative to the layout's top-left
};

struct TextLayout {
    std::vector<LaidGlyph> glyphs;
    std::vector<LaidGlyph> outlineGlyphs;   // drawn first, when an outline was asked for
    Vector2 size;                           // width of the widest line, height of all lines
    float lineHeight = 0.0f;
    float ascent = 0.0f;
    int lineCount = 0;
};

class FontFace;

class Font : public Resource {
public:
    // Opens a font file; null when it cannot be opened (FontCache logs and falls back).
    static std::shared_ptr<Font> Open(const std::string& path);
    ~Font() override;

    const std::string& Path() const { return _Path; }
    void AddFallback(std::shared_ptr<Font> fallback);

    // Size without wrapping: the widest line, and the height of all lines.
    Vector2 MeasureString(std::string_view text, int size);
    // Size of the whole text with its newlines and wrapping.
    Vector2 MeasureText(std::string_view text, int size, const TextLayoutOptions& options = {});
    // Lays the text out for drawing (renders missing glyphs into the atlas).
    void Layout(std::string_view text, int size, const TextLayoutOptions& options, TextLayout& out);
    float LineHeight(int size);
    float Ascent(int size);
    bool HasGlyph(char32_t codepoint);

    static constexpr int MinSize = 1;
    static constexpr int MaxSize = 512;

private:
    Font() = default;
    FontFace* Face(int size, int outline);
    // The face of this font or of a fallback that has the character (this one when none has).
    FontFace* FaceFor(char32_t cp, int size, int outline);
    void Run(std::string_view text, int size, const TextLayoutOptions& options, TextLayout* out, Vector2* measured);

    std::string _Path;
    std::vector<std::shared_ptr<Font>> _Fallbacks;
    std::unordered_map<int, std::unique_ptr<FontFace>> _Faces; // key: size * 64 + outline
    TTF_Font* _Probe = nullptr;                                 // for glyph coverage tests
};

using FontPtr = std::shared_ptr<Font>;

namespace Utf8 {
// Decodes the next code point at `pos` and advances; malformed bytes give U+FFFD.
char32_t Next(std::string_view text, std::size_t& pos);
} // namespace Utf8

} // namespace Engine
