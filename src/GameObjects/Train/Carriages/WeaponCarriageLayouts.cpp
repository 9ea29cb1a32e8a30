// The unit layouts "GameObjects/Train/Carriages/<Kind>" of the weapon kinds whose firing is not
// built yet: each gives a plain weapon unit named after its kind, which takes its catalogue
// values and star scaling, targets, counts and saves, but fires nothing. A family that lands
// registers its kinds' own layouts in its files and takes their names off this list (two
// registrations of one path would race at start-up).
#include <memory>
#include <string>

#include "Engine/Resources/Layout.h"
#include "GameObjects/Train/DefensiveCarriage.h"

namespace {

const char* const PlainWeaponKinds[] = {
    "ElectricCoil",
};

[[maybe_unused]] const bool Registered = [] {
    for (const char* kind : PlainWeaponKinds) {
        const std::string name = kind;
        Engine::LayoutRegistry::Get().Register("GameObjects/Train/Carriages/" + name,
                                               [name] { return std::make_unique<DefensiveCarriage>(name); });
    }
    return true;
}();

} // namespace
