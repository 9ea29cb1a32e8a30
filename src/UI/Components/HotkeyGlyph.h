// The picture of an input action's binding on a button: a key cap with the key's name for the
// keyboard, the pad button's picture for a controller. It re-reads its action on Refresh (the
// owner calls it when the bindings or the input device change). Draws nothing for an action
// without a binding in the current family.
#pragma once

#include <string>

#include "Engine/UI/Control.h"

namespace Engine {
class Label;
}

class HotkeyGlyph : public Engine::Control {
public:
    HotkeyGlyph(std::string name, std::string action, float height = 28.0f);

    void SetAction(std::string action);
    const std::string& GetAction() const { return _Action; }
    void Refresh();
    // The binding's text on the key cap ("" for a pad picture or no binding).
    const std::string& GetKeyText() const { return _KeyText; }
    bool HasGlyph() const { return _Texture != nullptr; }

private:
    std::string _Action;
    std::string _KeyText;
    Engine::TexturePtr _Texture;
    bool _KeyCap = false;
    float _Height;
};
