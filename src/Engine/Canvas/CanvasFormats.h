// Hooks the canvas's pictures and fonts into the resource loader: registers the picture
// extensions (png, jpg, jpeg, bmp, tga, webp) and the font extensions (ttf, otf), and loads
// them by resource path with the canvas's fallbacks: a picture that cannot be found or read
// gives the magenta placeholder, a font the default font, each with one logged error per path.
#pragma once

#include <string_view>

#include "Engine/Canvas/Font.h"
#include "Engine/Canvas/Texture.h"

namespace Engine {

class CanvasFormats {
public:
    // Safe to call more than once.
    static void Register();
    // Never null.
    static TexturePtr LoadTexture(std::string_view path);
    // Null only when not even the default font opens.
    static FontPtr LoadFont(std::string_view path);
};

} // namespace Engine
