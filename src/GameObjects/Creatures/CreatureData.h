// One creature kind of the creature table: its base stats, type, level and gem value. A plain
// value, filled into a creature when the creature is leased.
#pragma once

#include <cstdint>
#include <string>

#include "GameObjects/Creatures/Creature.h"

struct CreatureData {
    std::string Key;
    // Translation key "CREATURE_NAME_" + the key in upper case.
    std::string DisplayName;
    // "Resources/Sprites/Creatures/" + key.
    std::string ResourcePath;
    double MaxHealth = 1.0;
    double MoveSpeed = 100.0;
    double AttackSpeed = 1.0;
    std::int64_t AttackFrame = 0;
    // "Resources/SoundEffects/Creatures/" + key + ".wav"; empty for a kind without a blow sound.
    std::string SoundEffectPath;
    double Damage = 1.0;
    double CriticalStrikeChance = 0.0;
    double CollisionScale = 1.0;
    // The enemy level at which the kind spawns; -1 for kinds made only by others.
    std::int64_t Level = 1;
    CreatureType Type = CreatureType::Weak;
    CreatureSpawnType SpawnType = CreatureSpawnType::Default;
    CreatureBossType BossType = CreatureBossType::None;
    double GemValueScale = 1.0;
    bool DropsGem = true;
    double Armor = 0.0;
    std::int64_t Shield = 0;
    bool SpawnsRelicChest = false;

    // Writes the kind's base values into a creature.
    void ApplyTo(Creature& creature) const;
};
