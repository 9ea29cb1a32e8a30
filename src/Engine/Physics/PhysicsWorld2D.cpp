// The collision world: object slots, motion, queries, overlap bookkeeping and picking.
#include "Engine/Physics/PhysicsWorld2D.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

#include "Engine/Core/EngineLog.h"

namespace Engine {

std::uint32_t CollisionLayerBit(int number) {
    if (number < 1 || number > 32) {
        EngineLog::Error("Physics", "Collision layer number " + std::to_string(number) + " is outside 1..32");
        return 0;
    }
    return 1u << (number - 1);
}

namespace {
bool SameTransform(const Transform2D& a, const Transform2D& b) {
    return a.x == b.x && a.y == b.y && a.origin == b.origin;
}
} // namespace

PhysicsWorld2D::PhysicsWorld2D(float cellSize) : _CellSize(cellSize) {}

std::uint16_t PhysicsWorld2D::GridIndex(bool areas, std::uint32_t layer) {
    for (std::size_t i = 0; i < _Grids.size(); ++i)
        if (_Grids[i].areas == areas && _Grids[i].layer == layer) return static_cast<std::uint16_t>(i);
    _Grids.push_back({areas, layer, std::make_unique<BroadPhase2D>(_CellSize)});
    (areas ? _AreaGrids : _BodyGrids).push_back({layer, _Grids.back().grid.get()});
    return static_cast<std::uint16_t>(_Grids.size() - 1);
}
PhysicsWorld2D::~PhysicsWorld2D() = default;

// ---------------------------------------------------------------- objects

PhysicsWorld2D::Slot* PhysicsWorld2D::Get(PhysicsObjectId id) {
    if (id.index >= _Slots.size()) return nullptr;
    Slot* s = _Slots[id.index].get();
    return (s->alive && s->generation == id.generation) ? s : nullptr;
}

const PhysicsWorld2D::Slot* PhysicsWorld2D::Get(PhysicsObjectId id) const {
    return const_cast<PhysicsWorld2D*>(this)->Get(id);
}

Object* PhysicsWorld2D::LiveOwner(const Slot& s) const {
    // (No lock: the world is stepped on one thread, and an unexpired life is still there.)
    if (!s.hasOwner || s.ownerLife.expired()) return nullptr;
    return s.life->alive ? s.owner : nullptr;
}

PhysicsObjectId PhysicsWorld2D::CreateObject(PhysicsObjectKind kind, Object* owner, bool ownerDestroysIt) {
    std::uint32_t index;
    if (!_FreeSlots.empty()) {
        index = _FreeSlots.back();
        _FreeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_Slots.size());
        _Slots.push_back(std::make_unique<Slot>());
        _Packed.emplace_back();
    }
    Slot& s = *_Slots[index];
    const std::uint32_t generation = s.generation;
    std::vector<ShapeSlot> shapes = std::move(s.shapes); // keep the capacities of a reused slot
    std::vector<std::uint64_t> exceptions = std::move(s.exceptions);
    s = Slot{};
    s.shapes = std::move(shapes);
    s.exceptions = std::move(exceptions);
    s.shapes.clear();
    s.exceptions.clear();
    s.generation = generation;
    s.kind = kind;
    s.alive = true;
    s.serial = _NextSerial++;
    const bool changed = _Packed[index].changed; // (a freed slot may still be on the list)
    _Packed[index] = {s.serial, 0, 0, kind == PhysicsObjectKind::Area, false, changed};
    Touch(index);
    if (owner) {
        s.owner = owner;
        s.ownerLife = owner->GetLife();
        s.life = owner->GetLife().get();
        s.hasOwner = true;
        if (!ownerDestroysIt) _WatchedOwners.push_back({index, generation});
    }
    if (kind == PhysicsObjectKind::Area) _Areas.push_back(index);
    ++_LiveCount;
    return {index, generation};
}

void PhysicsWorld2D::DestroyObject(PhysicsObjectId id) {
    Slot* s = Get(id);
    if (!s) return;
    // The areas hear of it now, while its owner still exists: freed inside the step or inside
    // a handler, it would be gone by the time the step ends.
    Depart(id.index);
    if (_InStep) {
        for (const DeferredOp& op : _Deferred)
            if (op.kind == DeferredOp::Kind::Destroy && op.id == id) return;
        // It gets nothing more from now on, even before it leaves.
        s->overlapHandler.reset();
        s->overlapCallback = nullptr;
        s->pickHandler.reset();
        _Deferred.push_back({DeferredOp::Kind::Destroy, id, -1, false});
        return;
    }
    DestroyNow(id.index);
}

void PhysicsWorld2D::DestroyNow(std::uint32_t index) {
    Slot& s = *_Slots[index];
    if (!s.alive) return;
    s.alive = false;
    Touch(index);
    s.overlapHandler.reset();
    s.overlapCallback = nullptr;
    s.pickHandler.reset();
    if (s.inGrid) {
        _Grids[s.grid].grid->Remove(index);
        s.inGrid = false;
    }
    if (s.kind == PhysicsObjectKind::Area) _Areas.erase(std::find(_Areas.begin(), _Areas.end(), index));
    const PhysicsObjectId id{index, s.generation};
    std::erase(_Hovered, id);
    --_LiveCount;
    // Outside a step, one that has departed is named by nothing any more: its slot is free at
    // once (a pooled shot fired, hit and handed back between two steps reuses its own slot).
    // Inside a step it waits for the step's end, and so does one whose owner died without
    // destroying it: it has not departed, and the end of the step reports its exits, naming no
    // owner.
    if (!_InStep && !_Flushing && s.departed) {
        ReleaseSlot(index);
        // Lowest slots first (the list is kept in descending order).
        const auto at = std::lower_bound(_FreeSlots.begin(), _FreeSlots.end() - 1, index, std::greater<>());
        std::rotate(at, _FreeSlots.end() - 1, _FreeSlots.end());
        return;
    }
    _Zombies.push_back(index);
}

void PhysicsWorld2D::ReleaseSlot(std::uint32_t index) {
    Slot& s = *_Slots[index];
    ++s.generation;
    s.shapes.clear();
    s.exceptions.clear();
    s.owner = nullptr;
    s.ownerLife.reset();
    s.life = nullptr;
    s.hasOwner = false;
    s.userData = nullptr;
    _Packed[index].excepts = false;
    _FreeSlots.push_back(index);
}

void PhysicsWorld2D::Depart(std::uint32_t index) {
    Slot& s = *_Slots[index];
    if (s.departed) return;
    s.departed = true;
    Touch(index);
    if (_Packed[index].pairedAt != _PairSearch || _Pairs.empty()) return; // in no pair since the last search
    // The pairs the areas have heard of: the overlaps as of now, less the entries Report has
    // not reached yet, plus the exits it has not reached yet.
    // The list keeps its storage between departures (a departure inside a handler of this one
    // gets a fresh list).
    std::vector<Pair> exits;
    exits.swap(_DepartScratch);
    exits.clear();
    struct GiveBack {
        std::vector<Pair>& list;
        std::vector<Pair>& scratch;
        ~GiveBack() {
            if (scratch.capacity() < list.capacity()) scratch.swap(list);
        }
    } giveBack{exits, _DepartScratch};
    const auto announced = [&](const Pair& p) {
        if (_ReportPhase == ReportPhase::None) return true;
        const auto it = std::lower_bound(_Enters.begin(), _Enters.end(), p);
        if (it == _Enters.end() || !(*it == p)) return true; // an overlap that went on
        return _ReportPhase == ReportPhase::Enters && std::size_t(it - _Enters.begin()) <= _ReportIndex;
    };
    std::erase_if(_Pairs, [&](const Pair& p) {
        if (p.area == index) return true;
        if (p.other != index) return false;
        if (announced(p)) exits.push_back(p);
        return true;
    });
    if (_ReportPhase == ReportPhase::Exits)
        for (std::size_t i = _ReportIndex + 1; i < _Exits.size(); ++i)
            if (_Exits[i].other == index) exits.push_back(_Exits[i]);
    if (exits.empty()) return;
    std::sort(exits.begin(), exits.end());
    const bool wasInStep = _InStep, wasFlushing = _Flushing;
    _InStep = true; // what the handlers change waits for the end of the step
    _Flushing = true;
    for (const Pair& p : exits) Deliver(p, false, true);
    _Flushing = wasFlushing;
    _InStep = wasInStep;
    if (!wasInStep) ApplyDeferred();
}

void PhysicsWorld2D::ReleaseZombies() {
    if (_Zombies.empty()) return;
    for (std::uint32_t index : _Zombies) ReleaseSlot(index);
    _Zombies.clear();
    // Lowest slots first, so a rerun of the same events reuses slots in the same order.
    std::sort(_FreeSlots.begin(), _FreeSlots.end(), std::greater<>());
}

bool PhysicsWorld2D::IsAlive(PhysicsObjectId id) const { return Get(id) != nullptr; }

PhysicsObjectKind PhysicsWorld2D::GetKind(PhysicsObjectId id) const {
    const Slot* s = Get(id);
    return s ? s->kind : PhysicsObjectKind::StaticBody;
}

Object* PhysicsWorld2D::GetOwner(PhysicsObjectId id) const {
    const Slot* s = Get(id);
    return s ? LiveOwner(*s) : nullptr;
}

void PhysicsWorld2D::ClearOwner(PhysicsObjectId id) {
    if (Slot* s = Get(id)) {
        s->owner = nullptr;
        s->ownerLife.reset();
        s->life = nullptr;
        s->hasOwner = false;
        s->userData = nullptr;
    }
}

void PhysicsWorld2D::SetUserData(PhysicsObjectId id, void* data) {
    if (Slot* s = Get(id)) s->userData = data;
}

void* PhysicsWorld2D::GetUserData(PhysicsObjectId id) const {
    const Slot* s = Get(id);
    return s && (!s->hasOwner || LiveOwner(*s)) ? s->userData : nullptr;
}

void PhysicsWorld2D::SetTransform(PhysicsObjectId id, const Transform2D& xform) {
    Slot* s = Get(id);
    if (!s || SameTransform(s->xform, xform)) return;
    s->xform = xform;
    s->stepMotion = {}; // a jump, not a sweep
    ShapesMoved(*s, id.index);
}

Transform2D PhysicsWorld2D::GetTransform(PhysicsObjectId id) const {
    const Slot* s = Get(id);
    return s ? s->xform : Transform2D{};
}

PhysicsWorld2D::ShapeSlot* PhysicsWorld2D::UsedShape(Slot* s, int shape) {
    if (!s || shape < 0 || shape >= static_cast<int>(s->shapes.size())) return nullptr;
    ShapeSlot& sh = s->shapes[static_cast<std::size_t>(shape)];
    return sh.used ? &sh : nullptr;
}

void PhysicsWorld2D::ShapesMoved(Slot& s, std::uint32_t index) {
    RefreshShapes(s);
    RefreshGrid(index);
    MarkDirty(s, index);
    Touch(index);
}

void PhysicsWorld2D::RefreshShapes(Slot& s) {
    s.enabledShapes = 0;
    for (ShapeSlot& sh : s.shapes) {
        if (!sh.used) continue;
        sh.shape.ToWorld(s.xform * sh.local, sh.world);
        if (sh.disabled || sh.world.count == 0) continue;
        s.bounds = s.enabledShapes == 0 ? sh.world.bounds : s.bounds.Merge(sh.world.bounds);
        ++s.enabledShapes;
    }
}

namespace {
// r.Merge(Rect2(r.position + by, r.size)), the same sums in the same order, kept inline: every
// motion takes one or two of these, and the merge itself is left out of line.
[[gnu::always_inline]] inline Rect2 MergedWithMoved(const Rect2& r, Vector2 by) {
    const Vector2 at = r.position + by;
    const Vector2 end = r.End(), atEnd = at + r.size;
    const Vector2 b{std::min(r.position.x, at.x), std::min(r.position.y, at.y)};
    const Vector2 e{std::max(end.x, atEnd.x), std::max(end.y, atEnd.y)};
    return {b, e - b};
}

// An object's box over its whole step: where it stands now and where this step's motion began.
template <class Slot>
[[gnu::always_inline]] inline Rect2 SweptBounds(const Slot& s) {
    return s.stepMotion == Vector2{} ? s.bounds : MergedWithMoved(s.bounds, -s.stepMotion);
}
} // namespace

void PhysicsWorld2D::RefreshGrid(std::uint32_t index) {
    Slot& s = *_Slots[index];
    if (s.alive && s.enabledShapes > 0) {
        const Rect2 b = SweptBounds(s);
        const bool area = s.kind == PhysicsObjectKind::Area;
        if (s.inGrid && (_Grids[s.grid].layer != s.layer)) {
            _Grids[s.grid].grid->Remove(index); // its layer changed: another grid
            s.inGrid = false;
        }
        if (!s.inGrid) s.grid = GridIndex(area, s.layer);
        _Grids[s.grid].grid->Place(index, b);
        s.inGrid = true;
    } else if (s.inGrid) {
        _Grids[s.grid].grid->Remove(index);
        s.inGrid = false;
    }
}

// A motion's own move: the object stays in its grid, only its box changes.
[[gnu::always_inline]] inline void PhysicsWorld2D::RefreshGridAfterMove(Slot& s, std::uint32_t index) {
    if (!s.inGrid || s.enabledShapes == 0 || _Grids[s.grid].layer != s.layer) {
        RefreshGrid(index);
        return;
    }
    _Grids[s.grid].grid->Place(index, SweptBounds(s));
}

void PhysicsWorld2D::SetCollisionLayer(PhysicsObjectId id, std::uint32_t layer) {
    if (Slot* s = Get(id)) {
        s->layer = layer;
        if (s->inGrid) RefreshGrid(id.index);
        MarkDirty(*s, id.index);
        Touch(id.index);
    }
}

void PhysicsWorld2D::SetCollisionMask(PhysicsObjectId id, std::uint32_t mask) {
    if (Slot* s = Get(id)) {
        s->mask = mask;
        MarkDirty(*s, id.index);
        Touch(id.index);
    }
}

std::uint32_t PhysicsWorld2D::GetCollisionLayer(PhysicsObjectId id) const {
    const Slot* s = Get(id);
    return s ? s->layer : 0;
}

std::uint32_t PhysicsWorld2D::GetCollisionMask(PhysicsObjectId id) const {
    const Slot* s = Get(id);
    return s ? s->mask : 0;
}

void PhysicsWorld2D::SetCollisionLayerValue(PhysicsObjectId id, int number, bool on) {
    const std::uint32_t bit = CollisionLayerBit(number);
    if (!bit) return;
    SetCollisionLayer(id, on ? (GetCollisionLayer(id) | bit) : (GetCollisionLayer(id) & ~bit));
}

void PhysicsWorld2D::SetCollisionMaskValue(PhysicsObjectId id, int number, bool on) {
    const std::uint32_t bit = CollisionLayerBit(number);
    if (!bit) return;
    SetCollisionMask(id, on ? (GetCollisionMask(id) | bit) : (GetCollisionMask(id) & ~bit));
}

// ---------------------------------------------------------------- shapes

int PhysicsWorld2D::AddShape(PhysicsObjectId id, const Shape2D& shape, const Transform2D& local, bool disabled) {
    Slot* s = Get(id);
    if (!s) return -1;
    std::size_t i = 0;
    while (i < s->shapes.size() && s->shapes[i].used) ++i;
    if (i == s->shapes.size()) s->shapes.emplace_back();
    ShapeSlot& sh = s->shapes[i];
    sh.shape = shape;
    sh.local = local;
    sh.used = true;
    sh.disabled = disabled;
    ShapesMoved(*s, id.index);
    return static_cast<int>(i);
}

void PhysicsWorld2D::RemoveShape(PhysicsObjectId id, int shape) {
    Slot* s = Get(id);
    if (!s || shape < 0 || shape >= static_cast<int>(s->shapes.size())) return;
    s->shapes[static_cast<std::size_t>(shape)].used = false;
    ShapesMoved(*s, id.index);
}

void PhysicsWorld2D::SetShape(PhysicsObjectId id, int shape, const Shape2D& value) {
    Slot* s = Get(id);
    ShapeSlot* sh = UsedShape(s, shape);
    if (!sh) return;
    sh->shape = value;
    ShapesMoved(*s, id.index);
}

void PhysicsWorld2D::SetShapeTransform(PhysicsObjectId id, int shape, const Transform2D& local) {
    Slot* s = Get(id);
    ShapeSlot* sh = UsedShape(s, shape);
    if (!sh) return;
    sh->local = local;
    ShapesMoved(*s, id.index);
}

void PhysicsWorld2D::SetShapeDisabled(PhysicsObjectId id, int shape, bool disabled) {
    Slot* s = Get(id);
    if (!UsedShape(s, shape)) return;
    if (_InStep) {
        _Deferred.push_back({DeferredOp::Kind::ShapeDisabled, id, shape, disabled});
        return;
    }
    ApplyShapeDisabled(*s, id.index, shape, disabled);
}

void PhysicsWorld2D::ApplyShapeDisabled(Slot& s, std::uint32_t index, int shape, bool disabled) {
    ShapeSlot& sh = s.shapes[static_cast<std::size_t>(shape)];
    if (!sh.used || sh.disabled == disabled) return;
    sh.disabled = disabled;
    ShapesMoved(s, index);
}

bool PhysicsWorld2D::IsShapeDisabled(PhysicsObjectId id, int shape) const {
    const Slot* s = Get(id);
    if (!s || shape < 0 || shape >= static_cast<int>(s->shapes.size())) return true;
    return s->shapes[static_cast<std::size_t>(shape)].disabled;
}

const Shape2D* PhysicsWorld2D::GetShape(PhysicsObjectId id, int shape) const {
    const Slot* s = Get(id);
    if (!s || shape < 0 || shape >= static_cast<int>(s->shapes.size()) || !s->shapes[static_cast<std::size_t>(shape)].used) return nullptr;
    return &s->shapes[static_cast<std::size_t>(shape)].shape;
}

void PhysicsWorld2D::ApplyDeferred() {
    // Handlers run below may queue more; those wait for the next round.
    std::vector<DeferredOp> ops;
    ops.swap(_Deferred);
    for (const DeferredOp& op : ops) {
        if (op.kind == DeferredOp::Kind::Destroy) {
            if (Get(op.id)) DestroyNow(op.id.index);
        } else if (Slot* s = Get(op.id)) {
            ApplyShapeDisabled(*s, op.id.index, op.shape, op.value);
        }
    }
    ops.clear();
    if (_Deferred.empty()) _Deferred.swap(ops); // keep the capacity
}

// ---------------------------------------------------------------- kinematic bodies

void PhysicsWorld2D::SetSafeMargin(PhysicsObjectId id, float margin) {
    if (Slot* s = Get(id)) s->margin = std::max(0.001f, margin);
}

float PhysicsWorld2D::GetSafeMargin(PhysicsObjectId id) const {
    const Slot* s = Get(id);
    return s ? s->margin : DefaultSafeMargin;
}

void PhysicsWorld2D::AddCollisionException(PhysicsObjectId id, PhysicsObjectId other) {
    Slot* s = Get(id);
    const Slot* o = Get(other);
    if (!s || !o || id == other) return;
    if (std::find(s->exceptions.begin(), s->exceptions.end(), o->serial) == s->exceptions.end())
        s->exceptions.push_back(o->serial);
    _Packed[id.index].excepts = true;
}

void PhysicsWorld2D::RemoveCollisionException(PhysicsObjectId id, PhysicsObjectId other) {
    Slot* s = Get(id);
    const Slot* o = Get(other);
    if (!s || !o) return;
    std::erase(s->exceptions, o->serial);
    _Packed[id.index].excepts = !s->exceptions.empty();
}

void PhysicsWorld2D::ClearCollisionExceptions(PhysicsObjectId id) {
    if (Slot* s = Get(id)) {
        s->exceptions.clear();
        _Packed[id.index].excepts = false;
    }
}

void PhysicsWorld2D::SortBySerial(std::vector<std::uint32_t>& v) const {
    if (v.size() < 2) return;
    const Packed* packed = _Packed.data();
    std::sort(v.begin(), v.end(), [packed](std::uint32_t a, std::uint32_t b) { return packed[a].serial < packed[b].serial; });
}

namespace {
// Separate(mine moved by `recover`, theirs): a circle against an upright box is worked out in
// place; any other pair takes the moved copy `placed` gives.
template <class ShapeSlot, class Placed>
[[gnu::always_inline]] inline Geometry2D::Separation SeparatePlaced(const ShapeSlot& mine, Vector2 recover,
                                                                     const ConvexShape2D& theirs, const Placed& placed) {
    Geometry2D::Separation sep;
    const ConvexShape2D& shape = mine.world;
    if (shape.count == 1 && theirs.count == 4 &&
        Geometry2D::SeparateCircleFromUprightBox(recover == Vector2{} ? shape.points[0] : shape.points[0] + recover,
                                                 shape.radius, theirs, sep))
        return sep;
    return Geometry2D::Separate(placed(mine), theirs);
}

// The same order as SortBySerial (serials are unique), sorting the keys beside the indices
// instead of looking each one up at every comparison.
template <class PackedEntry>
void SortCandidatesBySerial(std::vector<std::uint32_t>& v, const PackedEntry* packed) {
    if (v.size() <= 8) {
        // A shot's handful: straight insertion.
        for (std::size_t i = 1; i < v.size(); ++i) {
            const std::uint32_t c = v[i];
            const std::uint64_t key = packed[c].serial;
            std::size_t j = i;
            for (; j > 0 && packed[v[j - 1]].serial > key; --j) v[j] = v[j - 1];
            v[j] = c;
        }
        return;
    }
    thread_local std::vector<std::pair<std::uint64_t, std::uint32_t>> keyed;
    keyed.clear();
    for (std::uint32_t c : v) keyed.emplace_back(packed[c].serial, c);
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = keyed[i].second;
}
} // namespace

// Kept inline: every motion of every step gathers its candidates here, most of them from one grid.
[[gnu::always_inline]] inline void PhysicsWorld2D::GatherCandidates(const Rect2& bounds, bool bodies, bool areas,
                                                                    std::uint32_t mask) {
    _Candidates.clear();
    if (bodies)
        for (const GridRef& g : _BodyGrids)
            if ((g.layer & mask) && g.grid->MayTouch(bounds)) g.grid->Query(bounds, _Candidates);
    if (areas)
        for (const GridRef& g : _AreaGrids)
            if ((g.layer & mask) && g.grid->MayTouch(bounds)) g.grid->Query(bounds, _Candidates);
}

bool PhysicsWorld2D::MoveAndCollide(PhysicsObjectId id, Vector2 motion, KinematicCollision2D* collision, bool testOnly) {
    Slot* self = Get(id);
    if (!self) return false;
    const float margin = self->margin;
    Vector2 recover{};
    bool found = false;
    float best = 1.0f;
    // Written in place when the caller asks for it: every field is set afresh below.
    KinematicCollision2D own;
    KinematicCollision2D& result = collision ? *collision : own;
    if (collision) result = {};

    bool mayStop = false;
    if (self->enabledShapes > 0) {
        const Rect2 from = self->bounds;
        const Rect2 sweep = MergedWithMoved(from, motion).Grow(margin * 2.0f + 1e-3f);
        GatherCandidates(sweep, true, false, self->mask);
        _Scratch.clear();
        // Every object of a body grid whose layer the mask holds may stop it, but for exceptions.
        const Packed* packed = _Packed.data();
        const bool mine = !self->exceptions.empty();
        for (std::uint32_t c : _Candidates) {
            if (c == id.index) continue;
            if (mine && std::find(self->exceptions.begin(), self->exceptions.end(), packed[c].serial) != self->exceptions.end()) continue;
            if (packed[c].excepts) {
                const Slot& o = *_Slots[c];
                if (std::find(o.exceptions.begin(), o.exceptions.end(), self->serial) != o.exceptions.end()) continue;
            }
            _Scratch.push_back(c);
        }
        if (_Scratch.size() > 1) SortCandidatesBySerial(_Scratch, _Packed.data());
        mayStop = !_Scratch.empty();
    }

    // Nothing that may stop it (a shot over open ground, a creature far from the objective): it
    // goes the whole way, and none of the tests below is set up.
    if (mayStop) {
        // One of our shapes where the recovery so far has put it: copied only once it moved.
        // The copy is kept while the same shape is asked for at the same push-out.
        ConvexShape2D& moved = _Placed;
        const ShapeSlot* movedFrom = nullptr;
        Vector2 movedBy{};
        const auto placed = [&recover, &moved, &movedFrom, &movedBy](const ShapeSlot& mine) -> const ConvexShape2D& {
            if (recover == Vector2{}) return mine.world;
            if (movedFrom == &mine && movedBy == recover) return moved;
            moved = mine.world;
            moved.Translate(recover);
            movedFrom = &mine;
            movedBy = recover;
            return moved;
        };

        // Push out of overlaps first (a jump or a grown shape can leave the body inside). The
        // separations found where the body ends up are kept: the casts below start from them.
        // With one enabled shape on each side (a shot or a blade, and a creature), an object's box
        // is its shape's own, to the bit: boxes apart leave no pair to look at.
        const bool oneShape = self->enabledShapes == 1;
        _Seps.clear();
        bool sepsAtStart = false;
        for (int iter = 0; iter < 4; ++iter) {
            float deepest = 0.0f;
            Vector2 push{};
            _Seps.clear();
            const Rect2 placedBox(self->bounds.position + recover, self->bounds.size);
            for (std::uint32_t si = 0; si < _Scratch.size(); ++si) {
                const Slot& o = *_Slots[_Scratch[si]];
                if (oneShape && o.enabledShapes == 1 && !placedBox.Intersects(o.bounds)) continue;
                for (std::size_t ti = 0; ti < o.shapes.size(); ++ti) {
                    const ShapeSlot& theirs = o.shapes[ti];
                    if (!theirs.used || theirs.disabled) continue;
                    for (std::size_t mi = 0; mi < self->shapes.size(); ++mi) {
                        const ShapeSlot& mine = self->shapes[mi];
                        if (!mine.used || mine.disabled) continue;
                        if (!Rect2(mine.world.bounds.position + recover, mine.world.bounds.size).Intersects(theirs.world.bounds)) continue;
                        const Geometry2D::Separation sep = SeparatePlaced(mine, recover, theirs.world, placed);
                        _Seps.push_back({si, static_cast<std::uint16_t>(ti), static_cast<std::uint16_t>(mi), sep});
                        if (sep.distance < 0.0f && -sep.distance > deepest) {
                            deepest = -sep.distance;
                            push = sep.normal * (deepest + margin);
                        }
                    }
                }
            }
            if (deepest <= 0.0f) {
                sepsAtStart = true;
                break;
            }
            recover += push;
        }
        if (!sepsAtStart) _Seps.clear(); // still pushing out after the last try: start afresh

        std::size_t nextSep = 0;
        const float motionLength = motion.Length();
        const Vector2 across = motionLength > 0.0f ? Vector2{-motion.y / motionLength, motion.x / motionLength} : Vector2{};
        // A contact at the very start cannot be bettered: a later pair only wins with a smaller
        // fraction, and none is below 0.
        for (std::uint32_t si = 0; si < _Scratch.size() && !(found && best <= 0.0f); ++si) {
            const std::uint32_t c = _Scratch[si];
            const Slot& o = *_Slots[c];
            for (std::size_t ti = 0; ti < o.shapes.size(); ++ti) {
                const ShapeSlot& theirs = o.shapes[ti];
                if (!theirs.used || theirs.disabled) continue;
                for (std::size_t mi = 0; mi < self->shapes.size(); ++mi) {
                    const ShapeSlot& mine = self->shapes[mi];
                    if (!mine.used || mine.disabled) continue;
                    const Rect2 at(mine.world.bounds.position + recover, mine.world.bounds.size);
                    const Rect2 swept = MergedWithMoved(at, motion).Grow(margin);
                    if (!swept.Intersects(theirs.world.bounds)) continue;
                    // The pairs the push-out looked at come in the same order, a subset of these.
                    const Geometry2D::Separation* known = nullptr;
                    if (nextSep < _Seps.size() && _Seps[nextSep].scratch == si && _Seps[nextSep].theirs == ti &&
                        _Seps[nextSep].mine == mi)
                        known = &_Seps[nextSep++].sep;
                    // Boxes apart across the motion stay apart all the way: the shapes inside
                    // them never come within the margin.
                    if (across != Vector2{}) {
                        const Rect2& b = theirs.world.bounds;
                        const float gap = std::abs((b.position - at.position + (b.size - at.size) * 0.5f).Dot(across));
                        const float reach = (at.size.x + b.size.x) * 0.5f * std::abs(across.x) +
                                            (at.size.y + b.size.y) * 0.5f * std::abs(across.y);
                        if (gap - reach > margin * 1.001f + 1e-4f) continue;
                    }
                    Geometry2D::CastHit hit;
                    const ConvexShape2D& start = placed(mine);
                    bool cast;
                    if (known) {
                        cast = Geometry2D::CastFrom(start, motion, theirs.world, margin, *known, hit);
                    } else {
                        // What Cast does: an empty shape meets nothing, others start from their separation.
                        cast = start.count > 0 && theirs.world.count > 0 &&
                               Geometry2D::CastFrom(start, motion, theirs.world, margin,
                                                    SeparatePlaced(mine, recover, theirs.world, placed), hit);
                    }
                    if (!cast) continue;
                    if (found && hit.fraction >= best) continue;
                    found = true;
                    best = hit.fraction;
                    result.collider = IdOf(c);
                    result.colliderShape = static_cast<int>(ti);
                    result.localShape = static_cast<int>(mi);
                    result.position = hit.pointOnB;
                    result.normal = hit.normal;
                }
            }
        }
    }

    if (found) result.colliderOwner = LiveOwner(*_Slots[result.collider.index]);
    const Vector2 travel = recover + (found ? motion * best : motion);
    result.travel = travel;
    result.remainder = found ? motion * (1.0f - best) : Vector2{};
    if (!testOnly && travel != Vector2{}) {
        self->xform.origin += travel;
        for (ShapeSlot& sh : self->shapes)
            if (sh.used) sh.world.Translate(travel);
        self->bounds.position += travel;
        if (self->kind == PhysicsObjectKind::KinematicBody) {
            if (self->stepMotion == Vector2{}) _Moved.push_back(id.index);
            self->stepMotion += travel;
        }
        RefreshGridAfterMove(*self, id.index);
        Touch(id.index);
    }
    return found;
}

Vector2 PhysicsWorld2D::MoveAndSlide(PhysicsObjectId id, Vector2 velocity, float delta) {
    Slot* self = Get(id);
    if (!self) return velocity;
    self->slideCount = 0;
    Vector2 motion = velocity * delta;
    for (int i = 0; i < MaxSlideCollisions && motion.LengthSquared() > 1e-12f; ++i) {
        KinematicCollision2D c;
        if (!MoveAndCollide(id, motion, &c)) break;
        self = Get(id);
        self->slides[self->slideCount++] = c;
        const Vector2 n = c.normal;
        motion = c.remainder - n * c.remainder.Dot(n);
        if (velocity.Dot(n) < 0.0f) velocity -= n * velocity.Dot(n);
    }
    return velocity;
}

int PhysicsWorld2D::GetSlideCollisionCount(PhysicsObjectId id) const {
    const Slot* s = Get(id);
    return s ? s->slideCount : 0;
}

KinematicCollision2D PhysicsWorld2D::GetSlideCollision(PhysicsObjectId id, int index) const {
    const Slot* s = Get(id);
    if (!s || index < 0 || index >= s->slideCount) return {};
    return s->slides[index];
}

// ---------------------------------------------------------------- areas

void PhysicsWorld2D::SetMonitoring(PhysicsObjectId id, bool on) {
    if (Slot* s = Get(id)) {
        s->monitoring = on;
        MarkDirty(*s, id.index);
        Touch(id.index);
    }
}

void PhysicsWorld2D::SetMonitorable(PhysicsObjectId id, bool on) {
    if (Slot* s = Get(id)) {
        s->monitorable = on;
        MarkDirty(*s, id.index);
        Touch(id.index);
    }
}

bool PhysicsWorld2D::IsMonitoring(PhysicsObjectId id) const {
    const Slot* s = Get(id);
    return s && s->monitoring;
}

bool PhysicsWorld2D::IsMonitorable(PhysicsObjectId id) const {
    const Slot* s = Get(id);
    return s && s->monitorable;
}

void PhysicsWorld2D::SetOverlapHandler(PhysicsObjectId id, OverlapHandler handler) {
    if (Slot* s = Get(id)) {
        s->overlapHandler = handler ? std::make_shared<OverlapHandler>(std::move(handler)) : nullptr;
        s->overlapCallback = nullptr;
    }
}

void PhysicsWorld2D::SetOverlapCallback(PhysicsObjectId id, OverlapCallback callback, void* context) {
    if (Slot* s = Get(id)) {
        s->overlapHandler.reset();
        s->overlapCallback = callback;
        s->overlapContext = callback ? context : nullptr;
    }
}

void PhysicsWorld2D::GetOverlappingBodies(PhysicsObjectId area, std::vector<PhysicsObjectId>& out) const {
    out.clear();
    VisitOverlaps(area, [&out](PhysicsObjectId id, bool isArea) {
        if (!isArea) out.push_back(id);
        return true;
    });
}

void PhysicsWorld2D::GetOverlappingAreas(PhysicsObjectId area, std::vector<PhysicsObjectId>& out) const {
    out.clear();
    VisitOverlaps(area, [&out](PhysicsObjectId id, bool isArea) {
        if (isArea) out.push_back(id);
        return true;
    });
}

bool PhysicsWorld2D::OverlapsObject(PhysicsObjectId area, PhysicsObjectId other) const {
    const Slot* a = Get(area);
    const Slot* o = Get(other);
    if (!a || !o) return false;
    return std::binary_search(_Pairs.begin(), _Pairs.end(), Pair{a->serial, o->serial, 0, 0});
}

bool PhysicsWorld2D::Detects(const Slot& area, const Slot& other) const {
    return other.alive && other.enabledShapes > 0 && (area.mask & other.layer) != 0 &&
           (other.kind != PhysicsObjectKind::Area || other.monitorable);
}

bool PhysicsWorld2D::PairOverlaps(const Slot& area, const Slot& other) const {
    if (!area.alive || !area.monitoring || area.enabledShapes == 0 || !Detects(area, other)) return false;
    return ShapesOverlap(area, other);
}

// Whether one shape of the other object (`o`, used and on) meets one of the area's (`a`, used and
// on): `motion` is the other's sweep over the step, when it is swept.
[[gnu::always_inline]] inline bool PhysicsWorld2D::ShapePairOverlaps(const ShapeSlot& o, const ShapeSlot& a, bool swept,
                                                                     Vector2 motion, const Geometry2D::PlainPolygon* ready) const {
    const Rect2 reach = swept ? MergedWithMoved(o.world.bounds, -motion) : o.world.bounds;
    if (!reach.Intersects(a.world.bounds)) return false;
    Vector2 lo, hi;
    if (!swept) {
        // A creature's box against a cone or a beam: the verdict from the area's edges,
        // as Overlaps would find it (it has the same boxes' test behind it: these meet).
        if (ready && Geometry2D::UprightBox(o.world, lo, hi))
            if (const int verdict = Geometry2D::UprightBoxPolygonVerdict(o.world, lo, hi, *ready)) return verdict > 0;
        return Geometry2D::Overlaps(o.world, a.world);
    }
    // Where the sweep began: the used corners only, into room kept for it (a copy of the
    // whole shape would cost more than the test of a small one).
    ConvexShape2D& start = _SweepStart;
    const Vector2 back = -motion;
    start.count = o.world.count;
    start.radius = o.world.radius;
    start.bounds = o.world.bounds;
    start.bounds.position += back;
    for (int i = 0; i < o.world.count; ++i) start.points[static_cast<std::size_t>(i)] = o.world.points[static_cast<std::size_t>(i)] + back;
    // A box that starts in a cone or a beam has met it: the sweep's own first answers.
    if (ready && Geometry2D::UprightBox(start, lo, hi)) {
        if (!MergedWithMoved(start.bounds, motion).Intersects(a.world.bounds))
            return false;
        if (Geometry2D::UprightBoxPolygonVerdict(start, lo, hi, *ready) > 0) return true;
    }
    return Geometry2D::SweepOverlaps(start, motion, a.world);
}

bool PhysicsWorld2D::ShapesOverlap(const Slot& area, const Slot& other, const Geometry2D::PlainPolygon* ready) const {
    const bool swept = SweptThisStep(other);
    // Most pairs are of one shape each (a creature's box, a shot's circle, an area's circle or
    // polygon): their one test, without the walks over the shapes. (An object's count of enabled
    // shapes is of those used, on and not empty, counted again at every change of its shapes: an
    // object of one shape slot and one enabled shape has that slot's shape on.)
    if (other.enabledShapes == 1 && area.enabledShapes == 1 && other.shapes.size() == 1 && area.shapes.size() == 1)
        return ShapePairOverlaps(other.shapes.front(), area.shapes.front(), swept, other.stepMotion, ready);
    return AnyShapePairOverlaps(area, other, swept, ready);
}

bool PhysicsWorld2D::AnyShapePairOverlaps(const Slot& area, const Slot& other, bool swept, const Geometry2D::PlainPolygon* ready) const {
    for (const ShapeSlot& o : other.shapes) {
        if (!o.used || o.disabled || o.world.count == 0) continue;
        for (const ShapeSlot& a : area.shapes)
            if (a.used && !a.disabled && ShapePairOverlaps(o, a, swept, other.stepMotion, ready)) return true;
    }
    return false;
}

bool PhysicsWorld2D::ShapesOverlapForTesting(PhysicsObjectId area, PhysicsObjectId other, bool everyShape, bool readyPolygon) {
    const Slot* a = Get(area);
    const Slot* o = Get(other);
    if (!a || !o) return false;
    const Geometry2D::PlainPolygon* ready = readyPolygon ? ReadyAreaPolygon(*a) : nullptr;
    if (!everyShape) return ShapesOverlap(*a, *o, ready);
    return AnyShapePairOverlaps(*a, *o, SweptThisStep(*o), ready);
}

const Geometry2D::PlainPolygon* PhysicsWorld2D::ReadyAreaPolygon(const Slot& area) {
    if (area.enabledShapes != 1) return nullptr;
    for (const ShapeSlot& sh : area.shapes)
        if (sh.used && !sh.disabled) {
            Geometry2D::PreparePlainPolygon(sh.world, _AreaPolygon);
            return _AreaPolygon.count > 0 ? &_AreaPolygon : nullptr;
        }
    return nullptr;
}

void PhysicsWorld2D::MakeProbe(const Slot& area, AreaProbe2D& probe) const {
    const ConvexShape2D* w = nullptr;
    if (area.enabledShapes == 1)
        for (const ShapeSlot& sh : area.shapes)
            if (sh.used && !sh.disabled && sh.world.count > 0) {
                w = &sh.world;
                break;
            }
    probe.Make(w);
}

namespace {
// Copies [from, to) to `dst`: eight at a time by moves of a fixed size, which the compiler writes
// out in place (a wide area keeps thousands of pairs each step), then the rest one by one.
template <class Pair>
[[gnu::always_inline]] inline void CopyPairs(const Pair* from, const Pair* to, Pair* dst) {
    constexpr std::ptrdiff_t Block = 8;
    for (; to - from >= Block; from += Block, dst += Block) std::memcpy(static_cast<void*>(dst), from, Block * sizeof(Pair));
    for (; from != to; ++from, ++dst) *dst = *from;
}
} // namespace

void PhysicsWorld2D::FindPairs(std::vector<Pair>& out) {
    out.clear();
    ++_PairSearch;
    // What changed from here on (inside the handlers of this step's reports) waits for the next.
    _Searching.swap(_Changed);
    _Changed.clear();
    if (_FullPairSearch)
        for (std::uint32_t ai : _Areas)
            if (!_Packed[ai].changed) {
                _Packed[ai].changed = true;
                _Searching.push_back(ai);
            }
    Packed* packed = _Packed.data();
    // Each area's overlaps come out in creation order. Most of them went on from the last step,
    // whose pairs (in _Pairs) are in that order already: they are kept in it, and only the new
    // ones are sorted and merged in.
    // What the reports need comes out on the way: the last step's pairs not found again are
    // its exits, the new ones its entries, both in the pairs' order.
    _Exits.clear();
    _Enters.clear();
    auto last = _Pairs.begin();
    const auto lastStop = _Pairs.end();
    const float wide = 2.0f * _CellSize;
    for (std::uint32_t ai : _Areas) {
        const Slot& a = *_Slots[ai];
        // (Pairs of an area gone, or of one that searches nothing now, all end.)
        while (last != lastStop && last->areaSerial < a.serial) _Exits.push_back(*last++);
        if (!a.monitoring || a.enabledShapes == 0 || a.mask == 0) continue; // (a mask of 0 detects nothing)
        const std::uint64_t before = ++_NextMark, still = ++_NextMark;
        // The area's pairs of the last step run from `last` (nothing before it is of a later
        // area): its end found eight at a time (the eighth of this area means the seven before it
        // are too), then each of their objects marked in a loop with no end test of its own.
        // Every pair left from the last step names the object still in its slot: a slot is given
        // again only once its pairs are gone (a departure takes them out at once; the pairs of an
        // object that died without one end with the step that finds it dead, before its slot is
        // given back), so neither this nor the exits below compare serials.
        auto lastEnd = last;
        constexpr std::ptrdiff_t Stride = 8;
        while (lastStop - lastEnd >= Stride && lastEnd[Stride - 1].areaSerial == a.serial) lastEnd += Stride;
        while (lastEnd != lastStop && lastEnd->areaSerial == a.serial) ++lastEnd;
        for (auto it = last; it != lastEnd; ++it) packed[it->other].mark = before;
        _Scratch.clear();
        std::size_t kept = 0;
        const std::uint64_t search = _PairSearch;
        const auto take = [&](std::uint32_t c) __attribute__((always_inline)) {
            Packed& o = packed[c];
            if (o.mark == before) {
                o.mark = still;
                o.pairedAt = search; // a pair that goes on
                ++kept;
            } else {
                _Scratch.push_back(c);
            }
        };
        // An area that did not change keeps its pairs with the objects that did not change
        // either (nothing their overlap depends on is different): only the changed ones near it
        // are tested.
        const bool steady = !packed[ai].changed;
        // The area's one shape, when it is a plain polygon: made ready at its first test.
        const Geometry2D::PlainPolygon* ready = nullptr;
        bool readied = false;
        const auto testAndTake = [&](std::uint32_t c) __attribute__((always_inline)) {
            if (c == ai) return;
            if (steady && !packed[c].changed) {
                if (packed[c].mark == before) take(c);
                return;
            }
            const Slot& o = *_Slots[c];
            if (!Detects(a, o)) return;
            if (!readied) {
                readied = true;
                ready = ReadyAreaPolygon(a);
            }
            if (ShapesOverlap(a, o, ready)) take(c); // (the area searches: see above)
        };
        // The grids' boxes of the objects are their boxes over the step (or a little more):
        // whatever the probe settles from them holds for the objects.
        if (a.bounds.size.x > wide || a.bounds.size.y > wide) MakeProbe(a, _Probe);
        else _Probe.Make(nullptr);
        if (_Probe.IsReady()) {
            // A wide area (a pit, a cone, a beam): the grids sort the crowd by its cells.
            _Candidates.clear();
            _Rim.clear();
            for (const GridRef& g : _BodyGrids)
                if ((g.layer & a.mask) && g.grid->MayTouch(a.bounds)) g.grid->Query(a.bounds, _Probe, _Candidates, _Rim);
            const std::size_t bodiesInside = _Candidates.size();
            for (const GridRef& g : _AreaGrids)
                if ((g.layer & a.mask) && g.grid->MayTouch(a.bounds)) g.grid->Query(a.bounds, _Probe, _Candidates, _Rim);
            // Every object of a body grid whose layer the mask holds is detected; areas must
            // also be monitorable.
            const std::uint32_t* const inside = _Candidates.data();
            for (std::size_t k = 0; k < bodiesInside; ++k) take(inside[k]);
            for (std::size_t k = bodiesInside, n = _Candidates.size(); k < n; ++k) {
                const std::uint32_t c = inside[k];
                if (c != ai && Detects(a, *_Slots[c])) take(c);
            }
            for (std::uint32_t c : _Rim) testAndTake(c);
        } else {
            GatherCandidates(a.bounds, true, true, a.mask);
            for (std::uint32_t c : _Candidates) testAndTake(c);
        }
        SortBySerial(_Scratch);
        const std::size_t first = out.size();
        const std::uint32_t* fresh = _Scratch.data();
        const std::uint32_t* const freshEnd = fresh + _Scratch.size();
        // Room for every pair this area can keep or find (the kept ones are at most `kept`),
        // written in place: this runs for every overlap of every step.
        const std::size_t room = first + kept + _Scratch.size();
        if (out.capacity() < room) out.reserve(std::max(room, 2 * out.capacity()));
        out.resize(room);
        Pair* const written = out.data();
        std::size_t n = first;
        // A new pair is an entry as well.
        const auto enter = [&](std::uint32_t c) {
            Packed& o = packed[c];
            const Pair p{a.serial, o.serial, ai, c};
            written[n++] = p;
            _Enters.push_back(p);
            o.pairedAt = search;
        };
        if (kept == 0) {
            _Exits.insert(_Exits.end(), last, lastEnd);
        } else {
            // The kept pairs go over in runs, between the exits and where the new ones come in.
            // The last step's pairs of this area that were not taken again are its exits: once
            // they are all found, the rest are kept and need no look at their objects.
            std::size_t exitsLeft = static_cast<std::size_t>(lastEnd - last) - kept;
            auto it = last, run = last;
            const auto copyRun = [&](std::vector<Pair>::iterator end) {
                CopyPairs(&*run, &*run + (end - run), written + n);
                n += static_cast<std::size_t>(end - run);
            };
            constexpr std::uint64_t NoneLeft = ~std::uint64_t{0};
            std::uint64_t freshSerial = fresh != freshEnd ? packed[*fresh].serial : NoneLeft;
            for (; exitsLeft > 0 && it != lastEnd; ++it) {
                if (packed[it->other].mark != still) {
                    copyRun(it);
                    run = it + 1;
                    _Exits.push_back(*it);
                    --exitsLeft;
                    continue;
                }
                if (freshSerial < it->otherSerial) {
                    copyRun(it);
                    run = it;
                    do {
                        enter(*fresh++);
                        freshSerial = fresh != freshEnd ? packed[*fresh].serial : NoneLeft;
                    } while (freshSerial < it->otherSerial);
                }
            }
            // Each new pair goes in before the first kept one of a later object.
            for (; fresh != freshEnd && it != lastEnd; ++fresh) {
                const std::uint64_t serial = packed[*fresh].serial;
                it = std::partition_point(it, lastEnd, [serial](const Pair& p) { return p.otherSerial < serial; });
                copyRun(it);
                run = it;
                enter(*fresh);
            }
            copyRun(lastEnd);
        }
        while (fresh != freshEnd) enter(*fresh++);
        out.resize(n);
        if (n > first) packed[ai].pairedAt = search;
        last = lastEnd;
    }
    _Exits.insert(_Exits.end(), last, lastStop);
    for (std::uint32_t c : _Searching) packed[c].changed = false;
    _Searching.clear();
}

void PhysicsWorld2D::Deliver(const Pair& p, bool entered, bool departing) {
    Slot& a = *_Slots[p.area];
    if (!a.alive || a.departed || (!a.overlapCallback && !a.overlapHandler)) return;
    if (a.hasOwner && !LiveOwner(a)) return; // never into a freed receiver
    const Slot& o = *_Slots[p.other];
    if (o.departed && !departing) return; // its exits were reported when it left
    AreaOverlapEvent ev;
    ev.area = {p.area, a.generation};
    ev.other = {p.other, o.generation};
    ev.otherOwner = LiveOwner(o);
    ev.otherUserData = ev.otherOwner || !o.hasOwner ? o.userData : nullptr;
    ev.otherIsArea = o.kind == PhysicsObjectKind::Area;
    ev.entered = entered;
    if (a.overlapCallback) {
        a.overlapCallback(a.overlapContext, ev);
        return;
    }
    const std::shared_ptr<OverlapHandler> handler = a.overlapHandler; // survives being replaced inside
    (*handler)(ev);
}

void PhysicsWorld2D::ReportChanges() {
    _ReportPhase = ReportPhase::Exits;
    for (_ReportIndex = 0; _ReportIndex < _Exits.size(); ++_ReportIndex) Deliver(_Exits[_ReportIndex], false);
    _ReportPhase = ReportPhase::Enters;
    for (_ReportIndex = 0; _ReportIndex < _Enters.size(); ++_ReportIndex) Deliver(_Enters[_ReportIndex], true);
    _ReportPhase = ReportPhase::None;
}

void PhysicsWorld2D::BeginStep() { _InStep = true; }

void PhysicsWorld2D::EndStep() {
    if (_Flushing) {
        EngineLog::Error("Physics", "EndStep called from inside an overlap handler; ignored");
        return;
    }
    _InStep = true;
    std::erase_if(_WatchedOwners, [this](PhysicsObjectId id) {
        const Slot* s = Get(id);
        if (!s || !s->hasOwner) return true;
        if (s->ownerLife.expired()) {
            DestroyNow(id.index);
            return true;
        }
        return false;
    });
    ApplyDeferred();
    const auto searchStart = std::chrono::steady_clock::now();
    FindPairs(_NewPairs);
    _PairSearchSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - searchStart).count();
    _Flushing = true;
    _Pairs.swap(_NewPairs); // handlers see the new overlaps
    ReportChanges(); // what the search found ended and began

    // What handlers switched off or destroyed leaves in this same step.
    for (int round = 0; round < 8; ++round) {
        if (_Deferred.empty() && _Dirty.empty()) break;
        ApplyDeferred();
        // Pairs only end here: the overlaps left are the last ones less what ended, in the same
        // order, and what ended are the exits (in that order too), with no entries.
        _Exits.clear();
        _Enters.clear();
        std::size_t n = 0;
        for (const Pair& p : _Pairs) {
            const Slot& a = *_Slots[p.area];
            const Slot& o = *_Slots[p.other];
            if ((a.alive && !a.dirty && o.alive && !o.dirty) || PairOverlaps(a, o)) _Pairs[n++] = p;
            else _Exits.push_back(p);
        }
        _Pairs.resize(n);
        for (std::uint32_t i : _Dirty) _Slots[i]->dirty = false;
        _Dirty.clear();
        ReportChanges();
    }
    for (std::uint32_t i : _Dirty) _Slots[i]->dirty = false;
    _Dirty.clear();

    // The grid keeps the swept boxes until the next move: a little too big is still right.
    // (Its sweep is over: the next search looks at it where it stands.)
    for (std::uint32_t i : _Moved) {
        _Slots[i]->stepMotion = {};
        Touch(i);
    }
    _Moved.clear();
    _Flushing = false;
    _InStep = false;
    ReleaseZombies();
    GiveBackIdleRoom();
}

void PhysicsWorld2D::GiveBackIdleRoom() {
    std::vector<Pair>* const pairLists[] = {&_Pairs, &_NewPairs, &_Exits, &_Enters, &_DepartScratch};
    for (std::size_t k = 0; k < std::size(pairLists); ++k) _RoomPairs[k] = std::max(_RoomPairs[k], pairLists[k]->size());
    _RoomLive = std::max(_RoomLive, _LiveCount);
    if (++_RoomSteps < RoomWindow) return;
    // A list keeps up to four times what it held (and a few kilobytes in any case), so a crowd
    // that only comes and goes never reallocates; one above that comes down to twice it.
    const auto fit = [](auto& list, std::size_t most) {
        if (list.capacity() <= std::max<std::size_t>(4 * most, 1024)) return;
        std::remove_reference_t<decltype(list)> smaller;
        smaller.reserve(std::max(2 * most, list.size()));
        smaller.assign(list.begin(), list.end());
        list.swap(smaller);
    };
    // The overlaps of this step and the last are kept for the next; the overlap lists can also
    // be told by each other (they take turns), and the others hold at most one entry per live
    // object (what a search met, what moved, what changed).
    const std::size_t overlaps = std::max(_RoomPairs[0], _RoomPairs[1]);
    for (std::size_t k = 0; k < std::size(pairLists); ++k) fit(*pairLists[k], k < 2 ? overlaps : _RoomPairs[k]);
    for (std::vector<std::uint32_t>* list : {&_Scratch, &_Candidates, &_Rim, &_Dirty, &_Moved}) fit(*list, _RoomLive);
    fit(_Seps, _RoomLive);
    _RoomSteps = 0;
    for (std::size_t k = 0; k < std::size(pairLists); ++k) _RoomPairs[k] = pairLists[k]->size();
    _RoomLive = _LiveCount;
}

// ---------------------------------------------------------------- queries

bool PhysicsWorld2D::Accepts(const Slot& s, const PhysicsQueryFilter& filter) const {
    if (!s.alive || s.enabledShapes == 0 || !(s.layer & filter.mask)) return false;
    return s.kind == PhysicsObjectKind::Area ? filter.areas : filter.bodies;
}

void PhysicsWorld2D::Query(const ConvexShape2D& shape, const PhysicsQueryFilter& filter, std::vector<PhysicsQueryHit>& out,
                           const Vector2* point) {
    out.clear();
    GatherCandidates(shape.bounds, filter.bodies, filter.areas, filter.mask);
    SortBySerial(_Candidates);
    for (std::uint32_t c : _Candidates) {
        const Slot& s = *_Slots[c];
        if (!Accepts(s, filter) || IdOf(c) == filter.exclude) continue;
        for (std::size_t i = 0; i < s.shapes.size(); ++i) {
            const ShapeSlot& sh = s.shapes[i];
            if (!sh.used || sh.disabled) continue;
            const bool hit = point ? Geometry2D::ContainsPoint(sh.world, *point) : Geometry2D::Overlaps(shape, sh.world);
            if (hit) {
                out.push_back({IdOf(c), LiveOwner(s), static_cast<int>(i)});
                break;
            }
        }
    }
}

void PhysicsWorld2D::QueryPoint(Vector2 point, const PhysicsQueryFilter& filter, std::vector<PhysicsQueryHit>& out) {
    ConvexShape2D probe;
    probe.count = 1;
    probe.points[0] = point;
    probe.UpdateBounds();
    Query(probe, filter, out, &point);
}

void PhysicsWorld2D::QueryCircle(Vector2 centre, float radius, const PhysicsQueryFilter& filter,
                                 std::vector<PhysicsQueryHit>& out) {
    QueryShape(Shape2D::Circle(radius), Transform2D({1, 0}, {0, 1}, centre), filter, out);
}

void PhysicsWorld2D::QueryRect(const Rect2& rect, const PhysicsQueryFilter& filter, std::vector<PhysicsQueryHit>& out) {
    QueryShape(Shape2D::Rectangle(rect.size), Transform2D({1, 0}, {0, 1}, rect.Center()), filter, out);
}

void PhysicsWorld2D::QueryShape(const Shape2D& shape, const Transform2D& xform, const PhysicsQueryFilter& filter,
                                std::vector<PhysicsQueryHit>& out) {
    ConvexShape2D world;
    shape.ToWorld(xform, world);
    Query(world, filter, out, nullptr);
}

bool PhysicsWorld2D::RayCast(Vector2 from, Vector2 to, const PhysicsQueryFilter& filter, PhysicsRayHit* hit) {
    const Rect2 box = Rect2(from, {}).Expand(to);
    GatherCandidates(box, filter.bodies, filter.areas, filter.mask);
    SortBySerial(_Candidates);
    bool found = false;
    PhysicsRayHit best;
    for (std::uint32_t c : _Candidates) {
        const Slot& s = *_Slots[c];
        if (!Accepts(s, filter) || IdOf(c) == filter.exclude) continue;
        for (std::size_t i = 0; i < s.shapes.size(); ++i) {
            const ShapeSlot& sh = s.shapes[i];
            if (!sh.used || sh.disabled) continue;
            Geometry2D::RayHit r;
            if (!Geometry2D::RayCast(sh.world, from, to, r) || (found && r.fraction >= best.fraction)) continue;
            found = true;
            best = {IdOf(c), LiveOwner(s), static_cast<int>(i), r.point, r.normal, r.fraction};
        }
    }
    if (found && hit) *hit = best;
    return found;
}

// ---------------------------------------------------------------- picking

void PhysicsWorld2D::SetInputPickable(PhysicsObjectId id, bool on) {
    if (Slot* s = Get(id)) s->pickable = on;
}

bool PhysicsWorld2D::IsInputPickable(PhysicsObjectId id) const {
    const Slot* s = Get(id);
    return s && s->pickable;
}

void PhysicsWorld2D::SetPickPriority(PhysicsObjectId id, int priority) {
    if (Slot* s = Get(id)) s->pickPriority = priority;
}

void PhysicsWorld2D::SetPickHandler(PhysicsObjectId id, PickHandler handler) {
    if (Slot* s = Get(id)) s->pickHandler = handler ? std::make_shared<PickHandler>(std::move(handler)) : nullptr;
}

void PhysicsWorld2D::PickPoint(Vector2 point, std::vector<PhysicsObjectId>& out, const PickFilter& filter,
                               const PickOrder& order) {
    out.clear();
    if (!_PickingEnabled) return;
    GatherCandidates(Rect2(point, {}), false, true, 0xffffffffu);
    for (std::uint32_t c : _Candidates) {
        const Slot& s = *_Slots[c];
        if (!s.alive || s.kind != PhysicsObjectKind::Area || !s.pickable) continue;
        bool inside = false;
        for (const ShapeSlot& sh : s.shapes)
            if (sh.used && !sh.disabled && Geometry2D::ContainsPoint(sh.world, point)) inside = true;
        if (inside && (!filter || filter(IdOf(c)))) out.push_back(IdOf(c));
    }
    struct Key {
        int order, priority;
        std::uint64_t serial;
        PhysicsObjectId id;
    };
    std::vector<Key> keys;
    for (PhysicsObjectId id : out) {
        const Slot& s = *_Slots[id.index];
        keys.push_back({order ? order(id) : 0, s.pickPriority, s.serial, id});
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.order != b.order) return a.order > b.order;
        return a.priority != b.priority ? a.priority > b.priority : a.serial > b.serial;
    });
    for (std::size_t i = 0; i < keys.size(); ++i) out[i] = keys[i].id;
}

void PhysicsWorld2D::ClearHover(bool notify) {
    std::vector<PhysicsObjectId> old;
    old.swap(_Hovered);
    if (!notify) return;
    for (PhysicsObjectId id : old)
        if (Slot* s = Get(id); s && s->pickHandler) {
            const auto handler = s->pickHandler;
            (*handler)({PickEventKind::MouseExited, id, -1, nullptr});
        }
}

void PhysicsWorld2D::SetPickingEnabled(bool on) {
    if (_PickingEnabled == on) return;
    _PickingEnabled = on;
    if (!on) ClearHover(true);
}

void PhysicsWorld2D::HandlePointerEvent(const PointerEvent& event, const PickFilter& filter, const PickOrder& order) {
    if (!_PickingEnabled) return;
    std::vector<PhysicsObjectId> under;
    PickPoint(event.position, under, filter, order);
    auto send = [this](PhysicsObjectId id, PickEventKind kind, int shape, const PointerEvent* pointer) {
        Slot* s = Get(id);
        if (!s || !s->pickHandler) return;
        const auto handler = s->pickHandler;
        (*handler)({kind, id, shape, pointer});
    };
    if (event.kind == PointerEventKind::Motion) {
        const std::vector<PhysicsObjectId> old = _Hovered;
        _Hovered = under;
        for (PhysicsObjectId id : old)
            if (std::find(under.begin(), under.end(), id) == under.end()) send(id, PickEventKind::MouseExited, -1, nullptr);
        for (PhysicsObjectId id : under)
            if (std::find(old.begin(), old.end(), id) == old.end()) send(id, PickEventKind::MouseEntered, -1, nullptr);
    }
    for (PhysicsObjectId id : under) {
        const Slot* s = Get(id);
        if (!s) continue;
        int shape = -1;
        for (std::size_t i = 0; i < s->shapes.size() && shape < 0; ++i)
            if (s->shapes[i].used && !s->shapes[i].disabled && Geometry2D::ContainsPoint(s->shapes[i].world, event.position))
                shape = static_cast<int>(i);
        send(id, PickEventKind::Input, shape, &event);
    }
}

} // namespace Engine
