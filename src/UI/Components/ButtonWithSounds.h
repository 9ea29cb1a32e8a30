// A button that plays the menu sounds itself. All of them share one focus record, so that
// only focus moved by keyboard or controller sounds: focus that follows the mouse, the first
// focus since start-up and re-focusing the same button are silent.
#pragma once

#include "Engine/UI/Button.h"

class ButtonWithSounds : public Engine::Button {
public:
    static constexpr double ClickEndDelay = 0.1;

    explicit ButtonWithSounds(std::string name = "ButtonWithSounds", std::string text = {});

    bool SuppressSounds = false;

    // Forgets the shared record (a fresh start, for tests and a rebuilt interface).
    static void ResetSharedState();

protected:
    // Starts the wait after which the click counts as over.
    void EndClickLater();
    virtual void OnPressedSound();

private:
    void OnFocusEntered();
};

// The check-box form: its press makes no sound of its own (the toggle sound plays).
class CheckBoxWithSounds : public ButtonWithSounds {
public:
    explicit CheckBoxWithSounds(std::string name = "CheckBoxWithSounds", std::string text = {});

protected:
    void OnPressedSound() override;
};
