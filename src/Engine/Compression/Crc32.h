// CRC-32 (the common reflected polynomial 0xEDB88320, as in ZIP and PNG), used by the
// compressed files to tell a damaged file from a good one.
#pragma once

#include <cstdint>
#include <span>

namespace Engine {

class Crc32 {
public:
    static std::uint32_t Of(std::span<const std::uint8_t> bytes);
    // Continues a running CRC: Update(Update(0, a), b) == Of(a + b).
    static std::uint32_t Update(std::uint32_t crc, std::span<const std::uint8_t> bytes);
};

} // namespace Engine
