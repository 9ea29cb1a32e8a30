/*
 * Keeps a list of tabs and one current index, and turns clicks, touches and actions into changes
 * of that index. Input reaches the index through SetCurrentTab, directly or by way of Step, which
 * refuses unavailable tabs and emits TabChanged. Tab sizes are not stored but worked out from the
 * theme, the font and the translated titles when asked for, so hit testing and drawing use the
 * same rectangles. Edits to the tabs end in Changed, which refreshes the minimum size and asks for
 * a redraw.
 */
#include "Engine/UI/TabBar.h"

#include "Engine/Canvas/Painter.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/Input/InputMap.h"
#include "Engine/UI/StyleBox.h"

namespace Engine {

namespace {
// An empty or unregistered action gives false before the map is asked to match the event.
bool Action(const InputEvent& e, const std::string& action, bool exact = false) {
    const InputMap& map = InputMap::Get();
    return !action.empty() && map.HasAction(action) && map.EventIsActionPressed(e, action, false, exact);
}
} // namespace

TabBar::TabBar(std::string name) : Control(name.empty() ? "TabBar" : std::move(name)) {
    SetThemeTypes("TabBar", "Button");
    SetFocusMode(FocusMode::All);
}

void TabBar::Changed() {
    UpdateMinimumSize();
    QueueRedraw();
}

void TabBar::AddTab(std::string title) {
    _Tabs.push_back({std::move(title)});
    // The first tab of an empty bar becomes current without a TabChanged.
    if (_Current < 0) _Current = int(_Tabs.size()) - 1;
    Changed();
}

void TabBar::RemoveTab(int index) {
    if (index < 0 || index >= GetTabCount()) return;
    _Tabs.erase(_Tabs.begin() + index);
    const int before = _Current;
    // Keeps the index on the same tab when an earlier one goes: with 2 current, removing 0 makes
    // it 1. Removing the last tab while it is current moves the index left, down to -1 for an
    // empty bar.
    if (_Current > index || _Current >= GetTabCount()) --_Current;
    // The tab that slid into the place may be hidden or disabled; the right side is searched
    // before the left.
    if (_Current >= 0 && !Available(_Current) && !Step(1)) Step(-1);
    Changed();
    // The second test covers an unchanged number that now means another tab: removing tab 1 of
    // three while it is current leaves 1, the former tab 2.
    if (_Current != before || index == before) TabChanged.Emit(_Current);
}

// Tabs go from the end, and a negative count empties the bar. Added tabs have empty titles.
void TabBar::SetTabCount(int count) {
    while (GetTabCount() > std::max(0, count)) RemoveTab(GetTabCount() - 1);
    while (GetTabCount() < count) AddTab({});
}

void TabBar::SetTabTitle(int index, std::string title) {
    if (index < 0 || index >= GetTabCount()) return;
    _Tabs[std::size_t(index)].title = std::move(title);
    Changed();
}

std::string TabBar::GetTabTitle(int index) const {
    return index >= 0 && index < GetTabCount() ? _Tabs[std::size_t(index)].title : std::string();
}

void TabBar::SetTabHidden(int index, bool hidden) {
    if (index < 0 || index >= GetTabCount()) return;
    _Tabs[std::size_t(index)].hidden = hidden;
    Changed();
}

bool TabBar::IsTabHidden(int index) const { return index >= 0 && index < GetTabCount() && _Tabs[std::size_t(index)].hidden; }

void TabBar::SetTabDisabled(int index, bool disabled) {
    if (index < 0 || index >= GetTabCount()) return;
    _Tabs[std::size_t(index)].disabled = disabled;
    Changed();
}

bool TabBar::IsTabDisabled(int index) const {
    return index >= 0 && index < GetTabCount() && _Tabs[std::size_t(index)].disabled;
}

bool TabBar::Available(int index) const {
    return index >= 0 && index < GetTabCount() && !_Tabs[std::size_t(index)].hidden && !_Tabs[std::size_t(index)].disabled;
}

void TabBar::SetCurrentTab(int index) {
    if (!Available(index) || index == _Current) return;
    // Set before the signal, so a handler that reads GetCurrentTab gets the new tab.
    _Current = index;
    QueueRedraw();
    TabChanged.Emit(_Current);
}

// `direction` must be 1 or -1, as it is also the loop's stride. On an empty bar, with -1 current,
// the result is false at once.
bool TabBar::Step(int direction) {
    for (int i = _Current + direction; i >= 0 && i < GetTabCount(); i += direction)
        if (Available(i)) {
            SetCurrentTab(i);
            return true;
        }
    return false;
}

bool TabBar::SelectPrevious() { return Step(-1); }
bool TabBar::SelectNext() { return Step(1); }

void TabBar::SetSwitchActions(std::string previous, std::string next) {
    _PreviousAction = std::move(previous);
    _NextAction = std::move(next);
}

// The result tells whether an action matched, not whether a tab was reached: at the last tab the
// next action is still marked handled.
bool TabBar::HandleSwitchAction(InputEvent& event) {
    if (Action(event, _PreviousAction, true)) SelectPrevious();
    else if (Action(event, _NextAction, true)) SelectNext();
    else return false;
    event.SetHandled();
    return true;
}

StyleBoxPtr TabBar::TabStyle(int index) const {
    const bool disabled = IsTabDisabled(index), current = index == _Current;
    StyleBoxPtr s = GetThemeStylebox(disabled ? "tab_disabled" : current ? "tab_selected" : "tab_unselected");
    if (!s) s = GetThemeStylebox(disabled ? "disabled" : current ? "pressed" : "normal");
    return s;
}

// `index` is not checked here and must be in range. Widths are rounded up (41.3 to 42) because
// GetTabRect adds them up, which keeps the tab edges on whole pixels.
Vector2 TabBar::TabSize(int index) const {
    const FontPtr font = GetThemeFont();
    Vector2 s = font ? font->MeasureString(Translated(_Tabs[std::size_t(index)].title), GetThemeFontSize()) : Vector2(40, 16);
    if (const StyleBoxPtr style = TabStyle(index)) s += style->GetMinimumSize();
    return {std::ceil(s.x), std::ceil(s.y)};
}

Rect2 TabBar::GetTabRect(int index) const {
    if (index < 0 || index >= GetTabCount() || IsTabHidden(index)) return {};
    float x = 0;
    for (int i = 0; i < index; ++i)
        if (!IsTabHidden(i)) x += TabSize(i).x;
    return Rect2(x, 0, TabSize(index).x, GetSize().y);
}

Vector2 TabBar::GetMinimumSize() const {
    Vector2 m;
    for (int i = 0; i < GetTabCount(); ++i) {
        if (IsTabHidden(i)) continue;
        const Vector2 s = TabSize(i);
        m = {m.x + s.x, std::max(m.y, s.y)};
    }
    return m;
}

void TabBar::GuiInput(InputEvent& event) {
    Vector2 at;
    bool press = false;
    if (auto* b = dynamic_cast<InputEventMouseButton*>(&event); b && b->ButtonIndex == MouseButton::Left && b->Pressed) {
        at = b->Position;
        press = true;
    } else if (auto* t = dynamic_cast<InputEventScreenTouch*>(&event); t && t->Pressed) {
        at = t->Position;
        press = true;
    }
    if (press) {
        // Any press is taken, even beside the tabs or on a disabled one. TabChanged comes before
        // TabClicked, and a click on the current tab emits only TabClicked.
        AcceptEvent();
        for (int i = 0; i < GetTabCount(); ++i)
            if (Available(i) && GetTabRect(i).HasPoint(at)) {
                SetCurrentTab(i);
                TabClicked.Emit(i);
            }
        return;
    }
    // Tried first, so an event bound to both a switch action and "ui_left" steps once.
    if (HandleSwitchAction(event)) return;
    if (Action(event, "ui_left")) {
        SelectPrevious();
        AcceptEvent();
    } else if (Action(event, "ui_right")) {
        SelectNext();
        AcceptEvent();
    }
}

void TabBar::DrawControl(Painter& painter) {
    const FontPtr font = GetThemeFont();
    const int size = GetThemeFontSize();
    for (int i = 0; i < GetTabCount(); ++i) {
        if (IsTabHidden(i)) continue;
        const Rect2 r = GetTabRect(i);
        const StyleBoxPtr style = TabStyle(i);
        if (style) style->Draw(painter, r);
        if (!font) continue;
        const Rect2 content = style ? style->ContentRect(r) : r;
        const std::string title = Translated(_Tabs[std::size_t(i)].title);
        const Vector2 s = font->MeasureString(title, size);
        const char* colour = IsTabDisabled(i) ? "font_disabled_color" : i == _Current ? "font_pressed_color" : "font_color";
        painter.DrawString(*font, Vector2(std::floor(content.position.x + (content.size.x - s.x) * 0.5f), std::floor(content.position.y + (content.size.y - s.y) * 0.5f)), title, size, GetThemeColor(colour));
    }
    // Drawn after the tabs so that the focus style lies on top.
    if (HasFocus())
        if (const StyleBoxPtr focus = GetThemeStylebox("focus"))
            if (_Current >= 0) focus->Draw(painter, GetTabRect(_Current));
}

} // namespace Engine
