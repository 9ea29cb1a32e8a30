// The logger's line form, level filter, switch and error texts, and that lines written from
// several threads at once arrive whole.
#include <gtest/gtest.h>

#include <thread>

#include "Global/LogCapture.h"
#include "Util/LargeNumber.h"

namespace {

using Level = Log::Level;

TEST(LogTest, LineIsTagNameAndMessageWithNothingBetween) {
    LogCapture capture;
    // The lowest level, so that all five calls below get through; the capture puts the old level
    // back at the end.
    Log::LogLevel = Level::Trace;
    const Log log("Loader");
    log.Error("boom");
    log.Warn("careful");
    log.Info("Game starting...");
    log.Debug("detail");
    log.Trace("step");
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"[ERR][Loader]: boom", "[WRN][Loader]: careful",
                                                          "[INF][Loader]: Game starting...", "[DBG][Loader]: detail",
                                                          "[TRC][Loader]: step"}));
    // Errors and warnings go to the error and warning channels, the rest to standard output.
    EXPECT_EQ(capture.Levels(), (std::vector<Engine::LogLevel>{Engine::LogLevel::Error, Engine::LogLevel::Warning,
                                                                Engine::LogLevel::Info, Engine::LogLevel::Debug,
                                                                Engine::LogLevel::Trace}));
}

// Writes one message at each level under each setting and compares the tags that come out. With
// Info set, for example, the error, warning and info lines pass while debug and trace are dropped.
TEST(LogTest, LevelFilterWritesOnlyLevelsAtOrAboveTheSetting) {
    struct Case {
        Level setting;
        std::vector<std::string> written;
    };
    const std::vector<Case> cases = {
        {Level::Trace, {"[ERR]", "[WRN]", "[INF]", "[DBG]", "[TRC]"}},
        {Level::Debug, {"[ERR]", "[WRN]", "[INF]", "[DBG]"}},
        {Level::Info, {"[ERR]", "[WRN]", "[INF]"}},
        {Level::Warning, {"[ERR]", "[WRN]"}},
        {Level::Error, {"[ERR]"}},
    };
    const Log log("Game");
    for (const auto& c : cases) {
        // Made anew for each case, so it starts without lines, and the level is restored before
        // the next case begins.
        LogCapture capture;
        Log::LogLevel = c.setting;
        log.Error("m");
        log.Warn("m");
        log.Info("m");
        log.Debug("m");
        log.Trace("m");
        std::vector<std::string> tags;
        // The tag is the first five characters, brackets included, such as "[ERR]".
        for (const auto& line : capture.Lines()) tags.push_back(line.substr(0, 5));
        EXPECT_EQ(tags, c.written) << "setting " << static_cast<int>(c.setting);
    }
}

TEST(LogTest, DisabledWritesNothingEvenErrors) {
    LogCapture capture;
    // With the level at Trace the filter drops nothing, so the silence can only come from the
    // switch.
    Log::LogLevel = Level::Trace;
    Log::Enabled = false;
    const Log log("Game");
    log.Error("a");
    // Covers the call with format arguments as well as the plain message above.
    log.Error("{} and {}", 1, 2);
    log.Trace("b");
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_FALSE(Log::IsEnabled(Level::Error));
}

// Counts how often it is turned into text. The counter is reached through a pointer, so copies
// made on the way to the logger still add to the same total.
struct CountingValue {
    int* conversions;
    std::string to_string() const {
        ++*conversions;
        return "counted";
    }
};

TEST(LogTest, FormattedLinesUseTheGameTextFormAndSkipWorkWhenFiltered) {
    LogCapture capture;
    Log::LogLevel = Level::Info;
    const Log log("Fmt");
    int conversions = 0;
    // Debug lies below the Info setting, so the level must be tested before the arguments are
    // formatted; otherwise the count would be 1.
    log.Debug("value {}", CountingValue{&conversions});
    EXPECT_EQ(conversions, 0);
    EXPECT_TRUE(capture.Lines().empty());

    // Whole doubles keep their ".0", a given precision is obeyed (1.5 becomes 1.50), and the large
    // number has more digits than a 64-bit integer can hold.
    log.Info("{} {} {:.2f} {} {}", 1.0, 0.1, 1.5, true, LargeNumber::from_string("-12345678901234567890"));
    log.Info("{}", CountingValue{&conversions});
    // A value passed alone, without a format string, is written in the same text form.
    log.Info(2.5);
    log.Info(std::vector<int>{1, 2});
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"[INF][Fmt]: 1.0 0.1 1.50 true -12345678901234567890",
                                                          "[INF][Fmt]: counted", "[INF][Fmt]: 2.5",
                                                          "[INF][Fmt]: [1, 2]"}));
    capture.Clear();
    const char* path = "save/game.sav";
    // Four kinds of string argument: literal, std::string, C pointer and string view. All must
    // come out as plain text without quotes.
    log.Info("{} {} {} {}", "lit", std::string("s"), path, std::string_view("v"));
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"[INF][Fmt]: lit s save/game.sav v"}));
    // A message that merely contains braces is written as it stands.
    capture.Clear();
    log.Info("{not a format}");
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"[INF][Fmt]: {not a format}"}));
}

TEST(LogTest, ErrorCodeTextsCoverEveryCodeAndUnknownValues) {
    const std::vector<std::pair<ErrorCode, std::string_view>> table = {
        {ErrorCode::Ok, "OK"},
        {ErrorCode::Failed, "Failed"},
        {ErrorCode::Unavailable, "Unavailable"},
        {ErrorCode::Unconfigured, "Unconfigured"},
        {ErrorCode::Unauthorized, "Unauthorized"},
        {ErrorCode::ParameterRangeError, "Parameter out of range"},
        {ErrorCode::OutOfMemory, "Out of memory"},
        {ErrorCode::FileNotFound, "File not found"},
        {ErrorCode::FileBadDrive, "Bad file drive"},
        {ErrorCode::FileBadPath, "Bad file path"},
        {ErrorCode::FileNoPermission, "No file permissions"},
        {ErrorCode::FileAlreadyInUse, "File locked (being used by another process)"},
        {ErrorCode::FileCantOpen, "Can't open file"},
        {ErrorCode::FileCantWrite, "Can't write file"},
        {ErrorCode::FileCantRead, "Can't read file"},
        {ErrorCode::FileUnrecognized, "Unrecognized file"},
        {ErrorCode::FileCorrupt, "File is corrupted"},
        {ErrorCode::FileMissingDependencies, "Missing file dependencies"},
        {ErrorCode::FileEof, "End of file (EOF)"},
        {ErrorCode::CantOpen, "Can't open"},
        {ErrorCode::CantCreate, "Can't create"},
        {ErrorCode::QueryFailed, "Query failed"},
        {ErrorCode::AlreadyInUse, "Already in use"},
        {ErrorCode::Locked, "Locked"},
        {ErrorCode::Timeout, "Connection timed out"},
        {ErrorCode::CantConnect, "Can't connect"},
        {ErrorCode::CantResolve, "Can't resolve connection"},
        {ErrorCode::ConnectionError, "Connection error"},
        {ErrorCode::CantAcquireResource, "Can't acquire resource"},
        {ErrorCode::CantFork, "Can't fork process"},
        {ErrorCode::InvalidData, "Invalid data"},
        {ErrorCode::InvalidParameter, "Invalid parameter"},
        {ErrorCode::AlreadyExists, "Already exists"},
        {ErrorCode::DoesNotExist, "Does not exist"},
        {ErrorCode::DatabaseCantRead, "Database: Read"},
        {ErrorCode::DatabaseCantWrite, "Database: Write"},
        {ErrorCode::CompilationFailed, "Compilation failed"},
        {ErrorCode::MethodNotFound, "Method not found"},
        {ErrorCode::LinkFailed, "Linking failed"},
        {ErrorCode::ScriptFailed, "Script failed"},
        {ErrorCode::CyclicLink, "Cyclic link"},
        {ErrorCode::InvalidDeclaration, "Invalid declaration"},
        {ErrorCode::DuplicateSymbol, "Duplicate symbol"},
        {ErrorCode::ParseError, "Parsing error"},
        {ErrorCode::Busy, "Busy"},
        {ErrorCode::Skip, "Skip"},
        {ErrorCode::Help, "Help"},
        {ErrorCode::Bug, "Bug"},
    };
    // Counts the rows of this handwritten table, so a dropped row is noticed. A new error code
    // needs its own row and a new count here, and the value 48 used below must then move too.
    ASSERT_EQ(table.size(), 48u);
    for (const auto& [code, text] : table) EXPECT_EQ(Log::ErrorCodeToString(code), text);
    // Values on either side of the table's codes must give the fallback text and not read past a
    // lookup.
    EXPECT_EQ(Log::ErrorCodeToString(static_cast<ErrorCode>(48)), "Unknown error");
    EXPECT_EQ(Log::ErrorCodeToString(static_cast<ErrorCode>(-1)), "Unknown error");
}

// Four workers write 500 lines each, so 2000 lines must arrive. Their order is not checked,
// because the threads may interleave freely.
TEST(LogConcurrencyTest, LinesFromSeveralThreadsArriveWhole) {
    LogCapture capture;
    Log::LogLevel = Level::Info;
    constexpr int Threads = 4, PerThread = 500;
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t) {
        // The worker number is captured by value, since the loop goes on changing its own variable
        // while the thread runs.
        workers.emplace_back([t] {
            const Log log("Worker" + std::to_string(t));
            for (int i = 0; i < PerThread; ++i) log.Info("line {} of worker {} with some padding text", i, t);
        });
    }
    // The switches are read by the workers while the main thread changes them.
    for (int i = 0; i < 100; ++i) Log::Enabled = true;
    // All workers must end before the lines are read, or the count could fall short.
    for (auto& w : workers) w.join();
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(Threads * PerThread));
    for (const auto& line : lines) {
        const auto worker = line.substr(line.size() - std::string(" with some padding text").size() - 1, 1);
        // Searching backwards from position 0 can match only at the start of the line. The name in
        // front must agree with the number at the end, so a line mixed from two workers fails.
        EXPECT_EQ(line.rfind("[INF][Worker" + worker + "]: line ", 0), 0u) << line;
    }
}

} // namespace
