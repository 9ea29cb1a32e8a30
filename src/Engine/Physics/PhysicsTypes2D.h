// Small value types shared by the collision world and its users: object handles, motion and
// query results, overlap and pointer events. Layers and masks are 32-bit sets whose bits are
// numbered 1..32 (bit n-1 is layer n).
#pragma once

#include <cstdint>

#include "Engine/Core/Math.h"

namespace Engine {

class Object;

// A weak handle to an object of a PhysicsWorld2D: stale once the object is destroyed.
struct PhysicsObjectId {
    std::uint32_t index = 0xffffffffu;
    std::uint32_t generation = 0;
    constexpr bool IsNull() const { return index == 0xffffffffu; }
    constexpr bool operator==(const PhysicsObjectId&) const = default;
};

enum class PhysicsObjectKind : std::uint8_t { StaticBody, KinematicBody, Area };

// Bit of layer `number` (1..32), or 0 with a logged error outside that range.
std::uint32_t CollisionLayerBit(int number);

struct KinematicCollision2D {
    PhysicsObjectId collider;
    Object* colliderOwner = nullptr;
    int colliderShape = -1;
    int localShape = -1;
    Vector2 position; // contact point on the collider's surface
    Vector2 normal; // unit, from the collider toward the moving body
    Vector2 travel; // the motion made (including any push out of an overlap)
    Vector2 remainder; // the part of the motion that was not made
};

struct PhysicsQueryHit {
    PhysicsObjectId object;
    Object* owner = nullptr;
    int shape = -1;
};

struct PhysicsRayHit {
    PhysicsObjectId object;
    Object* owner = nullptr;
    int shape = -1;
    Vector2 position;
    Vector2 normal;
    float fraction = 1.0f;
};

// Which kinds of objects a query or ray looks at.
struct PhysicsQueryFilter {
    std::uint32_t mask = 0xffffffffu;
    bool bodies = true;
    bool areas = false;
    PhysicsObjectId exclude{};
};

// An area's report about another object, delivered at the end of a physics step.
struct AreaOverlapEvent {
    PhysicsObjectId area;
    PhysicsObjectId other;
    Object* otherOwner = nullptr; // null when the owner no longer exists
    void* otherUserData = nullptr; // the other's user data (PhysicsWorld2D::SetUserData), null with its owner
    bool otherIsArea = false;
    bool entered = false; // false: exited
};

enum class PointerEventKind : std::uint8_t { Motion, Button, Touch };

// A pointer event in world coordinates, as the input layer hands it to picking.
struct PointerEvent {
    PointerEventKind kind = PointerEventKind::Motion;
    Vector2 position;
    int button = 0; // mouse button (1 = left), or the finger index of a touch
    bool pressed = false;
};

enum class PickEventKind : std::uint8_t { MouseEntered, MouseExited, Input };

struct PickEvent {
    PickEventKind kind = PickEventKind::Input;
    PhysicsObjectId object;
    int shape = -1;
    const PointerEvent* pointer = nullptr; // for Input
};

} // namespace Engine
