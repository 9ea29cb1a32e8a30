// A horizontal or vertical scroll bar: a track (theme style "scroll") and a grabber sized by
// the page ("grabber", "grabber_highlight" on hover, "grabber_pressed" while dragged).
// Dragging the grabber moves the value; a click on the track moves it by a page; the wheel
// by the custom step (or a tenth of a page).
#pragma once

#include "Engine/UI/Range.h"

namespace Engine {

class ScrollBar : public Range {
public:
    ScrollBar(std::string name, bool vertical);
    bool IsVertical() const { return _Vertical; }
    void SetCustomStep(double step) { _CustomStep = step; }
    Rect2 GetGrabberRect() const;
    Vector2 GetMinimumSize() const override;

protected:
    void GuiInput(InputEvent& event) override;
    void DrawControl(Painter& painter) override;

private:
    bool _Vertical;
    bool _Dragging = false;
    float _DragStart = 0.0f;
    double _DragValue = 0.0;
    double _CustomStep = -1.0;
};

class HScrollBar : public ScrollBar {
public:
    explicit HScrollBar(std::string name = {}) : ScrollBar(name.empty() ? "HScrollBar" : std::move(name), false) {}
};

class VScrollBar : public ScrollBar {
public:
    explicit VScrollBar(std::string name = {}) : ScrollBar(name.empty() ? "VScrollBar" : std::move(name), true) {}
};

} // namespace Engine
