// Level-1 encoder and bounds-checked decoder. The encoder hashes 3-byte sequences into a table
// of recent positions and extends a candidate eight bytes at a time; the decoder copies in
// 8-byte steps when both ends have room and falls back to single bytes near the edges.
#include "Engine/Compression/FastLZ.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Engine::FastLZ {

namespace {

constexpr std::size_t MaxDistance = 8192; // offset field 0..8191 means 1..8192 bytes back
constexpr std::size_t MaxLength = 264;
constexpr std::size_t MinLength = 3;
constexpr std::size_t MaxLiteralRun = 32;
constexpr int HashLog = 14;
constexpr std::uint32_t HashSize = 1u << HashLog;

inline std::uint32_t Load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline std::uint64_t Load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

inline std::uint32_t Hash3(std::uint32_t v) {
    // Only the low three bytes take part (little-endian load).
    return ((v & 0xFFFFFFu) * 2654435761u) >> (32 - HashLog);
}

// Length of the common run of a and b, at most `limit` bytes.
inline std::size_t CommonLength(const std::uint8_t* a, const std::uint8_t* b, std::size_t limit) {
    std::size_t n = 0;
    while (n + 8 <= limit) {
        const std::uint64_t x = Load64(a + n) ^ Load64(b + n);
        if (x != 0) {
            if constexpr (std::endian::native == std::endian::little)
                return n + static_cast<std::size_t>(std::countr_zero(x) >> 3);
            else
                return n + static_cast<std::size_t>(std::countl_zero(x) >> 3);
        }
        n += 8;
    }
    while (n < limit && a[n] == b[n]) ++n;
    return n;
}

inline std::uint8_t* EmitLiterals(std::uint8_t* op, const std::uint8_t* from, std::size_t count) {
    while (count > 0) {
        const std::size_t run = std::min(count, MaxLiteralRun);
        *op++ = static_cast<std::uint8_t>(run - 1);
        std::memcpy(op, from, run);
        op += run;
        from += run;
        count -= run;
    }
    return op;
}

inline std::uint8_t* EmitMatch(std::uint8_t* op, std::size_t length, std::size_t offset) {
    // A match longer than one instruction goes out in pieces of the same offset; the last
    // piece must still be at least MinLength long.
    while (length > MaxLength) {
        std::size_t piece = MaxLength;
        if (length - piece < MinLength) piece = length - MinLength;
        *op++ = static_cast<std::uint8_t>((7u << 5) | (offset >> 8));
        *op++ = static_cast<std::uint8_t>(piece - 9);
        *op++ = static_cast<std::uint8_t>(offset & 0xFF);
        length -= piece;
    }
    if (length < 9) {
        *op++ = static_cast<std::uint8_t>(((length - 2) << 5) | (offset >> 8));
        *op++ = static_cast<std::uint8_t>(offset & 0xFF);
    } else {
        *op++ = static_cast<std::uint8_t>((7u << 5) | (offset >> 8));
        *op++ = static_cast<std::uint8_t>(length - 9);
        *op++ = static_cast<std::uint8_t>(offset & 0xFF);
    }
    return op;
}

} // namespace

std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> input) {
    const std::size_t n = input.size();
    std::vector<std::uint8_t> out;
    if (n == 0) return out;
    out.resize(std::max<std::size_t>(n + n / MaxLiteralRun + 1, 66));
    const std::uint8_t* const in = input.data();
    std::uint8_t* op = out.data();

    if (n < 4) {
        op = EmitLiterals(op, in, n);
        out.resize(static_cast<std::size_t>(op - out.data()));
        return out;
    }

    // Positions plus one, so zero means "none yet".
    std::vector<std::uint32_t> table(HashSize, 0);
    std::size_t ip = 0;
    std::size_t anchor = 0;
    // Hashing reads four bytes; the last few positions are left to the trailing literals.
    const std::size_t ipLimit = n - 4;
    while (ip < ipLimit) {
        const std::uint32_t seq = Load32(in + ip) & 0xFFFFFFu;
        const std::uint32_t h = Hash3(seq);
        const std::uint32_t candidate = table[h];
        table[h] = static_cast<std::uint32_t>(ip + 1);
        if (candidate != 0) {
            const std::size_t ref = candidate - 1;
            const std::size_t distance = ip - ref;
            if (distance <= MaxDistance && (Load32(in + ref) & 0xFFFFFFu) == seq) {
                const std::size_t length =
                    MinLength + CommonLength(in + ref + MinLength, in + ip + MinLength, n - ip - MinLength);
                op = EmitLiterals(op, in + anchor, ip - anchor);
                op = EmitMatch(op, length, distance - 1);
                ip += length;
                anchor = ip;
                // Seed the table with the match's last positions, so the next match is found soon.
                if (ip < ipLimit) {
                    table[Hash3(Load32(in + ip - 2))] = static_cast<std::uint32_t>(ip - 2 + 1);
                    table[Hash3(Load32(in + ip - 1))] = static_cast<std::uint32_t>(ip - 1 + 1);
                }
                continue;
            }
        }
        ++ip;
    }
    op = EmitLiterals(op, in + anchor, n - anchor);
    out.resize(static_cast<std::size_t>(op - out.data()));
    return out;
}

bool Decompress(std::span<const std::uint8_t> block, std::size_t expectedSize, std::vector<std::uint8_t>& out) {
    out.clear();
    if (block.empty()) return expectedSize == 0;
    if ((block[0] >> 5) != 0) return false; // level tag: only level 1 here
    out.resize(expectedSize);

    const std::uint8_t* ip = block.data();
    const std::uint8_t* const ipEnd = ip + block.size();
    std::uint8_t* const base = out.data();
    std::uint8_t* op = base;
    std::uint8_t* const opEnd = base + expectedSize;
    auto fail = [&out] {
        out.clear();
        return false;
    };

    while (ip < ipEnd) {
        const std::uint32_t ctrl = *ip++;
        const std::uint32_t kind = ctrl >> 5;
        if (kind == 0) {
            const std::size_t run = (ctrl & 31) + 1;
            if (static_cast<std::size_t>(ipEnd - ip) < run || static_cast<std::size_t>(opEnd - op) < run)
                return fail();
            if (static_cast<std::size_t>(ipEnd - ip) >= 32 && static_cast<std::size_t>(opEnd - op) >= 32)
                std::memcpy(op, ip, 32); // fixed size: one wide copy, the surplus is overwritten later
            else
                std::memcpy(op, ip, run);
            ip += run;
            op += run;
            continue;
        }
        std::size_t length;
        std::size_t offset = (ctrl & 31) << 8;
        if (kind == 7) {
            if (ipEnd - ip < 2) return fail();
            length = static_cast<std::size_t>(ip[0]) + 9;
            offset += ip[1];
            ip += 2;
        } else {
            if (ipEnd - ip < 1) return fail();
            length = kind + 2;
            offset += ip[0];
            ip += 1;
        }
        const std::size_t distance = offset + 1;
        if (distance > static_cast<std::size_t>(op - base)) return fail();
        if (static_cast<std::size_t>(opEnd - op) < length) return fail();
        const std::uint8_t* ref = op - distance;
        if (distance >= 8 && static_cast<std::size_t>(opEnd - op) >= length + 8) {
            // Each 8-byte step reads only bytes already written: the source is 8 or more behind.
            std::uint8_t* const stop = op + length;
            do {
                std::memcpy(op, ref, 8);
                op += 8;
                ref += 8;
            } while (op < stop);
            op = stop;
        } else {
            for (std::size_t i = 0; i < length; ++i) *op++ = *ref++;
        }
    }
    if (op != opEnd) return fail();
    return true;
}

} // namespace Engine::FastLZ
