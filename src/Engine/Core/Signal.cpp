/*
 * Draws unique connection ids from one atomic counter that starts at 1.
 */
#include "Engine/Core/Signal.h"

#include <atomic>

namespace Engine::detail {

std::uint64_t NextConnectionId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

} // namespace Engine::detail
