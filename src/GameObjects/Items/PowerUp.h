// A power-up on the field (and, once collected, in the power-up bar): its kind's key, its run
// time and whether it is active. For now it lies where it was placed until something collects
// it (`Activate`); its flight to the train, its pick-up radius, its picture and its kind's
// effects grow here.
#pragma once

#include <string>

#include "Engine/Canvas/Node2D.h"
#include "Engine/Core/Signal.h"

class PowerUp : public Engine::Node2D {
public:
    static constexpr double DefaultDuration = 60.0;

    explicit PowerUp(std::string key = {});

    std::string Key;
    double Duration = DefaultDuration;
    double Elapsed = 0.0;
    bool IsActivated = false;

    // The translated name ("POWERUP_NAME_" and the key in upper case).
    std::string DisplayName() const;
    // Collected: active from now on; emits Activated once.
    void Activate(bool show_power_up = true);

    Engine::Signal<PowerUp*> Activated;
    Engine::Signal<PowerUp*> Expired;
};
