/*
 * Shares one Font per path and remembers the paths that failed, so a bad path is tried and logged
 * once and then goes straight to the default font.
 */
#include "Engine/Canvas/FontCache.h"

#include <cstdlib>

#include "Engine/Core/EngineLog.h"

namespace Engine {

FontCache& FontCache::Global() {
    static FontCache cache;
    return cache;
}

std::string FontCache::DataDir() {
    const char* dir = std::getenv("CLATTERMOOR_DATA_DIR");
    if (dir && *dir) return dir;
#ifdef CLATTERMOOR_SOURCE_DATA_DIR
    return CLATTERMOOR_SOURCE_DATA_DIR;
#else
    return "data";
#endif
}

FontPtr FontCache::OpenWithFallback(const std::string& path) {
    FontPtr font = Font::Open(path);
    if (!font) return nullptr;
    // A fallback that fails to open is tried again with each further font. The path test keeps the
    // fallback file from being added behind itself as a second Font.
    if (!_Fallback) _Fallback = Font::Open(DataDir() + "/" + FallbackFontFile);
    if (_Fallback && _Fallback->Path() != path) font->AddFallback(_Fallback);
    return font;
}

FontPtr FontCache::Default() {
    if (!_DefaultTried) {
        // Set before opening, so a failure is not repeated on later calls.
        _DefaultTried = true;
        const std::string path = DataDir() + "/" + DefaultFontFile;
        _Default = OpenWithFallback(path);
        if (!_Default) EngineLog::Error("Canvas", "Cannot open the default font '" + path + "'");
    }
    return _Default;
}

FontPtr FontCache::Load(const std::string& path) {
    if (const auto it = _Fonts.find(path); it != _Fonts.end()) return it->second;
    if (!_Failed.count(path)) {
        if (FontPtr font = OpenWithFallback(path)) {
            _Fonts[path] = font;
            return font;
        }
        EngineLog::Error("Canvas", "Cannot open font '" + path + "', using the default font");
        _Failed[path] = true;
    }
    return Default();
}

// Fonts still held by callers live on; paths that failed before are tried again.
void FontCache::Clear() {
    _Fonts.clear();
    _Failed.clear();
    _Default.reset();
    _Fallback.reset();
    _DefaultTried = false;
}

} // namespace Engine
