// Draws a scene tree once per frame. It walks the tree from the root, gathering visible canvas
// items by canvas layer with their global transform, inherited modulate and effective z-index
// (top-level items keep their own transform; a plain node or a layer starts a fresh chain),
// drops those whose draw rectangle lies outside the view, sorts each layer by z-index then
// tree order (items drawn behind their parent come just before it), and paints layer by layer
// in layer order through one Painter, which batches the triangles. Allocation-free in steady
// state. The world layer (items under no CanvasLayer) uses the current camera.
#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Canvas/Painter.h"

namespace Engine {

class CanvasItem;
class Node;
class Window;

class CanvasRenderer {
public:
    struct FrameStats {
        int items = 0;      // visible items met
        int drawn = 0;
        int culled = 0;
        int batches = 0;
        int drawCalls = 0;
    };

    CanvasRenderer(RenderDevice& device, Vector2 viewSize);
    explicit CanvasRenderer(Window& window);

    void SetClearColor(Color c) { _Clear = c; }
    // Low-processor mode: hash every frame to tell whether it changed.
    void SetTrackChanges(bool on) {
        _Tracking = on;
        _Painter.SetTrackChanges(on);
    }
    bool IsTrackingChanges() const { return _Tracking; }
    // Draws the whole tree under root (root itself included when it is a canvas item).
    void Draw(Node* root);
    // Whether the last frame differed from the one before (always true without tracking).
    bool FrameChanged() const { return _Changed; }

    const FrameStats& Stats() const { return _Stats; }
    Painter& GetPainter() { return _Painter; }
    // The items of the last frame in the order they were drawn.
    const std::vector<const CanvasItem*>& LastDrawOrder() const { return _Order; }

private:
    struct Entry {
        CanvasItem* item;
        Transform2D global;
        Color modulate;
        int z;
        std::uint32_t order;
    };
    struct Bucket {
        int layer = 0;
        std::uint32_t order = 0;
        Transform2D transform;
        std::vector<Entry> entries;
    };
    struct Context {
        Transform2D global;
        Color modulate = Colors::White;
        int z = 0;
        int bucket = 0;
    };

    int OpenBucket(int layer, const Transform2D& transform);
    void VisitChildren(Node* node, const Context& ctx);
    void VisitItem(CanvasItem* item, const Context& parent);
    void VisitOtherChild(Node* child, const Context& ctx);

    Painter _Painter;
    Vector2 _ViewSize;
    Color _Clear = Colors::Black;
    std::vector<Bucket> _Buckets;
    int _BucketCount = 0;
    std::vector<int> _BucketOrder;
    std::vector<const CanvasItem*> _Order;
    std::uint32_t _Sequence = 0;
    const void* _Tree = nullptr;
    FrameStats _Stats;
    std::uint64_t _LastHash = 0;
    bool _Changed = true;
    bool _AnyRedraw = false;
    bool _Tracking = false;
};

} // namespace Engine
