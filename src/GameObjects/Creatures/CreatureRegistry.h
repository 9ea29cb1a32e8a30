// The match's registry of its creatures: id to creature, walked in registration order (ties of
// the target searches and the order of the run save follow it). Slots in registration order with
// an open-addressing index beside them: lookup, insertion, removal and size in O(1), and no
// allocation once the slots and the index have grown to the crowd.
//
// A removal leaves a hole in the slots, never a swap, so the order of the others stays. Holes go
// at Compact (the match calls it at the end of every frame), or at once when they pass half the
// slots and no walk is running. A walk (range-for, or the slot view) meets every creature that
// was registered before it started and is still registered when the walk reaches it; creatures
// registered during the walk are met too.
//
// Beside the slots, the registry lists the slots of its creatures that are not weak, in the same
// order, so that the strongest-target search passes over the weak crowd without touching it. A
// creature is listed by its type when it is registered (as the match counts its strong and its
// bosses on entry); the match never makes a registered weak creature strong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <vector>

#include "Util/IdIndexMap.h"

class Creature;

class CreatureRegistry {
public:
    CreatureRegistry() = default;
    CreatureRegistry(const CreatureRegistry&) = delete;
    CreatureRegistry& operator=(const CreatureRegistry&) = delete;

    // Registers under the id (a negative id is refused); a held id keeps its place and takes
    // the new creature.
    bool Insert(std::int64_t id, Creature* creature);
    // False when the id is not held.
    bool Erase(std::int64_t id);
    Creature* Find(std::int64_t id) const;
    bool Contains(std::int64_t id) const { return Find(id) != nullptr; }
    std::size_t Size() const { return _Count; }
    bool Empty() const { return _Count == 0; }
    void Clear();
    // Drops the holes (not while a walk runs).
    void Compact();
    // Room for that many creatures without growing.
    void Reserve(std::size_t count);

    // The creature at a registration rank (0 = the earliest still held), or none. O(1) without
    // holes; with holes it compacts first when it may, else walks.
    Creature* At(std::size_t rank);

    // The slots in registration order; a hole is null. For the hot searches, which neither
    // register nor remove while they walk.
    std::span<Creature* const> Slots() const { return _Slots; }
    std::size_t HoleCount() const { return _Slots.size() - _Count; }
    // The slots (indices into Slots()) of the creatures registered as other than weak, rising.
    std::span<const std::size_t> NonWeakSlots() const { return _NonWeak; }

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Creature*;
        using difference_type = std::ptrdiff_t;
        using pointer = Creature* const*;
        using reference = Creature*;
        Iterator(const CreatureRegistry* registry, std::size_t index);
        Iterator(const Iterator& other);
        Iterator& operator=(const Iterator& other);
        ~Iterator();
        Creature* operator*() const { return _Registry->_Slots[_Index]; }
        Iterator& operator++();
        bool operator==(const Iterator& other) const { return _Index == other._Index || (AtEnd() && other.AtEnd()); }

    private:
        bool AtEnd() const { return !_Registry || _Index >= _Registry->_Slots.size(); }
        void Skip();
        const CreatureRegistry* _Registry;
        std::size_t _Index;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, static_cast<std::size_t>(-1)); }

private:
    friend class Iterator;
    std::vector<Creature*> _Slots;
    std::vector<std::int64_t> _Ids;
    std::vector<std::size_t> _NonWeak; // rising slot indices
    IdIndexMap _Index; // id -> slot
    std::size_t _Count = 0;
    mutable int _Walks = 0;
};
