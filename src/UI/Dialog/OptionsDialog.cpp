// The window form of the options dialog; see OptionsDialog.h.
#include "UI/Dialog/OptionsDialog.h"

#include "Engine/Core/Deferred.h"
#include "Engine/UI/BaseButton.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Gui.h"
#include "Engine/UI/OptionButton.h"
#include "Engine/UI/Label.h"
#include "Game.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Sounds.h"
#include "UI/Components/ButtonSounds.h"
#include "UI/Dialog/NewOptionsDialog.h"

namespace {
const Log& Logger() {
    static const Log log("Options");
    return log;
}

// The tree is window, then NewOptionsDialog, then the "Frame" column, and BuildContent fills that
// column. The form given to the constructor and to BuildContent must be the same one. Ready finds
// the content again by the name "NewOptionsDialog".
std::unique_ptr<Engine::Node> BuildWindow() {
    auto dialog = std::make_unique<OptionsDialog>();
    auto* options = dialog->AddNew<NewOptionsDialog>(NewOptionsDialog::Form::Window);
    auto* frame = options->AddNew<Engine::VBoxContainer>("Frame");
    frame->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    frame->AddThemeConstantOverride("separation", 10);
    auto* title = frame->AddNew<Engine::Label>("Title", "DIALOG_OPTIONS_TITLE");
    title->SetFontSize(30);
    title->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    NewOptionsDialog::BuildContent(*frame, NewOptionsDialog::Form::Window);
    return dialog;
}
CLATTERMOOR_REGISTER_LAYOUT(OptionsDialog::LayoutPath, BuildWindow);

// Walks the tree depth first and also looks below a button that it has already taken. It appends
// to `out` without clearing it, so the caller passes an empty list.
void CollectSoundButtons(Engine::Node* node, std::vector<Engine::BaseButton*>& out) {
    for (Engine::Node* child : node->GetChildren()) {
        if (auto* b = dynamic_cast<Engine::BaseButton*>(child); b && b->IsInGroup("ButtonSounds")) out.push_back(b);
        CollectSoundButtons(child, out);
    }
}
} // namespace

OptionsDialog::OptionsDialog() : BaseDialog("OptionsDialog") {}

void OptionsDialog::Show(std::function<void()> on_finish, const std::map<std::string, Engine::ConfigValue>& opts) {
    // The handler owns its own copy of `opts` and the moved callback, so it does not depend on the
    // caller's arguments still existing when it runs.
    const Engine::ErrorCode err = Global::Resources().Stream(
        LayoutPath, [on_finish = std::move(on_finish), opts](const Engine::ResourcePtr& resource, Engine::ErrorCode code) {
            auto layout = std::dynamic_pointer_cast<Engine::Layout>(resource);
            // The cast gives null for a null resource as well as for one that is not a layout, so
            // both end in the error branch below.
            std::unique_ptr<OptionsDialog> dialog = layout ? layout->InstantiateAs<OptionsDialog>() : nullptr;
            if (!dialog || code != Engine::ErrorCode::Ok) {
                Logger().Error("Cannot open the options window: {}", Log::ErrorCodeToString(code));
                return;
            }
            // Kept in a local because it is no member of the dialog: it is applied once after the
            // loop. A name that matches nothing is logged and the window still opens.
            bool exclusive = true;
            for (const auto& [name, value] : opts) {
                if (name == "ToggleModalBackgroundVisibility") dialog->ToggleModalBackgroundVisibility = value.AsBool(true);
                else if (name == "CloseOnFocusOut") dialog->CloseOnFocusOut = value.AsBool(false);
                else if (name == "EscToClose") dialog->EscToClose = value.AsBool(true);
                else if (name == "exclusive") exclusive = value.AsBool(true);
                else Logger().Warn("Unknown option of the options window: {}", name);
            }
            // Not exclusive: the main window keeps its input while this one is open.
            if (!exclusive)
                if (auto* blocker = dialog->GetNode<Engine::Control>("ModalBlocker", true)) blocker->Hide();
            // The unique_ptr still owns the window here, so the early return frees it.
            Game* game = Game::Instance();
            if (!game || !game->MainCanvas) {
                Logger().Error("Cannot open the options window: no main window to attach it to");
                return;
            }
            // Connected before the window pops up, so no hide can be missed. The test comes first
            // because calling an empty std::function throws.
            if (on_finish) dialog->Closed.Connect(dialog.get(), [on_finish] { on_finish(); });
            // The main window's interface layer owns the window from here (the root object
            // itself draws in the world's space); it frees itself when it hides.
            OptionsDialog* window = dialog.release();
            window->PopupCentered(game->MainCanvas);
            // Texts take their final size once laid out: fit and centre the window again then.
            Engine::CallNextFrame([self = Engine::WeakRef<OptionsDialog>(window)] {
                // The window can be closed or freed before the next frame, so the weak reference
                // and the visibility are both tested.
                OptionsDialog* w = self.Get();
                if (!w || !w->IsVisible()) return;
                // The size is set first because the position is worked out from it. On a screen of
                // 1920 x 1080 at the origin, a window of 800 x 600 lands at (560, 240).
                w->SetSize(w->GetCombinedMinimumSize());
                const Engine::Rect2 screen = Game::ScreenRect();
                w->SetPosition(screen.position + (screen.size - w->GetSize()) * 0.5f);
                // The window took the focus as it popped up; the language list has it first.
                const bool touch = w->GetGui() && w->GetGui()->IsTouchMode();
                if (w->Options && w->Options->Language && !touch) w->Options->Language->GrabFocus();
            });
        });
    // Covers the code returned by Stream itself; what goes wrong inside the handler is logged
    // there.
    if (err != Engine::ErrorCode::Ok) Logger().Error("Cannot load the options window: {}", Log::ErrorCodeToString(err));
}

void OptionsDialog::Ready() {
    BaseDialog::Ready();
    CloseOnFocusOut = false;
    Options = GetNode<NewOptionsDialog>("NewOptionsDialog", true);
    // The qualified call goes past the override below, so CancelPendingChanges does not run after
    // the content has closed by itself.
    if (Options)
        Options->Closed.Connect(this, [this] {
            // Cancel and Save have done their part: the window only hides.
            BaseDialog::RequestClose();
        });
    // The buttons are collected once, so one added after Ready gets no sounds here.
    std::vector<Engine::BaseButton*> buttons;
    CollectSoundButtons(this, buttons);
    for (Engine::BaseButton* b : buttons) {
        // The press sound hangs on the node name: renaming "CancelButton" would give it the select
        // sound.
        const char* press = b->GetName() == "CancelButton" ? Sounds::MenuCancelOption : Sounds::MenuSelectOption;
        b->FocusEntered.Connect(this, [b] {
            if (!b->IsDisabled()) ButtonSounds::PlayUISound(Sounds::MenuChangeOption);
        });
        b->Pressed.Connect(this, [b, press] {
            if (!b->IsDisabled()) ButtonSounds::PlayUISound(press);
        });
    }
}

void OptionsDialog::RequestClose() {
    // Whatever asks the window to close, nothing previewed or unwritten is left behind.
    if (Options && !Options->IsClosed()) Options->CancelPendingChanges();
    BaseDialog::RequestClose();
}

void OptionsDialog::Input(Engine::InputEvent&) {}
