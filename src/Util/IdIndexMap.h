// Open-addressing map from a non-negative 64-bit key (a unit id, a packed cell) to a 64-bit
// value: a power-of-two table at most half full, linear probing with backward-shift erase, so it
// needs no tombstones and allocates nothing once it has grown to its crowd. A table left mostly
// empty by erasing (under an eighth full: the crowd of a mass kill gone) is rebuilt at about a
// quarter full, so it keeps no room for the crowd that left. The key -1 marks an empty slot and
// cannot be stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class IdIndexMap {
public:
    std::uint64_t* Find(std::int64_t key) { return const_cast<std::uint64_t*>(std::as_const(*this).Find(key)); }
    const std::uint64_t* Find(std::int64_t key) const {
        if (_Slots.empty()) return nullptr;
        const std::size_t mask = _Slots.size() - 1;
        for (std::size_t i = Home(key);; i = (i + 1) & mask) {
            const Slot& s = _Slots[i];
            if (s.key == key) return &s.value;
            if (s.key == Empty) return nullptr;
        }
    }
    // The key must be absent.
    void Insert(std::int64_t key, std::uint64_t value) {
        if ((_Count + 1) * 2 > _Slots.size()) Grow(_Count + 1);
        const std::size_t mask = _Slots.size() - 1;
        std::size_t i = Home(key);
        while (_Slots[i].key != Empty) i = (i + 1) & mask;
        _Slots[i] = {key, value};
        ++_Count;
    }
    // False when the key is not held. Pointers from Find do not outlive an erase.
    bool Erase(std::int64_t key);
    // Empties the map and keeps its table.
    void Clear();
    // Room for that many keys without growing.
    void Reserve(std::size_t count) { Grow(count); }
    std::size_t Size() const { return _Count; }
    // Slots in the table (its room: 16 bytes each).
    std::size_t Capacity() const { return _Slots.size(); }

    static constexpr std::int64_t Empty = -1;

private:
    struct Slot {
        std::int64_t key;
        std::uint64_t value;
    };
    // Fibonacci hashing: ids come in runs, the product spreads them.
    std::size_t Home(std::int64_t key) const {
        return static_cast<std::size_t>((static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> _Shift);
    }
    // Grows the table, doubling from 64, until it holds that many keys at most half full.
    void Grow(std::size_t count);
    // Moves every key into a new table of that many slots (a power of two, above twice the keys).
    void Rehash(std::size_t capacity);

    std::vector<Slot> _Slots;
    std::size_t _Count = 0;
    int _Shift = 64;
};
