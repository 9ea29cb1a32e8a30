// The sink of a real run: SDL's message box for alerts (logged only when there is no window
// system), the desktop's opener for addresses and folders, started without a shell, and a
// quit request the run loop picks up through OS::GetQuitRequest.
#pragma once

#include "Engine/OS/OSSink.h"

namespace Engine {

class SystemOSSink : public OSSink {
public:
    void Alert(const std::string& text, const std::string& title) override;
    ErrorCode OpenUrl(const std::string& url) override;
    ErrorCode ShowInFileManager(const std::string& path) override;
    void Quit(int exitCode) override;
};

} // namespace Engine
