// The node pool on its own: how it knows its objects (members and plain nodes alike), its
// layouts (given, by path, refused, failing), filling in advance, the free-list check, and what
// the pooled mark means for objects freed or queued for freeing elsewhere.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Global/LogCapture.h"
#include "Pools/NodePool.h"
#include "PoolTestTypes.h"

namespace {

class NodePoolTest : public ::testing::Test {
public:
    void SetUp() override {
        PoolTest::RegisterLayouts();
        Engine::Deferred::Restart();
        tree = std::make_unique<Engine::SceneTree>();
    }
    void Frame() { tree->Step(1.0 / 60.0); }
    std::unique_ptr<Engine::SceneTree> tree;
};

TEST_F(NodePoolTest, MembersAndPlainNodesAreLeasedAndReturnedAlike) {
    for (const char* layout : {PoolTest::ShotLayout, PoolTest::PlainLayout}) {
        SCOPED_TRACE(layout);
        auto pool = std::make_shared<NodePool>(4, PoolTest::Layout(layout));
        std::vector<Engine::Node*> out;
        for (int i = 0; i < 6; ++i) out.push_back(pool->Acquire());
        for (Engine::Node* node : out) {
            ASSERT_NE(node, nullptr);
            EXPECT_TRUE(node->IsPooled());
            EXPECT_TRUE(pool->IsLeased(node));
        }
        if (auto* shot = dynamic_cast<PoolTest::Shot*>(out[0])) {
            EXPECT_EQ(shot->SetPoolCalls, 1);
            EXPECT_EQ(shot->Owner, pool.get());
            EXPECT_EQ(shot->GetNodePool(), pool.get());
        }
        // Returns from the middle of the lease list keep the others leased.
        EXPECT_TRUE(pool->Relinquish(out[1]));
        EXPECT_TRUE(pool->Relinquish(out[4]));
        EXPECT_TRUE(pool->Relinquish(out[0]));
        EXPECT_EQ(pool->Leased(), 3u);
        EXPECT_EQ(pool->Size(), 3u);
        for (int i : {2, 3, 5}) EXPECT_TRUE(pool->IsLeased(out[static_cast<std::size_t>(i)]));
        for (int i : {0, 1, 4}) EXPECT_TRUE(pool->IsFree(out[static_cast<std::size_t>(i)]));
        // An object of another pool is not this one's.
        NodePool other(1, PoolTest::Layout(layout));
        LogCapture log;
        EXPECT_FALSE(other.Relinquish(out[2]));
        EXPECT_FALSE(other.Relinquish(nullptr));
        EXPECT_EQ(log.Count("[ERR][NodePool]: This node was never leased!"), 1);
        EXPECT_EQ(log.Count("[ERR][NodePool]: Relinquish(): received null node!"), 1);
        pool->ForceRelinquishAll();
        EXPECT_EQ(pool->Leased(), 0u);
        EXPECT_EQ(pool->Size(), 6u);
    }
}

TEST_F(NodePoolTest, LayoutsGivenByPathFilledInAdvanceOrRefused) {
    LogCapture log;
    Log::LogLevel = Log::Level::Trace;
    // By path: set at the end of the frame, then grown on demand.
    auto byPath = std::make_shared<NodePool>(20, std::string(PoolTest::ShotLayout));
    EXPECT_EQ(byPath->Acquire(), nullptr) << "no layout before the end of the frame";
    Frame();
    ASSERT_NE(byPath->GetSceneResource(), nullptr);
    EXPECT_EQ(byPath->GetSceneResourcePath(), PoolTest::ShotLayout);
    EXPECT_EQ(byPath->Size(), 0u);
    EXPECT_NE(byPath->Acquire(), nullptr);
    EXPECT_EQ(log.Count("[TRC][NodePool]: Tests/Pools/Shot pool size expanded to 1"), 1);

    // A path that loads nothing leaves the pool without a layout.
    auto missing = std::make_shared<NodePool>(5, std::string("Tests/Pools/NoSuchLayout"));
    Frame();
    EXPECT_EQ(missing->GetSceneResource(), nullptr);
    EXPECT_EQ(missing->Acquire(), nullptr);
    EXPECT_EQ(log.Count("[ERR][NodePool]: Failed to load scene: "), 1);

    // A resource that is no layout is refused.
    auto notALayout = std::make_shared<Engine::Resource>();
    notALayout->SetPath("Resources/Fonts/x.ttf");
    NodePool refused(3, notALayout);
    EXPECT_EQ(refused.GetSceneResource(), nullptr);
    EXPECT_EQ(log.Count("[ERR][NodePool]: Unsupported constructor parameter type: Resources/Fonts/x.ttf ("), 1);

    // Filling in advance replaces whatever the pool held.
    NodePool filled(10);
    EXPECT_EQ(filled.GetInitialCapacity(), 10u);
    Engine::Node* old = nullptr;
    filled.SetSceneResource(PoolTest::Layout(PoolTest::PlainLayout), 3);
    EXPECT_EQ(filled.Size(), 3u);
    old = filled.Acquire();
    const Engine::WeakRef<Engine::Node> oldRef(old);
    filled.SetSceneResource(PoolTest::Layout(PoolTest::ShotLayout), 2);
    EXPECT_FALSE(oldRef.IsValid()) << "the old objects are freed, the leased ones too";
    EXPECT_EQ(filled.Leased(), 0u);
    EXPECT_EQ(filled.Size(), 2u);
    EXPECT_NE(dynamic_cast<PoolTest::Shot*>(filled.Acquire()), nullptr);
}

TEST_F(NodePoolTest, PooledObjectsSurviveTheirParentAndTheirOwnFreeing) {
    NodePool pool(4, PoolTest::Layout(PoolTest::ShotLayout));
    auto* world = tree->GetRoot()->AddNew<Engine::Node2D>("world");
    Engine::Node* a = pool.Acquire();
    Engine::Node* b = pool.Acquire();
    world->AddChild(a);
    world->AddChild(b);
    const Engine::WeakRef<Engine::Node> ra(a), rb(b);
    a->QueueFree();
    Frame();
    EXPECT_TRUE(ra.IsValid()) << "QueueFree only takes it out of the world";
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_TRUE(pool.IsLeased(a));
    world->Free();
    EXPECT_TRUE(rb.IsValid()) << "freeing the parent only takes it out";
    EXPECT_EQ(b->GetParent(), nullptr);

    // A free object queued for freeing is not handed out before it has left.
    auto* other = tree->GetRoot()->AddNew<Engine::Node2D>("other");
    other->AddChild(b);
    pool.Relinquish(a);
    pool.Relinquish(b);
    b->QueueFree();
    EXPECT_EQ(pool.Acquire(), a);
    Frame();
    EXPECT_EQ(pool.Acquire(), b);
}

TEST_F(NodePoolTest, VerifyDropsFreeEntriesFreedBehindThePoolsBack) {
    NodePool pool(4, PoolTest::Layout(PoolTest::ShotLayout));
    Engine::Node* kept = pool.Acquire();
    Engine::Node* lost = pool.Acquire();
    pool.Relinquish(kept);
    pool.Relinquish(lost);
    lost->SetPooled(false);
    lost->Free(); // a fault elsewhere: it is gone
    LogCapture log;
    pool.Verify();
    EXPECT_EQ(log.Count("[WRN][NodePool]: Verify: Invalid entry in NodePool 'Tests/Pools/Shot' - removed."), 1);
    EXPECT_EQ(pool.Size(), 1u);
    EXPECT_EQ(pool.Acquire(), kept);
    // A leased object freed elsewhere is dropped when all are taken back.
    kept->SetPooled(false);
    kept->Free();
    pool.ForceRelinquishAll();
    EXPECT_EQ(pool.Size() + pool.Leased(), 0u);
    EXPECT_NE(pool.Acquire(), nullptr) << "makes a new one";
}

TEST_F(NodePoolTest, AnIdleLimitFreesWhatABurstHandsBackAboveIt) {
    for (const char* layout : {PoolTest::ShotLayout, PoolTest::PlainLayout}) {
        SCOPED_TRACE(layout);
        NodePool pool(3, PoolTest::Layout(layout));
        pool.SetIdleLimit(3);
        std::vector<Engine::Node*> out;
        std::vector<Engine::WeakRef<Engine::Node>> refs;
        for (int i = 0; i < 8; ++i) {
            out.push_back(pool.Acquire());
            refs.emplace_back(out.back());
        }
        // One of them is returned from under a parent, as a sprite may be.
        auto* world = tree->GetRoot()->AddNew<Engine::Node2D>("world");
        world->AddChild(out[7]);
        for (Engine::Node* node : out) EXPECT_TRUE(pool.Relinquish(node));
        EXPECT_EQ(pool.Size(), 3u);
        EXPECT_EQ(pool.Leased(), 0u);
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(pool.IsFree(out[static_cast<std::size_t>(i)]));
        for (int i = 3; i < 8; ++i) {
            EXPECT_TRUE(refs[static_cast<std::size_t>(i)].IsValid()) << "freed at the end of the frame, not inside the return";
            EXPECT_FALSE(pool.IsFree(out[static_cast<std::size_t>(i)]));
            EXPECT_FALSE(out[static_cast<std::size_t>(i)]->IsPooled());
        }
        Frame();
        for (int i = 3; i < 8; ++i) EXPECT_FALSE(refs[static_cast<std::size_t>(i)].IsValid());
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(refs[static_cast<std::size_t>(i)].IsValid());
        EXPECT_EQ(world->GetChildCount(), 0);
        // The pool still lends, last returned first.
        EXPECT_EQ(pool.Acquire(), out[2]);
        EXPECT_EQ(pool.Size(), 2u);
        // Lowering the limit lets the oldest free objects go.
        EXPECT_TRUE(pool.Relinquish(out[2]));
        const Engine::WeakRef<Engine::Node> oldest(out[0]);
        pool.SetIdleLimit(1);
        EXPECT_EQ(pool.Size(), 1u);
        EXPECT_EQ(pool.Acquire(), out[2]);
        Frame();
        EXPECT_FALSE(oldest.IsValid());
        world->Free();
    }
}

// A burst hands back far more than the idle limit keeps: the pool's records of the objects let
// go are given back, and the objects still held (leased ones among them, whose records move
// down) are known to it as before: returned, lent again in order, refused a second time.
TEST_F(NodePoolTest, ABurstLetGoLeavesNoBurstSizedBookkeepingAndTheRestIsStillKnown) {
    for (const char* layout : {PoolTest::ShotLayout, PoolTest::PlainLayout}) {
        SCOPED_TRACE(layout);
        NodePool pool(0, PoolTest::Layout(layout));
        pool.SetIdleLimit(20);
        std::vector<Engine::Node*> out;
        for (std::size_t i = 0; i < NodePool::MaxPoolSize; ++i) out.push_back(pool.Acquire());
        const std::size_t peak = pool.ReservedBytes();
        // All but the last 40 come back (the last made, so their records stand highest).
        for (std::size_t i = 0; i + 40 < out.size(); ++i) ASSERT_TRUE(pool.Relinquish(out[i]));
        Frame();
        EXPECT_EQ(pool.Size(), 20u);
        EXPECT_EQ(pool.Leased(), 40u);
        EXPECT_LT(pool.ReservedBytes(), peak / 4) << "peak " << peak;
        for (std::size_t i = out.size() - 40; i < out.size(); ++i) {
            EXPECT_TRUE(pool.IsLeased(out[i]));
            EXPECT_TRUE(pool.Relinquish(out[i]));
        }
        {
            LogCapture log;
            EXPECT_FALSE(pool.Relinquish(out.back())) << "let go: no longer the pool's";
            EXPECT_EQ(log.Count("[ERR][NodePool]: This node was never leased!"), 1);
        }
        // The free list holds the first twenty returned, the last of them lent first.
        EXPECT_EQ(pool.Size(), 20u);
        EXPECT_TRUE(pool.IsFree(out[0]));
        EXPECT_EQ(pool.Acquire(), out[19]);
        EXPECT_TRUE(pool.Relinquish(out[19]));
        EXPECT_FALSE(pool.Relinquish(out[19])) << "a second return is refused";
        pool.Clear();
        EXPECT_EQ(pool.Size() + pool.Leased(), 0u);
    }
}

} // namespace
