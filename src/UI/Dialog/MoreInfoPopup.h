// The phone's stats panel that slides out to the left from under the side bar: score, kills,
// carriage count and the director's enemy bonus, refreshed twice a second while it shows. Its
// slides run in real time whatever the speed (and while paused); its close button waits for a
// running slide. Opening it hides the more-info hint.
#pragma once

#include <memory>

#include "Engine/Core/Math.h"
#include "Engine/Core/Signal.h"
#include "Engine/UI/Control.h"

namespace Engine {
class Button;
class Label;
class RichTextLabel;
class Timer;
class Tween;
} // namespace Engine
class InGameSideBarUI;

class MoreInfoPopup : public Engine::Control {
public:
    static constexpr const char* LayoutPath = "UI/Dialog/MoreInfoPopup";
    static constexpr float Width = 430.0f;
    static constexpr double SlideTweenTimeSeconds = 0.33;
    static constexpr double LiveUpdateSeconds = 0.5;
    // The gap between the slid-out panel and the side bar.
    static constexpr float Gap = 5.0f;

    MoreInfoPopup();

    // Creates the panel under the side bar (one draw step below it), fills it and slides it out
    // on the next frame. Null, with an error line, without a side bar in the tree.
    static MoreInfoPopup* Show(InGameSideBarUI* side_bar);
    // The same beside the match's side bar.
    static MoreInfoPopup* Show();

    // Fills the four values.
    void Update();
    // Out to the left of the side bar.
    void SlideOut();
    // Back under the side bar, then it frees itself and emits Closed.
    void SlideIn();
    // Frees itself at once and emits Closed.
    void Close();
    // What the close button does: SlideIn, unless a slide runs.
    void OnCloseButtonPressed();
    bool IsClosing() const { return _Closing; }
    bool IsSliding() const { return _Sliding; }

    Engine::Vector2 StartPosition;
    Engine::Signal<> Closed;

    Engine::Label* Score = nullptr;
    Engine::Label* Kills = nullptr;
    Engine::RichTextLabel* NumCarriages = nullptr;
    Engine::Label* EnemyBonus = nullptr;
    Engine::Button* CloseButton = nullptr;
    Engine::Timer* LiveUpdateTimer = nullptr;

private:
    void Slide(float to_x, bool close_after);

    bool _Closing = false;
    bool _Closed = false;
    bool _Sliding = false;
    std::shared_ptr<Engine::Tween> _Slide;
};
