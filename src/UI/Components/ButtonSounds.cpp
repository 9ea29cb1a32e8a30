/*
 * Plays the menu sounds for buttons that do not play their own. A ButtonSounds node gathers its
 * targets in a deferred call after entering the tree and connects to their focus and press
 * signals. Those handlers go through Request, which can drop the sound, and then through
 * PlayUISound, the static gate that other controls also use. The gate is shut by one flag shared
 * by the whole program, valid only while the tree that set it lives.
 */
#include "UI/Components/ButtonSounds.h"

#include <memory>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/UI/BaseButton.h"
#include "Global/Sounds.h"

namespace {
// Suppressed until the end of the frame of this tree; a tree that went away takes the
// suppression with it.
bool g_Suppressed = false;
Engine::WeakRef<Engine::SceneTree> g_SuppressingTree;

// Walks the whole subtree depth first, parents before their children. The start node itself is not
// collected, and `except` is skipped together with everything below it.
void CollectButtons(Engine::Node* node, const Engine::Node* except, std::vector<Engine::BaseButton*>& out) {
    for (Engine::Node* child : node->GetChildren()) {
        if (child == except) continue;
        if (auto* b = dynamic_cast<Engine::BaseButton*>(child)) out.push_back(b);
        CollectButtons(child, except, out);
    }
}
} // namespace

void ButtonSounds::SuppressSoundsUntilEndOfFrame() {
    // A second call in the same frame ends here, so only one FrameEnded handler is connected.
    if (AreSoundsSuppressed()) return;
    Engine::SceneTree* tree = Engine::SceneTree::Instance();
    if (!tree) return; // no frame will run: there is nothing to silence
    g_Suppressed = true;
    g_SuppressingTree = Engine::WeakRef<Engine::SceneTree>(tree);
    // Lifted once the frame's deferred calls (deferred focus grabs and the focus sounds they
    // request) and its frees have run, not before them.
    tree->FrameEnded.Connect([] { g_Suppressed = false; }, Engine::ConnectOneShot);
}

bool ButtonSounds::AreSoundsSuppressed() { return g_Suppressed && g_SuppressingTree.IsValid(); }

void ButtonSounds::PlayUISound(const char* sound) {
    if (AreSoundsSuppressed() || !sound) return;
    Sounds::PlayUISoundEffect(std::string(sound));
}

void ButtonSounds::PlayChangeOnFocus(Engine::Node* root, const std::string& group) {
    if (!root) return;
    std::vector<Engine::BaseButton*> buttons;
    CollectButtons(root, nullptr, buttons);
    for (Engine::BaseButton* b : buttons) {
        // Membership is tested now, not when the focus arrives: a button that joins the group
        // later gets no sound from this call.
        if (!b->IsInGroup(group)) continue;
        b->FocusEntered.Connect(b, [] { PlayUISound(Sounds::MenuChangeOption); });
    }
}

ButtonSounds::ButtonSounds() : Engine::Node("ButtonSounds") { SetProcessMode(Engine::ProcessMode::Always); }

ButtonSounds* ButtonSounds::Apply(Engine::Node* node, const std::vector<Engine::BaseButton*>& buttons) {
    if (!node) return nullptr;
    auto sounds = std::make_unique<ButtonSounds>();
    // The list is filled before the node is added, because EnterTree compares it with the parent.
    // The caller gets a plain pointer; `node` owns the new child.
    sounds->SetButtons(buttons);
    ButtonSounds* raw = sounds.get();
    node->AddChild(std::move(sounds));
    return raw;
}

void ButtonSounds::SetButtons(std::vector<Engine::BaseButton*> buttons) {
    _Buttons.clear();
    for (auto* b : buttons)
        if (b) _Buttons.emplace_back(b);
}

void ButtonSounds::SetDisabled(bool disabled) {
    _Disabled = disabled;
    if (disabled) {
        // Forgetting the held button keeps an unfinished press from blocking Request after the
        // sounds are enabled again.
        _Held.Reset();
        _HasHeld = false;
    }
}

void ButtonSounds::EnterTree() {
    if (auto* parentButton = dynamic_cast<Engine::BaseButton*>(GetParent())) {
        bool listed = false;
        for (auto& b : _Buttons) listed = listed || b.Get() == parentButton;
        if (!listed) _Buttons.emplace_back(parentButton);
    }
    // Wiring is deferred so that buttons added beside this node after it entered the tree are
    // still found.
    Engine::CallDeferred([self = Engine::WeakRef<ButtonSounds>(this)] {
        if (ButtonSounds* s = self.Get()) s->Wire();
    });
}

void ButtonSounds::Wire() {
    std::vector<Engine::BaseButton*> targets;
    for (auto& b : _Buttons)
        if (auto* button = b.Get()) targets.push_back(button);
    // The search below the parent is only a fallback for when no listed button is alive. A parent
    // that is itself a button was listed in EnterTree, so its children are not searched.
    if (targets.empty() && GetParent()) CollectButtons(GetParent(), this, targets);
    for (Engine::BaseButton* b : targets) Serve(b);
}

// Entering the tree again runs Wire again; the served list keeps a button from being connected
// twice and sounding twice.
void ButtonSounds::Serve(Engine::BaseButton* button) {
    for (auto& s : _Served)
        if (s.Get() == button) return;
    _Served.emplace_back(button);
    button->FocusEntered.Connect(this, [this, ref = Engine::WeakRef<Engine::BaseButton>(button)] {
        if (auto* b = ref.Get()) OnFocusChange(b);
    });
    button->FocusExited.Connect(this, [this, ref = Engine::WeakRef<Engine::BaseButton>(button)] {
        if (auto* b = ref.Get()) OnFocusChange(b);
    });
    button->ButtonDown.Connect(this, [this, ref = Engine::WeakRef<Engine::BaseButton>(button)] {
        if (_Disabled) return;
        // The sound is requested before the button is recorded as held, since Request refuses
        // everything while a held button is alive. Set the other way round, the press would
        // silence itself.
        Request(Sounds::MenuSelectOption);
        _SwallowNextFocus = true;
        _Held = ref;
        _HasHeld = true;
    });
    button->ButtonUp.Connect(this, [this] {
        _Held.Reset();
        _HasHeld = false;
    });
}

// Runs for focus lost and focus gained alike, so moving from one served button to another calls it
// twice, and _ChangeRequested turns the two into one sound.
void ButtonSounds::OnFocusChange(Engine::BaseButton* button) {
    if (_SwallowNextFocus) {
        _SwallowNextFocus = false;
        return;
    }
    // a focus change made while sounds are suppressed stays silent even when its request
    // would play after the suppression ends
    if (_Disabled || button->IsDisabled() || AreSoundsSuppressed()) return;
    // one move is a focus leaving one control and entering the next: one sound per frame
    if (_ChangeRequested) return;
    _ChangeRequested = true;
    Engine::CallDeferred([self = Engine::WeakRef<ButtonSounds>(this)] {
        if (ButtonSounds* s = self.Get()) {
            s->_ChangeRequested = false;
            s->Request(Sounds::MenuChangeOption);
        }
    });
}

void ButtonSounds::Request(const char* sound) {
    // A held button that was freed before its ButtonUp no longer counts, so sounds come back by
    // themselves.
    if (_HasHeld && _Held.IsValid()) return;
    if (BeforePlaySoundEffect && !BeforePlaySoundEffect(sound)) return;
    PlayUISound(sound);
}
