/*
 * Builds, compares, describes and stores unlock records. The From... makers check a key against
 * the MetaData tables and pass it to Make, which derives the picture path; a rejected key yields a
 * ticket record instead. Loading goes from FromJSONArray through FromJSON to LoadJSON, which reads
 * each member with a type check and a fallback, so one bad entry does not lose the rest of the
 * list. Display texts are not stored but looked up from type and key on each call.
 */
#include "Global/UnlockableNotification.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <limits>

#include <fmt/format.h>

#include "Engine/Core/Clock.h"
#include "Engine/Translation/TranslationServer.h"
#include "Global/Log.h"
#include "Global/MetaData.h"

namespace {
const Log& Logger() {
    static const Log log("UnlockableNotification");
    return log;
}

// Expands to nothing outside developer builds and in tests, so callers must still handle the bad
// case after calling it.
void DeveloperAssert([[maybe_unused]] bool condition) {
#if defined(CLATTERMOOR_DEVELOPER_BUILD) && !defined(CLATTERMOOR_TESTING)
    assert(condition);
#endif
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The text of a per-item key: the prefix followed by the upper-case item key.
std::string ItemText(const char* prefix, const std::string& upper_key) {
    const std::string key = prefix + upper_key;
    return Engine::TranslationServer::Get().Translate(key);
}

// A table that is not connected yet accepts every key.
bool Accepts(const std::function<bool(const std::string&)>& table, const std::string& key) { return !table || table(key); }

// Amount stays 1 and UnlockedDateTime stays 0, so a new record counts as locked until Unlock is
// called.
UnlockableNotification Make(UnlockableType type, const std::string& key, std::int64_t level) {
    UnlockableNotification n;
    n.Key = key;
    n.Type = type;
    n.UnlockLevel = level;
    n.ResourcePath = UnlockableNotification::DefaultResourcePath(type, key);
    return n;
}

// The path names a file inside the game's picture folder, and nothing climbs out of it.
bool IsPicturePath(const std::string& path) {
    if (!path.starts_with(UnlockableNotification::PictureFolder)) return false;
    // A backslash can act as a separator on Windows, and a NUL ends the path early for C file
    // calls; the split on '/' below would notice neither.
    if (path.find('\\') != std::string::npos || path.find('\0') != std::string::npos) return false;
    std::size_t start = 0;
    // Compares whole segments, with min turning npos into the end of the text for the last one.
    // "Resources/Sprites/../a.png" is refused at its third segment, while
    // "Resources/Sprites/a..b.png" passes because its segment is not exactly "..".
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (path.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

// Reads one member without throwing on a wrong type. A missing member gives the fallback silently;
// one of the wrong kind gives it with an error line. The last branch serves integer types.
template <class T>
T Member(const nlohmann::ordered_json& json, const char* key, T fallback) {
    const auto it = json.find(key);
    if (it == json.end()) return fallback;
    if constexpr (std::is_same_v<T, std::string>) {
        if (it->is_string()) return it->get<std::string>();
    } else if constexpr (std::is_same_v<T, double>) {
        if (it->is_number()) return it->get<double>();
    } else {
        // Tested before is_number_integer, which is also true for unsigned values. The clamp turns
        // 18446744073709551615 into 9223372036854775807, where a plain cast would give -1.
        if (it->is_number_unsigned())
            return static_cast<T>(std::min<std::uint64_t>(it->get<std::uint64_t>(), std::numeric_limits<std::int64_t>::max()));
        if (it->is_number_integer()) return it->get<T>();
        if (it->is_number_float()) {
            const double d = it->get<double>();
            // Converting a double outside the 64-bit range is undefined, so the bounds stay just
            // inside it. NaN fails both comparisons and ends at the error line. Fractions are cut
            // toward zero: 3.7 becomes 3.
            if (d > -9.2e18 && d < 9.2e18) return static_cast<T>(d);
        }
    }
    Logger().Error("Bad value of '{}' in an unlock record: {}", key, it->dump());
    return fallback;
}
} // namespace

// A second call replaces the earlier time.
void UnlockableNotification::Unlock() { UnlockedDateTime = Engine::Clock::UnixTime(); }

bool UnlockableNotification::IsSameUnlock(const UnlockableNotification& other) const {
    if (Type != other.Type || Key != other.Key) return false;
    // Ticket records made here all share TicketsKey, so only the level tells them apart: tickets
    // at levels 5 and 8 are two unlocks, while one relic at levels 0 and 8 is the same unlock.
    // Amount, picture and time play no part, unlike in operator==.
    return Type != UnlockableType::Tickets || UnlockLevel == other.UnlockLevel;
}

std::string UnlockableNotification::GetDisplayName() const {
    // Translation keys are upper case, so "bounty_hunter" as a carriage looks up
    // "CARRIAGE_NAME_BOUNTY_HUNTER".
    const std::string key = Upper(Key);
    switch (Type) {
        case UnlockableType::Carriage: return ItemText("CARRIAGE_NAME_", key);
        case UnlockableType::Relic: return ItemText("RELIC_NAME_", key);
        case UnlockableType::Tickets: return Engine::Tr("TICKETS");
        case UnlockableType::Boons: return Engine::Tr("BOONS");
        case UnlockableType::PowerUp: return ItemText("POWERUP_NAME_", key);
        case UnlockableType::Feature: return ItemText("FEATURE_NAME_", key);
    }
    return Key;
}

std::string UnlockableNotification::GetDescription() const {
    const std::string key = Upper(Key);
    switch (Type) {
        case UnlockableType::Carriage: return ItemText("CARRIAGE_DESC_", key);
        case UnlockableType::Relic:
            // A connected description source comes first and receives the key in its own case. If
            // it is not connected or has no text for this relic, the translated text is used.
            if (const auto& describe = MetaData::Links().RelicDescription)
                if (std::optional<std::string> text = describe(Key)) return *text;
            return ItemText("RELIC_DESC_", key);
        case UnlockableType::Tickets: return Engine::Tr("TICKETS_DESC");
        case UnlockableType::Boons: return Engine::Tr("BOONS_DESC");
        case UnlockableType::PowerUp: return ItemText("POWERUP_DESC_", key);
        case UnlockableType::Feature: return ItemText("FEATURE_DESC_", key);
    }
    return {};
}

std::string UnlockableNotification::GetTypeDisplayString(UnlockableType type) {
    switch (type) {
        case UnlockableType::Carriage: return Engine::Tr("TYPE_CARRIAGE");
        case UnlockableType::PowerUp: return Engine::Tr("TYPE_POWERUP");
        case UnlockableType::Relic: return Engine::Tr("RELIC");
        case UnlockableType::Feature:
        case UnlockableType::Boons: return Engine::Tr("FEATURE");
        // Tickets have no type label and fall through to the question marks.
        case UnlockableType::Tickets: break;
    }
    return "???";
}

std::string UnlockableNotification::CarriagePictureName(const std::string& key) {
    std::string name;
    bool wordStart = true;
    // An underscore is dropped and raises the next letter; other letters are lowered.
    // "bounty_hunter" and "BOUNTY_HUNTER" both give "BountyHunter", and doubled or trailing
    // underscores leave no trace.
    for (const char c : key) {
        if (c == '_') {
            wordStart = true;
            continue;
        }
        const auto u = static_cast<unsigned char>(c);
        name += static_cast<char>(wordStart ? std::toupper(u) : std::tolower(u));
        wordStart = false;
    }
    return name;
}

// Only carriage keys are reshaped; relic, feature and power-up files carry the key exactly as
// written, so its case matters on case-sensitive file systems.
std::string UnlockableNotification::DefaultResourcePath(UnlockableType type, const std::string& key) {
    switch (type) {
        case UnlockableType::Carriage: return fmt::format("Resources/Sprites/Carriages/{}.png", CarriagePictureName(key));
        case UnlockableType::Relic: return fmt::format("Resources/Sprites/Relics/{}.png", key);
        case UnlockableType::Tickets: return "Resources/Sprites/UI/Ticket.png";
        case UnlockableType::Boons: return "Resources/Sprites/UI/Boons.png";
        case UnlockableType::Feature: return fmt::format("Resources/Sprites/Features/{}.png", key);
        case UnlockableType::PowerUp: return fmt::format("Resources/Sprites/PowerUps/{}.png", key);
    }
    return {};
}

UnlockableNotification UnlockableNotification::FromCarriage(const std::string& key, std::int64_t level) {
    if (!Accepts(MetaData::Links().HasCarriage, key)) {
        Logger().Error("Carriage '{}' not found! (level={})", key, level);
        Logger().Error("key {} not found in carriages!", key);
        DeveloperAssert(false);
        // Keeps the level, so that level still grants something when the assert is compiled out.
        return FromTickets(50, level);
    }
    return Make(UnlockableType::Carriage, key, level);
}

UnlockableNotification UnlockableNotification::FromRelic(const std::string& key, std::int64_t level) {
    if (!Accepts(MetaData::Links().HasRelic, key)) {
        Logger().Error("Relic '{}' not found! (level={})", key, level);
        Logger().Error("key {} not found in relics!", key);
        DeveloperAssert(false);
        return FromTickets(50, level);
    }
    return Make(UnlockableType::Relic, key, level);
}

UnlockableNotification UnlockableNotification::FromTickets(std::int64_t amount, std::int64_t level) {
    UnlockableNotification n = Make(UnlockableType::Tickets, TicketsKey, level);
    n.Amount = amount;
    return n;
}

UnlockableNotification UnlockableNotification::FromBoonsMenu(std::int64_t level) {
    return Make(UnlockableType::Boons, BoonsKey, level);
}

UnlockableNotification UnlockableNotification::FromFeature(const std::string& key, std::int64_t level) {
    const auto& features = MetaData::Features();
    // The feature list is read directly rather than through an optional link, so this check
    // applies even before the other tables are connected.
    if (std::find(features.begin(), features.end(), key) == features.end()) {
        Logger().Error("Feature '{}' not found! (level={})", key, level);
        Logger().Error("Invalid feature: {}", key);
        DeveloperAssert(false);
        return FromTickets(50, level);
    }
    return Make(UnlockableType::Feature, key, level);
}

UnlockableNotification UnlockableNotification::FromPowerUp(const std::string& key, std::int64_t level) {
    if (!Accepts(MetaData::Links().HasPowerUp, key)) {
        Logger().Error("Power-up '{}' not found! (level={})", key, level);
        Logger().Error("Key {} not in power-up DB!", key);
        DeveloperAssert(false);
        return FromTickets(50, level);
    }
    return Make(UnlockableType::PowerUp, key, level);
}

nlohmann::ordered_json UnlockableNotification::ToJSON() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    // An ordered_json object keeps insertion order, so the order of these lines is the order in
    // the stored record.
    json["Key"] = Key;
    json["Type"] = static_cast<int>(Type);
    json["ResourcePath"] = ResourcePath;
    json["Amount"] = Amount;
    json["UnlockLevel"] = UnlockLevel;
    json["UnlockedDateTime"] = UnlockedDateTime;
    return json;
}

bool UnlockableNotification::LoadJSON(const nlohmann::ordered_json& json) {
    if (!json.is_object()) {
        Logger().Error("Unlock record is not an object: {}", json.dump());
        return false;
    }
    // Read as 64 bits and range-checked before narrowing: 4294967296 cut to 32 bits would be 0 and
    // pass as Tickets.
    const std::int64_t type = Member<std::int64_t>(json, "Type", static_cast<std::int64_t>(UnlockableType::Tickets));
    // Relies on Tickets being the lowest value and Feature the highest, with no gaps; a type added
    // after Feature must move this bound.
    if (type < static_cast<int>(UnlockableType::Tickets) || type > static_cast<int>(UnlockableType::Feature)) {
        Logger().Error("Unlock record with unknown type {} dropped: {}", type, json.dump());
        return false;
    }
    // Members are gathered in a local record that replaces this one at the end, so an early return
    // leaves the current contents alone.
    UnlockableNotification n;
    n.Type = static_cast<UnlockableType>(type);
    n.Key = Member<std::string>(json, "Key", {});
    // Outside asserting builds, a record without a key is logged but still loaded.
    if (n.Key.empty()) {
        Logger().Error("Unlock record without a key: {}", json.dump());
        DeveloperAssert(false);
    }
    n.ResourcePath = Member<std::string>(json, "ResourcePath", {});
    // An empty path stays empty, as stored; anything else must be one of the game's pictures.
    if (!n.ResourcePath.empty() && !IsPicturePath(n.ResourcePath)) {
        // Needs Type and Key, which is why they are read first. A relic with key "magnet" and path
        // "Other/x.png" gets "Resources/Sprites/Relics/magnet.png".
        const std::string rebuilt = DefaultResourcePath(n.Type, n.Key);
        Logger().Warn("Unlock record picture '{}' is outside '{}'; using '{}'", n.ResourcePath, PictureFolder, rebuilt);
        n.ResourcePath = rebuilt;
    }
    n.Amount = Member<std::int64_t>(json, "Amount", 1);
    n.UnlockLevel = Member<std::int64_t>(json, "UnlockLevel", 0);
    n.UnlockedDateTime = Member<double>(json, "UnlockedDateTime", 0.0);
    *this = std::move(n);
    return true;
}

std::optional<UnlockableNotification> UnlockableNotification::FromJSON(const nlohmann::ordered_json& json) {
    UnlockableNotification n;
    if (!n.LoadJSON(json)) return std::nullopt;
    return n;
}

std::vector<UnlockableNotification> UnlockableNotification::FromJSONArray(const nlohmann::ordered_json& array) {
    std::vector<UnlockableNotification> list;
    if (!array.is_array()) {
        Logger().Error("Unlock records are not an array: {}", array.dump());
        return list;
    }
    // An upper bound, since rejected entries are left out and the list may end up shorter than the
    // array.
    list.reserve(array.size());
    for (const auto& entry : array)
        if (std::optional<UnlockableNotification> n = FromJSON(entry)) list.push_back(std::move(*n));
    return list;
}

nlohmann::ordered_json UnlockableNotification::ToJSONArray(const std::vector<UnlockableNotification>& list) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const auto& n : list) array.push_back(n.ToJSON());
    return array;
}

std::string UnlockableNotification::ToString() const {
    // The type is printed as its stored number, and the time in fixed notation with six decimals,
    // so large Unix times never appear in exponent form.
    return fmt::format("UnlockableNotification[key={}, type={}, res_path={}, amount={}, level={}, datetime={:f}]", Key,
                       static_cast<int>(Type), ResourcePath, Amount, UnlockLevel, UnlockedDateTime);
}
