// Areas: overlap and pointer reports turned into signals.
#include "Engine/Physics/Area2D.h"

#include <algorithm>

#include "Engine/Physics/PhysicsServer2D.h"
#include "Engine/Physics/PhysicsWorld2D.h"

namespace Engine {

// Keeps an area's settings and turns the physics world's reports into signals. Setters store a
// value and pass it on when the area is in a world; ConfigureWorldObject hands over the stored
// values and hooks up the two callbacks, which end in OnOverlap and OnPick. The overlap queries
// keep no list here: they ask the world each time, and with no world they answer empty or false.
Area2D::Area2D(std::string name) : CollisionObject2D(PhysicsObjectKind::Area, std::move(name)) {}

// A value set while there was no world reaches it here, so a new setting needs a line here as well
// as in its setter.
void Area2D::ConfigureWorldObject(PhysicsWorld2D& world, PhysicsObjectId id) {
    world.SetMonitoring(id, _Monitoring);
    world.SetMonitorable(id, _Monitorable);
    world.SetInputPickable(id, _Pickable);
    world.SetPickPriority(id, _PickPriority);
    // Both callbacks hold a bare pointer to this area, so neither may run after it is destroyed.
    world.SetOverlapCallback(id, [](void* self, const AreaOverlapEvent& e) { static_cast<Area2D*>(self)->OnOverlap(e); }, this);
    world.SetPickHandler(id, [this](const PickEvent& e) { OnPick(e); });
}

void Area2D::OnOverlap(const AreaOverlapEvent& e) {
    // An event whose owner gives no object is dropped without a signal.
    CollisionObject2D* other = FromUserData(e.otherOwner, e.otherUserData);
    if (!other) return;
    if (e.otherIsArea) {
        // (Only Area2D makes area objects.)
        if (other->GetKind() != PhysicsObjectKind::Area) return;
        (e.entered ? AreaEntered : AreaExited).Emit(static_cast<Area2D*>(other));
    } else {
        (e.entered ? BodyEntered : BodyExited).Emit(other);
    }
}

void Area2D::OnPick(const PickEvent& e) {
    switch (e.kind) {
        case PickEventKind::MouseEntered: MouseEntered.Emit(); break;
        case PickEventKind::MouseExited: MouseExited.Emit(); break;
        case PickEventKind::Input: {
            PhysicsServer2D* server = PhysicsServer2D::For(GetTree());
            // The pick event brings the shape index but the pointer event comes from the server;
            // without a server or a current event nothing is emitted.
            if (InputEvent* event = server ? server->GetCurrentPointerEvent() : nullptr) InputEventReceived.Emit(*event, e.shape);
            break;
        }
    }
}

void Area2D::SetMonitoring(bool on) {
    _Monitoring = on;
    if (PhysicsWorld2D* world = GetWorld()) world->SetMonitoring(GetPhysicsId(), on);
}

void Area2D::SetMonitorable(bool on) {
    _Monitorable = on;
    if (PhysicsWorld2D* world = GetWorld()) world->SetMonitorable(GetPhysicsId(), on);
}

void Area2D::SetInputPickable(bool on) {
    _Pickable = on;
    if (PhysicsWorld2D* world = GetWorld()) world->SetInputPickable(GetPhysicsId(), on);
}

void Area2D::SetPickPriority(int priority) {
    _PickPriority = priority;
    if (PhysicsWorld2D* world = GetWorld()) world->SetPickPriority(GetPhysicsId(), priority);
}

std::vector<CollisionObject2D*> Area2D::GetOverlappingBodies() const {
    std::vector<CollisionObject2D*> out;
    GetOverlappingBodies(out);
    return out;
}

void Area2D::GetOverlappingBodies(std::vector<CollisionObject2D*>& out) const {
    // Cleared before the world check, so a reused list never keeps entries from an earlier call.
    out.clear();
    PhysicsWorld2D* world = GetWorld();
    if (!world) return;
    world->VisitOverlaps(GetPhysicsId(), [&](PhysicsObjectId id, bool isArea) {
        if (!isArea)
            if (CollisionObject2D* o = FromId(*world, id)) out.push_back(o);
        return true;
    });
}

std::vector<Area2D*> Area2D::GetOverlappingAreas() const {
    std::vector<Area2D*> out;
    PhysicsWorld2D* world = GetWorld();
    if (!world) return out;
    world->VisitOverlaps(GetPhysicsId(), [&](PhysicsObjectId id, bool isArea) {
        // The kind is checked on the object itself too, because the static_cast below relies on
        // it.
        if (isArea)
            if (CollisionObject2D* a = FromId(*world, id); a && a->GetKind() == PhysicsObjectKind::Area)
                out.push_back(static_cast<Area2D*>(a));
        return true;
    });
    return out;
}

bool Area2D::HasOverlappingBodies() const {
    PhysicsWorld2D* world = GetWorld();
    bool found = false;
    if (world)
        world->VisitOverlaps(GetPhysicsId(), [&](PhysicsObjectId id, bool isArea) {
            // Assigned afresh at each visit, so the walk has to end at the first body: for area,
            // body, area it goes false, true, and a third visit would make it false again.
            found = !isArea && FromId(*world, id) != nullptr;
            return !found;
        });
    return found;
}

bool Area2D::OverlapsBody(const CollisionObject2D* body) const {
    PhysicsWorld2D* world = GetWorld();
    // Null and an object without a physics id both give false. Only ids are compared, not kinds,
    // which is why OverlapsArea can use this too.
    return world && body && !body->GetPhysicsId().IsNull() && world->OverlapsObject(GetPhysicsId(), body->GetPhysicsId());
}

bool Area2D::OverlapsArea(const Area2D* area) const { return OverlapsBody(area); }

} // namespace Engine
