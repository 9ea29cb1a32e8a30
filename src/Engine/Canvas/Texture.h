// A picture that the canvas draws: the pixels stay in memory (effects and glyph atlases are
// made from them) and the render device uploads them on first draw, again after an edit.
// Headless runs never upload anything; sizes and regions work the same.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Engine/Canvas/Image.h"
#include "Engine/Resources/Resource.h"

struct SDL_Texture;

namespace Engine {

class RenderDevice;

class Texture : public Resource, public std::enable_shared_from_this<Texture> {
public:
    static std::shared_ptr<Texture> FromImage(Image image, std::string path = {});
    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return _Image.Width(); }
    int Height() const { return _Image.Height(); }
    Vector2 Size() const { return {float(Width()), float(Height())}; }
    const Image& GetImage() const { return _Image; }
    // Changing the pixels marks the uploaded copy stale.
    Image& EditImage() {
        _Dirty = true;
        return _Image;
    }
    const std::string& Path() const { return GetPath(); }
    std::uint64_t Id() const { return _Id; }
    // The magenta square drawn in place of a picture that could not be loaded.
    bool IsPlaceholder() const { return _Placeholder; }

private:
    friend class RenderDevice;
    friend class TextureCache;
    Texture() = default;

    Image _Image;
    std::uint64_t _Id = 0;
    bool _Placeholder = false;
    bool _Dirty = true;
    SDL_Texture* _Handle = nullptr;
    RenderDevice* _Device = nullptr;
};

using TexturePtr = std::shared_ptr<Texture>;

} // namespace Engine
