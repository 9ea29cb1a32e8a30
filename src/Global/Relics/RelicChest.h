// A relic chest lying on the field (left by a boss, bought early, dropped by the loot fairy).
// For now: its rarity, its rerolls, the run time it appeared at, its run-save block, and the
// signals of a press and of its relic choice ending; its picture, animations and sounds grow
// here.
//
// Run-save block (17 bytes, written by SaveState inside the match's block, little-endian):
//   x real32, y real32 (the chest's position), rerolls uint8 (a negative count, the run's
//   default, is written as RelicRerolls of GameVars, at least 0), rarity uint64 (the rarity's
//   number as 64-bit two's complement: Any -1, Common 0 .. Starting 3).
#pragma once

#include "Engine/Canvas/Node2D.h"
#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Signal.h"
#include "Global/Relics/Relic.h"

namespace Engine {
class BinaryReader;
class BinaryWriter;
} // namespace Engine

class RelicChest : public Engine::Node2D {
public:
    static constexpr const char* RelicChestSceneResourcePath = "Global/Relics/RelicChest";
    // Size of the chest, kept clear of the play area's edges.
    static constexpr float ChestWidth = 96.0f, ChestHeight = 96.0f;

    RelicChest();

    // Nothing once the run is over; else a chest of that rarity and rerolls (-1: the run's
    // default) clamped into the play area and attached to the match.
    static RelicChest* Create(Engine::Vector2 position, RelicRarity rarity = RelicRarity::Any, int rerolls = -1);

    RelicRarity Rarity = RelicRarity::Any;
    int Rerolls = -1;
    // The run time when the chest entered the field.
    double SpawnGameTimeSeconds = 0.0;

    // A press on the chest (emitted by the chest's input; tests press it).
    void Press() { pressed.Emit(this); }

    static constexpr std::size_t SaveBlockBytes = 17;
    void SaveState(Engine::BinaryWriter& file) const;
    // Position, rerolls and rarity as stored (the position is not clamped again). A block cut
    // short or a rarity outside Any..Starting gives InvalidData and leaves the chest unchanged.
    Engine::ErrorCode LoadState(Engine::BinaryReader& file);

    Engine::Signal<RelicChest*> pressed;
    Engine::Signal<RelicChest*> Closed;

protected:
    void EnterTree() override;
};
