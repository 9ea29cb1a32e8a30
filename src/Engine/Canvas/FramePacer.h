// Keeps the loop at the frame-rate cap and, in low-processor mode, sleeps between frames when
// the picture did not change. The clock is injectable so tests run without waiting.
#pragma once

#include <cstdint>
#include <functional>

namespace Engine {

class FramePacer {
public:
    using Clock = std::function<std::uint64_t()>;      // microseconds
    using Sleeper = std::function<void(std::uint64_t)>; // microseconds

    static constexpr std::uint64_t LowProcessorSleepMicros = 6900;

    FramePacer();
    FramePacer(Clock clock, Sleeper sleeper);

    // 0 = no cap.
    void SetMaxFps(int fps) { _MaxFps = fps < 0 ? 0 : fps; }
    int GetMaxFps() const { return _MaxFps; }
    void SetLowProcessorMode(bool on) { _LowProcessor = on; }
    bool IsLowProcessorMode() const { return _LowProcessor; }

    // Called once a frame after drawing; `changed` tells whether the frame differed from the
    // last one. Waits as the cap and the mode ask; returns the microseconds it slept.
    std::uint64_t EndFrame(bool changed = true);

private:
    Clock _Clock;
    Sleeper _Sleep;
    int _MaxFps = 0;
    bool _LowProcessor = false;
    std::uint64_t _LastFrame = 0;
};

} // namespace Engine
