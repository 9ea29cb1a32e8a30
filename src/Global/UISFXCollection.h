// The interface sound players (UISFX of Game): menu and notice sounds at the interface
// effect volume, also while the game is paused. One player per distinct sound, made on its
// first play and kept for the life of the process, so a sound started again restarts.
#pragma once

#include <map>
#include <memory>

#include "Engine/Audio/AudioStream.h"
#include "Engine/Core/Node.h"
#include "Engine/Core/Signal.h"
#include "Global/UISFXPlayer.h"

class UISFXCollection : public Engine::Node {
public:
    UISFXCollection();

    // Unless muted: the sound's player plays it from the start. The player, or none.
    UISFXPlayer* Play(const std::shared_ptr<Engine::AudioStream>& sfx);
    // The interface effect volume is 0 or less.
    bool IsMuted() const { return _IsMuted; }
    // The player of a sound, or none before its first play.
    UISFXPlayer* GetPlayer(const std::shared_ptr<Engine::AudioStream>& sfx) const;

    std::map<std::shared_ptr<Engine::AudioStream>, UISFXPlayer*> Streams;

protected:
    void EnterTree() override;
    void ExitTree() override;

private:
    void OnConfigUpdated();

    bool _IsMuted = false;
    Engine::Connection _ConfigConnection;
};
