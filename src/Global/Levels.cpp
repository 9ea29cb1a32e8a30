#include "Global/Levels.h"

#include <memory>

#include "Engine/Canvas/Node2D.h"
#include "Engine/Resources/Layout.h"
#include "Global/Rand.h"

namespace {
constexpr const char* Plains = "Resources/Maps/Plains";
// The plains map: an empty field until the match lays out its track and objective.
std::unique_ptr<Engine::Node> BuildPlains() { return std::make_unique<Engine::Node2D>("Plains"); }
CLATTERMOOR_REGISTER_LAYOUT(Plains, BuildPlains);
} // namespace

const std::vector<std::string>& Levels::All() {
    static const std::vector<std::string> all = {Plains};
    return all;
}

std::string Levels::Random() { return Rand::PickRandomPackedStringArray(All()); }

std::string Levels::First() { return All().empty() ? std::string() : All().front(); }
