/*
 * Keeps creatures in a slot vector with a parallel id vector, an index from id to slot and a
 * rising list of the non-weak slots; each change has to leave these in agreement. Erase only nulls
 * a slot, and Compact later closes the gaps and renumbers the index and the list. That would shift
 * slots under a running walk, so every living Iterator counts in _Walks and compaction waits until
 * the count is zero.
 */
#include "GameObjects/Creatures/CreatureRegistry.h"

#include <algorithm>

#include "GameObjects/Creatures/Creature.h"

namespace {

bool IsWeak(const Creature* creature) { return creature->Type == CreatureType::Weak; }

// Lists or unlists one slot in the rising list of non-weak slots.
void ListSlot(std::vector<std::size_t>& listed, std::size_t slot, bool non_weak) {
    const auto at = std::lower_bound(listed.begin(), listed.end(), slot);
    const bool held = at != listed.end() && *at == slot;
    if (non_weak && !held) listed.insert(at, slot);
    if (!non_weak && held) listed.erase(at);
}

} // namespace

bool CreatureRegistry::Insert(std::int64_t id, Creature* creature) {
    if (id < 0 || !creature) return false;
    if (const std::uint64_t* slot = _Index.Find(id)) {
        _Slots[*slot] = creature;
        // The slot stays the same, but the new creature may be of another type, so its listing is
        // set again.
        ListSlot(_NonWeak, *slot, !IsWeak(creature));
        return true;
    }
    // Drops holes that a walk kept Erase from dropping. It must come before the slot number is
    // taken, since it shortens _Slots.
    if (_Walks == 0 && HoleCount() > 0 && HoleCount() * 2 > _Slots.size()) Compact();
    const std::uint64_t slot = _Slots.size();
    _Slots.push_back(creature);
    _Ids.push_back(id);
    _Index.Insert(id, slot);
    // The new slot is higher than any listed one, so appending keeps the list rising.
    if (!IsWeak(creature)) _NonWeak.push_back(slot);
    ++_Count;
    return true;
}

bool CreatureRegistry::Erase(std::int64_t id) {
    // Negative ids are never held (and -1 marks the index's empty slots).
    const std::uint64_t* slot = id < 0 ? nullptr : _Index.Find(id);
    if (!slot) return false;
    ListSlot(_NonWeak, *slot, false);
    _Slots[*slot] = nullptr;
    _Index.Erase(id);
    --_Count;
    // An emptied registry drops its slots without a pass. Otherwise 3 holes in 5 slots compact (6
    // > 5), while 2 do not (4 < 5).
    if (_Count == 0 && _Walks == 0) {
        _Slots.clear();
        _Ids.clear();
    } else if (_Walks == 0 && HoleCount() * 2 > _Slots.size()) {
        Compact();
    }
    return true;
}

Creature* CreatureRegistry::Find(std::int64_t id) const {
    const std::uint64_t* slot = id < 0 ? nullptr : _Index.Find(id);
    return slot ? _Slots[*slot] : nullptr;
}

void CreatureRegistry::Clear() {
    if (_Walks > 0) {
        // A walk is running: empty the slots in place, it ends at the next step.
        for (Creature*& c : _Slots) c = nullptr;
    } else {
        _Slots.clear();
        _Ids.clear();
    }
    _NonWeak.clear();
    _Index.Clear();
    _Count = 0;
}

void CreatureRegistry::Compact() {
    if (_Walks > 0 || HoleCount() == 0) return;
    // The listed slots rise as the slots do, so one pass renumbers them too.
    std::size_t to = 0, listed = 0;
    for (std::size_t from = 0; from < _Slots.size(); ++from) {
        if (!_Slots[from]) continue;
        // With live slots 0, 2 and 4, a list of 2 and 4 becomes 1 and 2. Erase has already
        // unlisted the holes, so no entry is left over.
        if (listed < _NonWeak.size() && _NonWeak[listed] == from) _NonWeak[listed++] = to;
        if (to != from) {
            _Slots[to] = _Slots[from];
            _Ids[to] = _Ids[from];
            *_Index.Find(_Ids[to]) = to;
        }
        ++to;
    }
    _Slots.resize(to);
    _Ids.resize(to);
}

void CreatureRegistry::Reserve(std::size_t count) {
    _Slots.reserve(count);
    _Ids.reserve(count);
    _Index.Reserve(count);
}

Creature* CreatureRegistry::At(std::size_t rank) {
    if (rank >= _Count) return nullptr;
    if (HoleCount() == 0) return _Slots[rank];
    // Does nothing during a walk; the live slots are then counted off below.
    Compact();
    if (HoleCount() == 0) return _Slots[rank];
    for (Creature* c : _Slots) {
        if (!c) continue;
        if (rank == 0) return c;
        --rank;
    }
    return nullptr;
}

CreatureRegistry::Iterator::Iterator(const CreatureRegistry* registry, std::size_t index)
    : _Registry(registry), _Index(index) {
    ++_Registry->_Walks;
    Skip();
}

CreatureRegistry::Iterator::Iterator(const Iterator& other) : _Registry(other._Registry), _Index(other._Index) {
    // Each copy lowers the count when destroyed, so it has to raise it too.
    ++_Registry->_Walks;
}

CreatureRegistry::Iterator& CreatureRegistry::Iterator::operator=(const Iterator& other) {
    if (this != &other) {
        --_Registry->_Walks;
        _Registry = other._Registry;
        _Index = other._Index;
        ++_Registry->_Walks;
    }
    return *this;
}

CreatureRegistry::Iterator::~Iterator() { --_Registry->_Walks; }

CreatureRegistry::Iterator& CreatureRegistry::Iterator::operator++() {
    ++_Index;
    Skip();
    return *this;
}

void CreatureRegistry::Iterator::Skip() {
    while (_Index < _Registry->_Slots.size() && !_Registry->_Slots[_Index]) ++_Index;
}
