/*
 * Builds the beam's parts once as a registered layout, then hands out instances of it through
 * Create. Entering the tree fixes the beam's end: the objective's position is read there and not
 * followed afterwards. Width changes go through SetWidth, which keeps the line and its glow in
 * step.
 */
#include "Util/Effects/ChannelerLaser.h"

#include <algorithm>
#include <memory>

#include "Engine/Canvas/CpuParticles2D.h"
#include "Engine/Canvas/Line2D.h"
#include "Engine/Resources/Layout.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Scenes/GameScripts/GameScene.h"

namespace {
std::unique_ptr<Engine::Node> BuildChannelerLaser() {
    auto laser = std::make_unique<ChannelerLaser>();
    laser->BuildParts();
    return laser;
}
CLATTERMOOR_REGISTER_LAYOUT(ChannelerLaser::LayoutPath, BuildChannelerLaser);
} // namespace

void ChannelerLaser::BuildParts() {
    SetZIndex(DrawOrder);
    SetZAsRelative(false);
    auto glow = std::make_unique<Engine::Line2D>("Glow");
    glow->SetDefaultColor({0.75f, 0.3f, 1.0f, 0.45f});
    // The children belong to this node once added; the raw pointers only look at them and are null
    // until BuildParts has run, hence the checks elsewhere.
    _Glow = glow.get();
    AddChild(std::move(glow));
    auto beam = std::make_unique<Engine::Line2D>("Beam");
    beam->SetDefaultColor({0.95f, 0.8f, 1.0f, 1.0f});
    _Beam = beam.get();
    AddChild(std::move(beam));
    const auto emitter = [this](const char* name, int amount) {
        auto particles = std::make_unique<Engine::CpuParticles2D>(name);
        particles->SetAmount(amount);
        particles->SetLifetime(0.4f);
        particles->SetEmitting(false);
        Engine::CpuParticles2D* raw = particles.get();
        AddChild(std::move(particles));
        return raw;
    };
    _Muzzle = emitter("Muzzle", 8);
    _Impact = emitter("Impact", 12);
    _Along = emitter("Along", 10);
    // Comes after both lines exist, since SetWidth skips a missing one: the beam starts at 2 and
    // the glow at 3.
    SetWidth(StartingWidth);
}

std::unique_ptr<ChannelerLaser> ChannelerLaser::Create() {
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    if (!layout) return nullptr;
    std::unique_ptr<Engine::Node> node = layout->Instantiate();
    auto* laser = dynamic_cast<ChannelerLaser*>(node.get());
    if (!laser) return nullptr;
    // Ownership is given up only after the cast has succeeded, so a layout with another root is
    // still destroyed by `node`.
    node.release();
    return std::unique_ptr<ChannelerLaser>(laser);
}

void ChannelerLaser::EnterTree() {
    Engine::Node2D::EnterTree();
    _Target = GameScene::GetObjectivePosition();
    // Drawn in the parent's space from the channeler (this node's origin) to the objective.
    const Engine::Vector2 to = _Target - GetGlobalPosition();
    for (Engine::Line2D* line : {_Beam, _Glow})
        if (line) line->SetPoints({{0.0f, 0.0f}, to});
    if (_Impact) _Impact->SetPosition(to);
    if (_Along) _Along->SetPosition(to * 0.5f);
    for (Engine::CpuParticles2D* p : {_Muzzle, _Impact})
        if (p) p->SetEmitting(true);
}

void ChannelerLaser::IncrementWidth() { SetWidth(_Width + 1); }

void ChannelerLaser::SetWidth(int width) {
    // At the top width of 7 a further step asks for 8 and is held at 7, with the glow at 8.
    _Width = std::clamp(width, MinWidth, MaxWidth);
    if (_Beam) _Beam->SetWidth(static_cast<float>(_Width));
    if (_Glow) _Glow->SetWidth(static_cast<float>(_Width + 1));
}
