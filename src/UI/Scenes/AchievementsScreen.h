// Every achievement of the game as a card, achieved ones first (earliest first), then the
// visible ones by tier (Gold, Silver, Bronze) and the hidden ones, each group in the display
// order of the achievement table. Opened from the collections hub when the platform has no
// achievements screen of its own. The first card takes the focus, in touch mode too.
#pragma once

#include <memory>
#include <vector>

#include "Global/Platform/Achievement.h"
#include "UI/Scenes/CardListScreen.h"

class AchievementsScreen : public CardListScreen {
public:
    static constexpr const char* LayoutPath = "UI/Scenes/AchievementsScreen";

    AchievementsScreen();

    // The screen from its layout, for the caller to add to a layer and listen for Closed; null
    // when the layout fails.
    static std::unique_ptr<AchievementsScreen> CreateScreen();
    // Clears the list and builds the sorted cards from the platform layer's achievements.
    void CreateAchievements();
    // The display order (a stable sort by one composite key per achievement). A key missing
    // from the table's display order sorts ahead of those in it.
    static void SortAchievements(std::vector<AchievementPtr>& achievements);

protected:
    void BuildList() override { CreateAchievements(); }
    bool FocusFirstCardInTouchMode() const override { return true; }
    const char* CloseButtonSound() const override { return ""; }
};
