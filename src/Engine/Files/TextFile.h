// Whole text files and their lines, for lists kept as one entry per line (banned songs) and
// for the text formats built on top (configuration files, JSON). Writes are crash-safe.
#pragma once

#include "Engine/Core/ErrorCode.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class TextFile {
public:
    static ErrorCode Read(std::string_view path, std::string& out);
    static ErrorCode Write(std::string_view path, std::string_view text);
    // Lines without their ends ("\n" or "\r\n"); a last line without an end still counts,
    // an end at the very end adds no empty line.
    static ErrorCode ReadLines(std::string_view path, std::vector<std::string>& out);
    static std::vector<std::string> SplitLines(std::string_view text);
    // Each line followed by "\n".
    static ErrorCode WriteLines(std::string_view path, const std::vector<std::string>& lines);
};

} // namespace Engine
