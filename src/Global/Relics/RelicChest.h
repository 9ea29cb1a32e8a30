// A relic chest lying on the field (left by a boss, bought early, dropped by the loot fairy).
// For now: its rarity, its rerolls, the run time it appeared at, and the signals of a press and
// of its relic choice ending; its picture, animations, sounds and save block grow here.
#pragma once

#include "Engine/Canvas/Node2D.h"
#include "Engine/Core/Signal.h"
#include "Global/Relics/Relic.h"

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

    Engine::Signal<RelicChest*> pressed;
    Engine::Signal<RelicChest*> Closed;

protected:
    void EnterTree() override;
};
