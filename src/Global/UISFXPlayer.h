// An interface sound player: plays its sound at the interface effect volume on the "Master"
// bus and keeps playing while the object tree is paused (pause menu, dialogs over a paused
// run). Layouts place it with their sound; the interface collection makes one per sound.
#pragma once

#include "Engine/Audio/AudioStreamPlayer.h"
#include "Engine/Core/Signal.h"

class UISFXPlayer : public Engine::AudioStreamPlayer {
public:
    static constexpr const char* SFXBus = "Master";
    static constexpr float VolumeDbMuted = -80.0f;

    explicit UISFXPlayer(std::string name = "UISFXPlayer");

    // Unless muted: plays from the start.
    void Play();
    void SetLinearVolume(double volume);
    bool IsMuted() const { return _IsMuted; }

protected:
    void EnterTree() override;
    void ExitTree() override;

private:
    void OnConfigUpdated();

    bool _IsMuted = false;
    Engine::Connection _ConfigConnection;
};
