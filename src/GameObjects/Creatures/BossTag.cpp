#include "GameObjects/Creatures/BossTag.h"

#include <memory>

#include "Engine/Canvas/Node2D.h"
#include "Engine/Resources/Layout.h"

namespace {
// A bare marker until bosses exist.
std::unique_ptr<Engine::Node> BuildBossTag() { return std::make_unique<Engine::Node2D>("BossTag"); }
CLATTERMOOR_REGISTER_LAYOUT(BossTag::BossTagSceneResourcePath, BuildBossTag);
} // namespace
