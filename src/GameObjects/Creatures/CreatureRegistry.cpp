#include "GameObjects/Creatures/CreatureRegistry.h"

#include <bit>

namespace {
constexpr std::uint32_t NoSlot = 0xffffffffu;
}

std::size_t CreatureRegistry::Home(std::int64_t id) const {
    // Fibonacci hashing: ids come in runs, the product spreads them.
    const std::uint64_t h = static_cast<std::uint64_t>(id) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h >> (64 - std::countr_zero(_Index.size())));
}

CreatureRegistry::IndexSlot* CreatureRegistry::FindIndex(std::int64_t id) {
    return const_cast<IndexSlot*>(static_cast<const CreatureRegistry*>(this)->FindIndex(id));
}

const CreatureRegistry::IndexSlot* CreatureRegistry::FindIndex(std::int64_t id) const {
    if (_Index.empty() || id < 0) return nullptr;
    const std::size_t mask = _Index.size() - 1;
    for (std::size_t i = Home(id);; i = (i + 1) & mask) {
        const IndexSlot& s = _Index[i];
        if (s.id == id) return &s;
        if (s.id == EmptyKey) return nullptr;
    }
}

void CreatureRegistry::GrowIndex(std::size_t atLeast) {
    std::size_t size = 16;
    while (size < atLeast * 2) size *= 2;
    if (size <= _Index.size()) return;
    std::vector<IndexSlot> old;
    old.swap(_Index);
    _Index.assign(size, IndexSlot{EmptyKey, NoSlot});
    _IndexCount = 0;
    for (const IndexSlot& s : old)
        if (s.id != EmptyKey) IndexInsert(s.id, s.slot);
}

void CreatureRegistry::IndexInsert(std::int64_t id, std::uint32_t slot) {
    if ((_IndexCount + 1) * 2 > _Index.size()) GrowIndex(_IndexCount + 1);
    const std::size_t mask = _Index.size() - 1;
    std::size_t i = Home(id);
    while (_Index[i].id != EmptyKey) i = (i + 1) & mask;
    _Index[i] = {id, slot};
    ++_IndexCount;
}

void CreatureRegistry::IndexErase(std::int64_t id) {
    IndexSlot* found = FindIndex(id);
    if (!found) return;
    const std::size_t mask = _Index.size() - 1;
    std::size_t hole = static_cast<std::size_t>(found - _Index.data());
    // Backward shift: pull later entries of the probe run into the hole.
    for (std::size_t i = (hole + 1) & mask; _Index[i].id != EmptyKey; i = (i + 1) & mask) {
        const std::size_t home = Home(_Index[i].id);
        const bool between = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
        if (!between) {
            _Index[hole] = _Index[i];
            hole = i;
        }
    }
    _Index[hole] = {EmptyKey, NoSlot};
    --_IndexCount;
}

bool CreatureRegistry::Insert(std::int64_t id, Creature* creature) {
    if (id < 0 || !creature) return false;
    if (IndexSlot* s = FindIndex(id)) {
        _Slots[s->slot] = creature;
        return true;
    }
    if (_Walks == 0 && HoleCount() > 0 && HoleCount() * 2 > _Slots.size()) Compact();
    const auto slot = static_cast<std::uint32_t>(_Slots.size());
    _Slots.push_back(creature);
    _Ids.push_back(id);
    IndexInsert(id, slot);
    ++_Count;
    return true;
}

bool CreatureRegistry::Erase(std::int64_t id) {
    IndexSlot* s = FindIndex(id);
    if (!s) return false;
    _Slots[s->slot] = nullptr;
    IndexErase(id);
    --_Count;
    if (_Count == 0 && _Walks == 0) {
        _Slots.clear();
        _Ids.clear();
    } else if (_Walks == 0 && HoleCount() * 2 > _Slots.size()) {
        Compact();
    }
    return true;
}

Creature* CreatureRegistry::Find(std::int64_t id) const {
    const IndexSlot* s = FindIndex(id);
    return s ? _Slots[s->slot] : nullptr;
}

void CreatureRegistry::Clear() {
    if (_Walks > 0) {
        // A walk is running: empty the slots in place, it ends at the next step.
        for (Creature*& c : _Slots) c = nullptr;
    } else {
        _Slots.clear();
        _Ids.clear();
    }
    _Index.assign(_Index.size(), IndexSlot{EmptyKey, NoSlot});
    _IndexCount = 0;
    _Count = 0;
}

void CreatureRegistry::Compact() {
    if (_Walks > 0 || HoleCount() == 0) return;
    std::size_t to = 0;
    for (std::size_t from = 0; from < _Slots.size(); ++from) {
        if (!_Slots[from]) continue;
        if (to != from) {
            _Slots[to] = _Slots[from];
            _Ids[to] = _Ids[from];
            FindIndex(_Ids[to])->slot = static_cast<std::uint32_t>(to);
        }
        ++to;
    }
    _Slots.resize(to);
    _Ids.resize(to);
}

void CreatureRegistry::Reserve(std::size_t count) {
    _Slots.reserve(count);
    _Ids.reserve(count);
    GrowIndex(count);
}

Creature* CreatureRegistry::At(std::size_t rank) {
    if (rank >= _Count) return nullptr;
    if (HoleCount() == 0) return _Slots[rank];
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
