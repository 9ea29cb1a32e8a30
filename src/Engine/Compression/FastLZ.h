// The block codec of the compressed files: FastLZ level 1, a byte-oriented LZ77 with an
// 8 KB window. Blocks we write decode with any conforming level-1 decoder and we decode any
// conforming level-1 block. The container that holds blocks records their decoded sizes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Engine::FastLZ {

// One level-1 block holding `input`; empty input gives an empty block.
std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> input);

// The same block, put at the end of `out`. `table` is the encoder's scratch: a caller that
// writes many blocks passes the same one to each and frees it with the last.
void CompressAppend(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& out, std::vector<std::uint32_t>& table);

// The most bytes CompressAppend can put at the end of `out` for `size` input bytes (it may use
// that much room while it writes).
std::size_t CompressBound(std::size_t size);

// Decodes one block that must give exactly `expectedSize` bytes into `out` (replacing its
// content). False, with `out` emptied, for any corrupt block: a reference before the start,
// output beyond the expected size, an instruction cut off, or a block tag other than level 1.
// Never reads or writes out of bounds.
bool Decompress(std::span<const std::uint8_t> block, std::size_t expectedSize, std::vector<std::uint8_t>& out);

} // namespace Engine::FastLZ
