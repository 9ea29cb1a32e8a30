// The unit layouts of the bounty hunter, the mecha hunter, the life, missile and slime
// carriages. Positions are in the unit's frame: a unit faces +x once it turns to a target.
// The hunters show their picture on "BountyHunterSprite2D" (the bounty hunter swaps it for its
// dual-wield picture) and fire from "Muzzle" or from both hands, "MuzzleLeft" and "MuzzleRight";
// the missile carriage launches from "LaunchPoint1" and "LaunchPoint2" in turn; the slime
// carriage shows "MuzzleFlash" for a moment after each ball.
#include <memory>

#include "Engine/Canvas/Node2D.h"
#include "Engine/Canvas/Sprite2D.h"
#include "Engine/Canvas/Texture.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Train/Carriages/BountyHunter.h"
#include "GameObjects/Train/Carriages/Life.h"
#include "GameObjects/Train/Carriages/MechaHunter.h"
#include "GameObjects/Train/Carriages/Missile.h"
#include "GameObjects/Train/Carriages/Slime.h"
#include "Global/Global.h"
#include "Global/Loader.h"

namespace {

void AddPoint(Engine::Node& unit, const char* name, Engine::Vector2 at) { unit.AddNew<Engine::Node2D>(name)->SetPosition(at); }

template <class Hunter>
std::unique_ptr<Engine::Node> BuildHunter(const char* picture) {
    auto unit = std::make_unique<Hunter>();
    unit->template AddNew<Engine::Sprite2D>("BountyHunterSprite2D")->SetTexture(Global::Resources().GetAs<Engine::Texture>(picture));
    AddPoint(*unit, "Muzzle", {18.0f, 0.0f});
    AddPoint(*unit, "MuzzleLeft", {16.0f, -5.0f});
    AddPoint(*unit, "MuzzleRight", {16.0f, 5.0f});
    return unit;
}

std::unique_ptr<Engine::Node> BuildLife() {
    auto unit = std::make_unique<Life>();
    unit->AddNew<Engine::Node2D>("Sprite");
    AddPoint(*unit, "Muzzle", {16.0f, 0.0f});
    return unit;
}

std::unique_ptr<Engine::Node> BuildMissile() {
    auto unit = std::make_unique<Missile>();
    unit->AddNew<Engine::Node2D>("Sprite");
    AddPoint(*unit, "LaunchPoint1", {6.0f, -7.0f});
    AddPoint(*unit, "LaunchPoint2", {6.0f, 7.0f});
    return unit;
}

std::unique_ptr<Engine::Node> BuildSlime() {
    auto unit = std::make_unique<Slime>();
    unit->AddNew<Engine::Node2D>("Sprite");
    AddPoint(*unit, "Muzzle", {14.0f, 0.0f});
    auto* flash = unit->AddNew<Engine::Sprite2D>("MuzzleFlash");
    flash->SetPosition({14.0f, 0.0f});
    flash->Hide();
    return unit;
}

[[maybe_unused]] const bool Registered = [] {
    auto& layouts = Engine::LayoutRegistry::Get();
    layouts.Register("GameObjects/Train/Carriages/BountyHunter", [] { return BuildHunter<BountyHunter>(BountyHunter::DefaultTexturePath); });
    layouts.Register("GameObjects/Train/Carriages/MechaHunter", [] { return BuildHunter<MechaHunter>("Resources/Sprites/Carriages/MechaHunter.png"); });
    layouts.Register("GameObjects/Train/Carriages/Life", BuildLife);
    layouts.Register("GameObjects/Train/Carriages/Missile", BuildMissile);
    layouts.Register("GameObjects/Train/Carriages/Slime", BuildSlime);
    return true;
}();

} // namespace
