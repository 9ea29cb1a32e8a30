/*
 * Builds the pause overlay from code, registers it as a layout and runs it over the match. Show
 * loads the layout, pauses and marks a dialog open before the menu enters the tree; Ready then
 * binds the built nodes by path. Each way of going away ends in a hide, and the visibility handler
 * gives back the pause and the dialog mark unless SubWindowOpened says that a window of the menu's
 * own stands in front. So the flags _Closed, _Left and SubWindowOpened must be set before the hide
 * they belong to. Sub-windows report back through callbacks that hold only a weak reference to the
 * menu.
 */
#include "UI/Dialog/NewEscMenuDialog.h"

#include <algorithm>

#include "Engine/Audio/AudioStream.h"
#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Input/InputMap.h"
#include "Engine/OS/OS.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CenterContainer.h"
#include "Engine/UI/ColorRect.h"
#include "Engine/UI/Gui.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/PanelContainer.h"
#include "Engine/UI/StyleBox.h"
#include "Game.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/MetaData.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Sounds.h"
#include "Global/UISFXPlayer.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Dialog/ConfirmCashOutPrompt.h"
#include "UI/Dialog/MobileOptionsDialog.h"
#include "UI/Dialog/NewOptionsDialog.h"
#include "UI/Dialog/YesNoPrompt.h"
#include "Util/GameSave/GameSaveFile.h"

namespace {
const Log& Logger() {
    static const Log log("NewEscMenuDialog");
    return log;
}

// Must spell the node names BuildEscMenu gives, from Center down to Entries; Ready puts it before
// each button's name. Renaming a node on one side only leaves that button unfound.
constexpr const char* EntriesPath = "Center/Panel/Column/Entries/";

// The node name Ready looks the button up by, and the translation key it shows.
struct EntryText {
    const char* name;
    const char* text;
};
// The order here is the order on screen. Entries() lists the buttons in the same order, and
// WatchInput counts positions in that list to tell whether a move has somewhere to go, so the two
// have to change together.
constexpr EntryText EntryTexts[] = {
    {"ResumeButton", TRKEY("ESC_MENU_RESUME")},
    {"OptionsButton", TRKEY("ESC_MENU_OPTIONS")},
    {"CashOutAndQuitGameButton", TRKEY("ESC_MENU_CASH_OUT")},
    {"SaveAndQuitToMenuButton", TRKEY("ESC_MENU_SAVE_QUIT_TO_MENU")},
    {"SaveAndQuitGameButton", TRKEY("ESC_MENU_SAVE_QUIT_GAME")},
};

// Builds the tree without touching the game's state: pausing and the dialog mark belong to Show,
// and the signals are connected in Ready. Phones get larger type and larger buttons, 640 by 96
// instead of 460 by 64.
std::unique_ptr<Engine::Node> BuildEscMenu() {
    const bool phone = PlatformAPI::IsUsingPhone();
    auto menu = std::make_unique<NewEscMenuDialog>();
    // The dimmed run behind; it takes the clicks that miss the entries.
    auto* background = menu->AddNew<Engine::ColorRect>("Background", Engine::Color(0.0f, 0.0f, 0.0f, 0.55f));
    background->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    auto* center = menu->AddNew<Engine::CenterContainer>("Center");
    center->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    // This container covers the whole screen in front of the background, so it has to let the
    // mouse through for the background to get the clicks beside the panel.
    center->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* panel = center->AddNew<Engine::PanelContainer>("Panel");
    if (Engine::StyleBoxPtr style = panel->GetThemeStylebox("panel", "PanelContainer")) {
        // The margin goes into a copy set on this panel alone. Changing the style that came from
        // the theme would reach other users of the same style.
        Engine::StyleBoxPtr padded = style->Duplicate();
        padded->SetContentMarginAll(phone ? 24.0f : 28.0f);
        panel->AddThemeStyleboxOverride("panel", padded);
    }
    auto* column = panel->AddNew<Engine::VBoxContainer>("Column");
    column->AddThemeConstantOverride("separation", phone ? 14 : 18);
    auto* title = column->AddNew<Engine::Label>("Title", TRKEY("ESC_MENU_TITLE"));
    title->SetFontSize(phone ? 56 : 48);
    title->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    title->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* entries = column->AddNew<Engine::VBoxContainer>("Entries");
    entries->AddThemeConstantOverride("separation", phone ? 12 : 12);
    for (const EntryText& entry : EntryTexts) {
        auto* button = entries->AddNew<Engine::Button>(entry.name, entry.text);
        button->SetFocusMode(Engine::FocusMode::All);
        button->SetCustomMinimumSize(phone ? Engine::Vector2{640, 96} : Engine::Vector2{460, 64});
        button->AddThemeFontSizeOverride("font_size", phone ? 44 : 30);
    }
    // The names are the ones Ready looks up; each sound gets its own player, so one can start
    // while another still plays.
    const std::pair<const char*, const char*> players[] = {
        {"ChangeSound", Sounds::MenuChangeOption},
        {"SelectSound", Sounds::MenuSelectOption},
        {"OpenSound", Sounds::MenuOpen},
        {"CloseSound", Sounds::MenuClose},
    };
    for (const auto& [name, path] : players) {
        auto* player = menu->AddNew<UISFXPlayer>(name);
        player->SetStream(Global::Resources().GetAs<Engine::AudioStream>(path));
    }
    return menu;
}
// Ties the builder to the path Show asks the resources for.
CLATTERMOOR_REGISTER_LAYOUT(NewEscMenuDialog::LayoutPath, BuildEscMenu);

// Weak, so a menu freed along with its parent reads as no menu, and the next Show builds a new one
// instead of returning a dead pointer.
Engine::WeakRef<NewEscMenuDialog>& CurrentMenu() {
    static Engine::WeakRef<NewEscMenuDialog> menu;
    return menu;
}

// Watcher, Input and GuiInput all ask through here, so they agree on what counts as a press.
bool JustPressed(const Engine::InputEvent& event, const char* action) {
    return Engine::InputMap::Get().EventIsActionPressed(event, action, false, true);
}

// Gives 1 for down, -1 for up and 0 for neither. An event bound to both gives 1 - 1 = 0 and counts
// as no move; GuiInput then stops it from reaching the focus.
int Movement(const Engine::InputEvent& event) {
    return (JustPressed(event, "ui_down") ? 1 : 0) - (JustPressed(event, "ui_up") ? 1 : 0);
}

void Play(UISFXPlayer* player) {
    if (player) player->Play();
}

// Runs `call` on the match at the next step, if the match is still there.
void OnMatchNextStep(void (GameScene::*call)()) {
    // The match is held weakly and looked up again when the call runs, since it may go away in
    // between. With no match at all the reference is empty and nothing is called.
    Engine::WeakRef<GameScene> scene(GameScene::Instance());
    Engine::CallNextFrame([scene, call] {
        if (GameScene* s = scene.Get()) (s->*call)();
    });
}
} // namespace

NewEscMenuDialog::NewEscMenuDialog() : Engine::Control("NewEscMenuDialog") {
    // The menu pauses the world itself, so it has to keep processing while paused or it could
    // never be answered.
    SetProcessMode(Engine::ProcessMode::Always);
    SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    SetMouseFilter(Engine::MouseFilter::Ignore);
    SetZIndex(Global::Z_UIControl);
}

NewEscMenuDialog* NewEscMenuDialog::Current() { return CurrentMenu().Get(); }

NewEscMenuDialog* NewEscMenuDialog::Show(bool pause_game) {
    // A second call returns the open menu as it is; its pause_game is then ignored.
    if (NewEscMenuDialog* open = Current()) return open;
    GameScene* scene = GameScene::Instance();
    Game* game = Game::Instance();
    // The match's own interface layer comes first, then the main canvas. Parent stays null if
    // neither exists, which the check below turns into an error.
    Engine::Node* parent = scene && scene->ui_canvas_layer ? static_cast<Engine::Node*>(scene->ui_canvas_layer)
                                                             : (game ? static_cast<Engine::Node*>(game->MainCanvas) : nullptr);
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<NewEscMenuDialog> menu = layout ? layout->InstantiateAs<NewEscMenuDialog>() : nullptr;
    // Checked before the pause and the dialog mark are set, so a failed Show leaves the game as it
    // was.
    if (!parent || !menu) {
        Logger().Error("Show: no pause menu or nowhere to show it");
        return nullptr;
    }
    // Remembered because the menu may lift only a pause it set: with false, OnVisibilityChanged
    // leaves the world's pause alone.
    menu->_PauseGame = pause_game;
    if (pause_game) Game::PauseGame();
    Game::IsDialogOpen = true;
    NewEscMenuDialog* shown = menu.get();
    // Registered before AddChild, so Current() already answers with this menu while it enters the
    // tree.
    CurrentMenu() = Engine::WeakRef<NewEscMenuDialog>(shown);
    parent->AddChild(std::move(menu));
    return shown;
}

// Holds null for a button that was not found, and hidden buttons too; callers that count positions
// filter first.
std::vector<Engine::Button*> NewEscMenuDialog::Entries() const {
    return {ResumeButton, OptionsButton, CashOutAndQuitGameButton, SaveAndQuitToMenuButton, SaveAndQuitGameButton};
}

void NewEscMenuDialog::Ready() {
    const std::string entries = EntriesPath;
    ResumeButton = GetNode<Engine::Button>(entries + "ResumeButton", true);
    OptionsButton = GetNode<Engine::Button>(entries + "OptionsButton", true);
    CashOutAndQuitGameButton = GetNode<Engine::Button>(entries + "CashOutAndQuitGameButton", true);
    SaveAndQuitToMenuButton = GetNode<Engine::Button>(entries + "SaveAndQuitToMenuButton", true);
    SaveAndQuitGameButton = GetNode<Engine::Button>(entries + "SaveAndQuitGameButton", true);
    ChangeSound = GetNode<UISFXPlayer>("ChangeSound", true);
    SelectSound = GetNode<UISFXPlayer>("SelectSound", true);
    OpenSound = GetNode<UISFXPlayer>("OpenSound", true);
    CloseSound = GetNode<UISFXPlayer>("CloseSound", true);

    if (ResumeButton) ResumeButton->Pressed.Connect(this, &NewEscMenuDialog::OnResume);
    if (OptionsButton) OptionsButton->Pressed.Connect(this, &NewEscMenuDialog::OnOptions);
    if (CashOutAndQuitGameButton) CashOutAndQuitGameButton->Pressed.Connect(this, &NewEscMenuDialog::OnCashOut);
    if (SaveAndQuitToMenuButton) SaveAndQuitToMenuButton->Pressed.Connect(this, &NewEscMenuDialog::OnSaveAndQuitToMenu);
    if (SaveAndQuitGameButton) SaveAndQuitGameButton->Pressed.Connect(this, &NewEscMenuDialog::OnSaveAndQuitGame);
    // Connected while the menu shows, so the first hide is already noticed; that hide is what
    // unpauses the world.
    VisibilityChanged.Connect(this, &NewEscMenuDialog::OnVisibilityChanged);

    // Before the run has started there is nothing to cash out. The state is read once, when the
    // menu opens.
    if (GameScene* scene = GameScene::Instance(); scene && CashOutAndQuitGameButton)
        CashOutAndQuitGameButton->SetDisabled(!scene->started);
    // Quitting the application is the system's business on phones and in a browser.
    if (SaveAndQuitGameButton) SaveAndQuitGameButton->SetVisible(!PlatformAPI::IsEmbeddedWeb() && !PlatformAPI::IsUsingPhone());

    Play(OpenSound);
    if (ResumeButton) ResumeButton->GrabFocus();
    Engine::ControllerGlyphs::Get().Reannounce();

    SetProcessInput(true);
    // The watcher is tied to this menu by the second argument and sees events ahead of the
    // interface, which WatchInput needs to read the focus before it moves.
    if (Engine::SceneTree* tree = GetTree())
        tree->AddInputWatcher([this](const Engine::InputEvent& event) { WatchInput(event); }, this);
}

// The one gate for watcher, Input and GuiInput. A menu that is closed, left, hidden or behind its
// own sub-window must not react, or one key press would work both the sub-window and the menu.
bool NewEscMenuDialog::TakesInput() const {
    return !_Closed && !_Left && !SubWindowOpened && IsVisibleInTree() && !PlatformAPI::GetShouldIgnoreInputs();
}

// Plays sounds only and never marks the event handled; acting on it is left to the interface and
// to Input.
void NewEscMenuDialog::WatchInput(const Engine::InputEvent& event) {
    if (!TakesInput()) return;
    Engine::Gui* gui = GetGui();
    Engine::Control* focus = gui ? gui->GetFocusOwner() : nullptr;
    if (const int move = Movement(event); move != 0) {
        // The interface moves the focus after this; the sound goes only where there is a next
        // entry to move to. With no entry focused the menu's own input takes the move.
        std::vector<Engine::Button*> shown;
        for (Engine::Button* b : Entries())
            if (b && b->IsVisible()) shown.push_back(b);
        const auto at = std::find(shown.begin(), shown.end(), focus);
        if (at == shown.end()) return;
        // Position among the shown entries plus the step. With five shown, down from the last
        // gives 4 + 1 = 5 and up from the first gives 0 - 1 = -1; both lie outside the list and
        // stay silent.
        const long next = (at - shown.begin()) + move;
        if (next >= 0 && next < static_cast<long>(shown.size())) Play(ChangeSound);
        return;
    }
    // These keys close the menu, and Close plays its own sound. Without this return, a key bound
    // to both cancel and select would sound twice.
    if (JustPressed(event, "close_dialog") || JustPressed(event, "open_pause_menu") || JustPressed(event, "ui_cancel")) return;
    // Before the interface presses the button, which may open a sub-window.
    if (JustPressed(event, "ui_select") && !(ResumeButton && focus == ResumeButton)) Play(SelectSound);
}

void NewEscMenuDialog::Input(Engine::InputEvent& event) {
    if (!TakesInput()) return;
    if (Movement(event) != 0) {
        Engine::Gui* gui = GetGui();
        Engine::Control* focus = gui ? gui->GetFocusOwner() : nullptr;
        const std::vector<Engine::Button*> entries = Entries();
        // With the focus on no entry, the first move goes to Resume whichever direction was
        // pressed, and plays the sound that WatchInput left out. With an entry focused the event
        // goes on unhandled, so that the interface can move the focus.
        if (ResumeButton && std::find(entries.begin(), entries.end(), focus) == entries.end()) {
            event.SetHandled();
            ResumeButton->GrabFocus();
            Play(ChangeSound);
        }
        return;
    }
    if (JustPressed(event, "close_dialog") || JustPressed(event, "open_pause_menu") || JustPressed(event, "ui_cancel")) {
        event.SetHandled();
        Close();
        return;
    }
    if (JustPressed(event, "ui_select")) event.SetHandled();
}

void NewEscMenuDialog::GuiInput(Engine::InputEvent& event) {
    // One press bound to both directions moves nowhere.
    if (TakesInput() && JustPressed(event, "ui_up") && JustPressed(event, "ui_down")) event.SetHandled();
}

void NewEscMenuDialog::OnVisibilityChanged() {
    // Showing needs no work here, and a hide for a sub-window must keep the world paused and the
    // dialog mark set.
    if (IsVisible() || SubWindowOpened) return;
    // Hidden with nothing of its own in front: the menu is gone as far as the run can tell.
    Game::IsDialogOpen = false;
    if (_PauseGame) Game::UnpauseGame();
}

void NewEscMenuDialog::Close() {
    if (_Closed) return;
    // Set before the hide, so a second call made by a handler on the way returns at once.
    _Closed = true;
    // Forgotten now, as the menu lives on until the end of the frame: a Show in the same frame has
    // to build a new menu, not return this one.
    if (Current() == this) CurrentMenu() = Engine::WeakRef<NewEscMenuDialog>();
    // Cleared before the hide; left true, the visibility handler would take this for a sub-window
    // and the world would stay paused.
    SubWindowOpened = false;
    QueueFree();
    // A menu already hidden behind a sub-window gets no visibility change from hiding, so its
    // handler is called by hand.
    if (IsVisible()) Hide();
    else OnVisibilityChanged();
    // Through the shell's players: the menu's own goes with the menu at the end of the frame.
    Sounds::PlayUISoundEffect(Sounds::MenuClose);
    Closed.Emit();
}

// The counterpart of Close for an entry that leaves the run: the same hide and clean-up, but no
// closing sound, no Closed signal and no freeing here. _Left keeps a late answer from showing the
// menu again.
void NewEscMenuDialog::Leave() {
    if (_Left || _Closed) return;
    _Left = true;
    if (Current() == this) CurrentMenu() = Engine::WeakRef<NewEscMenuDialog>();
    SubWindowOpened = false;
    if (IsVisible()) Hide();
    else OnVisibilityChanged();
}

void NewEscMenuDialog::OpenSubWindow() {
    // The flag comes first, since Hide runs OnVisibilityChanged, which reads it to keep the pause
    // and the dialog mark.
    SubWindowOpened = true;
    Hide();
}

void NewEscMenuDialog::CloseSubWindow(Engine::Button* focus) {
    // Does nothing unless a sub-window is counted as open, so a repeated or late callback can't
    // bring back a menu that was closed or left.
    if (_Closed || _Left || !SubWindowOpened) return;
    if (focus) focus->GrabFocus();
    SubWindowOpened = false;
    // The sub-window may have cleared or restored the mark as it closed, so it is set again for
    // the menu that now stands in front.
    Game::IsDialogOpen = true;
    // (Show alone would name the static opener.)
    SetVisible(true);
}

void NewEscMenuDialog::OnResume() { Close(); }

void NewEscMenuDialog::OnOptions() {
    // Hidden before the dialog is made, so that the dialog never shares the screen with the menu.
    // If neither kind of dialog opens, the last line brings the menu back.
    OpenSubWindow();
    Engine::WeakRef<NewEscMenuDialog> self(this);
    if (PlatformAPI::IsUsingPhone()) {
        if (MobileOptionsDialog::Show([self] {
                if (NewEscMenuDialog* menu = self.Get()) menu->CloseSubWindow();
            }))
            return;
    } else if (NewOptionsDialog::Show([self] {
                   if (NewEscMenuDialog* menu = self.Get()) menu->CloseSubWindow(menu->OptionsButton);
               })) {
        return;
    }
    CloseSubWindow(OptionsButton);
}

void NewEscMenuDialog::OnCashOut() {
    GameScene* scene = GameScene::Instance();
    if (!scene || (CashOutAndQuitGameButton && CashOutAndQuitGameButton->IsDisabled())) return;
    OpenSubWindow();
    Engine::WeakRef<NewEscMenuDialog> self(this);
    // Yes leaves the menu first, which unpauses, and the match shows the score at the next step.
    // The menu is looked up afresh in each callback, because it may have been freed while the
    // question stood.
    ConfirmCashOutPrompt::Prompt(&scene->stats, [self](bool yes) {
        NewEscMenuDialog* menu = self.Get();
        if (!menu) return;
        if (yes) {
            menu->Leave();
            OnMatchNextStep(&GameScene::ShowScoreAndExitToMainMenu);
        } else {
            // One frame later, so the press that answered the question can't also work the menu:
            // TakesInput stays false until CloseSubWindow clears the flag.
            Engine::CallNextFrame([self] {
                if (NewEscMenuDialog* m = self.Get()) m->CloseSubWindow();
            });
        }
    });
}

void NewEscMenuDialog::OnSaveAndQuitToMenu() {
    GameScene* scene = GameScene::Instance();
    if (!scene || !scene->started) {
        // Nothing to keep yet: no question.
        Leave();
        OnMatchNextStep(&GameScene::SaveAndExitToMainMenu);
        return;
    }
    OpenSubWindow();
    Engine::WeakRef<NewEscMenuDialog> self(this);
    YesNoPrompt* prompt = YesNoPrompt::Prompt(TRKEY("QUIT_CONFIRM"), [self](bool yes) {
        NewEscMenuDialog* menu = self.Get();
        if (!menu) return;
        if (yes) {
            // Leaving comes before the save, so the world is unpaused and the dialog mark cleared
            // by then; the match itself is left only at the next step, after the save has been
            // tried.
            menu->Leave();
            // A refusal (a boss alive) is logged by the save file and keeps the last save.
            (void)GameSaveFile::SaveState();
            OnMatchNextStep(&GameScene::SaveAndExitToMainMenu);
        } else {
            Engine::CallNextFrame([self] {
                if (NewEscMenuDialog* m = self.Get()) m->CloseSubWindow();
            });
        }
    });
    // It logged why it could not ask; the menu comes back.
    if (!prompt) CloseSubWindow();
}

void NewEscMenuDialog::OnSaveAndQuitGame() {
    GameScene* scene = GameScene::Instance();
    const bool started = scene && scene->started;
    OpenSubWindow();
    Engine::WeakRef<NewEscMenuDialog> self(this);
    // The question fits the state: a started run is asked about quitting the run, otherwise only
    // about leaving the game.
    YesNoPrompt* prompt = YesNoPrompt::Prompt(started ? TRKEY("QUIT_CONFIRM") : TRKEY("PROMPT_EXIT"), [self](bool yes) {
        NewEscMenuDialog* menu = self.Get();
        if (!menu) return;
        if (yes) {
            // Both saves are tried before the platform is shut down and the application told to
            // quit. Their results are dropped, so a failed save does not keep the player from
            // quitting.
            menu->Leave();
            (void)GameSaveFile::SaveState();
            (void)Global::Meta().Save();
            if (PlatformAPI* platform = PlatformAPI::Instance()) platform->Shutdown();
            Engine::OS::Get().Quit(0);
        } else {
            Engine::CallNextFrame([self] {
                if (NewEscMenuDialog* m = self.Get()) m->CloseSubWindow();
            });
        }
    });
    // It logged why it could not ask; the menu comes back.
    if (!prompt) CloseSubWindow();
}
