/*
 * Turns markup into a RichDocument in one forward pass. Parse cuts the input at square brackets,
 * ReadTag splits the inside of a bracket pair into name, value and attributes, and the result
 * changes a running style that later text is stamped with. A stack of snapshots lets a closing tag
 * restore what held before its opening one. Whatever fails to parse goes back into the document as
 * the text it was. RichEffectSpan keeps its parameters as strings, converted when Param or
 * ColorParam is called.
 */
#include "Engine/UI/RichTextParser.h"

#include <cctype>
#include <charconv>

namespace Engine {

namespace {
std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters: std::tolower is undefined for negative values, which a plain char holds
    // for bytes above 127 where char is signed.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The whole string has to be a number: "2.5" gives 2.5, while "2.5s", " 2" and an empty string
// give nothing.
std::optional<float> ToFloat(std::string_view s) {
    float v = 0.0f;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<int> ToInt(std::string_view s) {
    int v = 0;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). "aé" is three bytes, 61 C3
// A9, and A9 is skipped, so the result is 2.
int CodePoints(std::string_view s) {
    int n = 0;
    for (const char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

struct Tag {
    std::string name;   // lower case, without "/"
    bool closing = false;
    std::string value;  // after "name="
    bool hasValue = false;
    // std::less<> lets the map be searched with a string_view without building a string; the type
    // must match RichEffectSpan::params, which is assigned from it.
    std::map<std::string, std::string, std::less<>> attributes;
};

// Strips one pair of matching quotes. The length check keeps a lone quote mark from counting as
// both ends; a value with unmatched quotes comes back unchanged.
std::string Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return std::string(v.substr(1, v.size() - 2));
    return std::string(v);
}

// Reads "name", "name=value", "name key=value key2="value two"" or "/name".
std::optional<Tag> ReadTag(std::string_view body) {
    Tag tag;
    std::size_t i = 0;
    if (!body.empty() && body[0] == '/') {
        tag.closing = true;
        i = 1;
    }
    const std::size_t nameStart = i;
    while (i < body.size() && (std::isalnum(static_cast<unsigned char>(body[i])) || body[i] == '_')) ++i;
    // No name, as in "[]" or "[ x]", means this is not a tag, and Parse then shows the brackets as
    // text.
    if (i == nameStart) return std::nullopt;
    tag.name = Lower(body.substr(nameStart, i - nameStart));
    // A closing tag takes nothing after its name: "/b" is accepted, "/b x" is not.
    if (tag.closing) return i == body.size() ? std::optional<Tag>(tag) : std::nullopt;
    // Reads a value starting at j and leaves j just past it. A quoted value may contain spaces, a
    // bare one ends at the first space. Neither can hold a square bracket, because Parse has
    // already cut the body at the nearest "]".
    auto readValue = [&](std::size_t& j) {
        std::size_t start = j;
        if (j < body.size() && (body[j] == '"' || body[j] == '\'')) {
            const char q = body[j];
            const std::size_t end = body.find(q, j + 1);
            j = end == std::string_view::npos ? body.size() : end + 1;
        } else {
            while (j < body.size() && body[j] != ' ') ++j;
        }
        return Unquote(body.substr(start, j - start));
    };
    if (i < body.size() && body[i] == '=') {
        ++i;
        tag.value = readValue(i);
        tag.hasValue = true;
    }
    while (i < body.size()) {
        if (body[i] == ' ') {
            ++i;
            continue;
        }
        const std::size_t keyStart = i;
        while (i < body.size() && body[i] != '=' && body[i] != ' ') ++i;
        const std::string key = Lower(body.substr(keyStart, i - keyStart));
        // A word without "=" rejects the whole tag, so bracketed prose such as "[b to c]" stays
        // visible instead of turning bold.
        if (i >= body.size() || body[i] != '=') return std::nullopt;
        ++i;
        // When a key is repeated, the last value wins.
        tag.attributes[key] = readValue(i);
    }
    return tag;
}

// Names must be lower case here, since ParseColor lowers its input before comparing.
const std::pair<const char*, Color> NamedColours[] = {
    {"white", {1, 1, 1}},          {"black", {0, 0, 0}},          {"red", {1, 0, 0}},
    {"green", {0, 1, 0}},          {"blue", {0, 0, 1}},           {"yellow", {1, 1, 0}},
    {"orange", {1, 0.647f, 0}},    {"purple", {0.627f, 0.125f, 0.941f}}, {"cyan", {0, 1, 1}},
    {"aqua", {0, 1, 1}},           {"magenta", {1, 0, 1}},        {"pink", {1, 0.753f, 0.796f}},
    {"gray", {0.745f, 0.745f, 0.745f}}, {"grey", {0.745f, 0.745f, 0.745f}}, {"gold", {1, 0.843f, 0}},
    {"silver", {0.753f, 0.753f, 0.753f}}, {"brown", {0.647f, 0.165f, 0.165f}}, {"lime", {0.196f, 0.804f, 0.196f}},
    {"transparent", {1, 1, 1, 0}},
};

bool IsBuiltinEffect(std::string_view n) { return n == "pulse" || n == "rainbow" || n == "wave" || n == "shake"; }
} // namespace

// Falls back both when the key is absent and when its value is not wholly a number, so a mistyped
// parameter does not stop the effect.
float RichEffectSpan::Param(std::string_view key, float fallback) const {
    const auto it = params.find(key);
    if (it == params.end()) return fallback;
    const auto v = ToFloat(it->second);
    return v ? *v : fallback;
}

Color RichEffectSpan::ColorParam(std::string_view key, Color fallback) const {
    const auto it = params.find(key);
    if (it == params.end()) return fallback;
    return RichTextParser::ParseColor(it->second).value_or(fallback);
}

std::optional<Color> RichTextParser::ParseColor(std::string_view text) {
    if (!text.empty() && text[0] == '#') text.remove_prefix(1);
    // Some names are six letters long too. "orange" passes the length check, fails the hex check
    // at "o" and goes on to the name lookup below.
    if (text.size() == 6 || text.size() == 8) {
        bool hex = true;
        for (const char c : text) hex = hex && std::isxdigit(static_cast<unsigned char>(c));
        if (hex) {
            auto byte = [&](int i) {
                unsigned v = 0;
                std::from_chars(text.data() + i, text.data() + i + 2, v, 16);
                return std::uint8_t(v);
            };
            // Offsets count hex digits, two per channel: "FF8000" gives 255, 128, 0, and alpha is
            // 255 when only six digits are present.
            return Color::FromRgba8(byte(0), byte(2), byte(4), text.size() == 8 ? byte(6) : 255);
        }
    }
    const std::string name = Lower(text);
    for (const auto& [n, c] : NamedColours)
        if (name == n) return c;
    return std::nullopt;
}

std::string RichTextParser::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Replacing "[" is enough, as a "]" without an opening bracket is plain text to Parse.
        // "[b]" becomes "[lb]b]", which parses back to the text "[b]".
        if (c == '[') out += "[lb]";
        else out += c;
    }
    return out;
}

std::string RichDocument::PlainText() const {
    std::string out;
    auto runs = [&](const std::vector<RichRun>& list) {
        for (const RichRun& r : list)
            if (r.kind == RichRun::Kind::Text) out += r.text;
    };
    for (std::size_t p = 0; p < paragraphs.size(); ++p) {
        if (p > 0) out += '\n';
        const RichParagraph& para = paragraphs[p];
        if (para.IsTable()) {
            for (std::size_t c = 0; c < para.cells.size(); ++c) {
                // Cells in a row are parted by tabs and rows by line breaks: with 2 columns, cells
                // a b c d give "a\tb\nc\td". IsTable() has ensured that the divisor is above zero.
                if (c > 0) out += (c % para.tableColumns == 0) ? '\n' : '\t';
                runs(para.cells[c]);
            }
        } else {
            runs(para.runs);
        }
    }
    return out;
}

RichDocument RichTextParser::Parse(std::string_view markup, const EffectLookup& isCustomEffect) {
    RichDocument doc;
    // Snapshot of style and alignment from just before a tag took effect. List depth and the table
    // flags are not in it, so closing a tag has to undo those separately.
    struct Open {
        std::string name;
        RichStyle before;
        HorizontalAlignment alignBefore;
    };
    std::vector<Open> stack;
    RichStyle style;
    HorizontalAlignment align = HorizontalAlignment::Left;
    int listDepth = 0;
    // Code points added so far, with a picture counting as one. Effects record it as their
    // starting position, so whatever adds content must advance it.
    int chars = 0;
    bool inTable = false;
    bool inCell = false;

    doc.paragraphs.emplace_back();
    // whether the current paragraph began at a line break (or the start): left empty until the
    // next break, it is a blank line; one begun by a block tag is not
    bool openedByBreak = true;
    // Looked up afresh on every call, because adding a paragraph can move the vector's elements
    // and leave an older reference dangling.
    auto current = [&]() -> RichParagraph& { return doc.paragraphs.back(); };
    auto target = [&]() -> std::vector<RichRun>& {
        return inCell ? current().cells.back() : current().runs;
    };
    auto newParagraph = [&] {
        RichParagraph p;
        p.align = align;
        p.listDepth = listDepth;
        doc.paragraphs.push_back(std::move(p));
    };
    // Block tags call this after changing align or listDepth. A paragraph with content is ended;
    // an empty one is reused with the new settings, so "[center][ul]" at the start leaves no stray
    // empty paragraphs.
    auto endParagraphIfUsed = [&] {
        if (!current().runs.empty() || current().IsTable()) {
            newParagraph();
            openedByBreak = false;
        } else {
            current().align = align;
            current().listDepth = listDepth;
        }
    };
    auto addText = [&](std::string_view text) {
        // Empty text must not create a run, since an empty run list is how a paragraph is
        // recognised as unused or blank.
        if (text.empty()) return;
        if (inTable && !inCell) return; // only cells hold a table's text
        chars += CodePoints(text);
        auto& runs = target();
        // Neighbouring text of equal style joins one run. Style includes link and effect indices,
        // so two adjacent links stay separate runs even when they look alike.
        if (!runs.empty() && runs.back().kind == RichRun::Kind::Text && runs.back().style == style) {
            runs.back().text += text;
        } else {
            RichRun r;
            r.text = std::string(text);
            r.style = style;
            runs.push_back(std::move(r));
        }
    };
    auto addLiteral = [&](std::string_view text) {
        // line breaks start paragraphs (outside table cells)
        std::size_t start = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\n') continue;
            addText(text.substr(start, i - start));
            if (inCell) addText("\n");
            else if (!inTable) {
                // With "a\n\nb" the first break ends the paragraph holding "a", the second finds
                // an empty paragraph opened by a break and marks it blank, and "b" lands in a
                // third.
                if (openedByBreak && current().runs.empty()) current().blankLine = true;
                newParagraph();
                openedByBreak = true;
            }
            start = i + 1;
        }
        addText(text.substr(start));
    };
    // Call this before touching style or align, otherwise the snapshot holds the new values and
    // the closing tag restores nothing.
    auto push = [&](const std::string& name) { stack.push_back({name, style, align}); };

    std::size_t i = 0;
    std::size_t textStart = 0;
    while (i < markup.size()) {
        if (markup[i] != '[') {
            ++i;
            continue;
        }
        const std::size_t close = markup.find(']', i + 1);
        const std::size_t nextOpen = markup.find('[', i + 1);
        // Without a "]" ahead no further tag can exist; the rest is added as text after the loop.
        if (close == std::string_view::npos) break;
        if (nextOpen != std::string_view::npos && nextOpen < close) {
            ++i; // "[" with another "[" before its "]": plain text
            continue;
        }
        // Pending text must go out before the tag is handled, so that it gets the style in force
        // ahead of the tag.
        addLiteral(markup.substr(textStart, i - textStart));
        const std::string_view raw = markup.substr(i, close + 1 - i);
        const std::optional<Tag> tag = ReadTag(markup.substr(i + 1, close - i - 1));
        i = close + 1;
        textStart = i;
        bool known = tag.has_value();
        if (known && tag->closing) {
            // close the innermost open tag of that name and all opened after it
            auto it = std::find_if(stack.rbegin(), stack.rend(), [&](const Open& o) { return o.name == tag->name; });
            if (it == stack.rend()) {
                known = false;
            } else {
                // Index of the matching entry. With b, color, i open, "[/color]" gives keep = 1:
                // the style returns to bold alone, and both color and i are dropped.
                const std::size_t keep = std::size_t(stack.rend() - it) - 1;
                const bool blockEnd = tag->name == "center" || tag->name == "right" || tag->name == "left";
                style = stack[keep].before;
                align = stack[keep].alignBefore;
                // Undoes the structural state of the dropped tags, innermost first. The depth
                // falls before endParagraphIfUsed so that the following paragraph takes the outer
                // level.
                for (std::size_t k = stack.size(); k-- > keep;) {
                    const std::string& n = stack[k].name;
                    if (n == "ul") {
                        --listDepth;
                        endParagraphIfUsed();
                    } else if (n == "cell") {
                        inCell = false;
                    } else if (n == "table") {
                        inTable = false;
                        inCell = false;
                        newParagraph();
                    }
                }
                stack.resize(keep);
                if (blockEnd) endParagraphIfUsed();
            }
        } else if (known) {
            const std::string& n = tag->name;
            if (n == "lb" || n == "rb") {
                addText(n == "lb" ? "[" : "]");
            } else if (n == "b" || n == "i" || n == "u" || n == "s") {
                push(n);
                (n == "b" ? style.bold : n == "i" ? style.italic : n == "u" ? style.underline : style.strike) = true;
            } else if (n == "color") {
                const auto c = ParseColor(tag->value);
                if (!c) known = false;
                else {
                    push(n);
                    style.color = c;
                }
            } else if (n == "font_size") {
                const auto s = ToInt(tag->value);
                // A size outside the font's limits leaves the tag visible as text; it is not
                // clamped.
                if (!s || *s < Font::MinSize || *s > Font::MaxSize) known = false;
                else {
                    push(n);
                    style.fontSize = *s;
                }
            } else if (n == "center" || n == "right" || n == "left") {
                push(n);
                align = n == "center" ? HorizontalAlignment::Center : n == "right" ? HorizontalAlignment::Right : HorizontalAlignment::Left;
                endParagraphIfUsed();
            } else if (n == "img") {
                // Everything up to the closing tag is taken raw as the path, so markup inside it
                // is not interpreted.
                const std::size_t end = markup.find("[/img]", i);
                if (end == std::string_view::npos) {
                    known = false;
                } else {
                    RichRun r;
                    r.kind = RichRun::Kind::Image;
                    r.text = std::string(markup.substr(i, end - i));
                    r.style = style;
                    if (tag->hasValue) {
                        const std::size_t x = tag->value.find('x');
                        const auto w = ToInt(std::string_view(tag->value).substr(0, x));
                        // "64x32" gives 64 by 32; "64" has no "x", so the height is 0 and is
                        // worked out later. A part that is not a number leaves its side at zero as
                        // well.
                        const auto h = x == std::string::npos ? std::optional<int>(0) : ToInt(std::string_view(tag->value).substr(x + 1));
                        if (w) r.imageSize.x = float(*w);
                        if (h) r.imageSize.y = float(*h);
                    }
                    if (const auto a = tag->attributes.find("width"); a != tag->attributes.end())
                        r.imageSize.x = float(ToInt(a->second).value_or(0));
                    if (const auto a = tag->attributes.find("height"); a != tag->attributes.end())
                        r.imageSize.y = float(ToInt(a->second).value_or(0));
                    // A picture between a table's cells is dropped like text there, and is not
                    // counted either.
                    if (!(inTable && !inCell)) {
                        ++chars;
                        target().push_back(std::move(r));
                    }
                    i = end + 6;
                    textStart = i;
                }
            } else if (n == "url") {
                std::string meta = tag->value;
                // The meta is read ahead without moving i, so the same text is still parsed as the
                // link's visible content.
                if (!tag->hasValue) {
                    const std::size_t end = markup.find("[/url]", i);
                    meta = std::string(markup.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
                }
                push(n);
                // The index is taken before the push_back that fills it; swapping the two lines
                // would point past the end.
                style.link = int(doc.links.size());
                doc.links.push_back(std::move(meta));
            } else if (n == "ul") {
                push(n);
                ++listDepth;
                endParagraphIfUsed();
            } else if (n == "table") {
                const auto cols = ToInt(tag->value);
                if (!cols || *cols < 1) known = false;
                else {
                    push(n);
                    // Earlier text needs its own paragraph: once tableColumns is set, PlainText
                    // reads the cells and ignores runs.
                    if (!current().runs.empty() || current().IsTable()) newParagraph();
                    current().tableColumns = *cols;
                    inTable = true;
                }
            } else if (n == "cell") {
                if (!inTable || inCell) known = false;
                else {
                    push(n);
                    // The new cell has to exist while inCell is true, because target() takes the
                    // last one.
                    current().cells.emplace_back();
                    inCell = true;
                }
            } else if (IsBuiltinEffect(n) || (isCustomEffect && isCustomEffect(n))) {
                // Built-in names are checked first, so the lookup is not asked about them. An
                // empty lookup is skipped, as calling an empty std::function throws.
                push(n);
                RichEffectSpan span;
                span.name = n;
                span.params = tag->attributes;
                if (tag->hasValue) span.params[""] = tag->value;
                span.firstChar = chars;
                style.effects.push_back(int(doc.effects.size()));
                doc.effects.push_back(std::move(span));
            } else {
                known = false;
            }
        }
        if (!known) addText(raw);
    }
    addLiteral(markup.substr(textStart));
    // a trailing empty paragraph made by a closing block tag says nothing
    if (doc.paragraphs.size() > 1 && doc.paragraphs.back().runs.empty() && !doc.paragraphs.back().IsTable())
        doc.paragraphs.pop_back();
    // Tags still open need no closing step, since runs already carry their style. At most one
    // trailing empty paragraph is removed, so "a\n" yields a single paragraph.
    return doc;
}

} // namespace Engine
