/*
 * Keeps two ordered key lists and three flags in memory and moves them to and from one JSON file.
 * Marking and flag calls change the memory copy and raise _Changed only when something really
 * differs; Save writes only while _Changed is up, and lowers it after a successful write. Load
 * replaces all the state on success and leaves it alone on failure. _DamagedPath links the two: a
 * failed Load may set it, and Save must then move that file away before writing over it.
 */
#include "Global/SeenFile.h"

#include <algorithm>

#include "Engine/Files/FilePaths.h"
#include "Engine/Files/FileSystem.h"
#include "Global/Log.h"
#include "Global/MetaData.h"
#include "Util/DamagedFile.h"

namespace {
const Log& Logger() {
    static const Log log("SeenFile");
    return log;
}

// Linear search, which lets the lists keep the order in which keys were first seen.
bool Contains(const std::vector<std::string>& list, const std::string& key) {
    return std::find(list.begin(), list.end(), key) != list.end();
}

// The array's texts in order, without duplicates; anything else is logged and skipped.
std::vector<std::string> ReadKeys(const nlohmann::ordered_json& json, const char* member) {
    // For example, ["a", 3, "a", "b"] gives a, b: the number is logged as an error, the second "a"
    // as a warning, and reading goes on.
    std::vector<std::string> keys;
    const auto it = json.find(member);
    if (it == json.end()) return keys;
    if (!it->is_array()) {
        Logger().Error("Bad data in '{}': not an array: {}", member, it->dump());
        return keys;
    }
    for (const auto& entry : *it) {
        if (!entry.is_string()) {
            Logger().Error("Bad entry in '{}' skipped: {}", member, entry.dump());
            continue;
        }
        std::string key = entry.get<std::string>();
        if (Contains(keys, key)) {
            Logger().Warn("Duplicate entry in '{}' skipped: {}", member, key);
            continue;
        }
        keys.push_back(std::move(key));
    }
    return keys;
}

// The type test comes before get, so a number or text under this name reads as false instead of
// throwing.
bool ReadFlag(const nlohmann::ordered_json& json, const char* member) {
    const auto it = json.find(member);
    return it != json.end() && it->is_boolean() && it->get<bool>();
}
} // namespace

void SeenFile::MarkRelicAsSeen(const std::string& relic_key) {
    if (IsRelicSeen(relic_key)) return;
    Logger().Debug("Relic '{}' marked as seen.", relic_key);
    _SeenRelics.push_back(relic_key);
    // Runs after the push, so the value sent is the new total: with 4 relics already seen, a fifth
    // sends 5. Without a platform only the list grows.
    if (const auto& set = MetaData::Links().SetAchievementValue; set && MetaData::Links().HasPlatform())
        set("allrelics", GetNumberOfRelicsSeen());
    _Changed = true;
}

bool SeenFile::IsRelicSeen(const std::string& relic_key) const { return Contains(_SeenRelics, relic_key); }

void SeenFile::MarkBossAsSeen(const std::string& boss_key) {
    if (IsBossSeen(boss_key)) return;
    Logger().Info("Boss '{}' marked as seen.", boss_key);
    _SeenBosses.push_back(boss_key);
    _Changed = true;
}

bool SeenFile::IsBossSeen(const std::string& boss_key) const { return Contains(_SeenBosses, boss_key); }

void SeenFile::MarkAllAsUnseen() {
    // Must look at the lists before they are cleared; the two setters below raise _Changed for
    // their own flags.
    if (!_SeenRelics.empty() || !_SeenBosses.empty()) _Changed = true;
    _SeenRelics.clear();
    _SeenBosses.clear();
    SetAllInDialogSeen(false);
    SetFirstSuperBossSeen(false);
}

void SeenFile::SetFirstSuperBossSeen(bool seen) {
    if (_FirstSuperBossSeen != seen) _Changed = true;
    _FirstSuperBossSeen = seen;
}

void SeenFile::SetAllInDialogSeen(bool seen) {
    if (_AllInDialogSeen != seen) _Changed = true;
    _AllInDialogSeen = seen;
}

void SeenFile::SetLootFairySeen(bool seen) {
    if (_LootFairySeen != seen) _Changed = true;
    _LootFairySeen = seen;
}

// Without auto_save the result is Ok and the cleared state waits in memory, with _Changed up if
// anything differed, for a later Save.
ErrorCode SeenFile::Reset(bool auto_save) {
    MarkAllAsUnseen();
    return auto_save ? Save() : ErrorCode::Ok;
}

ErrorCode SeenFile::Load(const std::string& file_path) {
    nlohmann::ordered_json json;
    if (const ErrorCode err = MetaData::ReadJsonFile(file_path, "Seen file", "seen file", Logger(), json); err != ErrorCode::Ok) {
        // A file that is simply absent needs no copy. One that exists but failed to load is copied
        // aside at once; if that fails, its path is remembered so that Save does not overwrite the
        // only copy.
        if ((err != ErrorCode::FileNotFound || Engine::FileSystem::Exists(file_path)) &&
            !DamagedFile::CopyAside(file_path, "seen file", Logger()))
            _DamagedPath = file_path;
        return err;
    }
    _DamagedPath.clear();
    _SeenRelics = ReadKeys(json, "SeenRelics");
    _SeenBosses = ReadKeys(json, "SeenBosses");
    _FirstSuperBossSeen = ReadFlag(json, "FirstSuperBossSeen");
    _AllInDialogSeen = ReadFlag(json, "AllInDialogSeen");
    _LootFairySeen = ReadFlag(json, "LootFairySeen");
    _Changed = false;
    Logger().Info("Loaded seen file '{}'.", file_path);
    return ErrorCode::Ok;
}

ErrorCode SeenFile::Save(const std::string& file_path) {
    if (!_Changed) {
        Logger().Debug("No changes detected in seen file '{}'; Save skipped.", file_path);
        return ErrorCode::Ok;
    }
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["SeenRelics"] = _SeenRelics;
    json["SeenBosses"] = _SeenBosses;
    json["FirstSuperBossSeen"] = _FirstSuperBossSeen;
    json["AllInDialogSeen"] = _AllInDialogSeen;
    json["LootFairySeen"] = _LootFairySeen;
    // If the damaged file cannot be moved, Save stops before writing. _Changed and _DamagedPath
    // both stay set, so the next Save tries again.
    if (file_path == _DamagedPath) {
        if (const ErrorCode err = MetaData::KeepDamagedFileAside(file_path, "seen file", Logger()); err != ErrorCode::Ok)
            return err;
        _DamagedPath.clear();
    }
    if (const ErrorCode err = MetaData::WriteJsonFile(file_path, json, Logger()); err != ErrorCode::Ok) return err;
    _Changed = false;
    Logger().Info("Seen file '{}' saved.", file_path);
    return ErrorCode::Ok;
}
