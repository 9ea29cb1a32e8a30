// The in-run side bar on the right of the screen: the one entry of collected gold into the run,
// the chest and upgrade buttons and the run's figures. For now the bar's frame: its width, the
// signals the match listens to and the refreshes the match asks for; the bar's own rules and
// drawing grow here.
#pragma once

#include "Engine/Core/Signal.h"
#include "Engine/UI/Control.h"
#include "Global/GameVars.h"
#include "Util/LargeNumber.h"

class InGameSideBarUI : public Engine::Control {
public:
    static constexpr const char* LayoutPath = "UI/Game/InGameSideBarUI";
    // The bar stands at the right edge over the whole screen height.
    static constexpr float Width = 240.0f;

    InGameSideBarUI();

    // True until the first chest press of the run, which restores the last run's game speed.
    bool _FirstTimeFlag = true;

    // Refreshes, each done at most once per frame by the bar.
    void RefreshGoldDisplay() { ++GoldDisplayRefreshes; }
    void MarkStatsAsDirty() { StatsDirty = true; }
    void _UpdateRollCostUI() { ++RollCostRefreshes; }
    // Gold in and out (the buffer of gains grows with the bar; for now straight to the run).
    void AddGoldLargeNumber(const LargeNumber& amount) {
        GoldCollected.Emit(amount);
        GameVars::AddGoldCountLargeNumber(amount);
    }
    void RemoveGoldLargeNumber(const LargeNumber& amount) {
        GameVars::SubtractGoldCountLargeNumber(amount);
        RefreshGoldDisplay();
    }
    int GoldDisplayRefreshes = 0;
    int RollCostRefreshes = 0;
    bool StatsDirty = false;

    Engine::Signal<> ChestPurchased;
    Engine::Signal<> UpgradeDialogOpened;
    Engine::Signal<> UpgradeDialogClosed;
    Engine::Signal<> RollDialogOpened;
    Engine::Signal<> RollDialogClosed;
    Engine::Signal<> AllInStarted;
    // Gold collected, before it is buffered into the run's gold.
    Engine::Signal<const LargeNumber&> GoldCollected;
};
