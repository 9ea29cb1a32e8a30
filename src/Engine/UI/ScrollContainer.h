// A scrolling view of one content control (its first child control): the content keeps at
// least its minimum size, the view shows a part of it clipped to the container, and scroll
// bars appear as the content needs them (per axis: disabled, automatic, always, never shown).
// It scrolls by code, by the wheel (also over the controls inside it), by a finger drag that
// takes the touch from the control it started on once it moves past a few pixels, and, when
// following the focus, to show the control that takes the focus.
#pragma once

#include "Engine/UI/Container.h"
#include "Engine/UI/ScrollBar.h"

namespace Engine {

class ScrollContainer : public Container {
public:
    enum class ScrollMode { Disabled, Auto, AlwaysShow, NeverShow };
    static constexpr float DragThreshold = 8.0f;
    static constexpr float WheelStep = 40.0f;

    explicit ScrollContainer(std::string name = {});

    void SetHScroll(float value);
    void SetVScroll(float value);
    float GetHScroll() const { return float(_HBar->GetValue()); }
    float GetVScroll() const { return float(_VBar->GetValue()); }
    // The largest scroll position on each axis (content minus view, never negative).
    Vector2 GetMaxScroll() const;
    void SetHorizontalScrollMode(ScrollMode mode);
    void SetVerticalScrollMode(ScrollMode mode);
    void SetFollowFocus(bool on) { _FollowFocus = on; }
    bool IsFollowingFocus() const { return _FollowFocus; }
    // Scrolls just enough to show a control inside the content.
    void EnsureControlVisible(Control* control);
    HScrollBar* GetHScrollBar() const { return _HBar; }
    VScrollBar* GetVScrollBar() const { return _VBar; }
    Control* GetContent() const;
    bool IsDragging() const { return _Dragging; }

    Vector2 GetMinimumSize() const override;
    Signal<> ScrollStarted;
    Signal<> ScrollEnded;

protected:
    void Sort() override;
    void GuiInput(InputEvent& event) override;
    void OnEnterTree() override;
    void DrawControl(Painter& painter) override;
    bool WatchesChildTouches() const override { return true; }

private:
    void UpdateScrollbars();
    void ApplyScroll();
    bool IsBar(const Node* n) const { return n == _HBar || n == _VBar; }

    HScrollBar* _HBar;
    VScrollBar* _VBar;
    ScrollMode _HMode = ScrollMode::Auto, _VMode = ScrollMode::Auto;
    bool _FollowFocus = false;
    bool _Touching = false, _Dragging = false;
    Vector2 _TouchStart;
    Vector2 _ScrollAtTouch;
    Vector2 _View;
    Connection _FocusConnection;
};

} // namespace Engine
