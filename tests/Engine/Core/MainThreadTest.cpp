#include <gtest/gtest.h>

#include <thread>

#include "Engine/Core/MainThread.h"
#include "Engine/Core/SceneTree.h"

// The thread that runs the scene tree is the main thread; a worker is not, and a worker that
// steps a tree of its own becomes it.
TEST(MainThreadConcurrency, TheThreadRunningTheTreeIsTheMainThread) {
    Engine::SceneTree tree;
    tree.Step(1.0 / 60);
    EXPECT_TRUE(Engine::IsMainThread());
    bool worker_is_main = true;
    std::thread worker([&] { worker_is_main = Engine::IsMainThread(); });
    worker.join();
    EXPECT_FALSE(worker_is_main);

    bool after_stepping = false;
    std::thread runner([&] {
        tree.Step(1.0 / 60);
        after_stepping = Engine::IsMainThread();
    });
    runner.join();
    EXPECT_TRUE(after_stepping);
    EXPECT_FALSE(Engine::IsMainThread());
    tree.Step(1.0 / 60);
    EXPECT_TRUE(Engine::IsMainThread());
}
