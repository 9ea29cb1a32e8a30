/*
 * Shows one content control through a smaller view and moves it by changing its position. The two
 * bars hold the scroll position: the setters write to a bar, its ValueChanged runs ApplyScroll,
 * and that places the content. Sort decides which bars show, stores the remaining space in _View,
 * sizes the content and then refreshes the bars. GetMaxScroll, UpdateScrollbars and
 * EnsureControlVisible read _View, so they work with the result of the last Sort.
 */
#include "Engine/UI/ScrollContainer.h"

#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventScreenDrag.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/UI/Gui.h"
#include "Engine/UI/StyleBox.h"

namespace Engine {

ScrollContainer::ScrollContainer(std::string name) : Container(name.empty() ? "ScrollContainer" : std::move(name)) {
    SetThemeTypes("ScrollContainer");
    SetClipContents(true);
    SetMouseFilter(MouseFilter::Pass);
    _HBar = AddNew<HScrollBar>("_HScroll");
    _VBar = AddNew<VScrollBar>("_VScroll");
    // drawn and picked above the content, which comes after them among the children
    _HBar->SetZIndex(1);
    _VBar->SetZIndex(1);
    _HBar->ValueChanged.Connect(this, [this](double) { ApplyScroll(); });
    _VBar->ValueChanged.Connect(this, [this](double) { ApplyScroll(); });
}

void ScrollContainer::OnEnterTree() {
    Container::OnEnterTree();
    // Entering the tree again while still connected must not add a second handler. The handler
    // reads _FollowFocus at each focus change, so switching the option needs no reconnect.
    if (!_FocusConnection.IsConnected())
        _FocusConnection = Gui::Of(*GetTree()).FocusChanged.Connect(this, [this](Control* c) {
            if (_FollowFocus && c && IsAncestorOf(c)) EnsureControlVisible(c);
        });
}

// The bars are children too and have to be skipped. Child order decides: if the first candidate is
// hidden or top level, the next one becomes the content, and null means there is none.
Control* ScrollContainer::GetContent() const {
    for (Node* n : GetChildren())
        if (auto* c = dynamic_cast<Control*>(n); c && !IsBar(c) && c->IsVisible() && !c->IsTopLevel()) return c;
    return nullptr;
}

// An axis that cannot scroll must be large enough for the whole content, while a scrolling axis
// may shrink. With horizontal scrolling disabled, a 12 px vertical bar that is always shown and
// content of at least 200 x 900, the result is 212 x 0 plus the panel's minimum. Bars in Auto mode
// reserve nothing here.
Vector2 ScrollContainer::GetMinimumSize() const {
    Vector2 m;
    const Control* content = GetContent();
    const Vector2 cm = content ? content->GetCombinedMinimumSize() : Vector2{};
    if (_HMode == ScrollMode::Disabled) m.x = cm.x;
    if (_VMode == ScrollMode::Disabled) m.y = cm.y;
    if (_VMode == ScrollMode::AlwaysShow) m.x += _VBar->GetCombinedMinimumSize().x;
    if (_HMode == ScrollMode::AlwaysShow) m.y += _HBar->GetCombinedMinimumSize().y;
    if (const StyleBoxPtr s = GetThemeStylebox("panel")) m += s->GetMinimumSize();
    return m;
}

void ScrollContainer::SetHorizontalScrollMode(ScrollMode mode) {
    _HMode = mode;
    UpdateMinimumSize();
}

void ScrollContainer::SetVerticalScrollMode(ScrollMode mode) {
    _VMode = mode;
    UpdateMinimumSize();
}

Vector2 ScrollContainer::GetMaxScroll() const {
    const Control* content = GetContent();
    if (!content) return {};
    return {std::max(0.0f, content->GetSize().x - _View.x), std::max(0.0f, content->GetSize().y - _View.y)};
}

void ScrollContainer::Sort() {
    Rect2 area({0, 0}, GetSize());
    if (const StyleBoxPtr s = GetThemeStylebox("panel")) area = s->ContentRect(area);
    Control* content = GetContent();
    const Vector2 cm = content ? content->GetCombinedMinimumSize() : Vector2{};
    const float vbarW = _VBar->GetCombinedMinimumSize().x, hbarH = _HBar->GetCombinedMinimumSize().y;
    // which bars show: a bar that shows narrows the view, which may make the other needed
    bool showV = _VMode == ScrollMode::AlwaysShow, showH = _HMode == ScrollMode::AlwaysShow;
    // Take a 100 x 100 area, 12 px bars and content of 95 x 150. The first pass shows the vertical
    // bar, which narrows the view to 88; the second finds 95 > 88 and shows the horizontal one
    // too. Two passes are enough, because a bar that shows only shrinks the view and so cannot
    // make the other unnecessary.
    for (int pass = 0; pass < 2; ++pass) {
        const Vector2 view{area.size.x - (showV ? vbarW : 0.0f), area.size.y - (showH ? hbarH : 0.0f)};
        if (_VMode == ScrollMode::Auto) showV = cm.y > view.y;
        if (_HMode == ScrollMode::Auto) showH = cm.x > view.x;
    }
    // Computed again because the second pass may have switched on a bar after its own view was
    // measured.
    _View = {area.size.x - (showV ? vbarW : 0.0f), area.size.y - (showH ? hbarH : 0.0f)};
    _VBar->SetVisible(showV);
    _HBar->SetVisible(showH);
    // The bars are as long as the view, not the area, so they leave the corner free when both
    // show.
    _VBar->SetRect(Rect2(area.End().x - vbarW, area.position.y, vbarW, _View.y));
    _HBar->SetRect(Rect2(area.position.x, area.End().y - hbarH, _View.x, hbarH));
    if (content) {
        Vector2 size = cm;
        // Content that fills grows to the view but does not go below its own minimum; without the
        // fill flag it keeps that minimum on a scrolling axis.
        if (_HMode == ScrollMode::Disabled || (content->GetHSizeFlags() & SizeFill)) size.x = std::max(size.x, _View.x);
        if (_VMode == ScrollMode::Disabled || (content->GetVSizeFlags() & SizeFill)) size.y = std::max(size.y, _View.y);
        if (_HMode == ScrollMode::Disabled) size.x = std::max(cm.x, _View.x);
        if (_VMode == ScrollMode::Disabled) size.y = std::max(cm.y, _View.y);
        content->SetSize(size);
    }
    // The bars need the content's new size, so this follows SetSize. ApplyScroll is then called
    // directly, since the content has to be placed even if neither bar's value changed.
    UpdateScrollbars();
    ApplyScroll();
}

// With the content's size as maximum and the view's as page, a bar's travel is the difference: 900
// px of content in a 300 px view leaves 600, the same as GetMaxScroll. Without content the maximum
// is 0.
void ScrollContainer::UpdateScrollbars() {
    const Control* content = GetContent();
    const Vector2 size = content ? content->GetSize() : Vector2{};
    _HBar->SetMax(size.x);
    _HBar->SetPage(_View.x);
    _VBar->SetMax(size.y);
    _VBar->SetPage(_View.y);
}

void ScrollContainer::ApplyScroll() {
    Control* content = GetContent();
    if (!content) return;
    Vector2 origin;
    if (const StyleBoxPtr s = GetThemeStylebox("panel")) origin = {s->GetMargin(SideLeft), s->GetMargin(SideTop)};
    // A disabled axis stays at 0 whatever value its bar holds.
    const float h = _HMode == ScrollMode::Disabled ? 0.0f : float(_HBar->GetValue());
    const float v = _VMode == ScrollMode::Disabled ? 0.0f : float(_VBar->GetValue());
    // Rounding keeps the offset to whole pixels: a left margin of 8 and a scroll of 40.4 put the
    // content at -32.
    content->SetPosition(origin - Vector2(std::round(h), std::round(v)));
}

// The bar's limits are refreshed first, so the new value meets the content's present size even if
// that changed since the last Sort.
void ScrollContainer::SetHScroll(float value) {
    UpdateScrollbars();
    _HBar->SetValue(value);
}

void ScrollContainer::SetVScroll(float value) {
    UpdateScrollbars();
    _VBar->SetValue(value);
}

void ScrollContainer::EnsureControlVisible(Control* control) {
    Control* content = GetContent();
    if (!control || !content || !content->IsAncestorOf(control)) return;
    // the control's rectangle in the content's coordinates
    const Transform2D toContent = content->GetGlobalTransform().AffineInverse() * control->GetGlobalTransform();
    const Vector2 a = toContent.Xform({0, 0}), b = toContent.Xform(control->GetSize());
    // The minimum and Abs keep the rectangle's size positive if a negative scale swaps the
    // corners.
    const Rect2 r({std::min(a.x, b.x), std::min(a.y, b.y)}, (b - a).Abs());
    const Vector2 scroll{GetHScroll(), GetVScroll()};
    Vector2 target = scroll;
    // An axis moves only if an edge lies outside the view, and then just to that edge. With a 300
    // px view at scroll 0, a control from 350 to 380 gives a target of 80.
    if (r.position.y < scroll.y) target.y = r.position.y;
    else if (r.End().y > scroll.y + _View.y) target.y = r.End().y - _View.y;
    if (r.position.x < scroll.x) target.x = r.position.x;
    else if (r.End().x > scroll.x + _View.x) target.x = r.End().x - _View.x;
    if (target.x != scroll.x) SetHScroll(target.x);
    if (target.y != scroll.y) SetVScroll(target.y);
}

void ScrollContainer::GuiInput(InputEvent& event) {
    if (auto* b = dynamic_cast<InputEventMouseButton*>(&event)) {
        if (!b->Pressed) return;
        const float step = WheelStep * b->Factor;
        // The plain wheel scrolls sideways when there is nothing to scroll vertically.
        const bool vertical = _VMode != ScrollMode::Disabled && GetMaxScroll().y > 0;
        switch (b->ButtonIndex) {
            case MouseButton::WheelUp: vertical ? SetVScroll(GetVScroll() - step) : SetHScroll(GetHScroll() - step); break;
            case MouseButton::WheelDown: vertical ? SetVScroll(GetVScroll() + step) : SetHScroll(GetHScroll() + step); break;
            case MouseButton::WheelLeft: SetHScroll(GetHScroll() - step); break;
            case MouseButton::WheelRight: SetHScroll(GetHScroll() + step); break;
            default: return;
        }
        AcceptEvent();
        return;
    }
    if (auto* t = dynamic_cast<InputEventScreenTouch*>(&event)) {
        if (t->Index != 0) return;
        if (t->Pressed) {
            _Touching = true;
            // Adding the container's global position to both touch and drag points keeps the
            // distance right if the container itself moves meanwhile.
            _TouchStart = t->Position + GetGlobalPosition();
            _ScrollAtTouch = {GetHScroll(), GetVScroll()};
        } else {
            _Touching = false;
            // A touch that stayed below the threshold is not accepted here and emits no
            // ScrollEnded.
            if (_Dragging) {
                _Dragging = false;
                AcceptEvent();
                ScrollEnded.Emit();
            }
        }
        return;
    }
    if (auto* d = dynamic_cast<InputEventScreenDrag*>(&event)) {
        if (!_Touching || d->Index != 0) return;
        const Vector2 moved = d->Position + GetGlobalPosition() - _TouchStart;
        // The threshold matters only for starting; once dragging, the finger may come back close
        // to its start.
        if (!_Dragging && moved.Length() >= DragThreshold) {
            _Dragging = true;
            // the control the finger went down on does not get a press out of this touch
            if (Gui* g = GetGui()) g->StealTouch(this);
            ScrollStarted.Emit();
        }
        if (_Dragging) {
            // The content follows the finger, so the sign is reversed: a start scroll of 100 and a
            // finger 30 px to the left give 130.
            if (_HMode != ScrollMode::Disabled) SetHScroll(_ScrollAtTouch.x - moved.x);
            if (_VMode != ScrollMode::Disabled) SetVScroll(_ScrollAtTouch.y - moved.y);
            AcceptEvent();
        }
    }
}

void ScrollContainer::DrawControl(Painter& painter) {
    if (const StyleBoxPtr s = GetThemeStylebox("panel")) s->Draw(painter, Rect2({0, 0}, GetSize()));
}

} // namespace Engine
