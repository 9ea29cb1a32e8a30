// The creature registry: registration order through removals and compaction, walks that survive
// removals and registrations during them, and random operations against a plain reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CreatureRegistry.h"

namespace {

// Registers creatures under ids and compares the registry's walks, lookups and counts with lists
// kept by hand or by a simple reference. The registry keeps its slots in registration order: an
// erase empties a slot, and a compaction closes the gaps later, but not while an iterator is
// alive. The fixture's pool owns the creatures, so an erased one still exists and can be compared,
// and the pool outlives the registry local to each test.
class CreatureRegistryTest : public ::testing::Test {
protected:
    // The pool stores pointers, so a creature's address stays good when the vector grows.
    Creature* Make() {
        pool.push_back(std::make_unique<Creature>());
        return pool.back().get();
    }
    static std::vector<Creature*> Walk(const CreatureRegistry& r) { return {r.begin(), r.end()}; }
    std::vector<std::unique_ptr<Creature>> pool;
};

TEST_F(CreatureRegistryTest, RemovalsLeaveHolesAndTheOrderStays) {
    CreatureRegistry r;
    std::vector<Creature*> c;
    // Creature c[i] gets id 100 - i, so the ids run from 100 down to 95 and a walk sorted by id
    // would come out reversed.
    for (int i = 0; i < 6; ++i) {
        c.push_back(Make());
        ASSERT_TRUE(r.Insert(100 - i, c.back())) << "ids need not rise with the order";
    }
    EXPECT_FALSE(r.Insert(-1, Make())) << "no negative ids";
    EXPECT_TRUE(r.Erase(99));
    EXPECT_FALSE(r.Erase(99));
    EXPECT_EQ(r.Size(), 5u);
    EXPECT_EQ(r.HoleCount(), 1u) << "a hole, not a swap";
    EXPECT_EQ(Walk(r), (std::vector<Creature*>{c[0], c[2], c[3], c[4], c[5]}));
    EXPECT_EQ(r.Find(98), c[2]);
    EXPECT_EQ(r.Find(99), nullptr);
    // At counts living creatures, not slots: slot 1 is the hole left by id 99, so position 1 is
    // the creature in slot 2.
    EXPECT_EQ(r.At(1), c[2]);
    // A held id keeps its place.
    Creature* other = Make();
    // Id 97 belongs to c[3]; the new creature takes over its slot instead of being added at the
    // end.
    r.Insert(97, other);
    EXPECT_EQ(Walk(r), (std::vector<Creature*>{c[0], c[2], other, c[4], c[5]}));
    r.Compact();
    EXPECT_EQ(r.HoleCount(), 0u);
    EXPECT_EQ(Walk(r), (std::vector<Creature*>{c[0], c[2], other, c[4], c[5]}));
    EXPECT_EQ(r.Find(95), c[5]) << "the index follows the compaction";
    // Past half the slots in holes the registry compacts by itself.
    r.Erase(100);
    r.Erase(98);
    EXPECT_EQ(r.HoleCount(), 2u);
    // After the compaction there are five slots. Two holes are still under half of them; this
    // third one passes half, so the erase itself compacts and leaves two slots.
    r.Erase(97);
    EXPECT_EQ(r.HoleCount(), 0u);
    EXPECT_EQ(Walk(r), (std::vector<Creature*>{c[4], c[5]}));
}

TEST_F(CreatureRegistryTest, AWalkSurvivesRemovalsAndRegistrationsDuringIt) {
    CreatureRegistry r;
    std::vector<Creature*> c;
    for (int i = 0; i < 8; ++i) {
        c.push_back(Make());
        r.Insert(i, c.back());
    }
    std::vector<Creature*> met;
    Creature* late = Make();
    for (Creature* creature : r) {
        met.push_back(creature);
        if (creature == c[1]) {
            // Removing most of the registry mid-walk: no compaction under the walk.
            for (int id : {0, 1, 2, 4, 5, 6}) r.Erase(id);
            // Six of the eight slots are holes by now, well past the limit that otherwise
            // compacts, yet the slots must stay put because the loop's iterator stands on one of
            // them. The newcomer gets a ninth slot, and the walk must still reach it, although a
            // range-for asks for end() just once, before the first round.
            r.Insert(50, late);
        }
    }
    EXPECT_EQ(met, (std::vector<Creature*>{c[0], c[1], c[3], c[7], late}));
    // The end of the walk does not compact by itself; the holes stay until the call below.
    EXPECT_GT(r.HoleCount(), 0u);
    r.Compact();
    EXPECT_EQ(Walk(r), (std::vector<Creature*>{c[3], c[7], late}));
}

TEST_F(CreatureRegistryTest, RandomOperationsMatchAnOrderedReference) {
    // A fixed seed repeats the same run, so a failing step can be reached again.
    std::mt19937 random(7);
    CreatureRegistry r;
    std::vector<std::pair<std::int64_t, Creature*>> reference; // registration order
    std::int64_t next = 0;
    for (int step = 0; step < 20000; ++step) {
        const int op = std::uniform_int_distribution<int>(0, 9)(random);
        // Half of the draws insert, four in ten erase and one in ten compacts, so the registry
        // slowly grows, by about 2000 creatures over the run. An empty reference forces an insert,
        // as the erase below needs something to pick.
        if (op < 5 || reference.empty()) {
            Creature* c = Make();
            r.Insert(next, c);
            reference.emplace_back(next++, c);
        } else if (op < 9) {
            const auto i = std::uniform_int_distribution<std::size_t>(0, reference.size() - 1)(random);
            ASSERT_TRUE(r.Erase(reference[i].first));
            reference.erase(reference.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            r.Compact();
        }
        ASSERT_EQ(r.Size(), reference.size());
        // The size is compared after each step, but the full walk and the lookups only on every
        // 500th, since their cost grows with the registry.
        if (step % 500 == 0) {
            std::vector<Creature*> expected;
            for (const auto& [id, c] : reference) {
                ASSERT_EQ(r.Find(id), c);
                expected.push_back(c);
            }
            ASSERT_EQ(Walk(r), expected) << step;
            if (!reference.empty()) {
                ASSERT_EQ(r.At(reference.size() / 2), reference[reference.size() / 2].second);
            }
        }
    }
}

// The list of non-weak slots stays the non-weak creatures of the slots, in their order, through
// registrations of every type, removals (some while a walk holds the holes), compactions,
// re-registrations under a held id with a creature of another type, and clears.
TEST_F(CreatureRegistryTest, TheNonWeakSlotsFollowTheSlotsThroughRandomOperations) {
    std::mt19937 random(31);
    // Weak stands three times among six entries, so about half of the creatures belong in the list
    // and half do not.
    const CreatureType types[] = {CreatureType::Weak, CreatureType::Weak, CreatureType::Weak,
                                  CreatureType::Strong, CreatureType::Boss, CreatureType::Special};
    const auto make = [&] {
        Creature* c = Make();
        c->Type = types[std::uniform_int_distribution<std::size_t>(0, std::size(types) - 1)(random)];
        return c;
    };
    CreatureRegistry r;
    std::vector<std::int64_t> held;
    std::int64_t next = 0;
    // The longest list met, checked at the end so that the test cannot pass on lists that stayed
    // nearly empty.
    std::size_t listed_seen = 0;
    std::unique_ptr<CreatureRegistry::Iterator> walk; // holds the holes while set
    for (int step = 0; step < 20000; ++step) {
        const int op = std::uniform_int_distribution<int>(0, 99)(random);
        // Needs a held id, as size() - 1 would wrap around on an empty list; the first branch
        // below catches that case.
        const auto any = [&] { return std::uniform_int_distribution<std::size_t>(0, held.size() - 1)(random); };
        if (op < 50 || held.empty()) {
            r.Insert(next, make());
            held.push_back(next++);
        } else if (op < 88) {
            const std::size_t i = any();
            ASSERT_TRUE(r.Erase(held[i]));
            held.erase(held.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (op < 94) {
            // The new creature may be of another kind, so its slot may have to join or leave the
            // middle of the list while the ids held stay the same.
            r.Insert(held[any()], make()); // the held id keeps its place
        } else if (op < 97) {
            r.Compact();
        } else if (op < 99) {
            if (walk) walk.reset();
            else walk = std::make_unique<CreatureRegistry::Iterator>(r.begin());
        } else if (step % 7 == 0) {
            // Reached by one draw in a hundred and then on every seventh step only, about once in
            // 700 steps, so the registry has time to fill between clears.
            r.Clear();
            held.clear();
        }
        // Worked out anew from the slots on each step. The list holds slot numbers, so a
        // compaction that moves creatures must renumber it too.
        std::vector<std::size_t> expected;
        const auto slots = r.Slots();
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (slots[i] && slots[i]->Type != CreatureType::Weak) expected.push_back(i);
        const auto listed = r.NonWeakSlots();
        ASSERT_EQ(std::vector<std::size_t>(listed.begin(), listed.end()), expected) << step;
        listed_seen = std::max(listed_seen, expected.size());
    }
    EXPECT_GT(listed_seen, 20u);
}

} // namespace
