// The damage-per-second meter over the play area. For now its frame: an empty control that
// slides into view and away by showing and hiding, and can be kept hidden. Its table of
// carriages, its slide animation and its refresh period grow here.
#pragma once

#include "Engine/UI/Control.h"

class DPSMeter : public Engine::Control {
public:
    DPSMeter();

    // Into view, unless kept hidden.
    void SlideOut();
    // Away, and hidden.
    void SlideIn();
    // Away when in view (false), else into view (true, unless kept hidden).
    bool SlideToggle();
    // While true the meter never shows; setting it hides a visible meter at once.
    void StayHidden(bool stay_hidden);
    bool IsStayingHidden() const { return _StayHidden; }

private:
    bool _StayHidden = false;
};
