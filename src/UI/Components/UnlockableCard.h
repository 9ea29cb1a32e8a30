// One unlock record as a row of the unlocks screen: its icon (the hidden icon while locked),
// its name, its type and the date and time it was unlocked (blank while locked). The card
// keeps its own copy of its panel style, so its yellow focus border touches no other card.
#pragma once

#include <memory>
#include <string>

#include "Engine/UI/PanelContainer.h"
#include "Global/UnlockableNotification.h"
#include "UI/Components/FocusBorder.h"

namespace Engine {
class Label;
class StyleBoxFlat;
class TextureRect;
}

class UnlockableCard : public Engine::PanelContainer {
public:
    static constexpr const char* LayoutPath = "UI/Components/UnlockableCard";
    static constexpr Engine::Color FocusBorderColor = FocusBorder::FocusColor;

    UnlockableCard();

    // A new card from its layout holding the record, for the caller to add to the tree; null
    // when the layout fails.
    static std::unique_ptr<UnlockableCard> FromUnlockable(const UnlockableNotification& unlockable);
    // Stores the record; a card in the tree shows it at once, any other when it enters the tree.
    void SetUnlockable(const UnlockableNotification& unlockable);
    const UnlockableNotification& GetUnlockable() const { return Unlockable; }
    std::shared_ptr<Engine::StyleBoxFlat> GetPanelStyle() const { return _PanelStyle; }

    UnlockableNotification Unlockable;
    Engine::TextureRect* Icon = nullptr;
    Engine::Label* DisplayName = nullptr;
    Engine::Label* UnlockType = nullptr;
    Engine::Label* UnlockTime = nullptr;

protected:
    void EnterTree() override;
    void OnFocusChanged() override;

private:
    void Fill();

    std::shared_ptr<Engine::StyleBoxFlat> _PanelStyle;
    FocusBorder _Border;
};
