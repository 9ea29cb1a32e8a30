/*
 * Runs a continuous beam in two loops that share _IsFiring and the current target. Process, once a
 * frame, picks a creature, lays the beam on it and switches firing on; PhysicsProcess then follows
 * the creature and deals the ticks until it dies or leaves the range. SetIsFiring is the one
 * switch for emitters, sound, beam width and the physics step, so the flag must change only
 * through it. _TicksOnSameTarget carries the damage ramp and is halved, not cleared, at each stop.
 */
#include "GameObjects/Train/Carriages/Laser.h"

#include <algorithm>
#include <cmath>

#include "Engine/Canvas/CpuParticles2D.h"
#include "Engine/Canvas/Line2D.h"
#include "Engine/Canvas/Node2D.h"
#include "Engine/Core/Tween.h"
#include "GameObjects/Creatures/Creature.h"
#include "Global/GameConfig.h"
#include "Global/Global.h"
#include "Global/InGameSFXPlayer.h"
#include "Scenes/GameScripts/GameScene.h"

Laser::Laser() : DefensiveCarriage("Laser") { SetIsEffectOpacityConfigurable(true); }

void Laser::_FindNodes() {
    _Muzzle = dynamic_cast<Engine::Node2D*>(FindChild("Muzzle", false));
    // The beam parts are looked up under the muzzle when there is one, otherwise directly under
    // the carriage. Each part may be missing, which is why every user checks for null.
    Engine::Node* under = _Muzzle ? static_cast<Engine::Node*>(_Muzzle) : this;
    _LaserBeam = dynamic_cast<Engine::Line2D*>(under->FindChild("LaserBeam", false));
    _LaserBeamGlow = dynamic_cast<Engine::Line2D*>(under->FindChild("LaserBeamGlow", false));
    _MuzzleParticles = dynamic_cast<Engine::CpuParticles2D*>(under->FindChild("MuzzleParticles", false));
    _ImpactParticles = dynamic_cast<Engine::CpuParticles2D*>(under->FindChild("ImpactParticles", false));
    _BeamParticles = dynamic_cast<Engine::CpuParticles2D*>(under->FindChild("BeamParticles", false));
    _SFX = dynamic_cast<InGameSFXPlayer*>(FindChild("LaserSFX", false));
}

void Laser::EnterTree() {
    DefensiveCarriage::EnterTree();
    // The nodes must be found before OnConfigUpdated runs below, since it tints them.
    _FindNodes();
    _ConfigConnection.Disconnect();
    if (GameScene::Instance()) _ConfigConnection = Global::Config().ConfigUpdated.Connect(this, &Laser::OnConfigUpdated);
    OnConfigUpdated();
    // Brings the physics step in line with the flag here, because SetIsFiring returns early when
    // the value does not change and would not do it.
    SetPhysicsProcess(_IsFiring);
}

void Laser::ExitTree() {
    _ConfigConnection.Disconnect();
    // The tween writes to the beam lines, so it is stopped before the carriage leaves the tree.
    if (_WidthTween) _WidthTween->Kill();
    _WidthTween.reset();
    DefensiveCarriage::ExitTree();
}

void Laser::ApplyStarLevelScaling(std::int64_t star_level) {
    if (star_level <= 1) return;
    DefensiveCarriage::ApplyStarLevelScaling(star_level);
    const double m = GetDefaultMultiplier(star_level);
    // Stats are worked out from _base_stats rather than the present values, so scaling twice does
    // not compound.
    SetAttackSpeed(_base_stats.AttackSpeed.value_or(0.0) * (1.0 + AttackSpeedScaling * m));
    SetDamage(_base_stats.Damage.value_or(0.0) * (1.0 + DamageScaling * m));
    SetMaxRange(_base_stats.MaxRange.value_or(0.0) * (1.0 + MaxRangeScaling * m));
    // Star 3 gives 7 + 2 x 2 = 11; the cap of 15 is reached at star 5.
    _MaxWidth = std::min(BaseMaxWidth + 2.0 * static_cast<double>(star_level - 1), MaxWidthCap);
    // One more ramp step per star: 25 at star 1, 27 at star 3.
    _MaxTicksOnSameTarget = BaseMaxTicks + (star_level - 1);
    _DamageScalingPerTick = BaseDamageIncreasePerTick * (1.0 + DamageIncreaseScaling * m);
}

void Laser::OnConfigUpdated() {
    // Low effects leave the laser as it is: it is one thin line.
    const float alpha = static_cast<float>(EffectOpacity);
    for (Engine::CanvasItem* item : {static_cast<Engine::CanvasItem*>(_LaserBeam), static_cast<Engine::CanvasItem*>(_LaserBeamGlow),
                                     static_cast<Engine::CanvasItem*>(_MuzzleParticles), static_cast<Engine::CanvasItem*>(_ImpactParticles),
                                     static_cast<Engine::CanvasItem*>(_BeamParticles)}) {
        if (!item) continue;
        // Reading the colour first keeps its red, green and blue; only the alpha follows the
        // setting.
        Engine::Color tint = item->GetModulate();
        tint.a = alpha;
        item->SetModulate(tint);
    }
}

void Laser::SetTargetPoint(Engine::Vector2 world_point) {
    // The turn comes first because both ToLocal calls below depend on the carriage's new rotation.
    LookAt(world_point);
    _TargetPoint = ToLocal(world_point);
    const Engine::Vector2 in_muzzle = _Muzzle ? _Muzzle->ToLocal(world_point) : _TargetPoint;
    for (Engine::Line2D* line : {_LaserBeam, _LaserBeamGlow}) {
        if (!line) continue;
        while (line->GetPointCount() < 2) line->AddPoint({});
        // Point 0 stays as the beam's start and point 1 is its end, in the muzzle's frame since
        // the lines hang under it.
        line->SetPointPosition(1, in_muzzle);
    }
    if (_ImpactParticles) {
        _ImpactParticles->SetPosition(in_muzzle);
        // The angle runs from the hit point back to the carriage, so the impact sparks fly towards
        // the laser.
        _ImpactParticles->SetGlobalRotation((GetGlobalPosition() - world_point).Angle());
    }
}

void Laser::SetIsFiring(bool firing) {
    if (firing == _IsFiring) return;
    _IsFiring = firing;
    for (Engine::CpuParticles2D* emitter : {_MuzzleParticles, _ImpactParticles, _BeamParticles})
        if (emitter) emitter->SetEmitting(firing);
    SetPhysicsProcess(firing);
    // A widening still under way would otherwise go on writing the same widths as the new tween.
    if (_WidthTween) _WidthTween->Kill();
    _WidthTween.reset();
    if (firing) {
        if (_LaserBeam && _LaserBeamGlow && IsInsideTree()) {
            _WidthTween = CreateTween();
            _WidthTween->SetParallel(true);
            _WidthTween->TweenProperty(_LaserBeam, "width", _MaxWidth, WidenSeconds);
            _WidthTween->TweenProperty(_LaserBeamGlow, "width", _MaxWidth + GlowExtraWidth, WidenSeconds);
        }
        if (_SFX) _SFX->Play();
    } else {
        // The remaining ramp passes to whichever creature is held next: a full 25 leaves 12, so
        // the next one starts at 1.07^12, about 2.25 times the damage.
        _TicksOnSameTarget /= 2;
        if (_LaserBeam && _LaserBeamGlow && IsInsideTree()) {
            _WidthTween = CreateTween();
            _WidthTween->TweenProperty(_LaserBeam, "width", 0.0, NarrowSeconds);
            _WidthTween->TweenProperty(_LaserBeamGlow, "width", 0.0, NarrowSeconds);
        }
        if (_SFX) _SFX->Stop();
    }
}

void Laser::Process(double delta) {
    DefensiveCarriage::Process(delta);
    if (!CanAttack()) return;
    // The laser holds its creature whatever the sticky setting says.
    Creature* target = CurrentTarget();
    GameScene* scene = GameScene::Instance();
    // Checked even while firing, so a boss can pull the beam off a lesser creature; a boss already
    // held is left alone.
    if (scene && Targeting() == TargetingType::Smart && GameScene::IsBossOnMap() && (!target || !target->IsBoss())) {
        if (Creature* boss = scene->GetBossInRange(this)) {
            SetCurrentTarget(boss);
            target = boss;
            // Stopping halves the ramp and also lets the code below pass the firing check, so the
            // beam can start again on the boss in this same call.
            SetIsFiring(false);
        }
    }
    if (_IsFiring) return;
    if (!target) {
        if (!scene) return;
        target = scene->GetStrongestCreature(this);
        if (!target) target = AcquireTarget();
    }
    if (!target || !IsInRangeOfTarget(target)) return;
    SetCurrentTarget(target);
    SetTargetPoint(target->GetGlobalPosition());
    const double rate = AttackSpeed();
    // The first tick comes one interval after the beam lights: at 5 ticks a second the wait is 0.2
    // s.
    _TickCountdown = rate > 0.0 ? 1.0 / rate : 0.0;
    SetIsFiring(true);
}

void Laser::PhysicsProcess(double delta) {
    if (!_IsFiring) return;
    Creature* target = CurrentTarget();
    if (!target || !IsInRangeOfTarget(target)) {
        // Clearing the target lets Process search afresh instead of returning to a creature that
        // is out of range.
        SetCurrentTarget(nullptr);
        SetIsFiring(false);
        return;
    }
    SetTargetPoint(target->GetGlobalPosition());
    if (_BeamParticles) {
        const Engine::Vector2 end = _Muzzle ? _Muzzle->ToLocal(target->GetGlobalPosition()) : _TargetPoint;
        // The emitter sits at the middle of the beam with half its length as extent: for a beam of
        // 200 it is centred at 100 and reaches 100 each way.
        _BeamParticles->SetPosition(end * 0.5f);
        _BeamParticles->SetRotation(end.Angle());
        _BeamParticles->Params().rectExtents = {end.Length() * 0.5f, 1.0f};
    }
    _TickCountdown -= delta;
    if (_TickCountdown > 0.0) return;
    // What the countdown overshot shortens the next interval.
    _TickCountdown = 1.0 / std::max(AttackSpeed() + _TickCountdown, 0.001);
    // A killing tick returns before the count goes up, so the halving works on the ticks dealt
    // before it.
    if (DealTickDamage(target)) {
        SetIsFiring(false);
        return;
    }
    _TicksOnSameTarget = std::min(_TicksOnSameTarget + 1, _MaxTicksOnSameTarget);
}

bool Laser::DealTickDamage(Creature* target) {
    if (!target || !target->IsAlive()) return false;
    // The first tick on an empty ramp has exponent 0 and deals plain damage; at star 1 a full ramp
    // of 25 gives 1.07^25, about 5.4 times as much.
    const double damage = CalculateAttackDamage() * std::pow(1.0 + _DamageScalingPerTick, static_cast<double>(_TicksOnSameTarget));
    return InflictDamage(target, damage);
}
