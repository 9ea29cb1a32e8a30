/*
 * Looks a path up among the loaded pictures, then among the failed paths, and reads the file only
 * when both miss, so a bad path costs one read until Clear.
 */
#include "Engine/Canvas/TextureCache.h"

#include "Engine/Core/EngineLog.h"

namespace Engine {

TextureCache& TextureCache::Global() {
    static TextureCache cache;
    return cache;
}

TexturePtr TextureCache::Placeholder() {
    static const TexturePtr placeholder = [] {
        TexturePtr t = Texture::FromImage(Image(PlaceholderSize, PlaceholderSize, Colors::Magenta), "<placeholder>");
        t->_Placeholder = true;
        return t;
    }();
    return placeholder;
}

TexturePtr TextureCache::Load(const std::string& path) {
    if (const auto it = _Textures.find(path); it != _Textures.end()) return it->second;
    if (_Failed.count(path)) return Placeholder();
    Image image;
    std::string why;
    // An empty path is refused without touching the disk; why then stays empty and the message
    // ends after the error text.
    const ErrorCode rc = path.empty() ? ErrorCode::FileBadPath : image.LoadFromFile(path, &why);
    // A picture without pixels counts as a failure even when the load reports Ok.
    if (rc != ErrorCode::Ok || image.IsEmpty()) {
        EngineLog::Error("Canvas", "Cannot load picture '" + path + "': " + std::string(ErrorCodeText(rc)) +
                                       (why.empty() ? "" : " (" + why + ")"));
        _Failed[path] = true;
        return Placeholder();
    }
    TexturePtr t = Texture::FromImage(std::move(image), path);
    _Textures[path] = t;
    return t;
}

bool TextureCache::HasFailed(const std::string& path) const { return _Failed.count(path) != 0; }

// Pictures still held elsewhere live on, and failed paths are tried again on their next Load.
void TextureCache::Clear() {
    _Textures.clear();
    _Failed.clear();
}

} // namespace Engine
