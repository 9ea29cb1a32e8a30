// Adds the menu sounds to an existing button, or to every button below its parent: a focus
// move requests the change sound at the end of the frame, a press plays the select sound at
// once and silences the focus sounds of that click. Also the one gate every interface control
// sound goes through, with the switch that silences them until the end of the frame (dialogs
// that take the focus as they open use it so that opening makes no sound).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Engine/Core/Node.h"

namespace Engine {
class BaseButton;
class Control;
}

class ButtonSounds : public Engine::Node {
public:
    ButtonSounds();

    // ---- the shared gate ----
    static void SuppressSoundsUntilEndOfFrame();
    static bool AreSoundsSuppressed();
    // Plays an interface sound unless suppressed.
    static void PlayUISound(const char* sound);
    // Every button below `root` in `group` plays the change sound when it gains the focus.
    static void PlayChangeOnFocus(Engine::Node* root, const std::string& group);

    // Serves `buttons`, or every button below `node` when empty.
    static ButtonSounds* Apply(Engine::Node* node, const std::vector<Engine::BaseButton*>& buttons = {});

    void SetButtons(std::vector<Engine::BaseButton*> buttons);
    void SetDisabled(bool disabled);
    bool IsDisabled() const { return _Disabled; }
    // Asked before each sound; false vetoes it.
    std::function<bool(const char* sound)> BeforePlaySoundEffect;

protected:
    void EnterTree() override;

private:
    void Wire();
    void Serve(Engine::BaseButton* button);
    void OnFocusChange(Engine::BaseButton* button);
    void Request(const char* sound);

    std::vector<Engine::WeakRef<Engine::BaseButton>> _Buttons;
    std::vector<Engine::WeakRef<Engine::BaseButton>> _Served;
    Engine::WeakRef<Engine::BaseButton> _Held;
    bool _HasHeld = false;
    bool _Disabled = false;
    bool _SwallowNextFocus = false;
    bool _ChangeRequested = false; // a change sound is already asked for at this frame's end
};
