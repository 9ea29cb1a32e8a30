/*
 * Delivers a hit without any flight or collision: Fire places the touch on its creature, starts
 * the animation and emits Hit directly. Process then keeps it on the creature, and the end of the
 * animation removes it, so the animation serves as its lifetime.
 */
#include "GameObjects/Projectiles/Types/MidasProjectile.h"

#include <memory>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "Global/Global.h"

namespace {
std::unique_ptr<Engine::Node> BuildMidasProjectile() {
    auto touch = std::make_unique<MidasProjectile>();
    // Built once and shared by all touches. The six frames hold no texture and serve as a timer:
    // at 12 frames a second they last half a second. Looping must stay off, or the end that
    // removes the touch would not come.
    static const std::shared_ptr<Engine::SpriteFrames> frames = [] {
        auto f = std::make_shared<Engine::SpriteFrames>();
        f->AddAnimation(MidasProjectile::TouchAnimation);
        for (int i = 0; i < 6; ++i) f->AddFrame(MidasProjectile::TouchAnimation, nullptr);
        f->SetAnimationSpeed(MidasProjectile::TouchAnimation, 12.0f);
        f->SetAnimationLoop(MidasProjectile::TouchAnimation, false);
        return f;
    }();
    auto* sprite = touch->AddNew<Engine::AnimatedSprite2D>("AnimatedSprite2D");
    sprite->SetSpriteFrames(frames);
    sprite->SetAnimation(MidasProjectile::TouchAnimation);
    touch->Sprite = sprite;
    sprite->AnimationFinished.Connect(touch.get(), &MidasProjectile::_AnimationFinished);
    return touch;
}
CLATTERMOOR_REGISTER_LAYOUT(MidasProjectile::LayoutPath, BuildMidasProjectile);
} // namespace

MidasProjectile::MidasProjectile() : ProjectileBase("MidasProjectile") {
    // No layer and no mask, so physics neither finds the touch nor reports contacts to it.
    SetCollisionLayer(0);
    SetCollisionMask(0);
    SetZIndex(Global::Z_Units + 1);
}

void MidasProjectile::Fire(Creature* creature) {
    target = creature;
    if (creature) SetGlobalPosition(creature->GetGlobalPosition());
    if (Sprite) Sprite->Play(TouchAnimation);
    if (creature) {
        Hit.Emit(creature);
        // A listener of Hit may have removed the touch already; the rest of the firing is then
        // skipped. Without a creature there is no Hit, but the animation still plays out.
        if (IsRemoved()) return;
    }
    AfterFire();
}

void MidasProjectile::Process(double) {
    // Replaces the life countdown: the touch ends with its animation.
    if (Creature* creature = target.Get(); creature && creature->IsAlive()) SetGlobalPosition(creature->GetGlobalPosition());
}

void MidasProjectile::_AnimationFinished() { Remove(); }
