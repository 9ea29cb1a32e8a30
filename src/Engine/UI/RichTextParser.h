// The game's one rich-text markup, parsed into paragraphs of styled runs. Tags (attribute
// values may be quoted or bare: [pulse freq="2.0"] and [pulse freq=2.0] are the same):
//   [b] [i] [u] [s]                 bold, italic, underline, strike-through
//   [color=X]                       X is RRGGBB or RRGGBBAA hex, with or without "#", or a
//                                   colour name (white, black, red, green, blue, yellow,
//                                   orange, purple, cyan, magenta, pink, gray/grey, gold,
//                                   silver, brown, lime, aqua, transparent)
//   [font_size=N]                   text size in pixels
//   [center] [right] [left]         alignment of the paragraphs inside
//   [img]path[/img]                 an inline picture at its own size; [img=WxH], [img=W] and
//                                   [img width=W height=H] size it (one side keeps the aspect)
//   [url=meta]text[/url]            a link; [url]meta[/url] uses the text as its meta
//   [ul]line\nline[/ul]             a bullet list, one item per line
//   [table=N][cell]..[/cell]..[/table]  a table of N columns, filled row by row
//   [pulse freq=F color=C ease=E]   colour pulsing towards C, F times a second
//   [rainbow freq=F sat=S val=V]    hues cycling along the text
//   [wave amp=A freq=F]             characters bobbing up and down
//   [shake rate=R level=L]          characters jittering
//   [name key=value ...]            a custom per-character effect registered under that name
//   [lb] [rb]                       a literal "[" or "]"
// A closing tag closes the innermost open tag of its name and every tag opened after it.
// Unknown tags, stray closing tags and tags with bad values are shown as the text they are.
// Escape() makes outside text (a file name, a player's name) show literally.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Canvas/Font.h"
#include "Engine/Core/Math.h"

namespace Engine {

struct RichEffectSpan {
    std::string name;                                       // "pulse", "wave", or a custom tag
    std::map<std::string, std::string, std::less<>> params;
    int firstChar = 0;                                      // code point index where it starts
    float Param(std::string_view key, float fallback) const;
    Color ColorParam(std::string_view key, Color fallback) const;
};

struct RichStyle {
    std::optional<Color> color;  // none: the label's default colour
    bool bold = false, italic = false, underline = false, strike = false;
    int fontSize = 0;            // 0: the label's size
    int link = -1;               // index into RichDocument::links
    std::vector<int> effects;    // indices into RichDocument::effects
    bool operator==(const RichStyle&) const = default;
};

struct RichRun {
    enum class Kind { Text, Image };
    Kind kind = Kind::Text;
    std::string text;            // the text, or the picture's path
    Vector2 imageSize;           // asked size of a picture; a zero side is worked out
    RichStyle style;
};

struct RichParagraph {
    HorizontalAlignment align = HorizontalAlignment::Left;
    int listDepth = 0;           // > 0: a bullet item at that depth
    std::vector<RichRun> runs;
    int tableColumns = 0;        // > 0: a table; its cells are in `cells`, row by row
    std::vector<std::vector<RichRun>> cells;
    bool blankLine = false;      // an empty line between two line breaks: one line's height
    bool IsTable() const { return tableColumns > 0; }
};

struct RichDocument {
    std::vector<RichParagraph> paragraphs;
    std::vector<std::string> links;
    std::vector<RichEffectSpan> effects;
    // All text without markup, pictures left out.
    std::string PlainText() const;
};

class RichTextParser {
public:
    // Whether a tag name is a registered custom effect (others are unknown tags).
    using EffectLookup = std::function<bool(std::string_view)>;
    static RichDocument Parse(std::string_view markup, const EffectLookup& isCustomEffect = {});
    // Outside text made safe to put into markup.
    static std::string Escape(std::string_view text);
    // Six or eight hex digits with or without "#", or a colour name.
    static std::optional<Color> ParseColor(std::string_view text);
};

} // namespace Engine
