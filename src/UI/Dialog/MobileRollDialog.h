// The phone's chest dialog: a new one for every visit, freed once it hides, with every rule of
// the desktop dialog (ChestRollSession) in two views: the menu view between chests (the
// glowing chest, its price, Close and the all-in) and the card view of an open chest (the
// cards, skip, banish and the all-in). In touch mode nothing takes the focus by itself.
// While open the global time scale is 1 and the open-dialog flag of Game is set; closing puts
// back both values it found. The music stays as it is.
// While NewRollDialog::MakeCarriage is set (tests of whole runs) it is headless: it buys one
// chest with that carriage at the end of the frame it was shown in, then hides.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "Engine/Core/Signal.h"
#include "Engine/UI/Control.h"
#include "UI/Dialog/ChestRollSession.h"
#include "Util/LargeNumber.h"

namespace Engine {
class Button;
class HBoxContainer;
class InputEvent;
class Label;
class Material;
class Panel;
class RichTextLabel;
class TextureRect;
class Tween;
}
class AllInDialog;
class HotkeyGlyph;
class RollResultButton;

class MobileRollDialog : public Engine::Control {
public:
    static constexpr const char* LayoutPath = "UI/Dialog/MobileRollDialog";
    static constexpr int c_MaxCards = 5;
    static constexpr double c_ChestGlowTweenLoopTimeSeconds = 2.0;
    static constexpr Engine::Color c_GlowStart = Engine::Color::FromRgb(0xffd700);
    static constexpr Engine::Color c_GlowEnd = Engine::Color::FromRgb(0xffff00);
    static constexpr float c_GlowStartThickness = 1.0f;
    static constexpr float c_GlowEndThickness = 5.0f;

    MobileRollDialog();
    ~MobileRollDialog() override;

    // Attaches a new dialog to `parent` (the main interface layer when none); `on_closed` runs
    // once it hid. With auto_roll a chest is bought at the end of the frame. Null, with an
    // error line, when there is nowhere to attach it.
    static MobileRollDialog* Show(std::function<void()> on_closed = nullptr, bool auto_roll = false,
                                  Engine::Node* parent = nullptr);

    Engine::Signal<const LargeNumber&> ChestPurchased;
    Engine::Signal<> ChestPurchaseCanceled;
    Engine::Signal<> AllInStarted;
    Engine::Signal<> AllInClosed;
    Engine::Signal<> Closed;

    // ---- the dialog's actions ----
    void Initialize();
    void Roll();
    void Pick(int slot);
    void Skip(bool with_sound = true);
    void ToggleBanishMode();
    void CloseDialog();
    void ShowAllIn(bool close_after = true);
    void FocusFirstAvailableCard();

    bool IsOpen() const { return _Open; }
    const ChestRollSession& Session() const { return _Session; }
    AllInDialog* OpenAllIn() const { return _AllIn.Get(); }
    bool IsChestGlowing() const;
    Engine::Color GetChestOutlineColor() const;
    float GetChestOutlineThickness() const;

    // Elements, made by the layout.
    Engine::Control* MenuView = nullptr;
    Engine::Control* CardView = nullptr;
    Engine::Button* ChestButton = nullptr;
    Engine::TextureRect* ChestPicture = nullptr;
    Engine::RichTextLabel* PriceLabel = nullptr;
    HotkeyGlyph* OpenChestGlyph = nullptr;
    Engine::Button* CloseButton = nullptr;
    Engine::Button* MenuAllInButton = nullptr;
    Engine::Label* Title = nullptr;
    Engine::HBoxContainer* CardRow = nullptr;
    std::array<RollResultButton*, c_MaxCards> Cards{};
    Engine::Button* SkipButton = nullptr;
    Engine::RichTextLabel* SkipCaption = nullptr;
    Engine::Button* BanishToggle = nullptr;
    Engine::Button* AllInButton = nullptr;
    Engine::Label* AllInCooldown = nullptr;
    Engine::Panel* BanishFrame = nullptr;

protected:
    void Input(Engine::InputEvent& event) override;

private:
    bool _BindLayout();
    void _Hide();
    void _AfterChest(bool focus_close);
    void _ShowCards();
    void _RefreshPriceLabel();
    void _RefreshAllIn();
    void _RefreshBanishToggle();
    void _RefreshChestPicture();
    void _StopGlow();
    void _SetOutline(Engine::Color color, float thickness);
    void _SetCloseEnabled(bool enabled);
    void _RollAtFrameEnd();
    void _HeadlessRoll(bool auto_roll);

    ChestRollSession _Session;
    std::function<void()> _OnClosed;
    bool _Open = false;
    bool _AcceptInputs = true;
    bool _WasDialogOpen = false;
    double _SavedTimeScale = 1.0;
    std::shared_ptr<Engine::Material> _Outline;
    std::shared_ptr<Engine::Tween> _GlowColorTween, _GlowThicknessTween;
    Engine::WeakRef<AllInDialog> _AllIn;
};
