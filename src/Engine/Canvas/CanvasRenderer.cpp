/*
 * Flattens the node tree into sorted draw entries for each frame. Draw resets the frame state,
 * then the Visit methods recurse and file visible items in buckets, one for the world and further
 * ones for canvas layers. Transform, tint and depth travel down in a Context, while the buckets
 * and the sequence counter are shared members. Sorting and painting wait until the walk is over,
 * because an item met late may belong below an earlier one.
 */
#include "Engine/Canvas/CanvasRenderer.h"

#include <algorithm>

#include "Engine/Canvas/Camera2D.h"
#include "Engine/Canvas/CanvasItem.h"
#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/Canvas/Window.h"
#include "Engine/Core/SceneTree.h"

namespace Engine {

CanvasRenderer::CanvasRenderer(RenderDevice& device, Vector2 viewSize) : _Painter(device), _ViewSize(viewSize) {
    _Painter.SetViewRect(Rect2({0, 0}, viewSize));
}

CanvasRenderer::CanvasRenderer(Window& window)
    : CanvasRenderer(window.Device(), Vector2(float(window.DesignSize().x), float(window.DesignSize().y))) {}

// Buckets of earlier frames are reused, so their entry lists keep their capacity. The result is an
// index, since growing _Buckets can move every bucket and leave references dangling.
int CanvasRenderer::OpenBucket(int layer, const Transform2D& transform) {
    if (_BucketCount == int(_Buckets.size())) _Buckets.emplace_back();
    Bucket& b = _Buckets[std::size_t(_BucketCount)];
    b.layer = layer;
    b.order = std::uint32_t(_BucketCount);
    b.transform = transform;
    b.entries.clear();
    return _BucketCount++;
}

void CanvasRenderer::VisitChildren(Node* node, const Context& ctx) {
    for (Node* child : node->GetChildren()) {
        if (auto* item = dynamic_cast<CanvasItem*>(child)) {
            VisitItem(item, ctx);
        } else {
            VisitOtherChild(child, ctx);
        }
    }
}

// A layer opens a bucket of its own; any other node that is not drawn passes its bucket on
// to its children, but none of the position, tint or depth of the items above it.
void CanvasRenderer::VisitOtherChild(Node* child, const Context& ctx) {
    if (auto* layer = dynamic_cast<CanvasLayer*>(child)) {
        if (!layer->IsVisible()) return;
        Context fresh;
        fresh.bucket = OpenBucket(layer->GetLayer(),
                                  Camera2D::CanvasTransformFor(layer, static_cast<const SceneTree*>(_Tree)));
        VisitChildren(layer, fresh);
    } else {
        Context fresh;
        fresh.bucket = ctx.bucket;
        VisitChildren(child, fresh);
    }
}

// A hidden item ends the walk for its whole subtree, whereas a culled one still has its children
// visited, as they may reach into the view.
void CanvasRenderer::VisitItem(CanvasItem* item, const Context& parent) {
    if (!item->IsVisible()) return;
    Context ctx;
    ctx.bucket = parent.bucket;
    ctx.global = item->IsTopLevel() ? item->GetTransform() : parent.global * item->GetTransform();
    ctx.modulate = parent.modulate * item->GetModulate();
    // With a parent at depth 3, an index of 2 gives 5 when relative and 2 when absolute. Clamping
    // happens at each level, so children add to the clamped value.
    ctx.z = std::clamp(item->IsZRelative() ? parent.z + item->GetZIndex() : item->GetZIndex(), CanvasItem::ZMin,
                       CanvasItem::ZMax);
    if (item->TakeRedrawRequest()) _AnyRedraw = true;
    ++_Stats.items;

    // children drawn behind their parent come first
    const auto& children = item->GetChildren();
    for (Node* child : children)
        if (auto* c = dynamic_cast<CanvasItem*>(child); c && c->IsShowBehindParent()) VisitItem(c, ctx);

    // Taken only after the recursion above, which may open a layer's bucket and reallocate
    // _Buckets; for the same reason it must not be used once the later children are visited.
    Bucket& bucket = _Buckets[std::size_t(ctx.bucket)];
    bool visible = item->IsDrawing();
    // extra drawing of a callback has unknown bounds: such items are never culled
    const std::optional<Rect2> rect = visible && !item->HasDrawCallback() ? item->GetDrawRect() : std::nullopt;
    if (rect) {
        // Both sides must be empty: a 10 by 0 rectangle still goes through the view test. Items
        // dropped here are not counted as culled.
        if (rect->size.x <= 0.0f && rect->size.y <= 0.0f) {
            visible = false;
        } else {
            const Transform2D t = bucket.transform * ctx.global;
            const Vector2 c[4] = {rect->position, {rect->End().x, rect->position.y}, rect->End(),
                                  {rect->position.x, rect->End().y}};
            // All four corners are needed because a rotation can make any of them the extreme one.
            // The resulting box may be larger than the item, which at worst keeps an item that is
            // just outside.
            Vector2 lo = t.Xform(c[0]), hi = lo;
            for (int i = 1; i < 4; ++i) {
                const Vector2 p = t.Xform(c[i]);
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
            }
            visible = hi.x >= 0.0f && hi.y >= 0.0f && lo.x <= _ViewSize.x && lo.y <= _ViewSize.y;
            if (!visible) ++_Stats.culled;
        }
    }
    // The sequence number records tree order: a child behind its parent gets 0, the parent 1 and
    // an ordinary child 2, which decides among equal depths.
    if (visible) bucket.entries.push_back({item, ctx.global, ctx.modulate, ctx.z, _Sequence++});

    for (Node* child : children) {
        if (auto* c = dynamic_cast<CanvasItem*>(child)) {
            if (!c->IsShowBehindParent()) VisitItem(c, ctx);
        } else {
            VisitOtherChild(child, ctx);
        }
    }
}

void CanvasRenderer::Draw(Node* root) {
    _Stats = {};
    _BucketCount = 0;
    _Sequence = 0;
    _Order.clear();
    _AnyRedraw = false;
    _Tree = root ? root->GetTree() : nullptr;
    Camera2D::SetViewSize(_ViewSize);
    _Painter.SetViewRect(Rect2({0, 0}, _ViewSize));
    _Painter.BeginFrame(_Clear);
    if (root) {
        Context world;
        // Opened first, so the world has order 0 and is painted before any other bucket that is
        // also on layer 0.
        world.bucket = OpenBucket(0, Camera2D::CanvasTransformFor(nullptr, static_cast<const SceneTree*>(_Tree)));
        if (auto* item = dynamic_cast<CanvasItem*>(root)) VisitItem(item, world);
        else if (auto* layer = dynamic_cast<CanvasLayer*>(root)) {
            Context fresh;
            fresh.bucket = OpenBucket(layer->GetLayer(), layer->GetTransform());
            if (layer->IsVisible()) VisitChildren(layer, fresh);
        } else VisitChildren(root, world);
    }

    _BucketOrder.clear();
    // Only the first _BucketCount buckets belong to this frame; any beyond are kept for reuse and
    // may hold old item pointers.
    for (int i = 0; i < _BucketCount; ++i) _BucketOrder.push_back(i);
    std::sort(_BucketOrder.begin(), _BucketOrder.end(), [&](int a, int b) {
        const Bucket& x = _Buckets[std::size_t(a)];
        const Bucket& y = _Buckets[std::size_t(b)];
        return x.layer != y.layer ? x.layer < y.layer : x.order < y.order;
    });
    for (const int bi : _BucketOrder) {
        Bucket& bucket = _Buckets[std::size_t(bi)];
        // std::sort is not stable, but sequence numbers are unique within a frame, so equal depths
        // still come out in tree order.
        std::sort(bucket.entries.begin(), bucket.entries.end(),
                  [](const Entry& a, const Entry& b) { return a.z != b.z ? a.z < b.z : a.order < b.order; });
        for (const Entry& e : bucket.entries) {
            // Set afresh for each entry, so that what one item's drawing does to this state does
            // not carry over to the next.
            _Painter.SetTransform(bucket.transform * e.global);
            _Painter.SetModulate(e.modulate);
            _Painter.SetMaterial(e.item->GetMaterial().get());
            _Painter.SetBlendMode(BlendMode::Mix);
            e.item->DrawItem(_Painter);
            _Order.push_back(e.item);
            ++_Stats.drawn;
        }
    }
    _Painter.SetMaterial(nullptr);
    _Painter.EndFrame();
    _Stats.batches = _Painter.BatchCount();
    _Stats.drawCalls = _Painter.Device().Stats().drawCalls;
    const std::uint64_t hash = _Painter.FrameHash();
    _Changed = !_Tracking || _AnyRedraw || hash != _LastHash;
    _LastHash = hash;
}

} // namespace Engine
