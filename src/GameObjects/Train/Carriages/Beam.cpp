/*
 * Runs the carriage in one of two modes, chosen by the number of relic copies held. Without the
 * relic, Process picks a target, opens the long beam, ticks damage until Duration is used up, then
 * closes it and starts the cooldown; the turning goes on until the beam reports that it has
 * closed. With the relic, Process only spins the short-cut beams and ticks them. Both modes share
 * one tick countdown, and the damage always goes to the creatures listed by the beams themselves.
 * Star level, relics and settings feed in through their own handlers.
 */
#include "GameObjects/Train/Carriages/Beam.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/Object.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/BeamProjectile.h"
#include "Global/GameConfig.h"
#include "Global/Global.h"
#include "Global/Relics/SpinningBeamsRelic.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/TrainMath.h"

namespace {
// Subtracting frame times can leave a tiny remainder instead of zero; counting it as zero keeps a
// tick from slipping to the next frame.
constexpr double TickRounding = 1e-9;
} // namespace

Beam::Beam() : DefensiveCarriage("Beam") { SetIsEffectOpacityConfigurable(true); }

void Beam::_FindNodes() {
    _BeamProj = dynamic_cast<BeamProjectile*>(FindChild("BeamProj", false));
    _SpinningBeam1 = dynamic_cast<BeamProjectile*>(FindChild("SpinningBeam1", false));
    _SpinningBeam2 = dynamic_cast<BeamProjectile*>(FindChild("SpinningBeam2", false));
}

// The star multiplier counts twice, once inside BeamWidth and once here. At a multiplier of 2 the
// width is 66 x 3.8 = 250.8, so the scale is 3.8 x 2 = 7.6. The floor of 1 keeps a small
// multiplier from shrinking the beams.
double Beam::BeamScale() const {
    return (BeamWidth / BaseBeamWidth) * std::max(GetDefaultMultiplier(_StarLevel), 1.0);
}

void Beam::ApplyStarLevelScaling(std::int64_t star_level) {
    if (star_level <= 1) return;
    DefensiveCarriage::ApplyStarLevelScaling(star_level);
    // Must be stored before _SetDamage runs, which reads it.
    _StarLevel = star_level;
    const double m = GetDefaultMultiplier(star_level);
    const auto above_one = static_cast<double>(star_level - 1);
    SetAttackSpeed(_base_stats.AttackSpeed.value_or(0.0) * (1.0 + AttackSpeedScaling * m));
    _SetDamage();
    // Grows by level, not by the multiplier: level 3 fires for 2.0 + 0.8 x 2 = 3.6 s.
    Duration = BaseBeamDuration + DurationIncreasePerStarLevel * above_one;
    RotationSpeed = BaseRotationSpeed + RotationSpeedPerStarLevel * above_one * m;
    BeamWidth = BaseBeamWidth * (1.0 + AreaScaling * m);
    if (star_level >= 5) {
        // The opacity cap falls in a straight line with the level: level 5 gives t = 0.25 and a
        // cap of about 0.38, level 20 and above 0.025. It reaches the beams when OnConfigUpdated
        // next runs.
        const double t = std::min(static_cast<double>(star_level) / 20.0, 1.0);
        _MaxOpacity = 0.5 + (0.025 - 0.5) * t;
    }
}

// Rebuilds the damage from the base stat with both the relic and the star bonus, so star and relic
// changes may come in any order, or repeatedly, without compounding. Level 1 takes no star bonus;
// a multiplier of 1 without the relic gives 1.9 times the base.
void Beam::_SetDamage() {
    const double m = _StarLevel <= 1 ? 0.0 : GetDefaultMultiplier(_StarLevel);
    const double relic = _SpinningBeams > 0 ? 1.0 + SpinningBeamsRelic::DamagePercent : 1.0;
    SetDamage(_base_stats.Damage.value_or(0.0) * relic * (1.0 + DamageScaling * m));
}

void Beam::EnterTree() {
    _FindNodes();
    DefensiveCarriage::EnterTree();
    for (Engine::Connection& connection : _OwnConnections) connection.Disconnect();
    _OwnConnections.clear();
    // The beams are set up once the whole train has entered, at the end of this frame.
    Engine::CallDeferred([self = Engine::WeakRef<Beam>(this)] {
        if (Beam* beam = self.Get(); beam && beam->IsInsideTree()) beam->_SetUp();
    });
}

// The scene and the settings hold connections to this carriage, so they are cut before it leaves.
void Beam::ExitTree() {
    for (Engine::Connection& connection : _OwnConnections) connection.Disconnect();
    _OwnConnections.clear();
    DefensiveCarriage::ExitTree();
}

void Beam::_SetUp() {
    _FindNodes();
    const double scale = BeamScale();
    for (BeamProjectile* beam : {_BeamProj, _SpinningBeam1, _SpinningBeam2})
        if (beam) beam->SetScaleAndHeight(scale, scale);
    GameScene* scene = GameScene::Instance();
    if (!scene) return;
    // Dropping the old connections first lets the setup run again without handling each signal
    // twice. The two handlers are also called directly below, since a signal reports only later
    // changes and the present state has to be applied now.
    for (Engine::Connection& connection : _OwnConnections) connection.Disconnect();
    _OwnConnections.clear();
    _OwnConnections.push_back(scene->ObjectiveKilled.Connect(this, &Beam::_OnObjectiveKilled));
    // RelicsChanged reaches the relic check through the weapon base (OnRelicsChanged).
    _OnRelicsChanged();
    _OwnConnections.push_back(Global::Config().ConfigUpdated.Connect(this, &Beam::OnConfigUpdated));
    OnConfigUpdated();
}

void Beam::OnRelicsChanged() { _OnRelicsChanged(); }

void Beam::_OnRelicsChanged() {
    if (!_BeamProj) _FindNodes();
    _SpinningBeams = SpinningBeamsRelic::HeldCount();
    _SetDamage();
    // Turning a beam on starts its attack animation only if it is not already attacking, so a
    // further relic change does not restart it.
    const auto show = [](BeamProjectile* beam, bool on) {
        if (!beam) return;
        beam->SetMonitoring(on);
        if (!on) {
            beam->SetVisible(false);
            return;
        }
        if (!beam->Attacking) beam->PlayAttackAnimation();
        beam->SetVisible(true);
    };
    if (_SpinningBeams > 0) {
        // A firing long beam stays in its firing state, unseen.
        if (_BeamProj) {
            _BeamProj->SetVisible(false);
            _BeamProj->SetMonitoring(false);
        }
        show(_SpinningBeam1, true);
        show(_SpinningBeam2, _SpinningBeams >= 2);
        return;
    }
    if (_BeamProj) {
        _BeamProj->SetMonitoring(true);
        // The long beam hides itself whenever it has closed: only a firing one is shown.
        _BeamProj->SetVisible(_BeamProj->Attacking);
    }
    show(_SpinningBeam1, false);
    show(_SpinningBeam2, false);
}

void Beam::OnConfigUpdated() {
    // The lowest limit wins: an EffectOpacity of 0.8 with a level 5 cap of 0.38 gives 0.38, and
    // 0.15 in low effect mode. Only the alpha is replaced, so the tint's colour stays.
    double alpha = std::min(EffectOpacity, _MaxOpacity);
    if (LowEffectMode) alpha = std::min(alpha, LowEffectsOpacity);
    for (BeamProjectile* beam : {_BeamProj, _SpinningBeam1, _SpinningBeam2}) {
        if (!beam) continue;
        Engine::Color tint = beam->GetModulate();
        tint.a = static_cast<float>(alpha);
        beam->SetModulate(tint);
    }
}

void Beam::Process(double delta) {
    DefensiveCarriage::Process(delta);
    if (_SpinningBeams > 0) {
        // An attack speed of 0.4 turns the beams at 1.9 rad/s; from 1.0 upwards the cap of 2.5
        // holds.
        const auto turn = static_cast<float>(std::min(BaseSpinSpeed + AttackSpeed(), MaxSpinSpeed) * delta);
        for (BeamProjectile* beam : {_SpinningBeam1, _SpinningBeam2})
            if (beam) beam->Rotate(turn);
        // At most one tick falls in a frame, and the count restarts from the full 0.33 s. At 60
        // frames a second that makes a tick every 20 frames.
        _TickCountdown = std::max(0.0, _TickCountdown - delta);
        if (_TickCountdown <= TickRounding) {
            _TickCountdown = DamageTickTimeSeconds;
            DealTickDamageSpinningBeams();
        }
        return;
    }
    // Runs before the CanAttack check so that the carriage keeps turning while the beam closes.
    // When the target is gone, a creature already inside the beam is preferred to a newly acquired
    // one; with neither, the last position is kept.
    if (FocusLookAtLastTargetPos) {
        if (LastTarget.IsAlive()) {
            LastTargetPos = LastTarget->GetGlobalPosition();
        } else if (_BeamProj && !_BeamProj->CreaturesInHitBox.empty()) {
            // Its position is taken from the next frame on.
            LastTarget = _BeamProj->CreaturesInHitBox.front();
        } else {
            Creature* next = AcquireTarget();
            LastTarget = CreatureRef(next);
            if (next) LastTargetPos = next->GetGlobalPosition();
        }
        SetGlobalRotation(TrainMath::gentle_rotate(GetGlobalPosition(), LastTargetPos, GetGlobalRotation(),
                                                   static_cast<float>(RotationSpeed), static_cast<float>(delta)));
    }
    if (!CanAttack()) return;
    if (IsFiring) {
        _TickCountdown = std::max(0.0, _TickCountdown - delta);
        if (_TickCountdown <= TickRounding) {
            _TickCountdown = DamageTickTimeSeconds;
            DealTickDamage();
        }
        Elapsed += delta;
        if (Elapsed >= Duration) {
            Elapsed = 0.0;
            StopFiring();
        }
        return;
    }
    // Once the objective has fallen the beam closes and does not open again.
    if (GameScene::IsGameOver) return;
    Creature* target = GetCurrentTarget();
    if (!target) target = AcquireTarget();
    if (!target) return;
    LastTarget = CreatureRef(target);
    LastTargetPos = target->GetGlobalPosition();
    // The carriage snaps to the target only when it opens fire; from then on it turns at the
    // limited RotationSpeed.
    LookAt(LastTargetPos);
    StartFiring();
}

void Beam::StartFiring() {
    if (_BeamProj) _BeamProj->PlayAttackAnimation();
    IsFiring = true;
    FocusLookAtLastTargetPos = true;
    if (SFX) GameScene::PlayGameSfx(SFX, GetGlobalPosition(), true);
}

// FocusLookAtLastTargetPos is left set, as the beam is still closing; _OnBeamEnded clears it. The
// countdown is set to a full tick, so later firings wait 0.33 s for their first hit, unlike the
// very first.
void Beam::StopFiring() {
    if (_BeamProj) _BeamProj->StopAttackAnimation();
    IsFiring = false;
    _TickCountdown = DamageTickTimeSeconds;
    TriggerAttackTimer(false);
}

void Beam::_OnBeamEnded() { FocusLookAtLastTargetPos = false; }

void Beam::DealTickDamage() {
    if (!_BeamProj) return;
    // A copy (the scratch is taken, so a nested tick makes its own): a kill and whatever its
    // listeners do may change the beam's list.
    std::vector<CreatureRef> copy;
    copy.swap(_TickScratch);
    copy.assign(_BeamProj->CreaturesInHitBox.begin(), _BeamProj->CreaturesInHitBox.end());
    for (auto it = copy.rbegin(); it != copy.rend(); ++it) {
        const CreatureRef& ref = *it;
        Creature* creature = ref.Get();
        if (!creature || !creature->IsAlive()) {
            if (_BeamProj) std::erase(_BeamProj->CreaturesInHitBox, ref);
            continue;
        }
        // A creature not yet ready to fight is skipped and kept.
        if (!creature->ReadyToFight) continue;
        const double damage = CalculateAttackDamage();
        // Read straight after the roll, because the listeners of a kill in InflictDamage could
        // lead to another roll.
        const bool crit = LastAttackWasCrit;
        const bool killed = InflictDamage(creature, damage, false);
        if (killed && _BeamProj) std::erase(_BeamProj->CreaturesInHitBox, ref);
        GameScene::ShowDamageNumbers(ref, GameScene::DamageSource::Player, damage, crit);
    }
    copy.clear();
    // Hands the buffer back for the next tick to save an allocation. A nested tick may have left
    // one already, so the larger is kept.
    if (_TickScratch.capacity() < copy.capacity()) _TickScratch.swap(copy);
}

// Damage can set off listeners that free the beam, so the weak reference is checked before each
// creature and again before the list is touched. Survivors skip the erase; the killed, the dead
// and the vanished fall through to it.
void Beam::_TickSpinningBeam(BeamProjectile* beam, const std::vector<CreatureRef>& copy, double damage) {
    const Engine::WeakRef<BeamProjectile> alive(beam);
    for (auto it = copy.rbegin(); it != copy.rend(); ++it) {
        if (!alive.Get()) return;
        Creature* creature = it->Get();
        if (creature && creature->IsAlive() && !InflictDamage(creature, damage)) continue;
        if (BeamProjectile* still = alive.Get()) std::erase(still->CreaturesInHitBox, *it);
    }
}

void Beam::DealTickDamageSpinningBeams() {
    // Both lists are copied before any damage is dealt, since a kill by the first beam may change
    // the second's list. A creature inside both beams is struck by each, unless the first kills
    // it.
    const std::vector<CreatureRef> first = _SpinningBeam1 ? _SpinningBeam1->CreaturesInHitBox : std::vector<CreatureRef>{};
    const std::vector<CreatureRef> second = _SpinningBeam2 ? _SpinningBeam2->CreaturesInHitBox : std::vector<CreatureRef>{};
    // One damage (one critical roll) for the whole tick.
    const double damage = CalculateAttackDamage();
    if (_SpinningBeam1) _TickSpinningBeam(_SpinningBeam1, first, damage);
    if (_SpinningBeams < 2 || !_SpinningBeam2) return;
    _TickSpinningBeam(_SpinningBeam2, second, damage);
}

void Beam::_OnSpinningBeamHit(Creature* creature) { OnProjectileHitHandler(creature); }

void Beam::_OnObjectiveKilled() {
    if (!_BeamProj) return;
    // The game-over pause holds everything else; the long beam plays its closing out.
    _BeamProj->SetProcessMode(Engine::ProcessMode::Always);
    // A beam that is not firing has nothing to close, and StopFiring would also start the
    // cooldown.
    if (IsFiring) StopFiring();
}
