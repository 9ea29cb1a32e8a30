// An enemy unit on the field: a kinematic body on the creatures' layer that walks straight at
// the objective and strikes it, with the kind facts that scoring and the run statistics read and
// the stats that the director's scaling writes. Its behaviours, sprites, knockback and save block
// grow here; these names stay.
//
// Identity: `Id` is taken from the process-wide `NextId` every time the creature enters the
// world (a pooled creature leased again is a new creature to everyone who kept a handle), except
// right after its saved block was read, when it keeps the saved id once. Handles kept beyond the
// current call are `CreatureRef`s, compared by that id.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "Engine/Core/Math.h"
#include "Engine/Core/Signal.h"
#include "Engine/Physics/KinematicBody2D.h"

class CreaturePool;
class InfinitePowerSource;
class TrainCarriage;
class UnitGrid;

enum class CreatureType : int { Any = -1, Weak = 0, Strong = 1, Boss = 2, Special = 3 };
// Alt marks the alternative weak spawn.
enum class CreatureSpawnType : int { Default = 0, Alt = 1 };
enum class CreatureBossType : int { Any = -1, None = 0, Normal = 1, Brute = 2, Rusher = 3 };
enum class CreatureState : int { Idle = 0, Moving = 1, Knockback = 2, Attacking = 3, Dead = 4, Spawn = 5, Channeling = 6 };

class Creature : public Engine::KinematicBody2D {
public:
    Creature();
    ~Creature() override;

    // The id the next creature entering the world takes (process-wide, never reused).
    static inline std::int64_t NextId = 0;

private:
    // What the target searches read of every creature, side by side in memory.
    Engine::Vector2 _MapPosition{};

public:
    // -1 until the creature first enters the world.
    std::int64_t Id = -1;
    CreatureType Type = CreatureType::Weak;
    CreatureSpawnType SpawnType = CreatureSpawnType::Default;
    double Health = 1.0;
    double MaxHealth = 1.0;
    std::int64_t ParentId = -1;
    // The kind's key in the creature table ("" for an empty creature).
    std::string Key;
    CreatureBossType BossType = CreatureBossType::None;
    CreatureState State = CreatureState::Idle;
    bool DropsGem = true;
    double GemValueScale = 1.0;
    // Text for logs.
    std::string DisplayName;

    // Stats as the creature table gives them when the creature is taken from its pool; the
    // director's scaling adds to Damage and MoveSpeed and sets the health.
    double Damage = 1.0;
    double MoveSpeed = 100.0;
    // Strikes per second at the objective.
    double AttackSpeed = 1.0;
    bool IsSuperBoss = false;
    // Health added by the late-game and super-boss factors.
    double BonusBossHealth = 0.0;
    // Set when the creature is scaled: the base score of its kind times its difficulty scaling.
    std::int64_t Score = 0;
    // The difficulty scaling stored by SetScale (the score's basis).
    double DifficultyScaling = 1.0;
    // The size on both axes, from SetScale.
    Engine::Vector2 Scale{1.0f, 1.0f};
    // The match's number of this boss (1 for the first gem-dropping boss), -1 until numbered.
    std::int64_t BossSpawnIndex = -1;
    bool SpawnsRelicChest = false;
    // The grid cell the creature was last entered in.
    Engine::Vector2i Cell{-999, -999};
    // Takes part in combat (from the frame after it was registered).
    bool ReadyToFight = false;
    // The corpse's place in the match's dead_creatures while it lies there (checked against
    // the list before use, so a stale value is harmless).
    std::size_t DeadIndex = static_cast<std::size_t>(-1);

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

    // The behaviour's part of the scaling, called at the end of SetScale with the difficulty
    // scaling (the kinds with behaviours grow here; a boss may spawn its copies from it).
    virtual void _ApplyBehaviorScaling(double difficultyScaling) { (void)difficultyScaling; }
    // A part of the train touched the creature (the knockback of a train hit grows here).
    virtual void _HandleTrainHit(TrainCarriage* carriage) { (void)carriage; }
    // What the carriages' contact test reads: a creature lives while its health is above 0.
    bool IsAlive() const { return Health > 0.0; }
    bool IsBoss() const { return Type == CreatureType::Boss; }

    // Remembers the objective and the grid and walks at the objective (Idle once the game is over).
    void MoveTowardObjective(InfinitePowerSource* objective, UnitGrid* grid);
    // Aims the walk at the objective again at the current speed.
    void RecalculateDirectionSpeed();
    // Damage taken after armour; the creature dies (once) when its health reaches 0.
    void InflictDamage(double damage);
    // Dies now whatever its health: Killed once while attached to the match, else the match's
    // kill handling is asked directly (no fade).
    void Kill();

    // The saved block was just read into this creature: its next entry into the world keeps `Id`.
    void KeepIdOnNextEntry() { _KeepId = true; }
    // Back to the kind's defaults for a new lease (the pool calls it before loading a row).
    void ResetForLease();

    // The creature's position on the map (its global position), kept up to date on every move so
    // that the target searches read a field instead of walking the tree. The match, its parent,
    // stays where it is while the creature is in it.
    Engine::Vector2 MapPosition() const { return _MapPosition; }

    // The pool the creature belongs to, or none.
    CreaturePool* GetPool() const { return _Pool; }

    // Emitted once when the creature dies while attached to the match.
    Engine::Signal<Creature*> Killed;

    static constexpr double MaxArmor = 0.99;
    // How close to the objective's centre a creature stops to strike.
    static constexpr float AttackReach = 48.0f;

protected:
    void EnterTree() override;
    void PhysicsProcess(double delta) override;
    void TransformChanged() override;

private:
    friend class CreaturePool;
    void UpdateGridCell();

    Engine::Transform2D _ParentTransform;
    CreaturePool* _Pool = nullptr;
    std::size_t _PoolIndex = 0;

    double _Armor = 0.0;
    bool _KeepId = false;
    bool _KilledEmitted = false;
    double _AttackCooldown = 0.0;
    Engine::Vector2 _Direction{};
    Engine::WeakRef<InfinitePowerSource> _Objective;
    UnitGrid* _Grid = nullptr;
};
