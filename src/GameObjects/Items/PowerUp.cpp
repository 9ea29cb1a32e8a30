#include "GameObjects/Items/PowerUp.h"

#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/TextUtf.h"

PowerUp::PowerUp(std::string key) : Engine::Node2D("PowerUp"), Key(std::move(key)) {}

std::string PowerUp::DisplayName() const {
    const std::string key = "POWERUP_NAME_" + Engine::TextUtf::ToUpper(Key);
    return Engine::Tr(key);
}

void PowerUp::Activate(bool show_power_up) {
    (void)show_power_up;
    if (IsActivated) return;
    IsActivated = true;
    Activated.Emit(this);
}
