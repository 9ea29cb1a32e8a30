/*
 * Connects the resource loader to the texture and font caches. The load functions register the
 * formats, ask the loader, which reaches the caches through the lambdas registered here, and
 * replace anything that is not the expected type with a fallback.
 */
#include "Engine/Canvas/CanvasFormats.h"

#include <set>
#include <string>

#include "Engine/Canvas/FontCache.h"
#include "Engine/Canvas/TextureCache.h"
#include "Engine/Core/EngineLog.h"
#include "Engine/Resources/ResourceLoader.h"

namespace Engine {

namespace {
bool ReportOnce(std::string_view path) {
    static std::set<std::string, std::less<>> reported;
    return reported.insert(std::string(path)).second;
}
} // namespace

void CanvasFormats::Register() {
    ResourceLoader& loader = ResourceLoader::Get();
    // One extension stands for its whole group: a loader that already has png gets none of the
    // other picture formats here.
    if (!loader.HasFormat("png")) {
        loader.RegisterFormat({"png", "jpg", "jpeg", "bmp", "tga", "webp"},
                              [](const std::string& file, ErrorCode& error) -> ResourcePtr {
                                  TexturePtr t = TextureCache::Global().Load(file);
                                  // A failed read comes back from the cache as a placeholder
                                  // picture, so this flag is what tells the loader of the failure.
                                  error = t->IsPlaceholder() ? ErrorCode::FileCorrupt : ErrorCode::Ok;
                                  return t;
                              });
    }
    if (!loader.HasFormat("ttf")) {
        loader.RegisterFormat({"ttf", "otf"}, [](const std::string& file, ErrorCode& error) -> ResourcePtr {
            FontPtr f = FontCache::Global().Load(file);
            error = f ? ErrorCode::Ok : ErrorCode::FileCantOpen;
            return f;
        });
    }
}

TexturePtr CanvasFormats::LoadTexture(std::string_view path) {
    Register();
    ErrorCode error = ErrorCode::Ok;
    ResourcePtr res = ResourceLoader::Get().Load(path, &error);
    // The cast also gives null for a resource of another type, so the path of a font ends in the
    // placeholder too.
    if (auto t = std::dynamic_pointer_cast<Texture>(res)) return t;
    if (error != ErrorCode::FileCorrupt && ReportOnce(path)) // a damaged file was reported by the cache
        EngineLog::Error("Canvas", "Cannot load picture '" + std::string(path) + "': " + std::string(ErrorCodeText(error)));
    return TextureCache::Placeholder();
}

FontPtr CanvasFormats::LoadFont(std::string_view path) {
    Register();
    ErrorCode error = ErrorCode::Ok;
    ResourcePtr res = ResourceLoader::Get().Load(path, &error);
    if (auto f = std::dynamic_pointer_cast<Font>(res)) return f;
    if (ReportOnce(path))
        EngineLog::Error("Canvas", "Cannot open font '" + std::string(path) + "', using the default font");
    return FontCache::Global().Default();
}

} // namespace Engine
