/*
 * Strikes creatures with lightning in one of two modes: chains from a single ready target or, with
 * the static-discharge relic, pulses at the creatures in the radius that are off cooldown. Star
 * scaling and relic changes both end in _OnRelicsUpdated, which sets the mode and then recomputes
 * the stats for it. In either mode Fire launches the strike, and its signal brings the struck
 * creatures back to _OnChainLightningHit for damage. Pulse strikes are counted per window, and the
 * count of the last closed window decides whether a pulse may be drawn faint.
 */
#include "GameObjects/Train/Carriages/Chainlit.h"

#include <algorithm>
#include <memory>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/Object.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/ChainlitProjectile.h"
#include "Global/Rand.h"
#include "Global/Relics/StaticDischargeRelic.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/GameTimer.h"
#include "Util/MultiTargetCooldownTimer.h"

Chainlit::Chainlit() : DefensiveCarriage("Chainlit") {
    SetIsEffectOpacityConfigurable(true);
    SetProjectileScene(ProjectilePath);
}

GameTimer* Chainlit::DischargeGameTimer() const {
    return dynamic_cast<GameTimer*>(FindChild("DischargeGameTimer", false));
}

void Chainlit::ApplyStarLevelScaling(std::int64_t star_level) {
    if (star_level <= 1) return;
    DefensiveCarriage::ApplyStarLevelScaling(star_level);
    _StarLevel = star_level;
    const double m = GetDefaultMultiplier(star_level);
    StunTime = BaseStunTime + BonusStunTimePerLevel * static_cast<double>(star_level - 1);
    BounceRange = BaseBounceRange * (1.0 + BaseBounceRangeScaling * m);
    // Needs _StarLevel set above, as _UpdateDamage computes from it.
    _OnRelicsUpdated();
}

void Chainlit::_OnRelicsUpdated() {
    const bool owned = StaticDischargeRelic::IsOwned();
    _ScheduleDischargeTimerUpdate();
    // Switches only on a real change, so the running strike cooldowns survive other relic changes;
    // it precedes _UpdateDamage, which branches on the mode.
    if (_StaticShockMode != owned) SetStaticShockMode(owned);
    _UpdateDamage();
}

void Chainlit::_UpdateDamage() {
    const double m = GetDefaultMultiplier(_StarLevel);
    const double rate = _base_stats.AttackSpeed.value_or(0.0);
    const double damage = _base_stats.Damage.value_or(0.0) * (1.0 + DamageScaling * m);
    if (_StaticShockMode) {
        Bounces = 0;
        SetAttackSpeed(rate * (1.0 + StaticDischargeAttackSpeedScaling * m));
        SetDamage(damage * (1.0 + StaticDischargeRelic::DamageIncrease));
    } else {
        // Star 3 gives 5 + 3 * 2 = 11 bounces.
        Bounces = BaseBounces + AdditionalBouncesPerStarLevel * (_StarLevel - 1);
        SetDamage(damage);
        SetAttackSpeed(rate * (1.0 + AttackSpeedScaling * m));
    }
    AttackRadius = MaxRange();
}

void Chainlit::SetStaticShockMode(bool on) {
    _StaticShockMode = on;
    if (on) {
        if (!_InstantStrikeCooldowns) {
            auto timer = std::make_unique<MultiTargetCooldownTimer>("InstantStrikeCooldowns");
            timer->one_shot = true;
            // The attack interval as it stands at the switch, before relic and upgrade bonuses.
            const double rate = BaseAttackSpeed();
            // A rate of 2 attacks a second gives 0.5 s; a rate of 0 gives 0 instead of a division
            // by zero.
            timer->cooldown_time = rate > 0.0 ? 1.0 / rate : 0.0;
            _InstantStrikeCooldowns = static_cast<MultiTargetCooldownTimer*>(AddChild(std::move(timer)));
        }
        _ScheduleDischargeTimerUpdate();
    } else {
        if (_InstantStrikeCooldowns) {
            _InstantStrikeCooldowns->QueueFree();
            // QueueFree takes effect later, so the pointer is cleared now and a pulse in progress
            // sees it at once.
            _InstantStrikeCooldowns = nullptr;
        }
        if (GameTimer* timer = DischargeGameTimer()) timer->stop();
    }
}

void Chainlit::_ScheduleDischargeTimerUpdate() {
    // The carriage may be gone by the time this runs, hence the weak reference; relic ownership is
    // read then, not now.
    Engine::CallDeferred([self = Engine::WeakRef<Chainlit>(this)] {
        if (Chainlit* unit = self.Get()) unit->_UpdateDischargeTimerState();
    });
}

void Chainlit::_UpdateDischargeTimerState() {
    GameTimer* timer = DischargeGameTimer();
    if (!timer) return;
    if (StaticDischargeRelic::IsOwned()) {
        // A running timer is left alone: restarting it at every relic change would stretch the
        // counting window.
        if (timer->paused || timer->is_stopped()) {
            timer->paused = false;
            timer->start();
        }
    } else {
        timer->stop();
    }
}

void Chainlit::_OnDischargeTimeout() {
    _DischargesLastSecond = _DischargesInASecond;
    _DischargesInASecond = 0;
}

void Chainlit::Process(double delta) {
    DefensiveCarriage::Process(delta);
    Engine::Node2D* top = _Top.Get();
    if (!top || top->GetParent() != this) _Top = top = dynamic_cast<Engine::Node2D*>(FindChild("Sprite", false));
    if (top) top->Rotate(static_cast<float>(RotationSpeed * delta));
    if (_StaticShockMode) {
        ProcessStaticDischarge(delta);
        return;
    }
    if (Creature* target = ReadyTargetInRange(false)) Fire(target);
}

void Chainlit::ProcessStaticDischarge(double delta) {
    _PulseTimer += delta;
    if (_PulseTimer < StaticDischargeCooldownSeconds) return;
    // Leftover time is dropped: with frames of 0.1 s the pulse comes at 0.4 s, and a long frame
    // gives one pulse, not several.
    _PulseTimer = 0.0;
    GameScene* scene = GameScene::Instance();
    if (!scene) return;
    const bool faint = _DischargesLastSecond > DischargesPerSecondLimitVisibilityThreshold;
    // Strikes can kill creatures later in the list, so weak references replace the raw pointers
    // before the first strike.
    std::vector<CreatureRef> found;
    {
        const std::vector<Creature*> in_radius = scene->GetCreaturesInRadius(GetGlobalPosition(), AttackRadius);
        found.assign(in_radius.begin(), in_radius.end());
    }
    for (const CreatureRef& ref : found) {
        Creature* creature = ref.Get();
        if (!creature || !creature->IsAlive()) continue;
        // A strike's kill may free the cooldowns (a merge in a listener): re-read each time.
        if (!_InstantStrikeCooldowns) break;
        if (_InstantStrikeCooldowns->is_on_cooldown(creature->Id)) continue;
        _InstantStrikeCooldowns->add_id(creature->Id);
        ++_DischargesInASecond;
        const bool faint_strike = faint && Rand::Chance(FaintStrikeShare);
        Fire(creature, false, faint_strike ? std::min(EffectOpacity, FaintStrikeAlpha) : -1.0);
    }
    // Once per pulse, not per strike, even when nothing was struck.
    TriggerAttackTimer();
}

void Chainlit::Fire(Creature* target, bool trigger_attack_timer, double alpha_override) {
    if (!target) return;
    std::unique_ptr<Engine::Node> made(CreateProjectile());
    auto* strike = dynamic_cast<ChainlitProjectile*>(made.get());
    if (!strike) return;
    AddChild(std::move(made));
    Engine::Color tint = strike->GetModulate();
    // The default of -1 means no override; 0 counts as one and makes the strike fully transparent.
    tint.a = static_cast<float>(alpha_override >= 0.0 ? alpha_override : EffectOpacity);
    strike->SetModulate(tint);
    if (alpha_override >= 0.0 && alpha_override < FaintStrikeAlpha) strike->LowEffectsMode = true;
    strike->ChainLightningTargetsHit.Connect(this, &Chainlit::_OnChainLightningHit);
    strike->Fire(this, target, StunTime, Bounces, BounceRange);
    if (trigger_attack_timer) TriggerAttackTimer();
}

void Chainlit::_OnChainLightningHit(const std::vector<CreatureRef>& targets) {
    if (targets.empty()) return;
    // One roll serves the whole chain, so its result applies to every creature struck.
    const double damage = CalculateAttackDamage();
    // Dead creatures still count, so the others keep their place in the falloff: five targets take
    // 1, 0.875, 0.75, 0.625 and 0.5 of the damage.
    const double n = static_cast<double>(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        Creature* creature = targets[i].Get();
        if (!creature || !creature->IsAlive()) continue;
        // The first takes the whole attack (a chain of one never divides by its length).
        const double factor = i == 0 ? 1.0 : 1.0 - (static_cast<double>(i) / (n - 1.0)) * LastTargetDamageFactor;
        InflictDamage(creature, damage * factor);
    }
}
