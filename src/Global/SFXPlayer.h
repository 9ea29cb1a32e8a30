// The common part of the game's effect players: the "Master" bus and a linear volume turned
// into decibels; 0, less or not a number mutes the player: it stops, and its Play does nothing
// until a volume above 0 is set. The interface and in-game players say which volume they follow.
#pragma once

#include <string>

#include "Engine/Audio/AudioStreamPlayer.h"

class SFXPlayer : public Engine::AudioStreamPlayer {
public:
    static constexpr const char* SFXBus = "Master";
    static constexpr float VolumeDbMuted = -80.0f;

    void SetLinearVolume(double volume);
    bool IsMuted() const { return _IsMuted; }

protected:
    explicit SFXPlayer(std::string name);

private:
    bool _IsMuted = false;
};
