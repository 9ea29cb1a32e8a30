// UTF-8 to and from code points for the text fields, which count characters, not bytes, and
// upper-casing by Unicode for labels shown in capitals.
#pragma once

#include <string>
#include <string_view>

namespace Engine {

class TextUtf {
public:
    // Malformed bytes become U+FFFD.
    static std::u32string Decode(std::string_view text);
    static std::string Encode(std::u32string_view text);

    // Unicode's full default upper case (the table of tools/make_case_table.py), for every
    // letter whose capital our fonts can draw; other characters stay as they are.
    // - "ß" becomes "SS" (Unicode's default; a capital sharp s "ẞ" already in the text stays).
    // - "i" becomes "I" and dotless "ı" becomes "I"; in Turkish and Azeri (`language` "tr" or
    //   "az", with or without a country: "tr_TR") "i" becomes dotted "İ" instead.
    // - "İ" stays "İ"; accents stay on their capitals ("é" -> "É", Greek tonos included).
    static std::string ToUpper(std::string_view text, std::string_view language = {});
};

} // namespace Engine
