/*
 * Builds a ring whose growth and fade are one timed animation, and lets that animation decide how
 * long the ring lives. The registered builder wires the player's finished signal to the handler,
 * Create places an instance in the running match, and entering the tree starts playback. The
 * position is set before the node is added, so the ring is already in place when it starts to
 * play.
 */
#include "GameObjects/Items/PhoenixNova.h"

#include <memory>

#include "Engine/Canvas/Animation.h"
#include "Engine/Canvas/AnimationPlayer.h"
#include "Engine/Canvas/Painter.h"
#include "Engine/Resources/Layout.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Scenes/GameScripts/GameScene.h"

namespace {
constexpr const char* ExpandAnimation = "phoenix_nova_expand";
constexpr double ExpandSeconds = 0.6;

// A ring of fire that grows from nothing to the nova's reach and fades.
std::unique_ptr<Engine::Node> BuildNova() {
    auto nova = std::make_unique<PhoenixNova>();
    nova->SetDrawCallback([](Engine::Painter& p) {
        p.DrawArc({0, 0}, 100.0f, 0.0f, 6.2832f, 48, Engine::Color(1.0f, 0.55f, 0.1f, 1.0f), 8.0f);
    });
    auto* player = nova->AddNew<Engine::AnimationPlayer>("AnimationPlayer");
    auto expand = std::make_shared<Engine::Animation>(ExpandSeconds, false);
    const int scale = expand->AddValueTrack(".:scale");
    // The arc is drawn at radius 100 and only the scale is animated, so the ring grows from radius
    // 5 (100 x 0.05) to 1000 (100 x 10).
    expand->InsertKey(scale, 0.0, Engine::Vector2(0.05f, 0.05f));
    expand->InsertKey(scale, ExpandSeconds, Engine::Vector2(10.0f, 10.0f));
    const int fade = expand->AddValueTrack(".:modulate");
    expand->InsertKey(fade, 0.0, Engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    expand->InsertKey(fade, ExpandSeconds, Engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
    player->AddAnimation(ExpandAnimation, expand);
    player->AnimationFinished.Connect(nova.get(), &PhoenixNova::_OnAnimationFinished);
    return nova;
}
CLATTERMOOR_REGISTER_LAYOUT(PhoenixNova::LayoutPath, BuildNova);
} // namespace

PhoenixNova::PhoenixNova() : Engine::Node2D("PhoenixNova") { SetZIndex(Global::Z_DamageNumbers - 1); }

PhoenixNova* PhoenixNova::Create(Engine::Vector2 point) {
    GameScene* scene = GameScene::Instance();
    if (!scene) return nullptr;
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<PhoenixNova> nova = layout ? layout->InstantiateAs<PhoenixNova>() : nullptr;
    if (!nova) return nullptr;
    // Ownership moves to the scene in AddChild, so the plain pointer is taken first. The caller
    // must not delete it, and it dangles once the animation has ended and the node is freed.
    PhoenixNova* raw = nova.get();
    raw->SetPosition(point);
    scene->AddChild(std::move(nova));
    return raw;
}

void PhoenixNova::EnterTree() {
    Engine::Node2D::EnterTree();
    if (auto* player = GetNode<Engine::AnimationPlayer>("AnimationPlayer", true)) player->Play(ExpandAnimation);
}

void PhoenixNova::_OnAnimationFinished(const std::string& name) {
    if (name == ExpandAnimation) QueueFree();
}
