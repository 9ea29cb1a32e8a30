/*
 * Turns a path into a resource. Load normalizes the path, asks the layout registry, then looks for
 * a live cached resource, and last resolves a data file and hands it to the loader registered for
 * its extension. The threaded calls keep their requests in a separate map, and the load itself
 * runs inside the first status query or get. The mutex covers the cache alone.
 */
#include "Engine/Resources/ResourceLoader.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "Engine/Core/EngineLog.h"
#include "Engine/Files/FilePaths.h"
#include "Engine/Resources/Layout.h"

namespace fs = std::filesystem;

namespace Engine {

ResourceLoader& ResourceLoader::Get() {
    static ResourceLoader loader;
    return loader;
}

void ResourceLoader::RegisterFormat(const std::vector<std::string>& extensions, FormatLoader loader) {
    // Earlier entries give up these extensions, so each has one owner and the first match found in
    // ResolveFile or Load is the right one.
    for (auto& f : _Formats)
        for (const auto& e : extensions)
            std::erase(f.extensions, e); // the newest loader of an extension wins
    _Formats.push_back({extensions, std::move(loader)});
}

bool ResourceLoader::HasFormat(std::string_view extension) const {
    for (const auto& f : _Formats)
        for (const auto& e : f.extensions)
            if (e == extension) return true;
    return false;
}

std::string ResourceLoader::Normalize(std::string_view path) {
    if (path.starts_with("res://")) path.remove_prefix(6);
    while (path.starts_with("/")) path.remove_prefix(1);
    return std::string(path);
}

std::string ResourceLoader::DataDirectory() { return FilePaths::DataDir().string(); }

namespace {
bool InsideRoot(const fs::path& root, const fs::path& candidate) {
    std::error_code ec;
    const fs::path r = fs::weakly_canonical(root, ec);
    const fs::path c = fs::weakly_canonical(candidate, ec);
    if (ec) return false;
    // Compares whole path components, so a root "data" does not accept "data2/x". Both paths are
    // canonical by now, with ".." already resolved.
    auto rit = r.begin(), cit = c.begin();
    for (; rit != r.end(); ++rit, ++cit)
        if (cit == c.end() || *rit != *cit) return false;
    return true;
}
} // namespace

std::string ResourceLoader::ResolveFile(std::string_view rawPath) const {
    const std::string path = Normalize(rawPath);
    if (path.empty()) return {};
    const fs::path root = DataDirectory();
    const fs::path direct = root / path;
    std::error_code ec;
    if (!InsideRoot(root, direct)) return {};
    if (fs::is_regular_file(direct, ec)) return direct.string();
    // A path with an extension is taken literally: "a.png" is not tried again as "a.png.wav".
    if (fs::path(path).has_extension()) return {};
    for (const auto& f : _Formats)
        for (const auto& e : f.extensions) {
            fs::path withExt = direct;
            withExt += "." + e;
            if (fs::is_regular_file(withExt, ec)) return withExt.string();
        }
    return {};
}

bool ResourceLoader::Exists(std::string_view path) const {
    return LayoutRegistry::Get().Has(Normalize(path)) || !ResolveFile(path).empty();
}

ResourcePtr ResourceLoader::Load(std::string_view rawPath, ErrorCode* error) {
    const std::string path = Normalize(rawPath);
    auto fail = [&](ErrorCode code) -> ResourcePtr {
        if (error) *error = code;
        return nullptr;
    };
    if (path.empty()) return fail(ErrorCode::FileBadPath);
    if (auto layout = LayoutRegistry::Get().Make(path)) {
        if (error) *error = ErrorCode::Ok;
        return layout;
    }
    // The folder override is all that can move the data folder while the game runs.
    const char* overridden = std::getenv("CLATTERMOOR_DATA_DIR");
    const std::string dataDir = overridden ? overridden : "";
    {
        // The lock ends before the file is read. A format loader that calls Load for another
        // resource would otherwise lock this non-recursive mutex twice.
        const std::lock_guard lock(_SharedMutex);
        if (const auto it = _Shared.find(path); it != _Shared.end() && it->second.dataDir == dataDir)
            if (ResourcePtr alive = it->second.resource.lock()) {
                if (error) *error = ErrorCode::Ok;
                return alive;
            }
    }
    const std::string file = ResolveFile(path);
    if (file.empty()) return fail(ErrorCode::FileNotFound);
    const std::string ext = fs::path(file).extension().string().substr(1);
    for (const auto& f : _Formats)
        for (const auto& e : f.extensions)
            if (e == ext) {
                ErrorCode code = ErrorCode::Ok;
                ResourcePtr res = f.loader(file, code);
                // A loader that returns null without setting a code is reported as FileCorrupt, so
                // a null result does not come with Ok.
                if (!res) return fail(code == ErrorCode::Ok ? ErrorCode::FileCorrupt : code);
                res->SetPath(path);
                {
                    const std::lock_guard lock(_SharedMutex);
                    _Shared[path] = Shared{dataDir, res};
                }
                if (error) *error = ErrorCode::Ok;
                return res;
            }
    return fail(ErrorCode::FileUnrecognized);
}

ErrorCode ResourceLoader::LoadThreadedRequest(std::string_view rawPath) {
    const std::string path = Normalize(rawPath);
    if (path.empty()) return ErrorCode::FileBadPath;
    if (!Exists(path)) return ErrorCode::FileNotFound;
    // Requesting a path again drops its earlier result, and the next query loads it anew.
    _Threaded[path] = Pending{};
    return ErrorCode::Ok;
}

ResourceLoader::ThreadedStatus ResourceLoader::LoadThreadedGetStatus(std::string_view rawPath, double* progress) {
    const auto it = _Threaded.find(Normalize(rawPath));
    if (it == _Threaded.end()) return ThreadedStatus::InvalidResource;
    Pending& p = it->second;
    // The first query does the whole load, so callers get Loaded or Failed here and progress is
    // 1.0.
    if (!p.done) {
        ErrorCode code;
        p.resource = Load(it->first, &code);
        p.done = true;
        p.failed = p.resource == nullptr;
    }
    if (progress) *progress = 1.0;
    return p.failed ? ThreadedStatus::Failed : ThreadedStatus::Loaded;
}

ResourcePtr ResourceLoader::LoadThreadedGet(std::string_view rawPath) {
    const auto it = _Threaded.find(Normalize(rawPath));
    if (it == _Threaded.end()) return nullptr;
    if (!it->second.done) LoadThreadedGetStatus(rawPath);
    // Copied out before the erase destroys the entry. A second get for the path returns null until
    // it is requested again.
    ResourcePtr res = it->second.resource;
    _Threaded.erase(it);
    return res;
}

} // namespace Engine
