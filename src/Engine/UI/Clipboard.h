// The system clipboard through SDL once the video layer is up; before that (tests, tools
// without a window) a clipboard of this process only, so copy and paste still pair up.
#pragma once

#include <string>

namespace Engine {

class Clipboard {
public:
    static void SetText(const std::string& text);
    static std::string GetText();
};

} // namespace Engine
