/*
 * Gives a card a private panel style on the first Adopt and recolours only that copy; before
 * Adopt, focus changes do nothing.
 */
#include "UI/Components/FocusBorder.h"

#include "Engine/UI/Control.h"
#include "Engine/UI/StyleBoxFlat.h"

const std::shared_ptr<Engine::StyleBoxFlat>& FocusBorder::Adopt(Engine::Control& card, Engine::Color background) {
    if (_Style) return _Style;
    auto shared = std::dynamic_pointer_cast<Engine::StyleBoxFlat>(card.GetThemeStylebox("panel"));
    // A panel style that is not a StyleBoxFlat counts as missing and is replaced by a flat one of
    // `background`.
    _Style = shared ? std::static_pointer_cast<Engine::StyleBoxFlat>(shared->Duplicate()) : std::make_shared<Engine::StyleBoxFlat>(background);
    card.AddThemeStyleboxOverride("panel", _Style);
    _SavedColor = _Style->GetBorderColor();
    return _Style;
}

void FocusBorder::FocusChanged(Engine::Control& card, bool focused) {
    if (!_Style) return;
    if (focused) {
        _SavedColor = _Style->GetBorderColor();
        _Style->SetBorderColor(FocusColor);
    } else {
        _Style->SetBorderColor(_SavedColor);
    }
    card.QueueRedraw();
}
