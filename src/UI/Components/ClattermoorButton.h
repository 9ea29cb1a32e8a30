// The game's large image button with a text label on it. It plays the menu sounds itself,
// takes the focus when the mouse comes over it, and keeps out of focus moves for good when it
// enters the interface disabled.
#pragma once

#include <string>

#include "Engine/UI/TextureButton.h"

namespace Engine {
class Label;
}

class ClattermoorButton : public Engine::TextureButton {
public:
    static constexpr int DefaultFontSize = 72;

    explicit ClattermoorButton(std::string name = "ClattermoorButton");

    bool IsCancelButton = false;
    bool IsPlayingMenuSounds = true;

    // Held until the button is in the interface.
    void SetText(const std::string& text);
    const std::string& GetText() const { return _Text; }
    void SetFontSize(int size);
    int GetFontSize() const { return _FontSize; }
    Engine::Label* GetLabel() const;

protected:
    void EnterTree() override;

private:
    void Apply();

    std::string _Text;
    int _FontSize = DefaultFontSize;
};
