// An area (carriages, beams, flames, mines, gems, the objective's zone): reports the bodies
// and areas that enter and leave it, once per pair at the end of each physics step, and, when
// input-pickable, the pointer entering, leaving and acting on it (the one drawn on top first).
// Bodies are seen when their layer is in its mask; areas also must be monitorable.
#pragma once

#include <vector>

#include "Engine/Core/InputEvent.h"
#include "Engine/Core/Signal.h"
#include "Engine/Physics/CollisionObject2D.h"

namespace Engine {

class Area2D : public CollisionObject2D {
public:
    explicit Area2D(std::string name = "Area2D");

    void SetMonitoring(bool on);
    bool IsMonitoring() const { return _Monitoring; }
    void SetMonitorable(bool on);
    bool IsMonitorable() const { return _Monitorable; }
    void SetInputPickable(bool on);
    bool IsInputPickable() const { return _Pickable; }
    // Picking takes the higher draw order (z-index) first, then the higher priority, then the
    // later-made area.
    void SetPickPriority(int priority);

    // As of the end of the last physics step, in the order the objects entered the world.
    std::vector<CollisionObject2D*> GetOverlappingBodies() const;
    // The same into a list the caller keeps (a hot path allocates nothing once it has grown).
    void GetOverlappingBodies(std::vector<CollisionObject2D*>& out) const;
    std::vector<Area2D*> GetOverlappingAreas() const;
    bool HasOverlappingBodies() const;
    bool OverlapsBody(const CollisionObject2D* body) const;
    bool OverlapsArea(const Area2D* area) const;

    // An object that leaves the tree (freed, queued for freeing or taken out), whenever that
    // happens, even inside a physics step or inside one of these signals, reports its exit at
    // once, while it is still whole: every area that reported it entering reports it exiting
    // exactly once. Only a node deleted without leaving the tree is not named again.
    Signal<CollisionObject2D*> BodyEntered;
    Signal<CollisionObject2D*> BodyExited;
    Signal<Area2D*> AreaEntered;
    Signal<Area2D*> AreaExited;
    Signal<> MouseEntered;
    Signal<> MouseExited;
    // The engine's pointer event and the index of the shape it is over.
    Signal<const InputEvent&, int> InputEventReceived;

protected:
    void ConfigureWorldObject(PhysicsWorld2D& world, PhysicsObjectId id) override;

private:
    void OnOverlap(const AreaOverlapEvent& event);
    void OnPick(const PickEvent& event);

    bool _Monitoring = true;
    bool _Monitorable = true;
    bool _Pickable = false;
    int _PickPriority = 0;
};

} // namespace Engine
