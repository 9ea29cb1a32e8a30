// The one handle to a creature that anything may keep beyond the current call (lists, deferred
// calls, tweens, remembered targets, relics, debuffs). It holds a weak handle to the object and
// the creature's `Id` at the time the handle was taken: a creature that was freed, is queued for
// freeing, has left the world, or was leased again from its pool (and so took a new id) is gone
// for the handle. A killed creature whose body still lies on the field is reachable (`Get`) but
// not alive (`IsAlive`), so its corpse can still fade. Handles compare and hash by id, never by
// address.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Engine/Core/Object.h"

class Creature;

class CreatureRef {
public:
    CreatureRef() = default;
    // Implicit on purpose: a handle reads like the pointer it was taken from.
    CreatureRef(Creature* creature); // NOLINT

    // The creature while it is the one the handle was taken for, else none.
    Creature* Get() const;
    // The creature is there (`Get`) and its health is above 0.
    bool IsAlive() const;
    explicit operator bool() const { return Get() != nullptr; }
    Creature* operator->() const { return Get(); }
    // The id taken with the handle; -1 for an empty handle.
    std::int64_t Id() const { return _Id; }
    void Reset() { *this = CreatureRef(); }

    bool operator==(const CreatureRef& other) const { return _Id == other._Id; }

private:
    // Resolved on every use, many times a frame: the creature's life token is read through a
    // plain pointer that stays valid while the weak handle has not expired (the tree runs on
    // one thread), so no use takes and drops a shared count.
    std::weak_ptr<Engine::ObjectLife> _Life;
    const Engine::ObjectLife* _LifeState = nullptr;
    Creature* _Creature = nullptr;
    std::int64_t _Id = -1;
};

template <>
struct std::hash<CreatureRef> {
    std::size_t operator()(const CreatureRef& ref) const noexcept { return std::hash<std::int64_t>{}(ref.Id()); }
};
