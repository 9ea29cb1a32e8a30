/*
 * Files pass through FileSystem as raw bytes, with no encoding check or conversion. The line
 * functions build on Read and Write, splitting after the one and joining before the other.
 */
#include "Engine/Files/TextFile.h"

#include "Engine/Files/FileSystem.h"

#include <cstdint>
#include <span>

namespace Engine {

ErrorCode TextFile::Read(std::string_view path, std::string& out) {
    // Cleared first, so a failed read leaves an empty text.
    out.clear();
    std::vector<std::uint8_t> bytes;
    const ErrorCode e = FileSystem::ReadBytes(path, bytes);
    if (e == ErrorCode::Ok) out.assign(bytes.begin(), bytes.end());
    return e;
}

ErrorCode TextFile::Write(std::string_view path, std::string_view text) {
    return FileSystem::WriteBytes(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::vector<std::string> TextFile::SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.emplace_back(line);
        // Steps past the end after an unterminated last line, which ends the loop. "a\r\n\nb"
        // gives "a", "" and "b": empty lines in the middle are kept.
        start = end + 1;
    }
    return lines;
}

ErrorCode TextFile::ReadLines(std::string_view path, std::vector<std::string>& out) {
    out.clear();
    std::string text;
    const ErrorCode e = Read(path, text);
    if (e == ErrorCode::Ok) out = SplitLines(text);
    return e;
}

ErrorCode TextFile::WriteLines(std::string_view path, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text.append(line).push_back('\n');
    return Write(path, text);
}

} // namespace Engine
