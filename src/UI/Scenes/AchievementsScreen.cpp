/*
 * Fills the card list with one card per achievement, in a fixed order. CreateScreen instantiates
 * the registered layout, and the base class later calls BuildList, which leads to
 * CreateAchievements. That gathers achievements from the platform or, failing that, from the
 * built-in table, sorts them and adds the cards.
 */
#include "UI/Scenes/AchievementsScreen.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "Engine/Resources/Layout.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Platform/AchievementDb.h"
#include "Global/Platform/PlatformAPI.h"
#include "UI/Components/AchievementCard.h"

namespace {
std::unique_ptr<Engine::Node> BuildScreen() {
    auto screen = std::make_unique<AchievementsScreen>();
    CardListScreen::BuildFrame(*screen, "ACHIEVEMENTS_TITLE");
    return screen;
}
CLATTERMOOR_REGISTER_LAYOUT(AchievementsScreen::LayoutPath, BuildScreen);

const Log& Logger() {
    static const Log log("AchievementsScreen");
    return log;
}
} // namespace

AchievementsScreen::AchievementsScreen() : CardListScreen("AchievementsScreen") {}

std::unique_ptr<AchievementsScreen> AchievementsScreen::CreateScreen() {
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<AchievementsScreen> screen = layout ? layout->InstantiateAs<AchievementsScreen>() : nullptr;
    if (!screen) Logger().Error("Failed to build the achievements screen from '{}'", LayoutPath);
    return screen;
}

void AchievementsScreen::SortAchievements(std::vector<AchievementPtr>& achievements) {
    const std::vector<std::string>& order = AchievementDb::AchievementKeySortOrder();
    // achieved first; among the others the visible ones, higher tiers first; then the earlier
    // unlock; then the display order
    using Key = std::tuple<int, int, int, double, long>;
    auto keyOf = [&](const AchievementPtr& a) -> Key {
        // A leading 2 puts null entries behind the achieved (0) and the locked (1) ones.
        if (!a) return {2, 0, 0, 0.0, -1};
        const bool achieved = a->Achieved();
        // A NaN in the key would break the strict ordering that the sort requires, so non-finite
        // times count as 0.
        const double when = std::isfinite(a->DateTimeUnlocked) ? a->DateTimeUnlocked : 0.0;
        const auto it = std::find(order.begin(), order.end(), a->Key);
        const long position = it == order.end() ? -1 : static_cast<long>(it - order.begin());
        // Achieved entries zero the hidden and tier fields so that time decides next: unlocked at
        // 500 and fourth in the table gives {0, 0, 0, 500, 3}. The tier is negated so that a
        // higher value sorts first under "less than".
        return {achieved ? 0 : 1, achieved ? 0 : (a->IsHidden ? 1 : 0), achieved ? 0 : -static_cast<int>(a->Tier), when, position};
    };
    std::vector<std::pair<Key, AchievementPtr>> keyed;
    keyed.reserve(achievements.size());
    // std::move is only a cast here. The pointer is taken inside emplace_back, after keyOf has
    // read it, whatever the order of the arguments.
    for (auto& a : achievements) keyed.emplace_back(keyOf(a), std::move(a));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) achievements[i] = std::move(keyed[i].second);
}

void AchievementsScreen::CreateAchievements() {
    ClearList();
    std::vector<AchievementPtr> achievements;
    if (PlatformAPI* platform = PlatformAPI::Instance()) achievements = platform->Achievements;
    // Covers both a missing platform layer and one that reports no achievements.
    if (achievements.empty())
        for (const AchievementDb::Row& row : AchievementDb::Achievements())
            achievements.push_back(Achievement::FromJSON(AchievementDb::RowToJSON(row), std::string(row.Key)));
    SortAchievements(achievements);
    for (const AchievementPtr& a : achievements) {
        if (!a) continue;
        std::unique_ptr<AchievementCard> card = AchievementCard::FromAchievement(a, true);
        if (!card) continue;
        card->SetHSizeFlags(Engine::SizeExpandFill);
        AddCard(std::move(card));
    }
}
