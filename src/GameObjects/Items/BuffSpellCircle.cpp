/*
 * Shows a short burst of particles in a tinted circle that fades out and then removes itself.
 * Create instantiates the cached layout, gives the node to the running GameScene and starts it
 * through Display. The end of the animation frees the node, so the pointer Create returns must not
 * be kept beyond that.
 */
#include "GameObjects/Items/BuffSpellCircle.h"

#include "Engine/Canvas/Animation.h"
#include "Engine/Canvas/AnimationPlayer.h"
#include "Engine/Canvas/CpuParticles2D.h"
#include "Engine/Canvas/Polygon2D.h"
#include "Engine/Resources/Layout.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Scenes/GameScripts/GameScene.h"

namespace {
std::unique_ptr<Engine::Node> BuildBuffSpellCircle() {
    auto circle = std::make_unique<BuffSpellCircle>();
    circle->BuildParts();
    return circle;
}
CLATTERMOOR_REGISTER_LAYOUT(BuffSpellCircle::LayoutPath, BuildBuffSpellCircle);
} // namespace

void BuffSpellCircle::BuildParts() {
    SetZIndex(DrawOrder);
    SetZAsRelative(false);
    auto particles = std::make_unique<Engine::CpuParticles2D>("Particles");
    particles->SetAmount(16);
    particles->SetLifetime(0.5f);
    particles->SetOneShot(true);
    // Stays off until Display has set the position and scale.
    particles->SetEmitting(false);
    _Particles = particles.get();
    AddChild(std::move(particles));
    auto player = std::make_unique<Engine::AnimationPlayer>("AnimationPlayer");
    auto expand = std::make_shared<Engine::Animation>(ExpandSeconds, false);
    const int track = expand->AddValueTrack(".:modulate");
    expand->InsertKey(track, 0.0, Engine::Color(1.0f, 0.95f, 0.6f, 0.9f));
    expand->InsertKey(track, ExpandSeconds, Engine::Color(1.0f, 0.95f, 0.6f, 0.0f));
    player->AddAnimation("expand", expand);
    player->AnimationFinished.Connect(this, &BuffSpellCircle::_OnAnimationFinished);
    _Player = player.get();
    AddChild(std::move(player));
}

BuffSpellCircle* BuffSpellCircle::Create(Engine::Vector2 position, double radius) {
    GameScene* scene = GameScene::Instance();
    if (!scene) return nullptr;
    // A failed load leaves the cache null, so the next call tries again.
    if (!_Layout) _Layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    if (!_Layout) return nullptr;
    std::unique_ptr<Engine::Node> node = _Layout->Instantiate();
    auto* circle = dynamic_cast<BuffSpellCircle*>(node.get());
    if (!circle) return nullptr;
    // The scene takes ownership here; circle still points to the same object.
    scene->AddChild(std::move(node));
    circle->Display(position, radius);
    return circle;
}

void BuffSpellCircle::Display(Engine::Vector2 position, double radius) {
    SetGlobalPosition(position);
    // A radius of twice BaseSize.x gives a scale of 2 on both axes.
    const float s = static_cast<float>(radius / BaseSize.x);
    SetScale({s, s});
    if (_Player) _Player->Play("expand");
    if (_Particles) _Particles->SetEmitting(true);
}

void BuffSpellCircle::_OnAnimationFinished(const std::string& name) {
    (void)name;
    // Deferred because the signal comes from a child player, which an immediate delete would
    // destroy mid-call.
    QueueFree();
}
