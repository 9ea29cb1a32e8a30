/*
 * Simulates a throw on a flat map by keeping height apart from ground movement: the physics body
 * moves only by ground_velocity, while height_offset and height_velocity are plain numbers that
 * drive the bounces and the shadow. Fire sets up both parts, and PhysicsProcess advances them
 * until a collision or the fuse calls Detonate. From then on the exploding flag stops the flight,
 * and the grenade stays in the tree as the parent of its explosion sprite until that animation
 * ends and removes it.
 */
#include "GameObjects/Projectiles/Types/GrenadeProjectile.h"

#include <cmath>
#include <memory>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Physics/CollisionShape2D.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/ShotArt.h"
#include "Global/Collision.h"
#include "Global/GameConfig.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Scenes/GameScripts/GameScene.h"

namespace {
std::unique_ptr<Engine::Node> BuildGrenadeProjectile() {
    auto grenade = std::make_unique<GrenadeProjectile>();
    ShotArt::AddSprite(*grenade, "Sprite", ShotArt::Grenade);
    grenade->Shadow = ShotArt::AddSprite(*grenade, "Shadow", ShotArt::Shadow);
    // Puts the shadow beneath the grenade's own sprite.
    grenade->Shadow->SetZIndex(-1);
    grenade->AddChild(new Engine::CollisionShape2D(Engine::Shape2D::Circle(5.0f)));
    return grenade;
}
CLATTERMOOR_REGISTER_LAYOUT(GrenadeProjectile::LayoutPath, BuildGrenadeProjectile);

std::unique_ptr<Engine::Node> BuildGrenadeExplosion() {
    const std::shared_ptr<Engine::SpriteFrames> frames =
        ShotArt::Sheet(ShotArt::SmallExplosion, 8, {{"default", 0, 8, 16.0f}});
    auto sprite = std::make_unique<Engine::AnimatedSprite2D>("GrenadeExplosion");
    sprite->SetSpriteFrames(frames);
    sprite->SetAnimation("default");
    return sprite;
}
CLATTERMOOR_REGISTER_LAYOUT(GrenadeProjectile::ExplosionLayoutPath, BuildGrenadeExplosion);
} // namespace

GrenadeProjectile::GrenadeProjectile() : ProjectileBase("GrenadeProjectile") {
    SetCollisionLayer(Collision::Bit(Collision::AllyProjectiles));
    SetCollisionMask(Collision::Bit(Collision::Creatures));
    SetPhysicsProcess(true);
}

// At 45 degrees both parts are equal: a distance of 200 gives v = sqrt(200 * 800) = 400, so about
// 283 each. The cap of 650 is reached at 650 * 650 / 800, about 528; longer throws keep that speed
// and come down short of their aim before bouncing. A negative distance counts as zero.
std::pair<double, double> GrenadeProjectile::CalculateInitialVelocities(double distance) {
    // The range formula of a throw from the ground: d = v^2 sin(2a) / g, with 2a = 90 degrees.
    const double v = std::min(std::sqrt(std::max(distance, 0.0) * -c_Gravity / std::sin(2.0 * c_InitialArcAngleRad)), c_InitialSpeed);
    return {v * std::cos(c_InitialArcAngleRad), v * std::sin(c_InitialArcAngleRad)};
}

void GrenadeProjectile::Fire(Engine::Vector2 start, Creature* target, Engine::Vector2 predicted) {
    const Engine::Vector2 aim = AimPoint(target, predicted);
    SetGlobalPosition(start);
    LookAt(aim);
    const auto [horizontal, vertical] = CalculateInitialVelocities(start.DistanceTo(aim));
    ground_velocity = (aim - start).Normalized() * static_cast<float>(horizontal);
    height_velocity = vertical;
    // The formula assumes a throw from the ground, so this starting height of 50 carries the first
    // landing somewhat past the computed distance.
    height_offset = 50.0;
    bounces = 0;
    blow_up_timer = 0.0;
    exploding = false;
    AfterFire();
}

void GrenadeProjectile::PhysicsProcess(double delta) {
    // The grenade outlives its blast while the effect plays; this check keeps it from moving or
    // detonating again.
    if (exploding || IsRemoved()) return;
    const double s = delta * GameVars::GameSpeed;
    height_velocity += c_Gravity * s;
    height_offset += height_velocity * s;
    if (height_offset <= 0.0) {
        height_offset = 0.0;
        // Counts steps that touch the ground, so it keeps rising at rest, where gravity pulls the
        // height below zero anew on each step. The third contact already rests, which leaves at
        // most two rebounds: landing at 400 leaves at 200, landing at 200 leaves at 100, and the
        // next contact stops it.
        ++bounces;
        if (bounces >= c_MaxBounces || std::abs(height_velocity) <= c_StopBouncingThreshold) {
            // At rest: the fuse burns.
            height_velocity = 0.0;
            blow_up_timer += s;
            if (blow_up_timer >= c_BlowUpAfterSeconds) {
                Detonate();
            }
            // Leaving here skips the movement and its collision test, so a resting grenade goes
            // off by its fuse alone.
            return;
        }
        height_velocity = -height_velocity * c_BounceDampening;
        ground_velocity *= static_cast<float>(c_BounceDampening);
        if (std::abs(ground_velocity.x) <= 0.5f && std::abs(ground_velocity.y) <= 0.5f) ground_velocity = {};
    }
    // The shadow is 1.3 times its size at height 50 and shrinks to 1.0 on the ground.
    const float shadowScale = static_cast<float>(1.0 + (height_offset / 50.0) * 0.3);
    if (Shadow) Shadow->SetScale({shadowScale, shadowScale});
    Rotate(static_cast<float>(ground_velocity.Length() * c_RotationMultiplier * s));
    if (ground_velocity == Engine::Vector2{}) return;
    if (MoveAndCollide(ground_velocity * static_cast<float>(s))) {
        Detonate();
        return;
    }
    if (Shadow) Shadow->SetGlobalPosition(GetGlobalPosition() + Engine::Vector2{0.0f, static_cast<float>(height_offset / 4.0)});
}

void GrenadeProjectile::Explode() {
    exploding = true;
    // The effect becomes a child of the grenade, so the spin gathered in flight would tilt it too.
    SetRotation(0.0f);
    ground_velocity = {};
    const auto layout = Global::Resources().GetAs<Engine::Layout>(ExplosionLayoutPath);
    if (layout) {
        if (auto made = layout->InstantiateAs<Engine::AnimatedSprite2D>()) {
            // A borrowed pointer: ownership passes to the tree with the release below. It stays
            // null when the layout or the sprite can't be made, which Detonate relies on.
            explosion = made.get();
            explosion->SetScale(Engine::Vector2{BaseGrenadeExplosionScaling, BaseGrenadeExplosionScaling} + AddExplosionScale);
            explosion->SetZIndex(Global::Z_Units + 1);
            if (Global::Config().GetValue("low_effects_mode", "Display", false).AsBool(false)) {
                Engine::Color c = explosion->GetModulate();
                c.a = LowEffectsOpacity;
                explosion->SetModulate(c);
            }
            explosion->AnimationFinished.Connect(this, &GrenadeProjectile::_OnExplosionFinished);
            AddChild(made.release());
            explosion->Play();
        }
    }
    GameScene::PlayGameSfx(ExplosionSound, GetGlobalPosition(), true);
}

void GrenadeProjectile::Detonate() {
    Explode();
    Impact.Emit(GetGlobalPosition());
    // Without its effect nothing would end the grenade.
    if (!explosion) Remove();
}

// Clears the pointer once the sprite is queued for deletion, so nothing here reaches it
// afterwards.
void GrenadeProjectile::_OnExplosionFinished() {
    if (explosion) {
        explosion->Stop();
        explosion->QueueFree();
        explosion = nullptr;
    }
    Remove();
}
