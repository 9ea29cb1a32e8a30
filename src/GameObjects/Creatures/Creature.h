// An enemy unit, reduced for now to the kind facts that scoring and the run statistics read and
// the stats that the director's scaling writes. The creature's own issue turns it into the full
// scene object; these names stay.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "Engine/Core/Math.h"

class TrainCarriage;

enum class CreatureType : int { Any = -1, Weak = 0, Strong = 1, Boss = 2, Special = 3 };
// Alt marks the alternative weak spawn.
enum class CreatureSpawnType : int { Default = 0, Alt = 1 };
enum class CreatureBossType : int { Any = -1, None = 0, Normal = 1, Brute = 2, Rusher = 3 };

class Creature {
public:
    CreatureType Type = CreatureType::Weak;
    CreatureSpawnType SpawnType = CreatureSpawnType::Default;
    CreatureBossType BossType = CreatureBossType::None;
    bool DropsGem = true;
    // Text for logs.
    std::string DisplayName;

    // Stats as the creature table gives them when the creature is taken from its pool; the
    // director's scaling adds to Damage and MoveSpeed and sets the health.
    double MaxHealth = 1.0;
    double Health = 1.0;
    double Damage = 1.0;
    double MoveSpeed = 100.0;
    bool IsSuperBoss = false;
    // Health added by the late-game and super-boss factors.
    double BonusBossHealth = 0.0;
    // Set when the creature is scaled: the base score of its kind times its difficulty scaling.
    std::int64_t Score = 0;
    // The difficulty scaling stored by SetScale (the score's basis).
    double DifficultyScaling = 1.0;
    // The size on both axes, from SetScale.
    Engine::Vector2 Scale{1.0f, 1.0f};

    // Armour is the fraction of damage absorbed, held to 0..0.99 on every write.
    double GetArmor() const { return _Armor; }
    void SetArmor(double armor) {
        if (!(armor > 0.0)) armor = 0.0; // also a NaN
        _Armor = armor > MaxArmor ? MaxArmor : armor;
    }

    // Sets the maximum health and fills the health; a negative value becomes the largest
    // 64-bit integer (a creature is never left with a negative maximum).
    void SetMaxHealth(double maxHealth);

    // Stores the difficulty scaling, sizes the creature from the scale (x1.5 for a super boss,
    // less 10 per level above 1, divided by 3.5, clamped to 1..3.5 or 1..4.5 for a super boss;
    // a finite size override replaces that size) and sets the score.
    void SetScale(double scale, double difficultyScaling,
                  double sizeOverride = std::numeric_limits<double>::infinity(), std::int64_t currentLevel = 1);

    // What the carriages' contact test reads: a creature lives while its health is above 0.
    virtual ~Creature() = default;
    // A part of the train touched the creature (the knockback of a train hit grows here).
    virtual void _HandleTrainHit(TrainCarriage* carriage) { (void)carriage; }
    bool IsAlive() const { return Health > 0.0; }

    static constexpr double MaxArmor = 0.99;

private:
    double _Armor = 0.0;
};
