// The run save: the whole state of the running run in "save/game.sav" of the user folder,
// with one backup "save/game.sav.bak" refreshed from the last good file before every write.
// Saving builds the whole content in memory and writes it crash-safely (temporary file, then
// rename), so a crash or a failed block leaves the previous file whole. The backup is made a
// second name (hard link) of the last good file where the file system allows it, else a copy:
// nothing may ever write "save/game.sav" in place.
//
// File: the engine's compressed container (FastLZ blocks with a CRC over the content; see
// Engine/Compression/CompressedFile.h). Content, little-endian:
//   uint16  format version, 8 (SaveFileVersion)
//   blocks  in slot order (see GameSaveFileSerializer): statistics, variables, match, basic
//           upgrades, elite upgrades, train, relics; no lengths, counts or checksums between
// Versions the blocks gate on: 1 chest counts and free rolls as uint64, no skip bytes; <= 2
// the older elite-upgrade list; 4 creature behaviour state and the loot-fairy spawner; 5 the
// loot-fairy count, the merge list and extra lives; 6 the farming-run flag; 7 the auto-open
// flag; 8 carriage star levels as uint32. A newer file is read with every gate open.
//
// Damage (a container that fails its check, content too short for the version) counts like an
// empty file: the backup is restored and loaded. Damage inside a block is returned to the
// caller, which throws the half-loaded world away and loads the backup into a fresh one.
#pragma once

#include <optional>
#include <string_view>

#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Signal.h"
#include "Global/GameStats.h"

class GameSaveFile {
public:
    static constexpr std::string_view Directory = "user://save";
    static constexpr std::string_view Path = "user://save/game.sav";
    static constexpr std::string_view BackupPath = "user://save/game.sav.bak";

    // Refused with Busy when there is no world, the run has not started, a boss is alive (unless
    // the check is skipped) or the run is over; nothing is written then.
    static Engine::ErrorCode SaveState(bool skipBossCheck = false);
    // Reads the run save into the current world.
    static Engine::ErrorCode LoadState();
    // The run save exists, opens and has content.
    static bool Exists();
    static Engine::ErrorCode Erase();
    static Engine::ErrorCode CreateBackup();
    static Engine::ErrorCode DeleteBackup();
    static bool BackupExists();
    static Engine::ErrorCode RestoreBackup(bool loadAfterwards = false);
    // The stored run's statistics, read alone; the current world is untouched.
    static std::optional<GameStats> GetSaveGameStats();

    // Emitted by every save that is not refused, before anything is written: holders of
    // buffered state (the side bar's gold) flush it here.
    static Engine::Signal<>& BeforeSave();

private:
    static Engine::ErrorCode LoadBackupInstead();
};
