// Loads pictures from files once and shares them. A file that is missing or unreadable logs
// one error for its path and gives the shared placeholder (a magenta square), never nothing.
// Main thread only.
#pragma once

#include <string>
#include <unordered_map>

#include "Engine/Canvas/Texture.h"

namespace Engine {

class TextureCache {
public:
    static constexpr int PlaceholderSize = 32;

    // The process-wide cache.
    static TextureCache& Global();

    // Never null: the picture, or the placeholder when it cannot be read.
    TexturePtr Load(const std::string& path);
    // Whether a load of this path failed (the placeholder stands in for it).
    bool HasFailed(const std::string& path) const;
    static TexturePtr Placeholder();
    // Forgets every cached picture and failure (tests, and the shell when it reloads data).
    void Clear();
    std::size_t Size() const { return _Textures.size(); }

private:
    std::unordered_map<std::string, TexturePtr> _Textures;
    std::unordered_map<std::string, bool> _Failed;
};

} // namespace Engine
