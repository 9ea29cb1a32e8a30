/*
 * Scans the text once from left to right, choosing a branch by the character at the current
 * position. Each branch moves the position past what it consumed, so the spans come out sorted and
 * without overlap. Characters are judged locally; whether the text is valid JSON is not checked.
 */
#include "Util/JsonHighlighter.h"

#include <cctype>

#include "Engine/UI/RichTextParser.h"

namespace {
// The bytes of non-ASCII text can be negative as char, which isalnum does not accept, hence the
// cast.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
Engine::Color Hex(const char* text) { return Engine::RichTextParser::ParseColor(text).value_or(Engine::Colors::White); }
} // namespace

std::vector<JsonHighlighter::Span> JsonHighlighter::Highlight(std::string_view text) {
    // The colours are parsed once, on the first call; a text the parser refuses becomes white.
    static const Engine::Color stringColor = Hex(StringColor);
    static const Engine::Color numberColor = Hex(NumberColor);
    static const Engine::Color keywordColor = Hex(KeywordColor);
    static const Engine::Color symbolColor = Hex(SymbolColor);

    std::vector<Span> spans;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const char c = text[i];
        if (c == '"') {
            const std::size_t close = text.find('"', i + 1);
            const std::size_t end = close == std::string_view::npos ? n : close + 1;
            spans.push_back({i, end - i, stringColor});
            i = end;
        } else if (c == '{' || c == '}' || c == '[' || c == ']' || c == ':' || c == ',') {
            spans.push_back({i, 1, symbolColor});
            ++i;
        } else if (IsWordChar(c)) {
            std::size_t end = i;
            while (end < n && IsWordChar(text[end])) ++end;
            const std::string_view word = text.substr(i, end - i);
            // A number may carry a sign, a fraction and an exponent.
            if (std::isdigit(static_cast<unsigned char>(c))) {
                std::size_t numStart = i;
                // The scan has already passed the minus without a span, so it is taken in here:
                // "-5" at offset 3 gives a span of length 2 from 3.
                if (numStart > 0 && text[numStart - 1] == '-') --numStart;
                end = i;
                // A sign counts only right after e or E, so "1e-5" is one number and "1-5" is two,
                // 1 and -5. Looking back one character stays in the word because its first
                // character is a digit.
                while (end < n && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.' ||
                                   text[end] == 'e' || text[end] == 'E' ||
                                   ((text[end] == '+' || text[end] == '-') && (text[end - 1] == 'e' || text[end - 1] == 'E'))))
                    ++end;
                // A word that merely starts with a digit is not a number.
                if (end < n && IsWordChar(text[end])) {
                    while (end < n && IsWordChar(text[end])) ++end;
                } else {
                    spans.push_back({numStart, end - numStart, numberColor});
                }
            } else if (word == "true" || word == "false" || word == "null") {
                spans.push_back({i, end - i, keywordColor});
            }
            i = end;
        } else {
            ++i;
        }
    }
    return spans;
}
