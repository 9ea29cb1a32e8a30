#include "Engine/Core/Object.h"

#include <atomic>

#include "Engine/Core/BlockPool.h"

namespace Engine {

namespace {
std::atomic<std::uint64_t> g_NextInstanceId{1};
}

// The life record outlives the object while handles hold it; its block is reused afterwards.
Object::Object() : _Life(std::allocate_shared<ObjectLife>(PoolAllocator<ObjectLife>())) {
    _Life->object = this;
    _Life->id = g_NextInstanceId.fetch_add(1, std::memory_order_relaxed);
}

Object::~Object() {
    _Life->alive = false;
    _Life->object = nullptr;
}

} // namespace Engine
