// One boon on the boons screen: its icon (or a lock), the price of its next level (or "UI_MAX")
// and a row of level pips. The left mouse button or "ui_accept" buys a level with the
// profile's tickets, the right mouse button or "downgrade" sells one back for what it cost;
// with Shift or the right shoulder of the current controller held, five at a time. The screen
// binds the button by BoonKey; a button without a boon shows nothing and counts as not maxed.
#pragma once

#include <string>

#include "Engine/Core/Signal.h"
#include "Engine/UI/Button.h"

namespace Engine {
class HBoxContainer;
class InputEvent;
class Label;
class TextureRect;
} // namespace Engine
class Boon;

class BoonButton : public Engine::Button {
public:
    static constexpr const char* LayoutPath = "UI/Components/BoonButton";
    static constexpr const char* ActivePipPath = "Resources/Sprites/UI/boon_active.png";
    static constexpr const char* InactivePipPath = "Resources/Sprites/UI/boon_inactive.png";
    static constexpr const char* LockPath = "Resources/Sprites/UI/Lock.png";
    static constexpr const char* LabelGreen = "LabelGreen";
    static constexpr Engine::Color NormalColor{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr Engine::Color UnaffordableColor{1.0f, 0.3f, 0.3f, 1.0f};
    static constexpr Engine::Color MaxedColor{0.3f, 0.95f, 0.3f, 1.0f};
    static constexpr int TriesWhenHeld = 5;
    // A boon with more levels than this shows this many pips, each for a share of its levels.
    static constexpr int MaxPips = 5;

    BoonButton();

    // Binds the boon of the key (none for a key no boon has) and refreshes.
    void SetBoonKey(const std::string& key);
    const std::string& GetBoonKey() const { return _BoonKey; }
    Boon* GetBoon() const { return _Boon; }
    // The profile's tickets pay the next level.
    bool CanAfford() const;
    bool IsMaxLevel() const;

    // The icon now, the price and pips at the end of the frame.
    void Update();
    // One level, or five while Shift or the right shoulder is held; each try stops at the
    // maximum, at a price the tickets cannot pay, or on a locked boon still at level 0. One
    // sound and one Upgraded per level bought.
    void UpgradeBoon();
    // One level back for its price, or five while held; stops at level 0.
    void DowngradeBoon();
    void _OnGuiInput(Engine::InputEvent* event);

    // The pips shown now, and how many of them are active.
    int PipCount() const;
    int ActivePipCount() const;

    Engine::Signal<> Upgraded;
    Engine::Signal<> Downgraded;

    Engine::TextureRect* Icon = nullptr;
    Engine::Label* CostLabel = nullptr;
    Engine::HBoxContainer* Levels = nullptr;

protected:
    void EnterTree() override;

private:
    void BindLayout();
    void _LoadIconTexture();
    void _SetupLevels();
    void _ClearLevelIndicators();
    static int TriesNow();

    std::string _BoonKey;
    Boon* _Boon = nullptr;
    bool _LevelsPending = false;
};
