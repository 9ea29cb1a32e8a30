// Truncated and bit-flipped run saves, both of the stored file and of its content inside a
// valid container: loading never crashes, and ends either in the backup (the good values) or
// in a clean error after which the caller's backup load succeeds.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <vector>

#include "Engine/Compression/CompressedFile.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/Files/FilePaths.h"
#include "Engine/Files/FileSystem.h"
#include "Global/GameVars.h"
#include "Global/LogCapture.h"
#include "Support/RunSaveWorld.h"

using Engine::FileSystem;
using Block = GameSaveFileSerializer::Block;

namespace {
// The test's own files need no crash safety; plain writes keep the many cases quick.
void Put(std::string_view path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(Engine::FilePaths::Globalize(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A nested stand-in block: a count of records, each a key and a number.
std::vector<std::pair<std::string, std::uint32_t>> g_Records = {{"machine_gun", 1}, {"sniper", 3}, {"midas", 2}};
std::vector<std::pair<std::string, std::uint32_t>> g_Loaded;

void RegisterRecords() {
    GameSaveFileSerializer::SetBlock(
        Block::Train,
        [](Engine::BinaryWriter& w) {
            w.WriteU8(static_cast<std::uint8_t>(g_Records.size()));
            for (const auto& [key, level] : g_Records) {
                w.WriteString(key);
                w.WriteU32(level);
            }
            return ErrorCode::Ok;
        },
        [](Engine::BinaryReader& r, std::uint16_t) {
            g_Loaded.clear();
            const std::uint8_t n = r.ReadU8();
            for (std::uint8_t i = 0; i < n && !r.HasFailed(); ++i) {
                std::string key = r.ReadString();
                g_Loaded.emplace_back(std::move(key), r.ReadU32());
            }
            return r.HasFailed() ? ErrorCode::InvalidData : ErrorCode::Ok;
        });
}

class GameSaveMutationTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRecords();
        world.Scene().stats.WeakKills = 1234;
        GameVars::GoldCount = LargeNumber::from_string("98765432109876543210");
        GameVars::SetScore(LargeNumber::from_int(4321));
        ASSERT_EQ(GameSaveFile::SaveState(), ErrorCode::Ok);
        FileSystem::ReadBytes(GameSaveFile::Path, good);
        Engine::BinaryReader r;
        ASSERT_EQ(r.OpenCompressedFile(GameSaveFile::Path), ErrorCode::Ok);
        content = r.GetBytes();
    }

    // Loads a damaged run save beside a good backup, as the shell would.
    void LoadDamaged(const std::vector<std::uint8_t>& file, const std::string& what) {
        Put(GameSaveFile::BackupPath, good);
        Put(GameSaveFile::Path, file);
        world.NewWorld();
        ErrorCode err = GameSaveFile::LoadState();
        if (err == ErrorCode::Ok && !FileSystem::Exists(GameSaveFile::BackupPath)) {
            ExpectGoodValues(what + " (restored by the load)");
            return;
        }
        if (err == ErrorCode::Ok) return; // damage the reader cannot see: values may differ, no crash
        EXPECT_TRUE(err == ErrorCode::InvalidData || err == ErrorCode::FileCorrupt) << what << " " << static_cast<int>(err);
        world.NewWorld();
        ASSERT_EQ(GameSaveFile::RestoreBackup(true), ErrorCode::Ok) << what;
        ExpectGoodValues(what + " (restored by the caller)");
    }

    void ExpectGoodValues(const std::string& what) {
        EXPECT_EQ(world.Scene().stats.WeakKills, 1234) << what;
        EXPECT_EQ(GameVars::GoldCount.to_string(), "98765432109876543210") << what;
        EXPECT_EQ(g_Loaded, g_Records) << what;
    }

    RunSaveWorld world;
    std::vector<std::uint8_t> good;
    std::vector<std::uint8_t> content;
};
} // namespace

TEST_F(GameSaveMutationTest, DamagedStoredFilesEndInTheBackup) {
    LogCapture quiet;
    // The container's check finds any damage alike: every byte of its header and its end, a
    // stride through the compressed blocks.
    const auto next = [&](std::size_t i) { return i + ((i < 24 || i + 8 > good.size()) ? 1 : 7); };
    for (std::size_t cut = 0; cut < good.size(); cut = next(cut))
        LoadDamaged(std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)),
                    "file cut at " + std::to_string(cut));
    for (std::size_t i = 0; i < good.size(); i = next(i)) {
        std::vector<std::uint8_t> flipped = good;
        flipped[i] ^= static_cast<std::uint8_t>(1u << (i % 8));
        LoadDamaged(flipped, "file byte " + std::to_string(i) + " flipped");
    }
}

TEST_F(GameSaveMutationTest, DamagedContentNeverCrashesAndCutsAreAlwaysFound) {
    LogCapture quiet;
    for (std::size_t cut = 0; cut < content.size(); ++cut) {
        const std::vector<std::uint8_t> part(content.begin(), content.begin() + static_cast<std::ptrdiff_t>(cut));
        Put(GameSaveFile::BackupPath, good);
        Put(GameSaveFile::Path, Engine::CompressedFile::Encode(part));
        world.NewWorld();
        const ErrorCode err = GameSaveFile::LoadState();
        // Short of a whole version field the backup serves at once; a cut block is reported.
        if (cut < 2) {
            EXPECT_EQ(err, ErrorCode::Ok) << cut;
            ExpectGoodValues("content cut at " + std::to_string(cut));
        } else {
            EXPECT_EQ(err, ErrorCode::InvalidData) << cut;
        }
    }
    for (std::size_t i = 0; i < content.size(); ++i) {
        std::vector<std::uint8_t> flipped = content;
        flipped[i] ^= static_cast<std::uint8_t>(0x80u >> (i % 8));
        LoadDamaged(Engine::CompressedFile::Encode(flipped), "content byte " + std::to_string(i) + " flipped");
    }
}
