// Picture tests run once per window size: the desktop design size and a phone held sideways.
// ScreenCaseTest opens the hidden window of the case (false without a display: the test should
// skip) and, for a phone case, names the platform a phone's before the test boots the game.
#pragma once

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "Engine/OS/OSTestAccess.h"
#include "Support/ScreenHarness.h"

struct ScreenCase {
    const char* name;
    Engine::Vector2i window;
    bool phone = false;
};

inline std::string ScreenCaseName(const ::testing::TestParamInfo<ScreenCase>& info) { return info.param.name; }
inline void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

// The desktop window at the design size and a phone's landscape screen.
inline auto DesktopAndPhoneCases() {
    return ::testing::Values(ScreenCase{"desktop", {1680, 900}, false}, ScreenCase{"phone", {844, 390}, true});
}

class ScreenCaseTest : public ScreenHarness, public ::testing::WithParamInterface<ScreenCase> {
protected:
    bool OpenCaseWindow() {
        if (!OpenWindow(GetParam().window)) return false;
        if (GetParam().phone) Engine::OSTestAccess::SetName("Android");
        return true;
    }
};
