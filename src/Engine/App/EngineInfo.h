// What the engine layer says about itself at run time: its name and its licence text, for a
// game's credits screen to show as they stand.
#pragma once

#include <string>

namespace Engine {

class EngineInfo {
public:
    static std::string Name();
    // The licence of the engine layer itself (the libraries it runs on carry their own).
    static std::string LicenseText();
};

} // namespace Engine
