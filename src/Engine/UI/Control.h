// Base of every interface control: a rectangle in its parent control (or in the interface's
// viewport) placed by anchors and offsets, with a minimum size, size flags that containers
// read, pivot, scale and rotation, clipping of its children, theme lookups, mouse and focus
// behaviour and a per-control input handler. The interface service (Gui) delivers input,
// owns the focus, shows tooltips and lays out dirty containers once per frame.
//
// Geometry: left = anchorLeft * parentWidth + offsetLeft, right = anchorRight * parentWidth +
// offsetRight (the same for top and bottom); the size never falls below the combined minimum
// size (it grows towards the end). Properties by name: "position", "size", "scale",
// "rotation", "pivot_offset" and, from CanvasItem, "modulate", "visible".
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "Engine/Canvas/CanvasItem.h"
#include "Engine/Canvas/Font.h"
#include "Engine/Input/Input.h"

namespace Engine {

class Theme;
class StyleBox;
class Gui;
using ThemePtr = std::shared_ptr<Theme>;
using StyleBoxPtr = std::shared_ptr<StyleBox>;

enum Side { SideLeft = 0, SideTop = 1, SideRight = 2, SideBottom = 3 };

// How a control takes mouse events: Stop takes them and ends them there, Pass takes them and
// hands them on to its parent controls, Ignore lets them through to whatever lies below.
enum class MouseFilter { Stop, Pass, Ignore };
// None: never focused; Click: by mouse or code; All: also by keyboard and controller moves.
enum class FocusMode { None, Click, All };

// Size flags that containers read. Without Fill a child keeps its minimum size and sits at the
// start (or centre or end) of its cell; Expand asks for a share of the free space, weighed by
// the stretch ratio.
enum SizeFlags : int {
    SizeShrinkBegin = 0,
    SizeFill = 1,
    SizeExpand = 2,
    SizeExpandFill = 3,
    SizeShrinkCenter = 4,
    SizeShrinkEnd = 8,
};

enum class LayoutPreset {
    TopLeft, TopRight, BottomLeft, BottomRight,
    CenterLeft, CenterTop, CenterRight, CenterBottom, Center,
    LeftWide, TopWide, RightWide, BottomWide, VCenterWide, HCenterWide, FullRect,
};

class Control : public CanvasItem {
public:
    explicit Control(std::string name = {});
    ~Control() override;

    // ---- rectangle ----
    Vector2 GetPosition() const { return _Position; }
    Vector2 GetSize() const { return _Size; }
    Rect2 GetRect() const { return {_Position, _Size}; }
    // The rectangle in the canvas layer's coordinates (ignores rotation).
    Rect2 GetGlobalRect() const;
    Vector2 GetGlobalPosition() const { return GetGlobalRect().position; }
    void SetPosition(Vector2 position);
    void SetSize(Vector2 size);
    void SetRect(Rect2 rect);
    void SetGlobalPosition(Vector2 position);

    float GetAnchor(Side side) const { return _Anchors[side]; }
    float GetOffset(Side side) const { return _Offsets[side]; }
    // keepOffset: the rectangle stays where it is (the offset takes up the change).
    void SetAnchor(Side side, float anchor, bool keepOffset = false);
    void SetOffset(Side side, float offset);
    void SetAnchorsPreset(LayoutPreset preset, bool keepOffsets = false);
    // Anchors of the preset, and offsets that give the minimum size there (the whole parent
    // for the wide edges), kept `margin` away from the anchored edges.
    void SetAnchorsAndOffsetsPreset(LayoutPreset preset, float margin = 0.0f);
    void SetOffsetsPreset(LayoutPreset preset, float margin = 0.0f);

    // The parent control's size, or the interface viewport's for a top control.
    Rect2 GetParentAreaRect() const;
    // Nearest ancestor that is a control (none across a plain node or a layer).
    Control* GetParentControl() const;

    // ---- transform ----
    void SetPivotOffset(Vector2 pivot) { _Pivot = pivot; }
    Vector2 GetPivotOffset() const { return _Pivot; }
    void SetScale(Vector2 scale) { _Scale = scale; }
    Vector2 GetScale() const { return _Scale; }
    void SetRotation(float radians) { _Rotation = radians; }
    float GetRotation() const { return _Rotation; }
    Transform2D GetTransform() const override;
    std::optional<Rect2> GetDrawRect() const override { return Rect2({0, 0}, _Size); }

    // ---- minimum size and size flags ----
    void SetCustomMinimumSize(Vector2 size);
    Vector2 GetCustomMinimumSize() const { return _CustomMinimumSize; }
    // What the content needs (text, style, children of a container).
    virtual Vector2 GetMinimumSize() const { return {}; }
    Vector2 GetCombinedMinimumSize() const;
    // Call when the content's minimum size may have changed.
    void UpdateMinimumSize();
    void SetHSizeFlags(int flags);
    void SetVSizeFlags(int flags);
    int GetHSizeFlags() const { return _HFlags; }
    int GetVSizeFlags() const { return _VFlags; }
    void SetStretchRatio(float ratio);
    float GetStretchRatio() const { return _StretchRatio; }

    // Children's drawing is clipped to this control's rectangle.
    void SetClipContents(bool clip) { _ClipContents = clip; }
    bool IsClippingContents() const { return _ClipContents; }

    // ---- input ----
    void SetMouseFilter(MouseFilter filter) { _MouseFilter = filter; }
    MouseFilter GetMouseFilter() const { return _MouseFilter; }
    // Whether a point in local coordinates is on the control (buttons widen it in touch mode).
    virtual bool HasPoint(Vector2 local) const { return Rect2({0, 0}, _Size).HasPoint(local); }
    // Marks the event being delivered as handled: it goes no further.
    void AcceptEvent();
    void SetDefaultCursorShape(CursorShape shape) { _Cursor = shape; }
    CursorShape GetDefaultCursorShape() const { return _Cursor; }
    // The mouse position in this control's coordinates.
    Vector2 GetLocalMousePosition() const;
    bool IsHovered() const;

    // ---- focus ----
    void SetFocusMode(FocusMode mode);
    FocusMode GetFocusMode() const { return _FocusMode; }
    bool HasFocus() const;
    void GrabFocus();
    // Takes the focus at the end of the frame (after the layout that shows the control).
    void CallDeferredGrabFocus();
    void ReleaseFocus();
    // Paths relative to this control; empty = found by geometry (or tree order for next and
    // previous).
    void SetFocusNeighbor(Side side, std::string path) { _FocusNeighbors[side] = std::move(path); }
    const std::string& GetFocusNeighbor(Side side) const { return _FocusNeighbors[side]; }
    void SetFocusNext(std::string path) { _FocusNext = std::move(path); }
    void SetFocusPrevious(std::string path) { _FocusPrevious = std::move(path); }
    const std::string& GetFocusNext() const { return _FocusNext; }
    const std::string& GetFocusPrevious() const { return _FocusPrevious; }
    // The control a move in that direction reaches (neighbour, else geometry); may be null.
    Control* FindFocusNeighbor(Side side) const;
    Control* FindNextFocus() const;
    Control* FindPreviousFocus() const;

    // ---- tooltip ----
    void SetTooltipText(std::string text) { _Tooltip = std::move(text); }
    const std::string& GetTooltipText() const { return _Tooltip; }
    // The tooltip's text at a local point; empty means no tooltip.
    virtual std::string GetTooltip(Vector2 /*local*/) const { return _Tooltip; }
    // A custom tooltip control built on demand; null gives the plain text tooltip.
    virtual std::unique_ptr<Control> MakeCustomTooltip(const std::string& /*text*/) const { return nullptr; }

    // ---- theme ----
    void SetTheme(ThemePtr theme);
    const ThemePtr& GetTheme() const { return _Theme; }
    // A named variant of the control's look ("LabelDim").
    void SetThemeTypeVariation(std::string variation);
    const std::string& GetThemeTypeVariation() const { return _TypeVariation; }
    // Lookups: this control's overrides, then the themes of it and its ancestors, then the
    // default theme; in each, the variation, its base types, the control's own type and the
    // type it falls back to. An empty `type` means the control's own types.
    Color GetThemeColor(std::string_view name, std::string_view type = {}) const;
    int GetThemeConstant(std::string_view name, std::string_view type = {}) const;
    FontPtr GetThemeFont(std::string_view name = "font", std::string_view type = {}) const;
    int GetThemeFontSize(std::string_view name = "font_size", std::string_view type = {}) const;
    StyleBoxPtr GetThemeStylebox(std::string_view name, std::string_view type = {}) const;
    TexturePtr GetThemeIcon(std::string_view name, std::string_view type = {}) const;
    bool HasThemeColor(std::string_view name, std::string_view type = {}) const;
    void AddThemeColorOverride(const std::string& name, Color color);
    void AddThemeConstantOverride(const std::string& name, int value);
    void AddThemeFontOverride(const std::string& name, FontPtr font);
    void AddThemeFontSizeOverride(const std::string& name, int size);
    // The control keeps this very style box: duplicate a shared one before changing it.
    void AddThemeStyleboxOverride(const std::string& name, StyleBoxPtr style);
    void AddThemeIconOverride(const std::string& name, TexturePtr icon);
    void RemoveThemeOverrides();
    // Called after the theme or an override changed, on this control and its descendants.
    void PropagateThemeChanged();

    // ---- translation ----
    // Texts that are translation keys are shown translated and follow locale changes.
    void SetAutoTranslate(bool on);
    bool IsAutoTranslating() const { return _AutoTranslate; }
    std::string Translated(const std::string& text) const;
    // A control that shows nothing a locale could change (a bar, a pip, a frame) can stay out
    // of the controls told of each locale change: a crowd of them then costs nothing there.
    void SetFollowsLocale(bool on);
    bool FollowsLocale() const { return _FollowsLocale; }
    // Room (in controls) held by the shared list of controls told of locale changes.
    static std::size_t LocaleListenerCapacity();

    bool SetProperty(std::string_view name, const Variant& value) override;
    Variant GetProperty(std::string_view name) const override;

    Signal<> Resized;
    Signal<> MinimumSizeChanged;
    Signal<> SizeFlagsChanged;
    Signal<> MouseEntered;
    Signal<> MouseExited;
    Signal<> FocusEntered;
    Signal<> FocusExited;
    Signal<InputEvent*> GuiInputSignal;
    Signal<> ThemeChanged;

protected:
    friend class Gui;
    // The control's own event handler; positions in mouse events are local to the control.
    virtual void GuiInput(InputEvent& /*event*/) {}
    // Drawing of derived controls, in local coordinates (clipping of ancestors is set up).
    virtual void DrawControl(Painter& /*painter*/) {}
    virtual void OnResized() {}
    virtual void OnThemeChanged() {}
    virtual void OnLocaleChanged() {}
    virtual void OnFocusChanged() {}
    virtual void OnMouseHoverChanged() {}
    virtual void OnVisibilityChanged() {}
    virtual void OnEnterTree() {}
    // The press this control was tracking was taken over by another control (a drag).
    virtual void OnInputCancelled() {}
    // Whether this control sees finger touches and drags that a control inside it took.
    virtual bool WatchesChildTouches() const { return false; }
    virtual void OnExitTree() {}
    // The default theme's type names of this control kind: own and the one it falls back to.
    void SetThemeTypes(const char* own, const char* fallback = nullptr) {
        _ThemeType = own;
        _ThemeFallbackType = fallback;
    }
    Gui* GetGui() const;
    // The size the rectangle takes when it is computed from anchors and offsets.
    void UpdateRectFromAnchors();

private:
    void Draw(Painter& painter) final;
    void OnTreeEntered();
    void OnTreeExiting();
    void SetSizeInternal(Vector2 size, Vector2 position);
    void NotifyParentContainer();
    template <class T, class F>
    bool LookUp(std::string_view name, std::string_view type, F&& find, T& out) const;

    std::array<float, 4> _Anchors{0, 0, 0, 0};
    std::array<float, 4> _Offsets{0, 0, 0, 0};
    Vector2 _Position, _Size;
    Vector2 _Pivot, _Scale{1, 1};
    float _Rotation = 0.0f;
    Vector2 _CustomMinimumSize;
    int _HFlags = SizeFill, _VFlags = SizeFill;
    float _StretchRatio = 1.0f;
    bool _ClipContents = false;
    bool _AutoTranslate = true;
    bool _FollowsLocale = true;
    MouseFilter _MouseFilter = MouseFilter::Stop;
    FocusMode _FocusMode = FocusMode::None;
    CursorShape _Cursor = CursorShape::Arrow;
    std::array<std::string, 4> _FocusNeighbors;
    std::string _FocusNext, _FocusPrevious;
    std::string _Tooltip;

    ThemePtr _Theme;
    std::string _TypeVariation;
    const char* _ThemeType = "Control";
    const char* _ThemeFallbackType = nullptr;
    struct Overrides;
    std::unique_ptr<Overrides> _Overrides;
    // Where it stands among the controls that follow locale changes (while in a tree).
    static constexpr std::size_t NotListening = static_cast<std::size_t>(-1);
    std::size_t _LocaleListener = NotListening;
    void ListenToLocale();
    void StopListeningToLocale();
    static void LocaleChangedForAll();
};

} // namespace Engine
