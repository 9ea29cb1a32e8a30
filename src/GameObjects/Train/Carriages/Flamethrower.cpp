/*
 * Sprays a flame that hurts whatever stands in it. The flame area's body signals keep
 * CreaturesInArea current, while Process aims at a target in range, keeps the emitter on and runs
 * two countdowns, one for damage ticks and one for the sound. Star level and relics both lead to
 * RecalculateDamage, and UpdateInternalSettings turns the star level into emitter, muzzle and area
 * sizes once EnterTree has found those nodes. Pausing and the objective's death reach the emitter
 * through signals.
 */
#include "GameObjects/Train/Carriages/Flamethrower.h"

#include <algorithm>
#include <cmath>

#include "Engine/Canvas/CpuParticles2D.h"
#include "Engine/Canvas/Node2D.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Physics/Area2D.h"
#include "Game.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/CreatureBody.h"
#include "GameObjects/Train/Train.h"
#include "Global/GameConfig.h"
#include "Global/Global.h"
#include "Global/InGameSFXPlayer.h"
#include "Global/Relics/CombustionRelic.h"
#include "Global/Relics/FlamerRelic.h"
#include "Global/Relics/RelicManager.h"
#include "Scenes/GameScripts/GameScene.h"

Flamethrower::Flamethrower() : DefensiveCarriage("Flamethrower") { SetIsEffectOpacityConfigurable(true); }

bool Flamethrower::IsFiring() const { return FlameParticleEmitter && FlameParticleEmitter->IsEmitting(); }

double Flamethrower::GetScalingMultiplier(std::int64_t star_level) {
    return star_level <= 1 ? 0.0 : std::pow(2.0, static_cast<double>(star_level - 2));
}

// Star 2 gives 1.75, star 3 gives 2.5 and star 6 gives 13; star 7 gives 25, the first past
// MaxAreaScale.
double Flamethrower::MuzzleScaleFor(std::int64_t star_level) { return 1.0 + 0.75 * GetScalingMultiplier(star_level); }

// Star 2 gives 25 + 1 * 10 * 1 = 35 and star 3 gives 25 + 2 * 10 * 2 = 65; star 4 would give 145
// and is held at 75. The limit is applied before the cast, as the doubling would outgrow an int at
// high levels.
int Flamethrower::ParticleCountFor(std::int64_t star_level) {
    const double count = BaseParticles + static_cast<double>(star_level - 1) * 10.0 * GetScalingMultiplier(star_level);
    return static_cast<int>(std::min(std::round(count), static_cast<double>(MaxParticles)));
}

void Flamethrower::ApplyStarLevelScaling(std::int64_t star_level) {
    if (star_level <= 1) return;
    DefensiveCarriage::ApplyStarLevelScaling(star_level);
    const double m = GetDefaultMultiplier(star_level);
    // Has to be set before RecalculateDamage, which reads it.
    StarLevel = star_level;
    SetAttackSpeed(_base_stats.AttackSpeed.value_or(0.0) * (1.0 + AttackSpeedScaling * m));
    SetMaxRange(_base_stats.MaxRange.value_or(0.0) * (1.0 + MaxRangeScaling * m));
    RecalculateDamage();
    Engine::CallDeferred([self = Engine::WeakRef<Flamethrower>(this)] {
        if (Flamethrower* flame = self.Get()) flame->UpdateInternalSettings();
    });
}

// Starts from the base stat each time, so star and relic changes may call it repeatedly and in
// either order without bonuses piling up.
void Flamethrower::RecalculateDamage() {
    const double m = StarLevel <= 1 ? 0.0 : GetDefaultMultiplier(StarLevel);
    const double c = CombustionRelic::GetBonusDamagePercent();
    SetDamage(_base_stats.Damage.value_or(0.0) * (1.0 + c) * (1.0 + DamageScaling * m));
}

void Flamethrower::UpdateInternalSettings() {
    if (!FlameParticleEmitter) return;
    const double scale = MuzzleScaleFor(StarLevel);
    FlameParticleEmitter->SetLifetime(static_cast<float>(BaseLifetime + LifetimeIncreasePerStarLevel * static_cast<double>(StarLevel - 1)));
    FlameParticleEmitter->SetAmount(ParticleCountFor(StarLevel));
    const double capped = std::min(scale, MaxAreaScale);
    FlameParticleEmitter->Params().scaleMin = static_cast<float>(capped);
    if (Muzzle) Muzzle->SetScale({static_cast<float>(scale), static_cast<float>(scale)});
    // The area lies under the muzzle: undo the part of the muzzle's growth past the cap.
    if (FlameArea) {
        // At star 7 the muzzle's scale is 25 and the cap 20, so the area gets 20 / 25 = 0.8 and
        // ends up at 25 * 0.8 = 20.
        const auto area = static_cast<float>(capped / scale);
        FlameArea->SetScale({area, area});
    }
}

// Below star 5 the flame is limited to 0.55. Star 5 drops to about 0.117, and from star 15 it
// stays at 0.05. Low effect mode runs from near 0.1 down to 0.03 over the same levels, and
// EffectOpacity can lower any of these.
double Flamethrower::FlameOpacity() const {
    const double t = std::min(static_cast<double>(StarLevel) / 15.0, 1.0);
    if (LowEffectMode) return std::min(0.1 + (0.03 - 0.1) * t, EffectOpacity);
    if (StarLevel >= 5) return std::min(0.15 + (0.05 - 0.15) * t, EffectOpacity);
    return std::min(0.55, EffectOpacity);
}

void Flamethrower::OnConfigUpdated() {
    ApplySettings();
    if (!Muzzle) return;
    Engine::Color tint = Muzzle->GetModulate();
    tint.a = static_cast<float>(FlameOpacity());
    Muzzle->SetModulate(tint);
}

void Flamethrower::OnRelicsChanged() {
    _HasFlamer = FlamerRelic::IsOwned();
    RecalculateDamage();
}

void Flamethrower::EnterTree() {
    DefensiveCarriage::EnterTree();
    Muzzle = dynamic_cast<Engine::Node2D*>(FindChild("Muzzle", false));
    FlameParticleEmitter = Muzzle ? dynamic_cast<Engine::CpuParticles2D*>(Muzzle->FindChild("FlameParticleEmitter", false)) : nullptr;
    FlameArea = Muzzle ? dynamic_cast<Engine::Area2D*>(Muzzle->FindChild("FlameArea", false)) : nullptr;
    SFXPlayer = dynamic_cast<InGameSFXPlayer*>(FindChild("InGameSFXPlayer", false));
    if (!FlameParticleEmitter || !FlameArea) _log.Error("'{}': the layout lacks the flame's emitter or area", Key);
    // A deferred update from star scaling does nothing if it runs before the nodes are found, so
    // the sizes are applied here as well.
    UpdateInternalSettings();
    for (Engine::Connection& connection : _OwnConnections) connection.Disconnect();
    _OwnConnections.clear();
    if (FlameArea) {
        _OwnConnections.push_back(FlameArea->BodyEntered.Connect(this, &Flamethrower::_OnCollisionAreaBodyEntered));
        _OwnConnections.push_back(FlameArea->BodyExited.Connect(this, &Flamethrower::_OnCollisionAreaBodyExited));
    }
    if (Game* game = Game::Instance()) _OwnConnections.push_back(game->PauseToggled.Connect(this, &Flamethrower::_OnGamePauseToggled));
    if (GameScene* scene = GameScene::Instance())
        _OwnConnections.push_back(scene->ObjectiveKilled.Connect(this, &Flamethrower::_OnObjectiveKilled));
    _OwnConnections.push_back(Global::Config().ConfigUpdated.Connect(this, &Flamethrower::OnConfigUpdated));
    // The signals report only later changes, so the present config and relics are applied by hand.
    OnConfigUpdated();
    OnRelicsChanged();
}

void Flamethrower::ExitTree() {
    for (Engine::Connection& connection : _OwnConnections) connection.Disconnect();
    _OwnConnections.clear();
    // With the area's signals disconnected no exit would be heard, and old entries would linger
    // into the next entry.
    CreaturesInArea.clear();
    DefensiveCarriage::ExitTree();
}

void Flamethrower::_OnCollisionAreaBodyEntered(Engine::CollisionObject2D* body) {
    auto* creature = CreatureBody(body);
    if (!creature) return;
    const CreatureRef ref(creature);
    // A creature listed twice would be struck twice per tick.
    if (std::find(CreaturesInArea.begin(), CreaturesInArea.end(), ref) == CreaturesInArea.end()) CreaturesInArea.push_back(ref);
}

void Flamethrower::_OnCollisionAreaBodyExited(Engine::CollisionObject2D* body) {
    auto* creature = CreatureBody(body);
    if (!creature) return;
    const CreatureRef ref(creature);
    std::erase(CreaturesInArea, ref);
}

void Flamethrower::_OnGamePauseToggled() {
    if (!FlameParticleEmitter) return;
    if (Game::IsPaused()) {
        // A repeated pause signal would otherwise record the already stopped emitter as the state
        // to restore.
        if (_Paused) return;
        _Paused = true;
        _EmittingBeforePause = FlameParticleEmitter->IsEmitting();
        FlameParticleEmitter->SetEmitting(false);
    } else if (_Paused) {
        _Paused = false;
        FlameParticleEmitter->SetEmitting(_EmittingBeforePause);
    }
}

void Flamethrower::_OnObjectiveKilled() {
    // Makes Process return before StartFiring, so later frames do not light the flame again.
    _ObjectiveDead = true;
    if (FlameParticleEmitter) FlameParticleEmitter->SetEmitting(false);
}

void Flamethrower::StartFiring() {
    if (FlameParticleEmitter && !FlameParticleEmitter->IsEmitting()) FlameParticleEmitter->SetEmitting(true);
}

// After a stop, the next flame waits a full 0.25 s for its first damage, while its sound may play
// at once.
void Flamethrower::StopFiring() {
    if (FlameParticleEmitter) FlameParticleEmitter->SetEmitting(false);
    _TickCountdown = DamageTickTimeSeconds;
    _SoundCountdown = 0.0;
}

void Flamethrower::Process(double delta) {
    DefensiveCarriage::Process(delta);
    if (_ObjectiveDead) return;
    Creature* target = GetCurrentTarget();
    if (!target) target = AcquireTarget();
    if (!target || !IsInRangeOfCurrentTarget()) {
        StopFiring();
        // Forgetting a target out of range lets the next frame pick afresh.
        if (target) SetCurrentTarget(nullptr);
        return;
    }
    LookAt(target->GetGlobalPosition());
    StartFiring();
    _Tick(delta);
    _Sound(delta);
}

// With 0.05 s left, a frame of 0.6 s overshoots by 0.55: two whole extra ticks fit, so one strike
// of triple damage is dealt and the next comes in 0.25 - 0.05 = 0.2 s. If nobody remains in the
// flame, the countdown restarts in full.
void Flamethrower::_Tick(double frame_time) {
    _TickCountdown -= frame_time;
    if (_TickCountdown > 0.0) return;
    const double overflow = -_TickCountdown;
    const double extra = std::floor(overflow / DamageTickTimeSeconds);
    const bool remain = DealTickDamage(1.0 + extra);
    _TickCountdown = remain ? DamageTickTimeSeconds - std::fmod(overflow, DamageTickTimeSeconds) : DamageTickTimeSeconds;
}

void Flamethrower::_Sound(double frame_time) {
    double scale = 1.0;
    if (const Engine::SceneTree* tree = GetTree()) scale = tree->GetTimeScale();
    _SoundCountdown = std::max(0.0, _SoundCountdown - frame_time / (scale > 0.0 ? scale : 1.0));
    // The small tolerance keeps a rounding remainder from delaying the sound by a frame.
    if (_SoundCountdown > 1e-9) return;
    int entries = 0;
    if (const GameScene* scene = GameScene::Instance())
        if (const Train* train = scene->GetTrain()) entries = train->Count();
    // Seven entries give a pause of 0.33 s, eight give 2.64 s.
    _SoundCountdown = entries > QuietTrainLength ? SFXPlayCooldown * 8.0 : SFXPlayCooldown;
    if (SFXPlayer) SFXPlayer->Play();
}

bool Flamethrower::DealTickDamage(double multiplier) {
    if (CreaturesInArea.empty()) return false;
    // A copy: a kill may move creatures out of the area (and its list) while we walk.
    const std::vector<CreatureRef> walk = CreaturesInArea;
    std::vector<std::int64_t> gone;
    for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
        Creature* creature = it->Get();
        if (!creature || !creature->IsAlive()) {
            gone.push_back(it->Id());
            continue;
        }
        const double damage = CalculateAttackDamage() * multiplier;
        // Read straight after the roll it belongs to, because the next creature gets a roll of its
        // own.
        const bool critical = LastAttackWasCrit;
        const CreatureRef held = *it;
        if (InflictDamage(creature, damage, false)) {
            gone.push_back(it->Id());
        } else if (_HasFlamer) {
            // Only survivors burn, and the burn takes this tick's damage with the multiplier for
            // missed ticks included.
            if (Creature* alive = held.Get()) alive->ApplyBurn(damage, FlamerRelic::BaseBurningStacks);
        }
        GameScene::ShowDamageNumbers(held, GameScene::DamageSource::Player, damage, critical, true, DamageNumberColor);
    }
    // Removes by id from the live list instead of copying the walk back, so creatures that entered
    // during the strikes stay listed.
    std::erase_if(CreaturesInArea, [&](const CreatureRef& ref) {
        return !ref.Get() || std::find(gone.begin(), gone.end(), ref.Id()) != gone.end();
    });
    return !CreaturesInArea.empty();
}
