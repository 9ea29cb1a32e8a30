// The common part of the one-call prompts over the whole screen (the yes/no question and the
// message with OK): a dimmed backdrop with the message in a centred panel, and opening from a
// layout while the shell's dialog flag is set, the earlier value kept to put back on closing.
#pragma once

#include <memory>
#include <string>

#include "Engine/Resources/Layout.h"
#include "Engine/UI/Control.h"
#include "Game.h"
#include "Global/Global.h"
#include "Global/Loader.h"

namespace Engine {
class Button;
class HBoxContainer;
class VBoxContainer;
}

class ModalPrompt : public Engine::Control {
public:
    // For the prompts' layouts: backdrop "Background", "Center/Panel/Column" and its message
    // label "Text" under `root`; the column, for the prompt's buttons below the message.
    static Engine::VBoxContainer* BuildFrame(Engine::Control& root);
    // For the larger dialogs built on that frame: the panel's inner margin, the message label
    // as a title, and a dialog button (bigger on phones).
    static void SetPanelMargin(Engine::Control& root, float margin);
    static void SetTitle(Engine::VBoxContainer& column, const char* text, int font_size);
    static Engine::Button* AddDialogButton(Engine::Node& parent, const char* name, const char* text, bool phone);
    // For tabbed dialogs: a vertically scrolled page of `tabs` and its column of rows; a row
    // named after a settings key with the key's translated name on its left ("Name", filling
    // the width), for the control the caller adds after it.
    static Engine::VBoxContainer* AddScrollPage(Engine::Node& tabs, const char* name, int separation);
    static Engine::HBoxContainer* AddSettingRow(Engine::VBoxContainer& rows, const std::string& key, int font_size);

protected:
    explicit ModalPrompt(std::string name);

    // Sets the dialog flag, makes the prompt from its layout and attaches it to `parent` (the
    // shell's main interface layer by default), after `configure` has seen it. When either is
    // missing: `log_failure` hears why, the flag is put back and the answer is null.
    template <class T, class LogFailure, class Configure>
    static T* Open(const char* layout_path, Engine::Node* parent, LogFailure&& log_failure, Configure&& configure) {
        const bool saved = Game::IsDialogOpen;
        Game::IsDialogOpen = true;
        if (!parent && Game::Instance()) parent = Game::Instance()->MainCanvas;
        auto layout = Global::Resources().GetAs<Engine::Layout>(layout_path);
        std::unique_ptr<T> prompt = layout ? layout->InstantiateAs<T>() : nullptr;
        if (!prompt || !parent) {
            log_failure(prompt ? "no parent to attach it to" : "its layout failed");
            Game::IsDialogOpen = saved;
            return nullptr;
        }
        prompt->_SavedDialogOpen = saved;
        configure(*prompt);
        T* raw = prompt.get();
        parent->AddChild(std::move(prompt));
        return raw;
    }

    // The dialog flag as it was before this prompt opened.
    bool _SavedDialogOpen = false;
};
