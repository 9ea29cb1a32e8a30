#include "Engine/Compression/CompressedFile.h"

#include "Engine/Compression/Crc32.h"
#include "Engine/Compression/FastLZ.h"

#include <algorithm>
#include <cstring>

namespace Engine {

namespace {
constexpr std::uint8_t Magic[4] = {'C', 'M', 'Z', 'F'};
constexpr std::size_t HeaderSize = 20;
constexpr std::uint32_t StoredFlag = 0x80000000u;

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
std::uint64_t Get(const std::uint8_t* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}
} // namespace

std::vector<std::uint8_t> CompressedFile::Encode(std::span<const std::uint8_t> content) {
    // Blocks are compressed straight into the file, in room taken once: no buffer of the
    // encoder (nor its hash table) outlives the call, and none grows in steps while a large
    // save is written.
    const std::size_t blocks = content.size() / BlockSize + (content.size() % BlockSize != 0 ? 1 : 0);
    std::vector<std::uint8_t> out;
    out.reserve(HeaderSize + 4 + blocks * 4 + content.size() + FastLZ::CompressBound(BlockSize) - BlockSize);
    out.insert(out.end(), Magic, Magic + 4);
    Put16(out, Version);
    Put16(out, 0);
    Put64(out, content.size());
    Put32(out, BlockSize);
    std::vector<std::uint32_t> table;
    for (std::size_t at = 0; at < content.size(); at += BlockSize) {
        const auto piece = content.subspan(at, std::min<std::size_t>(BlockSize, content.size() - at));
        const std::size_t field = out.size();
        Put32(out, 0);
        FastLZ::CompressAppend(piece, out, table);
        const std::size_t packed = out.size() - field - 4;
        std::uint32_t size = static_cast<std::uint32_t>(packed);
        if (packed >= piece.size()) {
            // Stored as it is: the block would not get smaller.
            out.resize(field + 4);
            out.insert(out.end(), piece.begin(), piece.end());
            size = static_cast<std::uint32_t>(piece.size()) | StoredFlag;
        }
        for (int i = 0; i < 4; ++i) out[field + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
    }
    Put32(out, Crc32::Of(content));
    return out;
}

ErrorCode CompressedFile::Decode(std::span<const std::uint8_t> file, std::vector<std::uint8_t>& content) {
    content.clear();
    if (file.empty()) return ErrorCode::Ok;
    auto corrupt = [&content] {
        content.clear();
        content.shrink_to_fit();
        return ErrorCode::FileCorrupt;
    };
    if (file.size() < HeaderSize + 4 || std::memcmp(file.data(), Magic, 4) != 0) return corrupt();
    const std::uint8_t* p = file.data();
    if (Get(p + 4, 2) != Version || Get(p + 6, 2) != 0) return corrupt();
    const std::uint64_t size = Get(p + 8, 8);
    const std::uint64_t blockSize = Get(p + 16, 4);
    if (blockSize != BlockSize) return corrupt();
    // Rounded up without the sum that a declared size near 2^64 would wrap to a few blocks.
    const std::uint64_t blocks = size / blockSize + (size % blockSize != 0 ? 1 : 0);
    // Each block takes at least its 4-byte size field, so a damaged size cannot make us
    // allocate more than the file could ever describe.
    if (blocks > (file.size() - HeaderSize - 4) / 4) return corrupt();

    std::size_t at = HeaderSize;
    const std::size_t end = file.size() - 4; // the CRC
    content.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(size, file.size() * 64ull)));
    std::vector<std::uint8_t> piece;
    for (std::uint64_t b = 0; b < blocks; ++b) {
        if (end - at < 4) return corrupt();
        const std::uint32_t field = static_cast<std::uint32_t>(Get(p + at, 4));
        at += 4;
        const std::uint32_t stored = field & ~StoredFlag;
        const std::size_t expected = static_cast<std::size_t>(std::min<std::uint64_t>(blockSize, size - b * blockSize));
        if (stored > end - at) return corrupt();
        const auto bytes = file.subspan(at, stored);
        at += stored;
        if (field & StoredFlag) {
            if (stored != expected) return corrupt();
            content.insert(content.end(), bytes.begin(), bytes.end());
        } else {
            if (!FastLZ::Decompress(bytes, expected, piece)) return corrupt();
            content.insert(content.end(), piece.begin(), piece.end());
        }
    }
    if (at != end || content.size() != size) return corrupt();
    if (static_cast<std::uint32_t>(Get(p + end, 4)) != Crc32::Of(content)) return corrupt();
    return ErrorCode::Ok;
}

} // namespace Engine
