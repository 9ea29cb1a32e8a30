// The interface sound player; see UISFXPlayer.h.
#include "Global/UISFXPlayer.h"

#include "Global/GameConfig.h"
#include "Global/Global.h"

UISFXPlayer::UISFXPlayer(std::string name) : SFXPlayer(std::move(name)) {
    SetProcessMode(Engine::ProcessMode::Always);
}

void UISFXPlayer::EnterTree() {
    // Calls AudioStreamPlayer directly, so any override in SFXPlayer is bypassed; ExitTree does
    // the same.
    Engine::AudioStreamPlayer::EnterTree();
    _ConfigConnection = Global::Config().ConfigUpdated.Connect(this, &UISFXPlayer::OnConfigUpdated);
    OnConfigUpdated();
}

void UISFXPlayer::ExitTree() {
    // Disconnects before the base teardown, in reverse of EnterTree, so no volume change arrives
    // halfway through it.
    _ConfigConnection.Disconnect();
    Engine::AudioStreamPlayer::ExitTree();
}

void UISFXPlayer::OnConfigUpdated() { SetLinearVolume(Global::Config().GetSFXVolume()); }

void UISFXPlayer::Play() {
    if (!IsMuted()) Engine::AudioStreamPlayer::Play(0.0);
}
