// The compressed container: exact round trips, and every damaged form reported as FileCorrupt
// rather than read as wrong data.
#include "Engine/Compression/CompressedFile.h"
#include "Engine/Compression/Crc32.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/FileSystem.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using Engine::CompressedFile;
using Engine::ErrorCode;
using Bytes = std::vector<std::uint8_t>;

namespace {
// Alternates a text record that packs well with 20 random bytes that do not. The same seed gives
// the same bytes on each run, and the end is cut so that exactly n bytes return; n of 0 gives an
// empty vector.
Bytes Content(std::size_t n, std::uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b;
    while (b.size() < n) {
        const std::string rec = "{\"HighestScore\":\"" + std::to_string(rng()) + "\",\"BestTime\":12.5}";
        b.insert(b.end(), rec.begin(), rec.end());
        for (int i = 0; i < 20; ++i) b.push_back(static_cast<std::uint8_t>(rng())); // incompressible part
    }
    b.resize(n);
    return b;
}
} // namespace

TEST(CompressedFile, Crc32MatchesTheCommonCheckValue) {
    const std::string check = "123456789";
    EXPECT_EQ(Engine::Crc32::Of({reinterpret_cast<const std::uint8_t*>(check.data()), check.size()}), 0xCBF43926u);
    const Bytes b = Content(1001, 5);
    // A checksum can be continued: the finished value for the first 333 bytes goes into Update
    // with the other 668 and must give the value for all 1001 in one pass.
    EXPECT_EQ(Engine::Crc32::Update(Engine::Crc32::Of(std::span(b).first(333)), std::span(b).subspan(333)),
              Engine::Crc32::Of(b));
}

TEST(CompressedFile, RoundTripsAcrossBlockBoundaries) {
    Bytes random(100000);
    std::mt19937 rng(3);
    for (auto& v : random) v = static_cast<std::uint8_t>(rng()); // stored blocks
    // Packed and stored blocks in turn, the last one short.
    Bytes mixed = Content(CompressedFile::BlockSize, 4);
    // Takes a whole block from the front of random, so BlockSize must not exceed its 100000 bytes.
    mixed.insert(mixed.end(), random.begin(), random.begin() + CompressedFile::BlockSize);
    const Bytes tail = Content(100, 6);
    mixed.insert(mixed.end(), tail.begin(), tail.end());
    mixed.insert(mixed.end(), random.begin(), random.begin() + 50);
    for (const Bytes& content : {Bytes{}, Bytes{42}, Content(CompressedFile::BlockSize, 1),
                                 Content(CompressedFile::BlockSize * 3 + 17, 2), random, mixed}) {
        const Bytes file = CompressedFile::Encode(content);
        // Starts with a stray byte, so a Decode that appended, or left the output alone for empty
        // content, would fail the comparison.
        Bytes back{9};
        ASSERT_EQ(CompressedFile::Decode(file, back), ErrorCode::Ok) << content.size();
        EXPECT_EQ(back, content);
    }
}

TEST(CompressedFile, DamagedContainersAreCorrupt) {
    const Bytes content = Content(70000, 4);
    const Bytes good = CompressedFile::Encode(content);
    auto damaged = [&](auto change) {
        Bytes f = good;
        change(f);
        return f;
    };
    // Bytes 8 to 15 hold the content size, lowest byte first. 70000 is 0x11170, so its lowest byte
    // 0x70 becomes 0x71 or 0x6F with no carry, and the claim is wrong by exactly one. The last
    // four bytes are the check value.
    std::vector<std::pair<const char*, Bytes>> cases = {
        {"magic", damaged([](Bytes& f) { f[0] = 'X'; })},
        {"newer container version", damaged([](Bytes& f) { f[4] = 2; })},
        {"size one larger", damaged([](Bytes& f) { f[8] += 1; })},
        {"size one smaller", damaged([](Bytes& f) { f[8] -= 1; })},
        {"huge size", damaged([](Bytes& f) { f[15] = 0x7F; })},
        {"block size", damaged([](Bytes& f) { f[17] ^= 1; })},
        {"trailing byte", damaged([](Bytes& f) { f.push_back(0); })},
        {"crc", damaged([](Bytes& f) { f.back() ^= 0x10; })},
        {"cut in the header", Bytes(good.begin(), good.begin() + 10)},
        {"cut before the crc", Bytes(good.begin(), good.end() - 4)},
    };
    // An empty container (no blocks, the check value of nothing) claiming a size so large that
    // rounding it up to whole blocks would wrap around to none.
    const Bytes empty = CompressedFile::Encode({});
    auto emptyClaiming = [&](std::uint64_t size) {
        Bytes f = empty;
        for (int i = 0; i < 8; ++i) f[8 + i] = static_cast<std::uint8_t>(size >> (8 * i));
        return f;
    };
    cases.emplace_back("empty content claiming 2^64-1 bytes", emptyClaiming(~std::uint64_t{0}));
    // Rounding up by adding 65535 to this size gives exactly 2^64, which wraps to 0; it is the
    // smallest size for which that sum overflows.
    cases.emplace_back("empty content claiming 2^64-65535 bytes", emptyClaiming(~std::uint64_t{0} - 65534));
    cases.emplace_back("empty content claiming one byte", emptyClaiming(1));
    for (const auto& [what, file] : cases) {
        // Decode must also empty its output on failure, so the vector starts with a byte that has
        // to disappear.
        Bytes back{1};
        EXPECT_EQ(CompressedFile::Decode(file, back), ErrorCode::FileCorrupt) << what;
        EXPECT_TRUE(back.empty()) << what;
    }
}

// Truncations at every 1/64 of the file and a few hundred random byte flips: each gives
// FileCorrupt or the exact content, never a crash or wrong data.
TEST(CompressedFile, MutationsGiveCorruptOrTheExactContent) {
    const Bytes content = Content(200000, 6);
    // The file is overwritten by every check below, so the intact container is read back once and
    // kept in good as the source of each mutation.
    ASSERT_EQ(Engine::FileSystem::WriteBytes("user://mutant.sav", CompressedFile::Encode(content)), ErrorCode::Ok);
    Bytes good;
    ASSERT_EQ(Engine::FileSystem::ReadBytes("user://mutant.sav", good), ErrorCode::Ok);
    // An ASSERT in here ends only this call of the lambda, not the test, so the loops go on with
    // their next mutation.
    auto check = [&](const Bytes& file, const std::string& what) {
        ASSERT_EQ(Engine::FileSystem::WriteBytes("user://mutant.sav", file), ErrorCode::Ok);
        Engine::BinaryReader reader;
        const ErrorCode e = reader.OpenCompressedFile("user://mutant.sav");
        if (e == ErrorCode::Ok)
            EXPECT_EQ(reader.GetBytes(), content) << what;
        else
            EXPECT_EQ(e, ErrorCode::FileCorrupt) << what;
    };
    // The cuts run from 1/64 to 63/64, so the whole file is never among them.
    for (int i = 1; i < 64; ++i) check(Bytes(good.begin(), good.begin() + good.size() * i / 64), "cut at " + std::to_string(i) + "/64");
    std::mt19937 rng(99);
    for (int i = 0; i < 300; ++i) {
        Bytes file = good;
        const std::size_t at = rng() % file.size();
        // The mask is 1 to 255 and never 0, so the chosen byte really changes.
        file[at] ^= static_cast<std::uint8_t>(1 + rng() % 255);
        check(file, "flip at " + std::to_string(at));
    }
}
