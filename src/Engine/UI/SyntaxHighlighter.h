// Colours for the lines of a text view: a highlighter gets one line at a time and returns
// coloured spans (start column in characters, colour until the next span). A text view
// without one draws in its font colour.
#pragma once

#include <string>
#include <vector>

#include "Engine/Core/Math.h"

namespace Engine {

class SyntaxHighlighter {
public:
    struct Span {
        int column;
        Color color;
    };
    virtual ~SyntaxHighlighter() = default;
    virtual std::vector<Span> HighlightLine(int line, const std::string& text) = 0;
};

} // namespace Engine
