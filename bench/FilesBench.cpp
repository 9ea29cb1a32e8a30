// Our FastLZ codec against liblz4 on the same 1 MB of mixed JSON text and binary records (the
// kind of content the saves hold), compression and decompression, in one run. The counters
// give MB/s ("bytes_per_second") and the compressed size of each.
#include "Engine/Compression/CompressedFile.h"
#include "Engine/Compression/FastLZ.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#ifdef CLATTERMOOR_HAVE_LZ4
#include <lz4.h>
#endif

namespace {

// Alternating stretches of profile-like JSON and run-save-like binary records.
const std::vector<std::uint8_t>& MixedMegabyte() {
    // The lambda runs once, on the first call, so the benchmarks share the same bytes. Each one
    // asks for them before its timing loop, which keeps the build out of the measured time.
    static const std::vector<std::uint8_t> data = [] {
        // The fixed seed repeats the same number sequence on each run, so one build's sizes and
        // ratios can be compared between runs.
        std::mt19937 rng(1234);
        const char* kinds[] = {"machine_gun", "sniper", "flamethrower", "gold_mine", "tesla", "mortar"};
        std::vector<std::uint8_t> out;
        out.reserve(1 << 20);
        // Whole stretches are appended, so the last one may run past 1,048,576 bytes; the resize
        // below cuts the excess, even in the middle of a record.
        while (out.size() < (1u << 20)) {
            std::string json = "{\"Records\":{";
            for (int i = 0; i < 8; ++i) {
                // The remainder is taken before the division: 12345 becomes 1234.5 and is written
                // as "1234.500000".
                json += "\"" + std::to_string(i) + "\":{\"BestTime\":" + std::to_string(rng() % 100000 / 10.0) +
                        ",\"HighestKills\":" + std::to_string(rng() % 50000) + ",\"HighestScore\":\"" +
                        std::to_string(rng()) + std::to_string(rng()) + "\",\"Kind\":\"" + kinds[rng() % 6] + "\"},";
            }
            // The comma left by the last entry is followed by this key, so the text stays valid
            // JSON; the three braces close it, the records and the outer object.
            json += "\"Tutorials\":{\"intro\":true,\"chests\":false}}}";
            out.insert(out.end(), json.begin(), json.end());
            for (int r = 0; r < 40; ++r) { // fixed-layout records: ids, levels, positions
                const std::uint32_t id = rng() % 5000;
                const std::uint8_t level = static_cast<std::uint8_t>(rng() % 10);
                const float x = static_cast<float>(rng() % 1680), y = static_cast<float>(rng() % 900);
                // Zeroed first because bytes 5 to 7 are not written below: the id takes bytes 0 to
                // 3, the level byte 4, x bytes 8 to 11 and y bytes 12 to 15.
                std::uint8_t rec[16] = {};
                std::memcpy(rec, &id, 4);
                rec[4] = level;
                std::memcpy(rec + 8, &x, 4);
                std::memcpy(rec + 12, &y, 4);
                out.insert(out.end(), rec, rec + 16);
            }
        }
        out.resize(1 << 20);
        return out;
    }();
    return data;
}

void FastLZCompress(benchmark::State& state) {
    const auto& input = MixedMegabyte();
    std::size_t size = 0;
    for (auto _ : state) {
        // A new block is made in each pass, so its creation and release are part of the measured
        // time.
        const auto block = Engine::FastLZ::Compress(input);
        size = block.size();
        benchmark::DoNotOptimize(block.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
    state.counters["compressed_bytes"] = static_cast<double>(size);
    // Compressed size over input size, so lower is better: 262,144 bytes would give 0.25.
    state.counters["ratio"] = static_cast<double>(size) / static_cast<double>(input.size());
}

void FastLZDecompress(benchmark::State& state) {
    const auto& input = MixedMegabyte();
    // Compressed once before the loop, so that only decoding is timed.
    const auto block = Engine::FastLZ::Compress(input);
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        if (!Engine::FastLZ::Decompress(block, input.size(), out)) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.data());
    }
    // Counts the decoded bytes, not the compressed ones, so the speed compares directly with that
    // of compression.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
    state.counters["compressed_bytes"] = static_cast<double>(block.size());
}

// The whole container (blocks of 64 KB and the CRC), as the saves use it.
void CompressedFileRoundTrip(benchmark::State& state) {
    const auto& input = MixedMegabyte();
    std::vector<std::uint8_t> back;
    for (auto _ : state) {
        const auto file = Engine::CompressedFile::Encode(input);
        Engine::CompressedFile::Decode(file, back);
        benchmark::DoNotOptimize(back.data());
    }
    // The input is counted once although each pass both encodes and decodes it, so the speed is
    // that of the two together.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

BENCHMARK(FastLZCompress)->Unit(benchmark::kMicrosecond);
BENCHMARK(FastLZDecompress)->Unit(benchmark::kMicrosecond);
BENCHMARK(CompressedFileRoundTrip)->Unit(benchmark::kMicrosecond);

#ifdef CLATTERMOOR_HAVE_LZ4
void Lz4Compress(benchmark::State& state) {
    const auto& input = MixedMegabyte();
    // The bound is the worst-case compressed size, so even incompressible input fits; the buffer
    // is reused by each pass.
    std::vector<char> out(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(input.size()))));
    int size = 0;
    for (auto _ : state) {
        size = LZ4_compress_default(reinterpret_cast<const char*>(input.data()), out.data(), static_cast<int>(input.size()),
                                    static_cast<int>(out.size()));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
    state.counters["compressed_bytes"] = size;
    state.counters["ratio"] = static_cast<double>(size) / static_cast<double>(input.size());
}

void Lz4Decompress(benchmark::State& state) {
    const auto& input = MixedMegabyte();
    std::vector<char> block(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(input.size()))));
    // The exact size is kept because the buffer is longer than the data in it, and the decoder
    // must be told where the block ends.
    const int size = LZ4_compress_default(reinterpret_cast<const char*>(input.data()), block.data(),
                                          static_cast<int>(input.size()), static_cast<int>(block.size()));
    std::vector<char> out(input.size());
    for (auto _ : state) {
        // The call returns the decoded byte count, or a negative number for a malformed block, so
        // this one comparison catches both a failure and a short result.
        if (LZ4_decompress_safe(block.data(), out.data(), size, static_cast<int>(out.size())) != static_cast<int>(input.size()))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
    state.counters["compressed_bytes"] = size;
}

// Registered under the same condition as the functions, so a build without liblz4 still runs the
// three benchmarks above.
BENCHMARK(Lz4Compress)->Unit(benchmark::kMicrosecond);
BENCHMARK(Lz4Decompress)->Unit(benchmark::kMicrosecond);
#endif

} // namespace
