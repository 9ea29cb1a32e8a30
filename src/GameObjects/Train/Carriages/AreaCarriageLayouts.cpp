// The unit layouts of the carriages that act on an area or through objects they put on the
// field: the curse's "Sprite" (plays "active" on each attack and counts its loops back to
// "default"), the earthbreaker's, the mine layer's and the two turret carriages' plain "Sprite", the elementalist's
// "StaffPoint" with its casting sprite ("cast", hidden between casts), and the pulsing carriage's
// full-screen "Shockwave" rectangle drawn by the shockwave effect, with one animation a star
// band ("pbaoe_shockwave_1" .. "_4") that widens the ring; the carriage plays it backwards so the
// ring closes in on the train.
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Canvas/Animation.h"
#include "Engine/Canvas/AnimationPlayer.h"
#include "Engine/Canvas/Material.h"
#include "Engine/Canvas/Node2D.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/ColorRect.h"
#include "GameObjects/Train/Carriages/Curse.h"
#include "GameObjects/Train/Carriages/Earthbreaker.h"
#include "GameObjects/Train/Carriages/Elementalist.h"
#include "GameObjects/Train/Carriages/Flameturret.h"
#include "GameObjects/Train/Carriages/MineLayer.h"
#include "GameObjects/Train/Carriages/Pulsing.h"
#include "GameObjects/Train/Carriages/Turret.h"

namespace {

std::shared_ptr<Engine::SpriteFrames> Frames(std::initializer_list<std::tuple<const char*, int, float, bool>> animations) {
    auto frames = std::make_shared<Engine::SpriteFrames>();
    for (const auto& [name, count, fps, loop] : animations) {
        frames->AddAnimation(name);
        for (int i = 0; i < count; ++i) frames->AddFrame(name, nullptr);
        frames->SetAnimationSpeed(name, fps);
        frames->SetAnimationLoop(name, loop);
    }
    return frames;
}

std::unique_ptr<Engine::Node> BuildCurse() {
    static const auto frames = Frames({{Curse::ActiveAnimation, 8, 12.0f, true}, {Curse::DefaultAnimation, 1, 1.0f, false}});
    auto unit = std::make_unique<Curse>();
    auto* sprite = unit->AddNew<Engine::AnimatedSprite2D>("Sprite");
    sprite->SetSpriteFrames(frames);
    sprite->SetAnimation(Curse::DefaultAnimation);
    sprite->AnimationLooped.Connect(unit.get(), &Curse::_OnAnimationLooped);
    return unit;
}

std::unique_ptr<Engine::Node> BuildEarthbreaker() {
    auto unit = std::make_unique<Earthbreaker>();
    unit->AddNew<Engine::Node2D>("Sprite");
    return unit;
}

std::unique_ptr<Engine::Node> BuildMineLayer() {
    auto unit = std::make_unique<MineLayer>();
    unit->AddNew<Engine::Node2D>("Sprite");
    return unit;
}

template <class Kind>
std::unique_ptr<Engine::Node> BuildPlain() {
    auto unit = std::make_unique<Kind>();
    unit->template AddNew<Engine::Node2D>("Sprite");
    return unit;
}

std::unique_ptr<Engine::Node> BuildElementalist() {
    static const auto frames = Frames({{Elementalist::CastAnimation, 6, 14.0f, false}});
    auto unit = std::make_unique<Elementalist>();
    unit->AddNew<Engine::Node2D>("Sprite");
    auto* staff = unit->AddNew<Engine::Node2D>("StaffPoint");
    staff->SetPosition({10.0f, -6.0f});
    auto* cast = staff->AddNew<Engine::AnimatedSprite2D>("Cast");
    cast->SetSpriteFrames(frames);
    cast->SetAnimation(Elementalist::CastAnimation);
    cast->Hide();
    cast->AnimationFinished.Connect(unit.get(), &Elementalist::_OnCastAnimationFinished);
    return unit;
}

// The ring of band b (1..4) widens from the carriage to its reach over the animation; the
// effect has no ring parameter of its own in the layout, so a method track writes "radius"
// sixty times a second.
Engine::AnimationPtr ShockwaveAnimation(int band) {
    const double length = 0.5 + 0.1 * static_cast<double>(band - 1);
    const float reach = 260.0f + 80.0f * static_cast<float>(band - 1);
    auto animation = std::make_shared<Engine::Animation>(length);
    const int track = animation->AddMethodTrack(".");
    const int steps = static_cast<int>(length * 60.0);
    for (int i = 0; i <= steps; ++i) {
        const double t = length * static_cast<double>(i) / static_cast<double>(steps);
        Engine::Animation::Key key;
        key.time = t;
        key.method = "set_radius";
        const float radius = reach * static_cast<float>(t / length);
        key.call = [radius](Engine::Node* target, const std::vector<Engine::Variant>&) {
            auto* rect = dynamic_cast<Engine::CanvasItem*>(target);
            if (rect && rect->GetMaterial()) rect->GetMaterial()->SetShaderParameter("radius", radius);
        };
        animation->GetTrack(track)->keys.push_back(std::move(key));
    }
    return animation;
}

std::unique_ptr<Engine::Node> BuildPulsing() {
    auto unit = std::make_unique<Pulsing>();
    unit->AddNew<Engine::Node2D>("Sprite");
    auto* shockwave = unit->AddNew<Engine::ColorRect>("Shockwave", Engine::Color{1, 1, 1, 0});
    shockwave->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto material = Engine::Material::Create(Engine::Material::ShockwavePath);
    material->SetShaderParameter("radius", 0.0f);
    shockwave->SetMaterial(material);
    auto* player = shockwave->AddNew<Engine::AnimationPlayer>("AnimationPlayer");
    player->SetRootNode("..");
    for (int band = 1; band <= Pulsing::ShockwaveBands; ++band) player->AddAnimation(Pulsing::AnimationFor(band), ShockwaveAnimation(band));
    return unit;
}

[[maybe_unused]] const bool Registered = [] {
    auto& layouts = Engine::LayoutRegistry::Get();
    layouts.Register("GameObjects/Train/Carriages/Curse", BuildCurse);
    layouts.Register("GameObjects/Train/Carriages/Earthbreaker", BuildEarthbreaker);
    layouts.Register("GameObjects/Train/Carriages/Elementalist", BuildElementalist);
    layouts.Register("GameObjects/Train/Carriages/Pulsing", BuildPulsing);
    layouts.Register("GameObjects/Train/Carriages/MineLayer", BuildMineLayer);
    layouts.Register("GameObjects/Train/Carriages/Turret", BuildPlain<Turret>);
    layouts.Register("GameObjects/Train/Carriages/Flameturret", BuildPlain<Flameturret>);
    return true;
}();

} // namespace
