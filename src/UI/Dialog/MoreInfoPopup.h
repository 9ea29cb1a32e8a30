// The phone's stats popup beside the side bar: score, kills, carriage count and the director's
// carriage bonus, refreshed while it shows. For now it appears and leaves at once; the slide
// and the tutorial hint come with the popup itself.
#pragma once

#include "Engine/Core/Signal.h"
#include "Engine/UI/Control.h"

namespace Engine {
class Label;
class RichTextLabel;
} // namespace Engine
class InGameSideBarUI;

class MoreInfoPopup : public Engine::Control {
public:
    static constexpr const char* LayoutPath = "UI/Dialog/MoreInfoPopup";
    static constexpr float Width = 220.0f;

    MoreInfoPopup();

    // Creates the popup at the side bar's position, one draw step below it, beside it on the
    // play-area side. Null, with an error line, without a side bar in the tree.
    static MoreInfoPopup* Show(InGameSideBarUI* side_bar);
    // Back under the side bar: the popup frees itself and emits Closed.
    void SlideIn();
    bool IsClosing() const { return _Closing; }

    Engine::Signal<> Closed;

    Engine::Label* Score = nullptr;
    Engine::Label* Kills = nullptr;
    Engine::RichTextLabel* NumCarriages = nullptr;
    Engine::Label* EnemyBonus = nullptr;

protected:
    void Process(double delta) override;

private:
    void Refresh();
    bool _Closing = false;
};
