#include "UI/Game/DPSMeter.h"

DPSMeter::DPSMeter() : Engine::Control("dps_meter") {
    SetMouseFilter(Engine::MouseFilter::Ignore);
    Hide();
}

void DPSMeter::SlideOut() {
    if (!_StayHidden) Show();
}

void DPSMeter::SlideIn() { Hide(); }

bool DPSMeter::SlideToggle() {
    if (IsVisible()) {
        SlideIn();
        return false;
    }
    SlideOut();
    return true;
}

void DPSMeter::StayHidden(bool stay_hidden) {
    _StayHidden = stay_hidden;
    if (stay_hidden) Hide();
}
