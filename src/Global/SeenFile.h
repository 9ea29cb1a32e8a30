// What the player has met at least once: the relics seen, the bosses seen and three first-time
// flags. The profile owns the one seen-file (Seen of MetaData, also Seen of Global), loads it
// just before the profile and saves it just after.
//
// File "save/seen.sav" in the user data folder, no backup: the engine's compressed container
// holding one compact JSON object with, in this order, "SeenRelics" (array of texts, in the
// order first seen), "SeenBosses" (the same), "FirstSuperBossSeen", "AllInDialogSeen",
// "LootFairySeen" (booleans). A missing array reads as empty, a missing flag as false;
// duplicate and non-text entries of the arrays are skipped. A file that is there but cannot be
// read is kept as "save/seen.sav.damaged" (Util/DamagedFile.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Object.h"

using Engine::ErrorCode;

class SeenFile : public Engine::Object {
public:
    static constexpr const char* DefaultPath = "user://save/seen.sav";

    const std::vector<std::string>& SeenRelics() const { return _SeenRelics; }
    const std::vector<std::string>& SeenBosses() const { return _SeenBosses; }

    void MarkRelicAsSeen(const std::string& relic_key);
    bool IsRelicSeen(const std::string& relic_key) const;
    std::int64_t GetNumberOfRelicsSeen() const { return static_cast<std::int64_t>(_SeenRelics.size()); }
    void MarkBossAsSeen(const std::string& boss_key);
    bool IsBossSeen(const std::string& boss_key) const;
    // Empties both lists and clears the first-super-boss and all-in flags; the loot-fairy flag
    // stays.
    void MarkAllAsUnseen();

    bool GetFirstSuperBossSeen() const { return _FirstSuperBossSeen; }
    void SetFirstSuperBossSeen(bool seen);
    bool GetAllInDialogSeen() const { return _AllInDialogSeen; }
    void SetAllInDialogSeen(bool seen);
    bool GetLootFairySeen() const { return _LootFairySeen; }
    void SetLootFairySeen(bool seen);

    bool HasChanges() const { return _Changed; }

    ErrorCode Load(const std::string& file_path = DefaultPath);
    // Writes only after a change.
    ErrorCode Save(const std::string& file_path = DefaultPath);
    // MarkAllAsUnseen, then Save with auto_save.
    ErrorCode Reset(bool auto_save = true);

private:
    std::vector<std::string> _SeenRelics;
    std::vector<std::string> _SeenBosses;
    bool _FirstSuperBossSeen = false;
    bool _AllInDialogSeen = false;
    bool _LootFairySeen = false;
    bool _Changed = false;
    std::string _DamagedPath; // a damaged file that could not be copied aside: moved before the next save
};
