#include "Engine/Canvas/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>

#include "Engine/Core/EngineLog.h"

namespace Engine {

Image::Image(int width, int height, Color fill) : _Width(std::max(0, width)), _Height(std::max(0, height)) {
    _Pixels.resize(std::size_t(_Width) * _Height * 4);
    Fill(fill);
}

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

Image Image::Region(int x, int y, int w, int h) const {
    const int x0 = std::clamp(x, 0, _Width), y0 = std::clamp(y, 0, _Height);
    const int x1 = std::clamp(x + w, 0, _Width), y1 = std::clamp(y + h, 0, _Height);
    Image out(x1 - x0, y1 - y0);
    for (int row = y0; row < y1; ++row)
        std::memcpy(&out._Pixels[std::size_t(row - y0) * out._Width * 4], &_Pixels[(std::size_t(row) * _Width + x0) * 4],
                    std::size_t(x1 - x0) * 4);
    return out;
}

void Image::Blit(const Image& src, int x, int y) {
    for (int row = 0; row < src._Height; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= _Height) continue;
        const int sx0 = std::max(0, -x), sx1 = std::min(src._Width, _Width - x);
        if (sx1 <= sx0) continue;
        std::memcpy(&_Pixels[(std::size_t(ty) * _Width + x + sx0) * 4], &src._Pixels[(std::size_t(row) * src._Width + sx0) * 4],
                    std::size_t(sx1 - sx0) * 4);
    }
}

ErrorCode Image::LoadFromFile(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return ErrorCode::FileCantOpen;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return ErrorCode::FileCorrupt;
    _Width = rgba->w;
    _Height = rgba->h;
    _Pixels.resize(std::size_t(_Width) * _Height * 4);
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
        d.differingPixels = std::max(_Width * _Height, other._Width * other._Height);
        return d;
    }
    for (std::size_t i = 0; i < _Pixels.size(); i += 4) {
        int worst = 0;
        for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(_Pixels[i + c]) - int(other._Pixels[i + c])));
        d.maxChannelDelta = std::max(d.maxChannelDelta, worst);
        if (worst > tolerance) ++d.differingPixels;
    }
    return d;
}

} // namespace Engine
