/*
 * Reads and writes settings text made of [section] headers and key=value lines, with values from
 * null and numbers to nested arrays and dictionaries. Parse walks the text, hands each value to a
 * recursive-descent parser, and takes over the result only when the whole text was good. ToText
 * goes through the sections in stored order and prints each value in the parser's syntax. The two
 * directions mirror each other and share the table of input event kinds, so a change to the syntax
 * on one side needs its counterpart on the other.
 */
#include "Engine/Files/ConfigFile.h"

#include "Engine/Core/EngineLog.h"
#include "Engine/Files/TextFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace Engine {

namespace {

// ---- writing ----

template <class Real>
void AppendReal(std::string& out, Real v) {
    // The sign comes from signbit because comparisons with NaN are false, so v < 0 would miss it.
    if (std::isnan(v)) {
        out += std::signbit(v) ? "-nan" : "nan";
        return;
    }
    if (std::isinf(v)) {
        out += v < 0 ? "-inf" : "inf";
        return;
    }
    char buf[64];
    // Without a precision, to_chars gives the shortest digits that read back to the same Real: a
    // float 0.1 is written as 0.1, not with the long tail it has as a double. It also ignores the
    // locale.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    const std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
    out += text;
    // A whole real prints without a point: 3.0 gives "3", which would be read back as an integer.
    // The suffix keeps the kind; 1e+20 has an 'e' and stays as it is.
    if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void AppendString(std::string& out, std::string_view s) {
    out.push_back('"');
    for (char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be
                // negative, count as below 0x20 and be escaped instead of copied.
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(static_cast<unsigned char>(c)));
                    out += buf;
                } else {
                    out.push_back(c);
                }
        }
    }
    out.push_back('"');
}

// Indexed by InputEventData::Kind when writing and searched for the number when reading, so the
// order has to follow the enum. ParseInputEvent loops over exactly five names and must grow with
// the table.
constexpr const char* KindNames[] = {"none", "key", "mouse_button", "joy_button", "joy_motion"};

// Prints a value on a single line, calling itself for the items of arrays and dictionaries.
// Strings escape their breaks, so nothing spreads over several lines.
void AppendValue(std::string& out, const ConfigValue& v) {
    using T = ConfigValue::Type;
    switch (v.GetType()) {
        case T::Nil: out += "null"; break;
        case T::Bool: out += v.AsBool() ? "true" : "false"; break;
        case T::Int: out += std::to_string(v.AsInt()); break;
        case T::Real: AppendReal(out, v.AsReal()); break;
        case T::String: AppendString(out, v.AsString()); break;
        case T::Vector2: {
            const Vector2 p = v.AsVector2();
            out += "Vector2(";
            AppendReal(out, p.x);
            out += ", ";
            AppendReal(out, p.y);
            out += ")";
            break;
        }
        case T::Color: {
            const Color c = v.AsColor();
            out += "Color(";
            // Alpha is written even when it is 1, because the parser wants exactly four
            // components.
            const float parts[] = {c.r, c.g, c.b, c.a};
            for (int i = 0; i < 4; ++i) {
                if (i) out += ", ";
                AppendReal(out, parts[i]);
            }
            out += ")";
            break;
        }
        case T::InputEvent: {
            const InputEventData e = v.AsInputEvent();
            out += "InputEvent(";
            out += KindNames[static_cast<int>(e.kind)];
            auto field = [&](const char* name, std::int64_t value) {
                out.append(", ").append(name).append("=").append(std::to_string(value));
            };
            // A false flag is left out, so reading it back relies on what a fresh InputEventData
            // holds.
            auto flag = [&](const char* name, bool value) {
                if (value) out.append(", ").append(name).append("=true");
            };
            using K = InputEventData::Kind;
            if (e.kind == K::Key) {
                field("keycode", e.keycode);
                field("physical_keycode", e.physicalKeycode);
            }
            if (e.kind == K::MouseButton || e.kind == K::JoyButton) field("button_index", e.buttonIndex);
            if (e.kind == K::Key || e.kind == K::MouseButton) {
                flag("alt", e.alt);
                flag("shift", e.shift);
                flag("ctrl", e.ctrl);
                flag("meta", e.meta);
            }
            if (e.kind == K::JoyMotion) {
                field("axis", e.axis);
                // Goes through AppendReal, not field: the parser takes axis_value only as a real,
                // so 1.0 is accepted and 1 refused.
                out += ", axis_value=";
                AppendReal(out, e.axisValue);
            }
            out += ")";
            break;
        }
        case T::Array: {
            out += "[";
            bool first = true;
            for (const ConfigValue& item : *v.AsArray()) {
                if (!first) out += ", ";
                first = false;
                AppendValue(out, item);
            }
            out += "]";
            break;
        }
        case T::Dictionary: {
            out += "{";
            bool first = true;
            for (const auto& [key, item] : *v.AsDictionary()) {
                if (!first) out += ", ";
                first = false;
                AppendString(out, key);
                out += ": ";
                AppendValue(out, item);
            }
            out += "}";
            break;
        }
    }
}

// Accepts only names that come back unchanged after being written and read. Blanks at the edges
// fail this for keys, since Parse trims them.
bool ValidName(std::string_view name, bool section) {
    if (name.empty() || name.front() == ' ' || name.back() == ' ' || name.front() == '\t' || name.back() == '\t')
        return false;
    using namespace std::string_view_literals;
    // A ']' would close the header early and a '=' would end the key early. The sv suffix keeps
    // the NUL in the set; a plain C string would stop before it.
    if (name.find_first_of(section ? "]\r\n\0"sv : "=\r\n\0"sv) != std::string_view::npos) return false;
    // At the start of a line these would be read as a header or a comment. Section names may begin
    // with them, as they stand behind a '['.
    if (!section && (name.front() == '[' || name.front() == ';' || name.front() == '#')) return false;
    return true;
}

// ---- reading ----

class Parser {
public:
    // Keeps a view of the text, not a copy, so the text must outlive the parser and the views it
    // hands out.
    explicit Parser(std::string_view text) : _Text(text) {}

    bool AtEnd() const { return _Pos >= _Text.size(); }
    int Line() const { return _Line; }
    const std::string& Error() const { return _Error; }

    // Skips blanks within the line (and, inside brackets, line breaks too).
    void SkipBlanks(bool lineBreaks) {
        while (!AtEnd()) {
            const char c = _Text[_Pos];
            // A '\r' counts as a blank, so files with CRLF line ends read like those with LF.
            if (c == ' ' || c == '\t' || c == '\r') {
                ++_Pos;
            } else if (c == '\n' && lineBreaks) {
                ++_Pos;
                ++_Line;
            } else {
                break;
            }
        }
    }

    // The rest of the current line (without its end), moving past it.
    std::string_view TakeLine() {
        const std::size_t start = _Pos;
        std::size_t end = _Text.find('\n', _Pos);
        if (end == std::string_view::npos) end = _Text.size();
        // Stops on the line break, not after it, so Line() still names this line if the caller
        // reports an error. NextLine then steps over the break and counts it.
        _Pos = end;
        std::string_view line = _Text.substr(start, end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        return line;
    }

    void NextLine() {
        if (!AtEnd() && _Text[_Pos] == '\n') {
            ++_Pos;
            ++_Line;
        }
    }

    // Stops at the end of the line as well, so the caller has to look at Peek to learn whether
    // `stop` was found.
    std::string_view TakeUntil(char stop) {
        const std::size_t start = _Pos;
        while (!AtEnd() && _Text[_Pos] != stop && _Text[_Pos] != '\n') ++_Pos;
        return _Text.substr(start, _Pos - start);
    }

    // Gives '\0' at the end of the text. Parse refuses texts with a NUL byte, so this cannot be
    // confused with content.
    char Peek() const { return AtEnd() ? '\0' : _Text[_Pos]; }
    void Advance() { ++_Pos; }

    // Returns false in every case, so a step can report and give up in one statement. The first
    // message wins, which is the one set closest to the problem.
    bool Fail(std::string message) {
        if (_Error.empty()) _Error = std::move(message);
        return false;
    }

    // One value; `nested` allows line breaks between the parts of arrays and dictionaries.
    bool ParseValue(ConfigValue& out, int depth, bool nested) {
        // Bounds the recursion and with it the stack. The outermost value has depth 0, so a value
        // inside 64 brackets is read and one inside 65 is refused.
        if (depth > 64) return Fail("values nested too deeply");
        SkipBlanks(nested);
        // An outermost value must begin on its key's line, so "a=" alone fails here. When nested,
        // SkipBlanks has already passed the breaks.
        if (AtEnd() || Peek() == '\n') return Fail("value expected");
        const char c = Peek();
        if (c == '"') {
            std::string s;
            if (!ParseString(s)) return false;
            out = ConfigValue(std::move(s));
            return true;
        }
        if (c == '[') return ParseArray(out, depth);
        if (c == '{') return ParseDictionary(out, depth);
        // -inf and -nan come this way because of their sign; without a sign they are caught as
        // words below.
        if (c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9')) return ParseNumber(out);
        const std::string_view word = Word();
        if (word == "null") return (out = ConfigValue()), true;
        if (word == "true") return (out = ConfigValue(true)), true;
        if (word == "false") return (out = ConfigValue(false)), true;
        if (word == "inf" || word == "nan") return (out = ConfigValue(word == "inf" ? std::numeric_limits<double>::infinity()
                                                                                      : std::numeric_limits<double>::quiet_NaN())),
                                                   true;
        if (word == "Vector2" || word == "Color") return ParseFloats(out, word == "Color" ? 4 : 2, depth);
        if (word == "InputEvent") return ParseInputEvent(out, depth);
        // Word has moved the cursor past the name, so its start is worked out again to keep the
        // name in the stored text.
        if (word == "Object") return ParseLegacyObject(out, _Pos - word.size());
        // Word stays in place at a character it does not take, so the stray bracket in [1, ] is
        // reported here.
        if (word.empty()) return Fail(std::string("unexpected character '") + c + "'");
        return Fail("unknown value '" + std::string(word) + "'");
    }

private:
    std::string_view Word() {
        const std::size_t start = _Pos;
        while (!AtEnd()) {
            const char c = _Text[_Pos];
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) break;
            ++_Pos;
        }
        return _Text.substr(start, _Pos - start);
    }

    bool Expect(char c, bool nested) {
        SkipBlanks(nested);
        if (Peek() != c) return Fail(std::string("'") + c + "' expected");
        Advance();
        return true;
    }

    // Encodes a code from four hex digits as one to three bytes. 0xE9 takes two: 0xC0 | 3 gives
    // 0xC3, and 0x80 | 0x29 gives 0xA9.
    static void AppendUtf8(std::string& s, unsigned cp) {
        if (cp < 0x80) {
            s.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            s.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            s.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }

    // Needs the cursor on the opening quote and leaves it behind the closing one. Characters are
    // appended to `s`, so callers pass an empty string.
    bool ParseString(std::string& s) {
        Advance(); // opening quote
        while (!AtEnd()) {
            const char c = _Text[_Pos++];
            if (c == '"') return true;
            // Refused inside brackets too, so a forgotten quote is reported on its own line
            // instead of swallowing the lines after it.
            if (c == '\n') return Fail("line break inside a text");
            if (c != '\\') {
                s.push_back(c);
                continue;
            }
            if (AtEnd()) break;
            const char e = _Text[_Pos++];
            switch (e) {
                case '"': s.push_back('"'); break;
                case '\\': s.push_back('\\'); break;
                case 'n': s.push_back('\n'); break;
                case 'r': s.push_back('\r'); break;
                case 't': s.push_back('\t'); break;
                case 'u': {
                    // _Pos is at most the size here, so the subtraction cannot wrap.
                    if (_Text.size() - _Pos < 4) return Fail("short \\u escape");
                    unsigned cp = 0;
                    const auto r = std::from_chars(_Text.data() + _Pos, _Text.data() + _Pos + 4, cp, 16);
                    if (r.ptr != _Text.data() + _Pos + 4) return Fail("bad \\u escape");
                    _Pos += 4;
                    AppendUtf8(s, cp);
                    break;
                }
                default: return Fail(std::string("unknown escape \\") + e);
            }
        }
        return Fail("unterminated text");
    }

    // Collects the characters that numbers, inf and nan are made of without checking their order.
    // 1-2 becomes one token, which the conversion then refuses.
    std::string_view NumberToken() {
        const std::size_t start = _Pos;
        while (!AtEnd()) {
            const char c = _Text[_Pos];
            if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E' || c == 'i' ||
                  c == 'n' || c == 'f' || c == 'a'))
                break;
            ++_Pos;
        }
        return _Text.substr(start, _Pos - start);
    }

    template <class Real>
    bool ReadReal(std::string_view token, Real& out) {
        // from_chars accepts a leading minus but no plus.
        if (token.starts_with('+')) token.remove_prefix(1);
        if (token == "nan" || token == "-nan") {
            out = token[0] == '-' ? -std::numeric_limits<Real>::quiet_NaN() : std::numeric_limits<Real>::quiet_NaN();
            return true;
        }
        const auto r = std::from_chars(token.data(), token.data() + token.size(), out);
        // Both tests are needed: 1e999 fails by its range, while 1.5.2 converts as 1.5 and is
        // caught only by the characters left over.
        return r.ec == std::errc() && r.ptr == token.data() + token.size();
    }

    bool ParseNumber(ConfigValue& out) {
        const std::string_view token = NumberToken();
        // The spelling decides the kind, not the value: 10 is an integer, 10.0 and 1e1 are reals.
        // The 'i' and 'n' send -inf and -nan to the real branch.
        if (token.find_first_of(".eEin") == std::string_view::npos) {
            std::string_view digits = token;
            if (digits.starts_with('+')) digits.remove_prefix(1);
            std::int64_t v = 0;
            const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
            // An integer beyond 64 bits is an error, not a silent change to a real:
            // 9223372036854775807 is read, one more is refused.
            if (r.ec == std::errc::result_out_of_range) return Fail("integer out of range: " + std::string(token));
            if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() || digits.empty())
                return Fail("bad number: " + std::string(token));
            out = ConfigValue(v);
            return true;
        }
        double v = 0;
        if (!ReadReal(token, v)) return Fail("bad number: " + std::string(token));
        out = ConfigValue(v);
        return true;
    }

    // Reads exactly `count` numbers in parentheses, with line breaks allowed between them even for
    // an outermost value. Whole numbers need no point here: Vector2(1, 2) is valid.
    bool ParseFloats(ConfigValue& out, int count, int) {
        if (!Expect('(', true)) return false;
        float parts[4] = {};
        for (int i = 0; i < count; ++i) {
            if (i > 0 && !Expect(',', true)) return false;
            SkipBlanks(true);
            const std::string_view token = NumberToken();
            if (!ReadReal(token, parts[i])) return Fail("bad number: " + std::string(token));
        }
        if (!Expect(')', true)) return false;
        out = count == 2 ? ConfigValue(Vector2{parts[0], parts[1]}) : ConfigValue(Color{parts[0], parts[1], parts[2], parts[3]});
        return true;
    }

    // The kind comes first, then name=value fields in any order, as in InputEvent(key, keycode=65,
    // ctrl=true). For a repeated field the last value counts.
    bool ParseInputEvent(ConfigValue& out, int depth) {
        if (!Expect('(', true)) return false;
        SkipBlanks(true);
        const std::string_view kind = Word();
        InputEventData e;
        bool known = false;
        for (int k = 0; k < 5; ++k)
            if (kind == KindNames[k]) {
                e.kind = static_cast<InputEventData::Kind>(k);
                known = true;
            }
        if (!known) return Fail("unknown input event kind '" + std::string(kind) + "'");
        for (;;) {
            SkipBlanks(true);
            if (Peek() == ')') {
                Advance();
                break;
            }
            if (!Expect(',', true)) return false;
            SkipBlanks(true);
            const std::string field(Word());
            if (!Expect('=', true)) return false;
            ConfigValue v;
            // The general parser also tells the kind of the value, which has to match the field:
            // ctrl=1 is refused because 1 is no bool.
            if (!ParseValue(v, depth + 1, true)) return false;
            const bool isInt = v.GetType() == ConfigValue::Type::Int;
            const bool isBool = v.GetType() == ConfigValue::Type::Bool;
            if (field == "keycode" && isInt) e.keycode = v.AsInt();
            else if (field == "physical_keycode" && isInt) e.physicalKeycode = v.AsInt();
            else if (field == "button_index" && isInt) e.buttonIndex = v.AsInt();
            else if (field == "axis" && isInt) e.axis = v.AsInt();
            else if (field == "axis_value" && v.GetType() == ConfigValue::Type::Real) e.axisValue = v.AsReal();
            else if (field == "alt" && isBool) e.alt = v.AsBool();
            else if (field == "shift" && isBool) e.shift = v.AsBool();
            else if (field == "ctrl" && isBool) e.ctrl = v.AsBool();
            else if (field == "meta" && isBool) e.meta = v.AsBool();
            else return Fail("bad input event field '" + field + "'");
        }
        out = ConfigValue(e);
        return true;
    }

    // Object(...) up to its matching parenthesis, quotes respected, kept as text.
    bool ParseLegacyObject(ConfigValue& out, std::size_t start) {
        int level = 0;
        bool quoted = false;
        while (!AtEnd()) {
            const char c = _Text[_Pos++];
            // This loop passes line breaks itself, even in an outermost value, so it has to count
            // them for later error lines to be right.
            if (c == '\n') ++_Line;
            if (quoted) {
                if (c == '\\' && !AtEnd()) ++_Pos;
                else if (c == '"') quoted = false;
                continue;
            }
            // Parentheses inside quotes must not change the level, or a text such as ")" would end
            // the object early.
            if (c == '"') quoted = true;
            else if (c == '(') ++level;
            else if (c == ')' && --level == 0) {
                // The result is an ordinary string value, so writing it out again puts the whole
                // Object(...) text in quotes.
                out = ConfigValue(std::string(_Text.substr(start, _Pos - start)));
                return true;
            }
        }
        return Fail("unterminated Object(");
    }

    // Needs the cursor on the '['. `out` is set only once the closing bracket is found, so a
    // failure leaves it as it was.
    bool ParseArray(ConfigValue& out, int depth) {
        Advance();
        ConfigArray items;
        SkipBlanks(true);
        // The empty array is handled ahead of the loop, because the loop demands a value first and
        // after each comma. A trailing comma is therefore an error.
        if (Peek() == ']') {
            Advance();
            out = ConfigValue(std::move(items));
            return true;
        }
        for (;;) {
            ConfigValue item;
            if (!ParseValue(item, depth + 1, true)) return false;
            items.push_back(std::move(item));
            SkipBlanks(true);
            if (Peek() == ',') {
                Advance();
                continue;
            }
            if (Peek() == ']') {
                Advance();
                break;
            }
            return Fail("',' or ']' expected");
        }
        out = ConfigValue(std::move(items));
        return true;
    }

    bool ParseDictionary(ConfigValue& out, int depth) {
        Advance();
        ConfigDictionary items;
        SkipBlanks(true);
        if (Peek() == '}') {
            Advance();
            out = ConfigValue(std::move(items));
            return true;
        }
        for (;;) {
            SkipBlanks(true);
            // Keys have to be quoted; a bare word or a number is refused, and so is the '}' after
            // a trailing comma.
            if (Peek() != '"') return Fail("text key expected");
            std::string key;
            if (!ParseString(key)) return false;
            if (!Expect(':', true)) return false;
            ConfigValue item;
            if (!ParseValue(item, depth + 1, true)) return false;
            bool replaced = false;
            // A repeated key keeps its first place and takes the last value: {"a": 1, "b": 2, "a":
            // 3} gives a = 3, then b = 2.
            for (auto& [k, v] : items)
                if (k == key) {
                    v = item;
                    replaced = true;
                }
            if (!replaced) items.emplace_back(std::move(key), std::move(item));
            SkipBlanks(true);
            if (Peek() == ',') {
                Advance();
                continue;
            }
            if (Peek() == '}') {
                Advance();
                break;
            }
            return Fail("',' or '}' expected");
        }
        out = ConfigValue(std::move(items));
        return true;
    }

    std::string_view _Text;
    std::size_t _Pos = 0;
    // Counts from 1. Code that moves _Pos over a line break has to raise it too, or errors further
    // down name the wrong line.
    int _Line = 1;
    std::string _Error;
};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

} // namespace

std::string ConfigFile::Encode(const ConfigValue& value) {
    std::string out;
    AppendValue(out, value);
    return out;
}

// Gives null for an unknown name. The pointer leads into _Sections, so adding or erasing sections
// can leave it dangling.
ConfigFile::Section* ConfigFile::FindSection(std::string_view name) {
    for (Section& s : _Sections)
        if (s.name == name) return &s;
    return nullptr;
}

const ConfigFile::Section* ConfigFile::FindSection(std::string_view name) const {
    for (const Section& s : _Sections)
        if (s.name == name) return &s;
    return nullptr;
}

ErrorCode ConfigFile::Parse(std::string_view text) {
    // A NUL byte never belongs in the text (a power cut can leave a file zero-filled): the whole
    // text is refused at the first one, so no reader below ever has to step over one.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        _ErrorLine = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n'));
        _ErrorMessage = "NUL byte in the text";
        return ErrorCode::ParseError;
    }
    // Filled aside and moved in at the end, so a failed parse leaves the earlier sections alone
    // and changes only the error line and message.
    std::vector<Section> sections;
    Parser p(text);
    // Points into `sections`, whose elements may move when it grows. Each emplace_back also sets
    // this pointer anew, so it stays valid.
    Section* current = nullptr;
    auto error = [&](int line, std::string message) {
        _ErrorLine = line;
        _ErrorMessage = std::move(message);
        return ErrorCode::ParseError;
    };
    while (!p.AtEnd()) {
        p.SkipBlanks(false);
        if (p.AtEnd()) break;
        // Noted before the value is read, since a nested value can carry Line() further down.
        const int line = p.Line();
        const char c = p.Peek();
        if (c == '\n') {
            p.NextLine();
            continue;
        }
        if (c == ';' || c == '#') {
            p.TakeLine();
            p.NextLine();
            continue;
        }
        if (c == '[') {
            p.Advance();
            const std::string_view name = p.TakeUntil(']');
            if (p.Peek() != ']') return error(line, "']' expected after the section name");
            p.Advance();
            // Only blanks may follow the ']', so a comment behind a header is an error.
            if (!Trim(p.TakeLine()).empty()) return error(line, "text after the section name");
            if (!ValidName(name, true)) return error(line, "bad section name");
            current = nullptr;
            // A header that comes up again reopens its section, so the entries of both places end
            // up together where the name first stood.
            for (Section& s : sections)
                if (s.name == name) current = &s;
            if (!current) current = &sections.emplace_back(Section{std::string(name), {}});
            p.NextLine();
            continue;
        }
        // The first '=' ends the key, so the value may contain more of them.
        const std::string_view rawKey = p.TakeUntil('=');
        if (p.Peek() != '=') return error(line, "'=' expected");
        p.Advance();
        const std::string_view key = Trim(rawKey);
        if (!ValidName(key, false)) return error(line, "bad key");
        // Keys ahead of any header go into a section with an empty name. It is always the first
        // one, so ToText can print it without a header and the keys still read back the same way.
        if (!current) current = &sections.emplace_back(Section{std::string(), {}});
        ConfigValue value;
        // A value left open to the end of the text is reported where it began.
        if (!p.ParseValue(value, 0, false)) return error(p.AtEnd() ? line : p.Line(), p.Error());
        // A value has the rest of its line to itself: a=1 ; note is an error, not a value with a
        // comment.
        if (!Trim(p.TakeLine()).empty()) return error(p.Line(), "text after the value");
        p.NextLine();
        bool replaced = false;
        // As in a dictionary, a repeated key takes the later value and keeps its first position.
        for (auto& [k, v] : current->entries)
            if (k == key) {
                v = value;
                replaced = true;
            }
        if (!replaced) current->entries.emplace_back(std::string(key), std::move(value));
    }
    // Replaces the whole content; nothing from an earlier parse is merged in.
    _Sections = std::move(sections);
    _ErrorLine = 0;
    _ErrorMessage.clear();
    return ErrorCode::Ok;
}

ErrorCode ConfigFile::Load(std::string_view path) {
    std::string text;
    // A file that cannot be read returns before Parse, so the sections and the error line and
    // message stay as they were.
    if (ErrorCode e = TextFile::Read(path, text); e != ErrorCode::Ok) return e;
    const ErrorCode e = Parse(text);
    if (e != ErrorCode::Ok)
        EngineLog::Error("ConfigFile", std::string(path) + ":" + std::to_string(_ErrorLine) + ": " + _ErrorMessage);
    return e;
}

// Puts an empty line between sections and after each header: section a with x = 1 gives "[a]", an
// empty line, then "x=1". Comments are not stored by Parse, so saving a loaded file drops them.
std::string ConfigFile::ToText() const {
    std::string out;
    for (const Section& s : _Sections) {
        if (!out.empty()) out += "\n";
        if (!s.name.empty()) out.append("[").append(s.name).append("]\n\n");
        for (const auto& [key, value] : s.entries) {
            out.append(key).append("=");
            AppendValue(out, value);
            out.append("\n");
        }
    }
    return out;
}

ErrorCode ConfigFile::Save(std::string_view path) const { return TextFile::Write(path, ToText()); }

bool ConfigFile::HasSection(std::string_view section) const { return FindSection(section) != nullptr; }

bool ConfigFile::HasKey(std::string_view section, std::string_view key) const { return Find(section, key) != nullptr; }

std::vector<std::string> ConfigFile::GetSections() const {
    std::vector<std::string> names;
    for (const Section& s : _Sections) names.push_back(s.name);
    return names;
}

// An unknown section gives the same empty list as one without keys; HasSection tells the two
// apart.
std::vector<std::string> ConfigFile::GetKeys(std::string_view section) const {
    std::vector<std::string> keys;
    if (const Section* s = FindSection(section))
        for (const auto& entry : s->entries) keys.push_back(entry.first);
    return keys;
}

// The pointer leads to the stored value itself, so do not hold it across SetValue, an erase or
// another Parse.
const ConfigValue* ConfigFile::Find(std::string_view section, std::string_view key) const {
    if (const Section* s = FindSection(section))
        for (const auto& [k, v] : s->entries)
            if (k == key) return &v;
    return nullptr;
}

ConfigValue ConfigFile::GetValue(std::string_view section, std::string_view key, ConfigValue fallback) const {
    const ConfigValue* v = Find(section, key);
    // The fallback is for a missing key only: a stored null is found and returned. The caller gets
    // a copy.
    return v ? *v : fallback;
}

bool ConfigFile::SetValue(std::string_view section, std::string_view key, ConfigValue value) {
    // Tested before anything changes, so a refused name leaves no empty section behind. The empty
    // section name is refused too, so the section without a header can come only from Parse.
    if (!ValidName(section, true) || !ValidName(key, false)) {
        EngineLog::Error("ConfigFile", "SetValue: a name the file cannot hold: [" + std::string(section) + "] " +
                                           std::string(key));
        return false;
    }
    Section* s = FindSection(section);
    if (!s) s = &_Sections.emplace_back(Section{std::string(section), {}});
    for (auto& [k, v] : s->entries)
        if (k == key) {
            // The entry keeps its place, so changing a setting does not reorder the saved file;
            // new keys go to the end of their section.
            v = std::move(value);
            return true;
        }
    s->entries.emplace_back(std::string(key), std::move(value));
    return true;
}

// A section that loses its last key stays and is still written as a bare header; EraseSection
// removes it. Unknown names are ignored.
void ConfigFile::EraseKey(std::string_view section, std::string_view key) {
    if (Section* s = FindSection(section)) std::erase_if(s->entries, [&](const auto& e) { return e.first == key; });
}

void ConfigFile::EraseSection(std::string_view section) {
    std::erase_if(_Sections, [&](const Section& s) { return s.name == section; });
}

} // namespace Engine
