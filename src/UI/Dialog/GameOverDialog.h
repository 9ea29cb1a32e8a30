// The result screen that ends every recorded run: the run's records, then Continue, then the
// choice of restart, the boons screen, the main menu or quitting (or, when asked, straight back
// to the menu after Continue). For now its frame without a face: one at a time, the dialog
// flag, the game-over theme, Continue and the four choices, and the close that hands the choice
// to its opener. The counting results, the experience bar, the record tags and the buttons'
// looks grow here.
#pragma once

#include <functional>

#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/Core/Signal.h"
#include "Global/GameRecords.h"

class GameOverDialog : public Engine::CanvasLayer {
public:
    static constexpr const char* LayoutPath = "UI/Dialog/GameOverDialog";

    enum class GameOverOption : int { RestartGame = 0, ReturnToMainMenu = 1, QuitGame = 2, OpenBoonsMenu = 3 };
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

    GameOverOption Result = GameOverOption::ReturnToMainMenu;
    bool AfterContinueGoToMainMenu = false;
    bool AfterContinueClose = false;
    GameRecords Records;
    // The four choices are offered (after Continue without either option).
    bool ChoicesShown() const { return _ChoicesShown; }

    // The player goes past the results: the profile is saved; with either option the dialog
    // closes with ReturnToMainMenu, else the four choices come.
    void Continue();
    // One of the four choices; nothing before they are offered.
    void Choose(GameOverOption option);

    // Emitted once, with the choice.
    Engine::Signal<GameOverOption> Closed;

private:
    void Close(GameOverOption option);

    bool _ChoicesShown = false;
    bool _Closed = false;
    // Opened through Show (the flags are its own).
    bool _Shown = false;
};
