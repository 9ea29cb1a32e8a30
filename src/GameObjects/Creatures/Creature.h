// An enemy unit on the field: a kinematic body on the creatures' layer that walks straight at
// the objective, stops against its body and strikes it on one frame of its attack animation,
// with the kind facts that scoring and the run statistics read and the stats that the director's
// scaling writes. Its sprite comes from a class-wide pool per sprite layout; a boss carries its
// health bar (two for a super boss) and its outline. Every hit goes through its one intake
// (armour, shield pips by source, the killing hit once); the train and some weapons push or
// pull it, resisted more with each repeat; timed debuffs (Debuff.h) sit on it as children.
//
// Run-save block of one creature (inside the match's block; little-endian; strings are a u32
// byte length and UTF-8 bytes):
//   i64 Id, i64 ParentId, string Key,
//   u8 IsSuperBoss, u8 DropsGem, u8 SpawnsRelicChest, i64 BossSpawnIndex (-1 as all bits set),
//   f32 position x, f32 position y, f32 scale (x axis; both axes on load),
//   f64 MaxHealth, f64 Health, f32 Armor, u8 Shield, u8 state (CreatureState), f32 BonusBossHealth,
//   then, for kinds with a behaviour, the behaviour's own block (read only from version 4 on).
// The run-scaled Damage, MoveSpeed, AttackSpeed and the paladin buff are in no block: a creature
// alive at the save comes back with its row's values. A key the table lacks, a non-finite real,
// a negative id, a state above 6 or a cut block is refused (InvalidData) and leaves the
// creature unchanged.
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
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Signal.h"
#include "Engine/Physics/KinematicBody2D.h"
#include "GameObjects/Creatures/DamageSourceKey.h"
#include "Global/Objects/Debuff.h"

namespace Engine {
class AnimatedSprite2D;
class AnimationPlayer;
class BinaryReader;
class BinaryWriter;
class CollisionShape2D;
class Control;
class ProgressBar;
struct KinematicCollision2D;
} // namespace Engine
class CreaturePool;
class CustomCreatureBehavior;
class GameTimer;
class NodePool;
struct CreatureData;
class ImmuneTimers;
class DebuffClock;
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
    // The one layout of every kind: the body with its cooldown timer, flash animations, shape,
    // health bar, immunity counter and shield pips.
    static constexpr const char* LayoutPath = "GameObjects/Creatures/Creature";
    // The kinds' sprite layouts are this followed by the key.
    static constexpr const char* SpriteFolder = "Resources/Sprites/Creatures/";
    static constexpr const char* MissSoundPath = "Resources/SoundEffects/Creatures/Miss.wav";
    static constexpr const char* OutlineShaderPath = "Resources/Shaders/outline2D_outer";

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
    static constexpr double MaxArmor = 0.99;

    // The sprite animation of a state ("idle" for any state without one of its own).
    static const char* GetAnimationNameByState(CreatureState state);
    // The default gem value factor of a kind: weak 1.0, weak alt 1.25, strong 2.0, boss 5.0,
    // anything else 1.0.
    static double GetGemValueScaling(CreatureType type, CreatureSpawnType spawnType = CreatureSpawnType::Default);
    // The first size of a kind's sprite pool: 100 weak default, 10 weak alt, 20 strong, 1 others.
    static std::size_t SpritePoolSize(CreatureType type, CreatureSpawnType spawnType);
    // The class-wide sprite pool of a sprite layout, or none before its first use.
    static NodePool* GetSpritePool(const std::string& path);
    // Draws the art of every kind of the creature table that has a sprite (each kind's frames
    // are made once per process), so that no kind's first appearance draws it mid-run.
    static void PrepareSpriteArt();
    // Frees every class-wide sprite pool (the sprites still leased become unpooled and are
    // freed with their creatures).
    static void ClearSpritePools();
    // The base key of a damage source: its text before the first ":" (the whole key without one).
    static std::string_view GetSourceBaseCreatureKey(std::string_view source);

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

private:
    // What every step of the walk reads first, beside the health and the position.
    CreatureState _State = CreatureState::Idle;
    // A gravity pull is among the debuffs.
    bool _Gravity = false;
    bool _KilledEmitted = false;

public:
    // A disabling debuff is on the creature.
    bool IsDisabled = false;

private:
    double _PushGuard = 0.0;

public:
    std::int64_t ParentId = -1;
    // The kind's key in the creature table ("" for an empty creature).
    std::string Key;
    CreatureBossType BossType = CreatureBossType::None;
    bool DropsGem = true;
    double GemValueScale = 1.0;
    // The row's name key (translation key "CREATURE_NAME_...").
    std::string NameKey;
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
    // Divisor of displacement strength.
    double Weight = 1.0;
    // Whether touching the objective starts the attack.
    bool Attacks = true;
    // Whether a boss gets its marker and introduction; set again whenever it leaves the world.
    bool CreateBossTag = true;
    bool IsPaladinBuffed = false;
    // Base source keys that already took a shield pip.
    std::vector<DamageSourceKey> ShieldSources;
    // The timed effects on the creature, in the order they were put on. Only the creature
    // changes the list: it keeps each debuff's time beside it, index for index.
    std::vector<Debuff*> Debuffs;
    // The immunity counter of the layout (none for a creature made without it).
    ImmuneTimers* ImmTimers = nullptr;

    // Stats as the creature table gives them when the creature is taken from its pool; the
    // director's scaling adds to Damage and MoveSpeed and sets the health.
    double Damage = 1.0;
    // Walking speed in units per second; the walk takes a new value at its next re-aim.
    double MoveSpeed = 100.0;
    // Strikes per second at the objective.
    double AttackSpeed = 1.0;
    bool IsSuperBoss = false;
    // Health added by the late-game and super-boss factors.
    double BonusBossHealth = 0.0;
    // Set when the creature is scaled: the base score of its kind times its difficulty scaling.
    std::int64_t Score = 1;
    // The difficulty scaling stored by SetScale (the score's basis).
    double DifficultyScaling = 1.0;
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

    // The sprite leased for this life, or none.
    Engine::AnimatedSprite2D* AnimatedSprite = nullptr;
    // The upper bar of a super boss, or none.
    Engine::ProgressBar* SuperHealthBar = nullptr;
    // This creature's own copy of its row's behaviour, or none.
    std::unique_ptr<CustomCreatureBehavior> CustomBehavior;

    // The state; every assignment (also of the same state) plays its animation, and Dead turns
    // the body's collision off at the end of the frame.
    CreatureState GetState() const { return _State; }
    void SetState(CreatureState state);

    // Armour is the fraction of damage absorbed, held to 0..0.99 on every write.
    double GetArmor() const { return _Armor; }
    void SetArmor(double armor) {
        if (!(armor > 0.0)) armor = 0.0; // also a NaN
        _Armor = armor > MaxArmor ? MaxArmor : armor;
    }
    // Shield pips, held to 0..5 on every write; the pip row shows them.
    std::int64_t GetShield() const { return _Shield; }
    void SetShield(std::int64_t shield);

    // The pool that made the creature (the pool calls it once per new creature).
    void SetPool(CreaturePool* pool) { _Pool = pool; }
    // Fills the creature from its row and resets what one life holds (the pool calls it on every
    // lease with a key, and the table's Create and the saved block's load call it).
    void LoadData(const CreatureData& data);

    // Sets the maximum health and fills the health; 0 becomes 1.0 and a negative value the
    // largest 64-bit integer (both logged). A boss's bars follow.
    void SetMaxHealth(double maxHealth);

    // Stores the difficulty scaling, sizes the creature from the scale (x1.5 for a super boss,
    // less 10 per level above 1, divided by 3.5, clamped to 1..3.5 or 1..4.5 for a super boss;
    // a finite size override replaces that size), runs the behaviour's scaling and sets the score.
    void SetScale(double scale, double difficultyScaling,
                  double sizeOverride = std::numeric_limits<double>::infinity(), std::int64_t currentLevel = 1);
    using Engine::Node2D::SetScale;

    // Sets the health bar to the health and shows it.
    void ShowHealthBar();
    // Once per life and only while alive: an outline (not for a boss), speed and maximum health
    // multiplied (health refilled), shield pips added.
    void ApplyPaladinBuff(double healthBonus = 2.5, double moveSpeedBonus = 1.5, std::int64_t shieldBonus = 1);
    // The hit flash: nothing in the match's Heavy mode; a running flash restarts.
    void PlayDamageFlash(double intensity = 0.0, bool critical = false, const std::string& flashType = {});

    // A part of the train touched the creature: train damage and a push away from the objective,
    // resisted more with each counted hit (the third shows the immune text instead).
    virtual void _HandleTrainHit(TrainCarriage* carriage);
    // Pushes (or pulls) the creature toward the point; the strength is divided by Weight and,
    // when resistable, lowered by a third for each earlier displacement still remembered.
    void Displace(Engine::Vector2 point, double strength, bool pull = false, bool resistable = true);
    // Off the field at once through the match (no reward), when the creature is in the world.
    void _EmergencyRemoveCreature(DamageSourceKey source = {});
    // The push guard: seconds during which a further train hit is ignored.
    double GetPushGuardSeconds() const { return _PushGuard; }
    // Seconds the current push has lasted.
    double GetPushSeconds() const { return _PushClock; }
    bool IsPulled() const { return _Pull; }
    // The longest a push lasts, and the map area a pushed creature may stay in.
    static constexpr double MaxPushSeconds = 4.0;
    static constexpr double PushGuardSeconds = 0.25;
    static constexpr double DefaultPullStrength = 300.0;
    static constexpr const char* TrainHitSoundPath = "Resources/SoundEffects/TrainHit.wav";

    // ---- debuffs ----
    // Puts a debuff on, owned by the creature from then on: false (and the debuff freed) when
    // the creature is not alive or resists the kind (see Debuff.h for the repeats).
    bool ApplyDebuff(std::unique_ptr<Debuff> debuff);
    // A debuff of the kind with those overrides; false for a kind Create refuses.
    bool ApplyDebuff(int kind, const Debuff::Overrides& overrides = {}, Debuff::SourceRef source = {});
    // A debuff its applier keeps owning (only detached when it expires or is removed).
    bool ApplyDebuff(Debuff& unmanaged);
    // A slow of that strength (held to 0..0.99) and time (at least 0.01 s); not resistable: no
    // immunity count and no alive check.
    void ApplySlow(double amount, double duration, bool resistable = true);
    bool ApplyStun(double duration);
    // The creature's one bleed or burn, made on first use; never resisted.
    Debuff* ApplyBleed(std::int64_t stacks = 1, bool refresh = true);
    Debuff* ApplyBurn(double damage, std::int64_t stacks = 1, bool refresh = true);
    void RemoveDebuffsFromSource(const Debuff::SourceRef& source, bool free = true);
    bool HasDebuffFromSource(const Debuff::SourceRef& source) const;
    bool HasDebuff(const Debuff* debuff) const;
    bool HasDebuff(int kind) const;
    bool HasDebuff(std::string_view name) const;
    bool HasDebuff(const char* name) const { return HasDebuff(std::string_view(name)); }
    // A gravity pull is on the creature.
    bool IsUnderGravityPull() const { return _Gravity; }
    // base + base x IncreasedDamageTakenPercent + (bosses) base x BonusBossDamagePercent.
    double ApplyDamageIncrease(double baseDamage) const;
    // What the carriages' contact test reads: a creature lives while its health is above 0.
    bool IsAlive() const { return Health > 0.0; }
    bool IsBoss() const { return Type == CreatureType::Boss; }
    // How far health went below 0 on the killing hit (0 while alive).
    double Overkill() const { return Health >= 0.0 ? 0.0 : -Health; }
    // The translated name of the kind, or its key's words capitalised ("elite_orc": "Elite Orc").
    std::string DisplayName() const;
    // The translated description of the kind, or "".
    std::string Description() const;

    // Remembers the objective and the grid and walks at the objective (Idle once the game is over).
    void MoveTowardObjective(InfinitePowerSource* objective, UnitGrid* grid);
    // Aims the walk at the objective (or at the target point when one is given) at the current
    // speed. The walk is aimed only here.
    void RecalculateDirectionSpeed(Engine::Vector2 target = {});
    // The speed after the debuffs' slow and the power-up penalty.
    double GetMoveSpeedReducedByDebuffs() const;
    // Where the walk takes the creature in delta seconds (state and disabling ignored).
    Engine::Vector2 PredictPosition(double delta) const;
    // Ready to strike again; the cooldown timer stops unless the creature is attacking.
    void ResetAttackCooldown();
    // Plays the current state's animation on the sprite.
    void PlayAnimation();

    // The damage intake: true exactly when this call killed the creature. Refused while not
    // ready to fight and out of the world; negative damage counts as 1; armour (at least 1
    // left), shield pips by source, the bars, the flash, Damaged, and on the killing hit Killed
    // once and Dead.
    bool InflictDamage(double amount, bool critical = false, const std::string& flashType = {}, DamageSourceKey source = {},
                       bool report = true);
    // Dies now whatever its health (no flash, no Damaged), also before it is ready to fight: true
    // exactly when this call killed. Killed once while attached to the match, else the match's
    // kill handling is asked directly (no fade).
    bool Kill();

    // The run-save block (see the top of this file). LoadState runs the row load of the saved
    // key first; the next entry into the world keeps the saved ids, and NextId is raised past
    // them.
    // The smallest block: an empty key and no behaviour block.
    static constexpr std::size_t MinSaveBlockBytes = 69;
    void SaveState(Engine::BinaryWriter& file) const;
    Engine::ErrorCode LoadState(Engine::BinaryReader& file, std::uint16_t version);

    // The saved block was just read into this creature: its next entry into the world keeps `Id`
    // and `ParentId`.
    void KeepIdOnNextEntry() { _KeepId = true; }
    // Back to a blank creature for a new lease (the pool calls it on every lease, before a row
    // is loaded): every field at its default, no connection left from an earlier life.
    void ResetForLease();

    // The creature's position on the map (its global position), kept up to date on every move so
    // that the target searches read a field instead of walking the tree. The match, its parent,
    // stays where it is while the creature is in it.
    Engine::Vector2 MapPosition() const { return _MapPosition; }

    // The pool the creature belongs to, or none.
    CreaturePool* GetPool() const { return _Pool; }
    // The objective it walks to, or none.
    InfinitePowerSource* GetObjective() const;
    // Whether the creature may start its next blow.
    bool IsAttackReady() const { return _AttackReady; }

    // Builds the layout's children (the layout calls it).
    void BuildParts();

    // Emitted once when the creature dies while attached to the match.
    Engine::Signal<Creature*> Killed;
    // The damage that reached health.
    Engine::Signal<double> Damaged;
    // The creature changed its own speed (the paladin buff).
    Engine::Signal<> MoveSpeedChanged;
    // A sprite was attached.
    Engine::Signal<> AnimatedSpriteReady;
    // After every collision of the creature's own walk.
    Engine::Signal<const Engine::KinematicCollision2D&> Collided;
    Engine::Signal<Debuff*> DebuffApplied;
    Engine::Signal<Debuff*> DebuffRemoved;

protected:
    void EnterTree() override;
    void ExitTree() override;
    void PhysicsProcess(double delta) override;
    void TransformChanged() override;

private:
    friend class CreaturePool;
    friend class Debuff;
    friend class DebuffClock;
    // One frame of the debuffs, in the list's order: each one that came before this frame's
    // pass began is advanced once, whatever the ticks add, take off, kill, pause or send back
    // to the pool on the way (the clock's call, once a frame).
    void AdvanceDebuffs(double delta);
    // The same pass on from entry i, the first with more to do than count its time.
    void AdvanceDebuffsFrom(std::size_t i, std::uint64_t pass, double delta);
    void UpdateGridCell();
    // The debuffs' combined values after any change to the list.
    void RefreshDebuffValues();
    // The bit of a kind in the held-kinds mask (0 for a kind outside 0..31, which HasDebuff
    // looks up in the list).
    static constexpr std::uint32_t DebuffKindBit(int kind) { return kind >= 0 && kind < 32 ? 1u << kind : 0u; }
    // Attaches a debuff that passed its checks: scale, boss penalty, list, values, freeze.
    void AttachDebuff(Debuff* debuff, std::unique_ptr<Debuff> owned);
    // Whether the creature takes a debuff of the kind (alive, not resisting it), counting the
    // application; `earlier` is the kind's count before it.
    bool AdmitDebuff(int kind, int& earlier);
    // A managed debuff the creature took: its time shortened by the earlier repeats, attached,
    // the values refreshed, the creature held if it disables, DebuffApplied.
    void PutOnAdmittedDebuff(Debuff* debuff, std::unique_ptr<Debuff> owned, int earlier);
    // Makes the debuff clock, or wakes it and, for the first debuff of a life, puts it after
    // the creature's other children.
    void PlaceDebuffClock();
    void _OnDebuffExpired(Debuff* debuff);
    // Takes every debuff off (owned ones freed) and empties the list.
    void ClearDebuffs();
    // A debuff freed behind the creature's back leaves the list.
    void ForgetDebuff(Debuff* debuff);
    // Takes the debuff at that place off the list, with its time handed back to it.
    void TakeDebuffOff(std::size_t index);
    // The time entry of a listed debuff, or none.
    Debuff::TimeEntry* FindDebuffTime(const Debuff* debuff);
    const Debuff::TimeEntry* FindDebuffTime(const Debuff* debuff) const;
    // Stops the animation player and the sprite (the creature holds its frame).
    void Freeze();
    // One fixed-rate step of a push or pull, and its end.
    void PushStep(double delta);
    void EndPush();
    // The immune text at the creature, once per kind.
    void ShowImmuneOnce(int kind);
    // Going back to its pool: no one who listened in this life hears the next.
    void DropConnections();
    void LeaseSprite();
    void ReleaseSprite();
    // Plays the sprite's animation from its first frame, which counts as a frame change.
    void StartSpriteAnimation(const char* name);
    void _OnSpriteFrameChanged();
    void _OnSpriteAnimationFinished();
    void Strike();
    void HandleWalkCollision(const Engine::KinematicCollision2D& collision);
    // Off the field at the end of the frame through the match (no reward).
    void ScheduleEmergencyRemoval(DamageSourceKey source);
    // The health bars show the health (a super boss's upper bar holds the half above half).
    void RefreshHealthBars();
    // Shows or hides the (lower) health bar; the creature remembers which, so a hit on a
    // creature without a bar never reads the bar.
    void SetHealthBarShown(bool shown);
    void BuildSuperBossBars();
    // The repair of a creature already reported dead; true when the hit is to stop there.
    bool RepairReportedDeath(DamageSourceKey source);
    void ReportBossDamage(double amount, DamageSourceKey source);
    // The killing hit's bookkeeping: Killed once, Dead (or only the layer off while pushed).
    void ReportDeath();
    void SetBodyActive(bool active);
    // The walk's step factor after the slow and the power-up penalty.
    double SpeedFactor() const;
    // The same for a combined slow already read.
    static double SpeedFactorOf(double slow);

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
    bool _AttackReady = true;
    bool _SpriteUnpooled = false;
    // One bit per debuff kind in the list (DebuffKindBit), kept with the list.
    std::uint32_t _HeldDebuffKinds = 0;
    // Advances the debuffs (made with the first one; resting while there are none).
    DebuffClock* _DebuffClock = nullptr;
    // Set while the debuff pass runs: cleared if the creature is freed under it.
    bool* _DebuffPassAlive = nullptr;
    // The debuffs' times, index for index with Debuffs: all the debuff pass reads of a debuff
    // whose frame only counts time.
    std::vector<Debuff::TimeEntry> _DebuffTimes;
    double _PushClock = 0.0;
    bool _Pull = false;
    Engine::Vector2 _PullTarget{};
    double _PullStrength = DefaultPullStrength;
    Engine::Vector2 _Direction{};
    Engine::Vector2 _WalkVector{};
    Engine::Vector2 _FacingTarget{};
    Engine::WeakRef<InfinitePowerSource> _Objective;
    UnitGrid* _Grid = nullptr;

    // Parts of the layout (none for a creature made without it).
    GameTimer* _AttackCooldownTimer = nullptr;
    Engine::AnimationPlayer* _AnimationPlayer = nullptr;
    Engine::CollisionShape2D* _Shape = nullptr;
    Engine::ProgressBar* _HealthBar = nullptr;
    bool _HealthBarShown = false;
    Engine::Control* _ShieldContainer = nullptr;
};
