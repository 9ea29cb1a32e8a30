// The record of one unlock (a carriage kind, a relic, the boons menu, a power-up, a feature or
// an amount of tickets): a row of the level table, an entry of the profile's unlocked and
// pending lists, and the card the unlock screens show.
//
// Stored form (inside "save/meta.sav"), one object per record, members in this order:
//   "Key" text, "Type" integer (UnlockableType), "ResourcePath" text, "Amount" integer,
//   "UnlockLevel" integer, "UnlockedDateTime" real (Unix seconds, 0 = not unlocked).
// Missing members take the defaults below. A stored type outside UnlockableType drops the
// record; a stored picture path outside the game's picture folder is rebuilt from the type
// and key, so a damaged or edited profile can never point the screens at another file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// Values as stored.
enum class UnlockableType : int { Tickets = 0, Carriage = 1, Relic = 2, Boons = 3, PowerUp = 4, Feature = 5 };

class UnlockableNotification {
public:
    static constexpr const char* TicketsKey = "TICKETS";
    static constexpr const char* BoonsKey = "BOONS";
    static constexpr const char* PictureFolder = "Resources/Sprites/";

    std::string Key;
    UnlockableType Type = UnlockableType::Tickets;
    std::string ResourcePath;
    std::int64_t Amount = 1;
    // The level that grants it; 0 when no level does; -1 for a display-only record that never
    // enters the unlocked list.
    std::int64_t UnlockLevel = 0;
    double UnlockedDateTime = 0.0;

    bool IsUnlocked() const { return UnlockedDateTime > 0.0; }
    // Stamps the record with the current system time.
    void Unlock();
    // Same type and key (and, for ticket records, the same level): the same unlock.
    bool IsSameUnlock(const UnlockableNotification& other) const;

    // Translated texts of the card.
    std::string GetDisplayName() const;
    std::string GetDescription() const;
    static std::string GetTypeDisplayString(UnlockableType type);

    // A record whose key fails its table's check becomes FromTickets(50, level), with an error
    // line, so the level table then grants tickets at that level.
    static UnlockableNotification FromCarriage(const std::string& key, std::int64_t level = 0);
    static UnlockableNotification FromRelic(const std::string& key, std::int64_t level = 0);
    static UnlockableNotification FromTickets(std::int64_t amount, std::int64_t level = 0);
    static UnlockableNotification FromBoonsMenu(std::int64_t level = 0);
    static UnlockableNotification FromFeature(const std::string& key, std::int64_t level = 0);
    static UnlockableNotification FromPowerUp(const std::string& key, std::int64_t level = 0);

    // "BountyHunter" for "bounty_hunter".
    static std::string CarriagePictureName(const std::string& key);
    // The picture path that the constructors give a record of this type and key.
    static std::string DefaultResourcePath(UnlockableType type, const std::string& key);

    nlohmann::ordered_json ToJSON() const;
    // False (record unchanged) when the stored type is not an UnlockableType.
    bool LoadJSON(const nlohmann::ordered_json& json);
    static std::optional<UnlockableNotification> FromJSON(const nlohmann::ordered_json& json);
    // Records in array order; entries that are not objects or not records are logged and skipped.
    static std::vector<UnlockableNotification> FromJSONArray(const nlohmann::ordered_json& array);
    static nlohmann::ordered_json ToJSONArray(const std::vector<UnlockableNotification>& list);

    // "UnlockableNotification[key=..., type=..., res_path=..., amount=..., level=..., datetime=...]"
    std::string ToString() const;

    bool operator==(const UnlockableNotification&) const = default;
};
