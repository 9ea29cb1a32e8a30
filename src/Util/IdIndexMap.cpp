/*
 * Erases, clears and rebuilds the table while keeping the rule lookups depend on: no empty slot
 * lies between a key's home and the slot it sits in. Growing and shrinking both go through Rehash,
 * which puts the surviving keys back with Insert.
 */
#include "Util/IdIndexMap.h"

#include <algorithm>
#include <bit>

namespace {
constexpr std::size_t MinCapacity = 64;
}

bool IdIndexMap::Erase(std::int64_t key) {
    if (_Slots.empty()) return false;
    const std::size_t mask = _Slots.size() - 1;
    std::size_t i = Home(key);
    while (_Slots[i].key != key) {
        if (_Slots[i].key == Empty) return false;
        i = (i + 1) & mask;
    }
    // Backward shift: pull later members of the probe run into the hole when their home allows.
    for (std::size_t j = (i + 1) & mask; _Slots[j].key != Empty; j = (j + 1) & mask) {
        const std::size_t home = Home(_Slots[j].key);
        // With the hole at 3, an entry at 5 whose home is 4 stays, while one whose home is 2 moves
        // into the hole. The second form serves a run that wraps past the table's end.
        const bool homeInHoleToJ = i <= j ? (home > i && home <= j) : (home > i || home <= j);
        if (!homeInHoleToJ) {
            _Slots[i] = _Slots[j];
            i = j;
        }
    }
    _Slots[i].key = Empty;
    --_Count;
    // A table of 1024 slots that falls to 127 keys is rebuilt with 512.
    if (_Slots.size() > MinCapacity && _Count * 8 < _Slots.size())
        Rehash(std::max(MinCapacity, std::bit_ceil(_Count * 4)));
    return true;
}

void IdIndexMap::Clear() {
    for (Slot& s : _Slots) s.key = Empty;
    _Count = 0;
}

void IdIndexMap::Grow(std::size_t count) {
    std::size_t capacity = _Slots.empty() ? MinCapacity : _Slots.size();
    while (count * 2 > capacity) capacity *= 2;
    if (capacity != _Slots.size()) Rehash(capacity);
}

void IdIndexMap::Rehash(std::size_t capacity) {
    std::vector<Slot> old = std::move(_Slots);
    _Slots.assign(capacity, Slot{Empty, 0});
    // The top bits of the hash product pick the slot: 64 slots need 6 bits, a shift of 58. It must
    // be set before Insert asks for a home.
    _Shift = 64 - std::countr_zero(capacity);
    _Count = 0;
    for (const Slot& s : old)
        if (s.key != Empty) Insert(s.key, s.value);
}
