/*
 * Keeps a list of power-ups beside the node tree: the bar holds each one as a child, while _Active
 * has plain pointers that the Expired signal takes out again. Fresh and restored power-ups both
 * pass through AddPowerUp, which sets up parent, list entry and signal connection. LoadState must
 * read in the order SaveState writes.
 */
#include "UI/Game/PowerUpBar.h"

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "GameObjects/Items/PowerUp.h"
#include "GameObjects/Items/PowerUps.h"
#include "Global/Log.h"

namespace {
const Log& Logger() {
    static const Log log("PowerUpBar");
    return log;
}
// The least a saved power-up takes: an empty key's length and its block.
constexpr std::size_t MinRecordBytes = 4 + PowerUp::SaveBlockBytes;
} // namespace

PowerUpBar::PowerUpBar() { SetName("power_up_bar"); }

void PowerUpBar::AddPowerUp(PowerUp* power_up, bool notification) {
    if (!power_up) return;
    if (!power_up->IsActivated)
        Logger().Warn("Power-up was not activated before being added to the bar with AddPowerUp!");
    if (Engine::Node* parent = power_up->GetParent(); parent != this) {
        if (parent)
            power_up->Reparent(this);
        else
            AddChild(power_up);
    }
    // Listed and connected before Activate runs, so a power-up that expires during its own
    // activation is still taken out of the list.
    _Active.push_back(power_up);
    if (!power_up->Expired.IsConnected(this, &PowerUpBar::_OnPowerUpExpired))
        power_up->Expired.Connect(this, &PowerUpBar::_OnPowerUpExpired);
    if (!power_up->IsActivated) power_up->Activate(notification);
}

void PowerUpBar::_OnPowerUpExpired(PowerUp* power_up) { std::erase(_Active, power_up); }

// Two power-ups with 5-byte keys take 8 + 2 * (4 + 5 + 17) = 60 bytes.
void PowerUpBar::SaveState(Engine::BinaryWriter& file) const {
    file.WriteU64(_Active.size());
    for (const PowerUp* power_up : _Active) {
        file.WriteString(power_up->Key);
        power_up->SaveState(file);
    }
}

Engine::ErrorCode PowerUpBar::LoadState(Engine::BinaryReader& file) {
    const std::uint64_t count = file.ReadU64();
    // Dividing the bytes left avoids the overflow that multiplying a damaged count could cause. A
    // record takes at least 4 + 17 = 21 bytes, so 100 bytes left allow 4 records and a count of 5
    // is refused.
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
            // Records carry no total length, so the block is read into a throwaway object to bring
            // the reader to the next key.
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
        // The bar becomes the parent here, so AddPowerUp skips the reparenting.
        auto* added = static_cast<PowerUp*>(AddChild(std::move(power_up)));
        AddPowerUp(added, false);
    }
    return Engine::ErrorCode::Ok;
}
