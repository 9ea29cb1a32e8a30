#include "GameObjects/Items/PowerUp.h"

#include <cmath>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/TextUtf.h"
#include "Global/Log.h"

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

void PowerUp::SaveState(Engine::BinaryWriter& file) const {
    file.WriteFloat(static_cast<float>(Duration));
    file.WriteFloat(static_cast<float>(Elapsed));
    file.WriteFloat(GetPosition().x);
    file.WriteFloat(GetPosition().y);
    file.WriteBool(IsActivated);
}

Engine::ErrorCode PowerUp::LoadState(Engine::BinaryReader& file) {
    const float duration = file.ReadFloat(), elapsed = file.ReadFloat(), x = file.ReadFloat(), y = file.ReadFloat();
    const bool activated = file.ReadU8() != 0;
    if (file.HasFailed() || std::isnan(duration) || std::isnan(elapsed) || !std::isfinite(x) || !std::isfinite(y)) {
        Log("PowerUp").Error("LoadState: the block of power-up '{}' is cut short or damaged", Key);
        return Engine::ErrorCode::InvalidData;
    }
    Duration = duration;
    Elapsed = elapsed;
    SetPosition({x, y});
    IsActivated = activated;
    return Engine::ErrorCode::Ok;
}
