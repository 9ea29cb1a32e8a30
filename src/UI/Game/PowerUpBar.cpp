#include "UI/Game/PowerUpBar.h"

#include <algorithm>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "GameObjects/Items/PowerUp.h"
#include "GameObjects/Items/PowerUps.h"
#include "Global/Log.h"
#include "UI/Components/PowerUpIcon.h"

namespace {
const Log& Logger() {
    static const Log log("PowerUpBar");
    return log;
}
// The least a saved power-up takes: an empty key's length and its block.
constexpr std::size_t MinRecordBytes = 4 + PowerUp::SaveBlockBytes;
} // namespace

PowerUpBar::PowerUpBar() {
    SetName("power_up_bar");
    SetMouseFilter(Engine::MouseFilter::Ignore);
    // Sweeps and tooltips work while the world is paused; each icon keeps its power-up pausable.
    SetProcessMode(Engine::ProcessMode::Always);
}

void PowerUpBar::AddPowerUp(PowerUp* power_up, bool notification) {
    const auto held = [this, power_up] { return std::find(_Active.begin(), _Active.end(), power_up) != _Active.end(); };
    if (!power_up || held()) return;
    if (!power_up->IsActivated) {
        Logger().Warn("Power-up was not activated before being added to the bar with AddPowerUp!");
        power_up->Activate(notification);
        // The match hands a map power-up to the bar when it activates.
        if (held()) return;
    }
    // A power-up placed in the bar (as loading does) moves into its icon; one collected on the
    // map stays where it is.
    if (power_up->GetParent() == this) {
        std::unique_ptr<Engine::Node> own = RemoveChild(power_up);
        (void)own.release();
    }
    auto* icon = static_cast<PowerUpIcon*>(AddChild(PowerUpIcon::Create()));
    icon->SetPowerUp(power_up);
    _Active.push_back(power_up);
    if (!power_up->Expired.IsConnected(this, &PowerUpBar::_OnPowerUpExpired))
        power_up->Expired.Connect(this, &PowerUpBar::_OnPowerUpExpired);
}

std::vector<PowerUpIcon*> PowerUpBar::Icons() const {
    std::vector<PowerUpIcon*> icons;
    for (Engine::Node* child : GetChildren())
        if (auto* icon = dynamic_cast<PowerUpIcon*>(child)) icons.push_back(icon);
    return icons;
}

void PowerUpBar::_OnPowerUpExpired(PowerUp* power_up) { std::erase(_Active, power_up); }

void PowerUpBar::SaveState(Engine::BinaryWriter& file) const {
    file.WriteU64(_Active.size());
    for (const PowerUp* power_up : _Active) {
        file.WriteString(power_up->Key);
        power_up->SaveState(file);
    }
}

Engine::ErrorCode PowerUpBar::LoadState(Engine::BinaryReader& file) {
    const std::uint64_t count = file.ReadU64();
    if (file.HasFailed() || count > (file.GetLength() - file.GetPosition()) / MinRecordBytes) {
        Logger().Error("LoadState: the power-up bar's count {} does not fit the block", count);
        file.MarkFailed();
        return Engine::ErrorCode::InvalidData;
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::string key = file.ReadString();
        if (file.HasFailed()) {
            Logger().Error("LoadState: power-up {} of the bar is cut short", i);
            return Engine::ErrorCode::InvalidData;
        }
        std::unique_ptr<PowerUp> power_up = PowerUps::CreatePowerUp(key);
        if (!power_up) {
            // A kind this game no longer has: its record is passed over, the others come back.
            PowerUp skipped;
            if (skipped.LoadState(file) != Engine::ErrorCode::Ok) {
                file.MarkFailed();
                return Engine::ErrorCode::InvalidData;
            }
            continue;
        }
        // An active record starts the power-up's effect again, without the announcement.
        if (power_up->LoadState(file) != Engine::ErrorCode::Ok) {
            Logger().Error("LoadState: power-up {} ('{}') of the bar cannot be restored", i, key);
            file.MarkFailed();
            return Engine::ErrorCode::InvalidData;
        }
        auto* added = static_cast<PowerUp*>(AddChild(std::move(power_up)));
        AddPowerUp(added, false);
    }
    return Engine::ErrorCode::Ok;
}
