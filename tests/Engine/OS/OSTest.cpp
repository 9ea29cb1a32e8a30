// Operating-system services: which addresses open, what reaches the sink, the test overrides,
// the locale text and the crash handler.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <thread>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Engine/Core/EngineLog.h"
#include "Engine/Files/FilePaths.h"
#include "Engine/OS/OS.h"
#include "Engine/OS/OSTestAccess.h"
#include "Engine/OS/RecordingOSSink.h"

using namespace Engine;

namespace {

// Puts a recording sink into the shared OS object, so a test can read what would have reached the
// desktop. The plain TESTs further down set no sink of their own and do without this fixture.
class OSFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<RecordingOSSink>();
        // The pointer is taken before the move, which leaves `owned` empty. The OS object owns the
        // sink from then on, so `sink` is only for looking at it while it is installed.
        sink = owned.get();
        OS::Get().SetSink(std::move(owned));
    }
    void TearDown() override {
        OS::Get().SetSink(nullptr);
        // Runs even when an ASSERT ended the test early, so an overridden name, tag list or
        // developer flag can't leak into the next test.
        OSTestAccess::Reset();
    }
    RecordingOSSink* sink = nullptr;
};

TEST_F(OSFixture, OnlyHttpHttpsAndMailtoAddressesAreOpened) {
    // The scheme is matched without regard to case and needs something behind it: "https:" and
    // "mailto:" alone fail, and so does "https:relative", which has no "//". A space or newline
    // rejects an otherwise good address.
    const std::pair<const char*, bool> cases[] = {
        {"https://example.org/feedback?form=1", true},
        {"http://example.org", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"mailto:support@example.org?subject=Bug%20report", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"steam://run/1", false},
        {"/usr/bin/xterm", false},
        {"example.org", false},
        {"https:", false},
        {"https:relative", false},
        {"mailto:", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--help", false},
        {"", false},
    };
    for (auto [url, opens] : cases) {
        SCOPED_TRACE(url);
        // The sink keeps its list across the rows, so each row is judged by growth: the first goes
        // from 0 to 1, while the "file:" row starts at 4 and must stay there.
        const std::size_t before = sink->openedUrls.size();
        const ErrorCode result = OS::Get().ShellOpen(url);
        EXPECT_EQ(result == ErrorCode::Ok, opens);
        EXPECT_EQ(sink->openedUrls.size(), before + (opens ? 1 : 0));
        if (!opens) {
            EXPECT_EQ(result, ErrorCode::InvalidParameter);
        }
    }
}

TEST_F(OSFixture, FileManagerGetsTheWholePathAsOneArgument) {
    // A shell would split this name at the spaces and the semicolon and expand $HOME. The sink
    // must receive it unchanged.
    const auto dir = std::filesystem::path(std::getenv("CLATTERMOOR_USER_DIR")) / "odd name; rm -rf $HOME";
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is shown.
    std::ofstream(dir / "Bug_Report_1.zip") << "zip";
    EXPECT_EQ(OS::Get().ShowInFileManager((dir / "Bug_Report_1.zip").string()), ErrorCode::Ok);
    ASSERT_EQ(sink->shownPaths.size(), 1u);
    EXPECT_EQ(sink->shownPaths[0], (dir / "Bug_Report_1.zip").string());
    EXPECT_EQ(OS::Get().ShowInFileManager((dir / "missing").string()), ErrorCode::FileNotFound);
    EXPECT_EQ(OS::Get().ShowInFileManager(""), ErrorCode::FileNotFound);
    EXPECT_EQ(sink->shownPaths.size(), 1u);
}

TEST_F(OSFixture, AlertsAndQuitGoThroughTheSink) {
    OS::Get().Alert("Please contact the game developer!", "Conflicting Platform APIs!");
    OS::Get().Alert("No title given", "");
    ASSERT_EQ(sink->alerts.size(), 2u);
    EXPECT_EQ(sink->alerts[0].title, "Conflicting Platform APIs!");
    EXPECT_EQ(sink->alerts[1].title, "Alert!");
    OS::Get().Quit(1);
    EXPECT_EQ(sink->quitCode, std::optional<int>(1));
}

TEST_F(OSFixture, CloseRequestWithoutReceiverQuitsWithCodeZero) {
    OS::Get().NotifyCloseRequest();
    // Comparing with a filled optional tells quitting with code 0 from not quitting at all.
    EXPECT_EQ(sink->quitCode, std::optional<int>(0));
}

TEST_F(OSFixture, TestsCanOverrideSystemNameTagsAndDeveloperFlag) {
    EXPECT_EQ(OS::Get().GetName(), "Linux");
    EXPECT_EQ(OS::Get().IsDeveloperBuild(), DeveloperBuild);
    OSTestAccess::SetName("Android");
    OSTestAccess::SetBuildTags({"googleplay"});
    // Negating the build's own value makes the override differ from the default in either kind of
    // build.
    OSTestAccess::SetDeveloperBuild(!DeveloperBuild);
    EXPECT_EQ(OS::Get().GetName(), "Android");
    EXPECT_TRUE(OS::Get().HasFeature("googleplay"));
    EXPECT_FALSE(OS::Get().HasFeature("steam"));
    EXPECT_EQ(OS::Get().IsDeveloperBuild(), !DeveloperBuild);
    OSTestAccess::Reset();
    EXPECT_EQ(OS::Get().GetName(), "Linux");
    EXPECT_EQ(OS::Get().GetVersion(), CLATTERMOOR_VERSION);
}

TEST(OSLocale, SystemLocaleTextWithoutTheEncoding) {
    struct Case {
        const char* lcAll;
        const char* lang;
        const char* expected;
    };
    // An empty LC_ALL counts as unset and "C" is passed over in favour of LANG; any other LC_ALL
    // wins. Only the encoding is cut: "en_US.UTF-8@euro" loses ".UTF-8" but keeps "@euro".
    const Case cases[] = {
        {"", "de_DE.UTF-8", "de_DE"},
        {"", "en_US.UTF-8@euro", "en_US@euro"},
        {"pt_BR", "de_DE.UTF-8", "pt_BR"},
        {"", "zh_Hans_CN", "zh_Hans_CN"},
        {"C", "es_419.UTF-8", "es_419"},
    };
    const char* saved[3] = {std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")};
    // The texts are copied because setenv may invalidate what getenv returned. Afterwards `saved`
    // serves only as a null check, which keeps an unset variable apart from an empty one.
    const std::string keep[3] = {saved[0] ? saved[0] : "", saved[1] ? saved[1] : "", saved[2] ? saved[2] : ""};
    // Left set, it could decide the result in place of LANG.
    unsetenv("LC_MESSAGES");
    for (const Case& c : cases) {
        setenv("LC_ALL", c.lcAll, 1);
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(OS::Get().GetLocale(), c.expected) << c.lang;
    }
    const char* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (int i = 0; i < 3; ++i) {
        if (saved[i]) setenv(names[i], keep[i].c_str(), 1);
        else unsetenv(names[i]);
    }
}

// Runs `body` in a forked child whose standard error goes to `output`; the child's exit status,
// or -1 when it still ran after five seconds (then it is killed). `took` is how long it ran.
template <class Body>
int RunChild(const std::string& output, Body body, std::chrono::steady_clock::duration* took = nullptr) {
    // Output still buffered at the fork would exist in both processes and could be printed twice.
    std::fflush(nullptr);
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) return -2;
    if (child == 0) {
        const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDERR_FILENO);
        body();
        // Reached only if `body` returns. It skips exit handlers and static destructors, which
        // belong to the parent test process.
        _exit(0);
    }
    int status = 0;
    pid_t done = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs, so `done` stays 0 only when the
    // time limit ended the loop.
    while ((done = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() - started < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (took) *took = std::chrono::steady_clock::now() - started;
    if (done == 0) {
        kill(child, SIGKILL);
        // Collects the killed child so that it doesn't stay behind as a zombie.
        waitpid(child, &status, 0);
        return -1;
    }
    // This is the raw wait status, to be read with WIFSIGNALED and WTERMSIG. A failed fork gives
    // -2 instead.
    return status;
}

// A file that can't be opened reads as an empty string, so it shows up as a failed comparison.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(OSCrashTest, TheHandlerReportsWritesThePreparedFileAndDiesByTheSignal) {
    const std::filesystem::path dir = FilePaths::UserDir() / "crash";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "state.dat").string();
    { std::ofstream(file) << "previous"; }
    // The handler is installed in the child only, so the test process keeps its own signal
    // handling.
    const int status = RunChild((dir / "stderr.txt").string(), [&] {
        OS::Get().InstallCrashHandler();
        OS::Get().SetCrashAlertText("It broke.\n\nLog folder:\n/somewhere/logs/");
        OS::Get().SetCrashFile(file, file + ".bak");
        const std::string bytes = "kept ready";
        OS::Get().SetCrashFileContent(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        std::raise(SIGSEGV);
    });
    const std::string text = ReadFile((dir / "stderr.txt").string());
    // The sign check comes first because -1 and -2 are not wait statuses.
    ASSERT_TRUE(status >= 0 && WIFSIGNALED(status)) << status << "\n" << text;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    EXPECT_NE(text.find("[ERR][Engine.OS]: Program crashed with signal 11 (Segmentation fault)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[WRN][Engine.OS]: Alert 'CRASH!': It broke.\n\nLog folder:\n/somewhere/logs/\n"), std::string::npos) << text;
    EXPECT_EQ(ReadFile(file), "kept ready");
    // The old content must survive as the backup while the prepared bytes take its place.
    EXPECT_EQ(ReadFile(file + ".bak"), "previous");
    EXPECT_FALSE(std::filesystem::exists(file + ".crash-tmp"));
}

// Endless recursion: the main stack's guard page faults, and the handler, on its own stack,
// still reports.
volatile bool g_KeepRecursing = true;
// The volatile accesses and the addition after the call keep the recursion from becoming a loop.
// Each call takes at least 512 bytes, so an 8 MiB stack is gone within 16384 calls.
[[gnu::noinline]] int Recurse(int depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    return g_KeepRecursing ? Recurse(depth + 1) + frame[0] : frame[0];
}

TEST(OSCrashTest, AStackOverflowIsStillReported) {
    const std::string output = (FilePaths::UserDir() / "overflow.txt").string();
    std::filesystem::create_directories(FilePaths::UserDir());
    const int status = RunChild(output, [] {
        OS::Get().InstallCrashHandler();
        Recurse(0);
    });
    ASSERT_NE(status, -1) << "the crashed child hung";
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    EXPECT_NE(ReadFile(output).find("Program crashed with signal 11 (Segmentation fault)"), std::string::npos) << ReadFile(output);
}

// A crash while the engine log holds its lock (here: inside the capture sink, which runs under
// it) must not wait for that lock: the process still ends by the signal, at once.
TEST(OSCrashTest, ACrashInsideALogCallEndsTheProcessWithinASecond) {
    const std::string output = (FilePaths::UserDir() / "stderr.txt").string();
    std::filesystem::create_directories(FilePaths::UserDir());
    std::chrono::steady_clock::duration took{};
    const int status = RunChild(
        output,
        [] {
            OS::Get().InstallCrashHandler();
            // The signal arrives on the thread that holds the log's lock, so a handler waiting for
            // that lock would never get it.
            EngineLog::SetCaptureSink([](LogLevel, std::string_view, void*) { std::raise(SIGSEGV); }, nullptr);
            EngineLog::Write(LogLevel::Info, "this line never finishes");
        },
        &took);
    ASSERT_NE(status, -1) << "the crashed child hung";
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    // RunChild allows five seconds, so a handler that stalled for three would pass the checks
    // above and fail only here.
    EXPECT_LT(took, std::chrono::seconds(1));
    EXPECT_NE(ReadFile(output).find("Program crashed with signal 11"), std::string::npos);
}

} // namespace
