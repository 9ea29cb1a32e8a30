// JSON text for the stored records (profile, seen-file, achievements), on nlohmann-json.
// Parsing never throws: a failure gives ParseError with the parser's message and its line.
#pragma once

#include "Engine/Core/ErrorCode.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace Engine {

class Json {
public:
    struct ParseFailure {
        std::string message;
        int line = 0; // from 1
    };

    static ErrorCode Parse(std::string_view text, nlohmann::json& out, ParseFailure* failure = nullptr);
    // The same for records whose members keep the order they were written in.
    static ErrorCode Parse(std::string_view text, nlohmann::ordered_json& out, ParseFailure* failure = nullptr);
    // Compact with indent < 0, else indented by that many blanks. Invalid UTF-8 in texts is
    // written as U+FFFD rather than failing.
    static std::string Write(const nlohmann::json& value, int indent = -1);
    static std::string Write(const nlohmann::ordered_json& value, int indent = -1);
};

} // namespace Engine
