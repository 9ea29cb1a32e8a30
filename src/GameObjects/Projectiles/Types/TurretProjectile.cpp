/*
 * Builds the turret's node tree and runs its shooting cycle from deployment to removal. Deploy
 * clears the firing state before the throw, and PhysicsProcess does nothing of its own until the
 * flight is over and the turret is armed. From then on each tick first advances the salvo of the
 * last shot, then counts down to the next one, then picks a target and shoots. State and StepTimer
 * carry the salvo between ticks, while CanAttack and ShotTimer carry the wait between shots.
 * Damage is not applied here: hits go out through the Hit and MissileHit signals.
 */
#include "GameObjects/Projectiles/Types/TurretProjectile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Canvas/Sprite2D.h"
#include "Engine/Canvas/Texture.h"
#include "Engine/Physics/Area2D.h"
#include "Engine/Physics/CollisionShape2D.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/MissileProjectile.h"
#include "GameObjects/Projectiles/Types/ShotArt.h"
#include "Global/Collision.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Relics/CombustionRelic.h"
#include "Global/Relics/TurretOffenseRelic.h"
#include "Scenes/GameScripts/GameScene.h"

namespace {
constexpr const char* BottomPicture = "Resources/Sprites/Projectiles/TurretBottom.png";
constexpr const char* FlashSheet = "Resources/Sprites/Projectiles/TurretFlash.png";

// Where the five muzzles sit on the top: the single gun, the twin guns, the two launchers.
constexpr Engine::Vector2 MuzzlePositions[5] = {{18.0f, 0.0f}, {17.0f, -5.0f}, {17.0f, 5.0f}, {6.0f, -11.0f}, {6.0f, 11.0f}};

std::unique_ptr<Engine::Node> BuildTurret() {
    auto turret = std::make_unique<TurretProjectile>();
    turret->Shadow = ShotArt::AddSprite(*turret, "Shadow", ShotArt::Shadow);
    turret->Bottom = ShotArt::AddSprite(*turret, "Bottom", BottomPicture);
    turret->Top = turret->AddNew<Engine::Sprite2D>("Top");
    auto flash = ShotArt::Sheet(FlashSheet, 4, {{TurretProjectile::FlashAnimation, 0, 4, 40.0f}});
    for (int i = 0; i < 5; ++i) {
        auto* muzzle = turret->Top->AddNew<Engine::Node2D>("Muzzle" + std::to_string(i + 1));
        muzzle->SetPosition(MuzzlePositions[i]);
        // Muzzles start hidden; SetValues shows the ones that fit the star level.
        muzzle->SetVisible(false);
        turret->Muzzles[i] = muzzle;
        turret->Flashes[i] = ShotArt::AddAnimated(*muzzle, "MuzzleFlash", flash, TurretProjectile::FlashAnimation);
        Engine::AnimatedSprite2D* sprite = turret->Flashes[i];
        // A flash hides itself when its animation ends, so PlayFlash has to make it visible again
        // each time.
        sprite->AnimationFinished.Connect(sprite, [sprite] { sprite->SetVisible(false); });
    }
    auto* area = turret->AddNew<Engine::Area2D>("TurretOffenseArea");
    // On no layer and not monitorable, the area cannot be detected itself; it only looks for
    // creatures. Monitoring and the shape start off, so as built it reports nobody.
    area->SetCollisionLayer(0);
    area->SetCollisionMask(Collision::Bit(Collision::Creatures));
    area->SetMonitorable(false);
    area->SetMonitoring(false);
    turret->TurretOffenseArea = area;
    turret->TurretOffenseShape = area->AddNew<Engine::CollisionShape2D>(Engine::Shape2D::Circle(1.0f));
    turret->TurretOffenseShape->SetDisabled(true);
    area->BodyEntered.Connect(static_cast<TurretDeployment*>(turret.get()), &TurretDeployment::_OnTurretOffenseBodyEntered);
    area->BodyExited.Connect(static_cast<TurretDeployment*>(turret.get()), &TurretDeployment::_OnTurretOffenseBodyExited);
    return turret;
}
CLATTERMOOR_REGISTER_LAYOUT(TurretProjectile::LayoutPath, BuildTurret);
} // namespace

TurretProjectile::TurretProjectile() : TurretDeployment("TurretProjectile") {
    // The missiles' layout, kept for the turret's life.
    _MissileLayout = Global::Resources().GetAs<Engine::Layout>(MissileLayoutPath);
}

TurretProjectile::~TurretProjectile() = default;

// StepTimer and MissilesLeft need no reset: StepSalvo ignores them while State is None, and both
// are set again before the phase that reads them.
void TurretProjectile::Deploy(const Placer& placer, Creature* target) {
    CanAttack = true;
    ShotTimer = 0.0;
    State = AttackState::None;
    NextMissileMuzzle = 0;
    DeployFrom(placer, target);
}

// The two relic bonuses multiply each other instead of adding up: 0.1 and 0.2 give a factor of
// 1.32, not 1.3. With a multiplier of 1 and no relics, the range is 350 * 1.2 = 420, the damage 6
// * 1.9 = 11.4 and the missile damage 15 * 2.8 = 42.
void TurretProjectile::SetValues(const Placer& placer) {
    const double m = placer.multiplier;
    const double b = TurretOffenseRelic::GetTurretBonusDamagePercent();
    const double c = CombustionRelic::GetBonusDamagePercent();
    MissilesEnabled = placer.star >= 3;
    MaxRange = BaseMaxRange * (1.0 + MaxRangeScaling * m);
    Damage = BaseDamage * (1.0 + DamageScaling * m) * (1.0 + b) * (1.0 + c);
    MissileDamage = BaseMissileDamage * (1.0 + MissileDamageScaling * m) * (1.0 + b) * (1.0 + c);
    AttackSpeed = BaseAttackSpeed * (1.0 + AttackSpeedScaling * m);
    for (int i = 0; i < 5; ++i) {
        // Star 1 shows only muzzle 0, star 2 shows 1 and 2, and star 3 and above shows 1 to 4.
        // MissilesEnabled must already be set for this.
        const bool shown = placer.star <= 1 ? i == 0 : (i == 1 || i == 2 || (MissilesEnabled && i >= 3));
        if (Muzzles[i]) Muzzles[i]->SetVisible(shown);
    }
    if (Top) {
        char path[96];
        // The clamp keeps the path on an existing pattern number: star 7 uses top 3, and star 0
        // uses top 1.
        std::snprintf(path, sizeof path, TopTexturePattern, static_cast<int>(std::clamp<std::int64_t>(placer.star, 1, 3)));
        Top->SetTexture(Global::Resources().GetAs<Engine::Texture>(path));
    }
}

void TurretProjectile::Arm() {
    if (!TurretOffenseRelic::IsOwned()) return;
    CurseDamageIncreasePercent = TurretOffenseRelic::GetIncreasedDamagePercentTaken();
    // Halved because the relic gives the full width of the area: 100 is passed on as 50. The curse
    // percentage is set first so that it is in place when the area is armed.
    ArmTurretOffense(TurretOffenseRelic::GetAreaOfEffect() / 2.0);
}

void TurretProjectile::PhysicsProcess(double delta) {
    if (IsRemoved() || Fly(delta) || !_Armed) return;
    UpdateLifeBar();
    // Runs ahead of the cooldown check, which returns early while waiting; placed after it, the
    // second flash and the missiles would stall until the next shot was due.
    StepSalvo(delta);
    if (!CanAttack) {
        ShotTimer = std::max(ShotTimer - delta, 0.0);
        // The small tolerance absorbs rounding from repeated subtraction; without it a tiny
        // remainder could cost one more tick per shot.
        if (ShotTimer > 1e-9) {
            // While waiting, the top keeps following a living target. A dead or vanished one is
            // dropped, so the next shot starts with a fresh search.
            if (Creature* target = CurrentTarget.Get(); target && target->IsAlive()) {
                TurnTopToward(target->GetGlobalPosition());
            } else {
                CurrentTarget.Reset();
            }
            return;
        }
        CanAttack = true;
    }
    Creature* target = CurrentTarget.Get();
    // A living target is kept even when another creature comes closer; the grid is searched only
    // when there is none. A negative id means nobody was found.
    if (!target || !target->IsAlive()) {
        target = nullptr;
        if (GameScene* scene = GameScene::Instance()) {
            const std::int64_t id = scene->unit_grid.GetNearestUnit(GetGlobalPosition(), 0.0, MaxRange);
            target = id < 0 ? nullptr : scene->creatures.Find(id);
            if (target && !target->IsAlive()) target = nullptr;
        }
        CurrentTarget = target;
    }
    if (!target) return;
    if (GetGlobalPosition().DistanceSquaredTo(target->GetGlobalPosition()) <= MaxRangeSq) {
        Shoot(target);
    } else {
        // Letting go of a target out of reach uses up no shot: CanAttack stays true, so the next
        // tick searches again.
        CurrentTarget.Reset();
    }
}

void TurretProjectile::Shoot(Creature* target) {
    const Engine::Vector2 at = target->GetGlobalPosition();
    TurnTopToward(at);
    GameScene::PlayGameSfx(StarLevel <= 1 ? ShootSound1 : ShootSound2, GetGlobalPosition(), true);
    CanAttack = false;
    // The train bonus shortens the wait by its share: 1.0 s with a bonus of 0.25 becomes 0.75 s.
    ShotTimer = AttackSpeed - AttackSpeed * GameVars::BonusPercentTrainAttackSpeed;
    // Stored as a position, so the missiles still have somewhere to go if the hit below kills the
    // target.
    MissileTargetPosition = at;
    if (StarLevel <= 1) {
        PlayFlash(0);
    } else {
        PlayFlash(1);
        State = AttackState::FiringSecondMuzzle;
        StepTimer = AttackSpeedStepBaseSpeed;
    }
    // Emitted last, so that listeners find the timers and the salvo state already settled.
    Hit.Emit(target);
}

// Plays out the rest of a shot from star 2 on, one step per call at most. At star 4, the second
// gun flashes 0.05 s after the shot, and the missiles leave at 0.10 s and 0.15 s.
void TurretProjectile::StepSalvo(double delta) {
    if (State == AttackState::None) return;
    StepTimer -= delta;
    if (StepTimer > 1e-9) return; // three 1/60 s ticks make 0.05 s, whatever the rounding
    if (State == AttackState::FiringSecondMuzzle) {
        PlayFlash(2);
        if (MissilesEnabled) {
            State = AttackState::FiringMissiles;
            // Star 3 fires one missile; star 4 and above fires two.
            MissilesLeft = static_cast<int>(std::min<std::int64_t>(StarLevel - 2, MaxMissiles));
            StepTimer = AttackSpeedMissileStepSpeed;
        } else {
            State = AttackState::None;
        }
        return;
    }
    if (State == AttackState::FiringMissiles) {
        if (MissilesLeft > 0) {
            FireMissile();
            --MissilesLeft;
        }
        if (MissilesLeft > 0) {
            StepTimer = AttackSpeedMissileStepSpeed;
        } else {
            State = AttackState::None;
        }
        return;
    }
    State = AttackState::None;
}

void TurretProjectile::FireMissile() {
    const int launcher = 3 + NextMissileMuzzle;
    // Alternates between launchers 3 and 4, and carries over from one shot to the next, so single
    // missiles at star 3 switch sides too. It flips before the checks below, so the flash and the
    // switch happen even if no missile can be made.
    NextMissileMuzzle = 1 - NextMissileMuzzle;
    PlayFlash(launcher);
    GameScene* scene = GameScene::Instance();
    const std::shared_ptr<Engine::Layout>& layout = _MissileLayout;
    if (!scene || !layout) return;
    std::unique_ptr<MissileProjectile> missile = layout->InstantiateAs<MissileProjectile>();
    if (!missile) return;
    missile->Hit.Connect(this, &TurretProjectile::_OnMissileHit);
    Engine::Color modulate = missile->GetModulate();
    modulate.a = static_cast<float>(EffectOpacity);
    missile->SetModulate(modulate);
    // The scene takes ownership in the next step, so a plain pointer is kept to fire the missile
    // once it is in the tree.
    MissileProjectile* shot = missile.get();
    scene->AddChild(std::move(missile));
    const Engine::Vector2 from = Muzzles[launcher] ? Muzzles[launcher]->GetGlobalPosition() : GetGlobalPosition();
    shot->FireNonGuided(from, MissileTargetPosition);
}

void TurretProjectile::PlayFlash(int muzzle) {
    Engine::AnimatedSprite2D* flash = Flashes[muzzle];
    if (!flash) return;
    flash->SetVisible(true);
    flash->Play(FlashAnimation);
}

void TurretProjectile::_OnMissileHit(Creature* creature) { MissileHit.Emit(creature); }

void TurretProjectile::Remove() {
    // Missiles belong to the scene and can outlive the turret's stay; cutting the listeners first
    // keeps late hits from reaching them. They must connect again before the turret is used anew.
    MissileHit.DisconnectAll();
    TurretDeployment::Remove();
}
