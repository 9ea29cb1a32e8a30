// The engine's reused storage: the block pool, postponed calls kept inline, and tweens let go
// between frames. What matters is that reuse never changes what runs, nor when, and that
// nothing kept is lost or destroyed twice.
#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Core/BlockPool.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Core/Tween.h"

using namespace Engine;

TEST(BlockPool, ABlockGivenBackIsTakenAgainBySizeClassOnItsThread) {
    // 97..112 bytes share a class; 113 is the next one.
    void* a = BlockPool::Take(100);
    const std::size_t kept = BlockPool::KeptOnThisThread();
    BlockPool::Give(a, 100);
    EXPECT_EQ(BlockPool::KeptOnThisThread(), kept + 1);
    void* other = BlockPool::Take(113);
    EXPECT_NE(other, a) << "another class";
    void* again = BlockPool::Take(97);
    EXPECT_EQ(again, a) << "the same class";
    // Large blocks are never kept.
    void* large = BlockPool::Take(BlockPool::MaxBlock + 1);
    const std::size_t before = BlockPool::KeptOnThisThread();
    BlockPool::Give(large, BlockPool::MaxBlock + 1);
    EXPECT_EQ(BlockPool::KeptOnThisThread(), before);
    // A block given back on another thread joins that thread's lists, not this one's.
    std::size_t keptThere = 0;
    std::thread([&] {
        BlockPool::Give(again, 97);
        keptThere = BlockPool::KeptOnThisThread();
    }).join();
    EXPECT_EQ(keptThere, 1u);
    EXPECT_EQ(BlockPool::KeptOnThisThread(), before);
    BlockPool::Give(other, 113);
}

TEST(BlockPool, AThreadKeepsABoundedNumberOfBlocksAClass) {
    std::size_t kept = 0;
    std::thread([&] {
        std::vector<void*> blocks;
        for (std::size_t i = 0; i < BlockPool::KeepPerClass + 10; ++i) blocks.push_back(BlockPool::Take(40));
        for (void* b : blocks) BlockPool::Give(b, 40);
        kept = BlockPool::KeptOnThisThread();
    }).join();
    EXPECT_EQ(kept, BlockPool::KeepPerClass);
}

namespace {
// Counts its live copies, so a call destroyed twice or never shows.
struct Tally {
    int live = 0;
    int runs = 0;
};
struct Counted {
    Tally* tally;
    explicit Counted(Tally* t) : tally(t) { ++tally->live; }
    Counted(const Counted& o) : tally(o.tally) { ++tally->live; }
    Counted(Counted&& o) noexcept : tally(o.tally) { ++tally->live; }
    ~Counted() { --tally->live; }
};
} // namespace

TEST(DeferredCalls, SmallAndLargeCallsRunInOrderOnceAndAreDestroyedOnce) {
    Deferred::FlushDeferred();
    Tally tally;
    std::vector<std::string> order;
    {
        Counted small(&tally);
        CallDeferred([c = small, &order] { order.push_back("small"); ++c.tally->runs; });
        // Captures well past the inline room go to the heap, and still run in their turn.
        std::array<char, 200> bulk{};
        bulk[199] = 'x';
        CallDeferred([c = small, bulk, &order] { order.push_back(std::string("large ") + bulk[199]); ++c.tally->runs; });
        // Move-only captures are allowed.
        CallDeferred([p = std::make_unique<int>(7), &order] { order.push_back("unique " + std::to_string(*p)); });
        // A plain std::function still converts; an empty one is no call at all.
        std::function<void()> fn = [&order] { order.push_back("function"); };
        CallDeferred(fn);
        CallDeferred(std::function<void()>{});
        CallDeferred(nullptr);
    }
    EXPECT_EQ(Deferred::PendingCount(), 4u);
    EXPECT_EQ(tally.live, 2) << "the queued calls hold their captures";
    Deferred::FlushDeferred();
    EXPECT_EQ(order, (std::vector<std::string>{"small", "large x", "unique 7", "function"}));
    EXPECT_EQ(tally.runs, 2);
    EXPECT_EQ(tally.live, 0) << "each capture destroyed once, after its call";
}

TEST(DeferredCalls, ManyQueuedCallsSurviveTheRingGrowingAndShutdownDropsThem) {
    Deferred::FlushDeferred();
    Tally tally;
    std::vector<int> ran;
    for (int i = 0; i < 300; ++i) CallDeferred([c = Counted(&tally), i, &ran] { ran.push_back(i); });
    EXPECT_EQ(tally.live, 300);
    Deferred::FlushDeferred();
    ASSERT_EQ(ran.size(), 300u);
    for (int i = 0; i < 300; ++i) EXPECT_EQ(ran[std::size_t(i)], i);
    EXPECT_EQ(tally.live, 0);

    for (int i = 0; i < 5; ++i) CallDeferred([c = Counted(&tally), &ran] { ran.push_back(-1); });
    Deferred::Shutdown();
    EXPECT_EQ(tally.live, 0) << "dropped calls are destroyed, not leaked";
    CallDeferred([c = Counted(&tally), &ran] { ran.push_back(-2); });
    EXPECT_EQ(tally.live, 0) << "refused after shutdown";
    Deferred::Restart();
    Deferred::FlushDeferred();
    EXPECT_EQ(ran.size(), 300u);
}

// A mass kill posts thousands of calls in one frame; once they have run, the queue keeps room
// for an ordinary frame's calls only, and a call posted from a running call still runs.
TEST(DeferredCalls, ABurstOfCallsLeavesNoBurstSizedQueueBehind) {
    Deferred::FlushDeferred();
    Deferred::FlushNextFrame();
    int ran = 0;
    for (int i = 0; i < 10'000; ++i) CallDeferred([&ran] { ++ran; });
    EXPECT_GE(Deferred::QueueCapacity(), 10'000u);
    CallDeferred([&ran] { CallDeferred([&ran] { ran += 100; }); });
    Deferred::FlushDeferred();
    EXPECT_EQ(ran, 10'100);
    EXPECT_EQ(Deferred::PendingCount(), 0u);
    EXPECT_LE(Deferred::QueueCapacity(), 2 * 1024u);
    // Ordinary frames keep their room: no shrinking and growing again every frame.
    for (int i = 0; i < 500; ++i) CallDeferred([&ran] { ++ran; });
    Deferred::FlushDeferred();
    const std::size_t room = Deferred::QueueCapacity();
    EXPECT_GE(room, 500u);
    for (int i = 0; i < 500; ++i) CallDeferred([&ran] { ++ran; });
    Deferred::FlushDeferred();
    EXPECT_EQ(Deferred::QueueCapacity(), room);
}

// A busy moment can grow a queue without leaving it empty at the end of a pass: a burst below the
// size an emptied queue drops at once, and a next-frame queue some caller keeps posting to every
// frame. A stretch of quiet frames brings both back to an ordinary frame's room, and nothing
// posted meanwhile is lost or run out of turn.
TEST(DeferredCalls, AQueueGrownByABusyMomentShrinksOverQuietFrames) {
    Deferred::FlushDeferred();
    Deferred::FlushNextFrame();
    struct Ticker {
        std::vector<int>* seen;
        int n;
        bool* stop;
        void operator()() const {
            seen->push_back(n);
            if (!*stop) CallNextFrame(Ticker{seen, n + 1, stop});
        }
    };
    std::vector<int> ticks, bursts;
    bool stop = false;
    CallNextFrame(Ticker{&ticks, 0, &stop});
    for (int i = 0; i < 900; ++i) {
        CallDeferred([&bursts, i] { bursts.push_back(i); });
        CallNextFrame([&bursts, i] { bursts.push_back(1000 + i); });
    }
    Deferred::FlushDeferred();
    Deferred::FlushNextFrame();
    const std::size_t busy = Deferred::QueueCapacity();
    EXPECT_GE(busy, 2 * 900u);
    ASSERT_EQ(bursts.size(), 1800u);
    for (int i = 0; i < 900; ++i) {
        EXPECT_EQ(bursts[std::size_t(i)], i);
        EXPECT_EQ(bursts[std::size_t(900 + i)], 1000 + i);
    }
    int quiet = 0;
    for (int frame = 0; frame < 1300; ++frame) {
        Deferred::FlushNextFrame();
        for (int i = 0; i < 5; ++i) CallDeferred([&quiet] { ++quiet; });
        Deferred::FlushDeferred();
    }
    EXPECT_EQ(quiet, 5 * 1300);
    EXPECT_EQ(Deferred::PendingCount(), 1u) << "the ticker waits for the next frame";
    EXPECT_LE(Deferred::QueueCapacity(), 2 * 64u) << "after a busy moment of " << busy;
    stop = true;
    Deferred::FlushNextFrame();
    ASSERT_EQ(ticks.size(), 1302u);
    for (std::size_t i = 0; i < ticks.size(); ++i) EXPECT_EQ(ticks[i], int(i));
}

// A parent that lost thousands of children (a mass kill) keeps room for about those it still
// has, not for the crowd, and still names and finds the children added afterwards.
TEST(NodeChildren, AParentThatLostACrowdKeepsNoRoomForItAndStillNamesItsChildren) {
    const auto inUse = [] { return std::size_t(mallinfo2().uordblks); };
    const auto crowd = [](Node& parent) {
        std::vector<Node*> children;
        for (int i = 0; i < 5000; ++i) children.push_back(parent.AddNew<Node>("Creature"));
        for (Node* child : children) EXPECT_NE(parent.RemoveChild(child), nullptr);
    };
    // Once first, so that whatever the engine keeps for reuse is kept before measuring.
    {
        Node warm("warm");
        crowd(warm);
    }
    const std::size_t before = inUse();
    auto parent = std::make_unique<Node>("field");
    crowd(*parent);
    const std::size_t held = inUse() - std::min(inUse(), before);
    EXPECT_LT(held, 100'000u) << "a parent of none still holds that much";
    for (int i = 0; i < 300; ++i) parent->AddNew<Node>("Creature");
    ASSERT_EQ(parent->GetChildCount(), 300u);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < 300; ++i) {
        Node* child = parent->GetChild(i);
        names.push_back(child->GetName());
        EXPECT_EQ(parent->GetNodeOrNull(child->GetName()), child) << child->GetName();
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end()) << "names stay unique";
    Node* renamed = parent->GetChild(5);
    const std::string old = renamed->GetName();
    renamed->SetName("Boss");
    EXPECT_EQ(parent->GetNodeOrNull("Boss"), renamed);
    EXPECT_EQ(parent->GetNodeOrNull(old), nullptr);
}

// A pickup's bounce is made and killed again and again between two frames: the killed tweens
// are let go before the next frame, while a live tween keeps running in its place in the order.
TEST(TweenReuse, TweensKilledBetweenFramesAreLetGoAndTheLiveOnesKeepTheirOrder) {
    SceneTree tree;
    auto* node = tree.GetRoot()->AddNew<Node>("N");
    std::vector<std::string> order;
    auto first = node->CreateTween();
    first->TweenCallback([&] { order.push_back("first"); });
    std::weak_ptr<Tween> firstKilled;
    for (int i = 0; i < 500; ++i) {
        auto t = node->CreateTween();
        t->TweenMethod([](const Variant&) {}, 0.0, 1.0, 1.0);
        t->Kill();
        if (i == 0) firstKilled = t;
    }
    auto last = node->CreateTween();
    last->TweenCallback([&] { order.push_back("last"); });
    EXPECT_TRUE(firstKilled.expired()) << "let go before any frame";
    EXPECT_LT(tree.GetTweenCount(), 100u);
    tree.Step(0.1); // the frame they were made in
    tree.Step(0.1);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "last"}));
    EXPECT_EQ(tree.GetTweenCount(), 0u);
}
