// The unit layouts of the carriages that act on an area or through objects they put on the
// field: the curse's "Sprite" (plays "active" on each attack and counts its loops back to
// "default"), the earthbreaker's and the mine layer's plain "Sprite", the elementalist's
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

[[maybe_unused]] const bool Registered = [] {
    auto& layouts = Engine::LayoutRegistry::Get();
    layouts.Register("GameObjects/Train/Carriages/Curse", BuildCurse);
    layouts.Register("GameObjects/Train/Carriages/Earthbreaker", BuildEarthbreaker);
    layouts.Register("GameObjects/Train/Carriages/Elementalist", BuildElementalist);
    return true;
}();

} // namespace
