/*
 * Encodes reals and strings into the buffer and saves it as one file, unless an oversized string
 * has marked the writer failed.
 */
#include "Engine/Files/BinaryWriter.h"

#include "Engine/Compression/CompressedFile.h"
#include "Engine/Files/FileSystem.h"

#include <bit>
#include <limits>

namespace Engine {

// The bits are kept exactly, NaN payloads and negative zero included.
void BinaryWriter::WriteFloat(float v) { Put(std::bit_cast<std::uint32_t>(v), 4); }
void BinaryWriter::WriteDouble(double v) { Put(std::bit_cast<std::uint64_t>(v), 8); }

void BinaryWriter::WriteString(std::string_view text) {
    // Tested before the length is written, so the buffer never holds a truncated count.
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
        _Failed = true;
        return;
    }
    WriteU32(static_cast<std::uint32_t>(text.size()));
    _Buffer.insert(_Buffer.end(), text.begin(), text.end());
}

ErrorCode BinaryWriter::SaveToFile(std::string_view path) const {
    if (_Failed) return ErrorCode::InvalidData;
    return FileSystem::WriteBytes(path, _Buffer);
}

ErrorCode BinaryWriter::SaveCompressedFile(std::string_view path) const {
    if (_Failed) return ErrorCode::InvalidData;
    return FileSystem::WriteBytes(path, CompressedFile::Encode(_Buffer));
}

} // namespace Engine
