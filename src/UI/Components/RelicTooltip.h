// The tooltip under a relic of the relic bar: the relic's name underlined in its rarity
// colour, "(unique)" or "(stackable)" in grey italics, a blank line and the relic's tooltip
// text. One tooltip belongs to the match; it shows while the pointer rests on a relic and
// closes when the pointer leaves that relic or the tooltip itself.
#pragma once

#include <string>

#include "Engine/Core/Signal.h"
#include "Engine/UI/Panel.h"

namespace Engine {
class RichTextLabel;
}
class Relic;

class RelicTooltip : public Engine::Panel {
public:
    static constexpr float MaxWidth = 450.0f;
    static constexpr float InnerMargin = 16.0f;
    static constexpr float GapBelowRelic = 3.0f;

    explicit RelicTooltip(std::string name = "RelicTooltip");

    // The tooltip text of a relic (markup included).
    static std::string TextFor(const Relic& relic);

    // Places the tooltip under the relic's button, fills and sizes it (now and again at the
    // end of the frame, when it is also held inside the screen's right edge) and closes it
    // at the relic's next HideTooltip.
    void Show(Relic* relic);
    // Empty, zero-sized and hidden.
    void Close();

    Engine::RichTextLabel* Label() const { return _Label; }

private:
    void _Resize();
    void _HoldInsideScreen();

    Engine::RichTextLabel* _Label = nullptr;
    Engine::Connection _HideConnection;
};
