// A child process saves the run in a loop and is killed with SIGKILL at random moments; every
// time, the run save it leaves must load by itself (the backup untouched), with values from one
// single save, and so must the backup.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "Engine/Core/EngineLog.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/Files/FileSystem.h"
#include "Global/GameVars.h"
#include "Global/LogCapture.h"
#include "Support/RunSaveWorld.h"

using Block = GameSaveFileSerializer::Block;

namespace {
// A block big enough that a kill often lands inside a write: its records all carry the save's
// number, so a file mixing two saves is found.
std::int64_t g_SaveNumber = 0;
std::int64_t g_LoadedNumber = -1;
void RegisterBulkBlock() {
    GameSaveFileSerializer::SetBlock(
        Block::Match,
        [](Engine::BinaryWriter& w) {
            w.WriteU64(20000);
            for (int i = 0; i < 20000; ++i) w.WriteI64(g_SaveNumber * 31 + i);
            return ErrorCode::Ok;
        },
        [](Engine::BinaryReader& r, std::uint16_t) {
            const std::uint64_t n = r.ReadU64();
            if (n != 20000) return ErrorCode::InvalidData;
            g_LoadedNumber = r.ReadI64() / 31;
            for (std::uint64_t i = 1; i < n; ++i)
                if (r.ReadI64() != g_LoadedNumber * 31 + static_cast<std::int64_t>(i)) return ErrorCode::InvalidData;
            return r.HasFailed() ? ErrorCode::InvalidData : ErrorCode::Ok;
        });
}

[[noreturn]] void SaveForever() {
    Engine::EngineLog::SetConsoleEnabled(false);
    for (std::int64_t i = 1;; ++i) {
        g_SaveNumber = i;
        GameVars::GoldCount = LargeNumber::from_int(i);
        Global::GameState()->stats.WeakKills = i;
        GameSaveFile::SaveState();
    }
}
} // namespace

TEST(GameSaveCrashTest, AKilledSaveAlwaysLeavesALoadableRunSave) {
    RunSaveWorld world;
    RegisterBulkBlock();
    std::mt19937 random(20261231);
    std::uniform_int_distribution<int> waitMicros(0, 40000);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    int kills = 0;
    while (kills < 25 && std::chrono::steady_clock::now() < deadline) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) SaveForever();
        // Let it reach its first whole save, then kill it at a random moment.
        while (!Engine::FileSystem::Exists(GameSaveFile::Path)) std::this_thread::sleep_for(std::chrono::microseconds(200));
        std::this_thread::sleep_for(std::chrono::microseconds(waitMicros(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ++kills;

        LogCapture log;
        const auto loadsWhole = [&](std::string_view what) {
            world.NewWorld();
            g_LoadedNumber = -1;
            ASSERT_EQ(GameSaveFile::LoadState(), ErrorCode::Ok) << what << " after kill " << kills;
            EXPECT_GT(g_LoadedNumber, 0);
            EXPECT_EQ(GameVars::GoldCount, LargeNumber::from_int(g_LoadedNumber));
            EXPECT_EQ(world.Scene().stats.WeakKills, g_LoadedNumber);
        };
        const bool hadBackup = Engine::FileSystem::Exists(GameSaveFile::BackupPath);
        loadsWhole("run save");
        EXPECT_EQ(log.Count("Attempting to restore from back-up..."), 0);
        if (hadBackup) {
            ASSERT_TRUE(GameSaveFile::BackupExists());
            std::vector<std::uint8_t> save;
            Engine::FileSystem::ReadBytes(GameSaveFile::Path, save);
            ASSERT_EQ(GameSaveFile::RestoreBackup(), ErrorCode::Ok);
            loadsWhole("backup");
            Engine::FileSystem::WriteBytes(GameSaveFile::Path, save);
        }
        // The next child starts from what was left, temporary files and all.
    }
    EXPECT_GE(kills, 5);
}
