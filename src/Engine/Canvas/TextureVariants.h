// Cached pictures derived from a texture for the drawing effects: the outer outline mask of a
// region, the silhouette (shape in white, tinted when drawn) and the greyscale copy. Each
// variant is made once per source, region and thickness and dropped when its source dies.
// Colours are applied as vertex colours, so tweening a colour costs nothing; the outline
// thickness is rounded to whole pixels (at most MaxOutline).
#pragma once

#include <cstdint>
#include <unordered_map>

#include "Engine/Canvas/Texture.h"

namespace Engine {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelRect&) const = default;
};

class TextureVariants {
public:
    static constexpr int MaxOutline = 16;
    static TextureVariants& Global();

    // White outline of the region's shape, outside the shape only, with `thickness` pixels of
    // transparent margin around the region (the mask is region + 2 * thickness wide).
    TexturePtr OutlineMask(const TexturePtr& source, PixelRect region, int thickness);
    // White with the source's alpha, same size as the source.
    TexturePtr Silhouette(const TexturePtr& source);
    // Luminance of the source, alpha kept.
    TexturePtr Greyscale(const TexturePtr& source);

    std::size_t Size() const { return _Entries.size(); }
    void Clear() { _Entries.clear(); }

private:
    enum class Kind : std::uint8_t { Outline, Silhouette, Greyscale };
    struct Key {
        std::uint64_t texture;
        Kind kind;
        PixelRect region;
        int thickness;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept;
    };
    struct Entry {
        std::weak_ptr<Texture> source;
        TexturePtr variant;
    };
    TexturePtr Find(const Key& key);
    TexturePtr Store(const Key& key, const TexturePtr& source, Image image);

    std::unordered_map<Key, Entry, KeyHash> _Entries;
    int _StoresSinceSweep = 0;
};

} // namespace Engine
