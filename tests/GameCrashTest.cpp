// The crash row of the shell's window events, on the real game binary: a child game started in
// this test's user folder is sent SIGSEGV once its start-up is done; it must end by that signal
// (not by a second abort), show the crash alert with the real log folder on its output, and
// leave an achievements file that loads.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Engine/Files/FilePaths.h"
#include "Global/Platform/PlatformAPI.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The text of the child's log files so far (flushed line by line).
std::string LogText() {
    std::string all;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(Engine::FilePaths::UserDir() / "logs", ec)) all += ReadText(entry.path());
    return all;
}

// Waits for the child to end; -1 when it is still running after the timeout.
int WaitFor(pid_t child, std::chrono::seconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        if (waitpid(child, &status, WNOHANG) == child) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

} // namespace

TEST(GameCrashTest, ASegfaultEndsByTheSignalWithTheAlertAndALoadableAchievementsFile) {
    const fs::path output = Engine::FilePaths::UserDir() / "child-output.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::string binary = CLATTERMOOR_TEST_BINARY, headless = "--headless";
    char* argv[] = {binary.data(), headless.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, binary.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    // Start-up is done when the preloading has logged its time.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (LogText().find("[INF][Game]: Took ") == std::string::npos && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(LogText().find("[INF][Game]: Took "), std::string::npos) << ReadText(output);
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // a few frames of the menu
    ASSERT_EQ(kill(child, SIGSEGV), 0);

    const int status = WaitFor(child, std::chrono::seconds(20));
    if (status == -1) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        FAIL() << "the crashed game did not end";
    }
    const std::string text = ReadText(output);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status << "\n" << text;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV) << text;
    const std::string alert = "Alert 'CRASH!': The game has crashed! Please send your game logs to the development team.\n\nLog folder:\n" +
                              Engine::FilePaths::Globalize("user://logs/");
    EXPECT_NE(text.find(alert), std::string::npos) << text;
    EXPECT_NE(text.find("Program crashed with signal 11 (Segmentation fault)"), std::string::npos) << text;
    // The log file of the crashed start holds the report too.
    EXPECT_NE(LogText().find(alert), std::string::npos);

    ASSERT_TRUE(fs::exists(Engine::FilePaths::UserDir() / "ach.dat")) << text;
    PlatformAPI store;
    ASSERT_TRUE(store.Initialize());
    EXPECT_EQ(store.LoadFromFile(), ErrorCode::Ok);
    EXPECT_EQ(store.Achievements.size(), 42u);
}
