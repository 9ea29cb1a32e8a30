// The block codec: the format's reference vectors, exact round trips, and refusal of
// damaged blocks without touching memory outside the buffers (the sanitizer build runs this).
#include "Engine/Compression/FastLZ.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace FastLZ = Engine::FastLZ;
using Bytes = std::vector<std::uint8_t>;

namespace {
// A decoder that follows the format table literally, byte by byte, with no fast paths; our
// encoder's blocks must decode the same with it as with ours.
bool ReferenceDecode(const Bytes& in, Bytes& out) {
    out.clear();
    std::size_t i = 0;
    // The top three bits of the first op are the level tag and must be 0. This also makes the
    // first instruction a literal run, so later matches have output to refer to.
    if (!in.empty() && (in[0] >> 5) != 0) return false;
    while (i < in.size()) {
        const unsigned op = in[i++];
        if ((op >> 5) == 0) {
            // A literal op holds the run length less one in its low five bits, giving 1 to 32
            // bytes: 0x02 is followed by 3.
            const std::size_t run = (op & 31) + 1;
            if (i + run > in.size()) return false;
            out.insert(out.end(), in.begin() + i, in.begin() + i + run);
            i += run;
            continue;
        }
        std::size_t length, offset;
        if ((op >> 5) == 7) {
            if (i + 2 > in.size()) return false;
            // The length byte comes before the low offset byte, and long matches cover 9 to 264
            // bytes.
            length = in[i] + 9u;
            offset = ((op & 31u) << 8) + in[i + 1];
            i += 2;
        } else {
            if (i + 1 > in.size()) return false;
            length = (op >> 5) + 2u;
            offset = ((op & 31u) << 8) + in[i];
            i += 1;
        }
        // An offset of 0 means the byte just written, so the distance is offset + 1 and must not
        // reach back past the first output byte.
        if (offset + 1 > out.size() || offset > 8191) return false;
        // Copies one byte at a time because a match may overlap its own output. After a literal
        // 0x61, the pair 0x40 0x00 means length 4 at distance 1, and each pass reads the byte the
        // previous one appended, giving five 0x61 in all.
        for (std::size_t k = 0; k < length; ++k) out.push_back(out[out.size() - offset - 1]);
    }
    return true;
}

Bytes Random(std::size_t n, std::uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& v : b) v = static_cast<std::uint8_t>(rng());
    return b;
}

Bytes Mixed(std::size_t n) {
    std::mt19937 rng(7);
    Bytes b;
    while (b.size() < n) {
        const std::string rec = "{\"Key\":\"machine_gun\",\"Level\":" + std::to_string(rng() % 100) + ",\"Hidden\":false},";
        b.insert(b.end(), rec.begin(), rec.end());
        for (int i = 0; i < 12; ++i) b.push_back(static_cast<std::uint8_t>(rng() % 7));
    }
    b.resize(n);
    return b;
}
} // namespace

TEST(FastLZ, ReferenceVectorsDecodeExactly) {
    struct Case {
        Bytes block;
        Bytes decoded;
    };
    // In the last vector 0xE0 is a long match: length byte 1 plus 9 gives 10, and offset 1 is
    // distance 2, so 44 45 repeats until 2 + 10 = 12 bytes are out.
    const Case cases[] = {
        {{0x02, 0x41, 0x42, 0x43}, {0x41, 0x42, 0x43}},
        {{0x03, 0x41, 0x42, 0x43, 0x44, 0x20, 0x02}, {0x41, 0x42, 0x43, 0x44, 0x42, 0x43, 0x44}},
        {{0x00, 0x61, 0x40, 0x00}, {0x61, 0x61, 0x61, 0x61, 0x61}},
        {{0x01, 0x44, 0x45, 0xE0, 0x01, 0x01}, {0x44, 0x45, 0x44, 0x45, 0x44, 0x45, 0x44, 0x45, 0x44, 0x45, 0x44, 0x45}},
    };
    for (const Case& c : cases) {
        Bytes out;
        ASSERT_TRUE(FastLZ::Decompress(c.block, c.decoded.size(), out));
        EXPECT_EQ(out, c.decoded);
    }
}

TEST(FastLZ, RoundTripsAreExactAndReadableByAPlainDecoder) {
    std::vector<Bytes> inputs = {{}, {0x7F}, {1, 2, 3}, {9, 9, 9, 9}, Bytes(100000, 'a'), Random(70000, 1),
                                 Mixed(1 << 20)};
    // Runs at the window's edge: a repeat exactly 8192 bytes back, and one 8193 back that
    // must not be referenced.
    Bytes edge = Random(8192, 2);
    // Distance 8192 is offset 8191, the largest that 13 bits hold; one byte further back would
    // need a 14th bit.
    edge.insert(edge.end(), edge.begin(), edge.begin() + 300);
    inputs.push_back(edge);
    Bytes beyond = Random(8193, 3);
    beyond.insert(beyond.end(), beyond.begin(), beyond.begin() + 300);
    inputs.push_back(beyond);
    for (const Bytes& input : inputs) {
        const Bytes block = FastLZ::Compress(input);
        // Plain literals cost one op byte for each 32 bytes, so 100000 bytes may grow to at most
        // 100000 + 3125 + 1.
        EXPECT_LE(block.size(), std::max<std::size_t>(input.size() + input.size() / 32 + 1, 66));
        if (!block.empty()) {
            EXPECT_EQ(block[0] >> 5, 0) << "first op must carry the level-1 tag";
        }
        Bytes out;
        ASSERT_TRUE(FastLZ::Decompress(block, input.size(), out)) << input.size();
        EXPECT_EQ(out, input);
        ASSERT_TRUE(ReferenceDecode(block, out));
        EXPECT_EQ(out, input);
    }
    // The longest match covers 264 bytes in 3, so 100000 equal bytes need about 379 matches or
    // 1137 bytes; the limit is met only with matches close to full length.
    EXPECT_LT(FastLZ::Compress(Bytes(100000, 'a')).size(), 1300u);
    EXPECT_LT(FastLZ::Compress(Mixed(1 << 20)).size(), (1u << 20) / 3);
}

// Blocks another encoder may write: 3-byte matches, literal runs back to back, near and far
// references, long matches; long enough to run through the decoder's fast path.
TEST(FastLZ, ConformingBlocksOfAnyShapeDecodeLikeThePlainDecoder) {
    std::mt19937 rng(5);
    for (int round = 0; round < 200; ++round) {
        Bytes block;
        std::size_t produced = 0;
        const int instructions = 1 + static_cast<int>(rng() % 600);
        for (int i = 0; i < instructions; ++i) {
            // Picks 0 to 2 write literals, 3 to 5 a short match close by, 6 and 7 a short match
            // anywhere in the window, 8 and 9 a long one anywhere in it. The first instruction is
            // a literal run in any case, as there is nothing to refer to yet.
            const unsigned pick = rng() % 10;
            if (i == 0 || produced == 0 || pick < 3) {
                const std::size_t run = 1 + rng() % 32;
                block.push_back(static_cast<std::uint8_t>(run - 1));
                for (std::size_t k = 0; k < run; ++k) block.push_back(static_cast<std::uint8_t>(rng()));
                produced += run;
                continue;
            }
            const std::size_t maxBack = std::min<std::size_t>(produced, 8192);
            // Mostly near references, which overlap what they write.
            const std::size_t distance = pick < 6 ? 1 + rng() % std::min<std::size_t>(maxBack, 20) : 1 + rng() % maxBack;
            const std::size_t offset = distance - 1;
            if (pick < 8) {
                const std::size_t length = 3 + rng() % 6;
                // Length 5 at distance 300 has offset 299, or 0x12B, and is written as 0x61 0x2B.
                // Length less 2 stays within 1 to 6, since 0 would mark a literal run and 7 a long
                // match.
                block.push_back(static_cast<std::uint8_t>(((length - 2) << 5) | (offset >> 8)));
                block.push_back(static_cast<std::uint8_t>(offset & 0xFF));
                produced += length;
            } else {
                const std::size_t length = 9 + rng() % 256;
                block.push_back(static_cast<std::uint8_t>((7u << 5) | (offset >> 8)));
                block.push_back(static_cast<std::uint8_t>(length - 9));
                block.push_back(static_cast<std::uint8_t>(offset & 0xFF));
                produced += length;
            }
        }
        Bytes expected, out;
        ASSERT_TRUE(ReferenceDecode(block, expected));
        ASSERT_EQ(expected.size(), produced);
        ASSERT_TRUE(FastLZ::Decompress(block, produced, out)) << round;
        ASSERT_EQ(out, expected) << round;
    }
}

TEST(FastLZ, CorruptBlocksAreRefused) {
    struct Case {
        const char* what;
        Bytes block;
        std::size_t expected;
    };
    // For damage other than a wrong size, expected is what the block would yield if the fault were
    // let through, so the size check alone cannot explain a refusal. In the far reference, 0x3F
    // 0xFF asks for 3 bytes from 8192 back when one byte is written.
    const Case cases[] = {
        {"reference before the start", {0x00, 0x61, 0x40, 0x01}, 5},
        {"first instruction is a match", {0x40, 0x00}, 4},
        {"level 2 tag", {0x22, 0x41, 0x42, 0x43}, 3},
        {"other tag", {0xE2, 0x41, 0x42, 0x43}, 3},
        {"output beyond the expected size", {0x02, 0x41, 0x42, 0x43}, 2},
        {"match beyond the expected size", {0x00, 0x61, 0x40, 0x00}, 4},
        {"output short of the expected size", {0x02, 0x41, 0x42, 0x43}, 4},
        {"literal run past the input", {0x05, 0x41, 0x42}, 6},
        {"short match cut off", {0x00, 0x61, 0x40}, 5},
        {"long match cut off after its length", {0x01, 0x44, 0x45, 0xE0, 0x01}, 12},
        {"long match cut off at its op", {0x01, 0x44, 0x45, 0xE0}, 12},
        {"far reference", {0x00, 0x61, 0x3F, 0xFF}, 4},
        {"empty block for content", {}, 1},
    };
    for (const Case& c : cases) {
        Bytes out{1, 2, 3};
        EXPECT_FALSE(FastLZ::Decompress(c.block, c.expected, out)) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
    }
    Bytes out;
    // An empty block is accepted when no output is expected, the counterpart of the last case
    // above.
    EXPECT_TRUE(FastLZ::Decompress({}, 0, out));
}

TEST(FastLZ, RandomGarbageNeverEscapesItsBuffers) {
    std::mt19937 rng(11);
    const Bytes good = FastLZ::Compress(Mixed(4000));
    for (int i = 0; i < 2000; ++i) {
        Bytes block = good;
        const int flips = 1 + static_cast<int>(rng() % 4);
        for (int f = 0; f < flips; ++f) block[rng() % block.size()] = static_cast<std::uint8_t>(rng());
        block.resize(rng() % (block.size() + 1));
        Bytes out;
        // A damaged block may still decode, as it carries no check value; then only the size is
        // promised, not the content.
        if (FastLZ::Decompress(block, 4000, out)) {
            EXPECT_EQ(out.size(), 4000u);
        }
    }
    // Wholly random blocks with a valid tag, decoded into outputs of many sizes.
    for (int i = 0; i < 500; ++i) {
        Bytes block = Random(1 + rng() % 3000, static_cast<std::uint32_t>(i));
        // Clears the tag bits, so the decoder gets past its first check into the random
        // instructions behind it.
        block[0] &= 31;
        Bytes out;
        const std::size_t expected = rng() % 20000;
        if (FastLZ::Decompress(block, expected, out)) {
            EXPECT_EQ(out.size(), expected);
        }
    }
}
