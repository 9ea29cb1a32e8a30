/*
 * Holds the player's lasting progress in memory and moves it to and from one compressed JSON file.
 * A finished run enters through RecordSession, which raises records, adds experience and tickets
 * and grants unlocks; the level is not stored but worked out from the experience total. Changes
 * set a flag that Save tests, and Save writes the JSON text after rotating the backups. Load reads
 * the same keys back and falls back value by value where the data is bad. Toasts, the platform and
 * the train, relic and boon tables are reached through the functions in Links.
 */
#include "Global/MetaData.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <filesystem>
#include <limits>

#include "Engine/Compression/CompressedFile.h"
#include "Engine/Core/Clock.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Files/FilePaths.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Files/Json.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/RichTextParser.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Boons/BoonDb.h"
#include "Global/GameConfig.h"
#include "Global/GameStats.h"
#include "Global/Log.h"
#include "Global/Platform/AchievementDb.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Relics/CogWheelRelic.h"
#include "Global/Relics/RelicDb.h"
#include "UI/Components/ToastRunner.h"
#include "UI/Game/TutorialRunner.h"
#include "Util/DamagedFile.h"
#include "Util/NumberFormat.h"

using json = nlohmann::ordered_json;
using Difficulty = Global::Difficulty;

namespace {
const Log& Logger() {
    static const Log log("MetaData");
    return log;
}

void DeveloperAssert([[maybe_unused]] bool condition) {
#if defined(CLATTERMOOR_DEVELOPER_BUILD) && !defined(CLATTERMOOR_TESTING)
    assert(condition);
#endif
}

constexpr std::int64_t Int64Max = std::numeric_limits<std::int64_t>::max();

// Adds and stops at the end of the range instead of wrapping. Overflow needs both numbers to have
// the same sign, so the sign of b tells which end was passed: Int64Max + 50 gives Int64Max.
std::int64_t SaturatedAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? Int64Max : std::numeric_limits<std::int64_t>::min();
}

std::string Folder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The tolerance grows with the size of a but has a floor: 0.001 at a = 100, 0.00001 at a = 0.5.
// The equality test first also covers two equal infinities, whose difference would be NaN.
bool IsApproxEqual(double a, double b) {
    if (a == b) return true;
    const double tolerance = std::max(1e-5 * std::abs(a), 1e-5);
    return std::abs(a - b) < tolerance;
}

// An integer member; a real is truncated; anything else is logged and gives the fallback.
std::int64_t ReadInt(const json& object, const char* key, std::int64_t fallback, const char* where = "the profile") {
    const auto it = object.find(key);
    if (it == object.end()) return fallback;
    // Unsigned values above the signed range are capped instead of turning negative in the cast.
    if (it->is_number_unsigned()) return static_cast<std::int64_t>(std::min<std::uint64_t>(it->get<std::uint64_t>(), Int64Max));
    if (it->is_number_integer()) return it->get<std::int64_t>();
    if (it->is_number_float()) {
        const double d = it->get<double>();
        // Casting a real outside the integer range is undefined, so values from 9.2e18 up or
        // -9.2e18 down go to the limits first; 3.7 becomes 3 and -3.7 becomes -3. Infinity and NaN
        // fall through to the error below.
        if (std::isfinite(d)) return d >= 9.2e18 ? Int64Max : d <= -9.2e18 ? std::numeric_limits<std::int64_t>::min() : static_cast<std::int64_t>(d);
    }
    Logger().Error("Bad value of '{}' in {}: {}", key, where, it->dump());
    return fallback;
}

// A missing key gives the fallback silently, while a value of the wrong type or one that is not
// finite is logged first.
double ReadReal(const json& object, const char* key, double fallback, const char* where = "the profile") {
    const auto it = object.find(key);
    if (it == object.end()) return fallback;
    if (it->is_number()) {
        const double d = it->get<double>();
        if (std::isfinite(d)) return d;
    }
    Logger().Error("Bad value of '{}' in {}: {}", key, where, it->dump());
    return fallback;
}

// Missing members read as zero, so a record object with some fields gone still loads. The keys
// must match those RecordsToJSON writes.
MetaData::RecordSet ReadRecordSet(const json& object) {
    MetaData::RecordSet set;
    set.BestTime = ReadReal(object, "BestTime", 0.0, "a record");
    set.HighestKills = ReadInt(object, "HighestKills", 0, "a record");
    set.HighestScore = MetaData::LoadLegacyFieldAsLargeNumber("HighestScore", object);
    set.HighestStarLevel = ReadInt(object, "HighestStarLevel", 0, "a record");
    set.HighestGoldCollected = MetaData::LoadLegacyFieldAsLargeNumber("HighestGoldCollected", object);
    return set;
}

json RecordsToJSON(const MetaData::RecordSet& set) {
    json object = json::object();
    object["BestTime"] = set.BestTime;
    object["HighestKills"] = set.HighestKills;
    object["HighestScore"] = set.HighestScore.to_string();
    object["HighestStarLevel"] = set.HighestStarLevel;
    object["HighestGoldCollected"] = set.HighestGoldCollected.to_string();
    return object;
}

constexpr const char* ToastOpenRead = TRKEY("ERROR_META_OPENREAD");
constexpr const char* ToastEmpty = TRKEY("ERROR_META_EMPTY");
constexpr const char* ToastLoadJson = TRKEY("ERROR_META_LOADJSON");
constexpr const char* ToastSaveJson = TRKEY("ERROR_META_SAVEJSON");
constexpr const char* ToastMkdir = TRKEY("ERROR_META_MKDIR");
constexpr const char* ToastOpenWrite = TRKEY("ERROR_META_OPENWRITE");

std::string ErrorText(ErrorCode err) { return std::string(Log::ErrorCodeToString(err)); }

// Empty output counts as failure, since even an empty object has the text "{}". The caller must
// check the code before it uses the text.
ErrorCode Serialize(const json& object, const Log& log, std::string& text) {
    text = Engine::Json::Write(object);
    if (!text.empty()) return ErrorCode::Ok;
    log.Error("Failed to serialize JSON string!");
    DeveloperAssert(false);
    MetaData::ShowFileToast(ToastSaveJson, {}, ErrorText(ErrorCode::Bug));
    return ErrorCode::Bug;
}

ErrorCode EnsureFolder(const std::string& path, const Log& log) {
    const std::string folder = Folder(path);
    if (folder.empty() || Engine::FileSystem::IsDirectory(folder)) return ErrorCode::Ok;
    const ErrorCode err = Engine::FileSystem::MakePath(folder);
    if (err == ErrorCode::Ok) return err;
    log.Error("Failed to create the save directory '{}': {}", folder, Log::ErrorCodeToString(err));
    MetaData::ShowFileToast(ToastMkdir, path, ErrorText(err));
    return err;
}

ErrorCode WriteCompressed(const std::string& path, const std::string& text, const Log& log) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::vector<std::uint8_t> file = Engine::CompressedFile::Encode({bytes, text.size()});
    const ErrorCode err = Engine::FileSystem::WriteBytes(path, file);
    if (err == ErrorCode::Ok) return err;
    log.Error("Failed to open '{}' for writing: {}", path, Log::ErrorCodeToString(err));
    MetaData::ShowFileToast(ToastOpenWrite, path, ErrorText(err));
    return err;
}

// Gives the file a second name where possible and falls back to a full copy, for instance on a
// file system without hard links. Both paths must be resolved first, as std::filesystem does not
// know the engine's path prefixes.
ErrorCode LinkOrCopy(const std::string& from, const std::string& to) {
    std::filesystem::path a, b;
    if (Engine::FilePaths::Resolve(from, a) == ErrorCode::Ok && Engine::FilePaths::Resolve(to, b) == ErrorCode::Ok) {
        std::error_code ec;
        // create_hard_link fails when the target name is taken, so an old file goes first. The
        // error code of this call is not looked at: the next call sets it again.
        std::filesystem::remove(b, ec);
        std::filesystem::create_hard_link(a, b, ec);
        if (!ec) return ErrorCode::Ok;
    }
    return Engine::FileSystem::Copy(from, to);
}

struct LevelRow {
    std::int64_t level;
    UnlockableType type;
    const char* key;
};
// Every level from 1 to 60 that is not listed here is a ticket row.
constexpr LevelRow LevelTable[] = {
    {1, UnlockableType::Boons, "BOONS"},
    {3, UnlockableType::Carriage, "curse"},
    {4, UnlockableType::Relic, "cannon_napalm"},
    {5, UnlockableType::PowerUp, "double_gem_value"},
    {6, UnlockableType::Feature, "all_in"},
    {7, UnlockableType::PowerUp, "double_damage"},
    {8, UnlockableType::Relic, "cog_wheel"},
    {9, UnlockableType::Carriage, "laser"},
    {10, UnlockableType::Feature, "speed_3x"},
    {11, UnlockableType::Relic, "farming_run"},
    {12, UnlockableType::Carriage, "railgun"},
    {14, UnlockableType::Relic, "elementalist_fire"},
    {15, UnlockableType::Relic, "elementalist_ice"},
    {17, UnlockableType::Relic, "frenzy"},
    {20, UnlockableType::Carriage, "earthbreaker"},
    {22, UnlockableType::Relic, "double_dice"},
    {25, UnlockableType::Relic, "lucky_charm"},
    {27, UnlockableType::Relic, "risk_management"},
    {30, UnlockableType::Carriage, "bounty_hunter"},
    {33, UnlockableType::Relic, "sharpened_blades"},
    {36, UnlockableType::Relic, "prospector_call"},
    {40, UnlockableType::Relic, "piggy_bank"},
    {43, UnlockableType::Relic, "explosive_overkill"},
    {47, UnlockableType::Relic, "promotion"},
    {50, UnlockableType::Relic, "triumphant_call"},
    {52, UnlockableType::Relic, "dual_wield"},
    {55, UnlockableType::Relic, "halfway_in"},
    {60, UnlockableType::Relic, "spinning_beams"},
};
// With the 28 rows above, 32 of the 60 levels stay ticket rows: level 2 gives 25 and the other 31
// give 50 each, 1575 tickets in all.
constexpr std::int64_t TableLevels = 60;
constexpr std::int64_t FirstTicketRowAmount = 25;
constexpr std::int64_t TicketRowAmount = 50;
// Paid by RecordSession for level 1 and for levels past the table, which have no ticket row to pay
// from.
constexpr std::int64_t LevelUpBonusTickets = 50;
} // namespace

// ---------------------------------------------------------------------------------------
// Constants and links

const std::vector<std::string>& MetaData::Features() {
    static const std::vector<std::string> features = {Feature_AllIn, Feature_Speed3x, Feature_Insane, Feature_Impossible};
    return features;
}

const std::vector<std::string>& MetaData::TutorialKeys() {
    static const std::vector<std::string> keys = {"TUTORIAL_GEM",     "TUTORIAL_MINERS",       "TUTORIAL_PAUSE",
                                                  "TUTORIAL_LEVEL",   "TUTORIAL_ENEMY_BONUS",  "TUTORIAL_IMMUNE",
                                                  "TUTORIAL_SHIELD",  "TUTORIAL_SWAP_VIEW",    "TUTORIAL_SWAP_VIEW_MOBILE"};
    return keys;
}

const std::vector<std::string>& MetaData::RecordScoreKeys() {
    static const std::vector<std::string> keys = {"BestTime", "HighestKills", "HighestScore", "HighestStarLevel",
                                                  "HighestGoldCollected"};
    return keys;
}

// Built once, on the first call, and returned by reference, so a link replaced by a caller stays
// replaced. The lambdas look up the platform at each call instead of keeping a pointer, so one
// installed later is still found.
MetaData::Services& MetaData::Links() {
    static Services services = [] {
        Services s;
        s.ShowToast = [](const std::string& text) { ToastRunner::Show(text); };
        s.ShowTutorial = [](const std::string& key) { TutorialRunner::Show(key); };
        s.IsPlatformInstalled = [] { return PlatformAPI::Instance() != nullptr; };
        s.IsAchieved = [](const std::string& key) {
            const PlatformAPI* platform = PlatformAPI::Instance();
            return platform && platform->IsAchieved(key);
        };
        s.SetAchievementValue = [](const std::string& key, std::int64_t value) {
            if (PlatformAPI* platform = PlatformAPI::Instance()) platform->SetAchievementValue(key, value);
        };
        s.SetAchievementGroupValue = [](const std::string& group, std::int64_t value) {
            if (PlatformAPI* platform = PlatformAPI::Instance()) platform->SetAchievementGroupValue(group, value);
        };
        s.HasCarriage = [](const std::string& key) { return TrainDb::HasCarriage(key); };
        s.CarriageKinds = [] {
            std::vector<CarriageKind> kinds;
            for (const TrainDb::CarriageRow& row : TrainDb::Carriages()) kinds.push_back({row.Key, row.MergeOnly.value_or(false)});
            return kinds;
        };
        s.HasRelic = [](const std::string& key) {
            if (RelicDb::HasRelic(key)) return true;
#ifdef CLATTERMOOR_DEVELOPER_BUILD
            // Developer builds may unlock the keys kept for kinds to come.
            const auto& future = RelicDb::FutureRelics();
            return std::find(future.begin(), future.end(), key) != future.end();
#else
            return false;
#endif
        };
        s.RelicDescription = [](const std::string& key) -> std::optional<std::string> {
            const Relic* relic = RelicDb::GetTemplate(key);
            if (!relic) return std::nullopt;
            return relic->GetFormattedDescription();
        };
        s.BoonsToJSON = [] { return BoonDb::ToJSON(); };
        s.BoonsLoadFromJSON = [](const nlohmann::ordered_json& boons) { BoonDb::LoadFromJSON(boons); };
        s.ResetAllBoons = [] { return BoonDb::ResetAll(); };
        return s;
    }();
    return services;
}

void MetaData::ShowFileToast(const char* key, const std::string& path, const std::string& error) {
    const auto& show = Links().ShowToast;
    if (!show) return;
    // The player sees the file's own name, not the game's internal path; both values are
    // shown as plain text, never read as markup.
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    show(Engine::TrFormat(key, {{"file", Engine::RichTextParser::Escape(name)}, {"error", Engine::RichTextParser::Escape(error)}}));
}

// ---------------------------------------------------------------------------------------
// Construction

MetaData::MetaData() {
    // Every difficulty number from 0 to 4 gets an entry here, which the getters rely on: they read
    // with at(), which throws on a missing key.
    for (int d = 0; d <= 4; ++d) _Records[static_cast<Difficulty>(d)] = RecordSet{};
    for (const std::string& key : TutorialKeys()) _Tutorials[key] = false;
    // A change in the menu's selection has to reach the save file too, so it sets the same flag as
    // the setters.
    LastSelectedGameSettings.Changed.Connect(this, [this] { MarkChanges(); });
    BuildUnlockTables();
}

MetaData::~MetaData() = default;

// Fills every level with a ticket row first and then lets the fixed table overwrite its own
// levels, so the map has no gaps from 1 to 60. Unlocks that no level grants go to
// _OtherUnlockables, where IsUnlocked finds them locked until they are granted.
void MetaData::BuildUnlockTables() {
    _UnlockableItems.clear();
    for (std::int64_t level = 1; level <= TableLevels; ++level)
        _UnlockableItems[level] = UnlockableNotification::FromTickets(level == 2 ? FirstTicketRowAmount : TicketRowAmount, level);
    for (const LevelRow& row : LevelTable) {
        switch (row.type) {
            case UnlockableType::Boons: _UnlockableItems[row.level] = UnlockableNotification::FromBoonsMenu(row.level); break;
            case UnlockableType::Carriage: _UnlockableItems[row.level] = UnlockableNotification::FromCarriage(row.key, row.level); break;
            case UnlockableType::Relic: _UnlockableItems[row.level] = UnlockableNotification::FromRelic(row.key, row.level); break;
            case UnlockableType::PowerUp: _UnlockableItems[row.level] = UnlockableNotification::FromPowerUp(row.key, row.level); break;
            case UnlockableType::Feature: _UnlockableItems[row.level] = UnlockableNotification::FromFeature(row.key, row.level); break;
            case UnlockableType::Tickets: break;
        }
    }
    _OtherUnlockables = {UnlockableNotification::FromFeature(Feature_Insane), UnlockableNotification::FromRelic("right_hand"),
                         UnlockableNotification::FromRelic("quick_run"), UnlockableNotification::FromFeature(Feature_Impossible)};
}

// ---------------------------------------------------------------------------------------
// Level and experience

MetaData::LevelValue::operator std::int64_t() const { return GetLevelFromExp(_Owner._EXP); }

// Setting a level sets the experience to the least total that reaches it, since the level has no
// storage of its own. Progress inside the old level is lost; zero or less sets the experience to
// 0.
MetaData::LevelValue& MetaData::LevelValue::operator=(std::int64_t level) {
    _Owner.SetEXP(level > 0 ? _Owner.GetExpRequiredForLevel(level) : 0);
    return *this;
}

void MetaData::SetEXP(std::int64_t exp) {
    _EXP = exp;
    MarkChanges();
}

// Level n needs n * n * BaseExp experience, so the level is the whole root of experience /
// BaseExp: a quotient of 10 gives level 3, since 9 <= 10 < 16. Totals below BaseExp, negative ones
// included, are level 0.
std::int64_t MetaData::GetLevelFromExp(std::int64_t experience) {
    if (experience < static_cast<std::int64_t>(BaseExp)) return 0;
    // floor(sqrt(x)) equals floor(sqrt(floor(x))), so an integer root is exact for any total.
    const auto n = static_cast<std::uint64_t>(experience / static_cast<std::int64_t>(BaseExp));
    // A double holds 53 bits exactly, so for large totals the root can be slightly off; the two
    // loops below step it down or up until root * root <= n < (root + 1) * (root + 1).
    auto root = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(n)));
    while (root * root > n) --root;
    while ((root + 1) * (root + 1) <= n) ++root;
    return static_cast<std::int64_t>(root);
}

// A negative argument asks for the level after the current one. The product is formed in 128 bits
// because level * level * BaseExp can leave the 64-bit range, and the result is capped at
// Int64Max.
std::int64_t MetaData::GetExpRequiredForLevel(std::int64_t target_level) const {
    const std::int64_t level = target_level < 0 ? static_cast<std::int64_t>(Level) + 1 : target_level;
    const __int128 exp = static_cast<__int128>(level) * level * static_cast<std::int64_t>(BaseExp);
    return exp > Int64Max ? Int64Max : static_cast<std::int64_t>(exp);
}

// Returns the experience gained inside the current level and the span of that level. At level 3
// the span is (16 - 9) * BaseExp, so a total of 10 * BaseExp gives {BaseExp, 7 * BaseExp}.
std::pair<std::int64_t, std::int64_t> MetaData::GetCurrentLevelProgress() const {
    const std::int64_t level = Level;
    if (level == 0) return {_EXP, static_cast<std::int64_t>(BaseExp)};
    const std::int64_t start = GetExpRequiredForLevel(level);
    return {_EXP - start, GetExpRequiredForLevel(level + 1) - start};
}

// ---------------------------------------------------------------------------------------
// Unlocks

std::int64_t MetaData::MaxLevelForUnlockableItems() const {
    return _UnlockableItems.empty() ? 0 : _UnlockableItems.rbegin()->first;
}

// A thing is locked when it stands in the level table or among the other unlockables and has not
// been granted yet. A key in neither list counts as unlocked, so content without an unlock rule is
// open from the start.
bool MetaData::IsUnlocked(UnlockableType type, const std::string& key, bool /*explicitly_require_unlocked*/) const {
    const auto same = [&](const UnlockableNotification& n) { return n.Type == type && n.Key == key; };
    if (std::any_of(_UnlockedItems.begin(), _UnlockedItems.end(), same)) return true;
    for (const auto& [level, row] : _UnlockableItems)
        if (same(row)) return false;
    return std::none_of(_OtherUnlockables.begin(), _OtherUnlockables.end(), same);
}

bool MetaData::IsFeatureUnlocked(const std::string& key, bool explicitly) const {
    return IsUnlocked(UnlockableType::Feature, key, explicitly);
}

bool MetaData::IsRelicUnlocked(const std::string& key, bool explicitly) const {
    return IsUnlocked(UnlockableType::Relic, key, explicitly);
}

bool MetaData::IsBoonsMenuUnlocked() const { return IsUnlocked(UnlockableType::Boons, UnlockableNotification::BoonsKey); }

std::optional<UnlockableNotification> MetaData::GetUnlockedItem(UnlockableType type, const std::string& key) const {
    for (const auto& n : _UnlockedItems)
        if (n.Type == type && n.Key == key) return n;
    return std::nullopt;
}

// Queues the item for display and adds it to the unlocked list. Without force, an item that
// IsUnlocked reports is refused with false, which includes keys that no list locks. With force
// even a duplicate is added, so the callers here that pass it check first.
bool MetaData::Unlock(UnlockableNotification unlockable, bool force) {
    if (!force && IsUnlocked(unlockable.Type, unlockable.Key)) return false;
    // A date of 0 means not yet stamped; a date already set is kept.
    if (unlockable.UnlockedDateTime == 0.0) unlockable.Unlock();
    _PendingUnlockableNotifications.push_back(unlockable);
    _UnlockedItems.push_back(std::move(unlockable));
    MarkChanges();
    return true;
}

// Grants the table rows up to the given level; zero or less means the current level. The test
// against the unlocked list is what keeps a repeated call from granting a row twice.
void MetaData::UnlockThingsForCurrentLevel(std::int64_t override_level) {
    const std::int64_t level = override_level <= 0 ? static_cast<std::int64_t>(Level) : override_level;
    for (const auto& [rowLevel, row] : _UnlockableItems) {
        // Rows come in rising level order, so the first one above the level ends the search.
        if (rowLevel > level) break;
        const bool granted = std::any_of(_UnlockedItems.begin(), _UnlockedItems.end(),
                                         [&](const UnlockableNotification& n) { return n.IsSameUnlock(row); });
        if (granted) continue;
        UnlockableNotification grant = row;
        grant.Unlock();
        _UnlockedItems.push_back(grant);
        _PendingUnlockableNotifications.push_back(grant);
        // Ticket rows pay out here, so showing or clearing the notification later does not change
        // the balance.
        if (grant.Type == UnlockableType::Tickets) AddTicketsSaturated(grant.Amount);
        MarkChanges();
    }
}

void MetaData::ClearPendingUnlockableNotifications() {
    _PendingUnlockableNotifications.clear();
    MarkChanges();
}

// Takes the notice off the pending list and makes sure a notice tied to a level is also in the
// unlocked list. Notices with a negative level are left out of that list.
void MetaData::MarkUnlockableNotificationAsViewed(const UnlockableNotification& notification) {
    if (const auto it = std::find(_PendingUnlockableNotifications.begin(), _PendingUnlockableNotifications.end(), notification);
        it != _PendingUnlockableNotifications.end()) {
        _PendingUnlockableNotifications.erase(it);
        MarkChanges();
    }
    if (notification.UnlockLevel >= 0 &&
        std::none_of(_UnlockedItems.begin(), _UnlockedItems.end(),
                     [&](const UnlockableNotification& n) { return n.IsSameUnlock(notification); })) {
        _UnlockedItems.push_back(notification);
        MarkChanges();
    }
    if (!_Changed && notification.UnlockLevel >= 0)
        Logger().Error("Unlockable notification was marked as viewed, but it's not in the unlock list! notif={}",
                       notification.ToString());
}

// ---------------------------------------------------------------------------------------
// Carriages seen, right-hand relic, difficulties

std::int64_t MetaData::GetHighestLevelOfCarriage(const std::string& carriage_key) const {
    const auto it = _CarriageLevels.find(carriage_key);
    return it == _CarriageLevels.end() ? 0 : it->second;
}

// Raises the star record of the selected difficulty as well when this level beats it. The stored
// carriage level can rise but not fall: with 5 stored, a call with 3 keeps 5.
void MetaData::SetHighestLevelOfCarriage(const std::string& carriage_key, std::int64_t level) {
    if (GetHighestStarLevel() < level) SetHighestStarLevel(level);
    const std::int64_t stored = GetHighestLevelOfCarriage(carriage_key);
    if (level > stored) MarkChanges();
    _CarriageLevels[carriage_key] = std::max(stored, level);
}

std::int64_t MetaData::GetNumberOfCarriagesSeenAndUnlocked() {
    const auto& kinds = Links().CarriageKinds;
    if (!kinds) return 0;
    const MetaData& meta = Global::Meta();
    std::int64_t count = 0;
    for (const CarriageKind& kind : kinds())
        count += meta.IsUnlocked(UnlockableType::Carriage, kind.Key) && meta.IsCarriageSeen(kind.Key);
    return count;
}

// Counts the carriages that have reached RightHandLevelRequired. Merge-only kinds are left out
// here and in the requirement check below; the two have to agree, or a full count would not mean
// that the relic is due.
std::int64_t MetaData::GetRightHandManUnlockProgress() const {
    const auto& kinds = Links().CarriageKinds;
    if (!kinds) return 0;
    std::int64_t done = 0;
    for (const CarriageKind& kind : kinds())
        done += !kind.MergeOnly && GetHighestLevelOfCarriage(kind.Key) >= RightHandLevelRequired;
    return done;
}

bool MetaData::IsRequirementMetToUnlockRightHandRelic() const {
    const auto& kinds = Links().CarriageKinds;
    // Without the catalogue nothing can be counted, so nothing is granted.
    if (!kinds) return false;
    std::int64_t counted = 0;
    for (const CarriageKind& kind : kinds()) {
        if (kind.MergeOnly) continue;
        ++counted;
        if (GetHighestLevelOfCarriage(kind.Key) < RightHandLevelRequired) return false;
    }
    // An empty catalogue, or one with merge-only kinds alone, must not count as fulfilled.
    return counted > 0;
}

// Load and Save both call this, so it returns early once the relic is granted. Force is passed
// because the check has just been made.
void MetaData::CheckUnlockRightHandMan() {
    if (IsRelicUnlocked("right_hand")) return;
    if (IsRequirementMetToUnlockRightHandRelic()) Unlock(UnlockableNotification::FromRelic("right_hand", Level), true);
}

// One of the five boss achievements is enough for Insane. Impossible is looked at once Insane is
// unlocked, so one call grants at most one of them. Without the platform nothing can be asked and
// nothing changes.
void MetaData::CheckUnlockDifficulties() {
    const Services& links = Links();
    if (!links.HasPlatform() || !links.IsAchieved) return;
    if (!IsFeatureUnlocked(Feature_Insane)) {
        for (const char* achievement : {"superbosshardwerebear", "superbosshardsatyr", "superbosshardpriest",
                                        "superbosshardsplitter", "superbosshardnecromancer"}) {
            if (links.IsAchieved(achievement)) {
                Unlock(UnlockableNotification::FromFeature(Feature_Insane), true);
                return;
            }
        }
    } else if (!IsFeatureUnlocked(Feature_Impossible) && links.IsAchieved("superbossinsane")) {
        Unlock(UnlockableNotification::FromFeature(Feature_Impossible), true);
    }
}

// ---------------------------------------------------------------------------------------
// Records, totals, tickets

MetaData::RecordSet& MetaData::RecordsOf(Difficulty difficulty) {
    // An out-of-range value would make operator[] add a stray entry that ToJSON then saves, so it
    // is sent to Easy.
    if (!GameModeSettings::IsValidDifficulty(static_cast<int>(difficulty))) difficulty = Difficulty::Easy;
    return _Records[difficulty];
}

namespace {
// Falls back to Easy on an invalid selection, so at() in the getters below is given a difficulty
// the constructor made an entry for.
Difficulty Selected(const GameModeSettings& settings) {
    const Difficulty d = settings.GetSelectedDifficulty();
    return GameModeSettings::IsValidDifficulty(static_cast<int>(d)) ? d : Difficulty::Easy;
}
} // namespace

// These getters and setters work on the difficulty selected in the menu, so the same call can give
// another value after the selection changes. RecordSession goes by the run's own difficulty
// instead.
double MetaData::GetBestTime() const { return _Records.at(Selected(LastSelectedGameSettings)).BestTime; }
void MetaData::SetBestTime(double seconds) {
    double& best = RecordsOf(Selected(LastSelectedGameSettings)).BestTime;
    if (!IsApproxEqual(best, seconds)) MarkChanges();
    best = seconds;
}
std::int64_t MetaData::GetHighestKills() const { return _Records.at(Selected(LastSelectedGameSettings)).HighestKills; }
// Stores the value as given, even a lower one; comparing with the old record is up to the caller.
void MetaData::SetHighestKills(std::int64_t kills) {
    RecordsOf(Selected(LastSelectedGameSettings)).HighestKills = kills;
    MarkChanges();
}
LargeNumber MetaData::GetHighestScore() const { return _Records.at(Selected(LastSelectedGameSettings)).HighestScore; }
void MetaData::SetHighestScore(const LargeNumber& score) {
    RecordsOf(Selected(LastSelectedGameSettings)).HighestScore = score;
    MarkChanges();
}
std::int64_t MetaData::GetHighestStarLevel() const { return _Records.at(Selected(LastSelectedGameSettings)).HighestStarLevel; }
void MetaData::SetHighestStarLevel(std::int64_t level) {
    RecordsOf(Selected(LastSelectedGameSettings)).HighestStarLevel = level;
    MarkChanges();
}
LargeNumber MetaData::GetHighestGoldCollected() const {
    return _Records.at(Selected(LastSelectedGameSettings)).HighestGoldCollected;
}
void MetaData::SetHighestGoldCollected(const LargeNumber& gold) {
    RecordsOf(Selected(LastSelectedGameSettings)).HighestGoldCollected = gold;
    MarkChanges();
}

void MetaData::SetBestTimeImpossibleMode(double seconds) {
    _BestTimeImpossibleMode = seconds;
    MarkChanges();
}
void MetaData::SetHighestEXPEarned(std::int64_t exp) {
    _HighestEXPEarned = exp;
    MarkChanges();
}
void MetaData::SetHighestTicketsEarned(std::int64_t tickets) {
    _HighestTicketsEarned = tickets;
    MarkChanges();
}
void MetaData::SetTotalCreaturesKilled(const LargeNumber& kills) {
    _TotalCreaturesKilled = kills;
    MarkChanges();
}
void MetaData::SetTotalGoldCollected(const LargeNumber& gold) {
    if (_TotalGoldCollected == gold) return;
    _TotalGoldCollected = gold;
    MarkChanges();
}
void MetaData::SetTotalBossesKilled(std::int64_t bosses) {
    // A negative count is taken as a counter that ran over, so -1 is stored as Int64Max; Load
    // treats the field the same way.
    if (bosses < 0) bosses = Int64Max;
    if (_TotalBossesKilled == bosses) return;
    _TotalBossesKilled = bosses;
    MarkChanges();
}
void MetaData::SetTickets(std::int64_t tickets) {
    _Tickets = tickets;
    MarkChanges();
}
void MetaData::AddTicketsSaturated(std::int64_t tickets) { SetTickets(SaturatedAdd(_Tickets, tickets)); }

void MetaData::AddCreatureKilledToTotal() {
    _TotalCreaturesKilled.mutable_increment();
    MarkChanges();
}

void MetaData::AddGoldCollectedToTotalLargeNumber(const LargeNumber& amount) {
    _TotalGoldCollected.mutable_add(amount);
    MarkChanges();
}

// ---------------------------------------------------------------------------------------
// Recording a finished run

GameRecords MetaData::RecordSession(GameStats& stats) {
    // The run's flag makes recording a one-time step: a second call returns empty records and
    // credits nothing.
    if (stats.SessionRecorded) return {};
    const double runExp = stats.CalculateEXP();
    GameRecords result = GameRecords::FromStats(stats, runExp);

    // The bests go to the run's own difficulty: a stored run given up from the menu may have
    // been played on another one than the menu shows now.
    Difficulty difficulty = stats.GameDifficulty;
    if (!GameModeSettings::IsValidDifficulty(static_cast<int>(difficulty))) {
        Logger().Error("Run with unknown difficulty {} recorded as Easy", static_cast<int>(difficulty));
        difficulty = Difficulty::Easy;
    }
    RecordSet& set = RecordsOf(difficulty);
    // In each block below the old best is copied to the result before it is overwritten, and an
    // equal value is not a new record. Result fields of a best that was not beaten keep what
    // FromStats gave them.
    if (stats.TimeElapsed > set.BestTime) {
        result.OldBestTime = set.BestTime;
        set.BestTime = stats.TimeElapsed;
        result.BestTime = set.BestTime;
    }
    if (stats.TotalKills() > set.HighestKills) {
        result.OldHighestKills = set.HighestKills;
        set.HighestKills = stats.TotalKills();
        result.HighestKills = set.HighestKills;
    }
    if (stats.Score.is_greater_than(set.HighestScore)) {
        result.OldHighestScore = set.HighestScore;
        set.HighestScore = stats.Score;
        result.HighestScore = stats.Score;
    }
    if (stats.HighestStarLevel > set.HighestStarLevel) {
        result.OldHighestCarriageLevel = set.HighestStarLevel;
        set.HighestStarLevel = stats.HighestStarLevel;
        result.HighestCarriageLevel = set.HighestStarLevel;
    }
    if (stats.GoldCollected.is_greater_than(set.HighestGoldCollected)) {
        result.OldHighestGold = set.HighestGoldCollected;
        set.HighestGoldCollected = stats.GoldCollected;
        result.HighestGold = stats.GoldCollected;
    }

    const double bonusExp = std::round(CogWheelRelic::ApplyBonusExp(runExp, stats.HasCogWheel));
    std::int64_t expEarned = 0;
    // Casting NaN or a value from 2^63 up is undefined, so both are caught first. The limit
    // written here is rounded to 2^63 as a double, hence the >=. Zero and negative amounts leave
    // the earned experience at 0.
    if (std::isnan(bonusExp)) Logger().Error("The run's EXP is not a number; nothing credited");
    else if (bonusExp >= 9223372036854775807.0) expEarned = OverflowEarned;
    else if (bonusExp > 0.0) expEarned = static_cast<std::int64_t>(bonusExp);
    if (expEarned > _HighestEXPEarned) {
        result.OldHighestEXPEarned = _HighestEXPEarned;
        result.HighestEXPEarned = expEarned;
        _HighestEXPEarned = expEarned;
    }

    std::int64_t ticketsEarned = 0;
    // A negative count would take tickets away, so it is logged and credited as 0.
    if (stats.TicketsEarned < 0) {
        Logger().Error("The run's ticket count is negative ({}); nothing credited", stats.TicketsEarned);
    } else if (stats.HasCogWheel) {
        const double t = std::round(static_cast<double>(stats.TicketsEarned) * CogWheelRelic::BonusTicketsFactor);
        ticketsEarned = t >= 9223372036854775807.0 ? OverflowEarned : static_cast<std::int64_t>(t);
    } else {
        ticketsEarned = stats.TicketsEarned;
    }
    if (ticketsEarned > _HighestTicketsEarned) {
        result.OldHighestTicketsEarned = _HighestTicketsEarned;
        result.HighestTicketsEarned = ticketsEarned;
        _HighestTicketsEarned = ticketsEarned;
    }

    // Level is worked out from _EXP at each read, so both values have to be taken before the total
    // is raised.
    const std::int64_t levelBefore = Level;
    const std::int64_t startingExp = _EXP;
    std::int64_t total = 0;
    // If the sum does not fit, the total becomes OverflowExpTotal instead of wrapping to a
    // negative number, which would read as level 0.
    _EXP = __builtin_add_overflow(_EXP, expEarned, &total) ? OverflowExpTotal : total;
    AddTicketsSaturated(ticketsEarned);

    result.StartingExp = startingExp;
    result.ExpEarned = expEarned;
    result.LevelBefore = levelBefore;
    result.LevelAfter = Level;
    result.TicketsEarned = ticketsEarned;

    const std::int64_t levelAfter = result.LevelAfter;
    if (levelAfter > levelBefore) {
        const std::int64_t gained = levelAfter - levelBefore;
        // There are three sizes of level gain. The usual one logs and queues an award for each
        // level, a large one sets the achievement group once to the final level, and a huge one
        // also pays its bonus in one sum. The huge case has no loop, so LeveledUp is not emitted
        // for it.
        const bool huge = gained >= 100000;
        const bool large = huge || gained >= 10000 || levelAfter >= 9999;
        if (large && Links().SetAchievementGroupValue)
            Links().SetAchievementGroupValue(AchievementDb::Group_PlayerLevel, levelAfter);
        // Gathers the bonus tickets of the levels gained into a single notification, with -1 where
        // a table row has its level. It is queued below if an amount was added.
        UnlockableNotification combined = UnlockableNotification::FromTickets(0, -1);
        if (huge) {
            // Compared by division, because the product itself could overflow. A gain of 100000
            // levels gives 5000000 tickets.
            const std::int64_t bonus = gained > Int64Max / LevelUpBonusTickets ? Int64Max : gained * LevelUpBonusTickets;
            combined.Amount = bonus;
            AddTicketsSaturated(bonus);
            Logger().Warn("Player gained {} levels! Adding {} tickets.",
                          NumberFormat::FormatNumberWithSeparators(static_cast<double>(gained), false),
                          NumberFormat::FormatNumberWithSeparators(static_cast<double>(bonus), false));
        } else {
            for (std::int64_t level = levelBefore + 1; level <= levelAfter; ++level) {
                if (!large) Logger().Info("Leveled from {} to {}!", level - 1, level);
                // Level 1 unlocks the boons menu and levels past the table have no row, so both
                // get the bonus here. Going from 59 to 62 adds 50 each for 61 and 62, a combined
                // 100, while the relic of level 60 comes from UnlockThingsForCurrentLevel.
                if (level == 1 || level > MaxLevelForUnlockableItems()) {
                    AddTicketsSaturated(LevelUpBonusTickets);
                    combined.Amount = SaturatedAdd(combined.Amount, LevelUpBonusTickets);
                }
                if (!large)
                    if (auto award = DelayedAchievementDisplay::FromAchievementGroup(AchievementDb::Group_PlayerLevel))
                        _DelayShowAchievement.push_back(std::move(award));
                // Sent after the experience total is raised, so a listener that reads Level sees
                // the last level reached, not the one passed in. The table unlocks are granted
                // after this loop.
                LeveledUp.Emit(level);
            }
        }
        if (combined.Amount > 0) _PendingUnlockableNotifications.push_back(combined);
    }

    if (difficulty == Difficulty::Insane) {
        const double old = _BestTimeImpossibleMode;
        _BestTimeImpossibleMode = std::max(old, stats.TimeElapsed);
        result.BestTime = _BestTimeImpossibleMode;
        result.OldBestTime = old;
    }

    // Has to follow the new total, because it reads Level to decide which rows are due.
    UnlockThingsForCurrentLevel();
    stats.SessionRecorded = true;
    // Several fields above were written directly, past their setters, so the change is marked here
    // for all of them.
    MarkChanges();
    return result;
}

// ---------------------------------------------------------------------------------------
// Tutorials and queued achievement awards

void MetaData::ShowTutorial(const std::string& key, bool mark_as_seen) {
    const auto it = _Tutorials.find(key);
    if (it == _Tutorials.end()) {
        Logger().Error("Bad tutorial key: {}", key);
        DeveloperAssert(false);
        return;
    }
    // A tutorial already seen is skipped in the normal case; with mark_as_seen false it is shown
    // whatever the flag says, and the flag stays as it is.
    if (it->second && mark_as_seen) return;
    // The flag is set before the link is called, so the same key asked for again meanwhile is
    // turned away.
    if (mark_as_seen) MarkTutorialAsSeen(key);
    if (const auto& show = Links().ShowTutorial) show(key);
}

void MetaData::MarkTutorialAsSeen(const std::string& key, bool is_seen) {
    const auto it = _Tutorials.find(key);
    if (it == _Tutorials.end() || it->second) return;
    it->second = is_seen;
    MarkChanges();
}

void MetaData::MarkAllTutorialsAsNotSeen() {
    for (auto& [key, seen] : _Tutorials) seen = false;
    MarkChanges();
}

void MetaData::ShowAllDelayedAchievements() {
    if (_DelayShowAchievement.empty()) return;
    // Without the achievement store the awards would be lost; they wait for it.
    if (!Links().HasPlatform()) return;
    DelayedAchievementDisplay::ApplyAll(_DelayShowAchievement);
    MarkChanges();
}

bool MetaData::ShowOneDelayedAchievementInGroup(const std::string& group_key) {
    if (!DelayedAchievementDisplay::ApplyNewestOfGroup(_DelayShowAchievement, group_key)) return false;
    MarkChanges();
    return true;
}

// ---------------------------------------------------------------------------------------
// Files

ErrorCode MetaData::ReadJsonFile(const std::string& path, std::string_view file_word, std::string_view content_word,
                                 const Log& log, json& out) {
    // A missing folder or file is the normal state of a first start, so both are logged as
    // information, without a toast. The failures after these two checks are also shown to the
    // player.
    const std::string folder = Folder(path);
    if (!folder.empty() && !Engine::FileSystem::IsDirectory(folder)) {
        log.Info("Load(): Save directory '{}' does not exist; no {} to load.", folder, content_word);
        return ErrorCode::FileNotFound;
    }
    if (!Engine::FileSystem::Exists(path)) {
        log.Info("Load(): {} '{}' does not exist; no {} to load.", file_word, path, content_word);
        return ErrorCode::FileNotFound;
    }
    std::vector<std::uint8_t> bytes, content;
    ErrorCode err = Engine::FileSystem::ReadBytes(path, bytes);
    // Decoding runs when reading worked, so err holds the first failure and one report serves both
    // steps.
    if (err == ErrorCode::Ok) err = Engine::CompressedFile::Decode(bytes, content);
    if (err != ErrorCode::Ok) {
        log.Error("Failed to open '{}' for reading: {}", path, Log::ErrorCodeToString(err));
        ShowFileToast(ToastOpenRead, path, ErrorText(err));
        return err;
    }
    const std::string text(content.begin(), content.end());
    if (text.empty()) {
        log.Error("File '{}' is empty", path);
        ShowFileToast(ToastEmpty, path, ErrorText(ErrorCode::FileCorrupt));
        return ErrorCode::FileCorrupt;
    }
    Engine::Json::ParseFailure failure;
    err = Engine::Json::Parse(text, out, &failure);
    if (err != ErrorCode::Ok) {
        log.Error("Failed to parse '{}': {} at line {} ({}). Text: {}", path, failure.message, failure.line,
                  Log::ErrorCodeToString(err), text);
        ShowFileToast(ToastLoadJson, path, ErrorText(err));
        return err;
    }
    // Valid JSON that is not an object, or is an empty one, is refused: [1], 5 and {} all end
    // here. The output is reset so the caller does not go on with a value of the wrong type.
    if (!out.is_object() || out.empty()) {
        log.Error("File '{}' holds no object: {}", path, text);
        ShowFileToast(ToastLoadJson, path, ErrorText(ErrorCode::Bug));
        out = json::object();
        return ErrorCode::Bug;
    }
    return ErrorCode::Ok;
}

// Each step returns at the first error, and the text is made before the disk is touched, so a
// serialization failure leaves the old file as it was.
ErrorCode MetaData::WriteJsonFile(const std::string& path, const json& object, const Log& log) {
    std::string text;
    if (const ErrorCode err = Serialize(object, log, text); err != ErrorCode::Ok) return err;
    if (const ErrorCode err = EnsureFolder(path, log); err != ErrorCode::Ok) return err;
    return WriteCompressed(path, text, log);
}

// Reads a large number from text, as ToJSON writes it, or from a plain JSON number. A missing key
// gives zero silently; bad text, negative or non-finite numbers and other types give zero with a
// log line.
LargeNumber MetaData::LoadLegacyFieldAsLargeNumber(const std::string& key, const json& object) {
    const auto it = object.find(key);
    if (it == object.end()) return LargeNumber();
    if (it->is_string()) {
        bool ok = false;
        LargeNumber n = LargeNumber::from_string(it->get<std::string>(), &ok);
        if (ok) return n;
        Logger().Error("Bad number text in '{}': {}", key, it->dump());
        return LargeNumber();
    }
    // Unsigned integers are handled first, as the full 64-bit range fits from_uint but not the
    // signed path below.
    if (it->is_number_unsigned()) return LargeNumber::from_uint(it->get<std::uint64_t>());
    if (it->is_number()) {
        const double d = it->is_number_integer() ? static_cast<double>(it->get<std::int64_t>()) : it->get<double>();
        if (d < 0.0 || !std::isfinite(d)) {
            Logger().Warn("Negative or unusable number in '{}' read as 0: {}", key, it->dump());
            return LargeNumber();
        }
        // The double above served the range check; whole numbers are read again as integers,
        // because a double keeps 53 bits and would change large ones.
        if (it->is_number_integer()) return LargeNumber::from_int(it->get<std::int64_t>());
        return LargeNumber::from_double(d);
    }
    Logger().Error("Unexpected value of '{}': {}", key, it->dump());
    DeveloperAssert(false);
    return LargeNumber();
}

// Takes records from fields at the top level of the object and merges them into Easy by keeping
// the larger value: 300 in the Easy record and 420 in the top-level field give 420. A missing
// field is skipped.
void MetaData::_LoadLegacyScores(const json& object) {
    RecordSet& easy = RecordsOf(Difficulty::Easy);
    if (object.contains("BestTime")) easy.BestTime = std::max(easy.BestTime, ReadReal(object, "BestTime", 0.0));
    if (object.contains("HighestKills")) easy.HighestKills = std::max(easy.HighestKills, ReadInt(object, "HighestKills", 0));
    if (object.contains("HighestScore"))
        easy.HighestScore = LargeNumber::max(easy.HighestScore, LoadLegacyFieldAsLargeNumber("HighestScore", object));
    if (object.contains("HighestStarLevel"))
        easy.HighestStarLevel = std::max(easy.HighestStarLevel, ReadInt(object, "HighestStarLevel", 0));
    if (object.contains("HighestGoldCollected"))
        easy.HighestGoldCollected =
            LargeNumber::max(easy.HighestGoldCollected, LoadLegacyFieldAsLargeNumber("HighestGoldCollected", object));
}

// Seen is loaded first, whether or not the profile can be read. A read error returns before the
// first field is changed; after that, a bad value is logged and skipped or replaced by a default
// instead of stopping the load.
ErrorCode MetaData::Load(const std::string& full_file_path) {
    Seen.Load();
    json object;
    if (const ErrorCode err = ReadJsonFile(full_file_path, "Metadata file", "metadata", Logger(), object); err != ErrorCode::Ok) {
        // A file that is there but could not be read is copied aside at once; one that cannot
        // be copied is moved aside before the next save replaces it.
        if ((err != ErrorCode::FileNotFound || Engine::FileSystem::Exists(full_file_path)) &&
            !DamagedFile::CopyAside(full_file_path, "profile", Logger()))
            _KeepDamagedFile = true;
        return err;
    }

    if (const auto it = object.find("Tutorials"); it != object.end()) {
        if (it->is_object()) {
            for (const auto& [key, value] : it->items()) {
                if (value.is_boolean()) _Tutorials[key] = value.get<bool>();
                else Logger().Error("Bad tutorial flag '{}': {}", key, value.dump());
            }
        } else {
            Logger().Error("Bad data in Tutorials: {}", it->dump());
        }
    }
    const auto settings = object.find("LastSelectedGameSettings");
    LastSelectedGameSettings.LoadJSON(settings != object.end() ? *settings : json::object());
    if (const auto it = object.find("Records"); it != object.end() && it->is_object()) {
        for (const auto& [key, value] : it->items()) {
            // The key has to be one digit from 0 to 4, as ToJSON writes it; "12" or "x" would
            // otherwise turn into a difficulty that does not exist.
            if (key.size() != 1 || key[0] < '0' || key[0] > '4') {
                Logger().Error("Records of unknown difficulty '{}' skipped", key);
                continue;
            }
            if (!value.is_object()) {
                Logger().Error("Bad records of difficulty {} skipped: {}", key, value.dump());
                continue;
            }
            _Records[static_cast<Difficulty>(key[0] - '0')] = ReadRecordSet(value);
        }
    }
    if (const auto it = object.find("Boons"); it != object.end()) {
        if (it->is_object()) {
            _StoredBoons = *it;
            if (const auto& load = Links().BoonsLoadFromJSON) load(*it);
        } else {
            Logger().Error("Bad data in Boons: {}", it->dump());
        }
    }
    // Comes after Records, because a record set read there would replace the merged Easy values.
    _LoadLegacyScores(object);
    _HighestEXPEarned = ReadInt(object, "HighestEXPEarned", 0);
    _HighestTicketsEarned = ReadInt(object, "HighestTicketsEarned", 0);
    _TotalCreaturesKilled = LoadLegacyFieldAsLargeNumber("TotalCreaturesKilled", object);
    _TotalGoldCollected = LoadLegacyFieldAsLargeNumber("TotalGoldCollected", object);
    _TotalBossesKilled = ReadInt(object, "TotalBossesKilled", 0);
    if (_TotalBossesKilled < 0) _TotalBossesKilled = Int64Max;
    _EXP = ReadInt(object, "EXP", 0);
    // Negative totals are read as an overflow, not as a debt, and set to OverflowEarned.
    if (_EXP < 0) _EXP = OverflowEarned;
    _Tickets = ReadInt(object, "Tickets", 0);
    if (_Tickets < 0) _Tickets = OverflowEarned;
    _BestTimeImpossibleMode = ReadReal(object, "BestTimeImpossibleMode", 0.0);
    // A missing key gives an empty list, so what was in memory before the load does not remain.
    const auto list = [&](const char* key) {
        const auto it = object.find(key);
        return it == object.end() ? std::vector<UnlockableNotification>{} : UnlockableNotification::FromJSONArray(*it);
    };
    _PendingUnlockableNotifications = list("PendingUnlockableNotifications");
    _UnlockedItems = list("UnlockedItems");
    // The loop below appends, so a second Load would double the entries without this.
    _DelayShowAchievement.clear();
    if (const auto it = object.find("DelayShowAchievement"); it != object.end()) {
        if (it->is_array()) {
            for (const auto& entry : *it) {
                if (entry.is_object()) _DelayShowAchievement.push_back(DelayedAchievementDisplay::FromJSON(entry));
                else Logger().Error("Bad delayed achievement skipped: {}", entry.dump());
            }
        } else {
            Logger().Error("Bad data in DelayShowAchievement: {}", it->dump());
        }
    }
    if (const auto it = object.find("CarriageLevels"); it != object.end() && it->is_object()) {
        for (const auto& [key, value] : it->items()) {
            if (!value.is_number()) {
                Logger().Error("Bad data in CarriageLevels: key = {}, carriage_levels = {}", key, it->dump());
                continue;
            }
            _CarriageLevels[key] = ReadInt(*it, key.c_str(), 0);
        }
    }

    // Runs after the current call is done, thus after _Changed is cleared below, so a date stamped
    // there still leads to a save. The weak reference covers a profile destroyed in between.
    Engine::CallDeferred([self = Engine::WeakRef<MetaData>(this)] {
        if (MetaData* meta = self.Get()) meta->_UpdateSeenRelics();
    });
    CheckUnlockRightHandMan();
    Logger().Info("Loaded metadata file '{}'", full_file_path);
    _Changed = false;
    _KeepDamagedFile = false;
    _BackupsHoldCurrentFile = false;
    // Runs after the flag is cleared, so the changes it makes are kept for the next save.
    _CleanupSaveFile();
    return ErrorCode::Ok;
}

void MetaData::_UpdateSeenRelics() {
    for (UnlockableNotification& item : _UnlockedItems) {
        if (item.Type == UnlockableType::Relic) Seen.MarkRelicAsSeen(item.Key);
        if (item.UnlockedDateTime == 0.0) {
            Logger().Warn("Unlocked item '{}' was not marked unlocked! Unlocking now...", item.Key);
            item.Unlock();
            MarkChanges();
        }
    }
}

// Guards against lists that have grown out of hand. The two display queues are cleared at once,
// since they hold notices; the unlocked list is cut after the player agrees.
void MetaData::_CleanupSaveFile() {
    if (_PendingUnlockableNotifications.size() > MaxPendingNotifications) {
        Logger().Error("Too many pending unlock notifications ({}); clearing them", _PendingUnlockableNotifications.size());
        _PendingUnlockableNotifications.clear();
        MarkChanges();
    }
    if (_DelayShowAchievement.size() > MaxDelayedAchievements) {
        Logger().Error("Too many delayed achievement displays ({}); clearing them", _DelayShowAchievement.size());
        _DelayShowAchievement.clear();
        MarkChanges();
    }
    if (_UnlockedItems.size() >= EmergencyCleanupUnlockedItems) {
        const auto& prompt = Links().PromptYesNo;
        if (!prompt) {
            Logger().Error("{} unlocked items, but no prompt to offer the clean-up", _UnlockedItems.size());
            return;
        }
        const std::string count = NumberFormat::FormatNumberWithSeparators(static_cast<double>(_UnlockedItems.size()), false);
        prompt(Engine::TrFormat("EMERGENCY_CLEANUP", {{"unlocked_items", count}}),
               [self = Engine::WeakRef<MetaData>(this)](bool yes) {
                   // The profile may be gone by the time the player answers, so the weak reference
                   // is tested first.
                   if (MetaData* meta = self.Get(); meta && yes) meta->_DoCleanup();
               });
    }
}

// Keeps the first entries, as many as the level table has rows (60), and then runs the level and
// difficulty checks, so that entries cut off here can be granted again before the save.
void MetaData::_DoCleanup() {
    const auto keep = static_cast<std::size_t>(_UnlockableItems.size());
    if (_UnlockedItems.size() > keep) _UnlockedItems.resize(keep);
    MarkChanges();
    if (const auto& info = Links().ShowQuickInfo) info(Engine::Tr("CLEANUP_DONE"));
    UnlockThingsForCurrentLevel();
    CheckUnlockDifficulties();
    Save();
}

// The key names must match the ones Load looks up; a renamed key would read as missing and give
// its default.
json MetaData::ToJSON() const {
    json object = json::object();
    json tutorials = json::object();
    for (const auto& [key, seen] : _Tutorials) tutorials[key] = seen;
    object["Tutorials"] = std::move(tutorials);
    json records = json::object();
    for (const auto& [difficulty, set] : _Records) records[std::to_string(static_cast<int>(difficulty))] = RecordsToJSON(set);
    object["Records"] = std::move(records);
    object["HighestEXPEarned"] = _HighestEXPEarned;
    object["HighestTicketsEarned"] = _HighestTicketsEarned;
    object["TotalCreaturesKilled"] = _TotalCreaturesKilled.to_string();
    object["TotalBossesKilled"] = _TotalBossesKilled;
    object["TotalGoldCollected"] = _TotalGoldCollected.to_string();
    object["LastSelectedGameSettings"] = LastSelectedGameSettings.ToJSON();
    object["PendingUnlockableNotifications"] = UnlockableNotification::ToJSONArray(_PendingUnlockableNotifications);
    object["UnlockedItems"] = UnlockableNotification::ToJSONArray(_UnlockedItems);
    json delayed = json::array();
    for (const auto& award : _DelayShowAchievement)
        if (award) delayed.push_back(award->ToJSON());
    object["DelayShowAchievement"] = std::move(delayed);
    json levels = json::object();
    for (const auto& [key, level] : _CarriageLevels) levels[key] = level;
    object["CarriageLevels"] = std::move(levels);
    // A linked boon table holds the current state and wins; the copy taken by Load keeps the boons
    // in the file when no table is linked.
    if (const auto& boons = Links().BoonsToJSON) object["Boons"] = boons();
    else object["Boons"] = _StoredBoons.is_object() ? _StoredBoons : json::object();
    object["EXP"] = _EXP;
    object["Tickets"] = _Tickets;
    object["BestTimeImpossibleMode"] = _BestTimeImpossibleMode;
    return object;
}

ErrorCode MetaData::KeepDamagedFileAside(const std::string& path, std::string_view what, const Log& log) {
    const ErrorCode err = DamagedFile::KeepAside(path, what, log);
    if (err != ErrorCode::Ok) ShowFileToast(ToastOpenWrite, path, ErrorText(err));
    return err;
}

// The flag stays set on failure, so the next Save tries again before it may replace the file.
ErrorCode MetaData::_KeepDamagedFileAside(const std::string& path) {
    const ErrorCode err = KeepDamagedFileAside(path, "profile", Logger());
    if (err == ErrorCode::Ok) _KeepDamagedFile = false;
    return err;
}

// The order protects what is on disk: text, folder, damaged file aside, backup, write. An error in
// one of these steps other than the backup ends the save with the change flag still set, so the
// next call tries again.
ErrorCode MetaData::Save(const std::string& full_file_path) {
    if (!_Changed) {
        Logger().Debug("No changes to save.");
        // Seen keeps its own state and is saved even when the profile has no changes.
        return Seen.Save();
    }
    // Done before the text is built, so a relic earned by now is in this very file.
    CheckUnlockRightHandMan();
    std::string text;
    if (const ErrorCode err = Serialize(ToJSON(), Logger(), text); err != ErrorCode::Ok) return err;
    if (const ErrorCode err = EnsureFolder(full_file_path, Logger()); err != ErrorCode::Ok) return err;
    if (_KeepDamagedFile)
        if (const ErrorCode err = _KeepDamagedFileAside(full_file_path); err != ErrorCode::Ok) return err;
    // Rotated once per write actually made: after a failed write the file on disk is still the
    // one backup 0 holds, and rotating again would push older versions out for nothing.
    if (!_BackupsHoldCurrentFile) {
        CreateBackup(full_file_path);
        _BackupsHoldCurrentFile = true;
    }
    if (const ErrorCode err = WriteCompressed(full_file_path, text, Logger()); err != ErrorCode::Ok) return err;
    Logger().Info("Changes successfully saved.");
    // Cleared after a successful write. The file on disk is now one that no backup holds, so the
    // next save has to rotate again.
    _Changed = false;
    _BackupsHoldCurrentFile = false;
    return Seen.Save();
}

std::string MetaData::BackupPath(const std::string& full_file_path, int index) {
    const std::size_t slash = full_file_path.rfind('/');
    const std::string name = slash == std::string::npos ? full_file_path : full_file_path.substr(slash + 1);
    return Folder(full_file_path) + BackupDirectoryName + name + ".bak" + std::to_string(index);
}

// Returns the result of placing the newest backup; failed renames of older ones are logged and do
// not stop the rest. With backups switched off it returns Ok and does nothing.
ErrorCode MetaData::CreateBackup(const std::string& full_file_path) {
    if (!Global::Config().ShouldCreateBackupFile()) {
        Logger().Warn("CreateBackup exiting: create_backup_file=false");
        return ErrorCode::Ok;
    }
    if (!Engine::FileSystem::Exists(full_file_path)) {
        Logger().Warn("CreateBackup exiting: no save file found at " + full_file_path);
        return ErrorCode::FileNotFound;
    }
    const std::uint64_t start = Engine::Clock::TicksUsec();
    const std::string folder = Folder(full_file_path) + BackupDirectoryName;
    if (!Engine::FileSystem::IsDirectory(folder))
        if (const ErrorCode err = Engine::FileSystem::MakePath(folder); err != ErrorCode::Ok)
            Logger().Error("Failed to create back-up directory at '{}': {}", folder, Log::ErrorCodeToString(err));
    // The older backups move up one place by renaming; the profile itself is linked as backup
    // 0 where the file system allows it. Every write of the profile puts a new file in its
    // place (Engine::FileSystem::WriteBytes), so the link keeps the old content without a copy.
    ErrorCode last = ErrorCode::Ok;
    // Starts at the oldest place, so a file moves into a place already vacated: with a count of 3,
    // backup 1 goes to 2 and then 0 to 1. Counting upwards would move backup 0 onto 1 before 1 had
    // been moved on.
    for (int i = BackupCount - 1; i >= 1; --i) {
        const std::string from = BackupPath(full_file_path, i - 1);
        const std::string to = BackupPath(full_file_path, i);
        // Gaps are normal until enough saves have been made.
        if (!Engine::FileSystem::Exists(from)) continue;
        last = Engine::FileSystem::Rename(from, to);
        if (last != ErrorCode::Ok) Logger().Error("Failed to copy {} => {}: {}", from, to, Log::ErrorCodeToString(last));
    }
    const std::string newest = BackupPath(full_file_path, 0);
    last = LinkOrCopy(full_file_path, newest);
    if (last != ErrorCode::Ok) Logger().Error("Failed to copy {} => {}: {}", full_file_path, newest, Log::ErrorCodeToString(last));
    Logger().Info("CreateBackup finished: err = {} (took {:.4f} ms)", Log::ErrorCodeToString(last),
                  static_cast<double>(Engine::Clock::TicksUsec() - start) / 1000.0);
    return last;
}

// ---------------------------------------------------------------------------------------
// Resets

void MetaData::Reset(bool auto_save) {
    SetEXP(0);
    SetHighestEXPEarned(0);
    SetHighestTicketsEarned(0);
    SetTickets(0);
    ResetScores();
    // Without a refund, as the tickets were just set to 0 and a refund would fill them again.
    ResetBoons(false);
    MarkAllTutorialsAsNotSeen();
    _UnlockedItems.clear();
    _PendingUnlockableNotifications.clear();
    _DelayShowAchievement.clear();
    _CarriageLevels.clear();
    Seen.Reset();
    MarkChanges();
    if (auto_save) Save();
}

// Clears experience, unlocks and their queues but leaves tickets, boons, the records of each
// difficulty and tutorials alone.
void MetaData::ResetLevels(bool auto_save) {
    _EXP = 0;
    _HighestEXPEarned = 0;
    _UnlockedItems.clear();
    _PendingUnlockableNotifications.clear();
    _DelayShowAchievement.clear();
    MarkChanges();
    if (auto_save) Save();
}

// Returns the refund whether or not it is credited, so the caller learns the amount even when
// refund_tickets is false.
std::int64_t MetaData::ResetBoons(bool refund_tickets, bool auto_save) {
    std::int64_t refund = 0;
    if (const auto& reset = Links().ResetAllBoons) {
        refund = reset();
    } else if (_StoredBoons.is_object()) {
        // No boon table to price the levels: the levels go, nothing is refunded.
        for (auto& [key, level] : _StoredBoons.items()) level = 0;
    }
    if (refund != 0) MarkChanges();
    if (refund_tickets && refund != 0) AddTicketsSaturated(refund);
    if (auto_save) Save();
    return refund;
}

void MetaData::ResetScores(bool auto_save) {
    // The sets are emptied in place; removing the entries would make the at() calls in the getters
    // throw.
    for (auto& [difficulty, set] : _Records) set = RecordSet{};
    _HighestEXPEarned = 0;
    _HighestTicketsEarned = 0;
    _TotalCreaturesKilled = LargeNumber();
    _TotalGoldCollected = LargeNumber();
    _TotalBossesKilled = 0;
    MarkChanges();
    if (auto_save) Save();
}
