// One basic upgrade in the upgrade dialog: a button with the upgrade's name, icon, progress and
// the price of its next level beside a gold icon (or "UI_MAX" at the maximum). It refreshes on
// every Upgraded of its upgrade and on every settings change; buying levels through
// ApplyUpgrade takes the gold, while the sounds and the dialog's refresh follow Upgraded.
#pragma once

#include <cstdint>

#include "Engine/Core/Signal.h"
#include "Engine/UI/Button.h"

namespace Engine {
class Label;
class TextureRect;
}
class Upgrade;

class UpgradePanel : public Engine::Button {
public:
    static constexpr const char* LayoutPath = "UI/Components/UpgradePanel";
    static constexpr Engine::Color AffordableColor{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr Engine::Color UnaffordableColor{1.0f, 0.3f, 0.3f, 1.0f};
    static constexpr Engine::Color MaxedColor{0.3f, 0.95f, 0.3f, 1.0f};

    UpgradePanel();
    ~UpgradePanel() override;

    // Follows `upgrade` (and no longer the previous one) and refreshes at the end of the frame.
    void SetUpgrade(Upgrade* upgrade);
    Upgrade* GetUpgrade() const { return _Upgrade; }
    bool IsMaxLevel() const;
    // The run's gold reaches the next price (also at the maximum, where a price is reported).
    bool CanAfford() const;
    std::int64_t Cost() const;

    // Up to `times` levels (five times that while Shift or the left shoulder of the current
    // controller is held), each paid from the run's gold; stops at the first that the gold
    // cannot pay. True when at least one level was bought.
    bool ApplyUpgrade(int times = 1);
    // Name, icon, progress, price; run as soon as the elements exist.
    void Update();
    // The price red or white by CanAfford alone.
    void UpdateCostColor();

    Engine::Label* NameLabel = nullptr;
    Engine::TextureRect* Icon = nullptr;
    Engine::Label* ProgressLabel = nullptr;
    Engine::Label* CostLabel = nullptr;
    Engine::TextureRect* GoldIcon = nullptr;

protected:
    void EnterTree() override;

private:
    void BindLayout();

    Upgrade* _Upgrade = nullptr;
    Engine::Connection _UpgradedConnection;
    Engine::Connection _ConfigConnection;
    bool _UpdatePending = false;
};
