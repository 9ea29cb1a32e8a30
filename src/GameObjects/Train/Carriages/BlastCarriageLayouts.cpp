// The unit layouts of the bazooka, boomerang, cannon, freezing and grenade kinds: the unit with
// its "Muzzle" (where shots leave, in the unit's frame: the unit faces +x once it turns to a
// target), a turning "Sprite" for the kinds that have one, and for the bazooka, cannon and
// grenade an animated "MuzzleFlash" (hidden) that plays for a moment after each shot.
#include <memory>
#include <string>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Canvas/Node2D.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Train/Carriages/Bazooka.h"
#include "GameObjects/Train/Carriages/Boomerang.h"
#include "GameObjects/Train/Carriages/Cannon.h"
#include "GameObjects/Train/Carriages/Freezing.h"
#include "GameObjects/Train/Carriages/Grenade.h"

namespace {

// A short burst of muzzle fire: blank frames until there is art, played once.
const std::shared_ptr<Engine::SpriteFrames>& FlashFrames() {
    static const std::shared_ptr<Engine::SpriteFrames> frames = [] {
        auto f = std::make_shared<Engine::SpriteFrames>();
        f->AddAnimation("default");
        for (int i = 0; i < 4; ++i) f->AddFrame("default", nullptr);
        f->SetAnimationSpeed("default", 20.0f);
        f->SetAnimationLoop("default", false);
        return f;
    }();
    return frames;
}

struct Parts {
    bool sprite = false;
    bool muzzle = true;
    bool flash = false;
    Engine::Vector2 muzzle_at{};
};

template <class Kind>
std::unique_ptr<Engine::Node> Build(Parts parts) {
    auto unit = std::make_unique<Kind>();
    if (parts.sprite) unit->template AddNew<Engine::Node2D>("Sprite");
    if (parts.muzzle) unit->template AddNew<Engine::Node2D>("Muzzle")->SetPosition(parts.muzzle_at);
    if (parts.flash) {
        auto* flash = unit->template AddNew<Engine::AnimatedSprite2D>("MuzzleFlash");
        flash->SetSpriteFrames(FlashFrames());
        flash->SetAnimation("default");
        flash->SetPosition(parts.muzzle_at);
        flash->Hide();
    }
    return unit;
}

[[maybe_unused]] const bool Registered = [] {
    auto& layouts = Engine::LayoutRegistry::Get();
    layouts.Register("GameObjects/Train/Carriages/Bazooka",
                     [] { return Build<Bazooka>({.sprite = false, .muzzle = true, .flash = true, .muzzle_at = {22.0f, 0.0f}}); });
    layouts.Register("GameObjects/Train/Carriages/Boomerang",
                     [] { return Build<Boomerang>({.sprite = false, .muzzle = true, .flash = false, .muzzle_at = {12.0f, 0.0f}}); });
    layouts.Register("GameObjects/Train/Carriages/Cannon",
                     [] { return Build<Cannon>({.sprite = true, .muzzle = true, .flash = true, .muzzle_at = {20.0f, 0.0f}}); });
    layouts.Register("GameObjects/Train/Carriages/Freezing",
                     [] { return Build<Freezing>({.sprite = true, .muzzle = false, .flash = false}); });
    layouts.Register("GameObjects/Train/Carriages/Grenade",
                     [] { return Build<Grenade>({.sprite = true, .muzzle = true, .flash = true, .muzzle_at = {16.0f, 0.0f}}); });
    return true;
}();

} // namespace
