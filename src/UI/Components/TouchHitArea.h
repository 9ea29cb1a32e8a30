// A finger-sized area over a button, larger than it on every side and named "HitArea". It starts
// hidden: its dialog shows it where fingers play and routes its presses to the button's action.
#pragma once

namespace Engine {
class Button;
class Control;
}

class TouchHitArea {
public:
    static Engine::Control* AddTo(Engine::Button& button, float grow);
};
