// Sequential little-endian writer of the fixed-layout fields that the run save and other
// binary files are made of. It fills a memory buffer; saving writes the buffer as a whole
// file, plain or in the compressed container, crash-safely (see FileSystem::WriteBytes).
// Field encodings: unsigned integers of 1, 2, 4 and 8 bytes; signed 64-bit values as their
// two's complement; IEEE 754 reals of 4 and 8 bytes; a string is a uint32 byte length and its
// UTF-8 bytes; raw bytes are written as they are, without a length.
#pragma once

#include "Engine/Core/ErrorCode.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Engine {

class BinaryWriter {
public:
    void WriteU8(std::uint8_t v) { _Buffer.push_back(v); }
    void WriteU16(std::uint16_t v) { Put(v, 2); }
    void WriteU32(std::uint32_t v) { Put(v, 4); }
    void WriteU64(std::uint64_t v) { Put(v, 8); }
    void WriteI64(std::int64_t v) { Put(static_cast<std::uint64_t>(v), 8); }
    void WriteBool(bool v) { WriteU8(v ? 1 : 0); }
    void WriteFloat(float v);
    void WriteDouble(double v);
    // A text longer than a uint32 can count marks the writer failed and writes nothing.
    void WriteString(std::string_view text);
    void WriteBytes(std::span<const std::uint8_t> bytes) { _Buffer.insert(_Buffer.end(), bytes.begin(), bytes.end()); }

    const std::vector<std::uint8_t>& GetBuffer() const { return _Buffer; }
    std::size_t GetLength() const { return _Buffer.size(); }
    bool HasFailed() const { return _Failed; }
    void Clear() {
        _Buffer.clear();
        _Failed = false;
    }

    // Writes the buffer as the whole file. A failed writer saves nothing (InvalidData).
    ErrorCode SaveToFile(std::string_view path) const;
    ErrorCode SaveCompressedFile(std::string_view path) const;

private:
    void Put(std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) _Buffer.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }

    std::vector<std::uint8_t> _Buffer;
    bool _Failed = false;
};

} // namespace Engine
