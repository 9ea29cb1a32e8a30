// A short flashing word over an interface control ("GET" over a picked chest card): it sits
// at the middle of the control's top edge on the tooltip layer, flashes, fades out and frees
// itself. Its layout "Util/Effects/PopUpText" holds the rich-text label and its animations.
#pragma once

#include <string>

#include "Engine/Core/Math.h"
#include "Engine/UI/Control.h"

namespace Engine {
class AnimationPlayer;
class RichTextLabel;
} // namespace Engine

class PopUpText : public Engine::Control {
public:
    static constexpr const char* LayoutPath = "Util/Effects/PopUpText";
    static constexpr const char* DefaultFlash = "flash_blue";
    static constexpr const char* DefaultText = "GET";

    PopUpText();

    // A pop-up from the layout over the control, added to the parent (without one, to the
    // game's notification layer); none when it cannot be made or placed.
    static PopUpText* Show(const Engine::Control& control, const std::string& text = DefaultText,
                           Engine::Node* parent = nullptr);

    // Plays the new flash at once while the pop-up is in the world.
    void SetFlashAnimationName(std::string name);
    const std::string& GetFlashAnimationName() const { return _FlashAnimationName; }
    void SetText(std::string text);
    const std::string& GetText() const { return _Text; }
    // The control's global rectangle the pop-up is placed over.
    void SetTarget(Engine::Vector2 position, Engine::Vector2 size);

    void FadeOut();
    void _OnAnimationFinished(const std::string& animation);

    Engine::AnimationPlayer* Player() const;

protected:
    void Ready() override;

private:
    Engine::RichTextLabel* Label() const;

    std::string _FlashAnimationName = DefaultFlash;
    std::string _Text = DefaultText;
    Engine::Vector2 _TargetPosition;
    Engine::Vector2 _TargetSize;
    bool _Ready = false;
};
