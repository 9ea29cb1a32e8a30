// Test-only overrides of what the build and the system say about themselves: the system's
// name, the build's feature tags and the developer flag. Only test code includes this, so a
// game build has no way to change them. Reset() puts the real values back.
#pragma once

#include <string>
#include <vector>

#include "Engine/OS/OS.h"

namespace Engine {

class OSTestAccess {
public:
    static void SetName(std::string name) { OS::Get()._NameOverride = std::move(name); }
    static void SetBuildTags(std::vector<std::string> tags) { OS::Get()._TagsOverride = std::move(tags); }
    static void SetDeveloperBuild(bool on) { OS::Get()._DeveloperOverride = on; }
    static void Reset() {
        OS& os = OS::Get();
        os._NameOverride.reset();
        os._TagsOverride.reset();
        os._DeveloperOverride.reset();
        os._QuitRequest.reset();
    }
};

} // namespace Engine
