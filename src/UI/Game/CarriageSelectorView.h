// The in-run train manager: a full-screen view over the paused match that lists the train's
// carriages in train order (CarriageButton), shows the focused one in its own carriage info
// panel, and lets the player swap two carriages (two presses, or a drag in touch mode), destroy
// one or change its targeting. The engine is the layout's first button and never moves. While
// open the game is paused at time scale 1 with the open-dialog flag set; closing puts back all
// three as they were. Every change of the train rebuilds the whole list; the refocus after a
// rebuild waits a frame, until the freed buttons have left. Layout
// "UI/Components/CarriageSelectorView".
#pragma once

#include <functional>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Core/Signal.h"
#include "Engine/UI/Control.h"
#include "GameObjects/Train/CarriageDetails.h"

namespace Engine {
class Button;
class Control;
class FlowContainer;
class HBoxContainer;
class InputEvent;
class Label;
}
class CarriageButton;
class CarriageInfo;
class TrainCarriage;

class CarriageSelectorView : public Engine::Control {
public:
    static constexpr const char* LayoutPath = "UI/Components/CarriageSelectorView";
    static constexpr Engine::Color SwapTitleColor = Engine::Color::FromRgb(0xffe4c4);

    CarriageSelectorView();
    ~CarriageSelectorView() override;

    // Opens the manager on `parent` (the shell's game layer by default); `on_finished` runs once
    // it has closed and put everything back. Null, with an error line, when it cannot open.
    static CarriageSelectorView* Show(std::function<void()> on_finished = nullptr, Engine::Node* parent = nullptr);
    // The open manager, if any.
    static CarriageSelectorView* Current();

    // Rebuilds the list of carriage buttons from the train.
    void Refresh();
    // Frees every carriage button but the engine's.
    void Clear();
    // The train's carriages after the engine.
    std::vector<TrainCarriage*> GetPlayerCarriages() const;
    void Close();
    void CancelSwapMode(bool play_sound = true);

    void SetIsSwapMode(bool on);
    bool IsSwapMode() const { return _IsSwapMode; }
    CarriageButton* FocusedCarriageButton() const { return _FocusedCarriageButton.Get(); }
    int LastIdxSelected() const { return _LastIdxSelected; }
    bool IsSoundSuppressed() const { return _SuppressSound; }
    // The carriage buttons of the current list (the engine's not included), in train order.
    std::vector<CarriageButton*> Buttons() const;
    // The current list's button for that train index, or none.
    CarriageButton* ButtonAt(int index) const;

    Engine::Signal<> Closed;
    Engine::Signal<const CarriageDetails&, int> CarriageSelected;

    // Parts of the layout.
    Engine::Label* Title = nullptr;
    Engine::FlowContainer* CarriageContainer = nullptr;
    CarriageButton* EngineButton = nullptr;
    CarriageInfo* Info = nullptr;
    Engine::HBoxContainer* CloseRow = nullptr;
    Engine::Button* CloseButton = nullptr;
    Engine::Button* CloseHitArea = nullptr;
    Engine::Control* SwapFrame = nullptr;

protected:
    void Ready() override;
    void Input(Engine::InputEvent& event) override;

private:
    bool _BindLayout();
    void _Restore();
    void _OnVisibilityChanged();
    void _FocusInitial();
    // After a frame, `pick` names the button to focus (none: the initial focus); the focus is
    // silent and the sounds come back one frame later.
    void _RefocusNextFrame(std::function<CarriageButton*()> pick);
    bool _TakesInput() const;
    // A prompt of the panel (the destroy question) stands over the manager.
    bool _PromptOpen() const;
    void _PlaySound(const char* sound) const;

    void _OnButtonPressed(CarriageButton* button);
    void _OnButtonFocused(CarriageButton* button);
    void _OnDragStart(CarriageButton* button);
    void _OnDragDropped(CarriageButton* button);
    void _OnDragEnd(CarriageButton* button);
    void _SelectCarriage(CarriageButton* button);
    void _ShowInPanel(TrainCarriage* carriage);

    void _OnInfoDestroyed();
    void _OnInfoDestroyCanceled(TrainCarriage* carriage);
    void _OnInfoTargetingPopupClosed();

    std::function<void()> _OnFinished;
    bool _WasPaused = false;
    bool _WasDialogOpen = false;
    double _SavedTimeScale = 1.0;
    bool _Open = false;
    bool _Restored = false;

    bool _IsSwapMode = false;
    Engine::WeakRef<CarriageButton> _FocusedCarriageButton;
    bool _SuppressSound = true;
    int _LastIdxSelected = -1;
    std::vector<Engine::WeakRef<CarriageButton>> _Buttons;
    Engine::Color _TitleThemeColor{1.0f, 1.0f, 1.0f, 1.0f};
};
