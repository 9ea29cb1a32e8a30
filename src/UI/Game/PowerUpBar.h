// The row of collected power-ups over the play area. For now it keeps the power-ups handed to
// it (activating those not yet active); their icons, timers and the save block grow here.
#pragma once

#include <memory>
#include <vector>

#include "Engine/UI/Control.h"

class PowerUp;

class PowerUpBar : public Engine::Control {
public:
    PowerUpBar();

    // Takes a collected power-up (out of the world first) and activates it when it is not yet.
    void AddPowerUp(PowerUp* power_up, bool notification = true);
    const std::vector<PowerUp*>& Active() const { return _Active; }

private:
    std::vector<PowerUp*> _Active;
};
