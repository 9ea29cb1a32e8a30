// Opens fonts once and shares them. Every font gets the CJK fallback font behind it, so any
// font draws Japanese, Chinese and Korean. A font that cannot be opened logs one error for its
// path and gives the default font. Font files live in data/fonts/ (see LICENSES.md there).
#pragma once

#include <string>
#include <unordered_map>

#include "Engine/Canvas/Font.h"

namespace Engine {

class FontCache {
public:
    static inline const char* DefaultFontFile = "fonts/NotoSans-Regular.ttf";
    static inline const char* FallbackFontFile = "fonts/DroidSansFallbackFull.ttf";

    static FontCache& Global();

    // Never null unless not even the default font can be opened (then it logs that too).
    FontPtr Load(const std::string& path);
    FontPtr Default();
    // The game's data folder: $CLATTERMOOR_DATA_DIR, else the source tree's data/.
    static std::string DataDir();
    void Clear();

private:
    FontPtr OpenWithFallback(const std::string& path);

    std::unordered_map<std::string, FontPtr> _Fonts;
    std::unordered_map<std::string, bool> _Failed;
    FontPtr _Default;
    FontPtr _Fallback;
    bool _DefaultTried = false;
};

} // namespace Engine
