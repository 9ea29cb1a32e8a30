// The platform's resource loading: by path, synchronous, with format loaders registered by
// file extension (pictures, sounds, fonts register theirs) and layouts from the registry.
//
// Path rule: "res://" is optional; a path names, in this order, a registered layout, a file
// under the game's data folder (data/), or, when it has no extension, the first existing
// data file of that name with a registered extension (in registration order). Paths that
// would leave the data folder are refused.
//
// A resource loaded from a file is shared while anybody holds it: loading the same path again
// hands back the same object without going to the disk (layouts always build afresh). Once the
// last holder lets it go, the next load reads the file again.
//
// A background request is accepted for a loadable path and completes on the main thread at
// the next status query (loading stays synchronous; the status step exists so callers can be
// written for loads that finish later).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Engine/Core/ErrorCode.h"
#include "Engine/Resources/Resource.h"

namespace Engine {

class ResourceLoader {
public:
    using FormatLoader = std::function<ResourcePtr(const std::string& filePath, ErrorCode& error)>;
    enum class ThreadedStatus { InvalidResource, InProgress, Failed, Loaded };

    static ResourceLoader& Get();

    // Extensions without the dot ("png", "wav").
    void RegisterFormat(const std::vector<std::string>& extensions, FormatLoader loader);
    bool HasFormat(std::string_view extension) const;

    // Loads now; nullptr with `error` set when nothing loadable is found.
    ResourcePtr Load(std::string_view path, ErrorCode* error = nullptr);
    bool Exists(std::string_view path) const;
    // The data file a path resolves to ("" when none).
    std::string ResolveFile(std::string_view path) const;

    ErrorCode LoadThreadedRequest(std::string_view path);
    ThreadedStatus LoadThreadedGetStatus(std::string_view path, double* progress = nullptr);
    ResourcePtr LoadThreadedGet(std::string_view path);

    // Where the game's read-only data lives (FilePaths::DataDir).
    static std::string DataDirectory();
    static std::string Normalize(std::string_view path);

private:
    struct Format {
        std::vector<std::string> extensions;
        FormatLoader loader;
    };
    std::vector<Format> _Formats;
    struct Pending {
        ResourcePtr resource;
        bool done = false;
        bool failed = false;
    };
    std::map<std::string, Pending, std::less<>> _Threaded;
    // Resources loaded from files, by path, while they live (with the data folder they came
    // from, since tests point the game at other folders).
    struct Shared {
        std::string dataDir;
        std::weak_ptr<Resource> resource;
    };
    std::unordered_map<std::string, Shared> _Shared;
    std::mutex _SharedMutex;
};

} // namespace Engine
