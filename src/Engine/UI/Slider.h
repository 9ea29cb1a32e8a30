// A horizontal or vertical slider on a Range: a click on the track moves the grabber there and
// starts a drag; DragStarted and DragEnded (with whether the value changed during the drag)
// frame it. With the focus, "ui_left"/"ui_right" (horizontal) or "ui_down"/"ui_up" (vertical)
// move the value by the step (a twentieth of the range when the step is 0), Home and End to
// the ends. Theme type "HSlider"/"VSlider" falling back to "Slider": styles "slider",
// "grabber_area", icon "grabber", constant "grabber_size"; ticks are drawn in "tick_color".
#pragma once

#include "Engine/UI/Range.h"

namespace Engine {

class Slider : public Range {
public:
    Slider(std::string name, bool vertical);

    bool IsVertical() const { return _Vertical; }
    void SetEditable(bool editable) { _Editable = editable; }
    bool IsEditable() const { return _Editable; }
    // Evenly spaced marks across the track (0 or 1: none); on the borders too when asked.
    void SetTicks(int count) { _Ticks = std::max(0, count); QueueRedraw(); }
    int GetTicks() const { return _Ticks; }
    void SetTicksOnBorders(bool on) { _TicksOnBorders = on; QueueRedraw(); }
    bool IsDragging() const { return _Dragging; }

    Vector2 GetMinimumSize() const override;

    Signal<> DragStarted;
    Signal<bool> DragEnded;

protected:
    void GuiInput(InputEvent& event) override;
    void DrawControl(Painter& painter) override;

private:
    float GrabberSize() const;
    double RatioAt(Vector2 local) const;
    void EndDrag();
    bool _Vertical;
    bool _Editable = true;
    bool _Dragging = false;
    double _DragStartValue = 0.0;
    int _Ticks = 0;
    bool _TicksOnBorders = false;
};

class HSlider : public Slider {
public:
    explicit HSlider(std::string name = {}) : Slider(name.empty() ? "HSlider" : std::move(name), false) {}
};

class VSlider : public Slider {
public:
    explicit VSlider(std::string name = {}) : Slider(name.empty() ? "VSlider" : std::move(name), true) {}
};

} // namespace Engine
