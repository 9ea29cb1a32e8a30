// The title screen over the fresh, not-started world and its clouds, alive for the whole
// process as the shell's MainMenuScene. From it the player continues the saved run, starts a
// new one through the new-run dialog (asking first, through the cash-out prompt's overwrite
// form, when the saved run is still worth something), opens the options, the collections or
// the credits, toggles the music and quits. One of two button columns is used: the desktop's
// (with Exit, hidden in the web build) or the phone's (no Exit); the other is freed at set-up.
// While the menu fades out after a run was started, its buttons take no input.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "Engine/UI/Control.h"
#include "Global/GameStats.h"

namespace Engine {
class Button;
class Label;
class Layout;
class Tween;
class VBoxContainer;
} // namespace Engine
class CollectionsScreen;
class ModeSelectDialog;
enum class InputDeviceType;

class MainMenu : public Engine::Control {
public:
    static constexpr double FadeOutSeconds = 0.4;
    enum ButtonIndex { Continue = 0, NewGame, Options, Collections, Credits, Exit, ButtonCount };

    MainMenu();
    ~MainMenu() override;

    // Shows the active column, turns input on, enables Continue exactly when a run save exists
    // and focuses Continue (else New Game) unless in touch mode.
    void FocusFirstButton(bool can_continue_game, bool is_mobile);
    CollectionsScreen* OpenCollections();
    // The collections hub, opened on the boons.
    void OpenBoons();
    ModeSelectDialog* OpenModeSelect();
    void FadeOut();

    // The button handlers (the buttons call them; tests may too).
    void PressContinue();
    void PressNewGame();
    void PressOptions();
    void PressCollections();
    void PressCredits();
    void PressExit();
    void PressMusicToggle();

    // The active column's button (null for Exit on phones, and before set-up).
    Engine::Button* GetButton(ButtonIndex index) const { return _Active[index]; }
    Engine::Button* MusicButton = nullptr;
    Engine::Label* VersionLabel = nullptr;
    Engine::VBoxContainer* DesktopColumn = nullptr;
    Engine::VBoxContainer* PhoneColumn = nullptr;

    bool IsTransitioning() const { return transitioning; }
    bool IsTouchModeCopy() const { return _IsTouchMode; }
    bool IsTakingInput() const { return _InputOn; }
    bool IsPhoneLayout() const { return _Phone; }

protected:
    void Ready() override;
    void OnVisibilityChanged() override;

private:
    void SetUpInput();
    void RefreshMusicIcon();
    void OnButtonFocused(Engine::Button* button);
    void OnInputDeviceChanged(InputDeviceType type);
    void SetContinueEnabled(bool enabled);
    void FocusIfAllowed(Engine::Button* button);
    void ResumeHandling();
    void StopHandling();
    void OnModeSelectClosed(bool game_started);
    void AskOverwrite(std::optional<GameStats> stats);
    void OnOverwriteAnswered(std::optional<GameStats> stats, bool yes);
    Engine::Node* DialogLayer();
    void ReleaseOwnFocus();
    void WatchWorld();

    bool transitioning = false;
    bool _IsTouchMode = false;
    bool _SoundSuppressed = true;
    bool _InputOn = false;
    bool _Phone = false;
    bool _SetUpDone = false;
    bool _ScreenOpen = false; // the hub or the new-run dialog covers the menu
    std::array<Engine::Button*, ButtonCount> _Active{};
    std::shared_ptr<Engine::Layout> _CollectionsLayout;
    std::shared_ptr<Engine::Layout> _ModeSelectLayout;
    std::shared_ptr<Engine::Tween> _FadeTween;
    Engine::WeakRef<Engine::Node> _WatchedWorld;
};
