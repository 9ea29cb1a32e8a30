// The in-run side bar on the right of the screen: the one entry of collected gold into the run,
// the chest and upgrade buttons, the pause-menu button and the run's figures. One bar belongs to
// each match and lives and dies with it.
//
// Gold collected during a frame is summed in a buffer and applied once, at the bar's next frame
// update, to the run's gold, the profile's lifetime gold, the bar's gold-per-minute meter and the
// gold achievements. The bar's run-save block is empty (gold still in the buffer when the run is
// saved is not in that save).
#pragma once

#include <string>

#include "Engine/Core/Signal.h"
#include "Engine/UI/Control.h"
#include "Util/GoldTracker.h"
#include "Util/LargeNumber.h"

namespace Engine {
class BinaryReader;
class BinaryWriter;
} // namespace Engine

class InGameSideBarUI : public Engine::Control {
public:
    static constexpr const char* LayoutPath = "UI/Game/InGameSideBarUI";
    // The bar stands at the right edge over the whole screen height.
    static constexpr float Width = 240.0f;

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

    // ---- stats ----
    // A stats refresh at the next frame update.
    void MarkStatsDirty() { _StatsDirty = true; }
    // The same on the current match's side bar (none: nothing).
    static void MarkStatsAsDirty();
    bool IsStatsDirty() const { return _StatsDirty; }
    // Refreshes the stats now.
    void RefreshStats();

    // ---- dialogs ----
    // Opens the upgrade dialog as the upgrade button does; force_basic opens the basic one even
    // when every basic upgrade is maxed out.
    void ShowUpgradeDialog(bool force_basic = false);

    // ---- called by the match ----
    void _UpdateRollCostUI();

    // ---- run save: an empty block ----
    void SaveState(Engine::BinaryWriter& file) const;
    void LoadState(Engine::BinaryReader& file);

    // ---- signals ----
    Engine::Signal<const LargeNumber&> ChestPurchased;
    Engine::Signal<> UpgradeDialogOpened;
    Engine::Signal<> UpgradeDialogClosed;
    Engine::Signal<> RollDialogOpened;
    Engine::Signal<> RollDialogClosed;
    Engine::Signal<const LargeNumber&> GoldCollected;
    Engine::Signal<> AllInStarted;

protected:
    void Process(double delta) override;

private:
    void _FlushGold();

    LargeNumber _GoldBuffer;
    GoldTracker _GoldTracker;
    bool _GoldDirty = false;
    bool _StatsDirty = false;
    bool _GoldAchievementMaxed = false;
};
