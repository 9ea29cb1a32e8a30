// Press sounds for a listed set of controls: a press plays the cancel sound on a button that
// reads Cancel or Close, the select sound otherwise. It also remembers which control of the
// list last had the focus, so a screen can put the focus back there.
#pragma once

#include <vector>

#include "Engine/Core/Node.h"

namespace Engine {
class Control;
}

class ButtonGroupSounds : public Engine::Node {
public:
    ButtonGroupSounds();

    // Each control is connected once however often the list is set.
    void SetInputs(std::vector<Engine::Control*> inputs);
    const std::vector<Engine::WeakRef<Engine::Control>>& GetInputs() const { return _Inputs; }

    Engine::Control* LastFocusedControl() const { return _LastFocused.Get(); }
    int LastIdx = -1;

private:
    void Record(Engine::Control* control);
    void OnPressed(Engine::Control* control);

    std::vector<Engine::WeakRef<Engine::Control>> _Inputs;
    std::vector<Engine::WeakRef<Engine::Control>> _Connected;
    Engine::WeakRef<Engine::Control> _LastFocused;
};
