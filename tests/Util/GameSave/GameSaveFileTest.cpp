/*
 * Checks the run save from writing through backup to loading, including refused saves and empty,
 * damaged, older and newer files. Tests set the shared run variables and the scene's statistics,
 * save, swap in a fresh world and load, so the values found afterwards must come from the file.
 * Blocks of other subsystems are played by TestBlock or by lambdas put into the serializer's
 * slots. An empty or damaged container makes LoadState fall back to the backup by itself, while
 * damage inside a block goes back to the caller, because part of the world has been loaded by
 * then.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/Files/FilePaths.h"
#include "Engine/Files/FileSystem.h"
#include "GameObjects/Creatures/Creature.h"
#include "Global/GameVars.h"
#include "Global/LogCapture.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/OldRunSaveWriter.h"
#include "Support/RunSaveWorld.h"
#include "Util/GameSave/GameSaveFile.h"
#include "Util/GameSave/GameSaveFileSerializer.h"

using Engine::FileSystem;
using Block = GameSaveFileSerializer::Block;

namespace {
// The bytes as they lie on disk, container included, for checking that a file was copied or left
// untouched.
std::vector<std::uint8_t> FileBytes(std::string_view path) {
    std::vector<std::uint8_t> bytes;
    FileSystem::ReadBytes(path, bytes);
    return bytes;
}

// The unpacked content, for checking the layout that the serializer wrote.
std::vector<std::uint8_t> Content(std::string_view path) {
    Engine::BinaryReader r;
    r.OpenCompressedFile(path);
    return r.GetBytes();
}

LargeNumber N(std::int64_t v) { return LargeNumber::from_int(v); }

// A stand-in block of a later subsystem: a count and that many numbered records.
struct TestBlock {
    std::vector<std::uint32_t> values;
    // Kept apart from values, so that comparing the two after a load proves the round trip.
    std::vector<std::uint32_t> loaded;
    // Counts calls of the reader, including those that end in an error.
    int reads = 0;
    // Both lambdas keep a pointer to this object, so it must neither move nor go away while saves
    // and loads run through its slot.
    void Register(Block slot) {
        GameSaveFileSerializer::SetBlock(
            slot,
            [this](Engine::BinaryWriter& w) {
                w.WriteU64(values.size());
                for (std::uint32_t v : values) w.WriteU32(v);
                return ErrorCode::Ok;
            },
            [this](Engine::BinaryReader& r, std::uint16_t) {
                ++reads;
                const std::uint64_t n = r.ReadU64();
                // A record takes at least one byte, so a count above the bytes left cannot be
                // right. Checking before the loop keeps a damaged count, such as 1000000 with
                // nothing behind it, from filling memory.
                if (n > r.GetLength() - r.GetPosition()) return ErrorCode::InvalidData; // impossible count
                loaded.clear();
                for (std::uint64_t i = 0; i < n; ++i) loaded.push_back(r.ReadU32());
                // The reader remembers a failed read, so one check after the loop covers the
                // records too; a count that passes the rough test above can still run past the
                // end.
                return r.HasFailed() ? ErrorCode::InvalidData : ErrorCode::Ok;
            });
    }
};

class GameSaveFileTest : public ::testing::Test {
protected:
    // A living boss among the match's creatures.
    void PutLivingBoss() {
        auto boss = std::make_unique<Creature>();
        boss->Type = CreatureType::Boss;
        boss->Health = 10.0;
        // Numbered from 1000 by the bosses made so far, so two bosses in one test do not share a
        // key.
        boss->Id = 1000 + static_cast<std::int64_t>(bosses.size());
        // The scene gets only a plain pointer; the bosses vector keeps the creature alive for the
        // rest of the test.
        world.Scene().creatures.Insert(boss->Id, boss.get());
        bosses.push_back(std::move(boss));
    }
    RunSaveWorld world;
    std::vector<std::unique_ptr<Creature>> bosses;
};
} // namespace

TEST_F(GameSaveFileTest, FirstSaveCreatesTheFolderWithoutBackupAndTheSecondKeepsTheFirst) {
    // Takes the whole folder away, so the save has to create it itself.
    std::filesystem::remove_all(Engine::FilePaths::Globalize(GameSaveFile::Directory));
    ASSERT_FALSE(FileSystem::Exists(GameSaveFile::Directory));
    LogCapture log;
    GameVars::GoldCount = N(111);
    ASSERT_EQ(GameSaveFile::SaveState(), ErrorCode::Ok);
    EXPECT_TRUE(FileSystem::IsDirectory(GameSaveFile::Directory));
    EXPECT_TRUE(GameSaveFile::Exists());
    EXPECT_FALSE(FileSystem::Exists(GameSaveFile::BackupPath));
    // Having nothing to back up is logged but is no failure: the first save still returns Ok.
    EXPECT_EQ(log.Count("Cannot create back-up: file not found."), 1);
    EXPECT_EQ(log.Count("Save file directory '"), 1);
    EXPECT_EQ(log.Count("Game state saved successfully to '"), 1);

    const std::vector<std::uint8_t> first = FileBytes(GameSaveFile::Path);
    GameVars::GoldCount = N(222);
    ASSERT_EQ(GameSaveFile::SaveState(), ErrorCode::Ok);
    // The second save copies the old file to the backup before replacing it, so the backup matches
    // the first file byte for byte.
    EXPECT_EQ(FileBytes(GameSaveFile::BackupPath), first);
    EXPECT_NE(FileBytes(GameSaveFile::Path), first);
    // The capture covers both saves. One line is right, since the first save had no file to back
    // up.
    EXPECT_EQ(log.Count("Game data successfully backed up to '"), 1);
}

TEST_F(GameSaveFileTest, ContentStartsWithVersionEightThenTheBlocksInSlotOrder) {
    TestBlock match, relics;
    match.values = {1, 2, 3};
    relics.values = {9};
    // Registered out of order: the file follows the slots, not the registrations.
    relics.Register(Block::Relics);
    match.Register(Block::Match);
    world.Scene().stats.WeakKills = 42;
    ASSERT_EQ(GameSaveFile::SaveState(), ErrorCode::Ok);

    // Builds the expected content by hand: a 16-bit version, the statistics, the run variables,
    // then the match count with three records and the relic count with one. Slots without a block
    // add no bytes, not even a marker, so any change of order or size shows up here.
    Engine::BinaryWriter expected;
    expected.WriteU16(8);
    world.Scene().stats.SaveState(expected);
    GameVars::SaveState(expected);
    expected.WriteU64(3);
    for (std::uint32_t v : {1u, 2u, 3u}) expected.WriteU32(v);
    expected.WriteU64(1);
    expected.WriteU32(9);
    EXPECT_EQ(Content(GameSaveFile::Path), expected.GetBuffer());
}

TEST_F(GameSaveFileTest, EveryBlockComesBackIntoAFreshWorld) {
    TestBlock match, upgrades, train;
    match.values = {5, 6};
    // An empty block still writes its count of zero and must still be read, which the check on
    // reads below confirms; otherwise the train block after it would start at the wrong place.
    upgrades.values = {};
    // The largest and the smallest 32-bit values, to show that records come back at full width.
    train.values = {0xffffffffu, 0};
    match.Register(Block::Match);
    upgrades.Register(Block::BasicUpgrades);
    train.Register(Block::Train);
    world.Scene().stats.StrongKills = 17;
    GameVars::GoldCount = N(5000);
    GameVars::SetScore(N(321));
    Global::SessionId = 41;
    ASSERT_EQ(GameSaveFile::SaveState(), ErrorCode::Ok);

    GameScene& fresh = world.NewWorld();
    // Differs from the saved 41, so the check cannot pass on a number left over in memory.
    Global::SessionId = 50;
    LogCapture log;
    ASSERT_EQ(GameSaveFile::LoadState(), ErrorCode::Ok);
    EXPECT_EQ(fresh.stats.StrongKills, 17);
    EXPECT_EQ(GameVars::GoldCount, N(5000));
    EXPECT_EQ(GameVars::GetScore(), N(321));
    EXPECT_EQ(Global::SessionId, 41);
    EXPECT_EQ(match.loaded, match.values);
    EXPECT_EQ(train.loaded, train.values);
    EXPECT_EQ(upgrades.reads, 1);
    EXPECT_EQ(log.Count("Game state loaded successfully from '"), 1);
}

TEST_F(GameSaveFileTest, ARegisteredBlockReplacesTheOneInItsSlot) {
    TestBlock standIn, real;
    standIn.values = {1};
    real.values = {2, 2};
    standIn.Register(Block::Match);
    real.Register(Block::Match);
    ASSERT_EQ(GameSaveFile::SaveState(), ErrorCode::Ok);
    ASSERT_EQ(GameSaveFile::LoadState(), ErrorCode::Ok);
    // Had both blocks stayed in the slot, the first one would have been read as well.
    EXPECT_EQ(standIn.reads, 0);
    EXPECT_EQ(real.loaded, real.values);
}

TEST_F(GameSaveFileTest, RefusalsAreBusyWithTheirLineAndWriteNothing) {
    struct Case {
        const char* line;
        std::function<void()> arrange;
    };
    // Each entry takes a world that could be saved and breaks one condition, except the last,
    // which breaks three to show which check wins.
    const std::vector<Case> cases = {
        {"Tried to call SaveState(), but there is no active game!", [] { Global::SetGameState(nullptr); }},
        {"Tried to call SaveState(), but the game hasn't started!", [&] { world.Scene().started = false; }},
        {"Tried to call SaveState(), but cannot save - boss is active.", [&] { PutLivingBoss(); }},
        {"Tried to call SaveState(), but cannot save - game is over!", [] { GameScene::IsGameOver = true; }},
        // The checks run in order: a world that has not started reports that, boss or not.
        {"Tried to call SaveState(), but the game hasn't started!", [&] {
             world.Scene().started = false;
             PutLivingBoss();
             GameScene::IsGameOver = true;
         }},
    };
    // Counts the steps that run before a save. A refusal must come before them, since they change
    // the run, for example by paying out buffered gold.
    int flushes = 0;
    auto c = GameSaveFile::BeforeSave().Connect([&] { ++flushes; });
    for (const Case& k : cases) {
        // A new world clears what the case before it broke, such as the missing game state or the
        // game-over flag.
        world.NewWorld();
        k.arrange();
        LogCapture log;
        EXPECT_EQ(GameSaveFile::SaveState(), ErrorCode::Busy) << k.line;
        EXPECT_EQ(log.Count(k.line), 1) << k.line;
        // Exactly one line: the first failed check ends the call, and later ones add nothing to
        // the log.
        EXPECT_EQ(log.Lines().size(), 1u) << k.line;
        EXPECT_FALSE(FileSystem::Exists(GameSaveFile::Path)) << k.line;
    }
    EXPECT_EQ(flushes, 0);
    // The lambda refers to the local counter, so it must be disconnected before the test returns.
    c.Disconnect();
}

TEST_F(GameSaveFileTest, AForcedSaveSkipsOnlyTheBossCheck) {
    PutLivingBoss();
    EXPECT_EQ(GameSaveFile::SaveState(true), ErrorCode::Ok);
    GameScene::IsGameOver = true;
    // Forcing does not help once the game is over, even though the same call passed with the boss
    // alive.
    EXPECT_EQ(GameSaveFile::SaveState(true), ErrorCode::Busy);
}

TEST_F(GameSaveFileTest, PreSaveStepsRunBeforeTheBlocksAreWritten) {
    // The side bar's buffered gold reaches the run variables before they are written.
    Engine::Object sideBar;
    // The new world below starts without gold, so 25 after loading shows that this step ran before
    // the variables were written.
    GameSaveFile::BeforeSave().Connect(&sideBar, [] { GameVars::AddGoldCount(25); });
    ASSERT_EQ(GameSaveFile::SaveState(), ErrorCode::Ok);
    world.NewWorld();
    ASSERT_EQ(GameSaveFile::LoadState(), ErrorCode::Ok);
    EXPECT_EQ(GameVars::GoldCount, N(25));
}

// After two good saves the file holds gold 2 and the backup gold 1. The failing third save first
// copies the file to the backup, then gives up while writing. Both must end up with gold 2, and
// the 3 must appear in neither.
TEST_F(GameSaveFileTest, AFailingBlockLeavesThePreviousSaveAndBackupWhole) {
    GameVars::GoldCount = N(1);
    ASSERT_EQ(GameSaveFile::SaveState(), ErrorCode::Ok);
    GameVars::GoldCount = N(2);
    ASSERT_EQ(GameSaveFile::SaveState(), ErrorCode::Ok);
    const std::vector<std::uint8_t> save = FileBytes(GameSaveFile::Path);

    GameSaveFileSerializer::SetBlock(
        Block::Train,
        [](Engine::BinaryWriter& w) {
            // Some bytes are written before the error, so there really is a partial result to
            // throw away.
            w.WriteU32(7);
            return ErrorCode::Failed;
        },
        nullptr);
    LogCapture log;
    GameVars::GoldCount = N(3);
    // The block's own error code reaches the caller unchanged.
    EXPECT_EQ(GameSaveFile::SaveState(), ErrorCode::Failed);
    EXPECT_EQ(log.Count("Error serializing game file: Failed"), 1);
    EXPECT_EQ(FileBytes(GameSaveFile::Path), save);
    // The backup was refreshed from the good file, never from a partial one.
    EXPECT_EQ(FileBytes(GameSaveFile::BackupPath), save);

    // No partial or temporary run save is left behind.
    std::vector<Engine::DirEntry> entries;
    // Names are matched by their beginning, so a leftover temporary file whose name starts with
    // game.sav would show up in the list.
    ASSERT_EQ(FileSystem::List(GameSaveFile::Directory, entries), ErrorCode::Ok);
    std::vector<std::string> runSaves;
    for (const Engine::DirEntry& e : entries)
        if (e.name.rfind("game.sav", 0) == 0) runSaves.push_back(e.name);
    EXPECT_EQ(runSaves, (std::vector<std::string>{"game.sav", "game.sav.bak"}));
}

TEST_F(GameSaveFileTest, MissingFileIsNotFound) {
    LogCapture log;
    EXPECT_EQ(GameSaveFile::LoadState(), ErrorCode::FileNotFound);
    EXPECT_EQ(log.Count("LoadState() failed: save file not found."), 1);
}

TEST_F(GameSaveFileTest, AnEmptyFileLoadsTheBackupAndRemovesIt) {
    GameVars::GoldCount = N(640);
    ASSERT_EQ(GameSaveFile::SaveState(), ErrorCode::Ok);
    // A single save makes no backup, so one is placed by hand before the run save is emptied.
    ASSERT_EQ(FileSystem::Copy(GameSaveFile::Path, GameSaveFile::BackupPath), ErrorCode::Ok);
    ASSERT_EQ(FileSystem::WriteBytes(GameSaveFile::Path, {}), ErrorCode::Ok);
    EXPECT_FALSE(GameSaveFile::Exists());

    world.NewWorld();
    LogCapture log;
    // The file is found empty before any block is read. The world is still untouched at that
    // point, so LoadState can go on to the backup within the same call.
    EXPECT_EQ(GameSaveFile::LoadState(), ErrorCode::Ok);
    EXPECT_EQ(GameVars::GoldCount, N(640));
    // Restoring uses the backup up: its content is now the run save, which is valid again.
    EXPECT_FALSE(FileSystem::Exists(GameSaveFile::BackupPath));
    EXPECT_TRUE(GameSaveFile::Exists());
    EXPECT_EQ(log.Count("Game save file is empty (length == 0)!"), 1);
    EXPECT_EQ(log.Count("Attempting to restore from back-up..."), 1);
    EXPECT_EQ(log.Count("Restoring from back-up finished. (error = OK)"), 1);
}

TEST_F(GameSaveFileTest, AnEmptyFileWithoutBackupIsCorrupt) {
    ASSERT_EQ(FileSystem::MakePath(GameSaveFile::Directory), ErrorCode::Ok);
    // Both an empty file and an empty compressed container count as empty.
    const Engine::BinaryWriter nothing;
    // The first writer leaves a file of zero bytes; the second leaves a container that opens
    // correctly but holds nothing. Both must take the same path, and without a backup that path
    // ends in FileCorrupt.
    for (const std::function<ErrorCode()>& writeEmpty :
         {std::function<ErrorCode()>([] { return FileSystem::WriteBytes(GameSaveFile::Path, {}); }),
          std::function<ErrorCode()>([&] { return nothing.SaveCompressedFile(GameSaveFile::Path); })}) {
        ASSERT_EQ(writeEmpty(), ErrorCode::Ok);
        LogCapture log;
        EXPECT_EQ(GameSaveFile::LoadState(), ErrorCode::FileCorrupt);
        EXPECT_EQ(log.Count("Back-up file does not exist."), 1);
    }
}

TEST_F(GameSaveFileTest, ADamagedContainerFallsBackToTheBackup) {
    GameVars::GoldCount = N(808);
    ASSERT_EQ(GameSaveFile::SaveState(), ErrorCode::Ok);
    ASSERT_EQ(GameSaveFile::CreateBackup(), ErrorCode::Ok);
    std::vector<std::uint8_t> bytes = FileBytes(GameSaveFile::Path);
    // Flips a single bit in the middle of the file, which the container must notice when it is
    // opened.
    bytes[bytes.size() / 2] ^= 0x10;
    ASSERT_EQ(FileSystem::WriteBytes(GameSaveFile::Path, bytes), ErrorCode::Ok);
    EXPECT_FALSE(GameSaveFile::Exists());
    // A damaged file never replaces the good backup.
    EXPECT_EQ(GameSaveFile::CreateBackup(), ErrorCode::FileNotFound);

    world.NewWorld();
    LogCapture log;
    // Damage to the container is found on opening, before any value reaches the world, so the
    // fallback happens inside LoadState and the caller just gets Ok.
    EXPECT_EQ(GameSaveFile::LoadState(), ErrorCode::Ok);
    EXPECT_EQ(GameVars::GoldCount, N(808));
    EXPECT_EQ(log.Count("Game save file is damaged: File is corrupted"), 1);
}

TEST_F(GameSaveFileTest, DamageInABlockGoesBackToTheCallerWhoLoadsTheBackupIntoAFreshWorld) {
    TestBlock match, relics;
    match.values = {1, 2};
    relics.values = {3};
    match.Register(Block::Match);
    relics.Register(Block::Relics);
    GameVars::GoldCount = N(10);
    ASSERT_EQ(GameSaveFile::SaveState(), ErrorCode::Ok);
    ASSERT_EQ(GameSaveFile::CreateBackup(), ErrorCode::Ok);

    // A valid container whose match block claims far more records than the file holds.
    Engine::BinaryWriter bad;
    bad.WriteU16(8);
    world.Scene().stats.SaveState(bad);
    // The damaged file carries gold 99 and the backup gold 10, so the amount at the end tells
    // which of the two was loaded.
    GameVars::GoldCount = N(99);
    GameVars::SaveState(bad);
    // Claims a million records and ends there. The version, statistics and variables before it are
    // intact, so they are loaded before the match block reports the damage.
    bad.WriteU64(1000000);
    ASSERT_EQ(bad.SaveCompressedFile(GameSaveFile::Path), ErrorCode::Ok);

    world.NewWorld();
    LogCapture log;
    EXPECT_EQ(GameSaveFile::LoadState(), ErrorCode::InvalidData);
    EXPECT_EQ(log.Count("The match block of the run save is damaged"), 1);
    EXPECT_EQ(log.Count("Error deserializing game file: Invalid data"), 1);
    EXPECT_EQ(relics.reads, 0);                                 // reading stopped at the damage
    EXPECT_TRUE(FileSystem::Exists(GameSaveFile::BackupPath)); // not restored by LoadState itself

    // The caller's part: a fresh world, then the backup.
    world.NewWorld();
    // With true, the backup is loaded as well as put back. That needs the new world made just
    // before, since the failed load had already changed the old one.
    EXPECT_EQ(GameSaveFile::RestoreBackup(true), ErrorCode::Ok);
    EXPECT_EQ(GameVars::GoldCount, N(10));
    EXPECT_EQ(match.loaded, match.values);
    EXPECT_EQ(relics.loaded, relics.values);
}

TEST_F(GameSaveFileTest, ABadBackupEndsInAnErrorWithoutLooping) {
    ASSERT_EQ(GameSaveFile::SaveState(), ErrorCode::Ok);
    ASSERT_EQ(FileSystem::Copy(GameSaveFile::Path, GameSaveFile::BackupPath), ErrorCode::Ok);
    // A backup whose variables block is cut short, behind an empty run save.
    Engine::BinaryWriter cut;
    // The content stops 8 bytes into the variables. The container itself is valid, so the damage
    // shows only while the blocks are being read.
    cut.WriteU16(8);
    world.Scene().stats.SaveState(cut);
    cut.WriteU64(1);
    ASSERT_EQ(cut.SaveCompressedFile(GameSaveFile::BackupPath), ErrorCode::Ok);
    ASSERT_EQ(FileSystem::WriteBytes(GameSaveFile::Path, {}), ErrorCode::Ok);
    // The empty run save sends LoadState to the backup, which is put in place and then fails to
    // load. The backup is gone by that time, so there is nothing to try again and the error is
    // returned.
    EXPECT_EQ(GameSaveFile::LoadState(), ErrorCode::InvalidData);
    EXPECT_FALSE(FileSystem::Exists(GameSaveFile::BackupPath));
}

TEST_F(GameSaveFileTest, ExistsOnlyForAFileThatOpensWithContent) {
    EXPECT_FALSE(GameSaveFile::Exists());
    ASSERT_EQ(FileSystem::MakePath(GameSaveFile::Directory), ErrorCode::Ok);
    ASSERT_EQ(FileSystem::WriteBytes(GameSaveFile::Path, {}), ErrorCode::Ok);
    EXPECT_FALSE(GameSaveFile::Exists());
    const std::vector<std::uint8_t> junk = {'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'};
    ASSERT_EQ(FileSystem::WriteBytes(GameSaveFile::Path, junk), ErrorCode::Ok);
    // Having bytes is not enough: the file must open as a container.
    EXPECT_FALSE(GameSaveFile::Exists());
    // A broken file in the way does not stop a save; it is simply replaced.
    ASSERT_EQ(GameSaveFile::SaveState(), ErrorCode::Ok);
    EXPECT_TRUE(GameSaveFile::Exists());

    // The save above had only the junk file to copy, and that did not become a backup.
    EXPECT_FALSE(GameSaveFile::BackupExists());
    ASSERT_EQ(FileSystem::WriteBytes(GameSaveFile::BackupPath, junk), ErrorCode::Ok);
    // Capturing starts after the check on the missing backup, so the counted line belongs to the
    // junk file.
    LogCapture log;
    EXPECT_FALSE(GameSaveFile::BackupExists());
    EXPECT_EQ(log.Count("Back-up game data file could not be opened: File is corrupted"), 1);
}

TEST_F(GameSaveFileTest, RestoreWithoutLoadingAndErase) {
    EXPECT_EQ(GameSaveFile::RestoreBackup(), ErrorCode::FileNotFound);
    GameVars::GoldCount = N(5);
    ASSERT_EQ(GameSaveFile::SaveState(), ErrorCode::Ok);
    GameVars::GoldCount = N(6);
    ASSERT_EQ(GameSaveFile::SaveState(), ErrorCode::Ok);
    const std::vector<std::uint8_t> backup = FileBytes(GameSaveFile::BackupPath);

    LogCapture log;
    // Without an argument only the files change: the backup replaces the run save and nothing is
    // read into the world.
    EXPECT_EQ(GameSaveFile::RestoreBackup(), ErrorCode::Ok);
    EXPECT_EQ(FileBytes(GameSaveFile::Path), backup);
    EXPECT_FALSE(FileSystem::Exists(GameSaveFile::BackupPath));
    EXPECT_EQ(log.Count("Game data restored from back-up (code == OK)"), 1);
    EXPECT_EQ(GameVars::GoldCount, N(6)); // nothing loaded

    // The restore used up the backup, so this save makes a new one and Erase has both files to
    // remove.
    ASSERT_EQ(GameSaveFile::SaveState(), ErrorCode::Ok);
    EXPECT_EQ(GameSaveFile::Erase(), ErrorCode::Ok);
    EXPECT_FALSE(FileSystem::Exists(GameSaveFile::Path));
#ifndef CLATTERMOOR_DEVELOPER_BUILD
    EXPECT_FALSE(FileSystem::Exists(GameSaveFile::BackupPath));
#endif
    // Erasing when there is nothing left is a success, so callers need not check first.
    EXPECT_EQ(GameSaveFile::Erase(), ErrorCode::Ok);
}

TEST_F(GameSaveFileTest, StatisticsReadAloneLeaveTheWorldAlone) {
    world.Scene().stats.BossKills = 4;
    world.Scene().stats.Score = N(777);
    GameVars::GoldCount = N(31);
    ASSERT_EQ(GameSaveFile::SaveState(), ErrorCode::Ok);

    GameScene& idle = world.NewWorld();
    // Reads the statistics from the file into a separate object. The checks below show that
    // neither the scene's statistics nor the gold in memory is touched.
    const std::optional<GameStats> stats = GameSaveFile::GetSaveGameStats();
    ASSERT_TRUE(stats.has_value());
    EXPECT_EQ(stats->BossKills, 4);
    EXPECT_EQ(stats->Score, N(777));
    EXPECT_EQ(idle.stats.BossKills, 0);
    EXPECT_TRUE(GameVars::GoldCount.is_zero());

    RunSaveWorld::RemoveSaves();
    LogCapture log;
    // A missing file gives an empty optional and a log line, not statistics full of zeros.
    EXPECT_FALSE(GameSaveFile::GetSaveGameStats().has_value());
    EXPECT_EQ(log.Count("Cannot read game file at '"), 1);
}

TEST_F(GameSaveFileTest, OlderFixturesLoadWithTheirLayouts) {
    // A fourth-version file: no farming flag, no loot-fairy count, no auto-open flag.
    StoredStats stats;
    stats.WeakKills = 300;
    // This value and the fairy and auto-open values below are set although version 4 does not
    // store them, so the same records can be used for version 7.
    stats.HasFarmingRun = true;
    StoredVars vars;
    vars.SessionId = 12;
    vars.GoldCount = "4500";
    vars.ChestSkipCounter = 4;
    vars.LootFairiesKilled = 9;
    vars.AutoOpenRelicChests = true;
    std::vector<std::uint16_t> matchVersions;
    // Accepts nothing but the marker byte 0xab. If an earlier block read one field too many or too
    // few for its version, the reader would be at the wrong place and the load would fail.
    GameSaveFileSerializer::SetBlock(
        Block::Match, [](Engine::BinaryWriter&) { return ErrorCode::Ok; },
        [&](Engine::BinaryReader& r, std::uint16_t version) {
            matchVersions.push_back(version);
            return r.ReadU8() == 0xab ? ErrorCode::Ok : ErrorCode::InvalidData;
        });
    const auto matchBlock = [](Engine::BinaryWriter& w, std::uint16_t) { w.WriteU8(0xab); };

    ASSERT_EQ(OldRunSaveWriter(4).Statistics(stats).Variables(vars).Block(matchBlock).Save(), ErrorCode::Ok);
    GameScene& four = world.NewWorld();
    // These differ from the 9 and true in the records. Finding 2 and false after loading shows
    // that an older file leaves alone the variables it does not hold.
    GameVars::LootFairiesKilled = 2;
    GameVars::AutoOpenRelicChests = false;
    ASSERT_EQ(GameSaveFile::LoadState(), ErrorCode::Ok);
    EXPECT_EQ(four.stats.WeakKills, 300);
    EXPECT_FALSE(four.stats.HasFarmingRun);
    EXPECT_EQ(Global::SessionId, 12);
    EXPECT_EQ(GameVars::GoldCount, N(4500));
    EXPECT_EQ(GameVars::ChestSkipCounter, 4);
    EXPECT_EQ(GameVars::LootFairiesKilled, 2);
    EXPECT_FALSE(GameVars::AutoOpenRelicChests);
    ASSERT_TRUE(GameSaveFile::GetSaveGameStats().has_value());
    // Reading the statistics alone has to respect the file's version in the same way as a full
    // load.
    EXPECT_FALSE(GameSaveFile::GetSaveGameStats()->HasFarmingRun);

    // A seventh-version file holds all three.
    ASSERT_EQ(OldRunSaveWriter(7).Statistics(stats).Variables(vars).Block(matchBlock).Save(), ErrorCode::Ok);
    GameScene& seven = world.NewWorld();
    ASSERT_EQ(GameSaveFile::LoadState(), ErrorCode::Ok);
    EXPECT_TRUE(seven.stats.HasFarmingRun);
    EXPECT_EQ(GameVars::LootFairiesKilled, 9);
    EXPECT_TRUE(GameVars::AutoOpenRelicChests);
    // The block is given the version of the file, not the current one. There is one entry for each
    // LoadState, so the two statistics-only reads did not touch the match block.
    EXPECT_EQ(matchVersions, (std::vector<std::uint16_t>{4, 7}));
}

TEST_F(GameSaveFileTest, ANewerFileIsReadWithEveryGateOpenAndAWarning) {
    StoredVars vars;
    vars.LootFairiesKilled = 3;
    vars.AutoOpenRelicChests = true;
    // Version 11 is above the 8 that saves are written with. The fields added in later versions
    // are all taken as present, and the load succeeds with only a warning.
    ASSERT_EQ(OldRunSaveWriter(11).Statistics({}).Variables(vars).Save(), ErrorCode::Ok);
    LogCapture log;
    ASSERT_EQ(GameSaveFile::LoadState(), ErrorCode::Ok);
    EXPECT_EQ(GameVars::LootFairiesKilled, 3);
    EXPECT_TRUE(GameVars::AutoOpenRelicChests);
    EXPECT_EQ(log.Count("Game save file has version 11"), 1);
}
