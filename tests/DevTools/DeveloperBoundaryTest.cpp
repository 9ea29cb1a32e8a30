// The line between release and developer builds as the executable shows it: only a developer
// build opens a developer scene (and nothing else by that option), as the only scene, without
// touching the settings, profile or run files.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Engine/Files/FilePaths.h"
#include "Engine/OS/OS.h"

namespace fs = std::filesystem;

namespace {
int RunGame(const std::string& arguments) {
    const std::string command = std::string("\"") + CLATTERMOOR_TEST_BINARY + "\" " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

TEST(DeveloperBoundary, OnlyADeveloperBuildOpensADeveloperScene) {
    const int code = RunGame("--headless --dev-scene Util/LargeNumberTesting --quit-after-frames 5");
    if (Engine::DeveloperBuild) {
        EXPECT_EQ(code, 0);
        const fs::path user = Engine::FilePaths::UserDir();
        for (const char* file : {"game.cfg", "input.cfg", "save"})
            EXPECT_FALSE(fs::exists(user / file)) << file << " was touched";
    } else {
        EXPECT_NE(code, 0) << "a release build knows no such option";
    }
}

TEST(DeveloperBoundary, AnyOtherSceneIsRefusedWithCodeTwo) {
    if (!Engine::DeveloperBuild) GTEST_SKIP() << "release builds refuse the option itself";
    EXPECT_EQ(RunGame("--headless --dev-scene Scenes/Main --quit-after-frames 5"), 2);
    EXPECT_EQ(RunGame("--headless --dev-scene Util/NoSuchScene --quit-after-frames 5"), 2);
}
