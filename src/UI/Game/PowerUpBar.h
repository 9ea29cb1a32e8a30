// The row of active power-ups over the play area: one PowerUpIcon per power-up, in order of
// activation, wrapping left to right. An icon frees itself when its power-up expires. The bar
// runs while the world is paused (for its sweeps); the power-ups themselves keep game time.
//
// Run-save block (written by SaveState inside the match's block, little-endian):
//   u64   count: number of icons
//   then per icon, in bar order:
//   u32 + UTF-8   the power-up's key (byte length, then the bytes)
//   f32   Duration (seconds, bonuses already applied)
//   f32   Elapsed (seconds)
//   f32   x, f32 y: the power-up's global position
//   u8    IsActivated (1 when active)
// The last five fields (17 bytes) are the power-up's own block (GameObjects/Items/PowerUp.h).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Core/ErrorCode.h"
#include "Engine/UI/FlowContainer.h"

namespace Engine {
class BinaryReader;
class BinaryWriter;
} // namespace Engine
class PowerUp;
class PowerUpIcon;

class PowerUpBar : public Engine::HFlowContainer {
public:
    PowerUpBar();

    // Activates a power-up that is not yet active (with a warning) and appends an icon for it.
    void AddPowerUp(PowerUp* power_up, bool notification = true);
    // The power-ups of the icons, in bar order.
    const std::vector<PowerUp*>& Active() const { return _Active; }
    std::vector<PowerUpIcon*> Icons() const;
    int Count() const { return static_cast<int>(_Active.size()); }

    void SaveState(Engine::BinaryWriter& file) const;
    // Creates each saved power-up by its key, reads its block (which activates an active one
    // again, without a notification) and adds it; a key the table lacks is logged and its
    // record passed over. A count the remaining bytes cannot hold or a damaged block gives
    // InvalidData (what was read so far stays in the bar).
    Engine::ErrorCode LoadState(Engine::BinaryReader& file);

    void _OnPowerUpExpired(PowerUp* power_up);

private:
    std::vector<PowerUp*> _Active;
};
