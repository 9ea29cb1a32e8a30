// The game world of one run (the match). For now an empty world: the menu shows it under the
// clouds and a run starts in it; the match's own rules grow here.
#pragma once

#include "Engine/Core/Node.h"

class GameScene : public Engine::Node {
public:
    GameScene() : Engine::Node("GameScene") {}
    static inline bool IsGameOver = false;
    // True once the run has started (the first chest bought, or a loaded run).
    bool started = false;
};
