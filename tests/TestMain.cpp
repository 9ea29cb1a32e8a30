// Test entry point: every test process gets its own empty user folder, so tests never touch
// a player's files nor each other's, and finds the game's data in the source tree.
#include <gtest/gtest.h>

#include "Engine/Canvas/Window.h"
#include "Engine/Core/Deferred.h"
#include "Engine/OS/PlatformServices.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
// Every test starts with an empty user folder and an open queue of deferred calls (a tree that
// ended in an earlier test closes it), also when the whole binary runs in one process.
class FreshUserFolder : public ::testing::EmptyTestEventListener {
public:
    explicit FreshUserFolder(std::filesystem::path dir) : _Dir(std::move(dir)) {}
    void OnTestStart(const ::testing::TestInfo&) override {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(_Dir, ec)) std::filesystem::remove_all(entry.path(), ec);
        Engine::Deferred::Restart();
    }

private:
    std::filesystem::path _Dir;
};
} // namespace

int main(int argc, char** argv) {
    // The runner points TMPDIR into the build folder; make sure it is there before anything
    // asks for the temporary folder.
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) {
        std::error_code ec;
        std::filesystem::create_directories(tmp, ec);
    }
    std::string dir = (std::filesystem::temp_directory_path() / "clattermoor-test-XXXXXX").string();
    if (!mkdtemp(dir.data())) return 2;
    setenv("CLATTERMOOR_USER_DIR", dir.c_str(), 1);
    setenv("CLATTERMOOR_DATA_DIR", CLATTERMOOR_SOURCE_DATA_DIR, 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::testing::InitGoogleTest(&argc, argv);
    // Every test loads resources as the game does, whichever test ran before it.
    Engine::PlatformServices::RegisterResourceFormats();
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshUserFolder(dir));
    const int result = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
#if defined(__SANITIZE_ADDRESS__)
    // A real window leaves the display driver's threads (thirty of them with the software GL
    // renderer) running until the process ends, and the leak checker's thread tracer has crashed
    // while suspending them, failing a test that had passed. Processes that opened a window end
    // here without the at-exit leak check; address and undefined-behaviour checks still ran, and
    // the headless processes, which are most of the suite, keep the leak check.
    if (Engine::Window::RealWindowsOpened() > 0) {
        std::fflush(nullptr);
        std::_Exit(result);
    }
#endif
    return result;
}
