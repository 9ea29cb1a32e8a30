// Where the operating-system services end up: alerts, opening addresses, showing files and
// quitting all go through one replaceable sink, so tests can record them instead of opening
// windows and browsers. OS checks the arguments before a sink ever sees them.
#pragma once

#include <string>

#include "Engine/Core/ErrorCode.h"

namespace Engine {

class OSSink {
public:
    virtual ~OSSink() = default;
    virtual void Alert(const std::string& text, const std::string& title) = 0;
    // Receives only addresses with an allowed scheme.
    virtual ErrorCode OpenUrl(const std::string& url) = 0;
    // Receives an existing path; it must reach the file manager as one argument, never a shell.
    virtual ErrorCode ShowInFileManager(const std::string& path) = 0;
    virtual void Quit(int exitCode) = 0;
};

} // namespace Engine
