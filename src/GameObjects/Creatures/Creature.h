// An enemy unit on the field: a kinematic body on the creatures' layer that walks straight at
// the objective and strikes it, with the kind facts that scoring and the run statistics read and
// the stats that the director's scaling writes. Its behaviours, sprites, knockback and save block
// grow here; these names stay.
//
// Identity: `Id` (and `ParentId` with it) is taken from the process-wide `NextId` every time the
// creature enters the world (a pooled creature leased again is a new creature to everyone who
// kept a handle), except right after its saved block was read, when it keeps the saved ids once.
// Handles kept beyond the current call are `CreatureRef`s, compared by that id.
//
// Pooled life: the creature pool makes creatures pooled (Node::SetPooled), so freeing the match
// or a QueueFree only takes a creature out of the world. A leased creature that is out of the
// world at the end of the frame goes back to its pool (taken out and put back in the same frame,
// as a reparent does, it stays leased). Going back drops every connection to its signals; the
// next lease resets it and LoadData fills it from its row.
//
// Run-save block (written by SaveState inside the match's block, one per living creature;
// little-endian, at least 69 bytes): Id u64, ParentId u64, Key (u32 byte length + UTF-8),
// IsSuperBoss u8, DropsGem u8, SpawnsRelicChest u8, BossSpawnIndex u64 (signed as two's
// complement), map x real32, map y real32, size real32, MaxHealth real64, Health real64,
// Armor real32, Shield u8, State u8, BonusBossHealth real32; then, for a kind with a behaviour of
// its own, the behaviour's block (files of version 4 on; no kind has one yet). Loading fills the
// creature from its kind's row first, so what the block does not hold comes from the table.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Signal.h"
#include "Engine/Physics/KinematicBody2D.h"

namespace Engine {
class BinaryReader;
class BinaryWriter;
} // namespace Engine
class CreaturePool;
struct CreatureData;
class ImmuneTimers;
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
    // The one layout of every kind: the body with its immunity counter.
    static constexpr const char* LayoutPath = "GameObjects/Creatures/Creature";

    Creature();
    ~Creature() override;

    // The id the next creature entering the world takes (process-wide, never reused).
    static inline std::int64_t NextId = 0;
    // Earlier applications of one debuff kind from which on the creature refuses it.
    static constexpr int ImmuneAfter = 3;

    static constexpr CreatureState State_Idle = CreatureState::Idle;
    static constexpr CreatureState State_Moving = CreatureState::Moving;
    static constexpr CreatureState State_Knockback = CreatureState::Knockback;
    static constexpr CreatureState State_Attacking = CreatureState::Attacking;
    static constexpr CreatureState State_Dead = CreatureState::Dead;
    static constexpr CreatureState State_Spawn = CreatureState::Spawn;
    static constexpr CreatureState State_Channeling = CreatureState::Channeling;

    // The train hit and the push motion.
    static constexpr double c_BaseSpeed = 100.0;
    static constexpr double c_BaseDamageRatio = 0.5;
    static constexpr double c_MaxKnockbackDistance = 1000.0;
    static constexpr double c_KnockbackDeceleration = 0.88;
    static constexpr double c_MinKnockbackSpeed = 10.0;
    static constexpr double c_HeadCollisionMultiplier = 1.25;
    static constexpr double c_BaseDamage = 20.0;
    static constexpr int c_DifficultyEasyImmuneAfter = 3;
    // The body before scaling, and where a pushed creature may go.
    static constexpr Engine::Rect2 c_DefaultCollisionSize{{-16.0f, -16.0f}, {32.0f, 32.0f}};
    static constexpr Engine::Rect2 c_ValidMapBoundary{{-2250.0f, -1500.0f}, {5550.0f, 3600.0f}};
    static constexpr int MaxShield = 5;

    // The sprite animation of a state ("idle" for any state without one of its own).
    static const char* GetAnimationNameByState(CreatureState state);
    // The default gem value factor of a kind: weak 1.0, weak alt 1.25, strong 2.0, boss 5.0,
    // anything else 1.0.
    static double GetGemValueScaling(CreatureType type, CreatureSpawnType spawnType = CreatureSpawnType::Default);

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
    // The row's name key (translation key "CREATURE_NAME_..."), for logs.
    std::string DisplayName;
    // The row the creature was loaded from (the behaviours read its base values), or none.
    const CreatureData* BaseStats = nullptr;
    // The row's sprite layout.
    std::string ResourcePath;
    // Sound of a landed blow; empty for kinds that play none.
    std::string SoundEffectPath;
    // Frame of the "attack" animation on which a blow lands.
    std::int64_t AttackFrame = 0;
    // The row's enemy level.
    std::int64_t Level = 1;
    double CriticalStrikeChance = 0.0;
    double CollisionScale = 1.0;
    // Combined slow and damage-taken increase of the debuffs, fractions.
    double SpeedReductionPercent = 0.0;
    double IncreasedDamageTakenPercent = 0.0;
    // A disabling debuff is on the creature.
    bool IsDisabled = false;
    // Divisor of displacement strength.
    double Weight = 1.0;
    // Whether touching the objective starts the attack.
    bool Attacks = true;
    // Whether a boss gets its marker and introduction; set again whenever it leaves the world.
    bool CreateBossTag = true;
    bool IsPaladinBuffed = false;
    // Base source keys that already took a shield pip.
    std::vector<std::string> ShieldSources;
    // The immunity counter of the layout (none for a creature made without it).
    ImmuneTimers* ImmTimers = nullptr;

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
    // Shield pips, held to 0..5 on every write.
    std::int64_t GetShield() const { return _Shield; }
    void SetShield(std::int64_t shield) { _Shield = shield < 0 ? 0 : shield > MaxShield ? MaxShield : shield; }

    // The pool that made the creature (the pool calls it once per new creature).
    void SetPool(CreaturePool* pool) { _Pool = pool; }
    // Fills the creature from its row and resets what one life holds (the pool calls it on every
    // lease with a key, and the table's Create and the saved block's load call it).
    void LoadData(const CreatureData& data);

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

    // The saved block was just read into this creature: its next entry into the world keeps `Id`
    // and `ParentId`.
    void KeepIdOnNextEntry() { _KeepId = true; }

    // The smallest block: an empty key and no behaviour block.
    static constexpr std::size_t MinSaveBlockBytes = 69;
    void SaveState(Engine::BinaryWriter& file) const;
    // Reads a block written by SaveState into this creature (out of the world): the kind's row
    // by the key, then the saved fields; the saved ids are kept on the next entry into the world
    // and `NextId` is raised past them, so later creatures never take a restored id. A block cut
    // short, an unknown key, a negative id or a state no writer makes gives InvalidData and
    // leaves the creature unchanged.
    Engine::ErrorCode LoadState(Engine::BinaryReader& file, std::uint16_t version);
    // Back to a blank creature for a new lease (the pool calls it on every lease, before a row
    // is loaded): every field at its default, no connection left from an earlier life.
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
    void ExitTree() override;
    void PhysicsProcess(double delta) override;
    void TransformChanged() override;

private:
    friend class CreaturePool;
    void UpdateGridCell();
    // Going back to its pool: no one who listened in this life hears the next.
    void DropConnections();

    Engine::Transform2D _ParentTransform;
    CreaturePool* _Pool = nullptr;
    // Where the creature stands in its pool's lease list while leased.
    std::size_t _PoolIndex = 0;
    bool _PoolLeased = false;
    // Counts the leases, so a return noted in one life is not carried out in the next.
    std::uint32_t _LeaseSerial = 0;

    double _Armor = 0.0;
    std::int64_t _Shield = 0;
    bool _KeepId = false;
    bool _KilledEmitted = false;
    double _AttackCooldown = 0.0;
    Engine::Vector2 _Direction{};
    Engine::WeakRef<InfinitePowerSource> _Objective;
    UnitGrid* _Grid = nullptr;
};
