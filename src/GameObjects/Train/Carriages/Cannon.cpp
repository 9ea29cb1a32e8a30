/*
 * Fires cannonballs at a tracked target and, while the napalm relic is held, leaves burning
 * patches whose ticks come back here as damage. Process drives the flash and the shots; a ball's
 * Hit signal leads to the napalm and then the hit, and a patch's Tick signal leads to
 * OnNapalmTick. The held relic is a weak reference, read on entering the tree and kept current by
 * two signal connections that end on leaving it.
 */
#include "GameObjects/Train/Carriages/Cannon.h"

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/CannonNapalm.h"
#include "GameObjects/Projectiles/Types/CannonProjectile.h"
#include "GameObjects/Train/Train.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Relics/CannonNapalmRelic.h"
#include "Global/Relics/Relic.h"
#include "Global/Relics/RelicManager.h"
#include "Scenes/GameScripts/GameScene.h"

std::shared_ptr<Engine::Layout> Cannon::_NapalmLayout;

Cannon::Cannon() : DefensiveCarriage("Cannon") {
    SetIsEffectOpacityConfigurable(true);
    SetProjectileScene(ProjectilePath);
}

void Cannon::EnterTree() {
    DefensiveCarriage::EnterTree();
    if (auto* muzzle = dynamic_cast<Engine::Node2D*>(FindChild("Muzzle", false))) MuzzlePoint = muzzle->GetPosition();
    _MuzzleFlash = dynamic_cast<Engine::AnimatedSprite2D*>(FindChild("MuzzleFlash"));
    // Old connections go first, so entering the tree again cannot leave a relic change handled
    // twice.
    for (Engine::Connection& connection : _RelicConnections) connection.Disconnect();
    _RelicConnections.clear();
    if (RelicManager* relics = Global::Relics()) {
        _RelicConnections.push_back(relics->RelicAdded.Connect(this, [this](Relic* relic) { OnRelicChanged(relic, true); }));
        _RelicConnections.push_back(relics->RelicRemoved.Connect(this, [this](Relic* relic) { OnRelicChanged(relic, false); }));
        // The signals report only later changes, so a relic already held is looked up here.
        _NapalmRelic = relics->GetRelicByKey(CannonNapalmRelic::Key);
    }
}

void Cannon::ExitTree() {
    for (Engine::Connection& connection : _RelicConnections) connection.Disconnect();
    _RelicConnections.clear();
    DefensiveCarriage::ExitTree();
}

void Cannon::OnRelicChanged(Relic* relic, bool added) {
    if (!relic || relic->Key != CannonNapalmRelic::Key) return;
    _NapalmRelic = added ? relic : nullptr;
}

void Cannon::ApplyStarLevelScaling(std::int64_t star_level) {
    if (star_level <= 1) return;
    DefensiveCarriage::ApplyStarLevelScaling(star_level);
    // Linear in the star level, not the star table.
    const double n = static_cast<double>(star_level - 1);
    // Works from the base stats, so a repeated call does not compound. Star 3 gives n = 2: attack
    // speed x 1.7, damage x 4.6, area x 1.6.
    SetAttackSpeed(_base_stats.AttackSpeed.value_or(0.0) * (1.0 + AttackSpeedScaling * n));
    SetDamage(_base_stats.Damage.value_or(0.0) * (1.0 + DamageScaling * n));
    SetAreaOfEffect(_base_stats.AreaOfEffect.value_or(0.0) * (1.0 + AreaOfEffectScaling * n));
}

void Cannon::Process(double delta) {
    DefensiveCarriage::Process(delta);
    AdvanceMuzzleFlash(_MuzzleFlash, _FlashTime, delta, MuzzleFlashSeconds);
    Creature* target = TrackTargetInRange();
    if (target && CanAttack()) Fire(target, delta);
}

void Cannon::Fire(Creature* target, double delta) {
    GameScene* scene = GameScene::Instance();
    if (!scene || !target) return;
    // The unique_ptr owns the node until the scene takes it, so a null or wrongly typed projectile
    // ends here without a leak or a cooldown.
    std::unique_ptr<Engine::Node> made(CreateProjectile());
    auto* ball = dynamic_cast<CannonProjectile*>(made.get());
    if (!ball) return;
    scene->AddChild(made.release());
    if (!ball->Hit.IsConnected(this, &Cannon::OnCannonProjectileHit)) ball->Hit.Connect(this, &Cannon::OnCannonProjectileHit);
    Engine::Color tint = ball->GetModulate();
    tint.a = static_cast<float>(EffectOpacity);
    ball->SetModulate(tint);
    // MuzzlePoint is in the unit's frame: (20, 0) on a unit turned a quarter turn becomes an
    // offset of (0, 20) from its position.
    const Engine::Vector2 muzzle = GetGlobalPosition() + MuzzlePoint.Rotated(GetGlobalRotation());
    // Aims at the target's predicted place five frames ahead, about 0.083 s at 60 frames a second.
    ball->Fire(muzzle, target, PredictPosition(target, 5.0 * delta));
    if (_MuzzleFlash) {
        _MuzzleFlash->Show();
        _MuzzleFlash->Play();
        _FlashTime = 0.0;
    }
    const Train* train = scene->GetTrain();
    TriggerAttackTimer(!train || train->Count() < QuietTrainParts);
}

void Cannon::OnCannonProjectileHit(Creature* creature) {
    if (!creature) return;
    // The patch is placed before the damage, which may kill the creature whose position it needs.
    if (_NapalmRelic.Get()) CreateNapalm(creature->MapPosition());
    OnProjectileHitHandler(creature);
}

void Cannon::CreateNapalm(Engine::Vector2 point) {
    const Relic* relic = _NapalmRelic.Get();
    GameScene* scene = GameScene::Instance();
    if (!relic || !scene) return;
    if (!_NapalmLayout) _NapalmLayout = Global::Resources().GetAs<Engine::Layout>(NapalmPath);
    if (!_NapalmLayout) return;
    auto made = _NapalmLayout->InstantiateAs<CannonNapalm>();
    if (!made) return;
    CannonNapalm* napalm = made.get();
    napalm->Tick.Connect(this, &Cannon::OnNapalmTick);
    scene->AddChild(made.release());
    Engine::Color tint = napalm->GetModulate();
    tint.a = static_cast<float>(EffectOpacity);
    napalm->SetModulate(tint);
    napalm->Explode(point, CannonNapalmRelic::GetAreaOfEffect(relic->Count));
}

void Cannon::OnNapalmTick(const std::vector<CreatureRef>& creatures) {
    const Relic* relic = _NapalmRelic.Get();
    if (!relic) return;
    // The count is read at each tick, so a patch already burning follows changes in the relic's
    // count, and deals nothing once the relic is gone.
    const double share = CannonNapalmRelic::GetDamagePerTick(relic->Count);
    // No splash while the patch burns: the area goes to 0 for the tick and back on every way out.
    struct AreaGuard {
        Cannon& cannon;
        double area;
        ~AreaGuard() { cannon.SetAreaOfEffect(area); }
    } guard{*this, AreaOfEffect()};
    // The guard has already read the area; zeroing it earlier would make the guard restore 0.
    SetAreaOfEffect(0.0);
    // The patch's list changes as creatures die and leave it: walk a copy.
    const std::vector<CreatureRef> inside = creatures;
    for (const CreatureRef& ref : inside) {
        Creature* creature = ref.Get();
        // A body lying in the patch takes nothing and shows no number.
        if (!creature || !creature->IsAlive()) continue;
        const double d = CalculateAttackDamage() * share;
        const bool critical = LastAttackWasCrit;
        InflictDamage(creature, d, false);
        // Takes the reference, not the pointer, as the damage just dealt may have killed the
        // creature.
        GameScene::ShowDamageNumbers(ref, GameScene::DamageSource::Player, d, critical, true, NapalmTickColor);
    }
}
