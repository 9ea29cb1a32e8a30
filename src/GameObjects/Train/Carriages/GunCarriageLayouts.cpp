// The unit layouts of the three plain guns: the unit with its turning "Sprite", its "Muzzle"
// (where shots leave, in the unit's frame: the gun faces +x once it turns to a target) and,
// for the machine gun and the shotgun, a "MuzzleFlash" shown for a moment after each attack.
#include <memory>
#include <string>

#include "Engine/Canvas/Node2D.h"
#include "Engine/Canvas/Sprite2D.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Train/Carriages/MachineGun.h"
#include "GameObjects/Train/Carriages/Shotgun.h"
#include "GameObjects/Train/Carriages/Sniper.h"

namespace {

template <class Kind>
std::unique_ptr<Engine::Node> BuildGun(Engine::Vector2 muzzle, bool flash) {
    auto unit = std::make_unique<Kind>();
    unit->template AddNew<Engine::Node2D>("Sprite");
    unit->template AddNew<Engine::Node2D>("Muzzle")->SetPosition(muzzle);
    if (flash) {
        auto* sprite = unit->template AddNew<Engine::Sprite2D>("MuzzleFlash");
        sprite->SetPosition(muzzle);
        sprite->Hide();
    }
    return unit;
}

[[maybe_unused]] const bool Registered = [] {
    auto& layouts = Engine::LayoutRegistry::Get();
    layouts.Register("GameObjects/Train/Carriages/MachineGun", [] { return BuildGun<MachineGun>({18.0f, 0.0f}, true); });
    layouts.Register("GameObjects/Train/Carriages/Shotgun", [] { return BuildGun<Shotgun>({16.0f, 0.0f}, true); });
    layouts.Register("GameObjects/Train/Carriages/Sniper", [] { return BuildGun<Sniper>({24.0f, 0.0f}, false); });
    return true;
}();

} // namespace
