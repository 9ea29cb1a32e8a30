// The common part of the effect players; see SFXPlayer.h.
#include "Global/SFXPlayer.h"

#include <algorithm>
#include <cmath>

SFXPlayer::SFXPlayer(std::string name) : Engine::AudioStreamPlayer(std::move(name)) { SetBus(SFXBus); }

void SFXPlayer::SetLinearVolume(double volume) {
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
