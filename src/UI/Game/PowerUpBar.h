// The row of collected power-ups over the play area. For now it keeps the power-ups handed to
// it (activating those not yet active) until they expire; their icons and timers grow here.
//
// Run-save block (written by SaveState inside the match's block, little-endian): u64 number of
// power-ups in the bar, then per power-up its key (u32 byte length + UTF-8) and its own block
// (GameObjects/Items/PowerUp.h, 17 bytes).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Core/ErrorCode.h"
#include "Engine/UI/Control.h"

namespace Engine {
class BinaryReader;
class BinaryWriter;
} // namespace Engine
class PowerUp;

class PowerUpBar : public Engine::Control {
public:
    PowerUpBar();

    // Takes a collected power-up (out of the world first) and activates it when it is not yet.
    void AddPowerUp(PowerUp* power_up, bool notification = true);
    const std::vector<PowerUp*>& Active() const { return _Active; }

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
