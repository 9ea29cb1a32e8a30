/*
 * Builds and runs a one-shot blast sprite. A registered builder assembles the node with its sheet
 * and connects its end-of-animation signal; Create instantiates that layout through the resource
 * loader, sizes the copy to the radius and, by its flags, hands it to the running match and deals
 * the damage. Entering the tree starts picture and sound, and the end of the animation queues the
 * node for freeing. Damage is separate from the animation: a caller that turns immediate damage
 * off has to call InflictDamage itself.
 */
#include "GameObjects/Items/PowerUpAirSupportExplosion.h"

#include <memory>

#include "Engine/Canvas/SpriteFrames.h"
#include "Engine/Canvas/Texture.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/Items/PowerUps.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Scenes/GameScripts/GameScene.h"

namespace {
const Log& Logger() {
    static const Log log("PowerUpAirSupportExplosion");
    return log;
}

constexpr int SheetFrames = 8;
constexpr float FramesPerSecond = 16.0f;

std::unique_ptr<Engine::Node> BuildAirSupportExplosion() {
    auto explosion = std::make_unique<PowerUpAirSupportExplosion>();
    auto frames = std::make_shared<Engine::SpriteFrames>();
    frames->AddAnimation("explosion");
    // The node is freed by the animation's end, so the animation must not loop. Eight frames at 16
    // per second give a blast of half a second.
    frames->SetAnimationLoop("explosion", false);
    frames->SetAnimationSpeed("explosion", FramesPerSecond);
    // Without the sheet the animation stays at zero frames, which EnterTree tests for.
    if (auto sheet = Global::Resources().GetAs<Engine::Texture>(PowerUpAirSupportExplosion::SheetPath))
        frames->AddFramesFromSheet("explosion", sheet, SheetFrames, 1, SheetFrames);
    explosion->SetSpriteFrames(frames);
    explosion->AnimationFinished.Connect(explosion.get(), &PowerUpAirSupportExplosion::_OnAnimationFinished);
    return explosion;
}
CLATTERMOOR_REGISTER_LAYOUT(PowerUpAirSupportExplosion::LayoutPath, BuildAirSupportExplosion);
} // namespace

PowerUpAirSupportExplosion::PowerUpAirSupportExplosion() : Engine::AnimatedSprite2D("PowerUpAirSupportExplosion") {
    SetTopLevel(true);
    SetZIndex(Global::Z_Units + 1);
}

PowerUpAirSupportExplosion* PowerUpAirSupportExplosion::Create(Engine::Vector2 position, double damage, double radius,
                                                               bool add_to_world, bool inflict_damage_now) {
    GameScene* match = GameScene::Instance();
    // Tested before anything is built. Without add_to_world the match is not used here, so its
    // absence is no obstacle.
    if (add_to_world && !match) return nullptr;
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<PowerUpAirSupportExplosion> made = layout ? layout->InstantiateAs<PowerUpAirSupportExplosion>() : nullptr;
    if (!made) {
        Logger().Error("The layout {} gives no air-support explosion", LayoutPath);
        return nullptr;
    }
    // Taken before the move below, which leaves the owning pointer empty.
    PowerUpAirSupportExplosion* explosion = made.get();
    explosion->SetGlobalPosition(position);
    explosion->Damage = damage;
    explosion->Radius = radius;
    // The default radius of 150 gives 150 / 48 = 3.125.
    const float scale = static_cast<float>(radius / ArtRadius);
    explosion->SetScale({scale, scale});
    if (add_to_world) {
        match->AddChild(std::move(made));
        explosion->SetGlobalPosition(position);
    } else {
        // The caller takes it: it is theirs to free.
        (void)made.release();
    }
    // Comes after the placing, because InflictDamage centres its search on the node's global
    // position.
    if (inflict_damage_now) explosion->InflictDamage();
    return explosion;
}

void PowerUpAirSupportExplosion::PrepareArt() {
    // The loader keeps the layout and its sheet; the one made here only draws them.
    if (auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath)) (void)layout->Instantiate();
}

void PowerUpAirSupportExplosion::InflictDamage() {
    GameScene* match = GameScene::Instance();
    if (!match) return;
    // The bonus is read when the blast hits, not when it is made: 20 damage with a bonus of 1.0
    // becomes 40.
    const double damage = Damage * (1.0 + PowerUps::CarriageDamageBonusPercent);
    // A blast without damage (air support called while no ordinary creature lived) harms no one:
    // the intake would round a zero hit on armour up to 1.
    if (!(damage > 0.0)) return;
    for (Creature* creature : match->GetCreaturesInRadius(GetGlobalPosition(), Radius)) {
        // Taken before the hit, since the damage numbers are shown after it, when the creature may
        // be dead.
        const CreatureRef victim(creature);
        // Worked out afresh from the shared damage, so one creature's increase does not carry over
        // to the next.
        const double amount = creature->ApplyDamageIncrease(damage);
        creature->InflictDamage(amount, false, {}, DamageSource);
        GameScene::ShowDamageNumbers(victim, GameScene::DamageSource::Player, amount);
    }
}

void PowerUpAirSupportExplosion::EnterTree() {
    Engine::AnimatedSprite2D::EnterTree();
    // Without its picture there is no animation to end: it goes at the end of the frame.
    if (!GetSpriteFrames() || GetSpriteFrames()->GetFrameCount("explosion") == 0) {
        QueueFree();
        return;
    }
    Play("explosion");
    GameScene::PlayGameSfx(SoundPath, GetGlobalPosition());
}

void PowerUpAirSupportExplosion::_OnAnimationFinished() { QueueFree(); }
