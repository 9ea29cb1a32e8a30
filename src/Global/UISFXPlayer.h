// An interface sound player: plays its sound at the interface effect volume on the "Master"
// bus and keeps playing while the object tree is paused (pause menu, dialogs over a paused
// run). Layouts place it with their sound; the interface collection makes one per sound.
#pragma once

#include "Engine/Core/Signal.h"
#include "Global/SFXPlayer.h"

class UISFXPlayer : public SFXPlayer {
public:
    explicit UISFXPlayer(std::string name = "UISFXPlayer");

    // Unless muted: plays from the start.
    void Play();

protected:
    void EnterTree() override;
    void ExitTree() override;

private:
    void OnConfigUpdated();

    Engine::Connection _ConfigConnection;
};
