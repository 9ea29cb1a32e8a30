/*
 * Takes wall time from the system clock, which can jump when the date is set, and ticks from the
 * steady clock, counted from a start taken at static initialization.
 */
#include "Engine/Core/Clock.h"

#include <chrono>

namespace Engine::Clock {

namespace {
const auto g_Start = std::chrono::steady_clock::now();
}

double UnixTime() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count();
}

std::uint64_t TicksUsec() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - g_Start).count());
}

std::uint64_t TicksMsec() { return TicksUsec() / 1000; }

} // namespace Engine::Clock
