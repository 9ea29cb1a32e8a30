/*
 * Process holds on to one target, turns to it and, when the blast is ready, plays the charging
 * sound and defers the start to _StartBlast. While the blast is busy, Process keeps feeding it the
 * target's position. The blast reports the creatures it caught through Blasted, and that handler
 * deals the damage and starts the cooldown.
 */
#include "GameObjects/Train/Carriages/Railgun.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/Object.h"
#include "GameObjects/Creatures/Creature.h"
#include "Global/GameConfig.h"
#include "Global/Global.h"
#include "Global/InGameSFXPlayer.h"
#include "Util/Lightning.h"
#include "Util/RailgunBlast.h"

Railgun::Railgun() : DefensiveCarriage("Railgun") { SetIsEffectOpacityConfigurable(true); }

void Railgun::ApplyStarLevelScaling(std::int64_t star_level) {
    if (star_level <= 1) return;
    DefensiveCarriage::ApplyStarLevelScaling(star_level);
    const double m = GetDefaultMultiplier(star_level);
    SetAttackSpeed(_base_stats.AttackSpeed.value_or(0.0) * (1.0 + AttackSpeedScaling * m));
    SetDamage(_base_stats.Damage.value_or(0.0) * (1.0 + DamageScaling * m));
    _StarLevel = star_level;
    const double levels = static_cast<double>(star_level - 1);
    // Widths and opacity wait in fields here; EnterTree hands the widths to the blast and
    // OnConfigUpdated the opacity.
    _RailgunWidth = BaseBlastWidth + WidthPerLevel * levels;
    _StunDuration = BaseStunDuration + StunDurationPerLevel * levels;
    _RailgunLightningWidth =
        static_cast<std::int64_t>(std::floor(std::min(BaseLightningWidth + LightningWidthPerLevel * levels, MaxLightningWidth)));
    // Falls in a straight line from 0.5 to 0.05 and stays there from star 25: star 10 would give
    // 0.5 - 0.45 x 0.4 = 0.32.
    if (star_level >= OpacityCapFromStar)
        _MaxOpacity = 0.5 + (0.05 - 0.5) * std::min(static_cast<double>(star_level) / 25.0, 1.0);
}

void Railgun::EnterTree() {
    DefensiveCarriage::EnterTree();
    Blast = dynamic_cast<RailgunBlast*>(FindChild("RailgunBlast"));
    ChargingSFX = dynamic_cast<InGameSFXPlayer*>(FindChild("RailgunChargingSFX", false));
    if (Blast) {
        Blast->BlastWidth = _RailgunWidth;
        if (Blast->Lightning1) Blast->Lightning1->SetWidth(static_cast<float>(_RailgunLightningWidth));
        if (Blast->Lightning2) Blast->Lightning2->SetWidth(static_cast<float>(_RailgunLightningWidth));
        // The rail draws over the units.
        Blast->SetZIndex(Global::Z_Units + 1);
        // This connection outlives ExitTree, so re-entering must not add a second one, which would
        // deal the damage twice.
        if (!_BlastConnection.IsConnected()) _BlastConnection = Blast->Blasted.Connect(this, &Railgun::_OnRailgunBlasted);
    } else {
        _log.Error("'{}': the layout has no RailgunBlast; the railgun cannot fire", Key);
    }
    _ConfigConnection.Disconnect();
    _ConfigConnection = Global::Config().ConfigUpdated.Connect(this, &Railgun::OnConfigUpdated);
    // Applies the current settings at once, as the signal only tells of later changes.
    OnConfigUpdated();
}

void Railgun::ExitTree() {
    _ConfigConnection.Disconnect();
    DefensiveCarriage::ExitTree();
}

void Railgun::OnConfigUpdated() {
    ApplySettings();
    // The lower of the configured opacity and the star level's cap wins.
    if (Blast) Blast->MaxOpacity = std::min(EffectOpacity, _MaxOpacity);
}

void Railgun::Process(double delta) {
    DefensiveCarriage::Process(delta);
    if (!CanAttack()) return;
    // A living target is kept from blast to blast; a new one is sought only once it is dead or
    // gone.
    Creature* target = _Target.IsAlive() ? _Target.Get() : nullptr;
    if (!target) {
        target = GetCurrentTarget();
        if (!target) target = AcquireTarget();
        if (!target) return;
        _Target = target;
    }
    LookAt(target->GetGlobalPosition());
    if (!Blast) return;
    if (Blast->IsReady()) {
        // The blast stays ready until the deferred start runs, so this flag stops a second charge
        // from being queued.
        if (_BlastPending) return;
        if (ChargingSFX) ChargingSFX->Play();
        _BlastPending = true;
        Engine::CallDeferred([self = Engine::WeakRef<Railgun>(this)] {
            if (Railgun* railgun = self.Get()) railgun->_StartBlast();
        });
    } else {
        Blast->SetTarget(target->GetGlobalPosition());
    }
}

void Railgun::_StartBlast() {
    // Cleared before the checks, or a start that is called off would block every later one.
    _BlastPending = false;
    if (!Blast || !Blast->IsReady() || !IsInsideTree()) return;
    if (Creature* target = _Target.Get()) Blast->Blast(target->GetGlobalPosition());
}

void Railgun::_OnRailgunBlasted(const std::vector<CreatureRef>& creatures) {
    // Rolled once, so the main target and the splash share the same critical result.
    const double damage = CalculateAttackDamage();
    const double splash = SplashShare * damage;
    // Copied because listeners to a kill in the loop below may change _Target.
    const CreatureRef target = _Target;
    // A copy: a kill may set off listeners that strike again.
    const std::vector<CreatureRef> reported = creatures;
    for (const CreatureRef& ref : reported) {
        if (ref == target) continue;
        if (Creature* creature = ref.Get()) InflictDamage(creature, splash);
    }
    // The main target takes full damage after the others, whether or not it is in the list; it may
    // have died during the splash, hence the check. A kill frees the target slot, a survivor is
    // stunned.
    if (Creature* creature = target.Get(); creature && creature->IsAlive()) {
        if (InflictDamage(creature, damage))
            _Target = CreatureRef();
        else
            creature->ApplyStun(_StunDuration);
    }
    // The cooldown counts from the blast and not from the charge, even when nobody was struck.
    TriggerAttackTimer(true);
}
