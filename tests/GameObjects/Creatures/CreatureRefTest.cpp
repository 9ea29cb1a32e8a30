// Creature handles: what a kept handle answers as its creature lives, dies, leaves the world,
// comes back under a new id or is freed; and the id each entry into the world hands out.
#include <gtest/gtest.h>

#include <memory>
#include <unordered_set>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CreatureRef.h"

namespace {

// The tests put creatures under the root of a real scene tree and ask handles about them
// afterwards. Entering the tree is what numbers a creature, and a handle remembers that number
// along with the creature, so it stops answering once the two no longer agree. A creature passed
// to Enter normally belongs to the tree from then on, and work queued on it, such as freeing, is
// carried out by the next Frame.
class CreatureRefTest : public ::testing::Test {
public:
    void SetUp() override {
        Engine::Deferred::Restart();
        tree = std::make_unique<Engine::SceneTree>();
    }
    Creature* Enter(Creature* creature) {
        tree->GetRoot()->AddChild(creature);
        return creature;
    }
    void Frame() { tree->Step(1.0 / 60.0); }
    std::unique_ptr<Engine::SceneTree> tree;
    // Keeps a creature that a case took out of the tree alive after the case returns, so the
    // handle is asked about an object that still exists. Being declared after the tree, it is
    // destroyed before it.
    std::unique_ptr<Engine::Node> detached;
};

TEST_F(CreatureRefTest, EveryEntryIntoTheWorldTakesTheNextId) {
    auto owned = std::make_unique<Creature>();
    Creature& c = *owned;
    EXPECT_EQ(c.Id, -1) << "no id before the first entry";
    const std::int64_t first = Creature::NextId;
    Enter(owned.release());
    EXPECT_EQ(c.Id, first);
    EXPECT_EQ(c.ParentId, first);
    EXPECT_EQ(Creature::NextId, first + 1);
    // RemoveChild hands the ownership back, so the reference c stays usable while the creature is
    // outside the tree.
    std::unique_ptr<Engine::Node> back = tree->GetRoot()->RemoveChild(&c);
    EXPECT_EQ(c.Id, first) << "leaving keeps the id";
    Enter(static_cast<Creature*>(back.release()));
    EXPECT_EQ(c.Id, first + 1) << "a second entry is a new creature";

    // A creature whose saved block was just read keeps its id once.
    back = tree->GetRoot()->RemoveChild(&c);
    c.Id = 7;
    c.ParentId = 3;
    // The request covers one entry and uses up no number: ids first and first + 1 are already
    // given out, so the plain entry after this one takes first + 2.
    c.KeepIdOnNextEntry();
    Enter(static_cast<Creature*>(back.release()));
    EXPECT_EQ(c.Id, 7);
    EXPECT_EQ(c.ParentId, 3);
    back = tree->GetRoot()->RemoveChild(&c);
    Enter(static_cast<Creature*>(back.release()));
    EXPECT_EQ(c.Id, first + 2);
}

TEST_F(CreatureRefTest, WhatAKeptHandleAnswers) {
    struct Case {
        const char* what;
        // Changes the creature after the handle was taken (null when it was freed).
        void (*change)(CreatureRefTest&, Creature*&);
        bool valid;
        // Differs from valid for a creature that is dead or at zero health but still in the world:
        // Get still returns it, while IsAlive says no.
        bool alive;
    };
    const Case cases[] = {
        {"living", [](CreatureRefTest&, Creature*&) {}, true, true},
        {"killed, body still on the field", [](CreatureRefTest&, Creature*& c) { c->Kill(); }, true, false},
        {"health at 0 but not yet handled", [](CreatureRefTest&, Creature*& c) { c->Health = 0.0; }, true, false},
        {"queued for freeing", [](CreatureRefTest&, Creature*& c) { c->QueueFree(); }, false, false},
        {"freed", [](CreatureRefTest& t, Creature*& c) { c->QueueFree(); t.Frame(); c = nullptr; }, false, false},
        {"left the world",
         [](CreatureRefTest& t, Creature*& c) { t.detached = t.tree->GetRoot()->RemoveChild(c); }, false, false},
        {"pooled, left and came back under a new id",
         [](CreatureRefTest& t, Creature*& c) {
             c->QueueFree(); // a pooled creature is only taken out of the world
             t.Frame();
             // The address is the same as before, so only the new id tells the handle that its
             // creature is gone.
             t.Enter(c);
         },
         false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto owned = std::make_unique<Creature>();
        // The flag is read from the case's text, so rewording a case can change how its creature
        // is owned and freed.
        owned->SetPooled(std::string(k.what).find("pooled") != std::string::npos);
        Creature* c = Enter(owned.get());
        // A pooled creature stays with the local pointer, because the tree only lets go of it; any
        // other is left to the tree, which will delete it.
        if (!c->IsPooled()) (void)owned.release();
        c->Health = 5.0;
        const CreatureRef ref(c);
        // Read before the change, since afterwards c may be null or carry another id.
        const std::int64_t id = c->Id;
        k.change(*this, c);
        EXPECT_EQ(ref.Get() != nullptr, k.valid);
        EXPECT_EQ(static_cast<bool>(ref), k.valid);
        EXPECT_EQ(ref.IsAlive(), k.alive);
        EXPECT_EQ(ref.Id(), id) << "the handle keeps the id it was taken with";
        if (k.valid) {
            EXPECT_EQ(ref.Get(), c);
        }
        if (c && c->IsPooled()) {
            if (c->GetParent()) (void)c->GetParent()->RemoveChild(c);
        } else if (c && c->GetParent()) {
            // A queued creature is freed by the next frame, any other at once. One held in
            // detached has no parent, skips both ways and goes with the reset below.
            if (c->IsQueuedForDeletion())
                Frame();
            else
                c->Free();
        }
        detached.reset();
    }
}

TEST_F(CreatureRefTest, HandlesCompareAndHashByIdAndAnEmptyOneIsNone) {
    const CreatureRef empty;
    EXPECT_EQ(empty.Get(), nullptr);
    EXPECT_FALSE(empty.IsAlive());
    EXPECT_EQ(empty.Id(), -1);
    EXPECT_EQ(CreatureRef(nullptr), empty);

    Creature* a = Enter(new Creature());
    Creature* b = Enter(new Creature());
    const CreatureRef ra(a), rb(b);
    EXPECT_EQ(ra, CreatureRef(a));
    EXPECT_NE(ra, rb);
    // Three handles go in, but the two taken separately from a must hash and compare alike, which
    // leaves two.
    std::unordered_set<CreatureRef> seen{ra, rb, CreatureRef(a)};
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen.contains(CreatureRef(b)));

    // The same object under a new id is another creature to a kept handle.
    auto back = std::unique_ptr<Creature>(static_cast<Creature*>(tree->GetRoot()->RemoveChild(a).release()));
    Creature* again = Enter(back.release());
    EXPECT_NE(CreatureRef(again), ra);
    EXPECT_EQ(ra.Get(), nullptr);
}

} // namespace
