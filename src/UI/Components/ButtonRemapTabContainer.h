// The keybinds tabs of the options dialogs: a keyboard tab and a controller tab, each with the
// menu rows above the gameplay rows (the 17 actions "input.cfg" stores), one rebinding button
// per row. The current tab follows the player's input device; focus moves straight from the
// last menu row to the first gameplay row and back. The options dialog decides whether the
// changes last: SaveChanges (and then InputConfig::Save) or CancelChanges.
// Open it with Create() (the layout "UI/Components/ButtonRemapTabContainer") and add it where
// the keybinds belong. Main thread only.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "Engine/UI/TabContainer.h"
#include "UI/Components/RemapButton.h"

class ButtonRemapRow;

class ButtonRemapTabContainer : public Engine::TabContainer {
public:
    static constexpr const char* LayoutPath = "UI/Components/ButtonRemapTabContainer";
    static constexpr std::array<std::string_view, 6> FirstGroupActions = {"ui_up",    "ui_down",   "ui_left",
                                                                          "ui_right", "ui_accept", "ui_cancel"};
    static constexpr std::array<std::string_view, 11> SecondGroupActions = {
        "pause_game",       "open_pause_menu", "open_chest",       "open_upgrades",   "destroy_carriage",  "change_targeting",
        "skip_song",        "open_relic_chest", "skip_and_buy_chest", "switch_tab_left", "switch_tab_right"};

    explicit ButtonRemapTabContainer(std::string name = "ButtonRemapTabContainer");

    // A new container from its layout; null (and an error line) when the layout fails.
    static std::unique_ptr<ButtonRemapTabContainer> Create();

    // While true, tab changes, focus moves and capture starts play no sound.
    bool SoundSuppressed = true;
    bool HasPendingChanges() const;
    bool SaveChanges();
    void CancelChanges();
    RemapButton::InputType GetFocusedTab() const;
    void SetFocusedTab(RemapButton::InputType tab);

    // The rows of a tab's group (0: menu, 1: gameplay), top to bottom.
    std::vector<ButtonRemapRow*> GetRows(RemapButton::InputType tab, int group) const;
    std::vector<RemapButton*> GetAllButtons() const;

protected:
    void Ready() override;
    void OnVisibilityChanged() override;

private:
    void FollowInputDevice();
    void LinkGroups(RemapButton::InputType tab);
    void OnTabChanged();
    void OnButtonFocusEntered(RemapButton* button);
    void OnButtonPressed(RemapButton* button);
    void PlaySound(const char* sound) const;
};
