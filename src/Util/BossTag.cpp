#include "Util/BossTag.h"

#include <memory>

#include "Engine/Canvas/Node2D.h"
#include "Engine/Resources/Layout.h"

namespace {
int attached = 0;
// A bare marker until the marker's art exists.
std::unique_ptr<Engine::Node> BuildBossTag() { return std::make_unique<Engine::Node2D>("BossTag"); }
CLATTERMOOR_REGISTER_LAYOUT(BossTag::BossTagSceneResourcePath, BuildBossTag);
} // namespace

void BossTag::Attach(Creature* boss) {
    if (boss) ++attached;
}

int BossTag::AttachedCount() { return attached; }
