// The Midas unit's layout: the unit with its "Sprite" and, under it, the "Effect" that plays
// "touch" when the Midas strikes and rests on "default" (hidden) in between.
#include <memory>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Canvas/Node2D.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Train/Carriages/Midas.h"

namespace {

std::unique_ptr<Engine::Node> BuildMidas() {
    static const std::shared_ptr<Engine::SpriteFrames> frames = [] {
        auto f = std::make_shared<Engine::SpriteFrames>();
        f->AddAnimation(Midas::TouchAnimation);
        for (int i = 0; i < 6; ++i) f->AddFrame(Midas::TouchAnimation, nullptr);
        f->SetAnimationSpeed(Midas::TouchAnimation, 12.0f);
        f->SetAnimationLoop(Midas::TouchAnimation, false);
        f->AddAnimation(Midas::DefaultAnimation);
        f->AddFrame(Midas::DefaultAnimation, nullptr);
        return f;
    }();
    auto unit = std::make_unique<Midas>();
    auto* effect = unit->AddNew<Engine::AnimatedSprite2D>("Effect");
    effect->SetSpriteFrames(frames);
    effect->SetAnimation(Midas::DefaultAnimation);
    effect->Hide();
    unit->AddNew<Engine::Node2D>("Sprite");
    return unit;
}

[[maybe_unused]] const bool Registered = [] {
    Engine::LayoutRegistry::Get().Register("GameObjects/Train/Carriages/Midas", BuildMidas);
    return true;
}();

} // namespace
