#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Core/Timer.h"
#include "Engine/Core/Tween.h"

using namespace Engine;

namespace {

std::vector<std::string>* g_Log = nullptr;

struct Probe : Node {
    explicit Probe(std::string n) : Node(std::move(n)) {}
    double lastDelta = 0.0;
    int processCalls = 0;
    int physicsCalls = 0;
    void EnterTree() override { g_Log->push_back("enter " + GetName()); }
    void Ready() override { g_Log->push_back("ready " + GetName()); }
    void ExitTree() override { g_Log->push_back("exit " + GetName()); }
    void Process(double d) override {
        lastDelta = d;
        ++processCalls;
        g_Log->push_back("process " + GetName());
    }
    void PhysicsProcess(double) override { ++physicsCalls; }
};

class SceneTreeTest : public ::testing::Test {
protected:
    void SetUp() override { g_Log = &log; }
    void TearDown() override { g_Log = nullptr; }
    std::vector<std::string> log;
};

} // namespace

TEST_F(SceneTreeTest, NotificationOrder) {
    SceneTree tree;
    auto* a = new Probe("A");
    a->AddNew<Probe>("B")->AddNew<Probe>("C");
    a->AddNew<Probe>("D");
    tree.GetRoot()->AddChild(a);
    EXPECT_EQ(log, (std::vector<std::string>{"enter A", "enter B", "enter C", "enter D", "ready C", "ready B", "ready D",
                                             "ready A"}));
    log.clear();
    auto owned = tree.GetRoot()->RemoveChild(a);
    EXPECT_EQ(log, (std::vector<std::string>{"exit D", "exit C", "exit B", "exit A"}));
    log.clear();
    // Ready runs once per node unless asked again.
    tree.GetRoot()->AddChild(std::move(owned));
    EXPECT_EQ(std::count(log.begin(), log.end(), "ready A"), 0);
    auto again = tree.GetRoot()->RemoveChild(a);
    a->RequestReady();
    log.clear();
    tree.GetRoot()->AddChild(std::move(again));
    EXPECT_EQ(std::count(log.begin(), log.end(), "ready A"), 1);
}

TEST_F(SceneTreeTest, ProcessOrderByPriorityThenTreeOrder) {
    SceneTree tree;
    auto* a = tree.GetRoot()->AddNew<Probe>("A");
    auto* b = a->AddNew<Probe>("B");
    auto* c = tree.GetRoot()->AddNew<Probe>("C");
    for (Probe* p : {a, b, c}) p->SetProcess(true);
    c->SetProcessPriority(-1);
    log.clear();
    tree.Step(1.0 / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"process C", "process A", "process B"}));
}

TEST_F(SceneTreeTest, PauseAndProcessModeTable) {
    struct Case {
        ProcessMode parent, child;
        bool paused, runs;
    };
    const Case cases[] = {
        {ProcessMode::Inherit, ProcessMode::Inherit, false, true},
        {ProcessMode::Inherit, ProcessMode::Inherit, true, false},
        {ProcessMode::Pausable, ProcessMode::Inherit, true, false},
        {ProcessMode::WhenPaused, ProcessMode::Inherit, true, true},
        {ProcessMode::WhenPaused, ProcessMode::Inherit, false, false},
        {ProcessMode::Always, ProcessMode::Inherit, true, true},
        {ProcessMode::Always, ProcessMode::Pausable, true, false},
        {ProcessMode::Disabled, ProcessMode::Inherit, false, false},
        {ProcessMode::Disabled, ProcessMode::Always, true, true},
        {ProcessMode::Pausable, ProcessMode::WhenPaused, true, true},
    };
    for (const Case& c : cases) {
        SceneTree tree;
        auto* parent = tree.GetRoot()->AddNew<Probe>("P");
        auto* child = parent->AddNew<Probe>("C");
        parent->SetProcessMode(c.parent);
        child->SetProcessMode(c.child);
        child->SetProcess(true);
        child->SetPhysicsProcess(true);
        auto* timer = child->AddNew<Timer>();
        timer->SetWaitTime(0.01);
        timer->SetOneShot(true);
        int fired = 0;
        timer->Timeout.Connect([&] { ++fired; });
        timer->Start();
        tree.SetPaused(c.paused);
        tree.Step(1.0 / 30);
        EXPECT_EQ(child->processCalls > 0, c.runs) << int(c.parent) << "/" << int(c.child) << " paused " << c.paused;
        EXPECT_EQ(child->physicsCalls > 0, c.runs);
        EXPECT_EQ(fired > 0, c.runs);
    }
}

TEST_F(SceneTreeTest, PhysicsTicksFollowRealTime) {
    struct Case {
        int rate;
        std::vector<double> frames;
        int ticks;
    };
    const Case cases[] = {
        {60, {1.0 / 60, 1.0 / 60, 1.0 / 60}, 3},
        {60, {1.0 / 120, 1.0 / 120, 1.0 / 120, 1.0 / 120}, 2},
        {60, {1.0 / 30}, 2},
        {30, {1.0 / 60, 1.0 / 60, 1.0 / 60, 1.0 / 60}, 2},
        {30, {0.1}, 3},
        {60, {1.0}, 8}, // capped per frame, the excess is dropped
        {60, {1.0, 1.0 / 60}, 9},
    };
    for (const Case& c : cases) {
        SceneTree tree;
        ASSERT_TRUE(tree.SetPhysicsTicksPerSecond(c.rate));
        auto* p = tree.GetRoot()->AddNew<Probe>("P");
        p->SetPhysicsProcess(true);
        for (double f : c.frames) tree.Step(f);
        EXPECT_EQ(p->physicsCalls, c.ticks) << "rate " << c.rate;
    }
}

TEST_F(SceneTreeTest, TimeScaleAppliesToProcessTimersAndTweens) {
    SceneTree tree;
    ASSERT_TRUE(tree.SetTimeScale(3.0));
    double physicsDelta = 0.0;
    tree.PhysicsTicked.Connect([&](double d) { physicsDelta = d; });
    auto* p = tree.GetRoot()->AddNew<Probe>("P");
    p->SetProcess(true);
    auto* scaled = tree.GetRoot()->AddNew<Timer>();
    auto* real = tree.GetRoot()->AddNew<Timer>();
    real->SetIgnoreTimeScale(true);
    for (Timer* t : {scaled, real}) {
        t->SetOneShot(true);
        t->Start(3.0);
    }
    int scaledAt = -1, realAt = -1, frame = 0;
    scaled->Timeout.Connect([&] { scaledAt = frame; });
    real->Timeout.Connect([&] { realAt = frame; });
    double value = 0.0;
    auto tween = tree.CreateTween();
    tween->TweenMethod([&](const Variant& v) { value = VariantToDouble(v); }, 0.0, 30.0, 3.0);
    double valueAtFrame9 = -1.0;
    // 0.125 s frames are exact in binary, so the expected frames are exact too.
    for (frame = 1; frame <= 24; ++frame) {
        tree.Step(0.125);
        if (frame == 5) valueAtFrame9 = value; // 4 frames of tween time: 1.5 s of 3 s
    }
    EXPECT_DOUBLE_EQ(p->lastDelta, 0.125 * 3.0);
    EXPECT_NEAR(physicsDelta, 3.0 / 60.0, 1e-12); // a 60 Hz tick at speed 3 advances 0.05 s
    EXPECT_EQ(scaledAt, 8);                        // 1 s of real time is 3 s of game time
    EXPECT_EQ(realAt, 24);
    EXPECT_DOUBLE_EQ(valueAtFrame9, 15.0);
    EXPECT_DOUBLE_EQ(value, 30.0);
    EXPECT_FALSE(tree.SetTimeScale(0.0));
    EXPECT_FALSE(tree.SetTimeScale(-1.0));
    EXPECT_DOUBLE_EQ(tree.GetTimeScale(), 3.0);
}

TEST_F(SceneTreeTest, QueuedFreeHappensAtFrameEndAndReceiversDie) {
    SceneTree tree;
    auto* a = tree.GetRoot()->AddNew<Probe>("A");
    WeakRef<Node> ref(a);
    Signal<> ping;
    int calls = 0;
    ping.Connect(a, [&] { ++calls; });
    a->SetProcess(true);
    a->QueueFree();
    a->QueueFree(); // harmless twice
    EXPECT_TRUE(ref.IsValid());
    EXPECT_TRUE(ref.IsQueuedForDeletion());
    tree.Step(1.0 / 60); // still processed this frame, freed at its end
    EXPECT_FALSE(ref.IsValid());
    ping.Emit();
    EXPECT_EQ(calls, 0);
    tree.Step(1.0 / 60);
}

// A node that, leaving the tree, takes its child out and queues it for freeing (as a body
// hands back a sprite of its own).
struct DropsChildOnExit : Node {
    DropsChildOnExit() : Node("Dropper") {}
    Node* child = nullptr;
    void ExitTree() override {
        if (!child) return;
        std::unique_ptr<Node> detached = RemoveChild(child);
        child = nullptr;
        detached.release()->QueueFree();
    }
};

TEST_F(SceneTreeTest, NodesQueuedForFreeingWhileTheTreeShutsDownAreFreed) {
    WeakRef<Node> ref;
    {
        SceneTree tree;
        auto* dropper = tree.GetRoot()->AddNew<DropsChildOnExit>();
        dropper->child = dropper->AddNew<Probe>("child");
        ref = WeakRef<Node>(dropper->child);
        tree.Step(1.0 / 60);
        tree.Shutdown();
        EXPECT_FALSE(ref.IsValid()) << "the detached child is freed, not left behind with the queue";
    }
    EXPECT_FALSE(ref.IsValid());
}

TEST_F(SceneTreeTest, PooledChildIsDetachedNotFreedWithItsParent) {
    SceneTree tree;
    auto pooled = std::make_unique<Probe>("Pooled");
    pooled->SetPooled(true);
    auto* parent = tree.GetRoot()->AddNew<Probe>("World");
    parent->AddChild(pooled.get());
    parent->QueueFree();
    tree.Step(1.0 / 60);
    EXPECT_EQ(pooled->GetParent(), nullptr);
    EXPECT_FALSE(pooled->IsInsideTree());
    EXPECT_NE(tree.GetRoot()->AddChild(pooled.get()), nullptr); // reused in the next world
    tree.GetRoot()->RemoveChild(pooled.get());
}

TEST_F(SceneTreeTest, RefusesBadHierarchyChanges) {
    SceneTree tree;
    auto* a = tree.GetRoot()->AddNew<Node>("A");
    auto* b = a->AddNew<Node>("B");
    EXPECT_EQ(b->AddChild(a), nullptr);                  // an ancestor
    EXPECT_EQ(a->AddChild(a), nullptr);                  // itself
    EXPECT_EQ(tree.GetRoot()->AddChild(b), nullptr);     // already has a parent
    EXPECT_EQ(b->GetParent(), a);
    EXPECT_EQ(tree.GetRoot()->GetNode("A/B"), b);
    EXPECT_EQ(b->GetNode("../B"), b);
    EXPECT_EQ(tree.GetRoot()->GetNode("A/Missing", true), nullptr);
    EXPECT_EQ(b->GetNode("/root/A"), a);
    auto* dup = a->AddNew<Node>("B");
    EXPECT_NE(dup->GetName(), "B"); // names stay unique among siblings
    EXPECT_FALSE(tree.SetPhysicsTicksPerSecond(0));
    EXPECT_FALSE(tree.SetPhysicsTicksPerSecond(-30));
}

TEST_F(SceneTreeTest, CallNextFrameRunsAtStartOfNextProcess) {
    SceneTree tree;
    auto* p = tree.GetRoot()->AddNew<Probe>("P");
    p->SetProcess(true);
    bool posted = false;
    tree.ProcessFrame.Connect([&](double) {
        if (posted) return;
        posted = true;
        CallNextFrame([&] { log.push_back("next"); });
        CallDeferred([&] { log.push_back("deferred"); });
    });
    log.clear();
    tree.Step(1.0 / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"process P", "deferred"}));
    log.clear();
    tree.Step(1.0 / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"next", "process P"}));
}

// Ordinary wait times fire on the first frame at which their time has passed, although the
// sum of the frame deltas only comes near the wait time in floating point.
TEST(TimerTest, TimersFireOnTheFrameTheirTimePasses) {
    struct Case {
        double wait, fps, speed;
        int frame;
    };
    const Case cases[] = {
        {0.5, 60, 1, 30}, {1.0, 60, 1, 60}, {3.0, 60, 1, 180}, {1.0, 30, 1, 30}, {3.0, 60, 3, 60}, {0.1, 60, 1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wait << " s at " << c.fps << " fps, speed " << c.speed);
        SceneTree tree;
        ASSERT_TRUE(tree.SetTimeScale(c.speed));
        int frame = 0;
        int idleAt = -1, physicsAt = -1, treeAt = -1, treePhysicsAt = -1;
        auto* idle = tree.GetRoot()->AddNew<Timer>();
        auto* physics = tree.GetRoot()->AddNew<Timer>();
        physics->SetProcessCallback(Timer::ProcessCallback::Physics);
        for (Timer* t : {idle, physics}) {
            t->SetOneShot(true);
            t->Start(c.wait);
        }
        idle->Timeout.Connect([&] { idleAt = frame; });
        physics->Timeout.Connect([&] { physicsAt = frame; });
        tree.CreateTimer(c.wait)->Timeout.Connect([&] { treeAt = frame; });
        tree.CreateTimer(c.wait, true, true)->Timeout.Connect([&] { treePhysicsAt = frame; });
        for (frame = 1; frame <= c.frame + 5; ++frame) tree.Step(1.0 / c.fps);
        EXPECT_EQ(idleAt, c.frame);
        EXPECT_EQ(physicsAt, c.frame);
        EXPECT_EQ(treeAt, c.frame);
        EXPECT_EQ(treePhysicsAt, c.frame);
    }
}

TEST(TimerTest, RepeatingTimerKeepsItsRhythmForAnHour) {
    SceneTree tree;
    auto* timer = tree.GetRoot()->AddNew<Timer>();
    timer->Start(0.1);
    int fired = 0, frame = 0, wrongFrames = 0;
    timer->Timeout.Connect([&] {
        ++fired;
        wrongFrames += frame % 6 != 0; // every sixth frame, never one early or late
    });
    for (frame = 1; frame <= 60 * 3600; ++frame) tree.Step(1.0 / 60);
    EXPECT_EQ(fired, 36000);
    EXPECT_EQ(wrongFrames, 0);
}

TEST(TweenTest, ValuesAtFixedFractions) {
    struct Case {
        TransitionType trans;
        EaseType ease;
        double t, expected;
    };
    const Case cases[] = {
        {TransitionType::Linear, EaseType::In, 0.25, 0.25},
        {TransitionType::Quad, EaseType::In, 0.5, 0.25},
        {TransitionType::Quad, EaseType::Out, 0.5, 0.75},
        {TransitionType::Cubic, EaseType::InOut, 0.25, 0.0625},
        {TransitionType::Sine, EaseType::Out, 1.0 / 3.0, 0.5},
        {TransitionType::Expo, EaseType::In, 1.0, 1.0},
        {TransitionType::Circ, EaseType::In, 0.6, 0.2},
        {TransitionType::Back, EaseType::In, 0.0, 0.0},
        {TransitionType::Bounce, EaseType::Out, 1.0, 1.0},
        {TransitionType::Elastic, EaseType::Out, 0.0, 0.0},
        {TransitionType::Spring, EaseType::Out, 1.0, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EaseValue(c.trans, c.ease, c.t), c.expected, 1e-9) << int(c.trans) << "/" << int(c.ease);
    EXPECT_LT(EaseValue(TransitionType::Back, EaseType::In, 0.2), 0.0); // back overshoots
}

// Interior values of the curves that overshoot or oscillate, at 0.3 and 0.7 in every ease.
// Out is 1 - In(1 - t); InOut runs In on the first half and Out on the second, each scaled to
// half the range; OutIn the other way round. The numbers were worked out apart from the code
// from the curves' formulas: expo 2^(10t - 10); back 2.70158 t^3 - 1.70158 t^2; elastic
// -2^(10t - 10) sin((10t - 10.75) 2pi/3); bounce 1 - the four-parabola bounce of 1 - t;
// spring cos(4.5 pi (1 - t)) e^(-6 (1 - t)).
TEST(TweenTest, InteriorValuesOfTheLivelyCurves) {
    using T = TransitionType;
    using E = EaseType;
    struct Case {
        TransitionType trans;
        EaseType ease;
        double at03, at07;
    };
    const Case cases[] = {
        {T::Expo, E::In, 0.0078125, 0.125}, // 2^-7, 2^-3
        {T::Expo, E::Out, 0.875, 0.9921875},
        {T::Expo, E::InOut, 0.03125, 0.96875},
        {T::Expo, E::OutIn, 0.4921875, 0.5078125},
        {T::Back, E::In, -0.08019954, 0.09286774},
        {T::Back, E::Out, 0.90713226, 1.08019954},
        {T::Back, E::InOut, -0.01451376, 1.01451376},
        {T::Back, E::OutIn, 0.54967584, 0.45032416},
        {T::Elastic, E::In, -0.00390625, 0.125}, // -2^-7 sin(5pi/6), -2^-3 sin(-5pi/2)
        {T::Elastic, E::Out, 0.875, 1.00390625},
        {T::Elastic, E::InOut, -0.015625, 1.015625},
        {T::Elastic, E::OutIn, 0.4921875, 0.5078125},
        {T::Bounce, E::In, 0.069375, 0.319375},
        {T::Bounce, E::Out, 0.680625, 0.930625},
        {T::Bounce, E::InOut, 0.045, 0.955},
        {T::Bounce, E::OutIn, 0.38625, 0.61375},
        {T::Spring, E::In, -0.013361156781013517, -0.075044124870109558},
        {T::Spring, E::Out, 1.0750441248701095, 1.0133611567810135},
        {T::Spring, E::InOut, 0.036696182953023675, 0.96330381704697632},
        {T::Spring, E::OutIn, 0.50803024054612567, 0.49196975945387433},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "transition " << int(c.trans) << ", ease " << int(c.ease));
        EXPECT_NEAR(EaseValue(c.trans, c.ease, 0.3), c.at03, 1e-12);
        EXPECT_NEAR(EaseValue(c.trans, c.ease, 0.7), c.at07, 1e-12);
    }
}

TEST(TweenTest, SequenceParallelLoopsAndProperties) {
    SceneTree tree;
    auto* node = tree.GetRoot()->AddNew<Node>("N");
    double a = 0, b = 0;
    int callbacks = 0;
    auto tween = node->CreateTween();
    tween->TweenMethod([&](const Variant& v) { a = VariantToDouble(v); }, 0.0, 10.0, 1.0);
    tween->Parallel().TweenMethod([&](const Variant& v) { b = VariantToDouble(v); }, 0.0, 1.0, 0.5);
    tween->TweenCallback([&] { ++callbacks; });
    tween->SetLoops(2);
    int finished = 0;
    tween->Finished.Connect([&] { ++finished; });
    tree.Step(0.25); // start frame
    tree.Step(0.25);
    EXPECT_DOUBLE_EQ(a, 2.5);
    EXPECT_DOUBLE_EQ(b, 0.5);
    tree.Step(0.75);
    EXPECT_EQ(callbacks, 1);
    tree.Step(1.0);
    EXPECT_EQ(callbacks, 2);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(tree.GetTweenCount(), 0u);
}

TEST(TweenTest, BoundTweenDiesWithItsNode) {
    SceneTree tree;
    auto* node = tree.GetRoot()->AddNew<Node>("N");
    double v = 0;
    auto tween = node->CreateTween();
    tween->TweenMethod([&](const Variant& x) { v = VariantToDouble(x); }, 0.0, 1.0, 1.0);
    tree.Step(0.1);
    node->QueueFree();
    tree.Step(0.1);
    tree.Step(0.1);
    EXPECT_FALSE(tween->IsValid());
}

TEST(RandomGeneratorTest, RestoringSeedAndStateContinuesTheSequence) {
    for (std::uint64_t seed : {1ULL, 42ULL, 0x8000000000000001ULL, ~0ULL}) {
        RandomGenerator g(seed);
        for (int i = 0; i < 17; ++i) g.NextU32();
        const auto savedSeed = g.GetSeed(), savedState = g.GetState();
        std::vector<std::int64_t> expected;
        for (int i = 0; i < 50; ++i) expected.push_back(g.RandiRange(-1000, 1000));
        RandomGenerator h(7);
        h.SetSeed(savedSeed);
        h.SetState(savedState);
        std::vector<std::int64_t> got;
        for (int i = 0; i < 50; ++i) got.push_back(h.RandiRange(-1000, 1000));
        EXPECT_EQ(got, expected);
    }
    RandomGenerator g(3);
    for (int i = 0; i < 1000; ++i) {
        const auto v = g.RandiRange(5, 1);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 5);
        const double f = g.Randf();
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
    }
}

TEST(DeferredConcurrency, CallsFromEightThreadsRunOnTheMainThreadAtFrameEnd) {
    SceneTree tree;
    const auto mainId = std::this_thread::get_id();
    int ran = 0;
    bool allOnMain = true;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i)
                CallDeferred([&] {
                    ++ran;
                    allOnMain = allOnMain && std::this_thread::get_id() == mainId;
                });
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(ran, 0);
    tree.Step(1.0 / 60);
    EXPECT_EQ(ran, 800);
    EXPECT_TRUE(allOnMain);
}

TEST(SceneTreeInstance, NewestLiveTreeWhateverTheOrderOfDestruction) {
    auto a = std::make_unique<SceneTree>();
    auto b = std::make_unique<SceneTree>();
    EXPECT_EQ(SceneTree::Instance(), b.get());
    a.reset(); // the older one goes first
    EXPECT_EQ(SceneTree::Instance(), b.get());
    int ran = 0;
    CallDeferred([&] { ++ran; });
    b->Step(1.0 / 60); // b's queue survived a's shutdown
    EXPECT_EQ(ran, 1);
    b.reset();
    EXPECT_EQ(SceneTree::Instance(), nullptr);
}

TEST(NodeNames, SiblingNamesStayUniqueThroughAddsRenamesAndRemovals) {
    Node parent("P");
    auto* a = parent.AddNew<Node>("Unit");
    auto* b = parent.AddNew<Node>("Unit");
    auto* c = parent.AddNew<Node>("Unit");
    EXPECT_EQ(a->GetName(), "Unit");
    EXPECT_EQ(b->GetName(), "Unit2");
    EXPECT_EQ(c->GetName(), "Unit3");
    b->SetName("Other");
    EXPECT_EQ(parent.GetNode("Other", true), b);
    EXPECT_EQ(parent.GetNode("Unit2", true), nullptr);
    auto removed = parent.RemoveChild(a);
    auto* d = parent.AddNew<Node>("Unit");
    EXPECT_EQ(d->GetName(), "Unit"); // the name is free again
    EXPECT_EQ(parent.GetNode("Unit", true), d);
    c->SetName("Unit");
    EXPECT_NE(c->GetName(), "Unit");
    EXPECT_EQ(parent.GetNode(c->GetName(), true), c);
    for (int i = 0; i < 3000; ++i) parent.AddNew<Node>("Pooled"); // one look-up each, not a scan
    EXPECT_EQ(parent.GetChildCount(), 3003u);
}

// A pooled node coming back to a parent where its numbered name was taken meanwhile is numbered
// again from the name it was given ("Projectile2" becomes "Projectile5", not "Projectile22"), in
// its own string's storage; a name given with a number of its own keeps it as the stem.
// A parent's child count is read without closing the holes its children left: through seeded
// adds (at the end and at places), removals from anywhere, moves, frees and hole-closing reads,
// it must be the number of children, and the children the same in the same order.
TEST(NodeChildren, TheChildCountIsTheChildrenLeftWhateverHolesTheyLeft) {
    std::mt19937 random(3571);
    Node parent("parent");
    std::vector<Node*> shadow; // the children as they should be, in order
    int made = 0;
    for (int step = 0; step < 6000; ++step) {
        const unsigned what = random() % 10;
        if (what < 4 || shadow.empty()) {
            auto child = std::make_unique<Node>("c" + std::to_string(made++));
            Node* c = child.get();
            if (what == 0 && !shadow.empty()) {
                const int at = int(random() % shadow.size());
                parent.AddChild(std::move(child), at);
                shadow.insert(shadow.begin() + at, c);
            } else {
                parent.AddChild(std::move(child));
                shadow.push_back(c);
            }
        } else if (what < 8) {
            // Mostly from the front and the middle, so that holes pile up behind the last child.
            const std::size_t at = random() % 3 == 0 ? shadow.size() - 1 : random() % std::max<std::size_t>(1, shadow.size() / 2);
            Node* c = shadow[at];
            if (what == 7) c->Free();
            else (void)parent.RemoveChild(c);
            shadow.erase(shadow.begin() + std::ptrdiff_t(at));
        } else if (what == 8) {
            const std::size_t from = random() % shadow.size(), to = random() % shadow.size();
            parent.MoveChild(shadow[from], int(to));
            Node* c = shadow[from];
            shadow.erase(shadow.begin() + std::ptrdiff_t(from));
            shadow.insert(shadow.begin() + std::ptrdiff_t(to), c);
        } else {
            ASSERT_EQ(parent.GetChildren(), shadow) << step;
        }
        ASSERT_EQ(parent.GetChildCount(), shadow.size()) << step;
    }
    EXPECT_EQ(parent.GetChildren(), shadow);
}

TEST(NodeNames, APooledNodeBackWhereItsNameIsTakenIsNumberedFromTheNameItWasGiven) {
    Node parent("P");
    std::vector<Node*> shots;
    for (int i = 0; i < 3; ++i) {
        auto* n = new Node("MachineGunProjectile");
        n->SetPooled(true);
        parent.AddChild(n);
        shots.push_back(n);
    }
    Node* b = shots[1];
    ASSERT_EQ(b->GetName(), "MachineGunProjectile2");
    std::vector<std::unique_ptr<Node>> squatters;
    const char* storage = nullptr;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        parent.RemoveChild(b);
        // Another node takes the name b had while b is away.
        const std::string held = b->GetName();
        Node* squatter = parent.AddNew<Node>(held);
        ASSERT_EQ(squatter->GetName(), held);
        parent.AddChild(b);
        EXPECT_EQ(b->GetName(), "MachineGunProjectile" + std::to_string(4 + round));
        EXPECT_EQ(parent.GetNode(b->GetName(), true), b);
        EXPECT_EQ(parent.GetNode(held, true), squatter);
        squatters.push_back(parent.RemoveChild(squatter));
        if (round == 10) storage = b->GetName().data();
        if (round > 10) {
            EXPECT_EQ(b->GetName().data(), storage) << "a new string for a number of the same length";
        }
    }
    // Given names with numbers of their own are stems as they stand; so are names set later.
    auto* slot = parent.AddNew<Node>("Slot3");
    auto* other = parent.AddNew<Node>("Slot3");
    EXPECT_EQ(other->GetName(), "Slot32");
    other->SetName("Slot3");
    EXPECT_EQ(other->GetName(), "Slot33");
    auto away = parent.RemoveChild(slot);
    parent.AddNew<Node>("Slot3");
    parent.AddChild(std::move(away));
    EXPECT_EQ(slot->GetName(), "Slot34");
    for (Node* n : shots) n->SetPooled(false);
}

// Timers and effects switch their processing on and off all the time: each switch keeps every
// node processed once a frame, in tree order, however the switches and departures interleave.
TEST_F(SceneTreeTest, SwitchingProcessingOnAndOffKeepsOnePassPerFrameInTreeOrder) {
    SceneTree tree;
    Node* root = tree.GetRoot();
    auto* a = root->AddNew<Probe>("a");
    auto* b = root->AddNew<Probe>("b");
    auto* c = root->AddNew<Probe>("c");
    for (Probe* p : {a, b, c}) p->SetProcess(true);
    const auto frame = [&] {
        log.clear();
        tree.Step(1.0 / 60);
        std::vector<std::string> processed;
        for (const std::string& line : log)
            if (line.rfind("process ", 0) == 0) processed.push_back(line.substr(8));
        return processed;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(frame(), (Names{"a", "b", "c"}));
    b->SetProcess(false);
    EXPECT_EQ(frame(), (Names{"a", "c"}));
    b->SetProcess(true);
    EXPECT_EQ(frame(), (Names{"a", "b", "c"})) << "back on: processed once, in its place";
    b->SetProcess(false);
    b->SetProcess(true);
    b->SetProcess(false);
    b->SetProcess(true);
    EXPECT_EQ(frame(), (Names{"a", "b", "c"}));
    // Off, out of the tree and back in at the end: one pass, at its new place.
    b->SetProcess(false);
    std::unique_ptr<Node> taken = root->RemoveChild(b);
    EXPECT_EQ(frame(), (Names{"a", "c"}));
    root->AddChild(std::move(taken));
    b->SetProcess(true);
    EXPECT_EQ(frame(), (Names{"a", "c", "b"}));
    // Switched on for the first time after the lists were built, with a child of its own.
    auto* d = root->AddNew<Probe>("d");
    auto* e = d->AddNew<Probe>("e");
    e->SetProcess(true);
    EXPECT_EQ(frame(), (Names{"a", "c", "b", "e"}));
    d->SetProcess(true);
    EXPECT_EQ(frame(), (Names{"a", "c", "b", "d", "e"}));
    // Off and freed: never reached again.
    a->SetProcess(false);
    a->Free();
    EXPECT_EQ(frame(), (Names{"c", "b", "d", "e"}));
    EXPECT_EQ(frame(), (Names{"c", "b", "d", "e"}));
}
