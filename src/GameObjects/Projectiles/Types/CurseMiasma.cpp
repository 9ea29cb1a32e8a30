/*
 * Registers a builder for the cloud under its layout path and gives the curse strike one call,
 * Create, that places, scales and tints an instance and adds it to the match. After that the cloud
 * runs by itself: the autoplayed fade and the life set in the constructor both lead to its end,
 * and no collision or damage passes through it.
 */
#include "GameObjects/Projectiles/Types/CurseMiasma.h"

#include <memory>

#include "Engine/Canvas/Animation.h"
#include "Engine/Canvas/AnimationPlayer.h"
#include "Engine/Canvas/Sprite2D.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Projectiles/Types/ShotArt.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Scenes/GameScripts/GameScene.h"

namespace {
// The cloud's fade, a little longer than its life: the life ends it unless time runs slow.
constexpr double FadeSeconds = 1.1;

std::unique_ptr<Engine::Node> BuildCurseMiasma() {
    auto cloud = std::make_unique<CurseMiasma>();
    // A 300-pixel picture: a cloud of radius 150 at scale 1.
    ShotArt::AddSprite(*cloud, "Sprite", CurseMiasma::Picture);
    auto* player = cloud->AddNew<Engine::AnimationPlayer>("AnimationPlayer");
    auto fade = std::make_shared<Engine::Animation>(FadeSeconds, false);
    // The keys write the sprite's colour, not the cloud's, so the opacity that Create puts on the
    // cloud itself is not overwritten by the fade.
    const int track = fade->AddValueTrack("Sprite:modulate");
    fade->InsertKey(track, 0.0, Engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
    fade->InsertKey(track, 0.3, Engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    fade->InsertKey(track, FadeSeconds, Engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
    player->AddAnimation(CurseMiasma::FadeAnimation, fade);
    player->SetAutoplay(CurseMiasma::FadeAnimation);
    player->AnimationFinished.Connect(cloud.get(), &CurseMiasma::_OnAnimationFinished);
    return cloud;
}
CLATTERMOOR_REGISTER_LAYOUT(CurseMiasma::LayoutPath, BuildCurseMiasma);

const std::shared_ptr<Engine::Layout>& CloudLayout() {
    static const std::shared_ptr<Engine::Layout> layout = Global::Resources().GetAs<Engine::Layout>(CurseMiasma::LayoutPath);
    return layout;
}
} // namespace

CurseMiasma::CurseMiasma() : ProjectileBase("CurseMiasma") {
    SetTimeToLiveSeconds(LifeSeconds);
    SetZIndex(Global::Z_OnFloor);
    SetCollisionLayer(0);
    SetCollisionMask(0);
}

CurseMiasma* CurseMiasma::Create(Engine::Vector2 position, double radius, double opacity) {
    GameScene* scene = GameScene::Instance();
    if (!scene) return nullptr;
    const std::shared_ptr<Engine::Layout>& layout = CloudLayout();
    std::unique_ptr<CurseMiasma> cloud = layout ? layout->InstantiateAs<CurseMiasma>() : nullptr;
    if (!cloud) return nullptr;
    cloud->SetPosition(position);
    // The picture's radius is 150 at scale 1, so a strike of radius 225 gives a scale of 1.5.
    const float scale = static_cast<float>(radius / BaseRadius);
    cloud->SetScale({scale, scale});
    Engine::Color modulate = cloud->GetModulate();
    modulate.a = static_cast<float>(opacity);
    cloud->SetModulate(modulate);
    // Taken before the move empties the owning pointer. The scene owns the cloud from then on, so
    // the returned pointer dangles once the cloud is gone.
    CurseMiasma* raw = cloud.get();
    scene->AddChild(std::move(cloud));
    return raw;
}

void CurseMiasma::EnterTree() {
    ProjectileBase::EnterTree();
    SetVisible(true); // never fired, so shown here
}

void CurseMiasma::_OnAnimationFinished(const std::string& animation) {
    if (animation == FadeAnimation) Remove();
}
