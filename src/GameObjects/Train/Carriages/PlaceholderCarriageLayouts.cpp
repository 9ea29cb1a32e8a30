// The unit layouts "GameObjects/Train/Carriages/<Kind>" of the money kinds, whose unit family is
// not built yet: each gives a bare CarriageUnit, so every catalogue key can be made, merged and
// saved. A family that lands registers its kinds' real layouts in its own files and takes
// their names off this list (two registrations of one path would race at start-up).
#include <memory>
#include <string>

#include "Engine/Resources/Layout.h"
#include "GameObjects/Train/CarriageUnit.h"

namespace {

const char* const PlaceholderKinds[] = {"Income", "Investment"};

[[maybe_unused]] const bool Registered = [] {
    for (const char* kind : PlaceholderKinds) {
        const std::string name = kind;
        Engine::LayoutRegistry::Get().Register("GameObjects/Train/Carriages/" + name,
                                               [name] { return std::make_unique<CarriageUnit>(name); });
    }
    return true;
}();

} // namespace
