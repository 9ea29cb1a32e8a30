// The objective: the power source in the middle of the map that every creature walks to and
// strikes; its death ends the run. Every change to its health goes through InflictDamage (a
// negative amount heals): immunity, the temporal buffer, flat armour (a hit keeps at least 1),
// the shield, the death-prevention chain (registered handlers, extra lives, the immunity cheat),
// thorns, the three low-health warnings. It also owns its bars, its regeneration, the living-walls
// shield, the cloak's opacity, the damage flash and the dying sequence.
//
// Run-save block (inside the match's block, after the tickets; little-endian):
//   f32 MaxHealth, f32 Health, u8 IsImmune, u64 Armor, f32 Shield,
//   f32 immunity time left (s), f32 living-walls interval left (s),
//   u16 ExtraLives (clamped to 0..65535 when written; only from format version 5 on).
// 29 bytes, 31 from version 5. A non-finite real or a cut block is refused (InvalidData) and
// leaves the objective as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Signal.h"
#include "GameObjects/Creatures/CreatureRef.h"

namespace Engine {
class AnimationPlayer;
class AudioStreamPlayer;
class BinaryReader;
class BinaryWriter;
class CpuParticles2D;
class ProgressBar;
class StyleBoxFlat;
} // namespace Engine
class Creature;
class GameTimer;

// What the relic kinds that guard the objective answer (the temporal buffer, the living walls,
// the fortification and the thorns implement it). A held relic of one of those keys that does
// not implement it counts as not held.
class ObjectiveGuardRelic {
public:
    virtual ~ObjectiveGuardRelic() = default;
    // Temporal buffer: uses one stack; false when none is left.
    virtual bool ConsumeOneStack() { return false; }
    // Thorns: flat armour and the factor of a blow returned to the attacker.
    virtual std::int64_t GetArmor() const { return 0; }
    virtual double GetDamageReturn() const { return 0.0; }
    // Fortification: flat armour.
    virtual std::int64_t GetDamageReduction() const { return 0; }
    // Living walls: the shield bar's share of the maximum health.
    virtual double ShieldAmount() const { return 0.0; }
};

class InfinitePowerSource : public Engine::AnimatedSprite2D {
public:
    static constexpr const char* LayoutPath = "GameObjects/InfinitePowerSource";
    static constexpr float Size = 64.0f;
    static constexpr double c_BaseMaxHealth = 100.0;
    static constexpr double c_WarningThresholdHigh = 0.85;
    static constexpr double c_WarningThresholdMedium = 0.55;
    static constexpr double c_WarningThresholdLow = 0.25;
    static constexpr double c_WarningCooldown = 10.0;
    static constexpr double c_LivingWallsShieldEverySeconds = 2.0;
    static constexpr double c_LivingWallsShieldEverySecondsReductionPerCount = 0.1;
    static constexpr double ExtraLifeImmuneSeconds = 5.0;
    static constexpr double DyingSeconds = 3.0;
    static constexpr const char* ThornsSource = "<relic:thorns>";
    static constexpr std::size_t SaveBlockBytes = 31;
    // The first file version whose block holds the extra lives.
    static constexpr std::uint16_t ExtraLivesVersion = 5;

    InfinitePowerSource();
    ~InfinitePowerSource() override;

    // A new objective with its layout's children (the map places it).
    static std::unique_ptr<InfinitePowerSource> Create();
    // Builds the layout's children (the layout calls it).
    void BuildParts();

    double MaxHealth = c_BaseMaxHealth;
    double Health = c_BaseMaxHealth;
    bool IsAlive() const { return Health > 0.0; }
    // Positive damage is ignored while set (MakeImmune sets it).
    bool IsImmune = false;
    // Absorbs positive damage after armour; 0..MaxHealth.
    double Shield = 0.0;
    // Flat reduction of each positive hit.
    std::int64_t Armor = 0;
    // Factor of each hit returned to the attacking creature.
    double DamageReflect = 0.0;
    // Deaths still to be survived by an extra life.
    std::int64_t ExtraLives = 0;

    // The damage intake (a negative amount heals): true when the objective is dead.
    bool InflictDamage(double amount, Creature* source = nullptr);
    // Health clamped to 1..MaxHealth; cannot kill.
    void SetHealth(double amount);
    // Shield clamped to 0..MaxHealth.
    void SetShield(double amount);
    // What passes the shield (which loses what it blocks).
    double ReduceDamageAmountByShield(double amount);
    // Adds the seconds to the immunity left.
    void MakeImmune(double seconds);
    // Seconds of immunity left, and of the living-walls interval (both saved).
    double ImmunityTimeLeft = 0.0;
    double LivingWallsTimeLeft = 0.0;
    // The last intake was nullified by the temporal buffer; reading clears it.
    bool WasLastHitNullified();

    using DeathHandler = std::function<bool()>;
    // Returns a token for UnregisterOnDeathHandler (callables cannot be compared); 0 and an
    // error for an empty handler. Highest priority first; equal priorities in registration order.
    int RegisterOnDeathHandler(DeathHandler handler, int priority = 0);
    void UnregisterOnDeathHandler(int token);

    // The creatures that have struck the objective and still live, in the order of their first
    // blow (the dead are dropped every frame).
    const std::vector<CreatureRef>& NearbyCreatures() const { return _NearbyCreatures; }

    void PlayAnimation(const std::string& name) { Play(name); }
    // The working animation of a run.
    void StartAnimation() { Play("working"); }
    void PlayDyingAnimation();
    bool IsExploding() const { return _IsExploding; }
    void PlayDamageFlash(double intensity = 0.0, bool critical = false);

    void SaveState(Engine::BinaryWriter& file) const;
    Engine::ErrorCode LoadState(Engine::BinaryReader& file, std::uint16_t version);

    // Green from 0.6 to 1.0 of the maximum, yellow from 0.25, red below and above 1.
    static Engine::Color HealthRatioToColor(double health, double maxHealth);

    // Handlers of the layout's timers and sounds, of the upgrades and of the run's start.
    void _OnRegenTimerTimeout();
    void _OnExplodingSoundFinished();
    void _OnCoreHealthUpgraded();
    void _OnCloakUpgraded();
    void _OnGameStarted();
    // Reads the four relics again (armour, thorns, the shield bar's width).
    void _OnRelicsChanged();
    // Reads the sound settings and the "health_alert" switch again.
    void _OnConfigUpdated();
    // The core-health bonus already applied (set from the loaded run after a load).
    double AppliedBonusMaxHealth() const { return _LastBonusMaxHealth; }
    void SetAppliedBonusMaxHealth(double bonus) { _LastBonusMaxHealth = bonus; }
    // A saved run was loaded: the applied bonus, the shield bar's maximum and the cloak follow it.
    void AfterRunLoaded();

    // Whether the warning sounds play ("health_alert").
    bool PlaysWarningSounds() const { return _PlayWarningSounds; }
    bool IsMuted() const { return _IsMuted; }

    // A creature's blow, heal or hit that changed health and left the objective alive.
    Engine::Signal<Creature*> Attacked;
    // Health reached 0 and nothing prevented it (once).
    Engine::Signal<> Killed;
    Engine::Signal<> DeathPrevented;

protected:
    void EnterTree() override;
    void ExitTree() override;
    void Process(double delta) override;

private:
    // The immunity cheat's ring while it still expands: one ring at a time, however many blows
    // the objective takes meanwhile (a full field strikes it dozens of times a frame).
    Engine::WeakRef<Engine::Node> _ImmunityNova;
    struct Handler {
        int id;
        int priority;
        DeathHandler call;
    };
    // Whether the chain prevented the death.
    bool RunDeathPrevention();
    void RunHealthWarnings();
    void RefreshHealthBar();
    void RefreshShieldBar();
    void PlayWarning(int index);
    const ObjectiveGuardRelic* Guard(const char* key, std::int64_t* count = nullptr) const;
    ObjectiveGuardRelic* TemporalBuffer() const;
    void _OnPauseToggled();
    void StartFinalExplosion();

    std::vector<Handler> _OnDeathHandlers;
    std::vector<CreatureRef> _NearbyCreatures;
    int _NextHandlerId = 1;
    double _LastBonusMaxHealth = 0.0;
    bool _LastHitNullified = false;
    bool _IsExploding = false;
    bool _IsMuted = false;
    bool _PlayWarningSounds = true;
    bool _KilledEmitted = false;
    double _WarningLastPlayed[3] = {-10.0, -10.0, -10.0};
    bool _WarningArmed[3] = {true, true, true};
    double _DyingTimer = -1.0;

    Engine::AnimationPlayer* _AnimationPlayer = nullptr;
    Engine::ProgressBar* _HealthBar = nullptr;
    Engine::ProgressBar* _ShieldBar = nullptr;
    std::shared_ptr<Engine::StyleBoxFlat> _HealthFill;
    std::shared_ptr<Engine::StyleBoxFlat> _ShieldFill;
    GameTimer* _RegenTimer = nullptr;
    Engine::CpuParticles2D* _BlackSmoke = nullptr;
    Engine::AnimatedSprite2D* _Explosion = nullptr;
    Engine::AudioStreamPlayer* _ExplodingSound = nullptr;
    Engine::AudioStreamPlayer* _FinalExplosion = nullptr;
    Engine::AudioStreamPlayer* _HealthWarnings[3] = {nullptr, nullptr, nullptr};
};
