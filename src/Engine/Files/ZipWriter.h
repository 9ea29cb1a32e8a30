// Writes a ZIP archive (the bug report) on libzip: entries from memory, from files and from
// whole folders, under names chosen by the caller. The archive appears only when Close
// succeeds; libzip writes it beside the target and renames it into place. An archive
// without entries is not written at all.
#pragma once

#include "Engine/Core/ErrorCode.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct zip;

namespace Engine {

class ZipWriter {
public:
    ZipWriter() = default;
    ~ZipWriter(); // discards an archive that was not closed
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Creates (or replaces, on Close) the archive at `path`.
    ErrorCode Open(std::string_view path);
    // An entry with these bytes; an empty span gives an empty entry.
    ErrorCode AddBytes(std::string_view nameInArchive, std::span<const std::uint8_t> bytes);
    ErrorCode AddFile(std::string_view nameInArchive, std::string_view path);
    // Every file below `path`, as "<prefix>/<relative path>" (no prefix: the relative path).
    ErrorCode AddFolder(std::string_view prefix, std::string_view path);
    ErrorCode Close();
    bool IsOpen() const { return _Archive != nullptr; }

private:
    zip* _Archive = nullptr;
};

} // namespace Engine
