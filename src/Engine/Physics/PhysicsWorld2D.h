// The collision world: static bodies, kinematic bodies and areas made of shapes, with layers
// and masks, a grid broad phase, overlap queries, ray casts, move-and-collide, move-and-slide,
// the overlap bookkeeping of areas (entered and exited, reported at the end of each physics
// step) and pointer picking. It knows nothing of the node tree: the physics nodes drive it,
// and tests use it directly. Everything is ordered by creation, so a seeded run repeats.
//
// Stepping: BeginStep() before the fixed-rate update, EndStep() after it. Between the two,
// switching shapes on or off and destroying objects wait until EndStep, which then finds the
// overlaps, reports what changed (every exit first, then every entry, by area creation then
// object creation) and applies what the handlers asked for. An object destroyed or switched
// off inside a handler leaves at the end of that same step: the others get its exit, it gets
// nothing more. An object destroyed (whenever it is: between steps, inside the step, inside an
// overlap handler) reports its exits at once, while its owner still exists: every area that
// heard of it entering hears of it leaving, exactly once, and an area that had not yet been told
// of its entry hears nothing of it. A body counts as touching an area it passed through during
// the step, so a fast body never skips a thin area.
#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Physics/AreaProbe2D.h"
#include "Engine/Physics/BroadPhase2D.h"
#include "Engine/Physics/Geometry2D.h"
#include "Engine/Physics/PhysicsTypes2D.h"
#include "Engine/Physics/Shape2D.h"

namespace Engine {

class PhysicsWorld2D {
public:
    using OverlapHandler = std::function<void(const AreaOverlapEvent&)>;
    // The cheap form for a receiver that outlives its object (the physics nodes): called with
    // the context it was set with, nothing copied per report.
    using OverlapCallback = void (*)(void* context, const AreaOverlapEvent&);
    using PickHandler = std::function<void(const PickEvent&)>;
    using PickFilter = std::function<bool(PhysicsObjectId)>;
    using PickOrder = std::function<int(PhysicsObjectId)>; // the draw order: higher is on top

    static constexpr float DefaultSafeMargin = 0.08f;
    static constexpr int MaxSlideCollisions = 4;

    explicit PhysicsWorld2D(float cellSize = 64.0f);
    ~PhysicsWorld2D();
    PhysicsWorld2D(const PhysicsWorld2D&) = delete;
    PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

    // ---- objects ----
    // `owner` (optional) is handed back in results and events; an object whose owner dies
    // is taken out of the world at the next EndStep. An owner that always destroys its object
    // before it dies (`ownerDestroysIt`, the physics nodes) is not looked at by every step.
    PhysicsObjectId CreateObject(PhysicsObjectKind kind, Object* owner = nullptr, bool ownerDestroysIt = false);
    void DestroyObject(PhysicsObjectId id);
    bool IsAlive(PhysicsObjectId id) const;
    PhysicsObjectKind GetKind(PhysicsObjectId id) const;
    Object* GetOwner(PhysicsObjectId id) const;
    // From now on results and events name no owner (it is being destroyed).
    void ClearOwner(PhysicsObjectId id);
    // A pointer the owner's layer keeps with the object (the physics nodes: the node itself),
    // handed back only while the owner exists (null once it is cleared or dead).
    void SetUserData(PhysicsObjectId id, void* data);
    void* GetUserData(PhysicsObjectId id) const;
    std::size_t GetObjectCount() const { return _LiveCount; }

    void SetTransform(PhysicsObjectId id, const Transform2D& xform);
    Transform2D GetTransform(PhysicsObjectId id) const;

    void SetCollisionLayer(PhysicsObjectId id, std::uint32_t layer);
    void SetCollisionMask(PhysicsObjectId id, std::uint32_t mask);
    std::uint32_t GetCollisionLayer(PhysicsObjectId id) const;
    std::uint32_t GetCollisionMask(PhysicsObjectId id) const;
    void SetCollisionLayerValue(PhysicsObjectId id, int number, bool on);
    void SetCollisionMaskValue(PhysicsObjectId id, int number, bool on);

    // ---- shapes (ids are stable while the shape exists) ----
    int AddShape(PhysicsObjectId id, const Shape2D& shape, const Transform2D& local = {}, bool disabled = false);
    void RemoveShape(PhysicsObjectId id, int shape);
    void SetShape(PhysicsObjectId id, int shape, const Shape2D& value);
    void SetShapeTransform(PhysicsObjectId id, int shape, const Transform2D& local);
    void SetShapeDisabled(PhysicsObjectId id, int shape, bool disabled);
    bool IsShapeDisabled(PhysicsObjectId id, int shape) const;
    const Shape2D* GetShape(PhysicsObjectId id, int shape) const;

    // ---- kinematic bodies ----
    void SetSafeMargin(PhysicsObjectId id, float margin);
    float GetSafeMargin(PhysicsObjectId id) const;
    void AddCollisionException(PhysicsObjectId id, PhysicsObjectId other);
    void RemoveCollisionException(PhysicsObjectId id, PhysicsObjectId other);
    void ClearCollisionExceptions(PhysicsObjectId id);

    // Moves by `motion` and stops at the first body in the mask (kept a safe margin away).
    // Returns whether it touched one; `testOnly` reports without moving.
    bool MoveAndCollide(PhysicsObjectId id, Vector2 motion, KinematicCollision2D* collision = nullptr,
                        bool testOnly = false);
    // Moves by velocity x delta, sliding along what it touches (up to MaxSlideCollisions
    // times); returns the velocity with the parts into the touched surfaces removed.
    Vector2 MoveAndSlide(PhysicsObjectId id, Vector2 velocity, float delta);
    int GetSlideCollisionCount(PhysicsObjectId id) const;
    KinematicCollision2D GetSlideCollision(PhysicsObjectId id, int index) const;

    // ---- areas ----
    void SetMonitoring(PhysicsObjectId id, bool on);
    void SetMonitorable(PhysicsObjectId id, bool on);
    bool IsMonitoring(PhysicsObjectId id) const;
    bool IsMonitorable(PhysicsObjectId id) const;
    void SetOverlapHandler(PhysicsObjectId id, OverlapHandler handler);
    // Replaces any handler; a null callback switches reports off.
    void SetOverlapCallback(PhysicsObjectId id, OverlapCallback callback, void* context);
    // As of the last EndStep, in creation order.
    void GetOverlappingBodies(PhysicsObjectId area, std::vector<PhysicsObjectId>& out) const;
    // The same without a copy: `visit(id, isArea)` for each object overlapping the area, in
    // creation order, until it returns false.
    template <class Visit>
    void VisitOverlaps(PhysicsObjectId area, Visit&& visit) const;
    void GetOverlappingAreas(PhysicsObjectId area, std::vector<PhysicsObjectId>& out) const;
    bool OverlapsObject(PhysicsObjectId area, PhysicsObjectId other) const;
    std::size_t GetOverlapPairCount() const { return _Pairs.size(); }
    // Whether the shapes of an area and another object meet as the pair search tests them (the
    // other's over its step's sweep), the area's polygon made ready for it when `readyPolygon`;
    // with `everyShape`, by the walk over every shape of both that objects of one shape skip.
    bool ShapesOverlapForTesting(PhysicsObjectId area, PhysicsObjectId other, bool everyShape, bool readyPolygon);

    // ---- queries (results in creation order, one per object) ----
    void QueryPoint(Vector2 point, const PhysicsQueryFilter& filter, std::vector<PhysicsQueryHit>& out);
    void QueryCircle(Vector2 centre, float radius, const PhysicsQueryFilter& filter, std::vector<PhysicsQueryHit>& out);
    void QueryRect(const Rect2& rect, const PhysicsQueryFilter& filter, std::vector<PhysicsQueryHit>& out);
    void QueryShape(const Shape2D& shape, const Transform2D& xform, const PhysicsQueryFilter& filter,
                    std::vector<PhysicsQueryHit>& out);
    bool RayCast(Vector2 from, Vector2 to, const PhysicsQueryFilter& filter, PhysicsRayHit* hit = nullptr);

    // ---- stepping ----
    void BeginStep();
    void EndStep();
    bool IsInStep() const { return _InStep; }
    // The pair search looks again only at what moved or changed since the last step; with this
    // on, every area is searched whole every step instead (the same reports, for checks).
    void SetFullPairSearch(bool on) { _FullPairSearch = on; }
    // Wall time the steps have spent finding overlaps (the pair search alone, not the handlers
    // its reports call), in seconds since the world was made: what a profile of a frame takes
    // apart from the game's own work.
    double GetPairSearchSeconds() const { return _PairSearchSeconds; }

    // ---- pointer picking (areas only) ----
    void SetInputPickable(PhysicsObjectId id, bool on);
    bool IsInputPickable(PhysicsObjectId id) const;
    // Higher is on top; equal priorities put the later-made object on top.
    void SetPickPriority(PhysicsObjectId id, int priority);
    void SetPickHandler(PhysicsObjectId id, PickHandler handler);
    // Off (phones): the hovered areas get their exit and nothing more is picked.
    void SetPickingEnabled(bool on);
    bool IsPickingEnabled() const { return _PickingEnabled; }
    // Pickable areas under the point, topmost first: by `order` (the draw order, when given),
    // then pick priority, then the later-made first. `filter` may refuse some (paused ones).
    void PickPoint(Vector2 point, std::vector<PhysicsObjectId>& out, const PickFilter& filter = {},
                   const PickOrder& order = {});
    // Updates the hovered set (exits, then entries) and sends the event to every area under
    // it, topmost first.
    void HandlePointerEvent(const PointerEvent& event, const PickFilter& filter = {}, const PickOrder& order = {});

private:
    struct ShapeSlot {
        // What every motion and overlap test reads comes first.
        bool used = false;
        bool disabled = false;
        ConvexShape2D world;
        Transform2D local;
        Shape2D shape;
    };
    struct Slot {
        PhysicsObjectKind kind = PhysicsObjectKind::StaticBody;
        std::uint32_t generation = 0;
        bool alive = false; // false once destroyed (kept as a zombie until the step ends)
        bool inGrid = false;
        std::uint16_t grid = 0; // index in _Grids while inGrid
        std::uint64_t serial = 0;
        // What motions and the pair search read of every object they meet, together.
        std::uint32_t layer = 1, mask = 1;
        int enabledShapes = 0;
        float margin = DefaultSafeMargin;
        Rect2 bounds; // of the enabled shapes, at the current transform
        Vector2 stepMotion; // kinematic travel since the last EndStep
        Transform2D xform;
        std::vector<ShapeSlot> shapes;
        std::vector<std::uint64_t> exceptions; // serials
        Object* owner = nullptr;
        std::weak_ptr<ObjectLife> ownerLife;
        const ObjectLife* life = nullptr; // what ownerLife names, read only while it has not expired
        bool hasOwner = false;
        bool monitoring = true, monitorable = true, pickable = false;
        int pickPriority = 0;
        KinematicCollision2D slides[MaxSlideCollisions];
        int slideCount = 0;
        std::shared_ptr<OverlapHandler> overlapHandler;
        OverlapCallback overlapCallback = nullptr;
        void* overlapContext = nullptr;
        void* userData = nullptr;
        std::shared_ptr<PickHandler> pickHandler;
        bool dirty = false; // changed during an EndStep handler
        bool departed = false; // its exits were reported: no event names it any more
    };
    struct Pair {
        // Left unset when made without values: the pair search sizes its list first and then
        // writes every entry it keeps, so zeroing them would be wasted work.
        Pair() noexcept {}
        Pair(std::uint64_t areaSerial_, std::uint64_t otherSerial_, std::uint32_t area_, std::uint32_t other_) noexcept
            : areaSerial(areaSerial_), otherSerial(otherSerial_), area(area_), other(other_) {}
        std::uint64_t areaSerial, otherSerial;
        std::uint32_t area, other;
        bool operator<(const Pair& o) const {
            return areaSerial < o.areaSerial || (areaSerial == o.areaSerial && otherSerial < o.otherSerial);
        }
        bool operator==(const Pair& o) const { return areaSerial == o.areaSerial && otherSerial == o.otherSerial; }
    };
    struct DeferredOp {
        enum class Kind : std::uint8_t { Destroy, ShapeDisabled } kind;
        PhysicsObjectId id;
        int shape;
        bool value;
    };

    void MarkDirty(Slot& s, std::uint32_t index) {
        if (_Flushing && !s.dirty) {
            s.dirty = true;
            _Dirty.push_back(index);
        }
    }
    Slot* Get(PhysicsObjectId id);
    const Slot* Get(PhysicsObjectId id) const;
    PhysicsObjectId IdOf(std::uint32_t index) const { return {index, _Slots[index]->generation}; }
    Object* LiveOwner(const Slot& s) const;
    // The shape at `shape` of `s` when both exist and the shape is in use, else null.
    static ShapeSlot* UsedShape(Slot* s, int shape);
    // After the object moved or its shapes changed: world shapes, grid cells, and the
    // contact pass sees it again.
    void ShapesMoved(Slot& s, std::uint32_t index);
    void RefreshShapes(Slot& s);
    void RefreshGrid(std::uint32_t index);
    void RefreshGridAfterMove(Slot& s, std::uint32_t index);
    void DestroyNow(std::uint32_t index);
    // Tells every area that heard of the object entering that it left, and forgets its pairs.
    void Depart(std::uint32_t index);
    void ApplyShapeDisabled(Slot& s, std::uint32_t index, int shape, bool disabled);
    void ApplyDeferred();
    bool Detects(const Slot& area, const Slot& other) const;
    bool PairOverlaps(const Slot& area, const Slot& other) const;
    // PairOverlaps once the area is known to search (alive, monitoring, a shape on) and to
    // detect the other: whether their shapes meet, the other's over its step's sweep.
    // `ready`, when given, is the area's one enabled shape made ready (a plain polygon's edges,
    // worked out once for the area's whole search instead of for every box it is tested against).
    bool ShapesOverlap(const Slot& area, const Slot& other, const Geometry2D::PlainPolygon* ready = nullptr) const;
    // Whether the pair search tests the object over its step's sweep: a kinematic body that moved.
    static bool SweptThisStep(const Slot& s) { return s.kind == PhysicsObjectKind::KinematicBody && s.stepMotion != Vector2{}; }
    // ShapesOverlap over every used and enabled shape of each (`swept`: the other's over its step).
    [[gnu::noinline]] bool AnyShapePairOverlaps(const Slot& area, const Slot& other, bool swept,
                                                const Geometry2D::PlainPolygon* ready) const;
    bool ShapePairOverlaps(const ShapeSlot& o, const ShapeSlot& a, bool swept, Vector2 motion,
                           const Geometry2D::PlainPolygon* ready) const;
    // The area's one enabled shape made ready for ShapesOverlap, when it is a plain polygon (in
    // _AreaPolygon, until the next area's); null otherwise.
    [[gnu::noinline]] const Geometry2D::PlainPolygon* ReadyAreaPolygon(const Slot& area);
    // The probe of the area's one enabled shape (none for an area of several).
    void MakeProbe(const Slot& area, AreaProbe2D& probe) const;
    // The overlaps as of now, in order; their changes from _Pairs go to _Exits and _Enters.
    void FindPairs(std::vector<Pair>& out);
    // The pair search must look at the object again: it moved, changed shape, layer, mask or
    // switches, came or went.
    void Touch(std::uint32_t index) {
        Packed& p = _Packed[index];
        if (!p.changed) {
            p.changed = true;
            _Changed.push_back(index);
        }
    }
    // Reports _Exits, then _Enters.
    void ReportChanges();
    void Deliver(const Pair& p, bool entered, bool departing = false);
    void GatherCandidates(const Rect2& bounds, bool bodies, bool areas, std::uint32_t mask);
    void Query(const ConvexShape2D& shape, const PhysicsQueryFilter& filter, std::vector<PhysicsQueryHit>& out,
               const Vector2* point);
    bool Accepts(const Slot& s, const PhysicsQueryFilter& filter) const;
    void SortBySerial(std::vector<std::uint32_t>& v) const;
    void ReleaseZombies();
    // Back on the free list, under a new generation.
    void ReleaseSlot(std::uint32_t index);
    void ClearHover(bool notify);
    // Run at the end of every step: once every RoomWindow steps, a working list whose room lies
    // far above what it held over those steps (the pairs of a blast over a full field, long
    // gone) shrinks back to about that, so a burst leaves no room behind for the rest of the run.
    void GiveBackIdleRoom();

    // Objects sit in one grid per kind and layer value: a creature's motion, whose mask leaves
    // out the creatures, never wades through them, nor any body through the shots.
    struct Grid {
        bool areas;
        std::uint32_t layer;
        std::unique_ptr<BroadPhase2D> grid;
    };
    std::uint16_t GridIndex(bool areas, std::uint32_t layer);
    float _CellSize;
    std::vector<Grid> _Grids;
    // The same grids by kind, for the searches.
    struct GridRef {
        std::uint32_t layer;
        BroadPhase2D* grid;
    };
    std::vector<GridRef> _BodyGrids, _AreaGrids;
    std::vector<std::unique_ptr<Slot>> _Slots;
    // What the pair search and the sorts read and write of every object they meet, packed by
    // slot: a wide area over a crowd touches these and not the crowd's slots.
    struct Packed {
        std::uint64_t serial = 0; // of the slot's current object
        std::uint64_t pairedAt = 0; // the pair search that last found it in a pair
        std::uint64_t mark = 0; // the pair search's note of it for the area being searched
        bool area = false;
        bool excepts = false; // keeps collision exceptions
        bool changed = false; // in _Changed: the next pair search looks at it again
    };
    std::vector<Packed> _Packed;
    std::vector<std::uint32_t> _Rim;
    std::vector<std::uint32_t> _FreeSlots;
    std::vector<std::uint32_t> _Zombies;
    std::vector<std::uint32_t> _Areas; // alive areas by creation
    std::vector<PhysicsObjectId> _WatchedOwners; // objects whose owner may die first
    std::vector<Pair> _Pairs, _NewPairs, _Exits, _Enters, _DepartScratch;
    // Changed since the last pair search / being looked at by the one running.
    std::vector<std::uint32_t> _Changed, _Searching;
    bool _FullPairSearch = false;
    double _PairSearchSeconds = 0.0;
    // Where Report stands, so that an object leaving inside a handler knows which of its
    // pairs the areas have heard of.
    enum class ReportPhase : std::uint8_t { None, Exits, Enters };
    ReportPhase _ReportPhase = ReportPhase::None;
    std::size_t _ReportIndex = 0;
    std::uint64_t _PairSearch = 0;
    std::vector<DeferredOp> _Deferred;
    std::vector<std::uint32_t> _Scratch, _Candidates;
    std::uint64_t _NextMark = 0;
    AreaProbe2D _Probe;
    Geometry2D::PlainPolygon _AreaPolygon; // the searched area's shape, made ready
    mutable ConvexShape2D _SweepStart; // the pair test's scratch: where a swept body began
    // A motion's separations from what it may meet, as its push-out found them.
    struct SepEntry {
        std::uint32_t scratch; // index in _Scratch
        std::uint16_t theirs, mine; // shape indices
        Geometry2D::Separation sep;
    };
    std::vector<SepEntry> _Seps;
    ConvexShape2D _Placed; // a motion's shape moved by its push-out so far
    std::vector<std::uint32_t> _Dirty, _Moved; // slots changed inside handlers / swept this step
    std::vector<PhysicsObjectId> _Hovered, _PickScratch, _PickOld;
    std::uint64_t _NextSerial = 1;
    std::size_t _LiveCount = 0;
    bool _InStep = false;
    bool _Flushing = false;
    bool _PickingEnabled = true;
    // What GiveBackIdleRoom watches: steps since it last looked, and the most each pair list
    // (the overlaps of this step and the last, the exits and entries reported, a departure's
    // exits) and the live objects came to at the end of a step since then.
    static constexpr std::uint32_t RoomWindow = 600;
    std::uint32_t _RoomSteps = 0;
    std::size_t _RoomPairs[5] = {}, _RoomLive = 0;
};

template <class Visit>
void PhysicsWorld2D::VisitOverlaps(PhysicsObjectId area, Visit&& visit) const {
    const Slot* a = Get(area);
    if (!a) return;
    const Pair key{a->serial, 0, 0, 0};
    for (auto it = std::lower_bound(_Pairs.begin(), _Pairs.end(), key); it != _Pairs.end() && it->areaSerial == a->serial; ++it) {
        const Slot& o = *_Slots[it->other];
        if (o.alive && !visit(IdOf(it->other), o.kind == PhysicsObjectKind::Area)) return;
    }
}

} // namespace Engine
