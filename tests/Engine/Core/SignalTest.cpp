#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Core/Signal.h"

using namespace Engine;

namespace {
struct Receiver : Object {
    std::vector<int> got;
    void OnValue(int v) { got.push_back(v); }
};
} // namespace

TEST(Signal, CallsReceiversInConnectionOrder) {
    Signal<int> signal;
    std::string order;
    signal.Connect([&](int) { order += "a"; });
    signal.Connect([&](int) { order += "b"; });
    signal.Connect([&](int) { order += "c"; });
    signal.Emit(1);
    EXPECT_EQ(order, "abc");
}

TEST(Signal, ConnectionDiesWithReceiver) {
    Signal<int> signal;
    auto r = std::make_unique<Receiver>();
    signal.Connect(r.get(), &Receiver::OnValue);
    signal.Emit(1);
    EXPECT_EQ(r->got, std::vector<int>{1});
    r.reset();
    signal.Emit(2); // would be a use-after-free under the sanitizer build
    EXPECT_EQ(signal.GetConnectionCount(), 0u);
}

TEST(Signal, SafeAgainstChangesDuringEmission) {
    Signal<> signal;
    int calls = 0, late = 0;
    Connection second;
    signal.Connect([&] {
        ++calls;
        second.Disconnect();
        signal.Connect([&] { ++late; });
    });
    second = signal.Connect([&] { ++calls; });
    signal.Emit();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(late, 0);
    signal.Emit();
    EXPECT_EQ(late, 1);
}

TEST(Signal, EmitterDestroyedDuringEmission) {
    auto signal = std::make_unique<Signal<>>();
    int after = 0;
    signal->Connect([&] { signal.reset(); });
    signal->Connect([&] { ++after; });
    signal->Emit();
    EXPECT_EQ(after, 0); // the second connection died with its signal
}

TEST(Signal, EmitterDestroyedInsideANestedEmissionLivesUntilTheOuterOneEnds) {
    auto signal = std::make_unique<Signal<int>>();
    std::vector<int> calls;
    Connection last;
    signal->Connect([&](int depth) {
        calls.push_back(depth);
        if (depth == 0) signal->Emit(1); // the inner emission destroys the signal
        else signal.reset();
    });
    last = signal->Connect([&](int depth) { calls.push_back(10 + depth); });
    Signal<int>* emitter = signal.get();
    emitter->Emit(0);
    EXPECT_EQ(calls, (std::vector<int>{0, 1}));
    EXPECT_FALSE(last.IsConnected());
    EXPECT_FALSE(last.Disconnect());
}

TEST(Signal, OneShotAndDeferredFlags) {
    SceneTree tree; // deferred calls run while a tree exists
    Signal<int> signal;
    std::vector<std::string> log;
    signal.Connect([&](int v) { log.push_back("once" + std::to_string(v)); }, ConnectOneShot);
    signal.Connect([&](int v) { log.push_back("later" + std::to_string(v)); }, ConnectDeferred);
    signal.Emit(1);
    signal.Emit(2);
    EXPECT_EQ(log, (std::vector<std::string>{"once1"}));
    Deferred::FlushDeferred();
    EXPECT_EQ(log, (std::vector<std::string>{"once1", "later1", "later2"}));
}

TEST(Signal, DisconnectByMethodAndIsConnected) {
    Signal<int> signal;
    Receiver r;
    signal.Connect(&r, &Receiver::OnValue);
    EXPECT_TRUE(signal.IsConnected(&r, &Receiver::OnValue));
    EXPECT_TRUE(signal.Disconnect(&r, &Receiver::OnValue));
    EXPECT_FALSE(signal.IsConnected(&r, &Receiver::OnValue));
    signal.Emit(3);
    EXPECT_TRUE(r.got.empty());
}

namespace {
// A receiver whose signal-facing base is not its first base, so a method connect must call it
// through the receiver's own address.
struct Tagged {
    int tag = 7;
};
struct OffsetReceiver : Tagged, Object {
    std::vector<int> got;
    void OnValue(int v) { got.push_back(v * 10 + tag); }
};
} // namespace

// A pooled object's signal is emptied at each return and connected again at the next lease: the
// dropped slots are reused, and a reused slot carries nothing of its last connection.
TEST(Signal, ConnectionsMadeAfterADisconnectKeepNothingOfTheOldOnes) {
    SceneTree tree;
    Signal<int> signal;
    auto first = std::make_unique<Receiver>();
    signal.Connect(first.get(), &Receiver::OnValue, ConnectOneShot);
    signal.Connect([](int) {}, ConnectDeferred);
    signal.DisconnectAll();
    Deferred::FlushDeferred();

    Receiver second;
    OffsetReceiver third;
    std::string order;
    signal.Connect(&second, &Receiver::OnValue);
    signal.Connect([&](int) { order += "lambda"; });
    signal.Connect(&third, &OffsetReceiver::OnValue);
    signal.Emit(1);
    signal.Emit(2);
    // Neither one-shot nor the old receiver: both reach the new receivers, in connection order.
    EXPECT_EQ(second.got, (std::vector<int>{1, 2}));
    EXPECT_EQ(third.got, (std::vector<int>{17, 27}));
    EXPECT_EQ(order, "lambdalambda");
    EXPECT_TRUE(first->got.empty());
    EXPECT_FALSE(signal.IsConnected(first.get(), &Receiver::OnValue));
    EXPECT_TRUE(signal.IsConnected(&third, &OffsetReceiver::OnValue));
    Deferred::FlushDeferred();
    EXPECT_EQ(order, "lambdalambda") << "no deferred call from the dropped connection";

    // A method connected one-shot and deferred is called once, at the end of the frame.
    signal.DisconnectAll();
    signal.Connect(&third, &OffsetReceiver::OnValue, ConnectOneShot | ConnectDeferred);
    signal.Emit(3);
    signal.Emit(4);
    EXPECT_EQ(third.got.size(), 2u);
    Deferred::FlushDeferred();
    EXPECT_EQ(third.got, (std::vector<int>{17, 27, 37}));
    // A reused slot still dies with its receiver.
    {
        Receiver gone;
        signal.Connect(&gone, &Receiver::OnValue);
    }
    signal.Emit(5);
    EXPECT_EQ(signal.GetConnectionCount(), 0u);
}

// The deferred queue runs its calls in posting order also once its storage wraps around.
TEST(Signal, DeferredCallsKeepTheirOrderAcrossManyFrames) {
    SceneTree tree;
    // Each call numbered as it is posted; some post another while the queue runs, so the ring's
    // head and tail wrap around its storage. First in, first out means they run in number order.
    std::vector<int> ran;
    int next = 0;
    std::function<void(int)> post = [&](int n) {
        CallDeferred([&, n] {
            ran.push_back(n);
            if (n % 3 == 0 && next < 2000) post(next++);
        });
    };
    for (int frame = 0; frame < 5; ++frame) {
        for (int i = 0; i < 50 + frame * 37; ++i) post(next++);
        Deferred::FlushDeferred();
    }
    ASSERT_EQ(ran.size(), static_cast<std::size_t>(next));
    for (int i = 0; i < next; ++i) EXPECT_EQ(ran[static_cast<std::size_t>(i)], i);
}

// One-shot and deferred connections among plain ones, with a receiver that emits again from
// inside the emission: the plain ones are called at every emission in connection order, each
// one-shot one once (at the first emission that reaches it, the nested one here), and the
// deferred one at the end of the frame, once per emission, with that emission's value.
TEST(Signal, FlaggedConnectionsAmongPlainOnesKeepTheirTurns) {
    SceneTree tree;
    Signal<int> signal;
    Receiver method, once;
    std::vector<std::string> log;
    const auto note = [&](const char* who, int v) { log.push_back(who + std::to_string(v)); };
    signal.Connect([&](int v) {
        note("a", v);
        if (v == 1) signal.Emit(2);
    });
    signal.Connect(&once, &Receiver::OnValue, ConnectOneShot);
    signal.Connect([&](int v) { note("o", v); }, ConnectOneShot);
    signal.Connect([&](int v) { note("d", v); }, ConnectDeferred);
    signal.Connect(&method, &Receiver::OnValue);
    signal.Connect([&](int v) { note("z", v); });
    signal.Emit(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2", "o2", "z2", "z1"}));
    EXPECT_EQ(once.got, std::vector<int>{2});
    EXPECT_EQ(method.got, (std::vector<int>{2, 1}));
    signal.Emit(3);
    EXPECT_EQ(once.got, std::vector<int>{2});
    EXPECT_EQ(method.got, (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(signal.GetConnectionCount(), 4u);
    log.clear();
    Deferred::FlushDeferred();
    EXPECT_EQ(log, (std::vector<std::string>{"d2", "d1", "d3"}));
}
