/*
 * Turns anchors, offsets and minimum sizes into a control's rectangle, and also resolves theme
 * values, finds focus targets and passes on locale changes. The rectangle setters store anchors or
 * offsets and end in SetSizeInternal, which clamps the size and then queues a container's sort or
 * recomputes the children from their anchors. A changed minimum size travels the other way, up
 * through the parent containers to the first control outside one. Theme getters try the control's
 * overrides, then the themes up the chain of parent controls, then the default theme. Controls in
 * a tree share one list of locale listeners, in which each control remembers its own index.
 */
#include "Engine/UI/Control.h"

#include <algorithm>
#include <cctype>

#include "Engine/Canvas/FontCache.h"
#include "Engine/Canvas/Painter.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/Container.h"
#include "Engine/UI/Gui.h"
#include "Engine/UI/StyleBox.h"
#include "Engine/UI/Theme.h"

namespace Engine {

// Created with the first override, so a control without overrides carries just a null pointer. The
// transparent std::less<> lets FindIn search by string_view without building a std::string.
struct Control::Overrides {
    std::map<std::string, Color, std::less<>> colors;
    std::map<std::string, int, std::less<>> constants;
    std::map<std::string, FontPtr, std::less<>> fonts;
    std::map<std::string, int, std::less<>> fontSizes;
    std::map<std::string, StyleBoxPtr, std::less<>> styles;
    std::map<std::string, TexturePtr, std::less<>> icons;
};

namespace {
// Axis-aligned box around the transformed rectangle. Taking the minimum and maximum over the four
// corners keeps the box right when a rotation or a negative scale changes which corner comes
// first. A 10 by 4 rectangle turned a quarter gives a box 4 wide and 10 high.
Rect2 BoundsOf(const Transform2D& t, Vector2 size) {
    const Vector2 c[4] = {t.Xform({0, 0}), t.Xform({size.x, 0}), t.Xform(size), t.Xform({0, size.y})};
    Vector2 lo = c[0], hi = c[0];
    for (const Vector2& p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo, hi - lo};
}

// Upper-case letter first, then upper-case letters, digits and underscores: "MENU_2" passes, while
// "Menu" and "2ND" do not. A plain word such as "OK" passes too. The casts matter because the
// cctype functions are undefined for negative char values.
bool LooksLikeKey(const std::string& text) {
    if (text.empty() || !std::isupper(static_cast<unsigned char>(text[0]))) return false;
    for (const char ch : text)
        if (!(std::isupper(static_cast<unsigned char>(ch)) || std::isdigit(static_cast<unsigned char>(ch)) || ch == '_'))
            return false;
    return true;
}

// Anchors of each preset: left, top, right, bottom.
std::array<float, 4> PresetAnchors(LayoutPreset p) {
    // Equal anchors on an axis pin both edges to one point of the parent, so the offsets alone
    // decide the extent there; 0 and 1 make the extent follow the parent's.
    switch (p) {
        case LayoutPreset::TopLeft: return {0, 0, 0, 0};
        case LayoutPreset::TopRight: return {1, 0, 1, 0};
        case LayoutPreset::BottomLeft: return {0, 1, 0, 1};
        case LayoutPreset::BottomRight: return {1, 1, 1, 1};
        case LayoutPreset::CenterLeft: return {0, 0.5f, 0, 0.5f};
        case LayoutPreset::CenterTop: return {0.5f, 0, 0.5f, 0};
        case LayoutPreset::CenterRight: return {1, 0.5f, 1, 0.5f};
        case LayoutPreset::CenterBottom: return {0.5f, 1, 0.5f, 1};
        case LayoutPreset::Center: return {0.5f, 0.5f, 0.5f, 0.5f};
        case LayoutPreset::LeftWide: return {0, 0, 0, 1};
        case LayoutPreset::TopWide: return {0, 0, 1, 0};
        case LayoutPreset::RightWide: return {1, 0, 1, 1};
        case LayoutPreset::BottomWide: return {0, 1, 1, 1};
        case LayoutPreset::VCenterWide: return {0.5f, 0, 0.5f, 1};
        case LayoutPreset::HCenterWide: return {0, 0.5f, 1, 0.5f};
        case LayoutPreset::FullRect: return {0, 0, 1, 1};
    }
    // Reached for a value outside the enumeration; it then acts as TopLeft.
    return {0, 0, 0, 0};
}

// The controls in a tree, in the order they entered it, share one connection to the locale
// change: a crowd of labels coming and going (health bars, combat texts) costs a slot each here
// instead of a search through the signal's receivers whenever one leaves. A control that
// leaves leaves a hole, closed up once holes make half of the list; after a crowd has left, the
// room it took is given back.
struct LocaleListeners {
    // A null entry is a hole. The index of a live entry is also stored in that control's
    // _LocaleListener, so an entry may move only together with that number.
    std::vector<Control*> controls;
    std::size_t holes = 0;
    // Depth of the broadcasts now running; above zero the list must not be compacted.
    int emitting = 0;
    Connection connection;
};
LocaleListeners& Listeners() {
    static LocaleListeners* listeners = new LocaleListeners; // outlives every control, even static ones
    return *listeners;
}
} // namespace

Control::Control(std::string name) : CanvasItem(name.empty() ? "Control" : std::move(name)) {
    // GetParentControl relies on this mark for its static_cast, so it is set for as long as the
    // object is a Control and cleared again in the destructor.
    SetKind(ControlKind, true);
    TreeEntered.Connect(this, [this] { OnTreeEntered(); });
    TreeExiting.Connect(this, [this] { OnTreeExiting(); });
    VisibilityChanged.Connect(this, [this] {
        if (!IsVisible() && HasFocus()) ReleaseFocus();
        NotifyParentContainer();
        OnVisibilityChanged();
    });
}

Control::~Control() {
    // Does nothing if the control already left the list with the tree; otherwise it keeps a
    // dangling pointer out of the shared list.
    StopListeningToLocale();
    SetKind(ControlKind, false);
}

void Control::ListenToLocale() {
    // Both entering the tree and SetFollowsLocale can lead here, and a second entry for the same
    // control would leave the first without an index to clear it by.
    if (_LocaleListener != NotListening) return;
    LocaleListeners& l = Listeners();
    if (!l.connection.IsConnected())
        l.connection = TranslationServer::Get().LocaleChanged.Connect([](std::string) { LocaleChangedForAll(); });
    _LocaleListener = l.controls.size();
    l.controls.push_back(this);
}

void Control::StopListeningToLocale() {
    if (_LocaleListener == NotListening) return;
    LocaleListeners& l = Listeners();
    // Clearing the slot by index costs the same however long the list is, and a broadcast in
    // progress skips the null.
    l.controls[_LocaleListener] = nullptr;
    _LocaleListener = NotListening;
    // The hole is counted first, whichever test then returns. In a list of 200, the 64th hole
    // changes nothing (128 is below 200) and the 100th starts the compaction. During a broadcast
    // it is put off to a later departure, since shifting entries would make the index loop miss
    // some controls.
    if (++l.holes < 64 || l.holes * 2 < l.controls.size() || l.emitting > 0) return;
    std::size_t kept = 0;
    for (Control* c : l.controls)
        if (c) {
            // Survivors keep their order and learn their new index as they move down. The write
            // position never passes the read position, so no unread entry is overwritten.
            c->_LocaleListener = kept;
            l.controls[kept++] = c;
        }
    l.controls.resize(kept);
    l.holes = 0;
    // Until the next compaction the list grows to at most twice what is left; keep room for that
    // and give back the rest once it is far above it.
    constexpr std::size_t KeptRoom = 256;
    // With 100 controls left in room for 1000, both tests hold and the new buffer gets room for
    // 256. With 300 left, 1000 is below 1200 and the buffer stays.
    if (l.controls.capacity() > KeptRoom && l.controls.capacity() > 4 * kept) {
        // Shrinking a vector with resize leaves its capacity as it was, so the memory is given
        // back by swapping in a smaller buffer. The order is unchanged, and so are the indices
        // just assigned.
        std::vector<Control*> smaller;
        smaller.reserve(std::max(KeptRoom, 2 * kept));
        smaller.assign(l.controls.begin(), l.controls.end());
        l.controls.swap(smaller);
    }
}

std::size_t Control::LocaleListenerCapacity() { return Listeners().controls.capacity(); }

void Control::SetFollowsLocale(bool on) {
    if (on == _FollowsLocale) return;
    // Outside a tree just the flag changes; OnTreeEntered reads it and registers the control then.
    _FollowsLocale = on;
    if (!on) StopListeningToLocale();
    else if (IsInsideTree()) ListenToLocale();
}

void Control::LocaleChangedForAll() {
    LocaleListeners& l = Listeners();
    // A count rather than a flag, so that a locale change made from inside a handler does not
    // allow compaction while the outer loop is still running.
    ++l.emitting;
    // Those that enter the tree meanwhile are told at the next change; those that leave (or
    // are freed) meanwhile are not told.
    for (std::size_t i = 0, n = l.controls.size(); i < n; ++i)
        if (Control* c = l.controls[i]) {
            c->OnLocaleChanged();
            c->QueueRedraw();
        }
    --l.emitting;
}

Gui* Control::GetGui() const { return GetTree() ? &Gui::Of(*GetTree()) : nullptr; }

// Looks at the direct parent alone: a plain node in between ends the chain even when a control
// stands above it. A top-level control also counts as having no parent control, which ends theme
// lookups, inherited clipping and the focus scope at it.
Control* Control::GetParentControl() const {
    if (IsTopLevel()) return nullptr;
    Node* parent = GetParent();
    return parent && parent->IsKind(ControlKind) ? static_cast<Control*>(parent) : nullptr;
}

Rect2 Control::GetParentAreaRect() const {
    // Child positions are local to the parent control, so its area starts at zero. The interface's
    // layout rectangle may start elsewhere, which is why the setters below subtract the area's
    // position.
    if (const Control* p = GetParentControl()) return {{0, 0}, p->GetSize()};
    if (const Gui* g = GetTree() ? Gui::Find(GetTree()) : nullptr) return g->GetLayoutRect();
    // Stands in until the control is in a tree with an interface service, so offsets can be worked
    // out earlier; entering the tree computes the rectangle again or leaves it to the parent
    // container.
    return {{0, 0}, Gui::DesignSize};
}

// For a rotated control this is the box around it, so its position is the corner of that box and
// not the control's transformed origin.
Rect2 Control::GetGlobalRect() const { return BoundsOf(GetGlobalTransform(), _Size); }

// The setters that change the rectangle end here. The position is taken as given and the size is
// raised to the minimum, so a control at x 10 asked to be 30 wide with a minimum of 50 covers 10
// to 60.
void Control::SetSizeInternal(Vector2 size, Vector2 position) {
    const Vector2 min = GetCombinedMinimumSize();
    size = {std::max(size.x, min.x), std::max(size.y, min.y)};
    const bool resized = size != _Size;
    const bool moved = position != _Position;
    // Stored before the children are visited, because their UpdateRectFromAnchors reads this size
    // through GetParentAreaRect.
    _Position = position;
    _Size = size;
    if (moved || resized) QueueRedraw();
    // A mere move ends here: the children's positions are relative to this control and stay valid.
    if (!resized) return;
    // A container places its children in its sort, so their anchors are not applied here. That
    // sort is still pending when OnResized and Resized run below, whereas the children of other
    // controls already have their new rectangles.
    if (auto* self = dynamic_cast<Container*>(this)) {
        self->QueueSort();
    } else {
        for (Node* child : GetChildren())
            if (auto* c = dynamic_cast<Control*>(child); c && !c->IsTopLevel()) c->UpdateRectFromAnchors();
    }
    OnResized();
    Resized.Emit();
}

void Control::UpdateRectFromAnchors() {
    const Rect2 area = GetParentAreaRect();
    const float w = area.size.x, h = area.size.y;
    // In a parent 200 wide, anchors of 0.5 with offsets of -30 and 30 give edges at 70 and 130, a
    // width of 60. If the parent gets so small that the edges cross, the extent turns negative and
    // SetSizeInternal raises it to the minimum.
    const Vector2 lt{_Anchors[SideLeft] * w + _Offsets[SideLeft], _Anchors[SideTop] * h + _Offsets[SideTop]};
    const Vector2 rb{_Anchors[SideRight] * w + _Offsets[SideRight], _Anchors[SideBottom] * h + _Offsets[SideBottom]};
    SetSizeInternal(rb - lt, area.position + lt);
}

// The offsets keep the size that was asked for, not the size after the minimum clamped it,
// so a control grows back down when its minimum shrinks (a label that stops wrapping).
void Control::SetPosition(Vector2 p) {
    // Both edges shift by the same amount, which keeps the requested extent. A control asked to be
    // 40 wide but held at 60 by its minimum, moved from x 10 to 25, still has offsets that ask for
    // 40.
    const Vector2 delta = p - _Position;
    _Offsets[SideLeft] += delta.x;
    _Offsets[SideRight] += delta.x;
    _Offsets[SideTop] += delta.y;
    _Offsets[SideBottom] += delta.y;
    SetSizeInternal(_Size, p);
}

void Control::SetSize(Vector2 s) {
    const Rect2 area = GetParentAreaRect();
    // _Position includes the origin of the area while offsets are measured from it. With the area
    // at 0 and 200 wide, a right anchor of 1, a position of 20 and a width of 100, the right
    // offset becomes 20 + 100 - 200 = -80.
    const Vector2 rel = _Position - area.position;
    _Offsets[SideRight] = rel.x + s.x - _Anchors[SideRight] * area.size.x;
    _Offsets[SideBottom] = rel.y + s.y - _Anchors[SideBottom] * area.size.y;
    SetSizeInternal(s, _Position);
}

void Control::SetRect(Rect2 r) {
    const Rect2 area = GetParentAreaRect();
    const Vector2 rel = r.position - area.position;
    _Offsets[SideLeft] = rel.x - _Anchors[SideLeft] * area.size.x;
    _Offsets[SideTop] = rel.y - _Anchors[SideTop] * area.size.y;
    _Offsets[SideRight] = rel.x + r.size.x - _Anchors[SideRight] * area.size.x;
    _Offsets[SideBottom] = rel.y + r.size.y - _Anchors[SideBottom] * area.size.y;
    SetSizeInternal(r.size, r.position);
}

void Control::SetGlobalPosition(Vector2 position) {
    const CanvasItem* parent = GetParentItem();
    const Vector2 local = (parent && !IsTopLevel()) ? parent->GetGlobalTransform().XformInv(position) : position;
    SetPosition(local);
}

void Control::SetAnchor(Side side, float anchor, bool keepOffset) {
    const Rect2 area = GetParentAreaRect();
    const float extent = (side == SideLeft || side == SideRight) ? area.size.x : area.size.y;
    if (keepOffset) {
        // The offset keeps its number, so the edge moves by the change of anchor times the extent.
        _Anchors[side] = anchor;
    } else {
        // the edge stays where it is
        const float edge = _Anchors[side] * extent + _Offsets[side];
        _Anchors[side] = anchor;
        // In an extent of 200, an edge at 50 going from anchor 0 to anchor 1 gets the offset 50 -
        // 200 = -150.
        _Offsets[side] = edge - anchor * extent;
    }
    UpdateRectFromAnchors();
}

void Control::SetOffset(Side side, float offset) {
    _Offsets[side] = offset;
    UpdateRectFromAnchors();
}

void Control::SetAnchorsPreset(LayoutPreset preset, bool keepOffsets) {
    const auto a = PresetAnchors(preset);
    // Each call recomputes the rectangle, so with keepOffsets set Resized can fire for rectangles
    // in between. SetAnchorsAndOffsetsPreset writes the four anchors first and recomputes once.
    for (int s = 0; s < 4; ++s) SetAnchor(Side(s), a[s], keepOffsets);
}

void Control::SetOffsetsPreset(LayoutPreset preset, float margin) {
    // The offsets are worked out for the preset's anchors, which are not stored here. The control
    // must already have them, or the final recompute applies these offsets to other anchors.
    const auto a = PresetAnchors(preset);
    const Vector2 min = GetCombinedMinimumSize();
    const Rect2 area = GetParentAreaRect();
    const Vector2 parent = area.size;
    // Each axis: an edge anchored at 0 or 1 keeps the margin; a centred one takes half the size.
    auto axis = [&](float a0, float a1, float minExtent, float parentExtent, float& o0, float& o1) {
        // For a minimum of 80 and a margin of 10, anchor 0 gives offsets 10 and 90, anchor 1 gives
        // -90 and -10, and 0.5 gives -40 and 40 with the margin unused.
        if (a0 == a1) {
            if (a0 == 0.0f) { o0 = margin; o1 = margin + minExtent; }
            else if (a0 == 1.0f) { o0 = -margin - minExtent; o1 = -margin; }
            else { o0 = -minExtent * 0.5f; o1 = minExtent * 0.5f; }
        } else {
            o0 = margin;
            o1 = -margin;
        }
        (void)parentExtent;
    };
    axis(a[SideLeft], a[SideRight], min.x, parent.x, _Offsets[SideLeft], _Offsets[SideRight]);
    axis(a[SideTop], a[SideBottom], min.y, parent.y, _Offsets[SideTop], _Offsets[SideBottom]);
    UpdateRectFromAnchors();
}

void Control::SetAnchorsAndOffsetsPreset(LayoutPreset preset, float margin) {
    const auto a = PresetAnchors(preset);
    // Must come before SetOffsetsPreset, whose recompute reads these anchors.
    for (int s = 0; s < 4; ++s) _Anchors[s] = a[s];
    SetOffsetsPreset(preset, margin);
}

Transform2D Control::GetTransform() const {
    // Rotation and scale act about the pivot: the origin is first put at position plus pivot, then
    // moved back by the transformed pivot. With position (100, 0), pivot (10, 10) and scale 2 the
    // origin is (110, 10) - (20, 20) = (90, -10), and the pivot point still lands on (110, 10).
    Transform2D t = Transform2D::FromParts(_Position + _Pivot, _Rotation, _Scale);
    t.origin = t.origin - t.BasisXform(_Pivot);
    // The interface scale goes in just at the outermost canvas item, since nested items inherit it
    // through their parent's transform and would multiply it again. Applied from the left it
    // scales the position too: at 1.5, x 100 becomes 150.
    if (!GetParentControl() && !IsTopLevel() && !dynamic_cast<const CanvasItem*>(GetParent())) {
        if (const Gui* g = GetTree() ? Gui::Find(GetTree()) : nullptr; g && g->GetUiScale() != 1.0f) {
            const float s = g->GetUiScale();
            return Transform2D::FromParts({0, 0}, 0.0f, {s, s}) * t;
        }
    }
    return t;
}

void Control::SetCustomMinimumSize(Vector2 size) {
    if (size == _CustomMinimumSize) return;
    _CustomMinimumSize = size;
    UpdateMinimumSize();
}

Vector2 Control::GetCombinedMinimumSize() const {
    const Vector2 own = GetMinimumSize();
    // Taken per axis: content of 40 by 20 with a custom minimum of 60 by 0 gives 60 by 20, so a
    // zero leaves that axis to the content.
    return {std::max(own.x, _CustomMinimumSize.x), std::max(own.y, _CustomMinimumSize.y)};
}

void Control::UpdateMinimumSize() {
    // A container's minimum size follows its children's, so the change travels up through
    // every container above; the first control that is not in a container re-clamps its size.
    if (auto* self = dynamic_cast<Container*>(this)) self->QueueSort();
    // Inside a container this control's rectangle is left alone, as the parent's queued sort will
    // set it.
    if (auto* parent = dynamic_cast<Container*>(GetParent()); parent && !IsTopLevel()) parent->UpdateMinimumSize();
    else if (IsInsideTree()) UpdateRectFromAnchors();
    // Emitted after the call to the parent, so with nested containers the outermost one signals
    // first.
    MinimumSizeChanged.Emit();
}

void Control::NotifyParentContainer() {
    if (IsTopLevel()) return;
    if (auto* c = dynamic_cast<Container*>(GetParent())) c->UpdateMinimumSize();
}

void Control::SetHSizeFlags(int flags) {
    if (flags == _HFlags) return;
    _HFlags = flags;
    NotifyParentContainer();
    SizeFlagsChanged.Emit();
}

void Control::SetVSizeFlags(int flags) {
    if (flags == _VFlags) return;
    _VFlags = flags;
    NotifyParentContainer();
    SizeFlagsChanged.Emit();
}

void Control::SetStretchRatio(float ratio) {
    // Clamped before the comparison, so passing -1 to a control already at 0 counts as no change.
    ratio = std::max(0.0f, ratio);
    if (ratio == _StretchRatio) return;
    _StretchRatio = ratio;
    NotifyParentContainer();
    SizeFlagsChanged.Emit();
}

void Control::AcceptEvent() {
    if (Gui* g = GetGui()) g->AcceptCurrentEvent();
}

Vector2 Control::GetLocalMousePosition() const {
    const Gui* g = GetTree() ? Gui::Find(GetTree()) : nullptr;
    const Vector2 p = g ? g->GetMousePosition() : Vector2{};
    return GetGlobalTransformWithCanvas().XformInv(p);
}

bool Control::IsHovered() const {
    const Gui* g = GetTree() ? Gui::Find(GetTree()) : nullptr;
    return g && g->GetHovered() == this;
}

// ---- focus ----

void Control::SetFocusMode(FocusMode mode) {
    _FocusMode = mode;
    // Click mode keeps a focus already held; None gives it up, so that such a control does not
    // remain the owner.
    if (mode == FocusMode::None && HasFocus()) ReleaseFocus();
}

bool Control::HasFocus() const {
    const Gui* g = GetTree() ? Gui::Find(GetTree()) : nullptr;
    // The service holds the one focus owner and the control keeps no flag of its own, so the two
    // cannot disagree.
    return g && g->GetFocusOwner() == this;
}

void Control::GrabFocus() {
    // Being inside a tree is also what makes the unchecked GetGui() on the next line non-null.
    if (_FocusMode == FocusMode::None || !IsInsideTree()) return;
    GetGui()->SetFocus(this);
}

void Control::CallDeferredGrabFocus() {
    // The control may be freed before the deferred call runs; the weak reference then yields null
    // and nothing happens.
    WeakRef<Control> self(this);
    CallDeferred([self] {
        if (Control* c = self.Get()) c->GrabFocus();
    });
}

void Control::ReleaseFocus() {
    // Without the test, a control that does not own the focus would take it from the one that
    // does.
    if (HasFocus()) GetGui()->SetFocus(nullptr);
}

namespace {
bool CanTakeKeyFocus(const Control* c) {
    // Click mode is left out, so such a control is skipped by keyboard and controller moves.
    return c->GetFocusMode() == FocusMode::All && c->IsInsideTree() && c->IsVisibleInTree();
}

// The outermost control above `c`: focus moves stay inside it (a dialog does not hand the
// focus to the menu behind it).
const Control* FocusScope(const Control* c) {
    const Control* top = c;
    while (const Control* p = top->GetParentControl()) top = p;
    return top;
}

void CollectFocusable(const Node* node, std::vector<Control*>& out) {
    const auto* item = dynamic_cast<const CanvasItem*>(node);
    // A hidden item cuts off its whole subtree.
    if (item && !item->IsVisible()) return;
    if (auto* c = dynamic_cast<Control*>(const_cast<Node*>(node)); c && CanTakeKeyFocus(c)) out.push_back(c);
    // Parents come before their children and siblings keep their order, which gives the sequence
    // used by next and previous. Plain nodes are passed through, so controls below them are found
    // as well.
    for (const Node* child : node->GetChildren()) CollectFocusable(child, out);
}
} // namespace

Control* Control::FindFocusNeighbor(Side side) const {
    if (!_FocusNeighbors[side].empty()) {
        // An explicit neighbour that cannot take the focus hands the move on to its own
        // explicit neighbour; a chain that loops or ends gives no move.
        const Control* from = this;
        // Loops that come back to this control are caught by the test for it; the limit of 16 hops
        // ends those that do not, such as A to B to C to B.
        for (int hops = 0; hops < 16 && !from->_FocusNeighbors[side].empty(); ++hops) {
            // The path is resolved from the control that holds it, not from the one where the move
            // began.
            auto* n = dynamic_cast<Control*>(from->GetNode(from->_FocusNeighbors[side], true));
            if (!n || n == this) return nullptr;
            if (CanTakeKeyFocus(n)) return n;
            from = n;
        }
        return nullptr;
    }
    std::vector<Control*> candidates;
    CollectFocusable(FocusScope(this), candidates);
    const Rect2 from = GetGlobalRect();
    Control* best = nullptr;
    float bestScore = 0.0f;
    for (Control* c : candidates) {
        if (c == this) continue;
        const Rect2 to = c->GetGlobalRect();
        // gap along the move, and sideways distance between the two spans (0 when they overlap)
        float gap, side0, side1, other0, other1;
        switch (side) {
            // The gap is the free space between the facing edges, and negative when the rectangles
            // overlap along the move.
            case SideLeft: gap = from.position.x - to.End().x; break;
            case SideRight: gap = to.position.x - from.End().x; break;
            case SideTop: gap = from.position.y - to.End().y; break;
            default: gap = to.position.y - from.End().y; break;
        }
        if (side == SideLeft || side == SideRight) {
            side0 = from.position.y; side1 = from.End().y; other0 = to.position.y; other1 = to.End().y;
        } else {
            side0 = from.position.x; side1 = from.End().x; other0 = to.position.x; other1 = to.End().x;
        }
        // must lie beyond the focused control in that direction (a little overlap is fine)
        const Vector2 d = to.Center() - from.Center();
        const float along = (side == SideLeft) ? -d.x : (side == SideRight) ? d.x : (side == SideTop) ? -d.y : d.y;
        // The candidate's centre must lie strictly further on. From a control of 100 by 40 the
        // overlap may reach 20, half the shorter side.
        if (along <= 0.0f || gap < -std::min(from.size.x, from.size.y) * 0.5f) continue;
        const float sideways = std::max(0.0f, std::max(other0 - side1, side0 - other1));
        // Sideways distance weighs four times the gap: a control 50 straight ahead scores about 50
        // and beats one 10 ahead but 20 to the side, at about 90. The small last term separates
        // candidates that are otherwise equal, preferring the nearer centre.
        const float score = std::max(0.0f, gap) + sideways * 4.0f + std::fabs(along) * 0.01f;
        // The strict comparison keeps the earlier control in tree order on an equal score.
        if (!best || score < bestScore) {
            best = c;
            bestScore = score;
        }
    }
    return best;
}

Control* Control::FindNextFocus() const {
    // An explicit path decides alone: it gives null when it leads to no control, and the result is
    // not tested with CanTakeKeyFocus.
    if (!_FocusNext.empty()) return dynamic_cast<Control*>(GetNode(_FocusNext, true));
    std::vector<Control*> all;
    CollectFocusable(FocusScope(this), all);
    if (all.empty()) return nullptr;
    const auto it = std::find(all.begin(), all.end(), this);
    // A control that is not in the list itself, for example one in Click mode, starts from the
    // first entry. The last entry wraps round to the first, so a lone focusable control returns
    // itself.
    if (it == all.end()) return all.front();
    return (it + 1 == all.end()) ? all.front() : *(it + 1);
}

Control* Control::FindPreviousFocus() const {
    if (!_FocusPrevious.empty()) return dynamic_cast<Control*>(GetNode(_FocusPrevious, true));
    std::vector<Control*> all;
    CollectFocusable(FocusScope(this), all);
    if (all.empty()) return nullptr;
    const auto it = std::find(all.begin(), all.end(), this);
    // The mirror case: both the first entry and a control outside the list lead to the last one.
    if (it == all.end() || it == all.begin()) return all.back();
    return *(it - 1);
}

// ---- theme ----

void Control::SetTheme(ThemePtr theme) {
    _Theme = std::move(theme);
    // There is no test for an equal pointer, so setting the same theme again still refreshes the
    // subtree.
    PropagateThemeChanged();
}

void Control::SetThemeTypeVariation(std::string variation) {
    // (buttons and figures set theirs every frame: the same one changes nothing)
    if (variation == _TypeVariation) return;
    _TypeVariation = std::move(variation);
    PropagateThemeChanged();
}

// The control is updated before its children. A control below a plain node is not reached, and its
// own lookups do not climb across that node either.
void Control::PropagateThemeChanged() {
    OnThemeChanged();
    ThemeChanged.Emit();
    UpdateMinimumSize();
    QueueRedraw();
    for (Node* child : GetChildren())
        if (auto* c = dynamic_cast<Control*>(child)) c->PropagateThemeChanged();
}

// Builds a list of type names from the most specific to the most general, then searches theme by
// theme from the nearest. A nearer theme that knows just the fallback type therefore wins over a
// farther one that knows the variation. On failure `out` is left untouched, so callers give it its
// default beforehand.
template <class T, class F>
bool Control::LookUp(std::string_view name, std::string_view type, F&& find, T& out) const {
    // The list needs at most five places: the variation, two base types, the own type and the
    // fallback type.
    std::string_view types[6];
    int count = 0;
    if (!type.empty()) {
        // An explicit type stands alone; neither the variation nor the control's own types are
        // tried.
        types[count++] = type;
    } else {
        if (!_TypeVariation.empty()) {
            types[count++] = _TypeVariation;
            // a variation's base types, as the nearest theme that knows the variation says
            std::string_view v = _TypeVariation;
            // Two steps at most, which also stops a variation whose bases lead back to itself.
            for (int depth = 0; depth < 2; ++depth) {
                std::string_view base;
                for (const Control* c = this; c && base.empty(); c = c->GetParentControl())
                    if (c->_Theme) base = c->_Theme->GetTypeVariationBase(v);
                if (base.empty()) base = Theme::Default()->GetTypeVariationBase(v);
                if (base.empty()) break;
                types[count++] = base;
                v = base;
            }
        }
        if (_ThemeType) types[count++] = _ThemeType;
        if (_ThemeFallbackType) types[count++] = _ThemeFallbackType;
    }
    for (const Control* c = this; c; c = c->GetParentControl()) {
        if (!c->_Theme) continue;
        for (int i = 0; i < count; ++i)
            if (const auto* v = find(*c->_Theme, types[i], name)) {
                out = *v;
                return true;
            }
    }
    const Theme& def = *Theme::Default();
    for (int i = 0; i < count; ++i)
        if (const auto* v = find(def, types[i], name)) {
            out = *v;
            return true;
        }
    return false;
}

namespace {
// Returns a pointer into the map, or null when the name is missing. The begin() in the return type
// is never evaluated, so an empty map is fine.
template <class M>
auto FindIn(const M& map, std::string_view name) -> decltype(&map.begin()->second) {
    const auto it = map.find(name);
    return it == map.end() ? nullptr : &it->second;
}
} // namespace

Color Control::GetThemeColor(std::string_view name, std::string_view type) const {
    // Overrides belong to the control's own look, so a lookup with an explicit type passes them
    // by.
    if (_Overrides && type.empty())
        if (const auto* v = FindIn(_Overrides->colors, name)) return *v;
    // A name found nowhere gives a default Color; HasThemeColor tells that case from a real entry.
    Color out;
    LookUp(name, type, [](const Theme& t, std::string_view ty, std::string_view n) { return t.ColorItems.Find(ty, n); }, out);
    return out;
}

bool Control::HasThemeColor(std::string_view name, std::string_view type) const {
    if (_Overrides && type.empty() && FindIn(_Overrides->colors, name)) return true;
    Color out;
    return LookUp(name, type, [](const Theme& t, std::string_view ty, std::string_view n) { return t.ColorItems.Find(ty, n); }, out);
}

int Control::GetThemeConstant(std::string_view name, std::string_view type) const {
    if (_Overrides && type.empty())
        if (const auto* v = FindIn(_Overrides->constants, name)) return *v;
    int out = 0;
    LookUp(name, type, [](const Theme& t, std::string_view ty, std::string_view n) { return t.ConstantItems.Find(ty, n); }, out);
    return out;
}

FontPtr Control::GetThemeFont(std::string_view name, std::string_view type) const {
    if (_Overrides && type.empty())
        if (const auto* v = FindIn(_Overrides->fonts, name); v && *v) return *v;
    FontPtr out;
    // A null font, here or in an override, counts as missing. The search goes on to the default
    // fonts of the themes up the chain, then the default theme's, then the font cache's.
    if (LookUp(name, type, [](const Theme& t, std::string_view ty, std::string_view n) { return t.FontItems.Find(ty, n); }, out) && out)
        return out;
    for (const Control* c = this; c; c = c->GetParentControl())
        if (c->_Theme && c->_Theme->GetDefaultFont()) return c->_Theme->GetDefaultFont();
    if (Theme::Default()->GetDefaultFont()) return Theme::Default()->GetDefaultFont();
    return FontCache::Global().Default();
}

int Control::GetThemeFontSize(std::string_view name, std::string_view type) const {
    if (_Overrides && type.empty())
        if (const auto* v = FindIn(_Overrides->fontSizes, name)) return *v;
    int out = 0;
    // A theme size of zero or less counts as missing, whereas an override is returned as it
    // stands.
    if (LookUp(name, type, [](const Theme& t, std::string_view ty, std::string_view n) { return t.FontSizeItems.Find(ty, n); }, out) && out > 0)
        return out;
    // The nearest theme settles the size, while the font search goes on past themes without a
    // default font, so the two can come from different themes.
    for (const Control* c = this; c; c = c->GetParentControl())
        if (c->_Theme) return c->_Theme->GetDefaultFontSize();
    return Theme::Default()->GetDefaultFontSize();
}

StyleBoxPtr Control::GetThemeStylebox(std::string_view name, std::string_view type) const {
    // Unlike a font, a null style box override is returned as it is and so hides the theme's
    // style; icons work the same way.
    if (_Overrides && type.empty())
        if (const auto* v = FindIn(_Overrides->styles, name)) return *v;
    StyleBoxPtr out;
    LookUp(name, type, [](const Theme& t, std::string_view ty, std::string_view n) { return t.StyleItems.Find(ty, n); }, out);
    return out;
}

TexturePtr Control::GetThemeIcon(std::string_view name, std::string_view type) const {
    if (_Overrides && type.empty())
        if (const auto* v = FindIn(_Overrides->icons, name)) return *v;
    TexturePtr out;
    LookUp(name, type, [](const Theme& t, std::string_view ty, std::string_view n) { return t.IconItems.Find(ty, n); }, out);
    return out;
}

// Expands to several statements and uses the caller's `name`, so it has to be a whole function
// body. Overrides are not inherited, so just this control is refreshed, and ThemeChanged is not
// emitted.
#define CLATTERMOOR_OVERRIDE(field, value)                              \
    if (!_Overrides) _Overrides = std::make_unique<Overrides>();        \
    _Overrides->field[name] = value;                                    \
    OnThemeChanged();                                                   \
    UpdateMinimumSize();                                                \
    QueueRedraw();

void Control::AddThemeColorOverride(const std::string& name, Color color) { CLATTERMOOR_OVERRIDE(colors, color) }
void Control::AddThemeConstantOverride(const std::string& name, int value) { CLATTERMOOR_OVERRIDE(constants, value) }
void Control::AddThemeFontOverride(const std::string& name, FontPtr font) { CLATTERMOOR_OVERRIDE(fonts, std::move(font)) }
void Control::AddThemeFontSizeOverride(const std::string& name, int size) { CLATTERMOOR_OVERRIDE(fontSizes, size) }
void Control::AddThemeStyleboxOverride(const std::string& name, StyleBoxPtr style) { CLATTERMOOR_OVERRIDE(styles, std::move(style)) }
void Control::AddThemeIconOverride(const std::string& name, TexturePtr icon) { CLATTERMOOR_OVERRIDE(icons, std::move(icon)) }
#undef CLATTERMOOR_OVERRIDE

void Control::RemoveThemeOverrides() {
    _Overrides.reset();
    PropagateThemeChanged();
}

// ---- translation ----

void Control::SetAutoTranslate(bool on) {
    if (on == _AutoTranslate) return;
    _AutoTranslate = on;
    // Reuses the locale hook, so a derived control that rebuilds its text there also reacts to
    // this switch, even when it does not follow locale changes.
    OnLocaleChanged();
}

std::string Control::Translated(const std::string& text) const {
    // Text that does not have the form of a key is returned unchanged without asking the
    // translation server.
    if (!_AutoTranslate || !LooksLikeKey(text)) return text;
    return TranslationServer::Get().Translate(text);
}

// ---- tree ----

void Control::OnTreeEntered() {
    Gui& gui = Gui::Of(*GetTree());
    (void)gui;
    if (_FollowsLocale) ListenToLocale();
    // Runs before the layout step below, so children added or sizes changed in the hook are
    // already counted there.
    OnEnterTree();
    if (auto* c = dynamic_cast<Container*>(GetParent()); c && !IsTopLevel()) c->UpdateMinimumSize();
    else UpdateRectFromAnchors();
}

void Control::OnTreeExiting() {
    if (Gui* g = Gui::Find(GetTree())) g->ControlExiting(this);
    // The list holds controls inside a tree; one that enters again gets a new place at the end.
    StopListeningToLocale();
    NotifyParentContainer();
    OnExitTree();
}

void Control::Draw(Painter& painter) {
    int clips = 0;
    // Starts at the control itself, so its own drawing is clipped too, and ends at a top-level
    // control, which its parents therefore do not clip.
    for (const Control* c = this; c; c = c->GetParentControl()) {
        if (!c->_ClipContents) continue;
        // Clips are boxes along the axes, so a rotated control clips to the box around it.
        painter.PushClip(BoundsOf(c->GetGlobalTransformWithCanvas(), c->_Size));
        ++clips;
    }
    DrawControl(painter);
    // The painter's clip stack must be left as it was found, or the clips would carry over to
    // whatever is drawn next.
    for (int i = 0; i < clips; ++i) painter.PopClip();
}

bool Control::SetProperty(std::string_view name, const Variant& value) {
    // Null when the value is not a Vector2; a name such as "size" then matches no branch here and
    // goes on to CanvasItem.
    const auto* v = std::get_if<Vector2>(&value);
    if (name == "position" && v) SetPosition(*v);
    else if (name == "size" && v) SetSize(*v);
    else if (name == "scale" && v) SetScale(*v);
    else if (name == "pivot_offset" && v) SetPivotOffset(*v);
    else if (name == "custom_minimum_size" && v) SetCustomMinimumSize(*v);
    else if (name == "rotation") SetRotation(float(VariantToDouble(value, _Rotation)));
    else return CanvasItem::SetProperty(name, value);
    return true;
}

Variant Control::GetProperty(std::string_view name) const {
    if (name == "position") return _Position;
    // The size after clamping, which can be larger than the one last set.
    if (name == "size") return _Size;
    if (name == "scale") return _Scale;
    if (name == "pivot_offset") return _Pivot;
    if (name == "custom_minimum_size") return _CustomMinimumSize;
    if (name == "rotation") return double(_Rotation);
    return CanvasItem::GetProperty(name);
}

} // namespace Engine
