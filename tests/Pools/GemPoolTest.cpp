// The gem pool: the cap of 500 gems out at once, reuse of what comes back, and a gem that
// reports its value once per lease.
#include <gtest/gtest.h>

#include "GameObjects/Items/Gem.h"

#include <memory>
#include <vector>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Resources/Layout.h"
#include "Global/LogCapture.h"
#include "Pools/GemPool.h"

TEST(GemPool, LeasesUpToTheCapAndReusesWhatComesBackFresh) {
    GemPool pool;
    Gem* first = pool.Acquire();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsPooled());
    first->Value = LargeNumber::from_int(25);
    int reports = 0;
    LargeNumber reported;
    first->Collected.Connect([&](const LargeNumber& value) {
        ++reports;
        reported = value;
    });
    first->Collect();
    first->Collect(); // once per lease
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(reported, LargeNumber::from_int(25));
    // Collecting hands the gem back; the next lease gets it reset.
    EXPECT_EQ(pool.LeasedCount(), 0u);
    Gem* again = pool.Acquire();
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->Value.is_zero());
    EXPECT_FALSE(again->IsCollected());
    again->Collect();
    EXPECT_EQ(reports, 1) << "going back to its pool the gem dropped the last lease's listeners";

    while (pool.LeasedCount() < GemPool::MaxPoolSize) ASSERT_NE(pool.Acquire(), nullptr);
    EXPECT_EQ(pool.Acquire(), nullptr);
    pool.RelinquishAll();
    EXPECT_EQ(pool.LeasedCount(), 0u);
    EXPECT_EQ(pool.IdleCount(), GemPool::MaxPoolSize);
    Gem* stranger = nullptr;
    pool.Release(stranger);
    EXPECT_NE(pool.Acquire(), nullptr);
}

TEST(GemPool, AReturnTakesTheGemOutOfTheWorldAndDropsItsListeners) {
    Engine::Deferred::Restart();
    Engine::SceneTree tree;
    auto* world = tree.GetRoot()->AddNew<Engine::Node2D>("world");
    auto* pool = world->AddNew<GemPool>();
    ASSERT_NE(pool->GemScene, nullptr) << "loaded on entering the world";
    Gem* gem = pool->Acquire();
    ASSERT_NE(gem, nullptr);
    world->AddChild(gem);
    int heard = 0;
    gem->Collected.Connect([&](const LargeNumber&) { ++heard; });
    gem->Collect();
    EXPECT_EQ(heard, 1);
    // It leaves once its pick-up sparkle has played.
    for (int i = 0; i < 60; ++i) tree.Step(1.0 / 60.0);
    EXPECT_EQ(gem->GetParent(), nullptr);
    Gem* next = pool->Acquire();
    ASSERT_EQ(next, gem);
    next->Collect();
    EXPECT_EQ(heard, 1) << "a listener of one lease hears nothing of the next";

    // The match goes: the pool frees its gems, those still on the field too, once.
    std::vector<Engine::WeakRef<Gem>> made;
    for (int i = 0; i < 3; ++i) {
        Gem* g = pool->Acquire();
        world->AddChild(g);
        made.emplace_back(g);
    }
    pool->Prewarm(10);
    EXPECT_EQ(pool->Size(), 10u);
    world->Free();
    for (const auto& g : made) EXPECT_FALSE(g.IsValid());
}

TEST(GemPool, AGemLayoutThatMakesNoGemGivesNone) {
    Engine::LayoutRegistry::Get().Register(GemPool::GemScenePath, [] { return std::make_unique<Engine::Node2D>("not_a_gem"); });
    LogCapture log;
    GemPool pool;
    EXPECT_EQ(pool.Acquire(), nullptr);
    EXPECT_EQ(log.Count("[ERR][GemPool]: Gem acquired from gem pool is null!"), 1);
    EXPECT_EQ(pool.Leased(), 0u);
}
