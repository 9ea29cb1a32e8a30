// The game world of one run (the match). For now the world's frame: it registers itself with
// the registry when built, resets the run state when it enters the tree, and can be started;
// the match's own rules grow here. The menu shows a world that has not been started.
#pragma once

#include "Engine/Canvas/Node2D.h"
#include "Engine/Core/Signal.h"
#include "Global/GameStats.h"

class TrainCarriage;

class GameScene : public Engine::Node2D {
public:
    static constexpr const char* LayoutPath = "Scenes/GameScene";

    GameScene();
    ~GameScene() override;

    static GameScene* Instance();
    // True from the first step of every end of a run; run saves are refused meanwhile.
    static inline bool IsGameOver = false;
    // The director's enemy scaling and the score multiplier of a long train.
    static inline double Scaling = 1.0;
    static inline double CarriageCountHarshnessMultiplier = 1.0;
    // The run's difficulty: GameDifficulty of the running match's statistics, or the profile's
    // last selected difficulty when there is no match. Every reader during a run asks here.
    static Global::Difficulty GetDifficulty();

    // The floating level-up text over a carriage that merged or was upgraded. Nothing yet.
    static void ShowLevelUp(TrainCarriage* carriage) { (void)carriage; }

    // Starts the run in this world; a loaded run reads the run save first.
    void StartGame(bool play_animation = true, bool load_game = false);

    // True once the run has started (the first chest bought, or a loaded run).
    bool started = false;
    // The run's statistics, written first in the run save.
    GameStats stats;
    // A live boss is among the match's creatures. Until creatures exist the flag stands in.
    bool HasBoss() const { return BossActive; }
    bool BossActive = false;

    Engine::Signal<> GameStarted;
    Engine::Signal<> ObjectiveKilled;

protected:
    void Ready() override;
};
