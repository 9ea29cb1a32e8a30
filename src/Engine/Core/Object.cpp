#include "Engine/Core/Object.h"

#include <atomic>

namespace Engine {

namespace {
std::atomic<std::uint64_t> g_NextInstanceId{1};
}

Object::Object() : _Life(std::make_shared<ObjectLife>()) {
    _Life->object = this;
    _Life->id = g_NextInstanceId.fetch_add(1, std::memory_order_relaxed);
}

Object::~Object() {
    _Life->alive = false;
    _Life->object = nullptr;
}

} // namespace Engine
