// Crash safety of whole-file writes: a child process rewrites one file in a loop and is
// killed with SIGKILL at random moments, a few hundred times. After every kill the file must
// read back as one complete version, never a torn mix, and never an older one than before.
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/Files/FileSystem.h"

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using Engine::ErrorCode;

namespace {
constexpr const char* Target = "user://crash/game.sav";

std::uint8_t PatternByte(std::uint64_t version, std::size_t i) {
    return static_cast<std::uint8_t>((version * 131 + i * 7 + (i >> 8)) & 0xFF);
}

// Versions differ in length too, so a mix of two would show in the length or the bytes.
Engine::BinaryWriter VersionContent(std::uint64_t version) {
    Engine::BinaryWriter w;
    const std::uint32_t length = 2000 + static_cast<std::uint32_t>((version * 7919) % 90000);
    w.WriteU64(version);
    w.WriteU32(length);
    for (std::uint32_t i = 0; i < length; ++i) w.WriteU8(PatternByte(version, i));
    w.WriteU64(~version);
    return w;
}

// The version the file holds, or -1 when it is not one complete version.
std::int64_t CheckFile(bool compressed) {
    Engine::BinaryReader r;
    const ErrorCode e = compressed ? r.OpenCompressedFile(Target) : r.OpenFile(Target);
    if (e != ErrorCode::Ok) return -1;
    const std::uint64_t version = r.ReadU64();
    const std::uint32_t length = r.ReadU32();
    if (r.GetLength() != 8 + 4 + std::size_t{length} + 8) return -1;
    for (std::uint32_t i = 0; i < length; ++i)
        if (r.ReadU8() != PatternByte(version, i)) return -1;
    if (r.ReadU64() != ~version || r.HasFailed()) return -1;
    return static_cast<std::int64_t>(version);
}
} // namespace

TEST(CrashSafeWrite, KilledWritersNeverLeaveATornFile) {
    ASSERT_EQ(Engine::FileSystem::MakePath("user://crash"), ErrorCode::Ok);
    std::mt19937 rng(20261231);
    for (bool compressed : {false, true}) {
        Engine::FileSystem::Remove(Target);
        std::int64_t seen = -1;
        int kills = 0, changes = 0;
        for (int round = 0; round < 150; ++round) {
            const std::uint64_t first = static_cast<std::uint64_t>(seen + 1);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                for (std::uint64_t v = first;; ++v) {
                    const Engine::BinaryWriter w = VersionContent(v);
                    const ErrorCode e = compressed ? w.SaveCompressedFile(Target) : w.SaveToFile(Target);
                    if (e != ErrorCode::Ok) _exit(3);
                }
            }
            usleep(static_cast<useconds_t>(rng() % 8000));
            // On a loaded machine the writer may not have finished one write within the pause;
            // every tenth round waits (up to five seconds) for a newer version, so kills between
            // two writes are sure to happen whatever the load.
            if (round % 10 == 0)
                for (int waited = 0; waited < 5000 && CheckFile(compressed) <= seen; ++waited) usleep(1000);
            kill(child, SIGKILL);
            int status = 0;
            waitpid(child, &status, 0);
            ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: a write failed";
            ++kills;
            if (!Engine::FileSystem::Exists(Target)) {
                ASSERT_EQ(seen, -1) << "the file vanished after round " << round;
                continue;
            }
            const std::int64_t version = CheckFile(compressed);
            ASSERT_GE(version, 0) << "torn file after kill " << kills << (compressed ? " (compressed)" : "");
            ASSERT_GE(version, seen) << "an older version came back";
            if (version != seen) ++changes;
            seen = version;
        }
        EXPECT_EQ(kills, 150);
        EXPECT_GE(changes, 10) << "the kills hardly ever came between two writes";
    }
    // Temporaries of the killed writers are swept by the next write.
    ASSERT_EQ(VersionContent(0).SaveToFile(Target), ErrorCode::Ok);
    std::vector<Engine::DirEntry> entries;
    ASSERT_EQ(Engine::FileSystem::List("user://crash", entries), ErrorCode::Ok);
    EXPECT_EQ(entries, (std::vector<Engine::DirEntry>{{"game.sav", false}}));
}
