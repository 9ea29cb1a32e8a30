#include "Engine/Core/MainThread.h"

#include <atomic>
#include <thread>

namespace Engine {

namespace {
// A default-constructed id stands for "no tree yet".
std::atomic<std::thread::id> g_MainThread{};
} // namespace

bool IsMainThread() {
    const std::thread::id owner = g_MainThread.load(std::memory_order_relaxed);
    return owner == std::thread::id{} || owner == std::this_thread::get_id();
}

void MainThread::Claim() { g_MainThread.store(std::this_thread::get_id(), std::memory_order_relaxed); }

} // namespace Engine
