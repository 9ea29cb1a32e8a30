// The desktop chest dialog, built once at start-up and shown again for every visit: it buys a
// chest when one is affordable, shows its three to five cards, and lets the player take one,
// skip the chest or banish kinds; then it goes on with the next chest while one is affordable
// and closes by itself when none is. It also opens the all-in dialog. The rules live in
// ChestRollSession; this class is their view and the keys.
// While open the global time scale is 1, the open-dialog flag of Game is set and the music is
// dimmed; closing clears the flag (it does not restore it), puts the time scale and the music
// back and detaches the one instance at the end of the frame.
// While MakeCarriage is set (tests of whole runs), the dialog is headless: asked to open a
// chest it buys one at once with that carriage, emits ChestPurchased and closes within Show.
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
class TextureButton;
}
class AllInDialog;
class HotkeyGlyph;
class RollResultButton;
class TrainCarriage;

class NewRollDialog : public Engine::Control {
public:
    static constexpr const char* RollDialogScene = "UI/Dialog/NewRollDialog";
    static constexpr int c_MaxCards = 5;

    NewRollDialog();
    ~NewRollDialog() override;

    // Builds the one dialog (once; later calls do nothing).
    static void InitializeDialog();
    // The one dialog, or null before InitializeDialog.
    static NewRollDialog* Instance();
    // Opens the one dialog (building it first when needed); `callback` runs once it closed.
    // With auto_roll a chest is bought at the end of the frame. Null, with an error line,
    // when it cannot be built or has nowhere to go.
    static NewRollDialog* Show(std::function<void()> callback = nullptr, bool auto_roll = false);
    // Frees the one dialog (for tests that need a fresh process state).
    static void ResetForTests();

    // Tests of whole runs: the carriage each chest adds, with the dialog headless (see above).
    static inline std::function<std::unique_ptr<TrainCarriage>()> MakeCarriage;

    Engine::Signal<const LargeNumber&> ChestPurchased;
    Engine::Signal<> ChestPurchaseCanceled;
    Engine::Signal<> AllInStarted;
    Engine::Signal<> AllInClosed;
    Engine::Signal<> Closed;

    // One chest for the running match without the cards (the headless path, shared with the
    // phone's dialog for now): with a free roll, or at the price when the run can pay; a
    // carriage goes on the train. True when bought, with the chest's cost.
    static bool BuyOneChest(LargeNumber& cost);

    // ---- the dialog's actions (public for the side bar's tests and the dialog's own) ----
    // Makes the dialog ready for the next chest.
    void Initialize();
    // Buys and shows a chest; nothing when none is affordable or one is open.
    void Roll();
    // The card at the slot was pressed (taken, or banished in banish mode).
    void Pick(int slot);
    // Skips the open chest; nothing for an empty train.
    void Skip(bool with_sound = true);
    void ToggleBanishMode();
    // The close button: hides the dialog while it is safe to.
    void CloseDialog();
    // Opens the all-in dialog over this one.
    void ShowAllIn(bool close_after = true);
    void FocusFirstAvailableCard();

    bool IsOpen() const { return _Open; }
    bool AcceptsInput() const { return _AcceptInputs; }
    const ChestRollSession& Session() const { return _Session; }
    AllInDialog* OpenAllIn() const { return _AllIn.Get(); }

    // Elements, made by the layout.
    Engine::Label* Title = nullptr;
    Engine::Button* CloseButton = nullptr;
    Engine::Control* OpenChestRow = nullptr;
    Engine::TextureButton* ChestButton = nullptr;
    Engine::RichTextLabel* PriceLabel = nullptr;
    HotkeyGlyph* OpenChestGlyph = nullptr;
    Engine::HBoxContainer* CardRow = nullptr;
    std::array<RollResultButton*, c_MaxCards> Cards{};
    Engine::Control* SkipGroup = nullptr;
    Engine::Button* SkipButton = nullptr;
    Engine::RichTextLabel* SkipCaption = nullptr;
    Engine::Control* BanishGroup = nullptr;
    Engine::Button* BanishToggle = nullptr;
    Engine::Control* AllInGroup = nullptr;
    Engine::Button* AllInButton = nullptr;
    Engine::Label* AllInCooldown = nullptr;
    Engine::Panel* BanishFrame = nullptr;

protected:
    void EnterTree() override;
    void Input(Engine::InputEvent& event) override;

private:
    void _BindLayout();
    void _OnClosed();
    void _Hide();
    void _AfterChest(ChestRollSession::Next next, bool focus_close);
    void _ShowCards();
    void _RefreshPriceLabel();
    void _RefreshAllIn();
    void _RefreshBanishToggle();
    void _RefreshGlyphs();
    void _SetChestOutline(Engine::Color color, float thickness);
    void _SetCloseEnabled(bool enabled);
    void _RollAtFrameEnd();
    void _OnCardSelected(int slot);
    void _OnChestHover(bool inside);
    static std::unique_ptr<TrainCarriage> _DefaultCarriage();
    static bool _Headless(bool auto_roll, std::function<void()>& callback);

    ChestRollSession _Session;
    bool _Open = false;
    bool _AcceptInputs = true;
    bool _EnteredOnce = false;
    std::shared_ptr<Engine::Material> _ChestOutline;
    Engine::WeakRef<AllInDialog> _AllIn;
    Engine::Connection _ClosedConnection;
};
