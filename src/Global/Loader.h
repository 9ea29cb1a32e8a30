// The one resource cache of the process (Resources of Global). Get returns a resource at once,
// Stream hands it to a callback, BackgroundLoad fills the cache ahead of use. Loading is
// synchronous; a background request of the platform is only a fallback inside Stream, and
// then the per-frame step delivers the result. A failed load stays cached as an empty entry.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Node.h"
#include "Engine/Core/Signal.h"
#include "Engine/Resources/Resource.h"
#include "Global/Log.h"

class Loader : public Engine::Node {
public:
    using ResourcePtr = Engine::ResourcePtr;
    using Callback = std::function<void(const ResourcePtr&, ErrorCode, const std::string&)>;

    Loader();

    ResourcePtr Get(const std::string& resource_path);
    template <class T>
    std::shared_ptr<T> GetAs(const std::string& resource_path) {
        return std::dynamic_pointer_cast<T>(Get(resource_path));
    }

    // The callback may take none, one (resource), two (resource, code) or three (resource,
    // code, path) parameters.
    template <class F>
    ErrorCode Stream(const std::string& resource_path, F&& on_loaded) {
        return StreamImpl(resource_path, Adapt(std::forward<F>(on_loaded)));
    }
    ErrorCode Stream(const std::string& resource_path, std::nullptr_t) { return StreamImpl(resource_path, Callback{}); }

    ErrorCode BackgroundLoad(const std::string& resource_path);
    ErrorCode BackgroundLoad(const std::vector<std::string>& resource_paths);
    void UnloadResource(const std::string& resource_path);
    void UnloadResource(const std::vector<std::string>& resource_paths);
    void Clear();

    bool IsCached(const std::string& resource_path) const { return loaded.count(resource_path) != 0; }
    bool IsStreaming(const std::string& resource_path) const { return streaming.count(resource_path) != 0; }

    Engine::Signal<const ResourcePtr&, ErrorCode, const std::string&> Loaded;
    Engine::Signal<const std::string&, double> Progress;

    // Every path loaded or tried, failed ones as empty entries.
    std::map<std::string, ResourcePtr> loaded;
    // Background loads in flight with the callbacks waiting for them, in request order.
    std::map<std::string, std::vector<Callback>> streaming;

protected:
    void Process(double delta) override;

private:
    template <class F>
    static Callback Adapt(F&& f) {
        using Fn = std::decay_t<F>;
        if constexpr (std::is_invocable_v<Fn&, const ResourcePtr&, ErrorCode, const std::string&>)
            return [f = Fn(std::forward<F>(f))](const ResourcePtr& r, ErrorCode e, const std::string& p) mutable { f(r, e, p); };
        else if constexpr (std::is_invocable_v<Fn&, const ResourcePtr&, ErrorCode>)
            return [f = Fn(std::forward<F>(f))](const ResourcePtr& r, ErrorCode e, const std::string&) mutable { f(r, e); };
        else if constexpr (std::is_invocable_v<Fn&, const ResourcePtr&>)
            return [f = Fn(std::forward<F>(f))](const ResourcePtr& r, ErrorCode, const std::string&) mutable { f(r); };
        else {
            static_assert(std::is_invocable_v<Fn&>, "a resource callback takes (resource, code, path) or fewer");
            return [f = Fn(std::forward<F>(f))](const ResourcePtr&, ErrorCode, const std::string&) mutable { f(); };
        }
    }

    ErrorCode StreamImpl(const std::string& resource_path, Callback on_loaded);
    void Deliver(const std::string& path, const ResourcePtr& resource, ErrorCode err, const Callback& callback);
    ResourcePtr PlatformLoad(const std::string& path);

    Log _logger{"Loader"};
};
