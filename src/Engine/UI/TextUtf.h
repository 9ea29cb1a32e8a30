// UTF-8 to and from code points for the text fields, which count characters, not bytes.
#pragma once

#include <string>
#include <string_view>

namespace Engine {

class TextUtf {
public:
    // Malformed bytes become U+FFFD.
    static std::u32string Decode(std::string_view text);
    static std::string Encode(std::u32string_view text);
};

} // namespace Engine
