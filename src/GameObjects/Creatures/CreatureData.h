// One creature kind of the creature table: its base stats, type, level, gem value, shield and
// armour. A plain value built once from its row; a creature is filled from it when leased.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CustomBehavior/CustomCreatureBehavior.h"

struct CreatureData {
    // A row of the table: the key and every field the row sets; the others keep their defaults
    // or their derived values.
    struct Row {
        std::string Key;
        std::optional<std::string> DisplayName, ResourcePath, SoundEffectPath;
        std::optional<double> MaxHealth, MoveSpeed, AttackSpeed, Damage, CriticalStrikeChance, CollisionScale;
        std::optional<std::int64_t> AttackFrame, Level;
        std::optional<CreatureType> Type;
        std::optional<CreatureSpawnType> SpawnType;
        std::optional<CreatureBossType> BossType;
        std::optional<double> GemValueScale;
        std::optional<bool> DropsGem;
        std::optional<double> Armor;
        std::optional<std::int64_t> Shield;
        std::optional<bool> SpawnsRelicChest;
    };

    // The key first (an empty one is logged as a configuration error), then the name key, the
    // sprite path and the sound path derived from it, then the row's own values over those, and
    // last the default gem value factor of the row's type and spawn type when the row gives none.
    static CreatureData FromRow(const Row& row);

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
    // The behaviour prototype of the kinds that have one (each creature loading the row gets
    // its own fresh copy), or none.
    std::shared_ptr<const CustomCreatureBehavior> CustomBehavior;
};
