// Base of every loadable resource (layouts, pictures, sounds, fonts). Resources are shared:
// the cache and every user hold a shared_ptr; the path names where it came from.
#pragma once

#include <memory>
#include <string>

#include "Engine/Core/Object.h"

namespace Engine {

class Resource : public Object {
public:
    ~Resource() override = default;
    const std::string& GetPath() const { return _Path; }
    void SetPath(std::string path) { _Path = std::move(path); }

private:
    std::string _Path;
};

using ResourcePtr = std::shared_ptr<Resource>;

} // namespace Engine
