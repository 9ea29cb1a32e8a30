// The boons screen of the collections: the twenty boon buttons in four rows of five, the
// focused boon's description, the ticket count, Refund all (behind a yes/no prompt, also on
// "open_chest"), a touch panel with Upgrade and Downgrade for touch play, and Back ("ui_cancel"
// too), which saves the profile (written only when something changed) and emits Closed. The
// buttons buy and refund on their own (BoonButton); the screen keeps the texts in step.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Signal.h"
#include "Engine/UI/Control.h"

namespace Engine {
class Button;
class Label;
class RichTextLabel;
} // namespace Engine
class BoonButton;
enum class InputDeviceType;

class BoonsScreen : public Engine::Control {
public:
    static constexpr const char* LayoutPath = "UI/Scenes/BoonsScreen";
    static constexpr const char* BoonButtonGroup = "BoonButton";
    static constexpr const char* AllBoonsAchievement = "allboons";
    static constexpr double UpgradeHintPulseSeconds = 4.0;
    static constexpr int Columns = 5;

    BoonsScreen();

    // The screen from its layout, for the caller to add to a layer; null when the layout fails.
    static std::unique_ptr<BoonsScreen> CreateScreen();

    // Emitted when the player leaves; the opener frees the screen.
    Engine::Signal<> Closed;

    // Tickets, every button, Refund all and the "allboons" value.
    void Update();
    // "???" for a locked boon, else "[u]name[/u]: description", previewing the next level only
    // below the maximum and when the tickets pay it.
    static std::string DescribeBoon(const BoonButton* button);
    // Asks, and on Yes refunds every boon.
    void RefundAll();
    // Saves the profile and emits Closed.
    void Back();
    bool IsClosed() const { return _Closed; }
    bool IsPromptOpen() const { return _PromptOpen; }

    // The buttons in layout order.
    const std::vector<BoonButton*>& GetBoonButtons() const { return _Buttons; }
    BoonButton* GetFocusedBoonButton() const;
    bool HasUpgradeHintPulsed() const { return _UpgradePulsingAnimationShown; }

    Engine::RichTextLabel* Description = nullptr;
    Engine::Label* TicketsLabel = nullptr;
    Engine::Button* RefundAllBtn = nullptr;
    Engine::Button* BackButton = nullptr;
    Engine::Control* DowngradeContainer = nullptr;
    Engine::Label* DowngradeDividorLabel = nullptr;
    Engine::Control* UpgradeInfoVBoxContainer = nullptr;
    Engine::RichTextLabel* UpgradeInfoLabel = nullptr;
    Engine::Control* UpgradeVBoxContainer = nullptr;
    Engine::Button* UpgradeButton = nullptr;
    Engine::Button* DowngradeButton = nullptr;

protected:
    void Ready() override;
    void Input(Engine::InputEvent& event) override;

private:
    void ShowDescription(const BoonButton* button);
    void RefreshTouchButtons();
    void PulseUpgradeHint();
    void OnInputDeviceChanged(InputDeviceType device);

    std::vector<BoonButton*> _Buttons;
    Engine::WeakRef<BoonButton> _FocusedBoonButton;
    bool _UpgradePulsingAnimationShown = false;
    bool _PromptOpen = false;
    bool _Closed = false;
};
