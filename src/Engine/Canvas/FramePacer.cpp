/*
 * Ends each frame with up to two sleeps, one for an unchanged picture and one for the frame-rate
 * cap, and moves the start of the next frame on accordingly.
 */
#include "Engine/Canvas/FramePacer.h"

#include <chrono>
#include <thread>

namespace Engine {

FramePacer::FramePacer()
    : FramePacer(
          [] {
              return std::uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                                       std::chrono::steady_clock::now().time_since_epoch())
                                       .count());
          },
          [](std::uint64_t us) { std::this_thread::sleep_for(std::chrono::microseconds(us)); }) {}

FramePacer::FramePacer(Clock clock, Sleeper sleeper) : _Clock(std::move(clock)), _Sleep(std::move(sleeper)) {
    _LastFrame = _Clock();
}

std::uint64_t FramePacer::EndFrame(bool changed) {
    std::uint64_t slept = 0;
    const std::uint64_t now = _Clock();
    if (_LowProcessor && !changed) {
        _Sleep(LowProcessorSleepMicros);
        slept += LowProcessorSleepMicros;
    }
    if (_MaxFps > 0) {
        const std::uint64_t frame = 1000000ull / std::uint64_t(_MaxFps);
        const std::uint64_t due = _LastFrame + frame;
        // Time already slept counts toward the cap. At 60 fps with the last frame at 0 and now at
        // 2000, 6900 slept gives 8900, so 7766 more reach the due 16666.
        const std::uint64_t at = now + slept;
        if (at < due) {
            _Sleep(due - at);
            slept += due - at;
        }
        // a late frame does not make the next ones rush to catch up
        _LastFrame = at < due ? due : at;
    } else {
        // Kept up without a cap too, so one set later counts from the latest frame.
        _LastFrame = now + slept;
    }
    return slept;
}

} // namespace Engine
