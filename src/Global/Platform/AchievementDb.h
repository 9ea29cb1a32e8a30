// The game's 42 achievements as a fixed table: maximum, tier, group and hidden flag per key,
// in the order in which they are created, grouped and stored; the display order; and the
// icon paths. State lives in the Achievement records the platform layer makes from it.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "Global/Platform/Achievement.h"

class AchievementDb {
public:
    static constexpr const char* Group_EnemiesKilled = "NumEnemiesDefeated";
    static constexpr const char* Group_GoldCollected = "NumGoldCollected2";
    static constexpr const char* Group_TimeSurvivedSeconds = "TimeSurvivedSeconds";
    static constexpr const char* Group_BossesDefeated = "BossesDefeated";
    static constexpr const char* Group_PlayerLevel = "PlayerLevel";
    static constexpr std::array<std::string_view, 5> Groups = {Group_EnemiesKilled, Group_GoldCollected,
                                                               Group_TimeSurvivedSeconds, Group_BossesDefeated,
                                                               Group_PlayerLevel};

    struct Row {
        std::string_view Key;
        double MaximumValue = 1.0;
        Achievement::AchievementTier Tier = Achievement::AchievementTier::Bronze;
        std::string_view Group; // empty: no group
        bool IsHidden = false;
    };

    // In table order.
    static const std::vector<Row>& Achievements();
    // The row as the stored object form that Achievement::FromJSON reads (only the row's fields).
    static nlohmann::ordered_json RowToJSON(const Row& row);
    static bool IsGroup(std::string_view name);

    // Display order: the table's, except that "superbossimpossible" follows "superbossinsane".
    static const std::vector<std::string>& AchievementKeySortOrder();

    // Key by key in table order: the icon and, when asked, the locked icon.
    static std::vector<std::string> GetAllAchievementIconResourcePaths(bool include_locked = true);
    static void PreloadAllAchievementIconTextures();
};
