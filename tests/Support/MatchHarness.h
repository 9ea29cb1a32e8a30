// The harness of the match tests and benchmarks: the whole game (the main layout) in a
// headless tree with a seeded run, driven frame by frame as a player would drive it: start a
// run, buy the first chest, continue a saved run, press actions, change the speed. It records
// the sounds, the OS calls and the log lines, and puts every sink, slot and registry pointer
// back when it goes. No test framework inside, so benchmarks compile it in too.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Core/Variant.h"
#include "GameObjects/Creatures/Creature.h"
#include "Global/Global.h"
#include "UI/Dialog/GameOverDialog.h"

namespace Engine {
class RecordingOSSink;
class SceneTree;
} // namespace Engine
class DefensiveCarriage;
class GameScene;
class LogCapture;
class TrainCarriage;

class MatchHarness {
public:
    static constexpr double FrameSeconds = 1.0 / 60.0;

    struct Options {
        std::uint64_t seed = 1;
        // The profile's selected difficulty, which a new run takes.
        Global::Difficulty difficulty = Global::Difficulty::Easy;
        // The map of the worlds ("" keeps the map the world draws).
        std::string map;
        // Run variables to start every world with (field name to value).
        std::map<std::string, Engine::Variant> game_vars;
        // false frees the director once the run is ready: a quiet field for carriage tests.
        bool director = true;
    };
    // Which world a continue ended in.
    enum class ContinueResult { Run, Menu, Nothing };

    MatchHarness();
    explicit MatchHarness(Options options);
    ~MatchHarness();
    MatchHarness(const MatchHarness&) = delete;
    MatchHarness& operator=(const MatchHarness&) = delete;

    // ---- the run ----
    // A new run on the menu world, without the start animation; one frame.
    void StartRun();
    // The side bar's first chest bought; one frame, so the first spawn event has come.
    void BuyFirstChest();
    // A started run on a quiet field: no director, and none of the creatures its first frame
    // may have brought. For tests and benchmarks that lay out the field themselves.
    void StartQuietField();
    // Continues the saved run (the shell's LoadGame) and steps until a new world has been
    // built and has either started (Run) or stands as a menu world (Menu). Nothing when the
    // shell refused or no new world came within 10 s of frames.
    ContinueResult ContinueRun();

    // ---- creatures ----
    // A creature of the kind leased from the match's pool and put on the field through
    // SpawnCreature (scaled; the zero position is a random spawn point), then given the type and,
    // when above 0, that health as its full health. None when the pool refuses or no match runs.
    Creature* Spawn(const std::string& key, CreatureType type, Engine::Vector2 position = {}, double health = 0.0,
                    CreatureState state = CreatureState::Moving);

    // ---- the carriage arena (on a quiet field: StartQuietField, then SetFps(60)) ----
    // What the recorded weapon units said, in order.
    struct ArenaEvent {
        enum class Kind { TargetingChanged, SingleTargetDamage, CriticalStrike, CreatureKilled, BossKilled };
        Kind kind;
        const DefensiveCarriage* unit = nullptr;
        // The creature's Id, -1 for none.
        std::int64_t creature = -1;
        double amount = 0.0;
        bool operator==(const ArenaEvent&) const = default;
    };
    // A creature of the row placed through Spawn at the point, with that type and (above 0) that
    // full health, standing in the state (Idle keeps it where it was put), and ready to fight at
    // once instead of from the next frame. None when the pool refuses or no match runs.
    Creature* PlaceCreature(Engine::Vector2 at, CreatureType type = CreatureType::Weak, double health = 100.0,
                            const std::string& key = "orc", CreatureState state = CreatureState::Idle);
    // A carriage of the catalogue kind at the star level, standing at the point in the match but
    // not on the train (which would carry it off); its unit is in the world at the same point.
    // None without a match or for a key outside the catalogue.
    TrainCarriage* PlaceCarriage(const std::string& key, std::int64_t star, Engine::Vector2 at);
    // The weapon unit of such a carriage, with its signals recorded; none for a money kind.
    DefensiveCarriage* PlaceWeapon(const std::string& key, std::int64_t star, Engine::Vector2 at);
    // Records every signal of the unit into ArenaEvents from now on (once per unit).
    void Record(DefensiveCarriage& unit);
    const std::vector<ArenaEvent>& ArenaEvents() const { return _ArenaEvents; }
    // The recorded events of one kind, in order.
    std::vector<ArenaEvent> ArenaEventsOf(ArenaEvent::Kind kind) const;
    void ClearArenaEvents() { _ArenaEvents.clear(); }

    // ---- the test gun ----
    // A carriage of the machine gun's shell whose unit is the test-only TestHitscanGun of that
    // star level, added to the train (which may merge it). None without a train.
    TrainCarriage* AddTestGun(std::int64_t star = 1);
    // The same carriage, not on any train (for the chest dialog to add).
    static std::unique_ptr<TrainCarriage> MakeTestGun(std::int64_t star = 1);

    // ---- time ----
    void Step(int frames = 1, double realDelta = FrameSeconds);
    // Game seconds at the current speed, in whole frames.
    void RunFor(double gameSeconds);
    void SetSpeed(double speed);
    void SetFps(double fps);
    // The action's first key of the game's default bindings, pressed and released through
    // the input layer (modifiers: the key modifier mask); its first joypad button when it has
    // no key. Whether the press was handled.
    bool PressAction(const std::string& action, int modifiers = 0);
    // The action's first joypad button of the default bindings, pressed and released on pad 0.
    bool PressJoypadAction(const std::string& action);

    // ---- the result screen ----
    // The open game-over dialog's count skipped and Continue pressed; the unlock display, if
    // it comes, dismissed card by card with "ui_accept"; then, when the choices come, the
    // option's button pressed. Whether the dialog closed (with the option, or with the main
    // menu for an after-Continue option) within 10 s of frames.
    bool FinishGameOver(GameOverDialog::GameOverOption option = GameOverDialog::GameOverOption::ReturnToMainMenu);

    // ---- read back ----
    // The run's state as text, one line per part, each the part's run-save block in hex (so
    // reals are compared as the float32 the save holds): the run variables, the statistics,
    // Rand's seed and state, the director (its start time, a wall-clock reading, as zero), every
    // living creature of the registry in its order, every relic chest on the field, oldest
    // first, and the train with every carriage. A save taken at this moment, loaded into a fresh
    // world, gives the same digest. Without ids it leaves out the session id and each creature's
    // Id and ParentId, which differ between two runs in one process. "" without a match.
    std::string Digest(bool with_ids = true) const;
    Engine::SceneTree& Tree() { return *_Tree; }
    // The current world (the new one after a continue).
    GameScene* Scene() const;
    const std::vector<std::string>& Sounds() const { return _Sounds; }
    LogCapture& Log() { return *_Log; }
    Engine::RecordingOSSink& Os() { return *_Os; }

private:
    void ApplyWorldOptions();

    Options _Options;
    std::unique_ptr<LogCapture> _Log;
    Engine::RecordingOSSink* _Os = nullptr;
    std::vector<std::string> _Sounds;
    std::unique_ptr<Engine::SceneTree> _Tree;
    std::uint64_t _FixedSeedBefore = 0;
    std::vector<ArenaEvent> _ArenaEvents;
    std::vector<const DefensiveCarriage*> _Recorded;
};
