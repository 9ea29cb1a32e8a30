// Operating-system services: which addresses open, what reaches the sink, the test overrides,
// the locale text and the crash handler.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "Engine/OS/OS.h"
#include "Engine/OS/OSTestAccess.h"
#include "Engine/OS/RecordingOSSink.h"

using namespace Engine;

namespace {

class OSFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<RecordingOSSink>();
        sink = owned.get();
        OS::Get().SetSink(std::move(owned));
    }
    void TearDown() override {
        OS::Get().SetSink(nullptr);
        OSTestAccess::Reset();
    }
    RecordingOSSink* sink = nullptr;
};

TEST_F(OSFixture, OnlyHttpHttpsAndMailtoAddressesAreOpened) {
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
    const auto dir = std::filesystem::path(std::getenv("CLATTERMOOR_USER_DIR")) / "odd name; rm -rf $HOME";
    std::filesystem::create_directories(dir);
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
    EXPECT_EQ(sink->quitCode, std::optional<int>(0));
}

TEST_F(OSFixture, TestsCanOverrideSystemNameTagsAndDeveloperFlag) {
    EXPECT_EQ(OS::Get().GetName(), "Linux");
    EXPECT_EQ(OS::Get().IsDeveloperBuild(), DeveloperBuild);
    OSTestAccess::SetName("Android");
    OSTestAccess::SetBuildTags({"googleplay"});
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
    const Case cases[] = {
        {"", "de_DE.UTF-8", "de_DE"},
        {"", "en_US.UTF-8@euro", "en_US@euro"},
        {"pt_BR", "de_DE.UTF-8", "pt_BR"},
        {"", "zh_Hans_CN", "zh_Hans_CN"},
        {"C", "es_419.UTF-8", "es_419"},
    };
    const char* saved[3] = {std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")};
    const std::string keep[3] = {saved[0] ? saved[0] : "", saved[1] ? saved[1] : "", saved[2] ? saved[2] : ""};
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

TEST(OSDeathTest, CrashHandlerLogsNotifiesAndStillDies) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            OS::Get().InstallCrashHandler();
            OS::Get().Crashed.Connect([] { std::fputs("crash receiver ran\n", stderr); });
            std::raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "Program crashed with signal 11(.|\n)*crash receiver ran");
}

} // namespace
