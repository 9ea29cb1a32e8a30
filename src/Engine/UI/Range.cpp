/*
 * Keeps a value within its limits by passing each new value, and the old one after a change of
 * limit or page, through Clamp.
 */
#include "Engine/UI/Range.h"

#include <cmath>

namespace Engine {

Range::Range(std::string name) : Control(name.empty() ? "Range" : std::move(name)) {}

double Range::Clamp(double v) const {
    if (!std::isfinite(v)) v = _Min;
    // Steps count from the minimum and the limit is applied last, so the maximum can be reached
    // off-step: with 0 to 10 in steps of 4, 10 snaps to 12 and is cut back to 10.
    if (_Step > 0.0) v = _Min + std::round((v - _Min) / _Step) * _Step;
    return std::clamp(v, _Min, std::max(_Min, _Max - _Page));
}

void Range::SetValue(double value) {
    value = Clamp(value);
    if (value == _Value) return;
    _Value = value;
    OnValueChanged();
    ValueChanged.Emit(_Value);
}

void Range::SetValueNoSignal(double value) {
    // The hook still runs, even for an unchanged value.
    _Value = Clamp(value);
    OnValueChanged();
}

void Range::SetMin(double min) {
    _Min = min;
    _Max = std::max(_Max, _Min);
    SetValue(_Value);
    Changed.Emit();
    QueueRedraw();
}

void Range::SetMax(double max) {
    _Max = std::max(max, _Min);
    SetValue(_Value);
    Changed.Emit();
    QueueRedraw();
}

void Range::SetStep(double step) {
    _Step = std::max(0.0, step);
    Changed.Emit();
}

void Range::SetPage(double page) {
    _Page = std::clamp(page, 0.0, std::max(0.0, _Max - _Min));
    SetValue(_Value);
    Changed.Emit();
    QueueRedraw();
}

double Range::GetRatio() const { return _Max > _Min ? (_Value - _Min) / (_Max - _Min) : 0.0; }

} // namespace Engine
