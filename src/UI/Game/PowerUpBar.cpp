#include "UI/Game/PowerUpBar.h"

#include "GameObjects/Items/PowerUp.h"

PowerUpBar::PowerUpBar() { SetName("power_up_bar"); }

void PowerUpBar::AddPowerUp(PowerUp* power_up, bool notification) {
    if (!power_up) return;
    if (Engine::Node* parent = power_up->GetParent(); parent != this) {
        if (parent)
            power_up->Reparent(this);
        else
            AddChild(power_up);
    }
    _Active.push_back(power_up);
    if (!power_up->IsActivated) power_up->Activate(notification);
}
