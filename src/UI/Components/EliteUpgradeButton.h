// One elite upgrade in the elite upgrades dialog: a button with the upgrade's name, its level
// out of the maximum, the price of the next level beside a gold icon ("UI_MAX" in green at the
// maximum) and its icon. The layout names the upgrade by Key; a key that matches no elite
// upgrade binds nothing: the button then shows nothing, counts as maxed and cannot buy.
#pragma once

#include <string>

#include "Engine/UI/Button.h"
#include "Util/LargeNumber.h"

namespace Engine {
class Label;
class TextureRect;
}
class EliteUpgrade;

class EliteUpgradeButton : public Engine::Button {
public:
    static constexpr const char* IconFolder = "Resources/Sprites/Upgrades/";
    static constexpr Engine::Color PlainColor{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr Engine::Color UnaffordableColor{1.0f, 0.3f, 0.3f, 1.0f};
    static constexpr Engine::Color MaxedColor{0.3f, 0.95f, 0.3f, 1.0f};

    explicit EliteUpgradeButton(std::string name = "EliteUpgradeButton");

    // Binds TrackedUpgrade to the elite upgrade with this key (none when no upgrade has it).
    void SetKey(const std::string& key);
    const std::string& GetKey() const { return _Key; }
    EliteUpgrade* GetTrackedUpgrade() const { return _TrackedUpgrade; }
    void SetTrackedUpgrade(EliteUpgrade* upgrade);
    // "UPGRADE_NAME_" / "UPGRADE_DESC_" and the upper-case key; empty without an upgrade.
    std::string DisplayName() const;
    std::string Description() const;

    // Raises the bound upgrade (only while affordable) and refreshes; the level afterwards.
    int IncreaseLevel(int count = 1);
    bool CanAffordToLevelUp() const;
    bool CanLevelUp() const { return CanAffordToLevelUp() && !IsMaxLevel(); }
    LargeNumber GetCostToLevelUp() const;
    std::string GetFormattedDescription(bool preview) const;
    bool IsMaxLevel() const;
    void UpdateUI();
    // The layout's mouse-entered handler: the pointer takes the focus, except in touch mode.
    void _OnMouseEntered();

    Engine::Label* NameLabel = nullptr;
    Engine::Label* ProgressLabel = nullptr;
    Engine::Label* CostLabel = nullptr;
    Engine::TextureRect* Icon = nullptr;
    Engine::TextureRect* GoldIcon = nullptr;

    // The button's elements, for the dialog's layout.
    static void BuildElements(EliteUpgradeButton& button, bool phone);

protected:
    void EnterTree() override;

private:
    void BindLayout();
    void StreamIcon();

    std::string _Key;
    EliteUpgrade* _TrackedUpgrade = nullptr;
    std::string _IconKey;
};
