// Level-1 encoder and bounds-checked decoder. The encoder hashes 4-byte sequences into a table
// of recent positions and extends a candidate eight bytes at a time; the decoder copies in
// 16-byte steps while both ends have room and checks every step near the edges.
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
constexpr int HashLog = 15;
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

// The format allows 3-byte matches, but a 3-byte match saves nothing over literals once the
// literal run it splits needs a new op byte, and it costs the decoder an instruction: the
// encoder only takes matches of 4 bytes or more (smaller files, and about three times the
// decoding speed on our saves' mix of text and records).
constexpr std::size_t SearchLength = 4;
// After 2^SkipShift misses in a row the search steps two bytes, then three, and so on.
constexpr int SkipShift = 5;

inline std::uint32_t Hash(std::uint32_t v) { return (v * 2654435761u) >> (32 - HashLog); }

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

// `inEnd` bounds the wide copy: the output has MaxLiteralRun bytes of slack behind its bound.
inline std::uint8_t* EmitLiterals(std::uint8_t* op, const std::uint8_t* from, std::size_t count,
                                  const std::uint8_t* inEnd) {
    while (count > 0) {
        const std::size_t run = std::min(count, MaxLiteralRun);
        *op++ = static_cast<std::uint8_t>(run - 1);
        if (inEnd - from >= static_cast<std::ptrdiff_t>(MaxLiteralRun))
            std::memcpy(op, from, MaxLiteralRun); // one fixed-size copy; the surplus is overwritten
        else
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

std::size_t CompressBound(std::size_t size) {
    return size == 0 ? 0 : std::max<std::size_t>(size + size / MaxLiteralRun + 1, 66) + MaxLiteralRun;
}

std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> input) {
    std::vector<std::uint8_t> out;
    std::vector<std::uint32_t> table;
    CompressAppend(input, out, table);
    return out;
}

void CompressAppend(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& out, std::vector<std::uint32_t>& table) {
    const std::size_t n = input.size();
    if (n == 0) return;
    const std::size_t start = out.size();
    out.resize(start + CompressBound(n));
    const std::uint8_t* const in = input.data();
    std::uint8_t* const first = out.data() + start;
    std::uint8_t* op = first;

    // Positions are kept in 32 bits; anything longer (never a save) goes out as literals.
    if (n < 4 || n > 0xFFFFFFFFull) {
        op = EmitLiterals(op, in, n, in + n);
        out.resize(start + static_cast<std::size_t>(op - first));
        return;
    }

    // Recent positions by hash, in the caller's scratch: a fresh 128 KB table for each block of
    // a file would cost page faults on every block. A zero entry points at the start, which the
    // byte check settles.
    table.assign(HashSize, 0);
    std::size_t ip = 0;
    std::size_t anchor = 0;
    // Hashing reads four bytes; the last few positions are left to the trailing literals.
    const std::size_t ipLimit = n - 4;
    for (;;) {
        // Search: the next position's hash is taken while the current candidate is checked.
        // Long stretches without a match (packed numbers, random bytes) are crossed in
        // growing steps, so they cost little; the step drops back to one after each match.
        std::size_t forward = ip;
        std::uint32_t forwardWord = Load32(in + forward);
        std::size_t searches = std::size_t{1} << SkipShift;
        std::size_t ref;
        for (;;) {
            ip = forward;
            const std::uint32_t word = forwardWord;
            const std::uint32_t h = Hash(word);
            forward += searches++ >> SkipShift;
            if (forward >= ipLimit) goto done;
            ref = table[h];
            forwardWord = Load32(in + forward);
            table[h] = static_cast<std::uint32_t>(ip);
            // Distance 1 to MaxDistance; the unsigned wrap also refuses a candidate at ip itself.
            if (ip - ref - 1 < MaxDistance && Load32(in + ref) == word) break;
        }
        // The match may also start earlier than where the hash found it.
        while (ip > anchor && ref > 0 && in[ip - 1] == in[ref - 1]) {
            --ip;
            --ref;
        }
        const std::size_t length =
            SearchLength + CommonLength(in + ref + SearchLength, in + ip + SearchLength, n - ip - SearchLength);
        op = EmitLiterals(op, in + anchor, ip - anchor, in + n);
        op = EmitMatch(op, length, ip - ref - 1);
        ip += length;
        anchor = ip;
        if (ip >= ipLimit) break;
        // Seed the table near the match's end, so a match that follows at once is found.
        table[Hash(Load32(in + ip - 2))] = static_cast<std::uint32_t>(ip - 2);
    }
done:
    op = EmitLiterals(op, in + anchor, n - anchor, in + n);
    out.resize(start + static_cast<std::size_t>(op - first));
}

bool Decompress(std::span<const std::uint8_t> block, std::size_t expectedSize, std::vector<std::uint8_t>& out) {
    if (block.empty() || (block[0] >> 5) != 0) { // level tag: only level 1 here
        out.clear();
        return block.empty() && expectedSize == 0;
    }
    out.resize(expectedSize); // every byte is written below, or the result is dropped

    const std::uint8_t* ip = block.data();
    const std::uint8_t* const ipEnd = ip + block.size();
    std::uint8_t* const base = out.data();
    std::uint8_t* op = base;
    std::uint8_t* const opEnd = base + expectedSize;
    auto fail = [&out] {
        out.clear();
        return false;
    };

    // Fast loop, while the input holds a whole literal run and the output has room for the
    // longest match plus a wide copy. Literal runs and matches far enough back share one
    // straight path (the instruction's kind only picks the source and the length), so the
    // mix of kinds in ordinary data costs no mispredicted branches.
    while (ipEnd - ip >= 34 && opEnd - op >= static_cast<std::ptrdiff_t>(MaxLength + 32)) {
        const std::uint32_t ctrl = ip[0];
        const std::uint32_t kind = ctrl >> 5;
        const bool isLiteral = kind == 0;
        const bool isLong = kind == 7;
        const std::size_t matchLength = isLong ? std::size_t{ip[1]} + 9 : std::size_t{kind} + 2;
        const std::size_t distance = ((ctrl & 31) << 8) + (isLong ? ip[2] : ip[1]) + 1;
        const std::size_t length = isLiteral ? std::size_t{ctrl} + 1 : matchLength;
        const std::size_t written = static_cast<std::size_t>(op - base);
        if ((!isLiteral) & ((distance > written) | (distance < 16))) {
            if (distance > written) return fail();
            // A near source overlaps what it writes: byte by byte (8 at a time when it can).
            const std::uint8_t* ref = op - distance;
            std::uint8_t* const stop = op + length;
            if (distance >= 8) {
                do {
                    std::memcpy(op, ref, 8);
                    op += 8;
                    ref += 8;
                } while (op < stop);
            } else {
                while (op < stop) *op++ = *ref++;
            }
            op = stop;
            ip += isLong ? 3 : 2;
            continue;
        }
        const std::uint8_t* src = isLiteral ? ip + 1 : op - distance;
        ip += isLiteral ? length + 1 : (isLong ? 3 : 2);
        // 16-byte steps read only bytes already written: a match source is 16 or more behind.
        // Two steps always: that covers every literal run and nearly every match, so the
        // length rarely decides a branch.
        std::memcpy(op, src, 16);
        std::memcpy(op + 16, src + 16, 16);
        if (length > 32) {
            std::size_t done = 32;
            do {
                std::memcpy(op + done, src + done, 16);
                done += 16;
            } while (done < length);
        }
        op += length;
    }

    // Near the ends: every step checked.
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
        const std::size_t room = static_cast<std::size_t>(opEnd - op);
        if (distance >= 16 && room >= length + 16) {
            // Most matches are short: one 16-byte copy covers them without a loop branch.
            std::uint8_t* const stop = op + length;
            std::memcpy(op, ref, 16);
            while (op + 16 < stop) {
                op += 16;
                ref += 16;
                std::memcpy(op, ref, 16);
            }
            op = stop;
        } else if (distance >= 8 && room >= length + 8) {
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
