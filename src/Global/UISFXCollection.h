// The interface sound players: menu and notice sounds at the interface volume, also while
// the game is paused. The shell's surface for now; the players grow here.
#pragma once

#include <memory>

#include "Engine/Audio/AudioStream.h"
#include "Engine/Core/Node.h"

class UISFXCollection : public Engine::Node {
public:
    UISFXCollection() : Engine::Node("UISFXCollection") {}
    void Play(const std::shared_ptr<Engine::AudioStream>& /*stream*/) {}
};
