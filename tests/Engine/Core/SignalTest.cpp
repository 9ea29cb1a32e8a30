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
