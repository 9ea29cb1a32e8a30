// The game world of one run (the match). For now an empty world: the menu shows it under the
// clouds and a run starts in it; the match's own rules grow here.
#pragma once

#include "Engine/Core/Node.h"
#include "Global/GameStats.h"

class GameScene : public Engine::Node {
public:
    GameScene() : Engine::Node("GameScene") {}
    static inline bool IsGameOver = false;
    // The director's enemy scaling and the score multiplier of a long train.
    static inline double Scaling = 1.0;
    static inline double CarriageCountHarshnessMultiplier = 1.0;
    // True once the run has started (the first chest bought, or a loaded run).
    bool started = false;
    // The run's statistics, written first in the run save.
    GameStats stats;
    // A live boss is among the match's creatures. Until creatures exist the flag stands in.
    bool HasBoss() const { return BossActive; }
    bool BossActive = false;
};
