// The result screen that ends every recorded run: the final time, then score, creatures killed,
// gold and tickets counting up one after another, then the experience filling the level bar
// level by level with a flashing level-up label each; a pulsing NEW RECORD tag comes up beside
// every value at the moment its count passes the old best. Continue hands over to the unlock
// display, the profile is saved, and the dialog either closes at once (an after-Continue option)
// or offers restart, the boons screen, the main menu and quitting.
// The counts run in game time while the world is paused; a press speeds them up (time scale
// 1, 4, 16), and the sequence puts the scale back to 1 before Continue takes the focus.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Engine/Core/Signal.h"
#include "Engine/UI/Control.h"
#include "Global/GameRecords.h"

namespace Engine {
class Button;
class Label;
class ProgressBar;
class Tween;
} // namespace Engine
class NewLabel;

class GameOverDialog : public Engine::Control {
public:
    static constexpr const char* LayoutPath = "UI/Dialog/GameOverDialog";
    static constexpr Engine::Vector2 ContinueStartPosition{1712.0f, 770.0f};
    static constexpr Engine::Vector2 ContinueTargetPosition{692.0f, 770.0f};
    // At or above this many levels gained, the bar stands full and the level is interpolated.
    static constexpr std::int64_t HighLevelDisplayLevels = 10000;
    // Levels one count update may raise in the normal display.
    static constexpr int MaxLevelsPerUpdate = 101;
    static constexpr double MaxTimeScale = 16.0;
    static constexpr double ThemeDelaySeconds = 0.5;

    enum class GameOverOption : int { RestartGame = 0, ReturnToMainMenu = 1, QuitGame = 2, OpenBoonsMenu = 3 };
    enum class CountKind { Score, Kills, Gold, Tickets, Exp };
    enum class Stage { Opening, Counting, WaitingForContinue, Unlocks, Choosing, Closed };
    using ResultCallback = std::function<void(GameOverOption)>;
    using PlainCallback = std::function<void()>;

    GameOverDialog();
    // A dialog freed without a choice (its world torn down) no longer holds the flags.
    ~GameOverDialog() override;

    // Opens the dialog over the shell's main interface layer with the records to show (none:
    // the running match's, else all zero). Ignored, its callback never run, while a result
    // dialog is open; then and when the dialog cannot be made, none.
    static GameOverDialog* Show(ResultCallback on_closed, bool auto_return_to_main_menu = false,
                                bool after_continue_do_nothing = false, const GameRecords* records = nullptr);
    static GameOverDialog* Show(PlainCallback on_closed, bool auto_return_to_main_menu = false,
                                bool after_continue_do_nothing = false, const GameRecords* records = nullptr);
    // The open dialog, or none.
    static GameOverDialog* Current();
    // True while a result dialog exists.
    static inline bool IsVisible = false;

    // How long a count of the value takes at time scale 1 (each bound inclusive).
    static double CountDuration(CountKind kind, const LargeNumber& value);
    // A big count's shown value at time fraction f: the exact target at the end, before it the
    // exact interpolation or, for values above 10^22, the fast one.
    static LargeNumber BigCountValue(const LargeNumber& target, double f, bool fast);

    GameOverOption Result = GameOverOption::ReturnToMainMenu;
    bool AfterContinueGoToMainMenu = false;
    bool AfterContinueClose = false;
    GameRecords Records;

    Stage GetStage() const { return _Stage; }
    // The four choices are offered (after Continue without either option).
    bool ChoicesShown() const { return _Stage == Stage::Choosing; }

    // Builds and starts the result sequence (again from its start when it ran before).
    void StartGameOverAnimation();
    // Plays what is left of the result sequence at once, up to Continue taking the focus.
    void SkipCount();
    // The player goes past the results (what is left of the count is skipped first): the
    // unlock display, the profile save, then the close or the choices. Nothing once past.
    void Continue();
    // One of the four choices; nothing before they are offered (and Boons while disabled).
    void Choose(GameOverOption option);

    // What the experience count has shown so far (for the screen's own checks and tests).
    std::int64_t AnimatedLevel() const { return _CurrentAnimatedLevel; }
    std::int64_t AnimatedExp() const { return _CurrentAnimatedExp; }
    bool UsesHighLevelDisplay() const { return _UseHighLevelDisplay; }
    bool ShowsBoonsNew() const { return _ShowBoonsNew; }
    bool UsesFastLerp() const { return _UseFastLerp; }
    int LevelUpLabelsShown() const { return _LevelUpLabels; }
    int LevelAchievementsReleased() const { return _LevelAchievementReleases; }
    int AllAchievementReleases() const { return _AllAchievementReleases; }
    // The buttons the focus walk goes through, in order.
    const std::vector<Engine::Button*>& FocusWalk() const { return _FocusWalk; }

    // Emitted once, with the choice.
    Engine::Signal<GameOverOption> Closed;

    // Layout parts the code drives.
    Engine::Control* ResultsPanel = nullptr;
    Engine::Label* Caption = nullptr;
    Engine::Label* FinalTime = nullptr;
    Engine::Label* ScoreValue = nullptr;
    Engine::Label* KillsValue = nullptr;
    Engine::Label* GoldValue = nullptr;
    Engine::Label* TicketsValue = nullptr;
    Engine::Label* ExpValue = nullptr;
    Engine::Label* LevelValue = nullptr;
    Engine::ProgressBar* ExpBar = nullptr;
    Engine::Label* ProgressText = nullptr;
    Engine::Control* ButtonPanel = nullptr;
    Engine::Button* RestartButton = nullptr;
    Engine::Button* BoonsButton = nullptr;
    NewLabel* BoonsNew = nullptr;
    Engine::Button* ExitToMenuButton = nullptr;
    Engine::Button* ExitGameButton = nullptr;
    Engine::Button* ContinueButton = nullptr;

    // Layout handlers.
    void _OnProgressTextMouseEntered();
    void _OnProgressTextMouseExited();

protected:
    void Ready() override;
    void Process(double delta) override;
    void Input(Engine::InputEvent& event) override;

private:
    void BindLayout();
    void Close(GameOverOption option);
    void _AttachNewRecord(Engine::Label* label, float rpadding = 0.0f, double wait_before = 0.0, double wait_after = 0.0,
                          Engine::Tween* chain = nullptr);
    void _SetUpExpCount();
    void _UpdateExpCount(std::int64_t e);
    // One more normal-mode update at the full total, after the count ran out of updates; false
    // once nothing is left to raise.
    bool _CatchUpLevels();
    void _SetBarForLevel(std::int64_t level, std::int64_t exp);
    void _ShowLevelUpLabel();
    void _OnSpeedUpInput(const Engine::InputEvent& event);
    void _OnContinuePressed();
    void _AfterUnlocks();
    void _MoveFocus(int step);
    void _RewriteTexts();
    double TimeScale() const;
    void SetTimeScale(double scale);

    Stage _Stage = Stage::Opening;
    bool _Closed = false;
    // Opened through Show (the flags are its own).
    bool _Shown = false;
    std::shared_ptr<Engine::Tween> _Sequence;
    bool _Skipping = false;
    bool _CatchingUp = false;

    LargeNumber _Score;
    LargeNumber _GoldCollected;
    double _ScoreDuration = 0.0;
    double _GoldDuration = 0.0;
    bool _UseFastLerp = false;
    bool _TickingScore = false;
    bool _TickingExp = false;

    std::int64_t _StartingExp = 0;
    std::int64_t _TotalExpToAdd = 0;
    std::int64_t _CurrentAnimatedExp = 0;
    std::int64_t _StartingLevel = 0;
    std::int64_t _TargetLevel = 0;
    std::int64_t _CurrentAnimatedLevel = 0;
    bool _UseHighLevelDisplay = false;
    bool _ShowBoonsNew = false;
    int _LevelUpLabels = 0;
    int _LevelAchievementReleases = 0;
    int _AllAchievementReleases = 0;

    std::vector<Engine::Button*> _FocusWalk;
    int _LastFocusedIdx = -1;
};
