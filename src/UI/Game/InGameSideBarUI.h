// The in-run side bar on the right of the screen: the one entry of collected gold into the run,
// the chest and upgrade buttons, the pause-menu button, the hotkey glyphs and the run's figures
// in one of two layouts (the desktop grid or the compact rows). One bar belongs to each match
// and lives and dies with it.
//
// Gold collected during a frame is summed in a buffer and applied once, at the bar's next frame
// update, to the run's gold, the profile's lifetime gold, the bar's gold-per-minute meter and the
// gold achievements. The bar's run-save block is empty (gold still in the buffer when the run is
// saved is not in that save).
#pragma once

#include <memory>
#include <string>

#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Signal.h"
#include "Engine/UI/Control.h"
#include "Util/GoldTracker.h"
#include "Util/LargeNumber.h"

namespace Engine {
class BinaryReader;
class BinaryWriter;
class Button;
class GridContainer;
class Label;
class RichTextLabel;
class StyleBoxFlat;
class TextureRect;
class Tween;
class VBoxContainer;
} // namespace Engine
class GameTimer;
class HotkeyGlyph;
class MoreInfoPopup;

class InGameSideBarUI : public Engine::Control {
public:
    static constexpr const char* LayoutPath = "UI/Game/InGameSideBarUI";
    // The bar stands at the right edge over the whole screen height.
    static constexpr float Width = 240.0f;
    // The chest button's glow: gold to yellow and an outline of 1 to 5 pixels, 2 s each way.
    static constexpr Engine::Color GlowGold{1.0f, 0.843f, 0.0f, 1.0f};
    static constexpr Engine::Color GlowYellow{1.0f, 1.0f, 0.0f, 1.0f};
    static constexpr double GlowSeconds = 2.0;
    // The gold-per-minute figure is rewritten this often, in real time.
    static constexpr double GoldPerMinuteDisplaySeconds = 1.0;
    // On phones no text of the bar is drawn smaller than this (canvas pixels): a long figure
    // shrinks to fit its box, down to this size.
    static constexpr int PhoneSmallestFont = 24;

    static constexpr const char* ChestClosedTexture = "Resources/Sprites/UI/ChestClosed.png";
    static constexpr const char* ChestAjarTexture = "Resources/Sprites/UI/ChestAjar.png";
    static constexpr const char* ChestOpenedTexture = "Resources/Sprites/UI/ChestOpened.png";
    static constexpr const char* CoinTexture = "Resources/Sprites/UI/Coin.png";
    static constexpr const char* ChestReadySound = "Resources/SoundEffects/ChestReady.wav";

    InGameSideBarUI();
    ~InGameSideBarUI() override;

    // True until the first chest press of the run, which restores the last run's game speed.
    bool _FirstTimeFlag = true;

    // ---- gold ----
    // Buffers the amount for the next flush, marks gold dirty and emits GoldCollected at once.
    void AddGoldLargeNumber(const LargeNumber& amount);
    // Spends from the run's gold at once (clamped at 0; ignored under the infinite-money cheat).
    void RemoveGoldLargeNumber(const LargeNumber& amount);
    // Flushes now when gold is dirty.
    void ForceDumpGoldBuffer();
    // Redraws the gold and the chest button and clears the gold dirty flag.
    void RefreshGoldDisplay();
    const LargeNumber& GetGoldBuffer() const { return _GoldBuffer; }
    bool IsGoldDirty() const { return _GoldDirty; }
    const GoldTracker& GetGoldTracker() const { return _GoldTracker; }
    // The gold label at the gold cap: the cap in scientific notation, coloured. Built once per
    // process, by the first side bar.
    static const std::string& GetGoldCapText();

    // ---- stats ----
    // A stats refresh at the next frame update.
    void MarkStatsDirty() { _StatsDirty = true; }
    // The same on the current match's side bar (none: nothing).
    static void MarkStatsAsDirty();
    bool IsStatsDirty() const { return _StatsDirty; }
    // Refreshes the stats now.
    void RefreshStats();
    // The train's carriage count, coloured as it nears the cap: "0" without a match or director.
    static std::string GetCarriageNumText();
    // Whether the compact rows show (else the desktop grid).
    bool IsShowingCompactRows() const { return _CompactRows; }
    // Swaps the layouts (not on phones), stores the choice and refreshes the stats.
    void ToggleLayout();
    bool IsPhone() const { return _Phone; }

    // ---- dialogs and buttons ----
    // Opens the upgrade dialog as the upgrade button does; force_basic opens the basic one even
    // when every basic upgrade is maxed out.
    void ShowUpgradeDialog(bool force_basic = false);
    void _OnEscMenuButtonPressed();
    void _on_upgrade_button_pressed();
    void _on_roll_button_pressed();
    // A press on the top panel (gold and figures): the layout toggle, or on phones the popup.
    void _OnTopPanelPressed();
    void _OnChestButtonMouseEntered();
    void _OnChestButtonMouseExited();
    MoreInfoPopup* GetMoreInfoPopup() const;

    // ---- called by the match ----
    // Updates the chest button (cost, enabled state, glow) and the upgrade caption.
    void _UpdateRollCostUI();
    // Sets the next chest's cost from the price (0 and the free text while free rolls remain).
    void _SetNextRollCost(const LargeNumber& price);
    void _UpdateUpgradeButton();
    const LargeNumber& GetNextRollCost() const { return _NextRollCost; }
    // Rewrites the gold-per-minute figure (the display timer calls it every second).
    void _UpdateGoldPerMinute();
    // Rewrites the miners tooltip (not on phones).
    void _UpdateMinersTooltip();

    // ---- run save: an empty block ----
    void SaveState(Engine::BinaryWriter& file) const;
    void LoadState(Engine::BinaryReader& file);

    // ---- parts, built with the bar ----
    Engine::Control* top_panel = nullptr;
    Engine::RichTextLabel* gold_label = nullptr;
    Engine::TextureRect* gold_coin = nullptr;
    Engine::Button* esc_menu_button = nullptr;
    // The desktop grid: captions and values.
    Engine::GridContainer* desktop_grid = nullptr;
    Engine::Label* score_value = nullptr;
    Engine::Label* kills_value = nullptr;
    Engine::Label* scaling_value = nullptr;
    Engine::RichTextLabel* gem_value = nullptr;
    Engine::Label* gpm_value = nullptr;
    Engine::Label* miners_value = nullptr;
    Engine::RichTextLabel* carriages_value = nullptr;
    // The compact rows.
    Engine::VBoxContainer* compact_rows = nullptr;
    Engine::RichTextLabel* compact_gem_value = nullptr;
    Engine::Label* compact_miners_value = nullptr;
    Engine::Label* compact_scaling_value = nullptr;
    Engine::Label* compact_gpm_value = nullptr;
    // The chest button and its parts.
    Engine::Button* chest_button = nullptr;
    Engine::Label* chest_caption = nullptr;
    Engine::TextureRect* chest_icon = nullptr;
    Engine::TextureRect* chest_coin = nullptr;
    Engine::Label* chest_cost = nullptr;
    HotkeyGlyph* chest_hotkey = nullptr;
    // The upgrade button.
    Engine::Button* upgrade_button = nullptr;
    Engine::Label* upgrade_caption = nullptr;
    HotkeyGlyph* upgrade_hotkey = nullptr;
    HotkeyGlyph* esc_menu_glyph = nullptr;
    // Shown in the glyph's place when the screen is touched: a finger has no Escape key.
    Engine::Label* esc_menu_caption = nullptr;
    GameTimer* gold_per_minute_timer = nullptr;

    // The glow's current outline (colour and thickness; 0 while the button is disabled).
    Engine::Color GetChestOutlineColor() const { return _OutlineColor; }
    float GetChestOutlineWidth() const { return _OutlineWidth; }
    bool IsChestGlowing() const;
    bool IsMouseOverChestButton() const { return _MouseOverChest; }

    // ---- signals ----
    Engine::Signal<const LargeNumber&> ChestPurchased;
    Engine::Signal<> UpgradeDialogOpened;
    Engine::Signal<> UpgradeDialogClosed;
    Engine::Signal<> RollDialogOpened;
    Engine::Signal<> RollDialogClosed;
    Engine::Signal<const LargeNumber&> GoldCollected;
    Engine::Signal<> AllInStarted;

protected:
    void EnterTree() override;
    void Process(double delta) override;
    // Texts of another length in the new language: the phone's fitted fonts and the pause-menu
    // button's width are worked out again once every label has its new text.
    void OnLocaleChanged() override { _RefitDirty = true; }

private:
    void _Build();
    void _SetUp();
    void _FlushGold();
    void _ChooseLayout();
    void _SetChestEnabled(bool enabled);
    void _SetOutline(Engine::Color color, float width);
    void _UpdateHotkeyVisibility();
    void _RefreshGlyphs();
    void _PlaceEscMenuButton();
    void _OnCarriageCountChanged();
    void _OnRollDialogClosed();
    void _OnChestBought(const LargeNumber& cost);
    void _OnAllInClosed();
    bool _IsGameOver() const;
    static LargeNumber _MinersGoldPerMinute();

    LargeNumber _GoldBuffer;
    LargeNumber _NextRollCost;
    // The price the cost was last set from.
    LargeNumber _CostSetFromPrice;
    GoldTracker _GoldTracker;
    bool _GoldDirty = false;
    bool _StatsDirty = false;
    bool _RefitDirty = false;
    bool _Paused = false;
    bool _GoldAchievementMaxed = false;
    bool _MouseOverChest = false;
    bool _Phone = false;
    bool _CompactRows = true;
    bool _ChestEnabled = false;
    bool _SetUpDone = false;
    Engine::WeakRef<MoreInfoPopup> _MoreInfo;
    std::shared_ptr<Engine::Tween> _GlowColorTween;
    std::shared_ptr<Engine::Tween> _GlowWidthTween;
    std::shared_ptr<Engine::StyleBoxFlat> _ChestStyle;
    Engine::Color _OutlineColor = GlowGold;
    float _OutlineWidth = 0.0f;
};
