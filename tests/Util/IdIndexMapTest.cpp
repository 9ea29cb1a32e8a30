// The id map under a crowd that comes and goes: every key held is found with its value and every
// key erased is gone, through the table growing and being rebuilt smaller, and a table emptied
// by a mass kill keeps room only for the keys left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "Engine/Core/Random.h"
#include "Util/IdIndexMap.h"

namespace {

void ExpectSame(const IdIndexMap& map, const std::unordered_map<std::int64_t, std::uint64_t>& held, std::int64_t keys) {
    ASSERT_EQ(map.Size(), held.size());
    for (std::int64_t key = 0; key < keys; ++key) {
        const std::uint64_t* found = map.Find(key);
        const auto it = held.find(key);
        if (it == held.end()) {
            EXPECT_EQ(found, nullptr) << "key " << key;
        } else {
            ASSERT_NE(found, nullptr) << "key " << key;
            EXPECT_EQ(*found, it->second) << "key " << key;
        }
    }
}

TEST(IdIndexMap, AMassKillShrinksTheTableAndEveryKeyLeftIsStillFound) {
    Engine::RandomGenerator rng(55);
    IdIndexMap map;
    std::unordered_map<std::int64_t, std::uint64_t> held;
    constexpr std::int64_t Keys = 6000;
    for (std::int64_t key = 0; key < Keys; ++key) {
        map.Insert(key, std::uint64_t(key) * 7 + 1);
        held[key] = std::uint64_t(key) * 7 + 1;
    }
    const std::size_t crowded = map.Capacity();
    EXPECT_GE(crowded, std::size_t(2 * Keys));
    // Nineteen in twenty die, in no order; a few come back under new values meanwhile.
    for (std::int64_t key = 0; key < Keys; ++key) {
        const std::int64_t victim = (key * 4801) % Keys; // 4801 is prime to 6000: each key once
        if (victim % 20 == 0) continue;
        EXPECT_TRUE(map.Erase(victim));
        held.erase(victim);
        if (rng.RandiRange(0, 50) == 0) {
            const std::int64_t back = (victim * 13) % Keys;
            if (!held.count(back)) {
                map.Insert(back, 99);
                held[back] = 99;
            }
        }
    }
    ExpectSame(map, held, Keys);
    EXPECT_LE(map.Capacity(), std::max<std::size_t>(64, 8 * held.size())) << "crowded " << crowded;
    // The smaller table fills up again.
    for (std::int64_t key = Keys; key < Keys + 3000; ++key) {
        map.Insert(key, 5);
        held[key] = 5;
    }
    ExpectSame(map, held, Keys + 3000);
    // Emptied altogether, a table keeps its smallest size.
    for (const auto& [key, value] : held) EXPECT_TRUE(map.Erase(key));
    EXPECT_EQ(map.Size(), 0u);
    EXPECT_EQ(map.Capacity(), 64u);
    EXPECT_EQ(map.Find(0), nullptr);
}

} // namespace
