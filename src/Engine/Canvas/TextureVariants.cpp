/*
 * Builds recoloured or outlined copies of a texture's pixels on the CPU and keeps them for reuse.
 * Each maker forms a key from the source's id and its settings, asks Find, and computes the pixels
 * only on a miss, leaving the new texture with Store. An entry holds its source weakly and its
 * variant strongly, so the cache keeps no source alive. Callers must pass a source that is not
 * null.
 */
#include "Engine/Canvas/TextureVariants.h"

#include <vector>

namespace Engine {

TextureVariants& TextureVariants::Global() {
    static TextureVariants variants;
    return variants;
}

std::size_t TextureVariants::KeyHash::operator()(const Key& k) const noexcept {
    std::uint64_t h = k.texture * 0x9E3779B97F4A7C15ull;
    // The cast through 32 bits keeps a negative value from setting the upper half of the hash
    // input.
    for (const int v : {int(k.kind), k.region.x, k.region.y, k.region.w, k.region.h, k.thickness})
        h = (h ^ std::uint64_t(std::uint32_t(v))) * 0x100000001B3ull;
    return std::size_t(h);
}

TexturePtr TextureVariants::Find(const Key& key) {
    const auto it = _Entries.find(key);
    if (it == _Entries.end()) return nullptr;
    // The key holds only an id, so the weak pointer is what tells that the source is gone.
    if (it->second.source.expired()) {
        _Entries.erase(it);
        return nullptr;
    }
    return it->second.variant;
}

TexturePtr TextureVariants::Store(const Key& key, const TexturePtr& source, Image image) {
    // Find drops a dead entry only when its key is asked for again; this sweep on every 64th store
    // frees the others.
    if (++_StoresSinceSweep >= 64) {
        _StoresSinceSweep = 0;
        std::erase_if(_Entries, [](const auto& e) { return e.second.source.expired(); });
    }
    TexturePtr variant = Texture::FromImage(std::move(image), source->Path());
    _Entries[key] = Entry{source, variant};
    return variant;
}

TexturePtr TextureVariants::OutlineMask(const TexturePtr& source, PixelRect region, int thickness) {
    // Clamped before the key is made, so requests for 16 and 20 share one entry.
    thickness = std::clamp(thickness, 1, MaxOutline);
    const Key key{source->Id(), Kind::Outline, region, thickness};
    if (TexturePtr found = Find(key)) return found;

    const Image& src = source->GetImage();
    const int w = region.w + 2 * thickness, h = region.h + 2 * thickness;
    // Offsets of the disc, so the outline keeps round corners.
    std::vector<std::pair<int, int>> disc;
    // The added thickness in the limit widens the disc a little: at 1 the limit is 2 and the
    // diagonals count, at 2 it is 6, which takes (2, 1) but not the corner (2, 2).
    for (int dy = -thickness; dy <= thickness; ++dy)
        for (int dx = -thickness; dx <= thickness; ++dx)
            if (dx * dx + dy * dy <= thickness * thickness + thickness) disc.emplace_back(dx, dy);
    auto alphaAt = [&](int x, int y) -> int {
        // x, y in region coordinates; outside the region counts as empty (no bleeding from
        // the neighbouring frames of a sheet).
        if (x < 0 || y < 0 || x >= region.w || y >= region.h) return 0;
        return src.AlphaAt(region.x + x, region.y + y);
    };
    Image mask(w, h, Color(1, 1, 1, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The mask starts one margin before the region: with thickness 2, mask pixel (0, 0) is
            // region pixel (-2, -2).
            const int rx = x - thickness, ry = y - thickness;
            const int inside = alphaAt(rx, ry);
            if (inside == 255) continue;
            int best = 0;
            for (const auto& [dx, dy] : disc) {
                best = std::max(best, alphaAt(rx + dx, ry + dy));
                if (best == 255) break;
            }
            // The outline fills only what the shape leaves open: alpha 128 inside beside a full
            // 255 gives 255 * 127 / 255 = 127.
            const int a = best * (255 - inside) / 255;
            mask.Data()[(std::size_t(y) * w + x) * 4 + 3] = std::uint8_t(a);
        }
    return Store(key, source, std::move(mask));
}

TexturePtr TextureVariants::Silhouette(const TexturePtr& source) {
    const Key key{source->Id(), Kind::Silhouette, {}, 0};
    if (TexturePtr found = Find(key)) return found;
    // Works on a copy, so the source keeps its colours; the alpha byte p[3] is left as it is.
    Image image = source->GetImage();
    for (int i = 0, n = image.Width() * image.Height(); i < n; ++i) {
        std::uint8_t* p = image.Data() + std::size_t(i) * 4;
        p[0] = p[1] = p[2] = 255;
    }
    return Store(key, source, std::move(image));
}

TexturePtr TextureVariants::Greyscale(const TexturePtr& source) {
    const Key key{source->Id(), Kind::Greyscale, {}, 0};
    if (TexturePtr found = Find(key)) return found;
    Image image = source->GetImage();
    for (int i = 0, n = image.Width() * image.Height(); i < n; ++i) {
        std::uint8_t* p = image.Data() + std::size_t(i) * 4;
        // The weights add up to 1000 and the 500 rounds to nearest: pure red gives 76745 / 1000 =
        // 76, and white stays 255.
        const int l = (p[0] * 299 + p[1] * 587 + p[2] * 114 + 500) / 1000;
        p[0] = p[1] = p[2] = std::uint8_t(l);
    }
    return Store(key, source, std::move(image));
}

} // namespace Engine
