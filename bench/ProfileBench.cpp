// Speed of saving and loading the lasting profile with a full set of records and unlocks
// (goal: under 5 ms each), beside the plain file write and read of the same bytes.
// The files go to a fresh folder under the system's temporary folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "Engine/Compression/CompressedFile.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Files/Json.h"
#include "Global/GameStats.h"
#include "Global/Log.h"
#include "Global/MetaData.h"

namespace {

void UseTemporaryUserFolder() {
    static const bool done = [] {
        std::string dir = (std::filesystem::temp_directory_path() / "clattermoor-bench-XXXXXX").string();
        if (mkdtemp(dir.data())) setenv("CLATTERMOOR_USER_DIR", dir.c_str(), 1);
        Log::Enabled = false;
        return true;
    }();
    (void)done;
}

// Every table row unlocked, every record set and every carriage kind seen, with a queue of
// level-up awards: a profile at level 60 and beyond.
void FillProfile(MetaData& meta) {
    meta.SetEXP(200000);
    meta.UnlockThingsForCurrentLevel();
    for (int d = 0; d <= 4; ++d) {
        MetaData::RecordSet& set = meta.RecordsOf(static_cast<Global::Difficulty>(d));
        set.BestTime = 3600.5 * (d + 1);
        set.HighestKills = 1'000'000 * (d + 1);
        set.HighestScore = LargeNumber::from_string("9" + std::string(60, '7'));
        set.HighestStarLevel = 8;
        set.HighestGoldCollected = LargeNumber::from_string("4" + std::string(90, '2'));
    }
    for (int kind = 0; kind < 33; ++kind) meta.SetHighestLevelOfCarriage("carriage_kind_" + std::to_string(kind), 6);
    GameStats run;
    run.CarriagesUpgraded = 20'000'000; // two million EXP: about 60 more levels
    meta.RecordSession(run);
    meta.SetTotalCreaturesKilled(LargeNumber::from_string("123456789012345678901234567890"));
    meta.SetTotalGoldCollected(LargeNumber::from_string("9" + std::string(120, '1')));
}

void BM_ProfileSave(benchmark::State& state) {
    UseTemporaryUserFolder();
    MetaData meta;
    FillProfile(meta);
    std::int64_t exp = meta.GetEXP();
    for (auto _ : state) {
        meta.SetEXP(++exp); // a change, so every save writes and rotates the backups
        benchmark::DoNotOptimize(meta.Save());
    }
}
BENCHMARK(BM_ProfileSave)->Unit(benchmark::kMillisecond);

void BM_ProfileLoad(benchmark::State& state) {
    UseTemporaryUserFolder();
    {
        MetaData meta;
        FillProfile(meta);
        meta.Save();
    }
    MetaData meta;
    for (auto _ : state) benchmark::DoNotOptimize(meta.Load());
    state.counters["unlocked"] = static_cast<double>(meta.UnlockedItems().size());
}
BENCHMARK(BM_ProfileLoad)->Unit(benchmark::kMillisecond);

// Baselines: the same compressed bytes written crash-safe once, and read and decoded.
std::vector<std::uint8_t> ProfileBytes() {
    MetaData meta;
    FillProfile(meta);
    const std::string text = Engine::Json::Write(meta.ToJSON());
    return Engine::CompressedFile::Encode({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

void BM_BaselineWriteSameBytes(benchmark::State& state) {
    UseTemporaryUserFolder();
    Engine::FileSystem::MakePath("user://bench/");
    const std::vector<std::uint8_t> bytes = ProfileBytes();
    for (auto _ : state) benchmark::DoNotOptimize(Engine::FileSystem::WriteBytes("user://bench/meta.sav", bytes));
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_BaselineWriteSameBytes)->Unit(benchmark::kMillisecond);

void BM_BaselineReadSameBytes(benchmark::State& state) {
    UseTemporaryUserFolder();
    Engine::FileSystem::MakePath("user://bench/");
    Engine::FileSystem::WriteBytes("user://bench/meta.sav", ProfileBytes());
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes, content;
        Engine::FileSystem::ReadBytes("user://bench/meta.sav", bytes);
        benchmark::DoNotOptimize(Engine::CompressedFile::Decode(bytes, content));
    }
}
BENCHMARK(BM_BaselineReadSameBytes)->Unit(benchmark::kMillisecond);

} // namespace
