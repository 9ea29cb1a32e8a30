/*
 * Carries a lobbed ball from throw to splash. FireWith sets a ground velocity and a separate
 * height, and Process advances both until the height runs out or a body is met. Either end goes
 * through HandleImpact, which leaves the pit and starts the splash, and the splash's finished
 * signal then removes the ball. The layout builder fills in the part pointers and connects that
 * signal; the flight and impact code tolerates null parts.
 */
#include "GameObjects/Projectiles/Types/SlimeProjectile.h"

#include <memory>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Core/Tween.h"
#include "Engine/Physics/CollisionShape2D.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/ShotArt.h"
#include "GameObjects/Projectiles/Types/SlimePit.h"
#include "Global/Collision.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Scenes/GameScripts/GameScene.h"

namespace {
std::unique_ptr<Engine::Node> BuildSlimeProjectile() {
    auto ball = std::make_unique<SlimeProjectile>();
    ball->Slime = ShotArt::AddAnimated(*ball, "Slime", ShotArt::Sheet(ShotArt::SlimeBall, 1, {{"default", 0, 1, 1.0f}}), "default");
    ball->Slime->SetVisible(true);
    ball->Shadow = ShotArt::AddSprite(*ball->Slime, "Shadow", ShotArt::Shadow);
    ball->Shadow->SetZIndex(-1);
    ball->Explosion = ShotArt::AddAnimated(*ball, "Explosion", ShotArt::Sheet(ShotArt::SlimeSplat, 6, {{"default", 0, 6, 15.0f}}), "default");
    ball->Explosion->AnimationFinished.Connect(ball.get(), &SlimeProjectile::_OnExplosionAnimationFinished);
    ball->AddChild(new Engine::CollisionShape2D(Engine::Shape2D::Circle(6.0f)));
    return ball;
}
CLATTERMOOR_REGISTER_LAYOUT(SlimeProjectile::LayoutPath, BuildSlimeProjectile);
} // namespace

SlimeProjectile::SlimeProjectile() : ProjectileBase("SlimeProjectile") {
    SetCollisionLayer(Collision::Bit(Collision::AllyProjectiles));
    SetCollisionMask(Collision::Bit(Collision::Creatures));
    SetZIndex(Global::Z_Units + 1);
    // The pit comes with the ball, so the first splash does not wait for it.
    (void)Global::Resources().GetAs<Engine::Layout>(SlimePit::LayoutPath);
}

void SlimeProjectile::FireWith(double areaOfEffect, double starMultiplier, Engine::Vector2 start, Creature* target,
                               Engine::Vector2 predicted) {
    const Engine::Vector2 aim = AimPoint(target, predicted);
    SetGlobalPosition(start);
    // Only the direction of the aim counts: a farther target makes the throw neither faster nor
    // longer.
    Velocity = (aim - start).Normalized() * static_cast<float>(Speed);
    HeightOffset = 50.0;
    HeightVelocity = 400.0;
    Impacted = false;
    // Growth relative to the base area: 292.5 / 195 - 1 = 0.5, which CreateSlimePit adds to both
    // axes, so a pit scale of 1 becomes 1.5.
    const float growth = static_cast<float>(areaOfEffect / c_BaseAreaOfEffect - 1.0);
    BonusSlimePitScaling = {growth, growth};
    SlowPercent = SlowPercentFor(starMultiplier);
    AfterFire();
}

void SlimeProjectile::Process(double delta) {
    if (Impacted || IsRemoved()) return;
    HeightVelocity += c_Gravity * delta * GameVars::GameSpeed;
    HeightOffset += HeightVelocity * delta;
    // Landing is tested before the ground move, so the pit appears where the previous frame left
    // the ball.
    if (HeightOffset <= 0.0) {
        HandleImpact();
        return;
    }
    if (Shadow) {
        // At height 50 the shadow has scale 1.3 and offset 12.5; both shrink toward 1 and 0 as the
        // ball comes down.
        const float scale = static_cast<float>(1.0 + (HeightOffset / 50.0) * 0.3);
        Shadow->SetScale({scale, scale});
        Shadow->SetPosition({0.0f, static_cast<float>(HeightOffset / 4.0)});
    }
    if (MoveAndCollide(Velocity * static_cast<float>(delta))) HandleImpact();
}

void SlimeProjectile::HandleImpact() {
    // A second call must do nothing, or the ball would leave two pits and report twice.
    if (Impacted) return;
    Impacted = true;
    HeightOffset = 0.0;
    Velocity = {};
    if (Slime) Slime->SetVisible(false);
    if (Explosion) {
        Explosion->SetVisible(true);
        Explosion->Play();
        Explosion->CreateTween()->TweenProperty(Explosion, "modulate", Engine::Color(1, 1, 1, 0), FadeSeconds);
    }
    CreateSlimePit();
    GameScene::PlayGameSfx(HitSound, GetGlobalPosition(), true);
    // Emitted after the pit was added, so a listener already finds it in the scene. A pit that
    // could not be made does not hold back the sound or the report.
    Impact.Emit(GetGlobalPosition());
    if (!Explosion) Remove(); // no splash to wait for
}

SlimePit* SlimeProjectile::CreateSlimePit() {
    const auto layout = Global::Resources().GetAs<Engine::Layout>(SlimePit::LayoutPath);
    GameScene* scene = GameScene::Instance();
    if (!layout || !scene) return nullptr;
    auto made = layout->InstantiateAs<SlimePit>();
    if (!made) return nullptr;
    SlimePit* pit = made.get();
    // All values are set before AddChild, so they are in place when the pit enters the tree.
    pit->TargetAlpha = TargetAlpha;
    pit->MaxAlpha = MaxAlpha;
    pit->SetGlobalPosition(GetGlobalPosition());
    pit->SetScale(pit->GetScale() + BonusSlimePitScaling);
    pit->SetSlowPercent(SlowPercent);
    // The scene takes the pit over here; the returned pointer does not own it.
    scene->AddChild(made.release());
    return pit;
}

void SlimeProjectile::_OnExplosionAnimationFinished() {
    if (Explosion) Explosion->SetVisible(false);
    Remove();
}
