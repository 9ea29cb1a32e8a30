// A value between a minimum and a maximum, snapped to a step (0: no snapping), with a page
// size for scroll bars (the value never passes max - page). Base of scroll bars and
// progress bars.
#pragma once

#include "Engine/UI/Control.h"

namespace Engine {

class Range : public Control {
public:
    explicit Range(std::string name = {});

    void SetValue(double value);
    void SetValueNoSignal(double value);
    double GetValue() const { return _Value; }
    void SetMin(double min);
    void SetMax(double max);
    double GetMin() const { return _Min; }
    double GetMax() const { return _Max; }
    void SetStep(double step);
    double GetStep() const { return _Step; }
    void SetPage(double page);
    double GetPage() const { return _Page; }
    // 0..1 between min and max (0 when they meet).
    double GetRatio() const;
    void SetRatio(double ratio) { SetValue(_Min + ratio * (_Max - _Min)); }

    Signal<double> ValueChanged;
    Signal<> Changed;   // min, max, step or page changed

protected:
    virtual void OnValueChanged() { QueueRedraw(); }

private:
    double Clamp(double v) const;
    double _Value = 0.0, _Min = 0.0, _Max = 100.0, _Step = 1.0, _Page = 0.0;
};

} // namespace Engine
