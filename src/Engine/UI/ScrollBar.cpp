/*
 * Maps a range's value to a grabber on a track, and mouse input back to the value. GetGrabberRect
 * is the one source of the grabber's geometry, shared by drawing, hit testing and dragging, so the
 * three agree. A left press on the grabber stores the pointer and value; motion then works from
 * that stored pair until the release.
 */
#include "Engine/UI/ScrollBar.h"

#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventMouseMotion.h"
#include "Engine/UI/StyleBox.h"

namespace Engine {

ScrollBar::ScrollBar(std::string name, bool vertical) : Range(std::move(name)), _Vertical(vertical) {
    SetThemeTypes(vertical ? "VScrollBar" : "HScrollBar", "ScrollBar");
    SetStep(0.0);
}

Vector2 ScrollBar::GetMinimumSize() const {
    Vector2 m{12, 12};
    if (const StyleBoxPtr s = GetThemeStylebox("scroll")) m = {std::max(m.x, s->GetMinimumSize().x), std::max(m.y, s->GetMinimumSize().y)};
    return _Vertical ? Vector2(m.x, m.y * 2) : Vector2(m.x * 2, m.y);
}

Rect2 ScrollBar::GetGrabberRect() const {
    const float track = _Vertical ? GetSize().y : GetSize().x;
    const double range = GetMax() - GetMin();
    // Page 200 of a range of 1000 on a 100 px track gives a 20 px grabber. Taking the smaller of
    // track and 16 as the lower bound keeps it from exceeding the upper one, which std::clamp does
    // not allow.
    const float length = range > 0 ? std::clamp(float(GetPage() / range) * track, std::min(track, 16.0f), track) : track;
    const double movable = range - GetPage();
    // Continuing that example, value 400 above the minimum is half of the movable 800, so the
    // grabber sits at half of the free 80 px: 40. A page that covers the range pins it to 0.
    const float pos = movable > 0 ? float((GetValue() - GetMin()) / movable) * (track - length) : 0.0f;
    return _Vertical ? Rect2(0, pos, GetSize().x, length) : Rect2(pos, 0, length, GetSize().y);
}

void ScrollBar::GuiInput(InputEvent& event) {
    if (auto* b = dynamic_cast<InputEventMouseButton*>(&event)) {
        const double step = _CustomStep > 0 ? _CustomStep : std::max(1.0, GetPage() / 10.0);
        if (b->Pressed && (b->ButtonIndex == MouseButton::WheelDown || b->ButtonIndex == MouseButton::WheelRight)) {
            SetValue(GetValue() + step * b->Factor);
            AcceptEvent();
            return;
        }
        if (b->Pressed && (b->ButtonIndex == MouseButton::WheelUp || b->ButtonIndex == MouseButton::WheelLeft)) {
            SetValue(GetValue() - step * b->Factor);
            AcceptEvent();
            return;
        }
        if (b->ButtonIndex != MouseButton::Left) return;
        AcceptEvent();
        if (!b->Pressed) {
            _Dragging = false;
            QueueRedraw();
            return;
        }
        const Rect2 grab = GetGrabberRect();
        const float at = _Vertical ? b->Position.y : b->Position.x;
        const float start = _Vertical ? grab.position.y : grab.position.x;
        const float end = start + (_Vertical ? grab.size.y : grab.size.x);
        // A press beside the grabber pages by at least 1 and starts no drag.
        if (at < start) SetValue(GetValue() - std::max(GetPage(), 1.0));
        else if (at > end) SetValue(GetValue() + std::max(GetPage(), 1.0));
        else {
            _Dragging = true;
            _DragStart = at;
            _DragValue = GetValue();
        }
        QueueRedraw();
        return;
    }
    if (auto* m = dynamic_cast<InputEventMouseMotion*>(&event); m && _Dragging) {
        const float track = _Vertical ? GetSize().y : GetSize().x;
        const Rect2 grab = GetGrabberRect();
        const float free = track - (_Vertical ? grab.size.y : grab.size.x);
        // Measured from the press, not from the last motion, so rounding does not add up over a
        // drag.
        const float moved = (_Vertical ? m->Position.y : m->Position.x) - _DragStart;
        const double movable = GetMax() - GetMin() - GetPage();
        // A grabber that fills the track leaves nothing to divide by, so the value stays.
        if (free > 0) SetValue(_DragValue + double(moved / free) * movable);
        AcceptEvent();
    }
}

void ScrollBar::DrawControl(Painter& painter) {
    if (const StyleBoxPtr track = GetThemeStylebox("scroll")) track->Draw(painter, Rect2({0, 0}, GetSize()));
    const char* name = _Dragging ? "grabber_pressed" : IsHovered() ? "grabber_highlight" : "grabber";
    if (const StyleBoxPtr grab = GetThemeStylebox(name)) grab->Draw(painter, GetGrabberRect());
}

} // namespace Engine
