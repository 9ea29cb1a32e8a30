// The engine log's file: one new file per start in "user://logs/", the last few kept, and
// whole lines from many threads at once.
#include "Engine/Core/EngineLog.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Files/TextFile.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

using Engine::ErrorCode;
namespace EngineLog = Engine::EngineLog;

namespace {
std::vector<std::string> LogFiles() {
    std::vector<Engine::DirEntry> entries;
    Engine::FileSystem::List("user://logs", entries);
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.name);
    return names;
}

// Scope guard: the destructor also runs when an ASSERT leaves the test early, so neither an open
// log file nor a silent console carries over into the next test.
struct Quiet {
    Quiet() { EngineLog::SetConsoleEnabled(false); }
    ~Quiet() {
        EngineLog::CloseLogFile();
        EngineLog::SetConsoleEnabled(true);
    }
};
} // namespace

TEST(EngineLogFile, NewFilePerStartAndOnlyTheLastFewKept) {
    Quiet quiet;
    ASSERT_EQ(Engine::FileSystem::MakePath("user://logs"), ErrorCode::Ok);
    // A file the log did not make, which the trimming has to leave alone.
    ASSERT_EQ(Engine::TextFile::Write("user://logs/notes.txt", "not ours"), ErrorCode::Ok);
    std::set<std::string> paths;
    for (int start = 0; start < 7; ++start) {
        // Opens again without closing first. The 3 counts the file being opened too: after the
        // seventh start, starts 4, 5 and 6 remain.
        ASSERT_EQ(EngineLog::OpenLogFile(3), ErrorCode::Ok);
        paths.insert(EngineLog::GetLogFilePath());
        EngineLog::Info("Test", "start " + std::to_string(start));
    }
    EXPECT_EQ(paths.size(), 7u) << "every start has a file of its own";
    const std::string current = EngineLog::GetLogFilePath();
    // The path has to be taken before this, since closing empties it.
    EngineLog::CloseLogFile();
    EXPECT_EQ(EngineLog::GetLogFilePath(), "");
    const auto files = LogFiles();
    ASSERT_EQ(files.size(), 4u); // three logs and the foreign file
    EXPECT_NE(std::find(files.begin(), files.end(), "notes.txt"), files.end());
    std::string text;
    ASSERT_EQ(Engine::TextFile::Read(current, text), ErrorCode::Ok);
    EXPECT_EQ(text, "[INF][Engine.Test]: start 6\n");
    // The survivors are the three newest starts.
    std::set<std::string> lines;
    for (const auto& name : files) {
        if (name == "notes.txt") continue;
        ASSERT_TRUE(name.starts_with("clattermoor-") && name.ends_with(".log")) << name;
        Engine::TextFile::Read("user://logs/" + name, text);
        lines.insert(text);
    }
    EXPECT_EQ(lines, (std::set<std::string>{"[INF][Engine.Test]: start 4\n", "[INF][Engine.Test]: start 5\n",
                                            "[INF][Engine.Test]: start 6\n"}));
    // Removes the foreign file as well, as the count of 4 above holds only if nothing else is left
    // in the folder.
    for (const auto& name : files) Engine::FileSystem::Remove("user://logs/" + name);
}

TEST(EngineLogFileConcurrency, LinesFromManyThreadsStayWhole) {
    Quiet quiet;
    ASSERT_EQ(EngineLog::OpenLogFile(), ErrorCode::Ok);
    const std::string path = EngineLog::GetLogFilePath();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t] {
            // Lengths run from 50 to 79 and each thread repeats one letter, so a line mixed from
            // two threads shows up as a wrong letter.
            for (int i = 0; i < 200; ++i)
                EngineLog::Warn("Worker" + std::to_string(t), std::string(50 + i % 30, static_cast<char>('a' + t)));
        });
    for (auto& th : threads) th.join();
    EngineLog::CloseLogFile();
    std::vector<std::string> lines;
    ASSERT_EQ(Engine::TextFile::ReadLines(path, lines), ErrorCode::Ok);
    ASSERT_EQ(lines.size(), 1600u);
    for (const auto& line : lines) {
        const std::size_t colon = line.find("]: ");
        ASSERT_NE(colon, std::string::npos) << line;
        const std::string body = line.substr(colon + 3);
        ASSERT_TRUE(line.starts_with("[WRN][Engine.Worker")) << line;
        // "[WRN][Engine.Worker" is 19 characters long, so index 19 is the thread's digit; '3'
        // gives 'd'. This works for one-digit thread numbers only.
        const char letter = static_cast<char>('a' + (line[19] - '0'));
        EXPECT_EQ(body, std::string(body.size(), letter)) << line;
    }
}
