// The weapon unit of a carriage: the top piece its shell builds from the kind's layout. It holds
// what every weapon kind shares: the catalogue's attack values and their star scaling, targeting
// and range tests, the attack cooldown (at most five attacks a second), the damage of one attack
// with the run's bonuses and the critical roll, hits with splash and area hits, kill counting,
// the damage and gold meters, shots from a pool or a layout, aim prediction and its save block.
// A kind adds only its firing, overriding the per-frame step (base first), entering the world
// (base first), ApplyStarLevelScaling and the few virtual hooks below.
//
// Units compute, shots report: a shot only reports Hit or Impact, and the unit deals the damage
// through InflictDamage or InflictAreaOfEffectDamage, with its Key as the damage source.
// Creatures kept beyond a call (the current target, exclusion lists) are CreatureRef handles.
// The hit path is re-entrant: a listener of CreatureKilled may strike again through the same
// unit; every list walked during a hit is a copy, and state is re-read after each emission.
//
// Unit block of the run save (little-endian; inside the carriage's entry of the train block):
//   GameTimer record (GameTimer::StateRecordSize bytes)  the attack cooldown
//   u8   targeting (TargetingType)
//   u8   can attack (1 or 0)
//   u64  kills
//   u64  boss kills
//   u64  assassin boss kills
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Core/Signal.h"
#include "GameObjects/Creatures/DamageSourceKey.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/Train/CarriageUnit.h"
#include "Global/Log.h"
#include "Util/DPSTracker.h"
#include "Util/GoldTracker.h"

namespace Engine {
class AudioStream;
class Layout;
class Node;
} // namespace Engine
class Creature;
class GameTimer;
class NodePool;

class DefensiveCarriage : public CarriageUnit {
public:
    // ---- constants ----
    static constexpr double c_BaseAttackSpeedScaling = 1.8;
    static constexpr double c_BaseDamageScaling = 1.8;
    static constexpr double c_BaseMaxRangeScaling = 0.1;
    static constexpr double c_BaseMinRangeScaling = 0.1;
    static constexpr double MaxAttacksPerSecond = 5.0;
    static constexpr double MaxAttackSpeedWaitTime = 1.0 / MaxAttacksPerSecond;
    // Half the largest real: the most a stored damage may be, so that doubling it stays finite.
    static constexpr double MaxStoredDamage = 8.98845e307;
    // Farther than any two points of the field lie apart (the grid holds positions within +-1e9):
    // an area or splash radius beyond it strikes every creature, so it is held there.
    static constexpr double MaxStrikeRadius = 4.0e9;
    static constexpr const char* DefaultSoundPathFormat = "Resources/SoundEffects/Carriages/%s.wav";

    // The star-level multiplier m by star level 0..29, kept as 32-bit reals and widened on
    // reading (1.67f reads as 1.6699999570846558).
    static const std::array<float, 30> StarLevelMultiplierTable;
    // The star level itself from 30 on; otherwise the table at the level clamped to 0..29.
    static double GetDefaultMultiplier(std::int64_t star_level);

    // Creatures a search leaves out, looked at in place.
    using Exclusions = std::span<const CreatureRef>;
    // Adds the creature to an exclusion list a kind keeps across frames: no repeats (the first
    // entry stays, so "earliest on ties" picks are unchanged); stale entries met on the way go.
    static void AddExclusion(std::vector<CreatureRef>& list, Creature* creature);
    // Drops the entries whose creature is gone (freed, pooled, leased again, out of the world).
    static void DropStaleExclusions(std::vector<CreatureRef>& list);

    explicit DefensiveCarriage(std::string name = "DefensiveCarriage");
    ~DefensiveCarriage() override;

    // ---- signals ----
    // After Targeting was set and a new target acquired.
    Engine::Signal<> TargetingChanged;
    // Once per InflictDamage, for the creature hit directly, with the damage after increases.
    Engine::Signal<Creature*, double> SingleTargetDamageInflicted;
    // Each creature struck by a critical attack: with the amount before increases in
    // InflictDamage, after the critical multiplier in area damage.
    Engine::Signal<Creature*, double> CriticalStrikeDelivered;
    // Every creature this unit's damage killed (direct, splash, area, a kind's own paths).
    Engine::Signal<Creature*> CreatureKilled;
    // A boss killed by a direct hit of InflictDamage (never by splash or area damage).
    Engine::Signal<Creature*> BossKilled;

    // ---- stats ----
    // The carriage key, set by SetAttackStats; the damage source of every hit.
    std::string Key;
    // Effective damage: (stored + laser-sight flat bonus) raised by DamagePercentIncrease when
    // that is above 0. Setting stores the base; below 0 or above MaxStoredDamage (NaN too)
    // stores MaxStoredDamage.
    double Damage() const;
    void SetDamage(double damage);
    double BaseDamage() const { return _Damage; }
    // Effective attacks per second: min(stored x (1 + relic attack-speed bonus), 5). Setting
    // stores the value and its period (one over it, 0 for 0).
    double AttackSpeed() const;
    void SetAttackSpeed(double attacks_per_second);
    double BaseAttackSpeed() const;
    // The kind's own critical chance; may exceed 1.
    double CriticalStrikeChance = 0.0;
    // The ring in which targets are taken (world units); each keeps its square.
    double MinRange() const { return _MinRange; }
    void SetMinRange(double range);
    double MaxRange() const { return _MaxRange; }
    void SetMaxRange(double range);
    // 0 = none; a negative value is stored as the largest real. A hit's splash radius is half.
    double AreaOfEffect() const { return _AreaOfEffect; }
    void SetAreaOfEffect(double area);
    // Single-target units receive the boss-damage boon.
    bool IsSingleTarget = false;
    TargetingType Targeting() const { return _Targeting; }
    // Records the moment, stores the type, acquires a target and emits TargetingChanged.
    void SetTargeting(TargetingType targeting);
    // The remembered target; none (and forgotten) once it is gone or its health is 0 or below.
    Creature* CurrentTarget() const;
    void SetCurrentTarget(Creature* creature) { _CurrentTarget = creature; }
    // False while the attack cooldown runs.
    bool CanAttack() const { return _CanAttack; }
    // Setting "sticky_targeting": on re-picks a target every time one is asked for.
    bool StickyTargeting = true;
    bool LastAttackWasCrit = false;
    // The last critical result of CalculateAttackDamage.
    double LastDamage = 0.0;
    // The total of the last InflictDamage (target and splash) or area hit.
    double LastTotalDamage = 0.0;
    // The sum of the five percentage slots; setting writes the base slot.
    double DamagePercentIncrease() const override;
    void SetDamagePercentIncrease(double value) { _base_pct_damage_increase = value; }
    // The damage-taken increase the kind lays on creatures (the curse); shown by the panel.
    double IncreasedDamageTaken = 0.0;
    bool IncreasesDamageTaken() const;
    // The attack sound, or none.
    std::shared_ptr<Engine::AudioStream> SFX;
    // Path of the kind's shot layout: a pool's key takes shots from that pool, any other path
    // loads the layout in the background, an empty path clears both.
    const std::string& ProjectileScene() const { return _ProjectileScene; }
    void SetProjectileScene(const std::string& path);
    // The damage meter's rate, cached: refreshed on the first read after damage or a second.
    double DamagePerSecond() const override;
    std::string DamagePerSecondFormatted() const override;
    // Only the Midas makes money.
    bool GeneratesMoney() const override { return _GeneratesMoney; }
    void SetGeneratesMoney(bool generates) { _GeneratesMoney = generates; }
    LargeNumber MoneyGenerated() const override { return _MoneyGenerated; }
    void SetMoneyGenerated(const LargeNumber& money) override { _MoneyGenerated = money; }
    // A fresh zero for a unit that makes no money, else the gold meter's rate.
    LargeNumber MoneyGeneratedPerMinute() const;
    bool LowEffectMode = false;
    // This key's effect opacity setting, 0..1.
    double EffectOpacity = 1.0;
    bool IsEffectOpacityConfigurable() const override { return _IsEffectOpacityConfigurable; }
    void SetIsEffectOpacityConfigurable(bool configurable) { _IsEffectOpacityConfigurable = configurable; }

    // ---- slots written by relics, boons and merges (private by name, shared by use) ----
    // Written only by the DamagePercentIncrease setter, which the game never calls.
    double _base_pct_damage_increase = 0.0;
    double _bonus_pct_damage_from_relics = 0.0;
    double _gem_support_pct_increase = 0.0;
    double _assassin_relic_pct_increase = 0.0;
    double _bonus_damage_ticket_dump = 0.0;
    // The laser sight's flat damage.
    std::int64_t _bonus_damage_from_relics = 0;
    double _bonus_pct_atkspd_from_relics = 0.0;
    // The boss-damage boon, single-target units only.
    double _bonus_damage_vs_bosses_pct = 0.0;
    bool _assassin_relic_enabled = false;
    std::int64_t _assassin_relic_boss_kills = 0;
    std::int64_t _kills = 0;
    std::int64_t _boss_kills = 0;
    // Engine::Clock::TicksMsec when Targeting was last set; -1 for never.
    std::int64_t _time_targeting_type_set = -1;
    // Setting "dps_meter_overkill": false takes each kill's overkill off the damage totals.
    bool _dps_tracker_include_overkill = true;
    // The boon-adjusted catalogue values, the base of star scaling.
    AttackRecord _base_stats;
    // The attack sound's path ("" for none); the carriage details read it.
    std::string _sfx_path;

    // ---- operations ----
    // Range test on CurrentTarget; false without one.
    bool IsInRangeOfCurrentTarget() const;
    // The creature is alive and MinRange^2 <= d^2 <= MaxRange^2 from the carriage; false for none.
    bool IsInRangeOfTarget(const Creature* creature) const { return GetRange().Holds(creature); }
    // None while StickyTargeting is on (so the kind re-picks), else CurrentTarget.
    Creature* GetCurrentTarget() const;
    CustomDataFields GetCustomDataFields() const override { return {}; }
    // The creature the targeting rule picks now, also stored as CurrentTarget; none without a
    // running match. The list form drops its stale entries first.
    Creature* AcquireTarget(Exclusions exclude = {});
    Creature* AcquireTarget(std::vector<CreatureRef>& exclude);
    // Plays the attack sound (when asked) and starts the cooldown: the stored period shortened
    // by the train and relic attack-speed shares, at least 0.2 s. An effective attack speed of
    // exactly 0 starts none.
    void TriggerAttackTimer(bool play_sfx = true);
    Engine::ErrorCode SaveState(Engine::BinaryWriter& file) const override;
    // Sets the targeting directly: no acquisition, no TargetingChanged, no new timestamp.
    Engine::ErrorCode LoadState(Engine::BinaryReader& file, std::uint16_t version) override;
    // The damage of one attack: (start + the base-damage upgrade) x the power-up factor, times
    // the critical multiplier when it crits. Sets LastAttackWasCrit (and LastDamage on a crit).
    double CalculateAttackDamage(bool can_crit = true, std::optional<double> start_damage = std::nullopt);
    // A critical roll on the amount alone: amount x multiplier when critical, else the amount.
    double TryApplyCriticalStrikeDamage(double damage);
    // One creature struck (with its increases and, single-target, the boss boon), then the
    // splash within half of AreaOfEffect. True when the struck creature died of it.
    bool InflictDamage(Creature* creature, double damage, bool show_damage_numbers = true,
                       const std::string& flash_animation = {});
    // Every creature within the radius (default and 0 or below: AreaOfEffect itself), each with
    // its own roll unless a fixed amount without crits is given. The creatures struck.
    std::vector<Creature*> InflictAreaOfEffectDamage(Engine::Vector2 centre, std::optional<double> damage = std::nullopt,
                                                     std::optional<double> radius = std::nullopt, bool can_crit = true,
                                                     Exclusions exclude = {});
    virtual void OnProjectileHitHandler(Creature* creature);
    virtual void OnProjectileImpactHandler(Engine::Vector2 point);
    // Subscribed to the match's signals so that a kind may react; nothing here. Only a kind
    // that says it reacts (ReactsToObjectiveEvents) is subscribed: the objective is struck
    // dozens of times a frame late in a match, and every unit would be called for nothing.
    virtual void OnCreatureEnteredObjectiveArea(Creature* creature);
    virtual void OnCreatureAttackedObjective(Creature* creature);
    virtual bool ReactsToObjectiveEvents() const { return false; }
    // A shot not yet in the world, or none (logged). A pooled shot belongs to its pool; any
    // other is handed over to the caller, who adds it to the match at once.
    Engine::Node* CreateProjectile();
    // Where to aim at the creature t seconds ahead.
    Engine::Vector2 PredictPosition(const Creature* creature, double seconds) const;
    // When GeneratesMoney: adds to MoneyGenerated and the gold meter.
    void GenerateMoneyLargeNumber(const LargeNumber& amount);
    // Catalogue values with the boons, as the shell hands them over once.
    void SetAttackStats(const std::string& key, const AttackRecord& stats) override;
    // Damage > 0, AttackSpeed > 0 and AreaOfEffect about 0.
    bool CheckIfIsSingleTarget() const;
    void ApplyStarLevelScaling(std::int64_t star_level) override;
    // Kill counters and the assassin relic's boss kills.
    void AddKill(Creature* creature);

    // ---- the unit contract ----
    std::int64_t Kills() const override { return _kills; }
    void SetKills(std::int64_t kills) override { _kills = kills; }
    std::int64_t BossKills() const override { return _boss_kills; }
    void SetBossKills(std::int64_t kills) override { _boss_kills = kills; }
    std::optional<WeaponMergeState> GetWeaponMergeState() const override;
    // Targeting and its moment set directly (no acquisition, no signal), assassin values taken.
    void SetWeaponMergeState(const WeaponMergeState& state) override;
    void FillDetails(CarriageDetails& details) const override;
    DefensiveCarriage* AsDefensive() override { return this; }

    // Re-reads the relic inputs (laser sight, assassin), then the kind's own (OnRelicsChanged);
    // on entering the world while the relic bar exists, and on every RelicsChanged, so a stack
    // added to or taken from a held relic is read too.
    void UpdateRelicInputs();
    // Re-reads the settings; on entering and on ConfigUpdated.
    void ApplySettings();

    // The carriage's range as it stands now, for testing many creatures against it.
    struct Range {
        Engine::Vector2 from;
        double minSq = 0.0;
        double maxSq = 0.0;
        bool Holds(const Creature* creature) const;
        // The distance part of Holds, for a creature standing at `at` (no life check).
        bool HoldsPoint(Engine::Vector2 at) const {
            const double d = static_cast<double>(from.DistanceSquaredTo(at));
            return d >= minSq && d <= maxSq;
        }
    };
    Range GetRange() const { return {GetGlobalPosition(), _MinRangeSq, _MaxRangeSq}; }

    // The attack cooldown (a child of the unit).
    GameTimer* AttackTimer() const { return _AttackTimer; }

protected:
    void EnterTree() override;
    void ExitTree() override;
    void Process(double delta) override;

    // The kind's re-read of the relics it cares about, after the base's own inputs: called at
    // the end of the base's entering step (only while a relic bar exists) and on every
    // RelicsChanged. A kind that needs nodes of its layout here looks them up itself.
    virtual void OnRelicsChanged() {}

    // The firing kinds' loop that keeps facing its target through the cooldown: the current
    // target, else a newly acquired one; out of range it is dropped. The unit turns toward a
    // target in range and gets it back; none when there is nothing to fire at.
    Creature* TrackTargetInRange();
    // The loop that aims only when ready: nothing while the cooldown runs; then the current
    // target, else a newly acquired one, turned toward when `turn` is set, and handed back when
    // in range (out of range it is dropped).
    Creature* ReadyTargetInRange(bool turn);
    // A muzzle flash on show for `shown` seconds grows by `step` and hides once it reaches
    // `limit`, its time back to 0.
    static void AdvanceMuzzleFlash(Engine::Node2D* flash, double& shown, double step, double limit);

    // Overkill off a total (when the setting says so), the kill counted, CreatureKilled.
    void _CountKill(Creature* creature, double& total);
    // Damage a kind dealt on its own path (bleed ticks) onto the damage meter.
    void _AddToMeter(double total);
    // The unit's key as a hit's source: looked up again only when the key text changed, since
    // every hit would otherwise hash the text.
    DamageSourceKey _SourceKey();

private:
    void _OnAttackTimerTimeout() { _CanAttack = true; }
    void _UpdateAssassin();
    // The critical outcome for the chance and the multiplier it gives.
    bool _RollCritical(bool can_crit, double& multiplier) const;
    const std::vector<std::int64_t>& _ExcludedIds(Exclusions exclude);

    double _Damage = 0.0;
    double _AttackSpeed = 0.0;
    double _AttackPeriod = 0.0;
    double _MinRange = 0.0;
    double _MinRangeSq = 0.0;
    double _MaxRange = 0.0;
    double _MaxRangeSq = 0.0;
    double _AreaOfEffect = 0.0;
    TargetingType _Targeting = TargetingType::Smart;
    mutable CreatureRef _CurrentTarget;
    bool _CanAttack = true;
    bool _GeneratesMoney = false;
    bool _IsEffectOpacityConfigurable = false;
    LargeNumber _MoneyGenerated;

    std::string _ProjectileScene;
    NodePool* _ProjectilePool = nullptr;
    std::shared_ptr<Engine::Layout> _ProjectileLayout;

    GameTimer* _AttackTimer = nullptr;
    DPSTracker _DPSTracker;
    DamageSourceKey _Source;
    // The key's text `_Source` was taken for, compared with the key at each hit (cheaper than
    // reading the text back from the table of sources).
    std::string _SourceText;
    GoldTracker _GoldTracker;
    mutable double _DamagePerSecond = 0.0;
    mutable bool _DPSStale = true;
    double _DPSRefreshTime = 0.0;

    std::vector<std::int64_t> _ExcludedIdScratch;
    std::vector<Engine::Connection> _Connections;
    Log _logger{"DefensiveCarriage"};
};
