// Picture tests run once per window size: the desktop design size and a phone held sideways.
// ScreenCaseTest opens the hidden window of the case (false without a display: the test should
// skip) and, for a phone case, names the platform a phone's before the test boots the game.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "Engine/Core/Random.h"
#include "Engine/OS/OSTestAccess.h"
#include "Global/Rand.h"
#include "Scenes/GameScripts/GameScene.h"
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

// A run started from the menu in the case's window, as the player sees it: both random sources
// seeded (the placements' and the run's), the game booted and a new run begun. `scene` is the
// match; the test skips without a display.
class MatchScreenCaseTest : public ScreenCaseTest {
protected:
    explicit MatchScreenCaseTest(std::uint64_t seed) : _Seed(seed) {}
    void SetUp() override {
        ScreenHarness::SetUp();
        if (!OpenCaseWindow()) GTEST_SKIP() << "no display to open a window on";
        Engine::RandomGenerator::Global().SetSeed(_Seed);
        _FixedSeedBefore = Rand::GetFixedSeed();
        Rand::SetFixedSeed(_Seed);
        Rand::Init(_Seed);
        ASSERT_NE(Boot(), nullptr);
        Frames(5);
        Game::StartGame(false);
        Frames(5);
        scene = GameScene::Instance();
        ASSERT_NE(scene, nullptr);
    }
    void TearDown() override {
        Rand::SetFixedSeed(_FixedSeedBefore);
        Engine::OSTestAccess::Reset();
        ScreenHarness::TearDown();
    }
    GameScene* scene = nullptr;

private:
    std::uint64_t _Seed;
    std::uint64_t _FixedSeedBefore = 0;
};
