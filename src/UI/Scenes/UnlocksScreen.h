// The profile's level unlocks and the unlocks gained outside the level table as cards:
// unlocked ones first (by date, then level), then the locked ones by level, blank with the
// hidden icon. Ticket rewards are never listed; an unlock outside the level table only once it
// is unlocked. In touch mode no card takes the focus by itself.
#pragma once

#include <memory>
#include <vector>

#include "Global/UnlockableNotification.h"
#include "UI/Scenes/CardListScreen.h"

class MetaData;

class UnlocksScreen : public CardListScreen {
public:
    static constexpr const char* LayoutPath = "UI/Scenes/UnlocksScreen";

    UnlocksScreen();

    // The screen from its layout, for the caller to add to a layer and listen for Closed; null
    // when the layout fails.
    static std::unique_ptr<UnlocksScreen> CreateScreen();
    // Clears the list and builds the sorted cards from the profile.
    void CreateUnlocks();
    // The records the screen lists, in its order.
    static std::vector<UnlockableNotification> ListedUnlocks(const MetaData& meta);

protected:
    void BuildList() override { CreateUnlocks(); }
    bool FocusFirstCardInTouchMode() const override { return false; }
    const char* CloseButtonSound() const override;
};
