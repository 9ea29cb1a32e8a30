// A card's own copy of its panel style, so that its border can change without touching the
// other cards that share the layout's style, and the yellow border it wears while focused
// (the colour it had before comes back when the focus leaves).
#pragma once

#include <memory>

#include "Engine/Core/Math.h"

namespace Engine {
class Control;
class StyleBoxFlat;
}

class FocusBorder {
public:
    static constexpr Engine::Color FocusColor{1.0f, 1.0f, 0.0f, 1.0f};

    // The first call copies the card's "panel" style (or makes a flat one of `background` when
    // it has none) and sets the copy on the card; later calls return the same copy.
    const std::shared_ptr<Engine::StyleBoxFlat>& Adopt(Engine::Control& card, Engine::Color background);
    const std::shared_ptr<Engine::StyleBoxFlat>& Style() const { return _Style; }
    // Called on every focus change of the card.
    void FocusChanged(Engine::Control& card, bool focused);

private:
    std::shared_ptr<Engine::StyleBoxFlat> _Style;
    Engine::Color _SavedColor;
};
