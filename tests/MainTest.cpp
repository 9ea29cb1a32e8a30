// The real game binary started as a child process with a damaged settings or bindings file:
// what a power cut leaves (a file of zero bytes of the right length) must neither hang nor
// stop the game. It reaches its first frame with the defaults, keeps the damaged file aside,
// leaves the file itself for the player and ends cleanly after --quit-after-frames.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct ChildRun {
    bool finished = false; // false: still running at the time limit, killed
    int exitCode = -1;
    std::string output; // stdout and stderr
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the game headless with its own user folder; kills it after `limit`.
ChildRun RunGame(const fs::path& userDir, const fs::path& outputFile, std::chrono::seconds limit) {
    const pid_t child = fork();
    if (child == 0) {
        setenv("CLATTERMOOR_USER_DIR", userDir.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
        }
        const char* binary = CLATTERMOOR_TEST_BINARY;
        execl(binary, binary, "--headless", "--quit-after-frames", "10", static_cast<char*>(nullptr));
        _exit(127);
    }
    ChildRun run;
    if (child < 0) return run;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(child, &status, WNOHANG) == child) {
            run.finished = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!run.finished) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    run.output = ReadAll(outputFile);
    return run;
}

// The first frame within a second; a sanitizer build starts several times slower.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double StartupLimitMs = 4000.0;
#else
constexpr double StartupLimitMs = 1000.0;
#endif

// The figure of the shell's "Start-up took N ms." line, or -1.
double StartupMs(const std::string& output) {
    const std::string marker = "Start-up took ";
    const auto at = output.find(marker);
    if (at == std::string::npos) return -1.0;
    return std::strtod(output.c_str() + at + marker.size(), nullptr);
}

} // namespace

TEST(GameStartup, ZeroFilledSettingsOrBindingsStartWithTheDefaults) {
    const fs::path testDir = std::getenv("CLATTERMOOR_USER_DIR");
    struct Case {
        const char* file;
        const char* failure; // the shell's line for the file it could not load
    };
    const Case cases[] = {
        {"game.cfg", "Failed to load config file: "},
        {"input.cfg", "Failed to load input config file: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path userDir = testDir / (std::string("player-") + c.file);
        fs::create_directories(userDir);
        const std::string zeros(4096, '\0');
        std::ofstream(userDir / c.file, std::ios::binary) << zeros;

        const ChildRun run = RunGame(userDir, testDir / (std::string("output-") + c.file + ".txt"), std::chrono::seconds(60));
        ASSERT_TRUE(run.finished) << "the game did not end within a minute\n" << run.output;
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find(c.failure), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("NUL byte in the text"), std::string::npos) << run.output;
        const double startup = StartupMs(run.output);
        EXPECT_GE(startup, 0.0) << "no first frame\n" << run.output;
        EXPECT_LT(startup, StartupLimitMs) << run.output;
        // The file itself is left as it was; its bytes are also kept aside.
        EXPECT_EQ(ReadAll(userDir / c.file), zeros);
        EXPECT_EQ(ReadAll(userDir / (std::string(c.file) + ".damaged")), zeros);
        EXPECT_NE(run.output.find(std::string("kept it aside as 'user://") + c.file + ".damaged'"), std::string::npos)
            << run.output;
    }
}
