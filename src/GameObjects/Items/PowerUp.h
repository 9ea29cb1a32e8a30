// A power-up on the field (and, once collected, in the power-up bar): its kind's key, its run
// time and whether it is active. For now it lies where it was placed until something collects
// it (`Activate`); its flight to the train, its pick-up radius, its picture and its kind's
// effects grow here.
//
// Run-save block (written by SaveState inside the power-up bar's block, little-endian,
// 17 bytes): Duration real32, Elapsed real32, x real32, y real32 (its position), IsActivated u8.
#pragma once

#include <cstdint>
#include <string>

#include "Engine/Canvas/Node2D.h"
#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Signal.h"

namespace Engine {
class BinaryReader;
class BinaryWriter;
} // namespace Engine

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

    static constexpr std::size_t SaveBlockBytes = 17;
    void SaveState(Engine::BinaryWriter& file) const;
    // A block cut short, or times that are no number, gives InvalidData and changes nothing.
    Engine::ErrorCode LoadState(Engine::BinaryReader& file);

    Engine::Signal<PowerUp*> Activated;
    Engine::Signal<PowerUp*> Expired;
};
