/*
 * Caps the boss's speed and, for a super boss on Hard or above, swaps in the slow speed, cuts
 * health and spawns clones at the screen's edges.
 */
#include "GameObjects/Creatures/CustomBehavior/WerebearCustomCreatureBehavior.h"

#include <algorithm>

#include "GameObjects/Creatures/Creature.h"
#include "Global/Log.h"
#include "Scenes/GameScripts/GameScene.h"

namespace {
const Log& Logger() {
    static const Log log("Werebear");
    return log;
}
} // namespace

void WerebearCustomCreatureBehavior::ApplyScaling(double difficultyScaling) {
    (void)difficultyScaling;
    Creature* werebear = Parent();
    if (!werebear) return;
    werebear->MoveSpeed = std::min(werebear->MoveSpeed, MaxMovementSpeed);
    if (werebear->IsSuperBoss && GameDifficulty() >= Global::Difficulty::Hard) {
        werebear->MoveSpeed = SuperBossMovementSpeed;
        werebear->SetMaxHealth(werebear->MaxHealth * SuperBossHealthFactor);
        // Clones are one scale step smaller than the boss but never below 1: a boss at 3 gives 2,
        // one at 1.5 gives 1. A clone that cannot be created is skipped and the rest still come.
        const double cloneScaling = std::max(static_cast<double>(werebear->GetScale().x) - 1.0, 1.0);
        for (const Engine::Vector2 point : GenerateScreenEdgeSpawnPositions(CloneCount)) {
            Creature* clone = CreateCreature(CloneKey);
            if (!clone) continue;
            GameScene::SpawnCreature(clone, point, cloneScaling, CreatureState::Moving);
        }
    }
    Logger().Info("Werebear movespeed: {:.2f}, health: {:.2f}", werebear->MoveSpeed, werebear->MaxHealth);
}
