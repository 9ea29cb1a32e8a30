// Sequential little-endian reader of the fields BinaryWriter writes, over a memory buffer or a
// whole file (plain or compressed, loaded at open). A read past the end gives a zero value (an
// empty string, no bytes), never garbage, and marks the reader failed with FileEof; every later
// read then gives zero too, so a block may be read through and checked once at its end.
#pragma once

#include "Engine/Core/ErrorCode.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class BinaryReader {
public:
    BinaryReader() = default;
    // Owns a copy of the bytes.
    explicit BinaryReader(std::vector<std::uint8_t> bytes) : _Bytes(std::move(bytes)) {}

    // Replace the content with a file's; on failure the reader is empty and failed.
    ErrorCode OpenFile(std::string_view path);
    ErrorCode OpenCompressedFile(std::string_view path);

    std::uint8_t ReadU8() { return static_cast<std::uint8_t>(Take(1)); }
    std::uint16_t ReadU16() { return static_cast<std::uint16_t>(Take(2)); }
    std::uint32_t ReadU32() { return static_cast<std::uint32_t>(Take(4)); }
    std::uint64_t ReadU64() { return Take(8); }
    std::int64_t ReadI64() { return static_cast<std::int64_t>(Take(8)); }
    bool ReadBool() { return ReadU8() != 0; }
    float ReadFloat();
    double ReadDouble();
    std::string ReadString();
    // Exactly `count` bytes, or none (and failed) when fewer remain.
    std::vector<std::uint8_t> ReadBytes(std::size_t count);

    // Length and position of the (uncompressed) content.
    std::size_t GetLength() const { return _Bytes.size(); }
    std::size_t GetPosition() const { return _Position; }
    // Moves within the content; a position past the end fails the reader.
    void Seek(std::size_t position);
    bool IsEof() const { return _Position >= _Bytes.size(); }
    bool HasFailed() const { return _Error != ErrorCode::Ok; }
    // For a block's own checks (a field out of its range): fails the reader like a read past
    // the end, with this code; the first failure's code is kept.
    void MarkFailed(ErrorCode code = ErrorCode::InvalidData) {
        if (_Error == ErrorCode::Ok) _Error = code;
    }
    ErrorCode GetError() const { return _Error; }
    const std::vector<std::uint8_t>& GetBytes() const { return _Bytes; }

private:
    std::uint64_t Take(std::size_t size);
    bool Has(std::size_t size);

    std::vector<std::uint8_t> _Bytes;
    std::size_t _Position = 0;
    ErrorCode _Error = ErrorCode::Ok;
};

} // namespace Engine
