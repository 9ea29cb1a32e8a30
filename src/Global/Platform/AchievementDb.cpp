/*
 * Keeps the achievement table and derives the display order and the icon paths from it. The table
 * and the display order are function-local statics, built on first use and then handed out by
 * reference. Both derived lists walk the table, so a new row turns up in them without further
 * work. Progress is not kept here: a row only gives the starting values, which RowToJSON turns
 * into the form that a record is read from.
 */
#include "Global/Platform/AchievementDb.h"

#include <algorithm>

#include "Global/Global.h"
#include "Global/Loader.h"

namespace {
using Tier = Achievement::AchievementTier;
constexpr Tier B = Tier::Bronze, S = Tier::Silver, G = Tier::Gold;
} // namespace

const std::vector<AchievementDb::Row>& AchievementDb::Achievements() {
    // The keys and groups are views of string literals, which last as long as the program; a view
    // of a string built at run time would be left dangling. An empty group marks a row that counts
    // alone.
    static const std::vector<Row> rows = {
        {"1000enemies", 1000, B, Group_EnemiesKilled},
        {"5000enemies", 5000, B, Group_EnemiesKilled},
        {"10000enemies", 10000, S, Group_EnemiesKilled},
        {"25000enemies", 25000, S, Group_EnemiesKilled},
        {"50000enemies", 50000, S, Group_EnemiesKilled},
        {"100000enemies", 100000, G, Group_EnemiesKilled},
        {"1000000enemies", 1000000, G, Group_EnemiesKilled},
        {"1000000gold", 1e6, B, Group_GoldCollected},
        {"100000000gold", 1e8, B, Group_GoldCollected},
        {"10000000000gold", 1e10, B, Group_GoldCollected},
        {"1000000000000gold", 1e12, S, Group_GoldCollected},
        {"1000000000000000gold", 1e15, G, Group_GoldCollected},
        {"survived1hour", 3600, S, Group_TimeSurvivedSeconds},
        {"survived2hour", 7200, G, Group_TimeSurvivedSeconds},
        {"survived2hournormal", 3600, S, {}, false},
        {"survived1hourhard", 1, S, {}, false},
        {"survived2hourhard", 1, G, {}, false},
        {"kill10bosses", 10, B, Group_BossesDefeated},
        {"kill50bosses", 50, B, Group_BossesDefeated},
        {"kill100bosses", 100, S, Group_BossesDefeated},
        {"superbosshardsatyr", 1, S, {}, false},
        {"superbosshardpriest", 1, S, {}, false},
        {"superbosshardsplitter", 1, S, {}, false},
        {"superbosshardwerebear", 1, S, {}, false},
        {"superbosshardnecromancer", 1, S, {}, false},
        {"superbosshardpaladin", 1, S, {}, false},
        {"superbosshardchanneler", 1, S, {}, false},
        {"superbossinsane", 1, G, {}, false},
        {"level10", 10, B, Group_PlayerLevel},
        {"level20", 20, B, Group_PlayerLevel},
        {"level30", 30, B, Group_PlayerLevel},
        {"level40", 40, B, Group_PlayerLevel},
        {"level50", 50, G, Group_PlayerLevel},
        {"allbasicupgrades", 15, S, {}, false},
        {"alleliteupgrades", 4, G, {}, false},
        {"allrelics", 61, G, {}, false},
        {"allboons", 19, G, {}, false},
        {"allcarriages", 33, G, {}, false},
        {"mechahunter", 1, G, {}, true},
        {"electriccoil", 1, G, {}, true},
        {"flameturret", 1, G, {}, true},
        {"superbossimpossible", 1, G, {}, true},
    };
    return rows;
}

nlohmann::ordered_json AchievementDb::RowToJSON(const Row& row) {
    nlohmann::ordered_json j;
    j["MaximumValue"] = row.MaximumValue;
    // Written as the enum's number, so Gold becomes 2; the enum's values are therefore part of the
    // stored form.
    j["Tier"] = static_cast<int>(row.Tier);
    j["Group"] = std::string(row.Group);
    j["IsHidden"] = row.IsHidden;
    return j;
}

// Compares the text exactly. The empty group of an ungrouped row gives false.
bool AchievementDb::IsGroup(std::string_view name) { return std::find(Groups.begin(), Groups.end(), name) != Groups.end(); }

const std::vector<std::string>& AchievementDb::AchievementKeySortOrder() {
    static const std::vector<std::string> order = [] {
        std::vector<std::string> keys;
        // "superbossimpossible" is skipped at its own place at the table's end and added right
        // after "superbossinsane", so it comes before "level10". It gets in only through that row:
        // without "superbossinsane" in the table it would be missing from the order.
        for (const Row& row : Achievements())
            if (row.Key != "superbossimpossible") {
                keys.emplace_back(row.Key);
                if (row.Key == "superbossinsane") keys.emplace_back("superbossimpossible");
            }
        return keys;
    }();
    return order;
}

std::vector<std::string> AchievementDb::GetAllAchievementIconResourcePaths(bool include_locked) {
    std::vector<std::string> paths;
    // With the locked icons each row gives two neighbouring paths, so 42 rows make 84.
    for (const Row& row : Achievements()) {
        const std::string base = "Resources/Sprites/Achievements/" + std::string(row.Key);
        paths.push_back(base + ".png");
        if (include_locked) paths.push_back(base + "_locked.png");
    }
    return paths;
}

void AchievementDb::PreloadAllAchievementIconTextures() { Global::Resources().BackgroundLoad(GetAllAchievementIconResourcePaths()); }
