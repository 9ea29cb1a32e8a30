// A picture in memory: 8-bit RGBA pixels, row by row, top row first, no padding.
// Loads the common picture formats through SDL2_image, writes PNG (screenshots, reference pictures), and
// compares two pictures channel by channel for the screenshot tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Math.h"

namespace Engine {

class Image {
public:
    Image() = default;
    Image(int width, int height, Color fill = Colors::Transparent);

    int Width() const { return _Width; }
    int Height() const { return _Height; }
    bool IsEmpty() const { return _Width <= 0 || _Height <= 0; }
    std::uint8_t* Data() { return _Pixels.data(); }
    const std::uint8_t* Data() const { return _Pixels.data(); }
    int Pitch() const { return _Width * 4; }

    // Out-of-range reads give transparent black; out-of-range writes are ignored.
    // Every pixel repeated `factor` times across and down (pictures drawn for small screens
    // shown bigger without blurring); a copy for a factor below 2.
    Image ScaledBy(int factor) const;
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    std::uint8_t AlphaAt(int x, int y) const {
        return (x < 0 || y < 0 || x >= _Width || y >= _Height) ? 0 : _Pixels[(std::size_t(y) * _Width + x) * 4 + 3];
    }
    void Fill(Color c);
    // A copy of a part; the part is clipped to the picture.
    Image Region(int x, int y, int w, int h) const;
    // Copies src into this picture at (x, y), clipped.
    void Blit(const Image& src, int x, int y);

    // Pictures larger than this on either side are refused from their header, before any
    // decoding (a damaged header can claim 65535 x 65535).
    static constexpr int MaxSide = 16384;

    // PNG, JPEG, BMP, GIF, WebP, and TGA for a file named ".tga". On failure `why`, when given,
    // says more than the code (the declared size of a picture that is too large, the decoder's
    // message).
    ErrorCode LoadFromFile(const std::string& path, std::string* why = nullptr);
    ErrorCode SavePng(const std::string& path) const;

    struct Difference {
        int differingPixels = 0; // pixels with any channel further apart than the tolerance
        int maxChannelDelta = 0;
        bool sizeMismatch = false;
    };
    // Channels within `tolerance` of each other count as equal.
    Difference Compare(const Image& other, int tolerance) const;

private:
    int _Width = 0;
    int _Height = 0;
    std::vector<std::uint8_t> _Pixels;
};

} // namespace Engine
