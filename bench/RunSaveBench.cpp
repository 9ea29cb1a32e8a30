// Saving and loading the run save of a late-game run: the statistics and the run variables,
// a match block holding 5,000 creatures' records (the creature pool's limit) with a dozen
// timer states, 15 basic upgrades, 4 elite upgrades, a full train of 39 carriages and 30 relics.
// Baselines in the same run: the crash-safe write of the same compressed bytes alone, and the
// plain read and decompression of them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Compression/CompressedFile.h"
#include "Engine/Core/EngineLog.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/Files/FileSystem.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/GameSave/GameSaveFile.h"
#include "Util/GameSave/GameSaveFileSerializer.h"

namespace {
using Block = GameSaveFileSerializer::Block;

// A creature's record as the creature block lays it out.
struct CreatureRecord {
    std::uint64_t id, parent;
    std::string key;
    std::uint8_t superBoss, dropsGem, relicChest;
    std::uint64_t bossIndex;
    float x, y, scale;
    double maxHealth, health;
    float armor;
    std::uint8_t shield, state;
    float bonusBossHealth;
};

// Stands in for the match's own save block: it builds 5,000 records, writes them through a handler
// it registers, and reads them back through a second one. Both handlers capture this object's
// address, so it must neither move nor be destroyed while they are registered.
struct LateRun {
    std::vector<CreatureRecord> creatures;
    // Kept apart from the source records, so its size shows whether the load handler really ran.
    std::vector<CreatureRecord> loaded;
    std::vector<std::uint8_t> opaque; // the other blocks' bytes: upgrades, train, relics, timers

    LateRun() {
        const char* keys[] = {"slime", "skeleton_archer", "orc_brute", "bat", "golem", "wraith_rusher"};
        // The index drives the varying fields. Record 1700 gets parent 242, key "orc_brute" (1700
        // % 6 = 2), x 20 and y 800. The maximum health also differs in each record, so no two are
        // identical to the compressor.
        for (std::uint64_t i = 0; i < 5000; ++i)
            creatures.push_back({i, i / 7, keys[i % 6], 0, 1, 0, ~0ull, float(i % 1680), float(i % 900), 1.5f,
                                 1.0e12 + double(i), 5.0e11, 0.35f, 0, 1, 0.0f});
        // Only the amount and rough shape of these bytes matter, since the load handler reads them
        // back without taking them apart. Most are runs of one repeated value, which compress
        // well.
        Engine::BinaryWriter w;
        for (int t = 0; t < 12; ++t) w.WriteBytes(std::vector<std::uint8_t>(20, std::uint8_t(t))); // timers
        for (int u = 0; u < 15; ++u) {
            w.WriteString("upgrade_" + std::to_string(u));
            w.WriteBytes(std::vector<std::uint8_t>(36, 1));
        }
        w.WriteBytes(std::vector<std::uint8_t>(4, 5)); // elite levels
        for (int c = 0; c < 39; ++c) {
            w.WriteString("machine_gun");
            w.WriteU32(7);
            w.WriteBytes(std::vector<std::uint8_t>(48, std::uint8_t(c)));
        }
        for (int r = 0; r < 30; ++r) {
            w.WriteString("relic_" + std::to_string(r));
            w.WriteBytes(std::vector<std::uint8_t>(16, std::uint8_t(r)));
        }
        opaque = w.GetBuffer();
    }

    void Register() {
        GameSaveFileSerializer::SetBlock(
            Block::Match,
            [this](Engine::BinaryWriter& w) {
                // The count goes first because the reader sizes its list from it. The fields carry
                // no tags, so their order and widths here must match the load handler exactly; one
                // field added on one side only would shift everything after it. Besides its key, a
                // record takes 65 bytes, so 5,000 of them come to 325,000 before compression.
                w.WriteU64(creatures.size());
                for (const CreatureRecord& c : creatures) {
                    w.WriteU64(c.id);
                    w.WriteU64(c.parent);
                    w.WriteString(c.key);
                    w.WriteU8(c.superBoss);
                    w.WriteU8(c.dropsGem);
                    w.WriteU8(c.relicChest);
                    w.WriteU64(c.bossIndex);
                    w.WriteFloat(c.x);
                    w.WriteFloat(c.y);
                    w.WriteFloat(c.scale);
                    w.WriteDouble(c.maxHealth);
                    w.WriteDouble(c.health);
                    w.WriteFloat(c.armor);
                    w.WriteU8(c.shield);
                    w.WriteU8(c.state);
                    w.WriteFloat(c.bonusBossHealth);
                }
                // The size precedes the bytes because the reader has to ask for an exact number of
                // them.
                w.WriteU64(opaque.size());
                w.WriteBytes(opaque);
                return Engine::ErrorCode::Ok;
            },
            [this](Engine::BinaryReader& r, std::uint16_t) {
                const std::uint64_t n = r.ReadU64();
                // A record takes more than one byte, so a count above the reader's whole length
                // can't be genuine. Refusing it here, before the resize, keeps a damaged count
                // from asking for a huge list.
                if (n > r.GetLength()) return Engine::ErrorCode::InvalidData;
                // Later loads reuse the list's storage, so mainly the first load pays for growing
                // it.
                loaded.resize(n);
                for (CreatureRecord& c : loaded) {
                    c.id = r.ReadU64();
                    c.parent = r.ReadU64();
                    c.key = r.ReadString();
                    c.superBoss = r.ReadU8();
                    c.dropsGem = r.ReadU8();
                    c.relicChest = r.ReadU8();
                    c.bossIndex = r.ReadU64();
                    c.x = r.ReadFloat();
                    c.y = r.ReadFloat();
                    c.scale = r.ReadFloat();
                    c.maxHealth = r.ReadDouble();
                    c.health = r.ReadDouble();
                    c.armor = r.ReadFloat();
                    c.shield = r.ReadU8();
                    c.state = r.ReadU8();
                    c.bonusBossHealth = r.ReadFloat();
                }
                const std::uint64_t rest = r.ReadU64();
                r.ReadBytes(rest);
                // Failure is asked for once, after the last read, not per field. When this returns
                // InvalidData, the list may therefore already hold partly filled records.
                return r.HasFailed() ? Engine::ErrorCode::InvalidData : Engine::ErrorCode::Ok;
            });
    }
};

// A started run in a world of its own, saving into a temporary user folder.
struct BenchWorld {
    std::unique_ptr<GameScene> scene = std::make_unique<GameScene>();
    LateRun run;
    BenchWorld() {
        // Being static, the folder is made once per process and shared by each later world. It
        // must be in place before the first save below. mkdtemp rewrites the X's in the string
        // itself, so the path is copied into the environment only afterwards.
        static const std::string dir = [] {
            std::string d = (std::filesystem::temp_directory_path() / "clattermoor-bench-XXXXXX").string();
            if (!mkdtemp(d.data())) std::abort();
            setenv("CLATTERMOOR_USER_DIR", d.c_str(), 1);
            return d;
        }();
        Engine::EngineLog::SetConsoleEnabled(false);
        scene->started = true;
        // The global state gets a plain pointer while the scene stays owned here, so the
        // destructor has to clear it before the scene goes.
        Global::SetGameState(scene.get());
        GameVars::NewGame();
        // Set after NewGame, so that starting a run can't overwrite it. Eighty digits are far
        // beyond a 64-bit integer, which ends at 20.
        GameVars::GoldCount = LargeNumber::from_string(std::string(80, '7'));
        scene->stats.WeakKills = 123456;
        // Must come before the saves: the load benchmark expects the file to hold the 5,000
        // records.
        run.Register();
        GameSaveFile::SaveState();
        GameSaveFile::SaveState(); // a backup exists from here on, as in a long run
    }
    // This body runs before the members are destroyed, so the game state and the handlers let go
    // of the scene and the run while both still exist. Removing the two files lets the next world
    // start without an earlier save.
    ~BenchWorld() {
        Global::SetGameState(nullptr);
        for (std::size_t i = 0; i < GameSaveFileSerializer::BlockCount; ++i)
            GameSaveFileSerializer::ResetBlock(static_cast<Block>(i));
        Engine::FileSystem::Remove(GameSaveFile::Path);
        Engine::FileSystem::Remove(GameSaveFile::BackupPath);
    }
};

void BM_RunSave(benchmark::State& state) {
    BenchWorld world;
    for (auto _ : state) {
        if (GameSaveFile::SaveState() != Engine::ErrorCode::Ok) state.SkipWithError("save failed");
    }
    // This is the size on disk, after compression; 51,200 bytes would show as 50.
    std::uint64_t size = 0;
    Engine::FileSystem::Size(GameSaveFile::Path, size);
    state.counters["file_kB"] = double(size) / 1024.0;
}
BENCHMARK(BM_RunSave)->Unit(benchmark::kMillisecond);

void BM_RunLoad(benchmark::State& state) {
    // The constructor has already saved, so there is a file to load and the timed loop never
    // writes.
    BenchWorld world;
    for (auto _ : state) {
        if (GameSaveFile::LoadState() != Engine::ErrorCode::Ok) state.SkipWithError("load failed");
    }
    // An Ok result alone wouldn't show that the match block was read; only its load handler fills
    // this list.
    if (world.run.loaded.size() != 5000) state.SkipWithError("creatures not loaded");
}
BENCHMARK(BM_RunLoad)->Unit(benchmark::kMillisecond);

// The crash-safe write of the same file alone.
void BM_RunSave_BaselineCrashSafeWrite(benchmark::State& state) {
    BenchWorld world;
    std::vector<std::uint8_t> bytes;
    // Read before the loop, so that only the write is timed.
    Engine::FileSystem::ReadBytes(GameSaveFile::Path, bytes);
    for (auto _ : state) Engine::FileSystem::WriteBytes("user://save/baseline.bin", bytes);
    // The world's destructor removes just the save and its backup, so this extra file is deleted
    // here.
    Engine::FileSystem::Remove("user://save/baseline.bin");
}
BENCHMARK(BM_RunSave_BaselineCrashSafeWrite)->Unit(benchmark::kMillisecond);

// Reading and decompressing the same file alone.
void BM_RunLoad_BaselineReadAndDecode(benchmark::State& state) {
    BenchWorld world;
    for (auto _ : state) {
        // A new reader each time makes every iteration open and decompress the file again. No
        // records are parsed, so the gap to BM_RunLoad is what loading costs beyond this step.
        Engine::BinaryReader r;
        r.OpenCompressedFile(GameSaveFile::Path);
        benchmark::DoNotOptimize(r.GetLength());
    }
}
BENCHMARK(BM_RunLoad_BaselineReadAndDecode)->Unit(benchmark::kMillisecond);
} // namespace
