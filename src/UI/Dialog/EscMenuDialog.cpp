/*
 * Opens, suspends and closes the pause window, with one weak reference to the open window shared
 * across the code. Show pauses the game and marks a dialog open before the layout has arrived, so
 * its failure paths have to take both back. A button that leads to another window sets
 * SubWindowOpened before hiding, which lets OnVisibilityChanged tell waiting from closing. Only a
 * hide without that mark is passed on to the base class, and OnClosed then restores the game's
 * state. A confirmed exit runs the same closing path by hand and performs its action afterwards.
 */
#include "UI/Dialog/EscMenuDialog.h"

#include "Engine/Core/Deferred.h"
#include "Engine/Files/ConfigValue.h"
#include "Engine/OS/OS.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Label.h"
#include "Game.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/MetaData.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Sounds.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Dialog/OptionsDialog.h"
#include "UI/Dialog/YesNoPrompt.h"
#include "Util/GameSave/GameSaveFile.h"

namespace {
const Log& Logger() {
    static const Log log("EscMenuDialog");
    return log;
}

std::unique_ptr<Engine::Node> BuildEscMenuWindow() {
    const bool phone = PlatformAPI::IsUsingPhone();
    auto dialog = std::make_unique<EscMenuDialog>();
    auto* column = dialog->AddNew<Engine::VBoxContainer>("Column");
    column->AddThemeConstantOverride("separation", 12);
    auto* title = column->AddNew<Engine::Label>("Title", TRKEY("ESC_MENU_TITLE"));
    title->SetFontSize(phone ? 56 : 40);
    title->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    // Ready looks the buttons up under these names, so a name changed here must be changed there
    // too.
    const std::pair<const char*, const char*> entries[] = {
        {"ResumeButton", TRKEY("ESC_MENU_RESUME")},
        {"OptionsButton", TRKEY("ESC_MENU_OPTIONS")},
        {"ExitToMenuButton", TRKEY("ESC_MENU_EXIT_TO_MENU")},
        {"ExitToDesktopButton", TRKEY("ESC_MENU_EXIT_TO_DESKTOP")},
    };
    for (const auto& [name, text] : entries) {
        auto* button = column->AddNew<Engine::Button>(name, text);
        button->SetFocusMode(Engine::FocusMode::All);
        button->SetCustomMinimumSize(phone ? Engine::Vector2{600, 96} : Engine::Vector2{380, 56});
        button->AddThemeFontSizeOverride("font_size", phone ? 44 : 28);
    }
    return dialog;
}
CLATTERMOOR_REGISTER_LAYOUT(EscMenuDialog::LayoutPath, BuildEscMenuWindow);

// A weak reference gives null once the window is freed, so Current needs no help from a
// destructor. Being a local static, it is made on first use.
Engine::WeakRef<EscMenuDialog>& CurrentWindow() {
    static Engine::WeakRef<EscMenuDialog> window;
    return window;
}
} // namespace

EscMenuDialog::EscMenuDialog() : BaseDialog("EscMenuDialog") {
    SetProcessMode(Engine::ProcessMode::Always);
    // The window drives the modal background itself.
    ToggleModalBackgroundVisibility = false;
}

EscMenuDialog* EscMenuDialog::Current() { return CurrentWindow().Get(); }

void EscMenuDialog::Show(std::function<void()> on_finished, bool pause_game) {
    // Done before the layout is requested, so the world stands still and other dialogs see the
    // mark while the resource is on its way. Each failure branch below has to undo both.
    if (pause_game) Game::PauseGame();
    Game::IsDialogOpen = true;
    Sounds::PlayUISoundEffect(Sounds::MenuOpen);
    Global::Resources().Stream(LayoutPath, [on_finished = std::move(on_finished), pause_game](const Engine::ResourcePtr& resource) {
        auto layout = std::dynamic_pointer_cast<Engine::Layout>(resource);
        std::unique_ptr<EscMenuDialog> dialog = layout ? layout->InstantiateAs<EscMenuDialog>() : nullptr;
        GameScene* scene = GameScene::Instance();
        Engine::Node* parent = scene && scene->ui_canvas_layer ? static_cast<Engine::Node*>(scene->ui_canvas_layer) : nullptr;
        if (!dialog) {
            Logger().Error("Show: the pause window's layout failed");
            Game::IsDialogOpen = false;
            if (pause_game) Game::UnpauseGame();
            return;
        }
        // Copied rather than moved, because captures are const inside a lambda that is not
        // mutable.
        dialog->_OnFinished = on_finished;
        dialog->_PauseGame = pause_game;
        // Ownership leaves the unique_ptr here. When PopupCentered reports failure, as it may
        // without a match to give a parent, the window is deleted by hand.
        EscMenuDialog* window = dialog.release();
        CurrentWindow() = Engine::WeakRef<EscMenuDialog>(window);
        if (!window->PopupCentered(parent)) {
            Logger().Error("Show: nowhere to show the pause window");
            delete window;
            Game::IsDialogOpen = false;
            if (pause_game) Game::UnpauseGame();
            return;
        }
        // The popup took the focus for the window; Resume has it first.
        if (window->ResumeButton) window->ResumeButton->GrabFocus();
    });
}

void EscMenuDialog::Ready() {
    BaseDialog::Ready();
    ResumeButton = GetNode<Engine::Button>("Column/ResumeButton", true);
    OptionsButton = GetNode<Engine::Button>("Column/OptionsButton", true);
    ExitToMenuButton = GetNode<Engine::Button>("Column/ExitToMenuButton", true);
    ExitToDesktopButton = GetNode<Engine::Button>("Column/ExitToDesktopButton", true);
    Closed.Connect(this, &EscMenuDialog::OnClosed);
    if (ResumeButton) {
        // A hide without SubWindowOpened is a real close, so nothing else has to be called to
        // unpause the game.
        ResumeButton->Pressed.Connect(this, [this] {
            Hide();
            Sounds::PlayUISoundEffect(Sounds::MenuClose);
        });
    }
    if (OptionsButton) {
        OptionsButton->Pressed.Connect(this, [this] {
            // The menu hides behind the options and returns through CloseSubWindow when they
            // finish. It is held weakly, since it may be freed while the options are open. The
            // options are told not to toggle the modal background, because the menu keeps it shown
            // all the while.
            OpenSubWindow();
            Engine::WeakRef<EscMenuDialog> self(this);
            OptionsDialog::Show(
                [self] {
                    if (EscMenuDialog* w = self.Get()) w->CloseSubWindow();
                },
                {{"ToggleModalBackgroundVisibility", false}, {"exclusive", false}});
        });
    }
    if (ExitToMenuButton) {
        ExitToMenuButton->Pressed.Connect(this, [this] {
            AskExit([] {
                Engine::WeakRef<GameScene> scene(GameScene::Instance());
                // Waits a frame so that the menu's closing is finished before the scene starts its
                // exit. The weak reference covers a scene freed in that frame.
                Engine::CallNextFrame([scene] {
                    if (GameScene* s = scene.Get()) s->ShowScoreAndExitToMainMenu();
                });
            });
        });
    }
    if (ExitToDesktopButton) {
        ExitToDesktopButton->Pressed.Connect(this, [this] {
            AskExit([] {
                // Recorded and erased as a cash-out is, so the quit run can be neither continued
                // nor counted a second time.
                MetaData& meta = Global::Meta();
                // A session already recorded is skipped, so its statistics are not added again.
                // Recording comes before the save, which would otherwise miss it, and the platform
                // is shut down only after the files are dealt with.
                if (GameScene* scene = GameScene::Instance(); scene && !scene->stats.SessionRecorded) {
                    scene->Records = meta.RecordSession(scene->stats);
                    meta.CheckUnlockRightHandMan();
                }
                (void)meta.Save();
                (void)GameSaveFile::Erase();
                if (PlatformAPI* platform = PlatformAPI::Instance()) platform->Shutdown();
                Engine::OS::Get().Quit(0);
            });
        });
    }
    if (ResumeButton) ResumeButton->GrabFocus();
}

void EscMenuDialog::OnVisibilityChanged() {
    if (IsVisible()) {
        _BackgroundShown = true;
        Game::ShowModalBackground();
        BaseDialog::OnVisibilityChanged();
        return;
    }
    // Hidden for a sub-window: the window waits, the background stays.
    if (SubWindowOpened) return;
    // The flag pairs the hiding with an earlier showing, so a window that never became visible
    // does not take away a background it did not put up.
    if (_BackgroundShown) {
        _BackgroundShown = false;
        Game::HideModalBackground();
    }
    BaseDialog::OnVisibilityChanged();
}

void EscMenuDialog::OnClosed() {
    // Cleared only if it still points at this window, so a newer one is not forgotten.
    if (Current() == this) CurrentWindow() = Engine::WeakRef<EscMenuDialog>();
    Game::IsDialogOpen = false;
    if (_PauseGame) Game::UnpauseGame();
    if (_OnFinished && !Quitting) _OnFinished();
}

void EscMenuDialog::OpenSubWindow() {
    // Set before hiding. In the other order OnVisibilityChanged would take the hide for a close
    // and unpause the game.
    SubWindowOpened = true;
    Hide();
}

// Does nothing without a waiting sub-window or after a confirmed exit, so a late answer cannot
// bring a closed menu back. The dialog mark is set anew because the sub-window may have cleared it
// on closing.
void EscMenuDialog::CloseSubWindow() {
    if (!SubWindowOpened || Quitting) return;
    SubWindowOpened = false;
    Game::IsDialogOpen = true;
    SetVisible(true);
    if (ResumeButton) ResumeButton->GrabFocus();
}

void EscMenuDialog::AskExit(std::function<void()> on_yes) {
    OpenSubWindow();
    Engine::WeakRef<EscMenuDialog> self(this);
    YesNoPrompt* prompt = YesNoPrompt::Prompt(TRKEY("PROMPT_EXIT"), [self, on_yes = std::move(on_yes)](bool yes) {
        EscMenuDialog* w = self.Get();
        if (!w) return;
        if (!yes) {
            // After a No the menu returns one frame later, when the question has finished with its
            // own closing.
            Engine::CallNextFrame([self] {
                if (EscMenuDialog* again = self.Get()) again->CloseSubWindow();
            });
            return;
        }
        // Quitting is set first so that OnClosed leaves out the finishing callback. Clearing
        // SubWindowOpened lets the handler below run to its end; since the window is already
        // hidden, another Hide would bring no change of visibility, hence the direct call.
        w->Quitting = true;
        w->SubWindowOpened = false;
        // Already hidden behind the question: close it for good now.
        w->OnVisibilityChanged();
        // The action is held by this lambda and not by the window, so it can still run after the
        // window has closed.
        on_yes();
    });
    // Without a question nobody would answer, and the menu would stay hidden over a paused game.
    if (!prompt) CloseSubWindow();
}
