// The interface sound player; see UISFXPlayer.h.
#include "Global/UISFXPlayer.h"

#include <algorithm>
#include <cmath>

#include "Global/GameConfig.h"
#include "Global/Global.h"

UISFXPlayer::UISFXPlayer(std::string name) : Engine::AudioStreamPlayer(std::move(name)) {
    SetProcessMode(Engine::ProcessMode::Always);
    SetBus(SFXBus);
}

void UISFXPlayer::EnterTree() {
    Engine::AudioStreamPlayer::EnterTree();
    _ConfigConnection = Global::Config().ConfigUpdated.Connect(this, &UISFXPlayer::OnConfigUpdated);
    OnConfigUpdated();
}

void UISFXPlayer::ExitTree() {
    _ConfigConnection.Disconnect();
    Engine::AudioStreamPlayer::ExitTree();
}

void UISFXPlayer::OnConfigUpdated() { SetLinearVolume(Global::Config().GetSFXVolume()); }

void UISFXPlayer::Play() {
    if (!_IsMuted) Engine::AudioStreamPlayer::Play(0.0);
}

void UISFXPlayer::SetLinearVolume(double volume) {
    volume = std::clamp(std::isnan(volume) ? 0.0 : volume, 0.0, 1.0);
    const double db = 20.0 * std::log10(volume);
    _IsMuted = volume <= 0.0 || !std::isfinite(db);
    if (_IsMuted) {
        Stop();
        SetVolumeDb(VolumeDbMuted);
        return;
    }
    SetVolumeDb(static_cast<float>(db));
}
