/*
 * Computes the checksum by table lookup, four bytes per step and the last few singly, with tables
 * built at compile time.
 */
#include "Engine/Compression/Crc32.h"

#include <array>

namespace Engine {

namespace {
// Four tables: four bytes per step, which keeps the check well below the codec's cost.
constexpr std::array<std::array<std::uint32_t, 256>, 4> MakeTables() {
    std::array<std::array<std::uint32_t, 256>, 4> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    // Table s holds the effect of a byte followed by s zero bytes.
    for (std::uint32_t i = 0; i < 256; ++i)
        for (int s = 1; s < 4; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    return t;
}
constexpr auto Tables = MakeTables();
} // namespace

std::uint32_t Crc32::Update(std::uint32_t crc, std::span<const std::uint8_t> bytes) {
    // Inverting on entry undoes the inversion on return, which lets a result be passed back in to
    // continue.
    std::uint32_t c = ~crc;
    const std::uint8_t* p = bytes.data();
    std::size_t n = bytes.size();
    while (n >= 4) {
        c ^= std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
        // The first byte has three more behind it in this step, hence table 3.
        c = Tables[3][c & 0xFF] ^ Tables[2][(c >> 8) & 0xFF] ^ Tables[1][(c >> 16) & 0xFF] ^ Tables[0][c >> 24];
        p += 4;
        n -= 4;
    }
    while (n-- > 0) c = Tables[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    return ~c;
}

std::uint32_t Crc32::Of(std::span<const std::uint8_t> bytes) { return Update(0, bytes); }

} // namespace Engine
