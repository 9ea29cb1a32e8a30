/*
 * Holds pixels as tightly packed RGBA rows and gives editing, file and comparison operations on
 * them. Loading goes in steps, each of which can refuse: read the whole file, take the declared
 * size from the header by format, check it, decode with SDL2_image, convert to RGBA. The members
 * are written only after the last refusal, so a failed load leaves the picture as it was.
 */
#include "Engine/Canvas/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "Engine/Core/EngineLog.h"

namespace Engine {

Image::Image(int width, int height, Color fill) : _Width(std::max(0, width)), _Height(std::max(0, height)) {
    // Widened before multiplying: 30000 x 30000 x 4 is 3.6 billion, too much for an int.
    _Pixels.resize(std::size_t(_Width) * _Height * 4);
    Fill(fill);
}

// Outside the picture reads as transparent black, and SetPixel ignores such writes, so callers may
// run over the edges.
Color Image::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _Width || y >= _Height) return {0, 0, 0, 0};
    const std::uint8_t* p = &_Pixels[(std::size_t(y) * _Width + x) * 4];
    return Color::FromRgba8(p[0], p[1], p[2], p[3]);
}

void Image::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= _Width || y >= _Height) return;
    std::uint8_t* p = &_Pixels[(std::size_t(y) * _Width + x) * 4];
    p[0] = Color::To8(c.r);
    p[1] = Color::To8(c.g);
    p[2] = Color::To8(c.b);
    p[3] = Color::To8(c.a);
}

void Image::Fill(Color c) {
    const std::uint8_t v[4] = {Color::To8(c.r), Color::To8(c.g), Color::To8(c.b), Color::To8(c.a)};
    for (std::size_t i = 0; i < _Pixels.size(); i += 4) std::memcpy(&_Pixels[i], v, 4);
}

// Clips the rectangle, so the result can be smaller than asked: on a picture 10 wide, x 8 and w 5
// give 2 columns.
Image Image::Region(int x, int y, int w, int h) const {
    const int x0 = std::clamp(x, 0, _Width), y0 = std::clamp(y, 0, _Height);
    const int x1 = std::clamp(x + w, 0, _Width), y1 = std::clamp(y + h, 0, _Height);
    Image out(x1 - x0, y1 - y0);
    for (int row = y0; row < y1; ++row)
        std::memcpy(&out._Pixels[std::size_t(row - y0) * out._Width * 4], &_Pixels[(std::size_t(row) * _Width + x0) * 4],
                    std::size_t(x1 - x0) * 4);
    return out;
}

// Copies pixels as they are, alpha included, without blending.
void Image::Blit(const Image& src, int x, int y) {
    for (int row = 0; row < src._Height; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= _Height) continue;
        // The visible columns of src: for one 10 wide at x -3, columns 3 to 9 go to columns 0 to
        // 6.
        const int sx0 = std::max(0, -x), sx1 = std::min(src._Width, _Width - x);
        if (sx1 <= sx0) continue;
        std::memcpy(&_Pixels[(std::size_t(ty) * _Width + x + sx0) * 4], &src._Pixels[(std::size_t(row) * src._Width + sx0) * 4],
                    std::size_t(sx1 - sx0) * 4);
    }
}

namespace {

// Least significant byte first: 34 12 gives 0x1234, where Be gives 0x3412. Neither checks bounds,
// so callers test the size first.
std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

std::uint32_t Be(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

bool StartsWith(const std::vector<std::uint8_t>& b, std::size_t at, std::string_view magic) {
    return b.size() >= at + magic.size() && std::memcmp(b.data() + at, magic.data(), magic.size()) == 0;
}

// The size a picture file declares in its header, read before anything is decoded. Returns
// false when the bytes are none of the formats the game reads (or too short to say).
bool DeclaredSize(const std::vector<std::uint8_t>& b, bool tgaByName, std::uint64_t& w, std::uint64_t& h) {
    if (StartsWith(b, 0, "\x89PNG\r\n\x1a\n")) {
        // The signature takes 8 bytes and the chunk length 4, so the first chunk's name is at 12;
        // the size follows it, high byte first.
        if (b.size() < 24 || !StartsWith(b, 12, "IHDR")) return false;
        w = Be(b, 16, 4);
        h = Be(b, 20, 4);
        return true;
    }
    if (StartsWith(b, 0, "GIF87a") || StartsWith(b, 0, "GIF89a")) {
        if (b.size() < 10) return false;
        w = Le(b, 6, 2);
        h = Le(b, 8, 2);
        return true;
    }
    if (StartsWith(b, 0, "BM")) {
        if (b.size() < 26) return false;
        // An info header of 12 bytes is the old form with 16-bit sizes.
        if (Le(b, 14, 4) == 12) {
            w = Le(b, 18, 2);
            h = Le(b, 20, 2);
        } else {
            const auto sw = static_cast<std::int32_t>(Le(b, 18, 4));
            const auto sh = static_cast<std::int32_t>(Le(b, 22, 4)); // negative: rows top first
            // Widened before abs, as -2147483648 has no positive counterpart in 32 bits.
            w = static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(sw)));
            h = static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(sh)));
        }
        return true;
    }
    if (StartsWith(b, 0, "RIFF") && StartsWith(b, 8, "WEBP")) {
        if (StartsWith(b, 12, "VP8X") && b.size() >= 30) {
            // Stored less one in 24 bits: 639 means 640.
            w = std::uint64_t{Le(b, 24, 3)} + 1;
            h = std::uint64_t{Le(b, 27, 3)} + 1;
            return true;
        }
        if (StartsWith(b, 12, "VP8L") && b.size() >= 25) {
            // Two 14-bit fields, each stored less one, follow the signature byte at 20.
            const std::uint32_t bits = Le(b, 21, 4);
            w = (bits & 0x3FFF) + 1;
            h = ((bits >> 14) & 0x3FFF) + 1;
            return true;
        }
        if (StartsWith(b, 12, "VP8 ") && b.size() >= 30) {
            // The top two bits of each field are a scaling hint, not size.
            w = Le(b, 26, 2) & 0x3FFF;
            h = Le(b, 28, 2) & 0x3FFF;
            return true;
        }
        return false;
    }
    if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
        // JPEG: walk the marker segments to the frame header.
        std::size_t at = 2;
        // Each round needs four bytes: FF, the marker and a two-byte length.
        while (at + 4 <= b.size()) {
            if (b[at] != 0xFF) return false;
            const std::uint8_t marker = b[at + 1];
            if (marker == 0xFF) {
                ++at; // fill byte
                continue;
            }
            // These markers stand alone, with no length after them.
            if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
                at += 2;
                continue;
            }
            const std::uint32_t length = Be(b, at + 2, 2);
            // The length counts its own two bytes, so less than 2 is malformed.
            if (length < 2) return false;
            // C4, C8 and CC lie in the range of frame headers but are Huffman tables, a reserved
            // code and arithmetic coding conditions.
            const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (frame) {
                // After marker and length comes one byte of precision, then height before width.
                if (at + 9 > b.size()) return false;
                h = Be(b, at + 5, 2);
                w = Be(b, at + 7, 2);
                return true;
            }
            if (marker == 0xD9 || marker == 0xDA) return false; // no frame header before the data
            // A segment at 2 with length 16 ends at 20, where the next marker is due.
            at += 2 + length;
        }
        return false;
    }
    if (tgaByName && b.size() >= 18) { // TGA has no magic; only a file named so is read as one
        w = Le(b, 12, 2);
        h = Le(b, 14, 2);
        return true;
    }
    return false;
}

} // namespace

ErrorCode Image::LoadFromFile(const std::string& path, std::string* why) {
    auto refuse = [&](ErrorCode code, std::string reason) {
        if (why) *why = std::move(reason);
        return code;
    };
    std::vector<std::uint8_t> bytes;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) return refuse(std::filesystem::exists(path) ? ErrorCode::FileCantOpen : ErrorCode::FileNotFound, "");
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) return refuse(ErrorCode::FileCantRead, "");
    }
    std::string lower = std::filesystem::path(path).extension().string();
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool tga = lower == ".tga";
    std::uint64_t w = 0;
    std::uint64_t h = 0;
    // A header is checked before decoding, so a few damaged bytes cannot make the decoder
    // allocate and fill gigabytes; content of any other kind is not decoded at all.
    if (!DeclaredSize(bytes, tga, w, h)) return refuse(ErrorCode::FileUnrecognized, "not a PNG, JPEG, BMP, GIF, WebP or TGA picture");
    if (w > MaxSide || h > MaxSide)
        return refuse(ErrorCode::FileCorrupt, "declares " + std::to_string(w) + " x " + std::to_string(h) +
                                                  " pixels, more than " + std::to_string(MaxSide) + " per side");
    // SDL reads from `bytes` without copying, so the vector must outlive `rw`.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(std::min<std::size_t>(bytes.size(), INT32_MAX)));
    if (!rw) return refuse(ErrorCode::OutOfMemory, "");
    // IMG_Load_RW finds the format by its magic, which TGA lacks, so that loader is called by
    // name. Neither call closes `rw`.
    SDL_Surface* loaded = tga ? IMG_LoadTGA_RW(rw) : IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
    if (!loaded) return refuse(ErrorCode::FileCorrupt, IMG_GetError());
    if (loaded->w > MaxSide || loaded->h > MaxSide) { // a size the header did not tell
        SDL_FreeSurface(loaded);
        return refuse(ErrorCode::FileCorrupt, "more than " + std::to_string(MaxSide) + " pixels per side");
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return refuse(ErrorCode::FileCorrupt, SDL_GetError());
    _Width = rgba->w;
    _Height = rgba->h;
    _Pixels.resize(std::size_t(_Width) * _Height * 4);
    // Copied row by row, because the surface pitch may be larger than four bytes per pixel while
    // _Pixels has no padding.
    SDL_LockSurface(rgba);
    for (int row = 0; row < _Height; ++row)
        std::memcpy(&_Pixels[std::size_t(row) * _Width * 4], static_cast<const std::uint8_t*>(rgba->pixels) + row * rgba->pitch,
                    std::size_t(_Width) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return ErrorCode::Ok;
}

ErrorCode Image::SavePng(const std::string& path) const {
    if (IsEmpty()) return ErrorCode::InvalidData;
    // The surface borrows _Pixels, so freeing it leaves them alone; the const_cast is for SDL's
    // signature, and saving only reads.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(_Pixels.data()), _Width, _Height, 32,
                                                        Pitch(), SDL_PIXELFORMAT_RGBA32);
    if (!s) return ErrorCode::OutOfMemory;
    const int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        EngineLog::Error("Canvas", std::string("Cannot write picture '") + path + "': " + SDL_GetError());
        return ErrorCode::FileCantWrite;
    }
    return ErrorCode::Ok;
}

Image::Difference Image::Compare(const Image& other, int tolerance) const {
    Difference d;
    if (other._Width != _Width || other._Height != _Height) {
        d.sizeMismatch = true;
        // Pictures of different size are not compared pixel by pixel; the larger area counts as
        // differing.
        d.differingPixels = std::max(_Width * _Height, other._Width * other._Height);
        return d;
    }
    for (std::size_t i = 0; i < _Pixels.size(); i += 4) {
        int worst = 0;
        for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(_Pixels[i + c]) - int(other._Pixels[i + c])));
        // The largest difference is kept even within tolerance. With tolerance 3, channels 10 and
        // 13 do not count as differing, 10 and 14 do.
        d.maxChannelDelta = std::max(d.maxChannelDelta, worst);
        if (worst > tolerance) ++d.differingPixels;
    }
    return d;
}

// Repeats pixels without smoothing: with factor 3, output columns 0 to 2 come from source column
// 0. A factor below 2 returns a plain copy.
Image Image::ScaledBy(int factor) const {
    if (factor < 2 || IsEmpty()) return *this;
    Image out(Width() * factor, Height() * factor);
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) out.SetPixel(x, y, GetPixel(x / factor, y / factor));
    return out;
}

} // namespace Engine
