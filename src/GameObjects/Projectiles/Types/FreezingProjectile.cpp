/*
 * Flies a shot along a straight line on a timer and turns it into an ice burst. Fire works out the
 * direction and the flight time, Process counts that time down while moving, and either the end of
 * the time or a collision leads to CreateExplosion. The shot node then lives on, hidden and still,
 * as the parent of the burst until the animation's end removes both. The impacted flag separates
 * the two phases and lets a flight burst only once.
 */
#include "GameObjects/Projectiles/Types/FreezingProjectile.h"

#include <memory>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Canvas/SpriteFrames.h"
#include "Engine/Canvas/Texture.h"
#include "Engine/Physics/CollisionShape2D.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Core/Tween.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/ShotArt.h"
#include "Global/Collision.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Scenes/GameScripts/GameScene.h"

namespace {
std::unique_ptr<Engine::Node> BuildFreezingProjectile() {
    auto shot = std::make_unique<FreezingProjectile>();
    ShotArt::AddSprite(*shot, "Sprite", ShotArt::FreezingShot);
    shot->AddChild(new Engine::CollisionShape2D(Engine::Shape2D::Circle(6.0f)));
    return shot;
}
CLATTERMOOR_REGISTER_LAYOUT(FreezingProjectile::LayoutPath, BuildFreezingProjectile);

// Every burst shows the same frames of the same sheet: they are built once and shared while any
// burst holds them, and built again when the cache holds another sheet (or none) than theirs.
std::shared_ptr<Engine::SpriteFrames> IceBurstFrames() {
    // Weak references leave ownership with the bursts, so the frames go when the last burst lets
    // go of them.
    static std::weak_ptr<Engine::SpriteFrames> shared;
    static std::weak_ptr<Engine::Texture> sheetOfShared;
    static bool sharedHasSheet = false;
    const auto sheet = Global::Resources().GetAs<Engine::Texture>(ShotArt::IceBurst);
    if (auto frames = shared.lock()) {
        // The flag is needed because a freed sheet and no sheet at all both lock to null. Without
        // it, frames built from a sheet since freed would pass for frames built without one.
        if (sheet ? sharedHasSheet && sheetOfShared.lock() == sheet : !sharedHasSheet) return frames;
    }
    // Eight frames at 16 a second last 0.5 s, the same as FadeSeconds. The animation has to come
    // to an end, as that is what removes the shot.
    auto frames = ShotArt::Sheet(ShotArt::IceBurst, 8, {{"default", 0, 8, 16.0f}});
    shared = frames;
    sheetOfShared = sheet;
    sharedHasSheet = sheet != nullptr;
    return frames;
}

std::unique_ptr<Engine::Node> BuildFreezingExplosion() {
    auto burst = std::make_unique<Engine::AnimatedSprite2D>("FreezingExplosion");
    burst->SetSpriteFrames(IceBurstFrames());
    burst->SetAnimation("default");
    return burst;
}
CLATTERMOOR_REGISTER_LAYOUT(FreezingProjectile::ExplosionLayoutPath, BuildFreezingExplosion);
} // namespace

FreezingProjectile::FreezingProjectile() : ProjectileBase("FreezingProjectile") {
    SetCollisionLayer(Collision::Bit(Collision::AllyProjectiles));
    SetCollisionMask(Collision::Bit(Collision::Creatures));
}

void FreezingProjectile::Fire(Engine::Vector2 start, Creature* target, Engine::Vector2 predicted) {
    GameScene::PlayGameSfx(FireSound, start, true);
    const Engine::Vector2 aim = AimPoint(target, predicted);
    SetGlobalPosition(start);
    // A distance of 900 units gives 2 s. If the start is the aim point the time is 0 and the first
    // Process call bursts the shot.
    TravelTimeLeft = static_cast<double>(start.DistanceTo(aim)) / InitialSpeed;
    Velocity = (aim - start).Normalized() * static_cast<float>(InitialSpeed);
    impacted = false;
    AfterFire();
}

void FreezingProjectile::Process(double delta) {
    if (impacted || IsRemoved()) return;
    TravelTimeLeft -= delta;
    // Time is checked before the move, so on the last frame the shot bursts where it stands. At 60
    // frames a second one step is 7.5 units.
    if (TravelTimeLeft <= 0.0) {
        CreateExplosion();
        return;
    }
    if (MoveAndCollide(Velocity * static_cast<float>(delta))) CreateExplosion();
}

void FreezingProjectile::CreateExplosion() {
    if (impacted) return;
    // Set before any signal goes out, so a listener that calls back in cannot start a second
    // burst.
    impacted = true;
    if (auto* shot = dynamic_cast<Engine::Node2D*>(GetNodeOrNull("Sprite"))) shot->SetVisible(false);
    const auto layout = Global::Resources().GetAs<Engine::Layout>(ExplosionLayoutPath);
    if (layout) {
        if (auto made = layout->InstantiateAs<Engine::AnimatedSprite2D>()) {
            explosion = made.get();
            // The addition is per axis: an extra (1, 1) gives a scale of 4, not a multiple of 3.
            explosion->SetScale(Engine::Vector2{DefaultExplosionScale, DefaultExplosionScale} + AdditionalExplosionScale);
            explosion->AnimationFinished.Connect(this, &FreezingProjectile::_OnExplosionFinished, Engine::ConnectOneShot);
            // The shot takes ownership here; explosion remains a plain pointer to its child. The
            // child joins the tree before its tween is made and before it plays.
            AddChild(made.release());
            explosion->CreateTween()->TweenProperty(explosion, "modulate", Engine::Color(1, 1, 1, 0), FadeSeconds);
            explosion->Play();
        }
    }
    GameScene::PlayGameSfx(ExplosionSound, GetGlobalPosition());
    Impact.Emit(GetGlobalPosition());
    // Without a burst no AnimationFinished would ever arrive, and the hidden shot would stay for
    // good.
    if (!explosion) Remove(); // no effect to wait for
}

void FreezingProjectile::_OnExplosionFinished() {
    if (explosion) {
        // The free is deferred because this runs inside the burst's own signal.
        explosion->QueueFree();
        explosion = nullptr;
    }
    Remove();
}
