/*
 * Converts text between UTF-8 and code points, and upper-cases UTF-8 in place of its encoded form.
 * Decode and ToUpper step through the bytes with Utf8::Next, which moves the position on. ToUpper
 * handles ASCII directly, looks other characters up in the two included tables, and passes what it
 * finds to Encode.
 */
#include "Engine/UI/TextUtf.h"

#include <algorithm>
#include <iterator>

#include "Engine/Canvas/Font.h"

namespace Engine {

namespace {
#include "Engine/UI/UpperCaseTable.inc"

bool IsTurkic(std::string_view language) {
    // With no separator, find_first_of gives npos and substr keeps the whole string, so "tr" and
    // "tr_TR" both give "tr". The comparison is case-sensitive.
    const std::string_view lang = language.substr(0, language.find_first_of("_-"));
    return lang == "tr" || lang == "az";
}
} // namespace

std::u32string TextUtf::Decode(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) out.push_back(Utf8::Next(text, pos));
    return out;
}

std::string TextUtf::Encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        // Surrogates and values past U+10FFFF have no valid UTF-8 form, so U+FFFD takes their
        // place.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            // U+00E9 gives 0xC3 (0xC0 | 3), then 0xA9 (0x80 | 0x29).
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string TextUtf::ToUpper(std::string_view text, std::string_view language) {
    const bool turkic = IsTurkic(language);
    std::string out;
    out.reserve(text.size());
    std::u32string one;
    for (std::size_t pos = 0; pos < text.size();) {
        const unsigned char byte = static_cast<unsigned char>(text[pos]);
        if (byte < 0x80) {
            ++pos;
            if (byte == 'i' && turkic) out += "\xC4\xB0"; // U+0130
            else out.push_back(byte >= 'a' && byte <= 'z' ? char(byte - 'a' + 'A') : char(byte));
            continue;
        }
        // The start is kept so that an unmapped character can be copied from its source bytes.
        const std::size_t start = pos;
        const char32_t c = Utf8::Next(text, pos);
        one.clear();
        // Binary search: the table must stay sorted by from, as must UpperManyTable below.
        const auto single = std::lower_bound(std::begin(UpperOneTable), std::end(UpperOneTable), c,
                                             [](const UpperOne& e, char32_t v) { return e.from < v; });
        if (single != std::end(UpperOneTable) && single->from == c) {
            one.push_back(single->to);
        } else {
            const auto many = std::lower_bound(std::begin(UpperManyTable), std::end(UpperManyTable), c,
                                               [](const UpperMany& e, char32_t v) { return e.from < v; });
            if (many != std::end(UpperManyTable) && many->from == c)
                for (char32_t to : many->to)
                    if (to) one.push_back(to);
        }
        // unchanged characters (and malformed bytes) are copied as they came
        if (one.empty()) out.append(text.substr(start, pos - start));
        else out += Encode(one);
    }
    return out;
}

} // namespace Engine
