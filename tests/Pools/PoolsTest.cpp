// The pools side by side: caps, order and refusals of every pool kind as one table, and the
// projectile pools across the end of a match (a shot still in the discarded world survives it,
// detached, on its free list).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Items/Gem.h"
#include "Global/LogCapture.h"
#include "Pools/CreaturePool.h"
#include "Pools/FlickeringLabelNodePool.h"
#include "Pools/GemPool.h"
#include "Pools/NodePool.h"
#include "Pools/Pools.h"
#include "PoolTestTypes.h"

namespace {

struct PoolCase {
    const char* what;
    std::function<void(LogCapture&)> run;
};

TEST(Pools, CapsOrderAndRefusalsOfEveryPool) {
    PoolTest::RegisterLayouts();
    const PoolCase cases[] = {
        {"a node pool refuses the 1001st lease, and leases again after a return",
         [](LogCapture& log) {
             NodePool pool(10, PoolTest::Layout(PoolTest::ShotLayout));
             std::vector<Engine::Node*> out;
             for (std::size_t i = 0; i < NodePool::MaxPoolSize; ++i) out.push_back(pool.Acquire());
             EXPECT_NE(out.back(), nullptr);
             EXPECT_EQ(pool.Acquire(), nullptr);
             EXPECT_EQ(log.Count("[ERR][NodePool]: Cannot lease -- exceeding max pool size of 1000"), 1);
             EXPECT_EQ(pool.Leased(), 1000u);
             EXPECT_TRUE(pool.Relinquish(out[500]));
             EXPECT_EQ(pool.Acquire(), out[500]);
         }},
        {"a node pool hands out the object returned last first",
         [](LogCapture&) {
             NodePool pool(10, PoolTest::Layout(PoolTest::PlainLayout));
             Engine::Node* a = pool.Acquire();
             Engine::Node* b = pool.Acquire();
             Engine::Node* c = pool.Acquire();
             pool.Relinquish(a);
             pool.Relinquish(c);
             pool.Relinquish(b);
             EXPECT_EQ(pool.Acquire(), b);
             EXPECT_EQ(pool.Acquire(), c);
             EXPECT_EQ(pool.Acquire(), a);
             EXPECT_EQ(pool.Size(), 0u);
         }},
        {"a creature pool at 5000 refuses a spawn but serves a forced one",
         [](LogCapture& log) {
             CreaturePool pool;
             for (std::size_t i = 0; i < CreaturePool::MaxPoolSize; ++i) ASSERT_NE(pool.Acquire("orc"), nullptr);
             EXPECT_EQ(pool.Acquire("orc"), nullptr);
             EXPECT_EQ(log.Count("[ERR][CreaturePool]: Cannot lease -- exceeding max pool size of 5000"), 1);
             Creature* boss = pool.Acquire("paladin", true);
             ASSERT_NE(boss, nullptr);
             EXPECT_EQ(boss->Key, "paladin");
             EXPECT_EQ(pool.Leased(), 5001u);
         }},
        {"a gem pool at 500 gives none, without a word",
         [](LogCapture& log) {
             GemPool pool;
             std::vector<Gem*> out;
             for (std::size_t i = 0; i < GemPool::MaxPoolSize; ++i) ASSERT_NE(out.emplace_back(pool.Acquire()), nullptr);
             const std::size_t lines = log.Lines().size();
             EXPECT_EQ(pool.Acquire(), nullptr);
             EXPECT_EQ(log.Lines().size(), lines);
             EXPECT_TRUE(pool.Relinquish(out[3]));
             EXPECT_EQ(pool.Acquire(), out[3]);
         }},
        {"the label pool serves 20 from stock, makes 21 to 50, and has none for the 51st",
         [](LogCapture&) {
             Engine::Deferred::Restart();
             Engine::SceneTree tree;
             auto* pool = tree.GetRoot()->AddNew<FlickeringLabelNodePool>();
             tree.Step(1.0 / 60.0); // the set-up at the end of the first frame
             ASSERT_EQ(pool->GetChildCount(), 120u);
             std::vector<Engine::Control*> out;
             for (int i = 1; i <= 20; ++i) out.push_back(pool->Acquire("flicker"));
             EXPECT_EQ(pool->GetChildCount(), 120u) << "from stock";
             EXPECT_EQ(pool->FreeCount("flicker"), 0u);
             for (int i = 21; i <= 50; ++i) ASSERT_NE(out.emplace_back(pool->Acquire("flicker")), nullptr);
             EXPECT_EQ(pool->GetChildCount(), 150u) << "made new";
             EXPECT_EQ(pool->Acquire("flicker"), nullptr);
             EXPECT_NE(pool->Acquire("flicker_red_1"), nullptr) << "every animation has its own cap";
             EXPECT_TRUE(pool->Relinquish(out[7]));
             EXPECT_EQ(pool->Acquire("flicker"), out[7]);
         }},
        {"a second return is refused and changes nothing",
         [](LogCapture& log) {
             NodePool pool(10, PoolTest::Layout(PoolTest::ShotLayout));
             auto* shot = pool.AcquireAs<PoolTest::Shot>();
             Engine::Node* other = pool.Acquire();
             EXPECT_TRUE(pool.Relinquish(shot));
             EXPECT_FALSE(pool.Relinquish(shot));
             EXPECT_EQ(log.Count("[ERR][NodePool]: This node was never leased!"), 1);
             EXPECT_EQ(pool.Size(), 1u);
             EXPECT_EQ(pool.Leased(), 1u);
             EXPECT_TRUE(pool.IsLeased(other));

             CreaturePool creatures;
             Creature* c = creatures.Acquire("orc");
             EXPECT_TRUE(creatures.Relinquish(c));
             EXPECT_FALSE(creatures.Relinquish(c));
             EXPECT_FALSE(creatures.Relinquish(nullptr));
             EXPECT_EQ(log.Count("[ERR][CreaturePool]: This creature was never leased!"), 1);
             EXPECT_EQ(log.Count("[ERR][CreaturePool]: Relinquish(): received null creature!"), 1);
             EXPECT_EQ(creatures.Size(), 1u);
             EXPECT_EQ(creatures.Leased(), 0u);

             GemPool gems;
             Gem* gem = gems.Acquire();
             EXPECT_TRUE(gems.Relinquish(gem));
             EXPECT_FALSE(gems.Relinquish(gem));
             EXPECT_FALSE(gems.Relinquish(nullptr));
             EXPECT_EQ(log.Count("[ERR][GemPool]: This gem was never leased!"), 1);
             EXPECT_EQ(log.Count("[ERR][GemPool]: Relinquish(): received null gem!"), 1);
             EXPECT_EQ(gems.Size(), 1u);
             EXPECT_EQ(gems.Leased(), 0u);
         }},
        {"a creature pool refuses a key the creature table lacks",
         [](LogCapture& log) {
             CreaturePool pool;
             EXPECT_EQ(pool.Acquire("no_such_key"), nullptr);
             EXPECT_EQ(log.Count("[ERR][CreaturePool]: Error: tried to Acquire() creature with invalid key: no_such_key"), 1);
             EXPECT_EQ(pool.Leased(), 0u);
         }},
    };
    for (const PoolCase& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        c.run(log);
    }
}

// A match ends: its world leaves the tree with shots still flying in it, the match hands every
// shot back, and the world is freed at the end of the frame. The shots are the pool's: one
// handed out before the frame ends comes out of the left world, and the others outlive it.
TEST(Pools, ShotsStillInTheDiscardedWorldSurviveItAndServeTheNextMatch) {
    PoolTest::RegisterLayouts(Pools::MachineGunProjectile);
    Engine::Deferred::Restart();
    auto tree = std::make_unique<Engine::SceneTree>();
    ASSERT_NE(Pools::ProjectilePool(Pools::MachineGunProjectile), nullptr);
    EXPECT_EQ(Pools::ProjectilePool("GameObjects/Projectiles/Types/SniperProjectile"), nullptr) << "not pooled";
    EXPECT_EQ(Pools::ProjectilePools().size(), 2u);
    tree->Step(1.0 / 60.0); // the layouts arrive at the end of the first frame
    NodePool& pool = *Pools::ProjectilePool(Pools::MachineGunProjectile);
    EXPECT_EQ(pool.GetInitialCapacity(), 20u);
    EXPECT_EQ(Pools::ProjectilePool(Pools::ShotgunProjectile)->GetInitialCapacity(), 10u);
    ASSERT_NE(pool.GetSceneResource(), nullptr);
    EXPECT_EQ(pool.Size(), 0u) << "starts empty";

    auto* world = tree->GetRoot()->AddNew<Engine::Node2D>("world");
    auto* first = pool.AcquireAs<PoolTest::Shot>();
    auto* second = pool.AcquireAs<PoolTest::Shot>();
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->IsPooled());
    world->AddChild(first);
    world->AddChild(second);

    std::unique_ptr<Engine::Node> discarded = tree->GetRoot()->RemoveChild(world);
    Pools::ForceRelinquishAll();
    EXPECT_EQ(pool.Leased(), 0u);
    EXPECT_EQ(pool.Size(), 2u);
    EXPECT_EQ(first->GetParent(), world) << "still in the left world";

    // Handed out before the world is freed (taken back last to first, so the first comes first):
    // out of the world first.
    EXPECT_EQ(pool.Acquire(), first);
    EXPECT_EQ(first->GetParent(), nullptr);
    pool.Relinquish(first);

    LogCapture log;
    discarded.reset(); // the world is freed; its pooled shots are only taken out of it
    tree->Step(1.0 / 60.0); // the deferred check of the free lists
    EXPECT_EQ(log.Count("Verify: Invalid entry"), 0);
    EXPECT_EQ(second->GetParent(), nullptr);
    EXPECT_EQ(pool.Size(), 2u);

    auto* next = tree->GetRoot()->AddNew<Engine::Node2D>("next_world");
    Engine::Node* again = pool.Acquire();
    Engine::Node* other = pool.Acquire();
    EXPECT_EQ(again, first);
    EXPECT_EQ(other, second);
    next->AddChild(again);
    next->AddChild(other);
    EXPECT_TRUE(other->IsInsideTree());
    // The end of the process: the pool takes its shots out of the world before freeing them.
    tree.reset();
    pool.Clear();
    EXPECT_EQ(pool.Size() + pool.Leased(), 0u);
}

TEST(Pools, TheLabelPoolOfTheRunningMatch) {
    Engine::Deferred::Restart();
    EXPECT_EQ(Pools::FlickeringLabelPool(), nullptr);
    {
        PoolTest::RegisterLayouts();
        FlickeringLabelNodePool labels;
        Pools::SetFlickeringLabelPool(&labels);
        EXPECT_EQ(Pools::FlickeringLabelPool(), &labels);
    }
    EXPECT_EQ(Pools::FlickeringLabelPool(), nullptr) << "gone with its match";
}

} // namespace
