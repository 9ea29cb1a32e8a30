/*
 * Gives buttons their own focus, press and toggle sounds, sent through the ButtonSounds gate.
 * Three globals are shared by all instances: the button focused last, the one the mouse touched,
 * and whether a click is under way. The mouse and press handlers set them, and OnFocusEntered
 * reads them to decide whether a focus change sounds.
 */
#include "UI/Components/ButtonWithSounds.h"

#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Global/Sounds.h"
#include "UI/Components/ButtonSounds.h"

namespace {
Engine::WeakRef<ButtonWithSounds> g_LastFocused;
Engine::WeakRef<ButtonWithSounds> g_MouseTouched;
bool g_ClickInProgress = false;
} // namespace

void ButtonWithSounds::ResetSharedState() {
    g_LastFocused.Reset();
    g_MouseTouched.Reset();
    g_ClickInProgress = false;
}

ButtonWithSounds::ButtonWithSounds(std::string name, std::string text) : Engine::Button(std::move(name), std::move(text)) {
    SetFocusMode(Engine::FocusMode::All);
    MouseEntered.Connect(this, [this] { g_MouseTouched = Engine::WeakRef<ButtonWithSounds>(this); });
    FocusEntered.Connect(this, &ButtonWithSounds::OnFocusEntered);
    ButtonDown.Connect(this, [this] {
        g_ClickInProgress = true;
        g_MouseTouched = Engine::WeakRef<ButtonWithSounds>(this);
    });
    ButtonUp.Connect(this, &ButtonWithSounds::EndClickLater);
    Pressed.Connect(this, [this] { OnPressedSound(); });
    Toggled.Connect(this, [this](bool on) {
        if (!SuppressSounds) ButtonSounds::PlayUISound(on ? Sounds::MenuChangeOption : Sounds::MenuCancelOption);
    });
}

void ButtonWithSounds::OnFocusEntered() {
    if (g_LastFocused.Get() == this) return;
    const bool hadFocusBefore = g_LastFocused.IsValid();
    // If A was focused last, moving to B by key sounds; with the mouse already over B, or during a
    // click, it does not.
    if (!g_ClickInProgress && hadFocusBefore && g_MouseTouched.Get() != this && !SuppressSounds)
        ButtonSounds::PlayUISound(Sounds::MenuChangeOption);
    // Recorded even when silent, so that the next move is compared with the right button.
    g_LastFocused = Engine::WeakRef<ButtonWithSounds>(this);
}

void ButtonWithSounds::EndClickLater() {
    Engine::SceneTree* tree = GetTree();
    if (!tree) {
        g_ClickInProgress = false;
        g_MouseTouched.Reset();
        return;
    }
    // The handler touches only the globals, so it still ends the click if the button is freed
    // within the 0.1 seconds.
    tree->CreateTimer(ClickEndDelay, true)->Timeout.Connect([] {
        g_ClickInProgress = false;
        g_MouseTouched.Reset();
    });
}

void ButtonWithSounds::OnPressedSound() {
    // A toggle button sounds from its Toggled handler instead; playing here too would double it.
    if (IsToggleMode() || SuppressSounds) return;
    ButtonSounds::PlayUISound(Sounds::MenuSelectOption);
}

CheckBoxWithSounds::CheckBoxWithSounds(std::string name, std::string text) : ButtonWithSounds(std::move(name), std::move(text)) {
    SetToggleMode(true);
}

void CheckBoxWithSounds::OnPressedSound() {
    if (!IsToggleMode()) {
        ButtonWithSounds::OnPressedSound();
        return;
    }
    Engine::CallDeferred([self = Engine::WeakRef<CheckBoxWithSounds>(this)] {
        if (CheckBoxWithSounds* c = self.Get()) c->EndClickLater();
    });
}
