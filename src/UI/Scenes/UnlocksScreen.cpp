/*
 * Builds the unlocks screen and works out which cards it holds and in what order. The frame
 * builder is registered under LayoutPath, and CreateScreen fetches it back by that same path.
 * CreateUnlocks, reached through the BuildList override, clears the list and turns the sorted
 * records of ListedUnlocks into cards, so sorting and filtering stay apart from the controls.
 */
#include "UI/Scenes/UnlocksScreen.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "Engine/Resources/Layout.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/MetaData.h"
#include "Global/Sounds.h"
#include "UI/Components/UnlockableCard.h"

namespace {
std::unique_ptr<Engine::Node> BuildScreen() {
    auto screen = std::make_unique<UnlocksScreen>();
    CardListScreen::BuildFrame(*screen, "UNLOCKS_TITLE");
    return screen;
}
CLATTERMOOR_REGISTER_LAYOUT(UnlocksScreen::LayoutPath, BuildScreen);

const Log& Logger() {
    static const Log log("UnlocksScreen");
    return log;
}
} // namespace

UnlocksScreen::UnlocksScreen() : CardListScreen("UnlocksScreen") {}

const char* UnlocksScreen::CloseButtonSound() const { return Sounds::MenuCancelOption; }

std::unique_ptr<UnlocksScreen> UnlocksScreen::CreateScreen() {
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<UnlocksScreen> screen = layout ? layout->InstantiateAs<UnlocksScreen>() : nullptr;
    if (!screen) Logger().Error("Failed to build the unlocks screen from '{}'", LayoutPath);
    return screen;
}

std::vector<UnlockableNotification> UnlocksScreen::ListedUnlocks(const MetaData& meta) {
    std::vector<UnlockableNotification> list;
    // Looks through the list as it grows, so the second loop drops a profile record that matches a
    // table row or an earlier profile record by type and key.
    auto listed = [&](const UnlockableNotification& n) {
        return std::any_of(list.begin(), list.end(), [&](const UnlockableNotification& m) { return m.Type == n.Type && m.Key == n.Key; });
    };
    for (const auto& [level, row] : meta.UnlockableItems()) {
        if (row.Type == UnlockableType::Tickets) continue;
        std::optional<UnlockableNotification> unlocked = meta.GetUnlockedItem(row.Type, row.Key);
        list.push_back(unlocked ? *unlocked : row);
    }
    for (const UnlockableNotification& n : meta.UnlockedItems())
        if (n.Type != UnlockableType::Tickets && !listed(n)) list.push_back(n);

    // unlocked first, by date then level; then the locked ones by level
    using Key = std::tuple<int, double, std::int64_t>;
    // A NaN date would break the strict ordering that std::stable_sort requires, so any date that
    // is not finite counts as 0. Equal keys keep their insertion order, table rows before the
    // rest.
    auto keyOf = [](const UnlockableNotification& n) -> Key {
        if (!n.IsUnlocked()) return {1, 0.0, n.UnlockLevel};
        return {0, std::isfinite(n.UnlockedDateTime) ? n.UnlockedDateTime : 0.0, n.UnlockLevel};
    };
    std::stable_sort(list.begin(), list.end(), [&](const auto& a, const auto& b) { return keyOf(a) < keyOf(b); });
    return list;
}

void UnlocksScreen::CreateUnlocks() {
    ClearList();
    // A record for which no card can be made is left out; the others still appear.
    for (const UnlockableNotification& n : ListedUnlocks(Global::Meta()))
        if (std::unique_ptr<UnlockableCard> card = UnlockableCard::FromUnlockable(n)) AddCard(std::move(card));
}
