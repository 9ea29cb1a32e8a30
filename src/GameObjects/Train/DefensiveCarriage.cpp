/*
 * Holds the state and the attack cycle shared by weapon units. SetAttackStats lays down the base
 * values, ApplyStarLevelScaling derives the current ones from them, and relic and settings events
 * refresh the bonuses. In an attack, a target is acquired, damage is calculated, the hit is
 * inflicted and TriggerAttackTimer blocks the next attack until the cooldown ends. The damage
 * calculation leaves its critical outcome in LastAttackWasCrit, which InflictDamage reads, so the
 * two must run in that order. Kills and totals then feed the counters and the damage meter.
 */
#include "GameObjects/Train/DefensiveCarriage.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Engine/Audio/AudioStream.h"
#include "Engine/Core/Clock.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Items/PowerUps.h"
#include "GameObjects/Train/CarriageDetails.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Boons/Implementations/BiggerLoadBoon.h"
#include "Global/Boons/Implementations/BossDamageBoon.h"
#include "Global/Boons/Implementations/SpotterBoon.h"
#include "Global/Boons/Implementations/TicketDumpBoon.h"
#include "Global/GameConfig.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Rand.h"
#include "Global/Relics/AssassinRelic.h"
#include "Global/Relics/LaserSightRelic.h"
#include "Global/Relics/RelicManager.h"
#include "Pools/NodePool.h"
#include "Pools/Pools.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/GameTimer.h"
#include "Util/NumberFormat.h"

namespace {

// Stands for damage or area without a limit when a value has left its valid range.
constexpr double MaxReal = std::numeric_limits<double>::max();

bool IsZeroApprox(double value) { return std::abs(value) < 0.00001; }

} // namespace

// ---------------------------------------------------------------------------------------
// Tables and exclusion lists

const std::array<float, 30> DefensiveCarriage::StarLevelMultiplierTable = {
    0.0f,  0.0f,  1.67f, 2.2f,  3.0f,  3.7f,  4.5f,  5.8f,  7.0f,  8.2f,  9.4f,  10.7f, 11.9f, 13.0f, 14.0f,
    15.0f, 16.0f, 17.0f, 18.0f, 19.0f, 20.0f, 21.0f, 22.0f, 23.0f, 24.0f, 25.0f, 26.0f, 27.0f, 28.0f, 29.0f,
};

// Levels below 0 clamp to the first entry, and levels past the table go on rising by one per star:
// level 29 gives 29, level 30 gives 29 + (30 + 1 - 30) = 30, and level 35 gives 35.
double DefensiveCarriage::GetDefaultMultiplier(std::int64_t star_level) {
    constexpr std::int64_t last = static_cast<std::int64_t>(StarLevelMultiplierTable.size()) - 1;
    if (star_level > last) return static_cast<double>(StarLevelMultiplierTable[last]) + static_cast<double>(star_level + 1 - 30);
    return static_cast<double>(StarLevelMultiplierTable[static_cast<std::size_t>(std::clamp<std::int64_t>(star_level, 0, last))]);
}

void DefensiveCarriage::AddExclusion(std::vector<CreatureRef>& list, Creature* creature) {
    if (!creature) return;
    const CreatureRef ref(creature);
    bool present = false;
    // One pass both drops references that no longer resolve and looks for the new creature, so the
    // list holds no second entry for it.
    std::erase_if(list, [&](const CreatureRef& held) {
        if (!held.Get()) return true;
        if (held == ref) present = true;
        return false;
    });
    if (!present && ref.Get()) list.push_back(ref);
}

void DefensiveCarriage::DropStaleExclusions(std::vector<CreatureRef>& list) {
    std::erase_if(list, [](const CreatureRef& held) { return held.Get() == nullptr; });
}

// ---------------------------------------------------------------------------------------
// Life

DefensiveCarriage::DefensiveCarriage(std::string name) : CarriageUnit(std::move(name)) {
    auto timer = std::make_unique<GameTimer>("AttackTimer");
    timer->one_shot = true;
    timer->autostart = false;
    // The node tree takes ownership of the timer; the member is a plain pointer to that child.
    _AttackTimer = static_cast<GameTimer*>(AddChild(std::move(timer)));
    _AttackTimer->timeout.Connect(this, &DefensiveCarriage::_OnAttackTimerTimeout);
    SetProcess(true);
}

DefensiveCarriage::~DefensiveCarriage() {
    // Covers a unit destroyed while still connected; after ExitTree the list is already empty.
    for (Engine::Connection& connection : _Connections) connection.Disconnect();
}

void DefensiveCarriage::EnterTree() {
    CarriageUnit::EnterTree();
    SetProcess(true);
    // Old connections go first, so entering the tree again does not make a handler run twice per
    // event.
    for (Engine::Connection& connection : _Connections) connection.Disconnect();
    _Connections.clear();
    GameScene* scene = GameScene::Instance();
    // Without a scene the unit stays unconnected, and its settings and relic bonuses are not
    // refreshed here.
    if (!scene) return;
    if (ReactsToObjectiveEvents()) {
        _Connections.push_back(scene->CreatureEnteredObjectiveArea.Connect(this, &DefensiveCarriage::OnCreatureEnteredObjectiveArea));
        _Connections.push_back(scene->CreatureAttackedObjective.Connect(this, &DefensiveCarriage::OnCreatureAttackedObjective));
    }
    _Connections.push_back(Global::Config().ConfigUpdated.Connect(this, &DefensiveCarriage::ApplySettings));
    RelicManager* relics = Global::Relics();
    if (relics) _Connections.push_back(relics->RelicsChanged.Connect(this, &DefensiveCarriage::UpdateRelicInputs));
    ApplySettings();
    _bonus_damage_from_relics = LaserSightRelic::HeldBonusDamage();
    _UpdateAssassin();
    if (relics) OnRelicsChanged();
}

void DefensiveCarriage::ExitTree() {
    for (Engine::Connection& connection : _Connections) connection.Disconnect();
    _Connections.clear();
    CarriageUnit::ExitTree();
}

void DefensiveCarriage::Process(double delta) {
    _DPSTracker.UpdateGameTime(delta);
    if (_GeneratesMoney) _GoldTracker.UpdateGameTime(delta);
    // The cached damage rate expires after one second of accumulated game time. A new hit expires
    // it sooner, through _AddToMeter.
    if (!_DPSStale) {
        _DPSRefreshTime += delta;
        if (_DPSRefreshTime >= 1.0) {
            _DPSStale = true;
            _DPSRefreshTime = 0.0;
        }
    }
}

void DefensiveCarriage::ApplySettings() {
    const GameConfig& config = Global::Config();
    StickyTargeting = config.GetValue("sticky_targeting", "Gameplay", Engine::ConfigValue(true)).AsBool(true);
    LowEffectMode = config.GetValue("low_effects_mode", "Display", Engine::ConfigValue(false)).AsBool(false);
    const double opacity = config.GetCarriageEffectOpacity(Key, 1.0);
    // The finite check comes first because clamping NaN would give NaN back; such a value becomes
    // full opacity.
    EffectOpacity = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0;
    _dps_tracker_include_overkill = config.GetValue("dps_meter_overkill", "Gameplay", Engine::ConfigValue(true)).AsBool(true);
}

void DefensiveCarriage::UpdateRelicInputs() {
    _bonus_damage_from_relics = LaserSightRelic::HeldBonusDamage();
    _UpdateAssassin();
    OnRelicsChanged();
}

// Losing the relic clears the bonus but keeps the boss kill count, so a relic held again later
// resumes from the earlier kills.
void DefensiveCarriage::_UpdateAssassin() {
    const AssassinRelic* relic = AssassinRelic::Held();
    if (!relic) {
        if (_assassin_relic_enabled) {
            _assassin_relic_enabled = false;
            _assassin_relic_pct_increase = 0.0;
        }
        return;
    }
    _assassin_relic_enabled = true;
    _assassin_relic_pct_increase = relic->GetDamagePercentIncrease(_assassin_relic_boss_kills);
}

// ---------------------------------------------------------------------------------------
// Stats

double DefensiveCarriage::Damage() const {
    // The flat relic bonus joins before the percentage: 100 stored, 10 from relics and a total
    // increase of 0.5 give 110 + 55 = 165. A total of zero or less changes nothing.
    double d = _Damage + static_cast<double>(_bonus_damage_from_relics);
    const double p = DamagePercentIncrease();
    if (p > 0.0) d += d * p;
    return d;
}

// A negative, NaN or too large value fails the range test and is stored as the maximum.
void DefensiveCarriage::SetDamage(double damage) { _Damage = damage >= 0.0 && damage <= MaxStoredDamage ? damage : MaxStoredDamage; }

double DefensiveCarriage::AttackSpeed() const {
    // The cap applies after the relic bonus, so the stored speed may itself lie above it.
    return std::min(_AttackSpeed * (1.0 + _bonus_pct_atkspd_from_relics), MaxAttacksPerSecond);
}

void DefensiveCarriage::SetAttackSpeed(double attacks_per_second) {
    _AttackSpeed = attacks_per_second;
    // The period is kept beside the speed for the cooldown; zero speed gets a period of zero
    // instead of a division by zero.
    _AttackPeriod = attacks_per_second != 0.0 ? 1.0 / attacks_per_second : 0.0;
}

double DefensiveCarriage::BaseAttackSpeed() const { return std::min(_AttackSpeed, MaxAttacksPerSecond); }

void DefensiveCarriage::SetMinRange(double range) {
    _MinRange = range;
    // The square must change together with the range, because the health-based targeting compares
    // squared distances.
    _MinRangeSq = range * range;
}

void DefensiveCarriage::SetMaxRange(double range) {
    _MaxRange = range;
    _MaxRangeSq = range * range;
}

// A negative area means one without a limit; strikes still cap their radius at MaxStrikeRadius.
void DefensiveCarriage::SetAreaOfEffect(double area) { _AreaOfEffect = area < 0.0 ? MaxReal : area; }

void DefensiveCarriage::SetTargeting(TargetingType targeting) {
    // The time of the choice travels with the merge state. The new target is acquired before the
    // signal, so listeners already see it.
    _time_targeting_type_set = static_cast<std::int64_t>(Engine::Clock::TicksMsec());
    _Targeting = targeting;
    AcquireTarget();
    TargetingChanged.Emit();
}

Creature* DefensiveCarriage::CurrentTarget() const {
    Creature* creature = _CurrentTarget.Get();
    // The negated comparison also rejects a NaN health. A dead or vanished target is forgotten
    // here, even though the method is const, so later calls start from an empty reference.
    if (!creature || !(creature->Health > 0.0)) {
        if (_CurrentTarget.Id() >= 0) _CurrentTarget.Reset();
        return nullptr;
    }
    return creature;
}

double DefensiveCarriage::DamagePercentIncrease() const {
    // The sources add up rather than multiply: 0.1 and 0.2 give 0.3, not 0.32.
    return _base_pct_damage_increase + _bonus_pct_damage_from_relics + _gem_support_pct_increase + _assassin_relic_pct_increase +
           _bonus_damage_ticket_dump;
}

bool DefensiveCarriage::IncreasesDamageTaken() const { return !IsZeroApprox(IncreasedDamageTaken); }

double DefensiveCarriage::DamagePerSecond() const {
    // The rate is worked out on reading, and repeated reads reuse it until Process or a hit marks
    // it stale.
    if (_DPSStale) {
        _DamagePerSecond = _DPSTracker.GetDamagePerSecond();
        _DPSStale = false;
    }
    return _DamagePerSecond;
}

std::string DefensiveCarriage::DamagePerSecondFormatted() const { return _DPSTracker.GetDamagePerSecondFormatted(2); }

LargeNumber DefensiveCarriage::MoneyGeneratedPerMinute() const {
    return _GeneratesMoney ? _GoldTracker.GetGoldPerMinute() : LargeNumber();
}

void DefensiveCarriage::GenerateMoneyLargeNumber(const LargeNumber& amount) {
    if (!_GeneratesMoney) return;
    _MoneyGenerated.mutable_add(amount);
    _GoldTracker.AddGoldLargeNumber(amount);
}

void DefensiveCarriage::SetAttackStats(const std::string& key, const AttackRecord& stats) {
    // The boons change this copy before it becomes the base, so star scaling later multiplies the
    // boosted range instead of losing the boon.
    AttackRecord base = stats;
    if (base.MaxRange) base.MaxRange = SpotterBoon::ApplyBonusRange(*base.MaxRange);
    if (base.AreaOfEffect) base.AreaOfEffect = BiggerLoadBoon::ApplyBonusAreaOfEffect(*base.AreaOfEffect);
    Key = key;
    _base_stats = base;

    // Both ranges must be set before SetTargeting, which searches for a target at once with the
    // limits in force.
    SetMinRange(base.MinRange.value_or(0.0));
    SetMaxRange(base.MaxRange.value_or(0.0));
    SetDamage(base.Damage.value_or(0.0));
    SetTargeting(base.Targeting.value_or(TargetingType::Smart));
    CriticalStrikeChance = base.CriticalStrikeChance.value_or(0.0);
    SetAttackSpeed(base.AttackSpeed.value_or(1.0));
    SetAreaOfEffect(base.AreaOfEffect.value_or(0.0));
    // The fallback check reads damage, attack speed and area, so it has to follow their setters.
    IsSingleTarget = base.IsSingleTarget ? *base.IsSingleTarget : CheckIfIsSingleTarget();

    _sfx_path = base.SFX ? *base.SFX : TrainDb::SoundPath(key);
    SFX.reset();
    if (!_sfx_path.empty()) {
        // The sound may arrive after the unit has gone or has been given another path. The weak
        // reference and the path comparison discard such a late result.
        Global::Resources().Stream(_sfx_path, [self = Engine::WeakRef<DefensiveCarriage>(this), path = _sfx_path](const Engine::ResourcePtr& resource) {
            DefensiveCarriage* unit = self.Get();
            if (!unit || unit->_sfx_path != path) return;
            unit->SFX = std::dynamic_pointer_cast<Engine::AudioStream>(resource);
        });
    }

    // Depends on IsSingleTarget as settled above; units that strike an area get no boss bonus.
    _bonus_damage_vs_bosses_pct = IsSingleTarget ? BossDamageBoon::GetAdditionalDamagePercentAgainstBosses() : 0.0;
    _bonus_damage_ticket_dump = TicketDumpBoon::GetBonusPercentDamage();
}

bool DefensiveCarriage::CheckIfIsSingleTarget() const { return Damage() > 0.0 && AttackSpeed() > 0.0 && IsZeroApprox(_AreaOfEffect); }

// Every value is derived from _base_stats, not from the current one, so repeated calls do not
// compound. At star 3 the multiplier is 2.2, and each rising stat becomes base * (1 + factor *
// 2.2). Level 1 or below returns without resetting earlier scaling.
void DefensiveCarriage::ApplyStarLevelScaling(std::int64_t star_level) {
    if (star_level <= 1) return;
    const double m = GetDefaultMultiplier(star_level);
    if (!_base_stats.AttackSpeed) _base_stats.AttackSpeed = 0.0;
    if (!_base_stats.Damage) _base_stats.Damage = 0.0;
    if (!_base_stats.MaxRange) _base_stats.MaxRange = 0.0;
    SetAttackSpeed(*_base_stats.AttackSpeed * (1.0 + c_BaseAttackSpeedScaling * m));
    SetDamage(*_base_stats.Damage * (1.0 + c_BaseDamageScaling * m));
    SetMaxRange(*_base_stats.MaxRange * (1.0 + c_BaseMaxRangeScaling * m));
    // Minimum range shrinks as stars rise, so the blind zone gets smaller; the floor at zero stops
    // it turning negative at high levels.
    if (_MinRange > 0.0) {
        if (!_base_stats.MinRange) _base_stats.MinRange = 0.0;
        SetMinRange(std::max(0.0, *_base_stats.MinRange * (1.0 - c_BaseMinRangeScaling * m)));
    }
}

// ---------------------------------------------------------------------------------------
// Targeting

bool DefensiveCarriage::Range::Holds(const Creature* creature) const {
    return creature && creature->IsAlive() && HoldsPoint(creature->MapPosition());
}

// Does not check the cooldown, so a unit can keep facing its target between attacks. A target out
// of range is dropped, and the next call searches again.
Creature* DefensiveCarriage::TrackTargetInRange() {
    Creature* target = GetCurrentTarget();
    if (!target) target = AcquireTarget();
    if (!target) return nullptr;
    if (!IsInRangeOfCurrentTarget()) {
        SetCurrentTarget(nullptr);
        return nullptr;
    }
    LookAt(target->GetGlobalPosition());
    return target;
}

Creature* DefensiveCarriage::ReadyTargetInRange(bool turn) {
    // Tested first, so no search is made while the cooldown runs.
    if (!CanAttack()) return nullptr;
    Creature* target = GetCurrentTarget();
    if (!target) target = AcquireTarget();
    if (!target) return nullptr;
    // Turning comes before the range test, so the unit may face a target that it then drops.
    if (turn) LookAt(target->GetGlobalPosition());
    if (IsInRangeOfTarget(target)) return target;
    SetCurrentTarget(nullptr);
    return nullptr;
}

void DefensiveCarriage::AdvanceMuzzleFlash(Engine::Node2D* flash, double& shown, double step, double limit) {
    if (!flash || !flash->IsVisible()) return;
    // The caller owns the elapsed time and chooses the unit of step and limit, which must match.
    // It is reset on hiding, ready for the next flash.
    shown += step;
    if (shown >= limit) {
        flash->Hide();
        shown = 0.0;
    }
}

bool DefensiveCarriage::IsInRangeOfCurrentTarget() const {
    const Creature* target = CurrentTarget();
    return target && IsInRangeOfTarget(target);
}

// While StickyTargeting is set this hides the held target, so the callers above acquire one afresh
// on each call. Otherwise they keep theirs until it dies or leaves the range. CurrentTarget still
// returns the held one in both cases.
Creature* DefensiveCarriage::GetCurrentTarget() const { return StickyTargeting ? nullptr : CurrentTarget(); }

const std::vector<std::int64_t>& DefensiveCarriage::_ExcludedIds(Exclusions exclude) {
    // The result refers to one shared buffer that the next call overwrites, so use it before
    // asking again.
    _ExcludedIdScratch.clear();
    for (const CreatureRef& ref : exclude)
        if (ref.Id() >= 0) _ExcludedIdScratch.push_back(ref.Id());
    return _ExcludedIdScratch;
}

Creature* DefensiveCarriage::AcquireTarget(std::vector<CreatureRef>& exclude) {
    // This overload also cleans the caller's own list, which the view taken by the other one
    // cannot do.
    DropStaleExclusions(exclude);
    return AcquireTarget(Exclusions(exclude));
}

// The result replaces the held target even when nothing is found. Without a scene the method
// returns early and leaves the held target as it was.
Creature* DefensiveCarriage::AcquireTarget(Exclusions exclude) {
    GameScene* scene = GameScene::Instance();
    if (!scene) return nullptr;
    const Engine::Vector2 position = GetGlobalPosition();
    const auto byId = [scene](std::int64_t id) -> Creature* { return id < 0 ? nullptr : scene->creatures.Find(id); };
    Creature* found = nullptr;
    switch (_Targeting) {
    case TargetingType::Smart: {
        const auto& ids = _ExcludedIds(exclude);
        std::int64_t id = scene->unit_grid.GetNearestUnitToObjectiveInRange(GameScene::GetObjectivePosition(), position, _MinRange,
                                                                            _MaxRange, ids);
        // Smart prefers the creature nearest the objective within range; a negative id means there
        // was none, and the one nearest the unit is tried instead.
        if (id < 0) id = scene->unit_grid.GetNearestUnit(position, _MinRange, _MaxRange, ids);
        found = byId(id);
        break;
    }
    case TargetingType::Nearest:
        found = byId(scene->unit_grid.GetNearestUnit(position, _MinRange, _MaxRange, _ExcludedIds(exclude)));
        break;
    case TargetingType::Farthest:
        found = byId(scene->unit_grid.GetFarthestUnit(position, _MinRange, _MaxRange, _ExcludedIds(exclude)));
        break;
    case TargetingType::ClosestToObjective:
        found = scene->GetCreatureClosestToObjective(this, exclude);
        break;
    case TargetingType::HighestHealth:
        found = scene->GetCreatureWithHighestMaxHealth(position, _MinRangeSq, _MaxRangeSq);
        break;
    case TargetingType::LowestHealth:
        found = scene->GetCreatureWithLowestMaxHealth(position, _MinRangeSq, _MaxRangeSq);
        break;
    case TargetingType::Strongest:
        found = scene->GetStrongestCreature(this, exclude);
        break;
    case TargetingType::LargestClump:
        found = scene->FindLargestClump(this);
        break;
    }
    // A creature on its way out of the tree may still be listed by the scene, so it is refused
    // here.
    if (found && (!found->IsInsideTree() || found->IsQueuedForDeletion())) found = nullptr;
    _CurrentTarget = found;
    return found;
}

Engine::Vector2 DefensiveCarriage::PredictPosition(const Creature* creature, double seconds) const {
    if (!creature) return {};
    // The time matters just for a moving creature. One in knockback is shifted by its velocity
    // times a fixed factor, and in other states the current position is the prediction.
    switch (creature->GetState()) {
    case CreatureState::Moving:
        return creature->PredictPosition(seconds);
    case CreatureState::Knockback:
        return creature->MapPosition() + creature->Velocity * static_cast<float>(Creature::c_KnockbackDeceleration);
    default:
        return creature->MapPosition();
    }
}

// ---------------------------------------------------------------------------------------
// The attack

void DefensiveCarriage::TriggerAttackTimer(bool play_sfx) {
    if (SFX && play_sfx) GameScene::PlayGameSfx(SFX, GetGlobalPosition(), true);
    // With zero speed no cooldown starts and _CanAttack keeps its value; the sound has already
    // been played.
    if (AttackSpeed() == 0.0) return;
    _CanAttack = false;
    const double w = _AttackPeriod;
    // Both bonuses shorten the wait by a share of the base period. At 2 attacks per second with
    // bonuses of 0.1 and 0.2, the wait is 0.5 - 0.05 - 0.1 = 0.35 seconds. MaxAttackSpeedWaitTime
    // is the shortest wait allowed, which also catches bonuses of 100% or more.
    const double wait = w - w * GameVars::BonusPercentTrainAttackSpeed - w * _bonus_pct_atkspd_from_relics;
    _AttackTimer->start(std::max(wait, MaxAttackSpeedWaitTime));
}

bool DefensiveCarriage::_RollCritical(bool can_crit, double& multiplier) const {
    const double chance = CriticalStrikeChance + GameVars::TotalCritChance();
    multiplier = GameVars::TotalCritDamage();
    // A chance above 1 makes the hit critical even when can_crit is false, and the surplus raises
    // the multiplier: a chance of 1.25 with critical damage of 2.0 gives 2.25. The multiplier is
    // filled in on a failed roll too, so callers must check the result before using it.
    if (chance > 1.0) {
        multiplier += chance - 1.0;
        return true;
    }
    return can_crit && Rand::Chance(chance);
}

double DefensiveCarriage::CalculateAttackDamage(bool can_crit, std::optional<double> start_damage) {
    // Not value_or(Damage()): that works the unit's damage out even when the start is given.
    const double base = (start_damage ? *start_damage : Damage()) + GameVars::BaseDamage;
    // The global flat damage joins before the power-up: 100 + 10 with a bonus of 0.5 gives 165,
    // and a critical multiplier of 2 makes it 330.
    const double m = 1.0 + PowerUps::CarriageDamageBonusPercent;
    double k = 1.0;
    LastAttackWasCrit = _RollCritical(can_crit, k);
    if (!LastAttackWasCrit) return base * m;
    LastDamage = base * m * k;
    return LastDamage;
}

// For damage that is already final except for the critical: neither the global flat damage nor the
// power-up is added again.
double DefensiveCarriage::TryApplyCriticalStrikeDamage(double damage) {
    double k = 1.0;
    LastAttackWasCrit = _RollCritical(true, k);
    return LastAttackWasCrit ? damage * k : damage;
}

void DefensiveCarriage::_CountKill(Creature* creature, double& total) {
    // The caller has already added the full hit to total, so the overkill comes off here when the
    // meter is set to leave it out.
    if (!_dps_tracker_include_overkill) total -= creature->Overkill();
    AddKill(creature);
    CreatureKilled.Emit(creature);
}

DamageSourceKey DefensiveCarriage::_SourceKey() {
    // The source key is rebuilt when Key has changed and reused otherwise, which spares a
    // construction on every hit.
    if (Key != _SourceText) {
        _SourceText = Key;
        _Source = DamageSourceKey(Key);
    }
    return _Source;
}

void DefensiveCarriage::_AddToMeter(double total) {
    LastTotalDamage = total;
    if (total > 0.0) _DPSTracker.AddDamage(total);
    _DPSStale = true;
    _DPSRefreshTime = 0.0;
}

bool DefensiveCarriage::InflictDamage(Creature* creature, double damage, bool show_damage_numbers, const std::string& flash_animation) {
    if (!creature) return false;
    // The attack's one critical outcome and the struck creature, held across the emissions
    // below: a listener may strike again through this unit and roll anew.
    const bool critical = LastAttackWasCrit;
    const std::int64_t struck_id = creature->Id;
    // The numbers need the victims' handles, the struck one taken before the emissions (a
    // listener may free the creature); when none can show, none shows for the whole hit and
    // no handle is taken.
    const bool numbers = show_damage_numbers && GameScene::DamageNumbersCanShow();
    const CreatureRef struck = numbers ? CreatureRef(creature) : CreatureRef();
    const Engine::Vector2 centre = creature->MapPosition();
    const bool boss = creature->IsBoss();
    const DamageSourceKey source = _SourceKey();

    double a = creature->ApplyDamageIncrease(damage);
    // The boss bonus multiplies what the creature's own increase gave: 100 raised to 120, with a
    // bonus of 0.25, becomes 150.
    if (boss && _bonus_damage_vs_bosses_pct > 0.0) a *= 1.0 + _bonus_damage_vs_bosses_pct;
    // Written as a negation so that NaN is caught as well as a negative result.
    if (!(a >= 0.0)) a = MaxReal;
    double total = a;

    const bool killed = creature->InflictDamage(a, critical, flash_animation, source);
    if (killed) {
        _CountKill(creature, total);
        if (boss) BossKilled.Emit(creature);
        // Compared by id, because a kill listener may have freed the creature or chosen another
        // target, and that new target must stay.
        if (_CurrentTarget.Id() == struck_id) _CurrentTarget.Reset();
    }
    if (numbers) GameScene::ShowDamageNumbers(struck, GameScene::DamageSource::Player, a, critical);
    SingleTargetDamageInflicted.Emit(creature, a);
    if (critical) CriticalStrikeDelivered.Emit(creature, damage);

    GameScene* scene = _AreaOfEffect > 0.0 ? GameScene::Instance() : nullptr;
    if (scene) {
        // The area is halved here, so it acts as a diameter: 150 strikes within 75 of the centre.
        const double radius = std::min(_AreaOfEffect / 2.0, MaxStrikeRadius);
        std::vector<CreatureRef> around;
        {
            const std::vector<Creature*> found = scene->GetCreaturesInRadius(centre, radius);
            // Turned into references before the first strike, because each strike or its listeners
            // may free creatures later in the list.
            around.assign(found.begin(), found.end());
        }
        for (const CreatureRef& ref : around) {
            Creature* other = ref.Get();
            if (!other || !other->IsAlive() || ref.Id() == struck_id) continue;
            // Splash starts from the plain damage, not from the struck creature's amount, so
            // neither that creature's increase nor the boss bonus spreads. A neighbour with an
            // increase of 0.2 takes 120 from 100.
            double s = damage;
            if (!IsZeroApprox(other->IncreasedDamageTakenPercent)) s += damage * other->IncreasedDamageTakenPercent;
            total += s;
            if (other->InflictDamage(s, critical, flash_animation, source)) _CountKill(other, total);
            if (critical) CriticalStrikeDelivered.Emit(other, damage);
            if (numbers) GameScene::ShowDamageNumbers(ref, GameScene::DamageSource::Player, s, critical);
        }
    }

    _AddToMeter(total);
    // Reports the death of the struck creature alone; splash kills are counted but not returned.
    return killed;
}

std::vector<Creature*> DefensiveCarriage::InflictAreaOfEffectDamage(Engine::Vector2 centre, std::optional<double> damage,
                                                                    std::optional<double> radius, bool can_crit, Exclusions exclude) {
    double r = radius.value_or(0.0);
    // A missing, zero, negative or NaN radius falls back to the unit's own area, used here in full
    // as the radius.
    if (!(r > 0.0)) r = _AreaOfEffect;
    std::vector<Creature*> struck;
    double total = 0.0;
    GameScene* scene = GameScene::Instance();
    if (r > 0.0 && scene) {
        std::vector<CreatureRef> around;
        {
            const std::vector<Creature*> found = scene->GetCreaturesInRadius(centre, std::min(r, MaxStrikeRadius), exclude);
            around.assign(found.begin(), found.end());
        }
        const DamageSourceKey source = _SourceKey();
        struck.reserve(around.size());
        for (const CreatureRef& ref : around) {
            Creature* creature = ref.Get();
            if (!creature || !creature->IsAlive()) continue;
            double d = 0.0;
            bool critical = false;
            // Without a given damage, each creature gets its own calculation and roll. With one,
            // can_crit decides whether each creature rolls on that fixed amount. The outcome is
            // copied because listeners may roll again through this unit.
            if (!damage) {
                d = CalculateAttackDamage(can_crit);
                critical = LastAttackWasCrit;
            } else if (can_crit) {
                d = TryApplyCriticalStrikeDamage(*damage);
                critical = LastAttackWasCrit;
            } else {
                d = *damage;
            }
            const double a = creature->ApplyDamageIncrease(d);
            total += a;
            // Added before the damage lands, so the returned list includes creatures this blast
            // kills; callers must not assume they are alive.
            struck.push_back(creature);
            if (creature->InflictDamage(a, critical, {}, source)) _CountKill(creature, total);
            if (critical) CriticalStrikeDelivered.Emit(creature, d);
            GameScene::ShowDamageNumbers(ref, GameScene::DamageSource::Player, a, critical);
        }
    } else if (!(r > 0.0)) {
        _logger.Warn("{}: Cannot inflict AoE damage: AoE = {:.2f}!", Key, r);
    }
    // A blast that dealt nothing leaves the meter and LastTotalDamage untouched.
    if (!IsZeroApprox(total)) _AddToMeter(total);
    return struck;
}

void DefensiveCarriage::OnProjectileHitHandler(Creature* creature) {
    if (!creature) return;
    InflictDamage(creature, CalculateAttackDamage());
}

// With neither damage nor radius passed, the blast uses the unit's own area and a separate roll
// per creature.
void DefensiveCarriage::OnProjectileImpactHandler(Engine::Vector2 point) { InflictAreaOfEffectDamage(point); }

void DefensiveCarriage::OnCreatureEnteredObjectiveArea(Creature*) {}
void DefensiveCarriage::OnCreatureAttackedObjective(Creature*) {}

void DefensiveCarriage::AddKill(Creature* creature) {
    ++_kills;
    // A null creature still counts as a kill, but a boss counts as a boss kill just when it drops
    // a gem.
    if (!creature || !creature->IsBoss() || !creature->DropsGem) return;
    ++_boss_kills;
    if (!_assassin_relic_enabled) return;
    ++_assassin_relic_boss_kills;
    AssassinRelic::SetLastKill(Key);
    // Run after the count goes up, so the next damage calculation and the log line below include
    // the raised bonus.
    _UpdateAssassin();
    _logger.Info("Assassin Relic: carriage '{}' killed '{}'! (New damage increase %: {})", Key, creature->Key,
                 NumberFormat::FormatPercent(DamagePercentIncrease()));
}

// ---------------------------------------------------------------------------------------
// Shots

void DefensiveCarriage::SetProjectileScene(const std::string& path) {
    _ProjectileScene = path;
    // The previous pool and layout are dropped first, so a failed or pending load cannot leave the
    // unit firing its old projectile.
    _ProjectilePool = nullptr;
    _ProjectileLayout.reset();
    if (path.empty()) return;
    if (NodePool* pool = Pools::ProjectilePool(path)) {
        _ProjectilePool = pool;
        return;
    }
    Global::Resources().Stream(path, [self = Engine::WeakRef<DefensiveCarriage>(this), path](const Engine::ResourcePtr& resource) {
        DefensiveCarriage* unit = self.Get();
        // A layout that arrives after the scene was changed again is ignored.
        if (!unit || unit->_ProjectileScene != path) return;
        unit->_ProjectileLayout = std::dynamic_pointer_cast<Engine::Layout>(resource);
    });
}

// Tries the pool, then the layout already loaded, then a direct request for it if streaming has
// not delivered. The result is a raw pointer that the caller must take charge of, and it can be
// null.
Engine::Node* DefensiveCarriage::CreateProjectile() {
    if (_ProjectilePool)
        if (Engine::Node* shot = _ProjectilePool->Acquire()) return shot;
    if (_ProjectileLayout) return _ProjectileLayout->Instantiate().release();
    if (_ProjectileScene.empty()) {
        _logger.Error("CreateProjectile() was called, but no ProjectileScene is set!");
        return nullptr;
    }
    _ProjectileLayout = Global::Resources().GetAs<Engine::Layout>(_ProjectileScene);
    if (!_ProjectileLayout) {
        _logger.Error("CreateProjectile(): ProjectileScene '{}' not found!", _ProjectileScene);
        // Forgetting the path keeps later shots from repeating the failed lookup; they end at the
        // empty-path check above.
        _ProjectileScene.clear();
        _ProjectilePool = nullptr;
        return nullptr;
    }
    return _ProjectileLayout->Instantiate().release();
}

// ---------------------------------------------------------------------------------------
// Save block and the unit contract

Engine::ErrorCode DefensiveCarriage::SaveState(Engine::BinaryWriter& file) const {
    // LoadState reads these fields in the same order and widths, so both must change together.
    // Negative counts are written as zero, since the cast to unsigned would turn them into huge
    // numbers.
    _AttackTimer->save_state(file);
    file.WriteU8(static_cast<std::uint8_t>(_Targeting));
    file.WriteU8(_CanAttack ? 1 : 0);
    file.WriteU64(static_cast<std::uint64_t>(std::max<std::int64_t>(_kills, 0)));
    file.WriteU64(static_cast<std::uint64_t>(std::max<std::int64_t>(_boss_kills, 0)));
    file.WriteU64(static_cast<std::uint64_t>(std::max<std::int64_t>(_assassin_relic_boss_kills, 0)));
    return Engine::ErrorCode::Ok;
}

Engine::ErrorCode DefensiveCarriage::LoadState(Engine::BinaryReader& file, std::uint16_t) {
    const Engine::ErrorCode timer = _AttackTimer->load_state(file);
    const std::uint8_t targeting = file.ReadU8();
    const std::uint8_t can_attack = file.ReadU8();
    const std::uint64_t kills = file.ReadU64();
    const std::uint64_t boss_kills = file.ReadU64();
    const std::uint64_t assassin_kills = file.ReadU64();
    // Checked once after all the reads and before the fields below are assigned, so a short block
    // leaves targeting and counters as they were; the timer has been loaded by then.
    if (file.HasFailed()) {
        _logger.Error("'{}': the weapon unit's block is cut short", Key);
        return Engine::ErrorCode::InvalidData;
    }
    // A refused timer does not fail the load, because the rest of the block was still read.
    if (timer != Engine::ErrorCode::Ok) _logger.Error("'{}': the attack cooldown's record was refused; it stays stopped", Key);
    // The byte is checked before the cast, as a value past the last mode would match no case in
    // AcquireTarget.
    if (targeting > static_cast<std::uint8_t>(TargetingType::LargestClump)) {
        _logger.Error("'{}': unknown targeting {} in the save; Smart instead", Key, targeting);
        _Targeting = TargetingType::Smart;
    } else {
        _Targeting = static_cast<TargetingType>(targeting);
    }
    // A unit that cannot attack waits for its cooldown; without a running one it would never
    // attack again.
    _CanAttack = can_attack != 0 || _AttackTimer->is_stopped();
    constexpr std::uint64_t most = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // Capped before the cast, so a count above the signed maximum cannot turn negative.
    _kills = static_cast<std::int64_t>(std::min(kills, most));
    _boss_kills = static_cast<std::int64_t>(std::min(boss_kills, most));
    _assassin_relic_boss_kills = static_cast<std::int64_t>(std::min(assassin_kills, most));
    // The bonus itself is not in the block and is worked out again from the loaded kills.
    if (_assassin_relic_boss_kills > 0) _UpdateAssassin();
    return Engine::ErrorCode::Ok;
}

std::optional<WeaponMergeState> DefensiveCarriage::GetWeaponMergeState() const {
    WeaponMergeState state;
    state.Targeting = _Targeting;
    state.TimeTargetingTypeSet = _time_targeting_type_set;
    state.AssassinRelicBossKills = _assassin_relic_boss_kills;
    state.AssassinRelicPctIncrease = _assassin_relic_pct_increase;
    state.AssassinRelicEnabled = _assassin_relic_enabled;
    return state;
}

// Assigns the fields directly, so unlike SetTargeting it keeps the original time of choice,
// searches for no target and emits no signal.
void DefensiveCarriage::SetWeaponMergeState(const WeaponMergeState& state) {
    _Targeting = state.Targeting;
    _time_targeting_type_set = state.TimeTargetingTypeSet;
    _assassin_relic_boss_kills = state.AssassinRelicBossKills;
    _assassin_relic_pct_increase = state.AssassinRelicPctIncrease;
    _assassin_relic_enabled = state.AssassinRelicEnabled;
}

void DefensiveCarriage::FillDetails(CarriageDetails& details) const {
    details.Damage = BaseDamage();
    // Shows the speed without the relic bonus, while the ranges and area below are the current
    // values, boons and star scaling included.
    details.AttackSpeed = BaseAttackSpeed();
    details.MinRange = _MinRange;
    details.MaxRange = _MaxRange;
    details.CriticalStrikeChance = CriticalStrikeChance;
    details.AreaOfEffect = _AreaOfEffect;
    details.DefaultTargeting = _Targeting;
    details.SFX = _sfx_path;
    details.MoneyGenerated = _MoneyGenerated;
}
