/*
 * Saves, loads, backs up and erases the run save. A save passes its refusal checks, lets listeners
 * flush, backs up the old file, builds the new content in memory and only then writes it. A load
 * reads the version and hands the rest to the serializer for it; a container or version that is
 * damaged leads to LoadBackupInstead, which restores the backup and loads once more. An error from
 * the blocks themselves goes back to the caller without touching the backup.
 */
#include "Util/GameSave/GameSaveFile.h"

#include <chrono>
#include <filesystem>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/Files/FilePaths.h"
#include "Engine/Files/FileSystem.h"
#include "Global/Global.h"
#include "Global/Log.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/GameSave/GameSaveFileSerializer.h"

using Engine::ErrorCode;
using Engine::FileSystem;

namespace {
const Log& Logger() {
    static const Log log("GameSaveFile");
    return log;
}

std::string Absolute(std::string_view path) { return Engine::FilePaths::Globalize(path); }

// The run save is never changed in place (every save renames a new file over it), so the
// backup can be a second name for the last good file: no copy and no second sync of its bytes.
// The new name is put in place by a rename, so a crash leaves the old backup or the new one.
// Where links are not supported the caller copies instead.
bool LinkBackup(std::string_view from, std::string_view to) {
    namespace fs = std::filesystem;
    fs::path source, target;
    if (Engine::FilePaths::Resolve(from, source) != ErrorCode::Ok || Engine::FilePaths::Resolve(to, target) != ErrorCode::Ok)
        return false;
    // The new name sits in the same folder as the target, so the rename stays within one file
    // system.
    fs::path temp = target;
    temp += ".new";
    std::error_code ec;
    // A name left behind by an interrupted run would make create_hard_link fail. A missing one is
    // no error, and ec is set afresh by the next call.
    fs::remove(temp, ec);
    fs::create_hard_link(source, temp, ec);
    if (ec) return false;
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

// The steady clock has no meaningful zero, so only differences count; changes to the system time
// do not disturb them.
std::int64_t NowMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

Engine::Signal<>& GameSaveFile::BeforeSave() {
    // Built on the first call, so listeners can connect at any point of start-up.
    static Engine::Signal<> signal;
    return signal;
}

ErrorCode GameSaveFile::SaveState(bool skipBossCheck) {
    GameScene* scene = Global::GameState();
    // Must come first, since the next two checks read through scene. All refusals return before
    // the disk is touched or listeners are told.
    if (!scene) {
        Logger().Error("Tried to call SaveState(), but there is no active game!");
        return ErrorCode::Busy;
    }
    if (!scene->started) {
        Logger().Error("Tried to call SaveState(), but the game hasn't started!");
        return ErrorCode::Busy;
    }
    if (!skipBossCheck && scene->HasBoss()) {
        Logger().Error("Tried to call SaveState(), but cannot save - boss is active.");
        return ErrorCode::Busy;
    }
    if (GameScene::IsGameOver) {
        Logger().Error("Tried to call SaveState(), but cannot save - game is over!");
        return ErrorCode::Busy;
    }

    const std::int64_t start = NowMicroseconds();
    if (!FileSystem::IsDirectory(Directory)) {
        const ErrorCode err = FileSystem::MakePath(Directory);
        if (err != ErrorCode::Ok) {
            Logger().Error("Failed to create save directory '{}': {}", Absolute(Directory), Log::ErrorCodeToString(err));
            return err;
        }
        Logger().Info("Save file directory '{}' created.", Absolute(Directory));
    }

    // Emitted before serializing, so that what listeners flush is part of this save.
    BeforeSave().Emit();
    // Has to run while Path still names the previous save. Its result does not stop the save: on
    // the very first one there is no file to back up and it returns FileNotFound.
    CreateBackup();

    // The whole content is built first: a block that fails leaves the file on disk untouched.
    Engine::BinaryWriter writer;
    // Stands ahead of all blocks because readers need it to choose a serializer.
    writer.WriteU16(GameSaveFileSerializer::SaveFileVersion);
    const ErrorCode err = GameSaveFileSerializer::Latest().Serialize(writer);
    if (err != ErrorCode::Ok) {
        Logger().Error("Error serializing game file: {}", Log::ErrorCodeToString(err));
        return err;
    }
    const ErrorCode written = writer.SaveCompressedFile(Path);
    if (written != ErrorCode::Ok) {
        Logger().Error("Cannot write to game file at '{}': {}", Absolute(Path), Log::ErrorCodeToString(written));
        return written;
    }
    Logger().Info("Game state saved successfully to '{}'.", Absolute(Path));
    Logger().Debug("Took {} usec to save.", NowMicroseconds() - start);
    return ErrorCode::Ok;
}

// Returns FileCorrupt when no usable backup exists, which callers can tell apart from the
// FileNotFound of a run that was never saved.
ErrorCode GameSaveFile::LoadBackupInstead() {
    if (BackupExists()) return RestoreBackup(true);
    Logger().Error("Back-up file does not exist.");
    return ErrorCode::FileCorrupt;
}

ErrorCode GameSaveFile::LoadState() {
    if (!FileSystem::Exists(Path)) {
        Logger().Warn("LoadState() failed: save file not found.");
        return ErrorCode::FileNotFound;
    }
    const std::int64_t start = NowMicroseconds();
    Engine::BinaryReader reader;
    const ErrorCode opened = reader.OpenCompressedFile(Path);
    // Only proven damage falls back to the backup. Other errors are returned as they are, so a
    // file that merely could not be read is not overwritten with older data.
    if (opened == ErrorCode::FileCorrupt) {
        Logger().Error("Game save file is damaged: {}", Log::ErrorCodeToString(opened));
        return LoadBackupInstead();
    }
    if (opened != ErrorCode::Ok) {
        Logger().Error("Cannot read game file at '{}': {}", Absolute(Path), Log::ErrorCodeToString(opened));
        return opened;
    }
    if (reader.GetLength() == 0) {
        Logger().Error("Game save file is empty (length == 0)!");
        return LoadBackupInstead();
    }

    const std::uint16_t version = reader.ReadU16();
    // Content of a single byte fails the read, and 0 is no format version, as they start at 1.
    if (reader.HasFailed() || version == 0) {
        Logger().Error("Game save file is damaged: no valid format version.");
        return LoadBackupInstead();
    }
    if (version > GameSaveFileSerializer::SaveFileVersion)
        Logger().Warn("Game save file has version {}, newer than {}; reading it with every version gate open.",
                      version, GameSaveFileSerializer::SaveFileVersion);

    // The reader now stands just past the two version bytes, where the first block begins.
    const ErrorCode err = GameSaveFileSerializer::FromVersionNumber(version).Deserialize(reader);
    if (err != ErrorCode::Ok) Logger().Error("Error deserializing game file: {}", Log::ErrorCodeToString(err));
    else Logger().Info("Game state loaded successfully from '{}'.", Absolute(Path));
    Logger().Debug("Took {} usec to load.", NowMicroseconds() - start);
    return err;
}

bool GameSaveFile::Exists() {
    if (!FileSystem::Exists(Path)) return false;
    // Opening the container tests its content, not just its name, so a damaged save counts as
    // absent here.
    Engine::BinaryReader reader;
    return reader.OpenCompressedFile(Path) == ErrorCode::Ok && reader.GetLength() > 0;
}

// A save that is already missing counts as erased and gives Ok. Builds with
// CLATTERMOOR_DEVELOPER_BUILD defined keep the backup.
ErrorCode GameSaveFile::Erase() {
#ifndef CLATTERMOOR_DEVELOPER_BUILD
    if (FileSystem::Exists(BackupPath)) DeleteBackup();
#endif
    if (FileSystem::Exists(Path)) return FileSystem::Remove(Path);
    return ErrorCode::Ok;
}

ErrorCode GameSaveFile::CreateBackup() {
    // Exists also refuses a save that does not open, so a damaged file never takes the place of a
    // good backup.
    if (!Exists()) {
        Logger().Warn("Cannot create back-up: file not found.");
        return ErrorCode::FileNotFound;
    }
    // The copy runs only when no link could be made.
    const ErrorCode err = LinkBackup(Path, BackupPath) ? ErrorCode::Ok : FileSystem::Copy(Path, BackupPath);
    if (err != ErrorCode::Ok)
        Logger().Error("Failed to create back-up file '{}': {}", Absolute(BackupPath), Log::ErrorCodeToString(err));
    else Logger().Info("Game data successfully backed up to '{}'.", Absolute(BackupPath));
    return err;
}

ErrorCode GameSaveFile::DeleteBackup() { return FileSystem::Remove(BackupPath); }

bool GameSaveFile::BackupExists() {
    if (!FileSystem::Exists(BackupPath)) return false;
    Engine::BinaryReader reader;
    const ErrorCode err = reader.OpenCompressedFile(BackupPath);
    if (err != ErrorCode::Ok) {
        Logger().Warn("Back-up game data file could not be opened: {}", Log::ErrorCodeToString(err));
        return false;
    }
    return reader.GetLength() > 0;
}

ErrorCode GameSaveFile::RestoreBackup(bool loadAfterwards) {
    // Tested before the copy, so a backup that does not open is never put over the save.
    if (!BackupExists()) {
        Logger().Error("RestoreBackup failed: file not found.");
        return ErrorCode::FileNotFound;
    }
    Logger().Info("Attempting to restore from back-up...");
    const ErrorCode copied = FileSystem::Copy(BackupPath, Path);
    if (copied != ErrorCode::Ok) {
        Logger().Error("Failed to restore game data from back-up: {}", Log::ErrorCodeToString(copied));
        return copied;
    }
    // Deleted before the second load, so a bad backup ends in an error and never loops.
    const ErrorCode removed = DeleteBackup();
    if (removed != ErrorCode::Ok)
        Logger().Error("Failed to remove back-up file after copying back-up to file: {}", Log::ErrorCodeToString(removed));
    if (!loadAfterwards) {
        Logger().Info("Game data restored from back-up (code == OK)");
        return ErrorCode::Ok;
    }
    // With the backup gone, a restored file without a valid version leads LoadState to
    // LoadBackupInstead, which finds nothing and returns FileCorrupt.
    const ErrorCode err = LoadState();
    Logger().Info("Restoring from back-up finished. (error = {})", Log::ErrorCodeToString(err));
    return err;
}

// Never turns to the backup: a save that cannot be opened or has no valid version gives no
// statistics.
std::optional<GameStats> GameSaveFile::GetSaveGameStats() {
    Engine::BinaryReader reader;
    const ErrorCode opened = reader.OpenCompressedFile(Path);
    if (opened != ErrorCode::Ok) {
        Logger().Error("Cannot read game file at '{}': {}", Absolute(Path), Log::ErrorCodeToString(opened));
        return std::nullopt;
    }
    const std::uint16_t version = reader.ReadU16();
    if (reader.HasFailed() || version == 0) return std::nullopt;
    // Statistics are the first block, so no other block has to be read to reach them.
    return GameSaveFileSerializer::FromVersionNumber(version).DeserializedGameStats(reader);
}
