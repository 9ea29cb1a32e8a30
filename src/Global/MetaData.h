// The lasting profile: experience and level, the level table and everything unlocked, the
// bests per difficulty, lifetime totals, tickets, tutorial flags, queued achievement awards,
// the highest star level per carriage kind and the last mode choices. One object for the
// whole process (Meta of Global); it owns the seen-file (Seen of Global).
//
// File "save/meta.sav" in the user data folder: the engine's compressed container
// (Engine/Compression/CompressedFile.h) holding one compact JSON object, no version field,
// members written in this order (reading takes them in any order, missing ones as noted):
//   "Tutorials"            object, tutorial key -> bool                 (missing: unchanged)
//   "Records"              object, "0".."4" (Easy..Impossible) -> record (missing: unchanged)
//                          record: "BestTime" real, "HighestKills" int, "HighestScore" text,
//                          "HighestStarLevel" int, "HighestGoldCollected" text (missing: 0)
//   "HighestEXPEarned", "HighestTicketsEarned"  int                      (missing: 0)
//   "TotalCreaturesKilled" text, base-10 big number                     (missing: 0)
//   "TotalBossesKilled"    int (negative reads as the 64-bit maximum)   (missing: 0)
//   "TotalGoldCollected"   text, base-10 big number                     (missing: 0)
//   "LastSelectedGameSettings"  object (GameModeSettings.h)             (missing: defaults)
//   "PendingUnlockableNotifications", "UnlockedItems"  arrays of unlock records
//                          (UnlockableNotification.h)                   (missing: empty)
//   "DelayShowAchievement" array of {"Key" text, "IsGroup" bool, "Increment" int}, oldest first
//   "CarriageLevels"       object, carriage key -> int                  (missing: unchanged)
//   "Boons"                object, boon key -> level, in the boon table's order (BoonDb.h)
//                          (missing: every boon keeps its level)
//   "EXP", "Tickets"       int (negative reads as 2^61)                 (missing: 0)
//   "BestTimeImpossibleMode"  real                                      (missing: 0)
// Older forms still read: big numbers stored as JSON numbers (a fraction is dropped, a
// negative one reads as 0), and the five record members at the top level (the single-set
// form), merged into the Easy set by keeping the larger value.
// Before a write that follows a change the backups rotate in "save/backups/": "meta.sav.bak0"
// (newest, the file as it was before the write) to "meta.sav.bak4" (oldest), unless the
// setting create_backup_file is off. The game never reads them. A profile that exists but
// could not be read is copied to "save/meta.sav.damaged" before the first write replaces it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Signal.h"
#include "Global/GameModeSettings.h"
#include "Global/GameRecords.h"
#include "Global/Platform/DelayedAchievementDisplay.h"
#include "Global/Global.h"
#include "Global/SeenFile.h"
#include "Global/UnlockableNotification.h"
#include "Util/LargeNumber.h"

using Engine::ErrorCode;

class GameStats;
class Log;
class MetaDataTestAccess; // tests only: fills the lists past what a load would keep

class MetaData : public Engine::Object {
public:
    static constexpr const char* Directory = "user://save/";
    static constexpr const char* DefaultPath = "user://save/meta.sav";
    static constexpr const char* BackupDirectoryName = "backups/";
    static constexpr int BackupCount = 5;
    static constexpr const char* DamagedSuffix = ".damaged";
    static constexpr double BaseExp = 40.0;
    // Replacements for totals that would leave the 64-bit range.
    static constexpr std::int64_t OverflowEarned = std::int64_t{1} << 61;
    static constexpr std::int64_t OverflowExpTotal = std::int64_t{1} << 62;
    // Oversized lists are cleared (or offered for clean-up) after loading.
    static constexpr std::size_t MaxPendingNotifications = 1000;
    static constexpr std::size_t MaxDelayedAchievements = 1000;
    static constexpr std::size_t EmergencyCleanupUnlockedItems = 1000;
    // Star level every kind must have reached for the right-hand relic.
    static constexpr std::int64_t RightHandLevelRequired = 4;

    static constexpr const char* Feature_AllIn = "all_in";
    static constexpr const char* Feature_Speed3x = "speed_3x";
    static constexpr const char* Feature_Insane = "insane";
    static constexpr const char* Feature_Impossible = "impossible";
    static const std::vector<std::string>& Features();
    static const std::vector<std::string>& TutorialKeys();

    // The best results of one difficulty.
    struct RecordSet {
        double BestTime = 0.0;
        std::int64_t HighestKills = 0;
        LargeNumber HighestScore;
        std::int64_t HighestStarLevel = 0;
        LargeNumber HighestGoldCollected;
        bool operator==(const RecordSet&) const = default;
    };
    static const std::vector<std::string>& RecordScoreKeys();

    // What the profile needs of services that live elsewhere: toasts and prompts, the
    // achievement store, the carriage, relic and power-up tables, the boon table and the
    // tutorial bubbles. Toasts, tutorial bubbles, the achievement store and the boon table (BoonDb) are connected from
    // the start (ToastRunner, TutorialRunner, the installed PlatformAPI); the other services connect their entry when
    // they exist. An empty entry means "not there": no toast or prompt, no platform layer,
    // every table key accepted, boons kept as read from the file, no tutorial shown.
    struct CarriageKind {
        std::string Key;
        bool MergeOnly = false;
    };
    struct Services {
        std::function<void(const std::string& text)> ShowToast;
        std::function<void(const std::string& text, std::function<void(bool yes)> answered)> PromptYesNo;
        std::function<void(const std::string& text)> ShowQuickInfo;

        std::function<bool()> IsPlatformInstalled;
        std::function<bool(const std::string& key)> IsAchieved;
        std::function<void(const std::string& key, std::int64_t value)> SetAchievementValue;
        std::function<void(const std::string& group, std::int64_t value)> SetAchievementGroupValue;

        std::function<bool(const std::string& key)> HasCarriage;
        std::function<std::vector<CarriageKind>()> CarriageKinds;
        std::function<bool(const std::string& key)> HasRelic;
        std::function<std::optional<std::string>(const std::string& key)> RelicDescription;
        std::function<bool(const std::string& key)> HasPowerUp;

        std::function<nlohmann::ordered_json()> BoonsToJSON;
        std::function<void(const nlohmann::ordered_json& boons)> BoonsLoadFromJSON;
        // Sets every boon to level 0 and gives the tickets their levels cost.
        std::function<std::int64_t()> ResetAllBoons;

        std::function<void(const std::string& key)> ShowTutorial;

        bool HasPlatform() const { return IsPlatformInstalled && IsPlatformInstalled(); }
    };
    static Services& Links();
    // The profile's and the seen-file's error toasts, filled with {file} (the name of the file
    // at `path`, without its folder) and {error}, both escaped so they show as plain text.
    static void ShowFileToast(const char* key, const std::string& path, const std::string& error);

    MetaData();
    ~MetaData() override;

    // ---- level and experience ----
    // Reads as the level of EXP; assigning a level moves EXP to the start of that level.
    class LevelValue {
    public:
        operator std::int64_t() const; // NOLINT: reads like the number it stands for
        LevelValue& operator=(std::int64_t level);
        LevelValue(const LevelValue&) = delete;

    private:
        friend class MetaData;
        explicit LevelValue(MetaData& owner) : _Owner(owner) {}
        MetaData& _Owner;
    };
    LevelValue Level{*this};

    std::int64_t GetEXP() const { return _EXP; }
    void SetEXP(std::int64_t exp);
    static std::int64_t GetLevelFromExp(std::int64_t experience);
    // Total EXP at which the level starts; a negative level means the one after the current.
    std::int64_t GetExpRequiredForLevel(std::int64_t target_level = -1) const;
    // [EXP gained inside the current level, EXP span of the current level].
    std::pair<std::int64_t, std::int64_t> GetCurrentLevelProgress() const;

    // ---- unlocks ----
    const std::map<std::int64_t, UnlockableNotification>& UnlockableItems() const { return _UnlockableItems; }
    std::int64_t MaxLevelForUnlockableItems() const;
    const std::vector<UnlockableNotification>& OtherUnlockables() const { return _OtherUnlockables; }
    const std::vector<UnlockableNotification>& UnlockedItems() const { return _UnlockedItems; }

    // True for every item that no unlock table names. The third argument does not change it.
    bool IsUnlocked(UnlockableType type, const std::string& key, bool explicitly_require_unlocked = false) const;
    bool IsFeatureUnlocked(const std::string& key, bool explicitly = false) const;
    bool IsRelicUnlocked(const std::string& key, bool explicitly = false) const;
    bool IsBoonsMenuUnlocked() const;
    std::optional<UnlockableNotification> GetUnlockedItem(UnlockableType type, const std::string& key) const;
    // False (nothing changed) when the item is unlocked already, unless forced.
    bool Unlock(UnlockableNotification unlockable, bool force = false);
    // Grants every row of the level table up to the level (the player's when 0 or less) that
    // is not granted yet.
    void UnlockThingsForCurrentLevel(std::int64_t override_level = -1);
    std::vector<UnlockableNotification> GetPendingUnlockableNotifications() const { return _PendingUnlockableNotifications; }
    void MarkUnlockableNotificationAsViewed(const UnlockableNotification& notification);
    // Drops every pending notification (the unlocks stay unlocked) and marks the profile changed.
    void ClearPendingUnlockableNotifications();

    // ---- carriages seen, right-hand relic, difficulties ----
    bool IsCarriageSeen(const std::string& carriage_key) const { return GetHighestLevelOfCarriage(carriage_key) > 0; }
    std::int64_t GetHighestLevelOfCarriage(const std::string& carriage_key) const;
    void SetHighestLevelOfCarriage(const std::string& carriage_key, std::int64_t level);
    const std::map<std::string, std::int64_t>& CarriageLevels() const { return _CarriageLevels; }
    static std::int64_t GetNumberOfCarriagesSeenAndUnlocked();
    bool IsRequirementMetToUnlockRightHandRelic() const;
    std::int64_t GetRightHandManUnlockProgress() const;
    void CheckUnlockRightHandMan();
    void CheckUnlockDifficulties();

    // ---- records, totals, tickets ----
    // The set of every difficulty, Easy to Impossible.
    const std::map<Global::Difficulty, RecordSet>& Records() const { return _Records; }
    RecordSet& RecordsOf(Global::Difficulty difficulty);
    // The set of the difficulty selected in the mode settings.
    double GetBestTime() const;
    void SetBestTime(double seconds);
    std::int64_t GetHighestKills() const;
    void SetHighestKills(std::int64_t kills);
    LargeNumber GetHighestScore() const;
    void SetHighestScore(const LargeNumber& score);
    std::int64_t GetHighestStarLevel() const;
    void SetHighestStarLevel(std::int64_t level);
    LargeNumber GetHighestGoldCollected() const;
    void SetHighestGoldCollected(const LargeNumber& gold);

    double GetBestTimeImpossibleMode() const { return _BestTimeImpossibleMode; }
    void SetBestTimeImpossibleMode(double seconds);
    std::int64_t GetHighestEXPEarned() const { return _HighestEXPEarned; }
    void SetHighestEXPEarned(std::int64_t exp);
    std::int64_t GetHighestTicketsEarned() const { return _HighestTicketsEarned; }
    void SetHighestTicketsEarned(std::int64_t tickets);
    const LargeNumber& GetTotalCreaturesKilled() const { return _TotalCreaturesKilled; }
    void SetTotalCreaturesKilled(const LargeNumber& kills);
    const LargeNumber& GetTotalGoldCollected() const { return _TotalGoldCollected; }
    void SetTotalGoldCollected(const LargeNumber& gold);
    std::int64_t GetTotalBossesKilled() const { return _TotalBossesKilled; }
    // A negative count stores the 64-bit maximum.
    void SetTotalBossesKilled(std::int64_t bosses);
    std::int64_t GetTickets() const { return _Tickets; }
    void SetTickets(std::int64_t tickets);
    void AddCreatureKilledToTotal();
    void AddGoldCollectedToTotalLargeNumber(const LargeNumber& amount);

    GameModeSettings LastSelectedGameSettings;

    // Books a finished run once; a second call for the same statistics returns an empty
    // record. Never saves.
    GameRecords RecordSession(GameStats& stats);

    // ---- tutorials and queued achievement awards ----
    const std::map<std::string, bool>& Tutorials() const { return _Tutorials; }
    void ShowTutorial(const std::string& key, bool mark_as_seen = true);
    void MarkTutorialAsSeen(const std::string& key, bool is_seen = true);
    void MarkAllTutorialsAsNotSeen();
    const DelayedAchievementDisplay::Queue& DelayShowAchievement() const { return _DelayShowAchievement; }
    void ShowAllDelayedAchievements();
    bool ShowOneDelayedAchievementInGroup(const std::string& group_key);

    // ---- file ----
    ErrorCode Load(const std::string& full_file_path = DefaultPath);
    // Writes the profile when it changed, then saves the seen-file.
    ErrorCode Save(const std::string& full_file_path = DefaultPath);
    ErrorCode CreateBackup(const std::string& full_file_path = DefaultPath);
    static std::string BackupPath(const std::string& full_file_path, int index);
    static LargeNumber LoadLegacyFieldAsLargeNumber(const std::string& key, const nlohmann::ordered_json& object);
    nlohmann::ordered_json ToJSON() const;

    void Reset(bool auto_save = false);
    void ResetLevels(bool auto_save = false);
    std::int64_t ResetBoons(bool refund_tickets = true, bool auto_save = false);
    void ResetScores(bool auto_save = false);

    void MarkChanges() { _Changed = true; }
    bool HasChanges() const { return _Changed; }

    // The compressed JSON object files of the profile and the seen-file. `file_word` and
    // `content_word` name them in log lines ("Metadata file", "metadata"). Errors are logged
    // and toasted.
    static ErrorCode ReadJsonFile(const std::string& path, std::string_view file_word, std::string_view content_word,
                                  const Log& log, nlohmann::ordered_json& out);
    static ErrorCode WriteJsonFile(const std::string& path, const nlohmann::ordered_json& object, const Log& log);
    // Before the first write over a file that was there but could not be read: keeps it as
    // path + DamagedSuffix (DamagedFile::KeepAside) and toasts when that fails: the caller
    // then must not write.
    static ErrorCode KeepDamagedFileAside(const std::string& path, std::string_view what, const Log& log);

    // Emitted once per level gained while a run is recorded (not for a gain of 100,000 or more).
    Engine::Signal<std::int64_t> LeveledUp;

    SeenFile Seen;

private:
    friend class MetaDataTestAccess;
    void BuildUnlockTables();
    void _UpdateSeenRelics();
    void _LoadLegacyScores(const nlohmann::ordered_json& json);
    void _CleanupSaveFile();
    void _DoCleanup();
    ErrorCode _KeepDamagedFileAside(const std::string& path);
    void AddTicketsSaturated(std::int64_t tickets);

    std::int64_t _EXP = 0;
    std::map<std::int64_t, UnlockableNotification> _UnlockableItems;
    std::vector<UnlockableNotification> _OtherUnlockables;
    std::vector<UnlockableNotification> _UnlockedItems;
    std::vector<UnlockableNotification> _PendingUnlockableNotifications;
    std::map<std::string, std::int64_t> _CarriageLevels;
    std::map<Global::Difficulty, RecordSet> _Records;
    double _BestTimeImpossibleMode = 0.0;
    std::int64_t _HighestEXPEarned = 0;
    std::int64_t _HighestTicketsEarned = 0;
    LargeNumber _TotalCreaturesKilled;
    LargeNumber _TotalGoldCollected;
    std::int64_t _TotalBossesKilled = 0;
    std::int64_t _Tickets = 0;
    std::map<std::string, bool> _Tutorials;
    DelayedAchievementDisplay::Queue _DelayShowAchievement;
    // The boons as read, written back unchanged while no boon table is connected.
    nlohmann::ordered_json _StoredBoons;

    bool _Changed = false;
    // The file on disk failed to load; keep it aside before it is first overwritten.
    bool _KeepDamagedFile = false;
    // Backups already hold the file on disk (a write after them failed): don't rotate again.
    bool _BackupsHoldCurrentFile = false;
};
