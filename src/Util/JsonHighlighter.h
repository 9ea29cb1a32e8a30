// Colours JSON text for the developer viewers: strings, numbers, the three keywords and the
// structural symbols each get their colour; everything else keeps the view's text colour.
// A pure function of the text, so a text view can attach it to whatever it shows.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "Engine/Core/Math.h"

class JsonHighlighter {
public:
    static constexpr const char* StringColor = "#6A8759";
    static constexpr const char* NumberColor = "#6897BB";
    static constexpr const char* KeywordColor = "#CC7832";
    static constexpr const char* SymbolColor = "#FFC66D";

    struct Span {
        std::size_t start = 0;   // byte offset in the text
        std::size_t length = 0;  // bytes
        Engine::Color color;
    };

    // Coloured spans in text order. A string runs from a double quote to the next one (no
    // escapes, possibly over lines); an unclosed string runs to the end of the text.
    static std::vector<Span> Highlight(std::string_view text);
};
