// The match's pool of creatures (a child of the game scene): every creature on the field is
// leased from it and comes back when its body leaves the field, so a long run makes each
// creature object once. A free list handed out last in, first out, and a lease list; a lease is
// refused past 5000 creatures out at once, unless forced (bosses), and a lease by key fills the
// creature from that kind's row of the creature table.
//
// The pool owns its creatures and marks them pooled: freeing the match or a QueueFree only takes
// a creature out of the world; it dies only by Clear, which the pool runs when it leaves the
// world, and by the pool's end (both take any creature still under a parent out of it first).
// Each creature knows its slot in the lease list, so a return is O(1) and allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Node.h"
#include "Engine/Core/Object.h"
#include "Engine/Resources/Layout.h"

class Creature;

class CreaturePool : public Engine::Node {
public:
    static constexpr std::size_t MaxPoolSize = 5000;

    CreaturePool();
    ~CreaturePool() override;

    // A creature out of the world, blank, and filled from the key's row when a key is given; or
    // none (the reason logged) past the cap when not forced, for a key the table lacks, or when
    // the creature layout cannot be had.
    Creature* Acquire(const std::string& key = {}, bool force = false);
    // Takes a leased creature back: out of the world now (if it is still in one), onto the free
    // list, every connection to its signals dropped. False (logged, nothing changed) for none or
    // a creature that is not leased from here, a second return among them.
    bool Relinquish(Creature* creature);
    // Every leased creature back, from the last leased to the first.
    void ForceRelinquishAll();
    // ForceRelinquishAll, then frees every creature of the pool.
    void Clear();

    // Free creatures.
    std::size_t Size() const { return _Pool.size(); }
    // Leased creatures.
    std::size_t Leased() const { return _LeasedObjects.size(); }
    bool IsLeased(const Creature* creature) const;
    // The free list (its last entry is handed out first) and the lease list.
    const std::vector<Creature*>& GetPool() const { return _Pool; }
    const std::vector<Creature*>& GetLeasedObjects() const { return _LeasedObjects; }

    // The creature layout, once loaded.
    std::shared_ptr<Engine::Layout> CreatureScene;

protected:
    void EnterTree() override;
    void ExitTree() override;

private:
    friend class Creature;
    // A leased creature left the world: it comes back at the end of the frame unless it is in
    // the world again by then (or was leased anew).
    void NoteLeftWorld(Creature* creature);
    void ReturnThoseStillOut();
    bool LoadCreatureScene();

    struct Departed {
        Engine::WeakRef<Creature> creature;
        std::uint32_t serial;
    };
    std::vector<Creature*> _Pool;
    std::vector<Creature*> _LeasedObjects;
    std::vector<std::unique_ptr<Creature>> _Owned;
    std::vector<Departed> _Departed;
};
