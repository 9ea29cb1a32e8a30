/*
 * Turns pointer positions, wheel turns and key actions into a range's value and draws the track,
 * filled part, ticks and grabber. RatioAt and DrawControl both treat the travel as the control's
 * length minus one grabber, which keeps the drawn grabber centred under the pointer. GuiInput
 * first reduces mouse and touch events to press, move or release, so both run through the same
 * drag code. DragStarted comes before the value changes, and EndDrag reports the outcome.
 */
#include "Engine/UI/Slider.h"

#include <algorithm>

#include "Engine/Canvas/Painter.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventMouseMotion.h"
#include "Engine/Input/InputEventScreenDrag.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/Input/InputMap.h"
#include "Engine/UI/StyleBox.h"

namespace Engine {

namespace {
// An action the map does not have counts as not pressed, so the slider works without the "ui_"
// actions being defined.
bool Action(const InputEvent& e, const char* action) {
    const InputMap& map = InputMap::Get();
    return map.HasAction(action) && map.EventIsActionPressed(e, action, true);
}
} // namespace

Slider::Slider(std::string name, bool vertical) : Range(std::move(name)), _Vertical(vertical) {
    SetThemeTypes(vertical ? "VSlider" : "HSlider", "Slider");
    SetFocusMode(FocusMode::All);
}

// The grabber's extent along the slider's axis: the icon's if there is one, else a positive theme
// constant, else 16.
float Slider::GrabberSize() const {
    if (const TexturePtr icon = GetThemeIcon("grabber")) return _Vertical ? icon->Size().y : icon->Size().x;
    const int size = GetThemeConstant("grabber_size");
    return size > 0 ? float(size) : 16.0f;
}

Vector2 Slider::GetMinimumSize() const {
    const float g = GrabberSize();
    // Twice the grabber along the axis leaves it room to move.
    Vector2 m = _Vertical ? Vector2(g, g * 2) : Vector2(g * 2, g);
    if (const StyleBoxPtr s = GetThemeStylebox("slider")) m = {std::max(m.x, s->GetMinimumSize().x), std::max(m.y, s->GetMinimumSize().y)};
    return m;
}

double Slider::RatioAt(Vector2 local) const {
    const float g = GrabberSize();
    const float length = (_Vertical ? GetSize().y : GetSize().x) - g;
    // A control no longer than its grabber has no travel; returning here avoids dividing by zero.
    if (length <= 0) return 0.0;
    const float at = _Vertical ? GetSize().y - local.y : local.x;   // a vertical slider grows upwards
    // With a 16 px grabber on a 116 px slider the travel is 100, so x = 33 gives (33 - 8) / 100 =
    // 0.25. On a vertical one of that height, y = 33 becomes 83 and gives 0.75. Points beyond the
    // ends are clamped.
    return std::clamp(double((at - g * 0.5f) / length), 0.0, 1.0);
}

void Slider::EndDrag() {
    // A release without a drag must not emit DragEnded.
    if (!_Dragging) return;
    _Dragging = false;
    QueueRedraw();
    // Compares the end values only, so dragging away and back to the start reports false.
    // _Dragging is already cleared when handlers run.
    DragEnded.Emit(GetValue() != _DragStartValue);
}

void Slider::GuiInput(InputEvent& event) {
    if (!_Editable) return;
    bool press = false, release = false, move = false;
    Vector2 at;
    if (auto* b = dynamic_cast<InputEventMouseButton*>(&event)) {
        const bool up = b->ButtonIndex == MouseButton::WheelUp || b->ButtonIndex == MouseButton::WheelRight;
        const bool down = b->ButtonIndex == MouseButton::WheelDown || b->ButtonIndex == MouseButton::WheelLeft;
        if (b->Pressed && (up || down)) {
            // With step 0, a range of 0 to 100 moves by 5.
            const double step = GetStep() > 0 ? GetStep() : (GetMax() - GetMin()) / 20.0;
            SetValue(GetValue() + (up ? step : -step) * b->Factor);
            AcceptEvent();
            return;
        }
        if (b->ButtonIndex != MouseButton::Left) return;
        press = b->Pressed;
        release = !b->Pressed;
        at = b->Position;
    } else if (auto* t = dynamic_cast<InputEventScreenTouch*>(&event)) {
        press = t->Pressed;
        release = !t->Pressed;
        at = t->Position;
    } else if (auto* m = dynamic_cast<InputEventMouseMotion*>(&event)) {
        // Motion counts only during a drag; otherwise the event goes on to the action checks below
        // and is left unaccepted if none matches.
        move = _Dragging;
        at = m->Position;
    } else if (auto* d = dynamic_cast<InputEventScreenDrag*>(&event)) {
        move = _Dragging;
        at = d->Position;
    }
    if (press) {
        AcceptEvent();
        // Stored before SetRatio, so the jump made by the click itself counts as a change when the
        // drag ends.
        _DragStartValue = GetValue();
        _Dragging = true;
        DragStarted.Emit();
        SetRatio(RatioAt(at));
        QueueRedraw();
        return;
    }
    if (move) {
        AcceptEvent();
        SetRatio(RatioAt(at));
        return;
    }
    if (release) {
        AcceptEvent();
        EndDrag();
        return;
    }
    const double step = GetStep() > 0 ? GetStep() : (GetMax() - GetMin()) / 20.0;
    const char* more = _Vertical ? "ui_up" : "ui_right";
    const char* less = _Vertical ? "ui_down" : "ui_left";
    // The variable k declared in the Home condition stays in scope for the End branch, where it is
    // null for events other than keys, hence the second test.
    if (Action(event, more)) SetValue(GetValue() + step);
    else if (Action(event, less)) SetValue(GetValue() - step);
    else if (auto* k = dynamic_cast<InputEventKey*>(&event); k && k->Pressed && k->Keycode == Key::Home) SetValue(GetMin());
    else if (k && k->Pressed && k->Keycode == Key::End) SetValue(GetMax());
    else return;
    AcceptEvent();
}

void Slider::DrawControl(Painter& painter) {
    const Vector2 size = GetSize();
    const float g = GrabberSize();
    const float thickness = 4.0f;
    const Rect2 track = _Vertical ? Rect2((size.x - thickness) * 0.5f, 0, thickness, size.y)
                                  : Rect2(0, (size.y - thickness) * 0.5f, size.x, thickness);
    const StyleBoxPtr slider = GetThemeStylebox("slider");
    if (slider) slider->Draw(painter, track);
    else painter.DrawRect(track, Color(0.35f, 0.35f, 0.38f));
    const float length = (_Vertical ? size.y : size.x) - g;
    const float pos = float(GetRatio()) * length;
    // The filled part runs from the low end to the grabber's centre, half a grabber beyond pos.
    const Rect2 filled = _Vertical ? Rect2(track.position.x, size.y - pos - g * 0.5f, thickness, pos + g * 0.5f)
                                   : Rect2(0, track.position.y, pos + g * 0.5f, thickness);
    if (const StyleBoxPtr area = GetThemeStylebox("grabber_area")) area->Draw(painter, filled);
    else painter.DrawRect(filled, Color(0.85f, 0.65f, 0.2f));
    if (_Ticks > 1) {
        const Color tick = HasThemeColor("tick_color") ? GetThemeColor("tick_color") : Color(0.7f, 0.7f, 0.7f);
        // Five ticks split the travel into four equal steps. With a 16 px grabber and 100 px of
        // travel they fall at 8, 33, 58, 83 and 108, where the grabber's centre stands at those
        // ratios; without borders the first and last are left out.
        for (int i = _TicksOnBorders ? 0 : 1; i <= (_TicksOnBorders ? _Ticks - 1 : _Ticks - 2); ++i) {
            const float p = g * 0.5f + length * float(i) / float(_Ticks - 1);
            if (_Vertical) painter.DrawRect(Rect2(0, size.y - p, size.x * 0.25f, 1), tick);
            else painter.DrawRect(Rect2(p, 0, 1, size.y * 0.25f), tick);
        }
    }
    // Vertical positions are subtracted from the height, so ratio 0 is at the bottom, as in
    // RatioAt.
    const Rect2 grab = _Vertical ? Rect2(0, size.y - pos - g, size.x, g) : Rect2(pos, 0, g, size.y);
    if (const TexturePtr icon = GetThemeIcon("grabber")) {
        const Vector2 s = icon->Size();
        painter.DrawTextureRect(icon, Rect2(grab.position + (grab.size - s) * 0.5f, s));
    } else {
        const Color c = _Dragging ? Color(1, 1, 1) : HasFocus() ? Color(1.0f, 0.85f, 0.3f) : Color(0.85f, 0.85f, 0.85f);
        const float r = std::min(grab.size.x, grab.size.y) * 0.5f;
        painter.DrawCircle(grab.position + grab.size * 0.5f, r, c);
    }
}

} // namespace Engine
