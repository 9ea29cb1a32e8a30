// The process-wide registry: the shared services (settings, input bindings, resource cache,
// profile, seen-file), the objects of the current world (match, train, relic bar, damage
// reports), the run's start and reset, the game speed, difficulty helpers, the shared
// enumerations and numeric limits. Services are created on first use, in a fixed order, by
// functions rather than namespace-scope objects, so start-up never depends on link order.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <string>

#include "Engine/Core/Object.h"
#include "Engine/Core/Signal.h"
#include "Engine/Core/Variant.h"
#include "Util/LargeNumber.h"

class GameConfig;
class InputConfig;
class Loader;
class MetaData;
class SeenFile;
class GameScene;
class Train;
class RelicManager;
class DamageReportManager;

class Global : public Engine::Object {
public:
    // ---- signals, carried by the one instance Signals() ----
    Engine::Signal<> NewGameStarted;
    Engine::Signal<> GameSpeedChanged;
    Engine::Signal<const LargeNumber&> ScoreAdded;

    // ---- constants ----
    static constexpr std::int64_t IntMaxValue = std::numeric_limits<std::int64_t>::max();
    static constexpr double MinFloat = -1.79769e+308;
    static constexpr double MaxFloat = 1.79769e+308;

    enum class Difficulty : int { Easy = 0, Normal = 1, Hard = 2, Insane = 3, Impossible = 4 };
    enum class GameMode : int { Endless = 0 };

    // Draw order of the world and the interface; higher draws on top.
    enum : int {
        Z_Floor = 0,
        Z_OnFloor = 1,
        Z_Tracks = 2,
        Z_DeadUnits = 3,
        Z_Units = 4,
        Z_InfPowerSource = 5,
        Z_Gems = 6,
        Z_DamageNumbers = 25,
        Z_HealthBar = 26,
        Z_UIBackground = 97,
        Z_UIControl = 98,
        Z_UIModalBackground = 99,
        Z_Tooltip = 100,
    };

    // ---- statics, created on first use in this order ----
    static const LargeNumber& IntMaxValueLargeNumber();
    static const LargeNumber& GoldMaxValue();
    static void SetGoldMaxExponent(int exponent);
    static Global& Signals();
    static GameConfig& Config();
    static InputConfig& Inputs();
    static Loader& Resources();
    static MetaData& Meta();
    static SeenFile& Seen();

    // Objects of the current world; none outside a world. They are weak: a freed object
    // reads as none.
    static GameScene* GameState();
    static void SetGameState(GameScene* scene);
    static Train* Player();
    static void SetPlayer(Train* train);
    static RelicManager* Relics();
    static void SetRelics(RelicManager* relics);
    static DamageReportManager* Reports();
    static void SetReports(DamageReportManager* reports);

    // Number of the current run, raised by every InitializeGame; saved with the run.
    static inline std::int64_t SessionId = -1;

    // ---- operations ----
    // Starts the run state of a new world (every world does, the menu world too): run
    // variables, upgrades, power-ups, creature and carriage tables back to their start, the
    // session number raised, NewGameStarted emitted.
    static void InitializeGame(GameScene* game_state, const std::map<std::string, Engine::Variant>& default_game_vars = {});
    // Clears the current world's shared objects before the world is freed.
    static void ResetGame();
    // Sets the global time scale to speed clamped to 0.01..15 (a non-finite speed counts as 1)
    // and emits GameSpeedChanged, on every call.
    static void SetGameSpeed(double speed);
    // The difficulty last selected in the menu (the profile's mode settings).
    static Difficulty GetDifficulty();
    // The translated name of a difficulty; "???" for a value outside the enumeration.
    static std::string DifficultyToString(Difficulty diff);
    static double GetGameSpeed();

private:
    Global() = default;
};
