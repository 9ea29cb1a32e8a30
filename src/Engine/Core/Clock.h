// Wall and monotonic clocks.
#pragma once

#include <cstdint>

namespace Engine::Clock {

// Seconds since the Unix epoch, with fraction.
double UnixTime();
// Monotonic microseconds since the first call in this process.
std::uint64_t TicksUsec();
// Monotonic milliseconds since the first call in this process.
std::uint64_t TicksMsec();

} // namespace Engine::Clock
