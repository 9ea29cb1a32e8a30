// The game world's sound player; see InGameSFXPlayer.h.
#include "Global/InGameSFXPlayer.h"

#include <cmath>

#include "Global/GameConfig.h"
#include "Global/Global.h"

InGameSFXPlayer::InGameSFXPlayer(std::string name) : SFXPlayer(std::move(name)) {
    // GameSpeedChanged tells only of later changes, so the cached speed starts from the current
    // one.
    _GameSpeed = Global::GetGameSpeed();
}

void InGameSFXPlayer::EnterTree() {
    // Calls AudioStreamPlayer by name, so an EnterTree of SFXPlayer in between would not run;
    // ExitTree does the same.
    Engine::AudioStreamPlayer::EnterTree();
    _ConfigConnection = Global::Config().ConfigUpdated.Connect(this, &InGameSFXPlayer::UpdateVolume);
    _SpeedConnection = Global::Signals().GameSpeedChanged.Connect(this, [this] {
        _GameSpeed = Global::GetGameSpeed();
        UpdateVolume();
    });
    UpdateVolume();
}

void InGameSFXPlayer::ExitTree() {
    _ConfigConnection.Disconnect();
    _SpeedConnection.Disconnect();
    Engine::AudioStreamPlayer::ExitTree();
}

void InGameSFXPlayer::OnTrainLengthChanged(int carriage_count) {
    _CarriageCount = carriage_count;
    UpdateVolume();
}

// The two reductions multiply: 21 carriages at double speed give 0.6 * 0.7 = 0.42. The length
// bounds are exclusive, so 10 carriages still get 1.0 and 20 get 0.75.
double InGameSFXPlayer::VolumeFactor(int carriage_count, double game_speed) {
    double factor = 1.0;
    if (carriage_count > MaxCarriagesBeforeLimitingMore) factor = LimitMoreVolumeFactor;
    else if (carriage_count > MaxCarriagesBeforeLimiting) factor = LimitVolumeFactor;
    // Only the two middle speeds are lowered; 4x and 5x play at full volume.
    constexpr double tolerance = 1e-3;
    // The time scale is a double that can hold values in between; 2.5 matches neither case and is
    // not lowered.
    if (std::fabs(game_speed - 2.0) < tolerance) factor *= VolumeAt2xSpeed;
    else if (std::fabs(game_speed - 3.0) < tolerance) factor *= VolumeAt3xSpeed;
    return factor;
}

void InGameSFXPlayer::UpdateVolume() {
    SetLinearVolume(Global::Config().GetInGameSFXVolume() * VolumeFactor(_CarriageCount, _GameSpeed));
}

void InGameSFXPlayer::Play(double pitch_scale) {
    if (IsMuted()) return;
    // The pitch is set before the start so that the new sound begins with it.
    SetPitchScale(static_cast<float>(pitch_scale));
    Engine::AudioStreamPlayer::Play(0.0);
}
