/*
 * Fills and serves a path-to-resource map whose loads end in Deliver, which stores the result,
 * emits the signals and runs the callback. Stream first tries a direct load; when that gives
 * nothing it queues a background request, and the per-frame Process polls the queue. Process turns
 * itself off once the queue is empty, so code that adds to the queue has to turn it on again. A
 * cached empty entry answers later Get calls until it is removed or overwritten by a Stream.
 */
#include "Global/Loader.h"

#include <cassert>

#include "Engine/Resources/ResourceLoader.h"

namespace {
// Compiled in for developer builds outside the tests; elsewhere the body is empty, so callers
// still return an error code after it.
void DeveloperAssert([[maybe_unused]] bool condition) {
#if defined(CLATTERMOOR_DEVELOPER_BUILD) && !defined(CLATTERMOOR_TESTING)
    assert(condition);
#endif
}
} // namespace

Loader::Loader() : Engine::Node("Loader") {
    // Runs while paused too: a menu opened over a paused run may still stream.
    SetProcessMode(Engine::ProcessMode::Always);
}

Engine::ResourcePtr Loader::PlatformLoad(const std::string& path) { return Engine::ResourceLoader::Get().Load(path); }

// The cache entry is written before the signals, so a listener that calls Get for this path finds
// it. Progress reports 1.0 for a failed load too, and the callback may be empty, as when Get
// calls.
void Loader::Deliver(const std::string& path, const ResourcePtr& resource, ErrorCode err, const Callback& callback) {
    loaded[path] = resource;
    Progress.Emit(path, 1.0);
    Loaded.Emit(resource, err, path);
    if (callback) callback(resource, err, path);
}

Engine::ResourcePtr Loader::Get(const std::string& resource_path) {
    if (resource_path.empty()) {
        _logger.Warn("Blank string passed into Get.");
        DeveloperAssert(false);
        return nullptr;
    }
    // A found entry is returned even when it is empty, so a path that failed is not tried again
    // here.
    if (const auto it = loaded.find(resource_path); it != loaded.end()) return it->second;
    ResourcePtr resource = PlatformLoad(resource_path);
    // Said once: the failed entry stays cached, and its later look-ups are silent.
    if (!resource) _logger.Warn("Failed to get resource: {}", resource_path);
    Deliver(resource_path, resource, resource ? ErrorCode::Ok : ErrorCode::FileNotFound, nullptr);
    return resource;
}

// The callback may run before this returns: at once on a direct load or a refused request, later
// from Process when the request is accepted.
ErrorCode Loader::StreamImpl(const std::string& resource_path, Callback on_loaded) {
    if (!on_loaded) {
        _logger.Error("Null callable given as 'on_loaded'!");
        DeveloperAssert(false);
        return ErrorCode::InvalidParameter;
    }
    if (resource_path.empty()) {
        _logger.Error("Blank string passed into Stream");
        DeveloperAssert(false);
        return ErrorCode::InvalidParameter;
    }
    // Through the platform every time; it hands back a resource still held without going to the
    // disk, so a stream of a picture in use costs no file read.
    if (ResourcePtr resource = PlatformLoad(resource_path)) {
        Deliver(resource_path, resource, ErrorCode::Ok, on_loaded);
        return ErrorCode::Ok;
    }
    const ErrorCode err = Engine::ResourceLoader::Get().LoadThreadedRequest(resource_path);
    if (err == ErrorCode::Ok) {
        // Requests for one path share an entry, and their callbacks are served in the order they
        // came.
        streaming[resource_path].push_back(std::move(on_loaded));
        SetProcess(true);
        return ErrorCode::Ok;
    }
    _logger.Error("Error streaming resource '{}': {} ({})", resource_path, Log::ErrorCodeToString(err), static_cast<int>(err));
    Deliver(resource_path, nullptr, err, on_loaded);
    return err;
}

void Loader::Process(double) {
    if (streaming.empty()) {
        SetProcess(false);
        return;
    }
    auto& platform = Engine::ResourceLoader::Get();
    std::vector<std::string> done;
    // Callbacks may stream again: work on a snapshot of the paths pending now.
    std::vector<std::string> pending;
    for (const auto& [path, callbacks] : streaming) pending.push_back(path);
    for (const std::string& path : pending) {
        // Looked up anew because a callback run earlier in this pass may have changed the map.
        const auto it = streaming.find(path);
        if (it == streaming.end()) continue;
        double progress = 0.0;
        switch (platform.LoadThreadedGetStatus(path, &progress)) {
            case Engine::ResourceLoader::ThreadedStatus::Loaded: {
                const ResourcePtr resource = platform.LoadThreadedGet(path);
                // Copied because a callback may stream the same path and so grow the vector being
                // walked.
                const auto callbacks = it->second;
                for (const auto& cb : callbacks) Deliver(path, resource, ErrorCode::Ok, cb);
                done.push_back(path);
                break;
            }
            case Engine::ResourceLoader::ThreadedStatus::Failed: {
                platform.LoadThreadedGet(path);
                const auto callbacks = it->second;
                // A failure is delivered as an empty resource with InvalidData, which also caches
                // the path as failed.
                for (const auto& cb : callbacks) Deliver(path, nullptr, ErrorCode::InvalidData, cb);
                done.push_back(path);
                break;
            }
            case Engine::ResourceLoader::ThreadedStatus::InProgress: Progress.Emit(path, progress); break;
            case Engine::ResourceLoader::ThreadedStatus::InvalidResource: {
                _logger.Error("_CheckStatus: Resource '{}' was not requested!", path);
                const ResourcePtr resource = Get(path);
                const auto callbacks = it->second;
                for (const auto& cb : callbacks)
                    Deliver(path, resource, resource ? ErrorCode::Ok : ErrorCode::Bug, cb);
                done.push_back(path);
                break;
            }
        }
    }
    for (const auto& path : done) streaming.erase(path);
}

ErrorCode Loader::BackgroundLoad(const std::string& resource_path) {
    if (resource_path.empty()) {
        _logger.Warn("Blank string passed into BackgroundLoad.");
        DeveloperAssert(false);
        return ErrorCode::FileBadPath;
    }
    if (const auto it = loaded.find(resource_path); it != loaded.end())
        // A path that failed before stays failed; say so rather than report success.
        return it->second ? ErrorCode::Ok : ErrorCode::FileNotFound;
    return Get(resource_path) ? ErrorCode::Ok : ErrorCode::FileNotFound;
}

// Goes on after a failure and returns the last error met: results Ok, FileNotFound, Ok give
// FileNotFound.
ErrorCode Loader::BackgroundLoad(const std::vector<std::string>& resource_paths) {
    if (resource_paths.empty()) {
        _logger.Warn("Blank string passed into BackgroundLoad.");
        DeveloperAssert(false);
        return ErrorCode::FileBadPath;
    }
    ErrorCode result = ErrorCode::Ok;
    for (const auto& path : resource_paths) {
        const ErrorCode err = BackgroundLoad(path);
        if (err != ErrorCode::Ok) result = err;
    }
    return result;
}

void Loader::UnloadResource(const std::string& resource_path) {
    if (resource_path.empty()) {
        _logger.Warn("Blank passed into UnloadResource.");
        DeveloperAssert(false);
        return;
    }
    // Drops a failed entry as well, so the next Get asks the platform again.
    loaded.erase(resource_path);
}

void Loader::UnloadResource(const std::vector<std::string>& resource_paths) {
    if (resource_paths.empty()) {
        _logger.Warn("Blank passed into UnloadResource.");
        DeveloperAssert(false);
        return;
    }
    for (const auto& path : resource_paths) UnloadResource(path);
}

// Requests in flight stay in streaming and fill the cache again when they finish.
void Loader::Clear() { loaded.clear(); }
