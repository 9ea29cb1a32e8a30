// The container of every compressed lasting file (run save, profile, seen-file, achievements).
// Layout, all integers little-endian:
//   offset 0   4 bytes  magic "CMZF"
//   offset 4   uint16   container version, 1
//   offset 6   uint16   reserved, 0
//   offset 8   uint64   uncompressed content size
//   offset 16  uint32   block size: content bytes per block (65536), every block full but the last
//   offset 20  blocks, ceil(size / block size) of them, each:
//              uint32 stored size; the top bit set means the bytes are stored as they are
//              (a block that FastLZ would not shrink), otherwise a FastLZ level-1 block follows
//              that many stored bytes
//   then       uint32   CRC-32 of the whole uncompressed content; nothing may follow it.
// A file of zero bytes is read as empty content, so that the game's "empty file" rules apply
// to it. Anything else that does not match exactly is FileCorrupt.
#pragma once

#include "Engine/Core/ErrorCode.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Engine {

class CompressedFile {
public:
    static constexpr std::uint32_t BlockSize = 65536;
    static constexpr std::uint16_t Version = 1;

    static std::vector<std::uint8_t> Encode(std::span<const std::uint8_t> content);
    // Ok with the content, or FileCorrupt (with `content` emptied).
    static ErrorCode Decode(std::span<const std::uint8_t> file, std::vector<std::uint8_t>& content);
};

} // namespace Engine
