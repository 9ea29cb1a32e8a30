#include "UI/Dialog/GameOverDialog.h"

#include "Engine/Core/SceneTree.h"
#include "Engine/Resources/Layout.h"
#include "Game.h"
#include "Global/Global.h"
#include "Global/Jukebox.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/MetaData.h"
#include "Scenes/GameScripts/GameScene.h"

namespace {
const Log& Logger() {
    static const Log log("GameOverDialog");
    return log;
}

// The game-over theme starts this long after the choices come.
constexpr double ThemeDelaySeconds = 0.5;

Engine::WeakRef<GameOverDialog> g_Current;

std::unique_ptr<Engine::Node> BuildGameOverDialog() { return std::make_unique<GameOverDialog>(); }
CLATTERMOOR_REGISTER_LAYOUT(GameOverDialog::LayoutPath, BuildGameOverDialog);
} // namespace

GameOverDialog::GameOverDialog() : Engine::CanvasLayer("GameOverDialog") {}

GameOverDialog::~GameOverDialog() {
    if (_Closed || !_Shown) return;
    IsVisible = false;
    Game::IsDialogOpen = false;
}

GameOverDialog* GameOverDialog::Current() { return g_Current.Get(); }

GameOverDialog* GameOverDialog::Show(PlainCallback on_closed, bool auto_return_to_main_menu, bool after_continue_do_nothing,
                                     const GameRecords* records) {
    ResultCallback adapted;
    if (on_closed) adapted = [cb = std::move(on_closed)](GameOverOption) { cb(); };
    return Show(std::move(adapted), auto_return_to_main_menu, after_continue_do_nothing, records);
}

GameOverDialog* GameOverDialog::Show(ResultCallback on_closed, bool auto_return_to_main_menu, bool after_continue_do_nothing,
                                     const GameRecords* records) {
    // 1. One at a time.
    if (IsVisible) {
        Logger().Warn("A result screen is already open; the new one is dropped.");
        return nullptr;
    }
    // 2.
    Game::IsDialogOpen = true;
    Game::StopMusic();
    IsVisible = true;
    // 3. The resource cache loads at once.
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<GameOverDialog> dialog = layout ? layout->InstantiateAs<GameOverDialog>() : nullptr;
    Game* game = Game::Instance();
    Engine::Node* parent = game ? game->MainCanvas : nullptr;
    if (!dialog || !parent) {
        Logger().Error("Cannot open the result screen: {}", dialog ? "no interface layer to attach it to" : "its layout failed");
        IsVisible = false;
        Game::IsDialogOpen = false;
        return nullptr;
    }
    // Without given records: the running match's, else all zero.
    if (records) dialog->Records = *records;
    else if (const GameScene* scene = GameScene::Instance()) dialog->Records = scene->Records;
    dialog->AfterContinueGoToMainMenu = auto_return_to_main_menu;
    dialog->AfterContinueClose = after_continue_do_nothing;
    GameOverDialog* raw = dialog.get();
    raw->Closed.Connect(
        raw,
        [raw, cb = std::move(on_closed)](GameOverOption result) {
            IsVisible = false;
            Game::IsDialogOpen = false;
            if (g_Current.Get() == raw) g_Current.Reset();
            raw->QueueFree();
            if (cb) cb(result);
        },
        Engine::ConnectOneShot);
    raw->_Shown = true;
    parent->AddChild(std::move(dialog));
    g_Current = Engine::WeakRef<GameOverDialog>(raw);
    return raw;
}

void GameOverDialog::Continue() {
    if (_Closed || _ChoicesShown) return;
    // The unlock display comes before the profile save (it grows with the collections).
    (void)Global::Meta().Save();
    if (AfterContinueGoToMainMenu || AfterContinueClose) {
        Close(GameOverOption::ReturnToMainMenu);
        return;
    }
    _ChoicesShown = true;
    if (Engine::SceneTree* tree = GetTree()) {
        auto timer = tree->CreateTimer(ThemeDelaySeconds, true, false, true);
        timer->Timeout.Connect(this, [] {
            if (Game* game = Game::Instance(); game && game->Music) game->Music->PlayGameOverTheme();
        });
    }
}

void GameOverDialog::Choose(GameOverOption option) {
    if (_Closed || !_ChoicesShown) return;
    Close(option);
}

void GameOverDialog::Close(GameOverOption option) {
    if (_Closed) return;
    _Closed = true;
    Result = option;
    SetVisible(false);
    Closed.Emit(option);
}
