// Test-only access to the process-wide platform instance: tests install their own and take it
// away again, so each starts from "nothing installed". Only test code includes this.
#pragma once

#include <memory>

#include "Global/Platform/PlatformAPI.h"

class PlatformAPITestAccess {
public:
    static std::unique_ptr<PlatformAPI> Uninstall() { return std::move(PlatformAPI::Installed()); }
};
