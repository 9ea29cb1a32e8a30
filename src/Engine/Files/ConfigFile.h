// Sectioned configuration files ("game.cfg", "input.cfg"), read and written whole. Text form:
//   ; a comment line (also "#")
//   [Section]
//   key=value
// Sections and keys keep their order. Values, one per key, may span lines inside brackets:
//   null, true, false               nothing, booleans
//   -12                             64-bit integer
//   0.1  1.0  -2.5e-08  inf  nan    real: always with ".", an exponent or a name, written in the
//                                   shortest form that reads back to the same bits
//   "text"                          UTF-8, escapes \" \\ \n \r \t and \uXXXX
//   Vector2(1.5, -2)                2D vector (single-precision components)
//   Color(1, 0.5, 0, 1)             colour r, g, b, a (single precision)
//   InputEvent(key, keycode=65, shift=true)   stored input event, kind first: none, key,
//                                   mouse_button, joy_button, joy_motion; then its fields
//   [1, "a", [2]]                   array
//   {"key": 1, "other": [2]}        dictionary with text keys, in order
// The older stored-object notation, Object(ClassName,"property":value,...), is read as a text
// holding exactly that notation, for the caller to convert.
#pragma once

#include "Engine/Core/ErrorCode.h"
#include "Engine/Files/ConfigValue.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class ConfigFile {
public:
    // Replaces the content with the file's. A missing file gives FileNotFound; a syntax error
    // gives ParseError, logs the line and leaves the content as it was.
    ErrorCode Load(std::string_view path);
    ErrorCode Parse(std::string_view text);
    ErrorCode Save(std::string_view path) const;
    std::string ToText() const;

    // The line (from 1) and message of the last syntax error.
    int GetErrorLine() const { return _ErrorLine; }
    const std::string& GetErrorMessage() const { return _ErrorMessage; }

    bool HasSection(std::string_view section) const;
    bool HasKey(std::string_view section, std::string_view key) const;
    std::vector<std::string> GetSections() const;
    std::vector<std::string> GetKeys(std::string_view section) const;
    const ConfigValue* Find(std::string_view section, std::string_view key) const;
    ConfigValue GetValue(std::string_view section, std::string_view key, ConfigValue fallback = {}) const;
    // Adds the section or key at the end when new. Refuses (false) names the text form cannot
    // hold: empty, with "=", "]", a line break, or blanks at either end.
    bool SetValue(std::string_view section, std::string_view key, ConfigValue value);
    void EraseKey(std::string_view section, std::string_view key);
    void EraseSection(std::string_view section);
    void Clear() { _Sections.clear(); }

    // One value in the text notation, and back (for tools and tests).
    static std::string Encode(const ConfigValue& value);

private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, ConfigValue>> entries;
    };
    Section* FindSection(std::string_view name);
    const Section* FindSection(std::string_view name) const;

    std::vector<Section> _Sections;
    int _ErrorLine = 0;
    std::string _ErrorMessage;
};

} // namespace Engine
