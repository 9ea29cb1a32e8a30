// Folder services and whole-file reads and writes, including the failure codes callers show.
#include "Engine/Files/FilePaths.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Files/TextFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Engine::DirEntry;
using Engine::ErrorCode;
using Engine::FileSystem;
using Engine::TextFile;

namespace {
std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }
} // namespace

TEST(FileSystem, FolderServices) {
    ASSERT_EQ(FileSystem::MakePath("user://fs/a/b"), ErrorCode::Ok);
    // Making a path that already exists succeeds, so callers need not check first.
    EXPECT_EQ(FileSystem::MakePath("user://fs/a/b"), ErrorCode::Ok);
    ASSERT_EQ(TextFile::Write("user://fs/zeta.txt", "z"), ErrorCode::Ok);
    ASSERT_EQ(TextFile::Write("user://fs/Alpha.txt", "hello"), ErrorCode::Ok);
    std::vector<DirEntry> list;
    ASSERT_EQ(FileSystem::List("user://fs", list), ErrorCode::Ok);
    // Names are sorted by byte value, so "Alpha.txt" comes before "a" ('A' is 65, 'a' is 97) and
    // folders are not grouped apart. The list stops at one level: b inside a is missing.
    EXPECT_EQ(list, (std::vector<DirEntry>{{"Alpha.txt", false}, {"a", true}, {"zeta.txt", false}}));

    std::uint64_t size = 0;
    EXPECT_EQ(FileSystem::Size("user://fs/Alpha.txt", size), ErrorCode::Ok);
    EXPECT_EQ(size, 5u);
    double mtime = 0;
    EXPECT_EQ(FileSystem::ModifiedTime("user://fs/Alpha.txt", mtime), ErrorCode::Ok);
    // The time is in seconds since the Unix epoch; the minute of slack allows for a slow run.
    EXPECT_NEAR(mtime, static_cast<double>(time(nullptr)), 60.0);

    EXPECT_EQ(FileSystem::Copy("user://fs/Alpha.txt", "user://fs/a/copy.txt"), ErrorCode::Ok);
    EXPECT_EQ(FileSystem::Rename("user://fs/a/copy.txt", "user://fs/a/b/moved.txt"), ErrorCode::Ok);
    std::string text;
    EXPECT_EQ(TextFile::Read("user://fs/a/b/moved.txt", text), ErrorCode::Ok);
    EXPECT_EQ(text, "hello");
    EXPECT_FALSE(FileSystem::Exists("user://fs/a/copy.txt"));

    // Remove does not delete recursively, so the file has to go before its folder can.
    EXPECT_NE(FileSystem::Remove("user://fs/a/b"), ErrorCode::Ok); // not empty
    EXPECT_EQ(FileSystem::Remove("user://fs/a/b/moved.txt"), ErrorCode::Ok);
    EXPECT_EQ(FileSystem::Remove("user://fs/a/b"), ErrorCode::Ok);
    EXPECT_FALSE(FileSystem::IsDirectory("user://fs/a/b"));
    EXPECT_EQ(FileSystem::Remove("user://fs/a/b"), ErrorCode::FileNotFound);
}

TEST(FileSystem, FailuresGiveTheirCodes) {
    std::vector<std::uint8_t> bytes;
    std::vector<DirEntry> list;
    std::uint64_t size = 0;
    EXPECT_EQ(FileSystem::ReadBytes("user://missing.bin", bytes), ErrorCode::FileNotFound);
    EXPECT_EQ(FileSystem::List("user://missing", list), ErrorCode::FileNotFound);
    EXPECT_EQ(FileSystem::Size("user://missing.bin", size), ErrorCode::FileNotFound);
    EXPECT_EQ(FileSystem::Copy("user://missing.bin", "user://x.bin"), ErrorCode::FileNotFound);
    // A write does not create missing parent folders and reports them as FileNotFound.
    EXPECT_EQ(FileSystem::WriteBytes("user://no/such/folder/x.bin", Bytes("x")), ErrorCode::FileNotFound);
    ASSERT_EQ(FileSystem::MakePath("user://adir"), ErrorCode::Ok);
    // A folder in the file's place exists, so the code is FileCantOpen and not FileNotFound, for
    // reading and writing alike.
    EXPECT_EQ(FileSystem::ReadBytes("user://adir", bytes), ErrorCode::FileCantOpen);
    EXPECT_EQ(FileSystem::WriteBytes("user://adir", Bytes("x")), ErrorCode::FileCantOpen);
    EXPECT_EQ(FileSystem::ReadBytes("user://../etc/passwd", bytes), ErrorCode::InvalidParameter);
    // Exists has no way to return an error, so a refused path simply counts as absent, even though
    // that folder is there.
    EXPECT_FALSE(FileSystem::Exists("user://../"));
}

TEST(FileSystem, WholeFileWriteReplacesAndLeavesNoTemporary) {
    ASSERT_EQ(FileSystem::MakePath("user://w"), ErrorCode::Ok);
    ASSERT_EQ(FileSystem::WriteBytes("user://w/f.bin", Bytes("old content")), ErrorCode::Ok);
    // The new content is shorter on purpose: writing 3 bytes over the 11 old ones without cutting
    // the file would leave "new content".
    ASSERT_EQ(FileSystem::WriteBytes("user://w/f.bin", Bytes("new")), ErrorCode::Ok);
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(FileSystem::ReadBytes("user://w/f.bin", bytes), ErrorCode::Ok);
    EXPECT_EQ(bytes, Bytes("new"));
    ASSERT_EQ(FileSystem::WriteBytes("user://w/empty.bin", {}), ErrorCode::Ok);
    // The vector still holds "new" from the read above, so reading an empty file must clear it.
    EXPECT_EQ(FileSystem::ReadBytes("user://w/empty.bin", bytes), ErrorCode::Ok);
    EXPECT_TRUE(bytes.empty());
    std::vector<DirEntry> list;
    ASSERT_EQ(FileSystem::List("user://w", list), ErrorCode::Ok);
    // An exact comparison, so any temporary left beside the two files fails the test.
    EXPECT_EQ(list, (std::vector<DirEntry>{{"empty.bin", false}, {"f.bin", false}}));
}

TEST(FileSystem, StaleTemporaryOfADeadWriterIsCleanedUp) {
    ASSERT_EQ(FileSystem::MakePath("user://stale"), ErrorCode::Ok);
    const pid_t child = fork();
    // The child leaves at once through _exit, which skips the exit handlers and buffers it
    // inherited from the test process.
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0); // a pid that is surely gone now
    // This is the writer's naming pattern: a dot, the target's name, the process id and .tmp. If
    // the writer's pattern changes, this line has to follow, or the test no longer plants a real
    // leftover.
    const std::string stale = ".f.bin." + std::to_string(child) + ".tmp";
    ASSERT_EQ(TextFile::Write("user://stale/" + stale, "torn"), ErrorCode::Ok);
    ASSERT_EQ(FileSystem::WriteBytes("user://stale/f.bin", Bytes("x")), ErrorCode::Ok);
    EXPECT_FALSE(FileSystem::Exists("user://stale/" + stale));
}

// Leftovers whose number no process can have are no temporaries of a writer: the save goes
// through, they are left alone, and nothing escapes the writer.
TEST(FileSystem, OddTemporaryNamesBesideASaveAreSkipped) {
    ASSERT_EQ(FileSystem::MakePath("user://odd"), ErrorCode::Ok);
    // The number has to be checked before it is narrowed: cut to 32 bits, 4294967296 would become
    // 0 and 9223372036854775807 would become -1. The last two entries have no digits or a stray
    // letter.
    const char* odd[] = {
        ".f.bin.1234567890123456789012345.tmp", // 25 digits
        ".f.bin.99999999999999999999.tmp",      // 20 digits, past any 64-bit number
        ".f.bin.9223372036854775807.tmp",       // fits 64 bits, not a process id
        ".f.bin.4294967296.tmp",                // past the 32-bit process ids
        ".f.bin.0.tmp",
        ".f.bin..tmp",
        ".f.bin.12x.tmp",
    };
    for (const char* name : odd) ASSERT_EQ(TextFile::Write(std::string("user://odd/") + name, "junk"), ErrorCode::Ok);
    // The second save runs with the target already in place, so both creating and replacing are
    // tried beside the leftovers.
    for (int round = 0; round < 2; ++round)
        ASSERT_EQ(FileSystem::WriteBytes("user://odd/f.bin", Bytes("saved")), ErrorCode::Ok);
    std::string back;
    ASSERT_EQ(TextFile::Read("user://odd/f.bin", back), ErrorCode::Ok);
    EXPECT_EQ(back, "saved");
    for (const char* name : odd) EXPECT_TRUE(FileSystem::Exists(std::string("user://odd/") + name)) << name;
}

// A full disk, made with the file-size limit in a child so the test process keeps its own.
TEST(FileSystem, FailedWriteKeepsTheOldFile) {
    ASSERT_EQ(FileSystem::MakePath("user://full"), ErrorCode::Ok);
    ASSERT_EQ(FileSystem::WriteBytes("user://full/f.bin", Bytes("the old, complete content")), ErrorCode::Ok);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default the signal for exceeding the limit ends the process. Ignored, it lets the
        // write fail with an error, which is what the writer has to handle.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit is 1000 bytes and the content 5000, so the write is bound to fail partway.
        rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::vector<std::uint8_t> big(5000, 'n');
        // The child can report only through its exit status: 0 stands for the expected code, 1 for
        // anything else, success included.
        _exit(FileSystem::WriteBytes("user://full/f.bin", big) == ErrorCode::FileCantWrite ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit status to read, so this has to hold before the next
    // check.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write into a full disk was not reported as FileCantWrite";
    std::string text;
    ASSERT_EQ(TextFile::Read("user://full/f.bin", text), ErrorCode::Ok);
    // The old content survives only if the new bytes go to another file first and replace the
    // target after they are complete.
    EXPECT_EQ(text, "the old, complete content");
    std::vector<DirEntry> list;
    ASSERT_EQ(FileSystem::List("user://full", list), ErrorCode::Ok);
    // The single entry is f.bin: a failed write must also remove its own temporary.
    EXPECT_EQ(list.size(), 1u);
}

TEST(TextFile, LinesRoundTrip) {
    // Both line endings are accepted and dropped, while the empty line between b and c is kept.
    EXPECT_EQ(TextFile::SplitLines("a\r\nb\n\nc"), (std::vector<std::string>{"a", "b", "", "c"}));
    // A final line break ends the last line and does not start an empty one. By the same rule an
    // empty text has no lines at all.
    EXPECT_EQ(TextFile::SplitLines("a\n"), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(TextFile::SplitLines("").empty());
    const std::vector<std::string> lines{"Song – Ünïcode", "", "second"};
    ASSERT_EQ(TextFile::WriteLines("user://lines.txt", lines), ErrorCode::Ok);
    std::vector<std::string> back;
    ASSERT_EQ(TextFile::ReadLines("user://lines.txt", back), ErrorCode::Ok);
    EXPECT_EQ(back, lines);
}
