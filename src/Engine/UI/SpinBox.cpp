/*
 * Couples a range's value to a text field with a strip of two arrows at its right. Typed text is a
 * draft until Apply parses it, which happens on submit, on loss of focus and before a step by
 * arrow or key action. In the other direction, ShowValue writes the value back into the field,
 * replacing what stands there. Layout, hit testing and drawing all use the same ArrowWidth strip.
 */
#include "Engine/UI/SpinBox.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "Engine/Canvas/Painter.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputMap.h"

namespace Engine {

namespace {
bool Action(const InputEvent& e, const char* action) {
    const InputMap& map = InputMap::Get();
    return map.HasAction(action) && map.EventIsActionPressed(e, action, true);
}

// As many decimals as the step has (none for whole steps), up to six.
std::string Format(double value, double step) {
    int decimals = 0;
    // Multiplies the step by ten until it is whole: 0.25, 2.5, 25 gives two decimals. The
    // tolerance absorbs binary rounding, and a step of 0 gives no decimals.
    for (double s = step; decimals < 6 && s > 0 && std::abs(s - std::round(s)) > 1e-9; s *= 10) ++decimals;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}
} // namespace

SpinBox::SpinBox(std::string name) : Range(name.empty() ? "SpinBox" : std::move(name)) {
    SetThemeTypes("SpinBox", "LineEdit");
    _Edit = AddNew<LineEdit>("Edit");
    _Edit->TextSubmitted.Connect([this](const std::string&) { Apply(); });
    _Edit->FocusExited.Connect([this] { Apply(); });
    // ShowValue writes to _Edit, so the field has to exist first.
    ShowValue();
}

void SpinBox::SetSuffix(std::string suffix) {
    _Suffix = std::move(suffix);
    ShowValue();
}

void SpinBox::ShowValue() {
    std::string text = Format(GetValue(), GetStep());
    // Value 2.5 with step 0.5 and suffix "kg" reads "2.5 kg"; Apply takes the suffix and the space
    // off again.
    if (!_Suffix.empty()) text += " " + _Suffix;
    _Edit->SetText(text);
    _Edit->SetCaretColumn(int(text.size()));
}

void SpinBox::Apply() {
    std::string text = _Edit->GetText();
    if (!_Suffix.empty() && text.size() >= _Suffix.size() && text.ends_with(_Suffix)) text.resize(text.size() - _Suffix.size());
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    double parsed = 0.0;
    bool ok = false;
    // Blank text has no first character and counts as invalid, so the old value returns.
    if (first != std::string::npos) {
        const char* begin = text.data() + first;
        const char* end = text.data() + last + 1;
        // std::from_chars does not accept a leading plus, so it is skipped here.
        if (*begin == '+') ++begin;
        const auto result = std::from_chars(begin, end, parsed);
        // The whole text must be a number: "12abc" stops early and is rejected. The finite test is
        // needed because from_chars also reads "inf" and "nan".
        ok = result.ec == std::errc() && result.ptr == end && std::isfinite(parsed);
    }
    if (ok) SetValue(parsed);
    ShowValue();   // the clamped value, or the old one back
}

void SpinBox::OnValueChanged() {
    ShowValue();
    QueueRedraw();
}

// The lower bound of 0 keeps the field's width from going negative in a box narrower than the
// arrows.
void SpinBox::OnResized() { _Edit->SetRect(Rect2(0, 0, std::max(0.0f, GetSize().x - ArrowWidth), GetSize().y)); }

Vector2 SpinBox::GetMinimumSize() const {
    const Vector2 m = _Edit->GetCombinedMinimumSize();
    return {m.x + ArrowWidth, m.y};
}

void SpinBox::GuiInput(InputEvent& event) {
    if (auto* b = dynamic_cast<InputEventMouseButton*>(&event); b && b->Pressed) {
        if (b->ButtonIndex == MouseButton::WheelUp || b->ButtonIndex == MouseButton::WheelDown) {
            SetValue(GetValue() + KeyStep() * (b->ButtonIndex == MouseButton::WheelUp ? 1 : -1));
            AcceptEvent();
            return;
        }
        if (b->ButtonIndex == MouseButton::Left && b->Position.x >= GetSize().x - ArrowWidth) {
            // Takes over typed text first, so the step starts from what the user sees: with 7
            // typed and a KeyStep of 1, the upper arrow gives 8.
            Apply();
            SetValue(GetValue() + KeyStep() * (b->Position.y < GetSize().y * 0.5f ? 1 : -1));
            AcceptEvent();
        }
        return;
    }
    if (Action(event, "ui_up") || Action(event, "ui_down")) {
        Apply();
        SetValue(GetValue() + KeyStep() * (Action(event, "ui_up") ? 1 : -1));
        AcceptEvent();
    }
}

void SpinBox::DrawControl(Painter& painter) {
    const float x = GetSize().x - ArrowWidth, h = GetSize().y;
    const Color c(0.85f, 0.85f, 0.85f);
    const TexturePtr up = GetThemeIcon("up"), down = GetThemeIcon("down");
    // Both icons are needed; with one missing, both arrows are drawn as triangles. Each icon is
    // centred in its half of the strip, matching the halves GuiInput tests.
    if (up && down) {
        painter.DrawTextureRect(up, Rect2({x + (ArrowWidth - up->Size().x) * 0.5f, h * 0.25f - up->Size().y * 0.5f}, up->Size()));
        painter.DrawTextureRect(down, Rect2({x + (ArrowWidth - down->Size().x) * 0.5f, h * 0.75f - down->Size().y * 0.5f}, down->Size()));
        return;
    }
    // The bases lie 3 px either side of the middle and the tips 9 px, so the triangles keep their
    // height whatever the box's size.
    const Vector2 upArrow[3] = {{x + 4, h * 0.5f - 3}, {x + ArrowWidth - 4, h * 0.5f - 3}, {x + ArrowWidth * 0.5f, h * 0.5f - 9}};
    const Vector2 downArrow[3] = {{x + 4, h * 0.5f + 3}, {x + ArrowWidth * 0.5f, h * 0.5f + 9}, {x + ArrowWidth - 4, h * 0.5f + 3}};
    painter.DrawPolygon(upArrow, 3, c);
    painter.DrawPolygon(downArrow, 3, c);
}

} // namespace Engine
