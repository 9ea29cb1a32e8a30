/*
 * Counts _TimeLeft down in Tick, which the idle and physics callbacks share, and emits Timeout
 * when it runs out. Starting, stopping or changing the callback kind ends in UpdateProcessing,
 * which leaves at most one of the two callbacks switched on.
 */
#include "Engine/Core/Timer.h"

#include <cmath>

#include "Engine/Core/EngineLog.h"
#include "Engine/Core/SceneTree.h"

namespace Engine {

Timer::Timer(std::string name) : Node(std::move(name)) {}

void Timer::SetWaitTime(double seconds) {
    // Written as a negated test so that NaN is refused too.
    if (!(seconds > 0.0) || !std::isfinite(seconds)) {
        EngineLog::Error("Timer", "wait time must be greater than 0 (timer '" + GetName() + "')");
        return;
    }
    _WaitTime = seconds;
}

void Timer::SetProcessCallback(ProcessCallback cb) {
    _Callback = cb;
    UpdateProcessing();
}

void Timer::Start(double seconds) {
    // A given time replaces the wait time for later rounds as well.
    if (seconds > 0.0) SetWaitTime(seconds);
    _TimeLeft = _WaitTime;
    _Running = true;
    UpdateProcessing();
}

void Timer::Stop() {
    _Running = false;
    _TimeLeft = 0.0;
    UpdateProcessing();
}

void Timer::UpdateProcessing() {
    SetProcess(_Running && _Callback == ProcessCallback::Idle);
    SetPhysicsProcess(_Running && _Callback == ProcessCallback::Physics);
}

void Timer::Ready() {
    if (_Autostart && !_Running) Start();
}

void Timer::Process(double delta) { Tick(delta); }
void Timer::PhysicsProcess(double delta) { Tick(delta); }

void Timer::Tick(double delta) {
    if (!_Running || _Paused) return;
    if (_IgnoreTimeScale) {
        if (SceneTree* tree = GetTree()) {
            const double scale = tree->GetTimeScale();
            if (scale > 0.0) delta /= scale;
        }
    }
    _TimeLeft -= delta;
    if (_TimeLeft > TimerTolerance) return;
    if (_OneShot) {
        _Running = false;
        _TimeLeft = 0.0;
        UpdateProcessing();
    } else {
        // Keep the overshoot so a repeating timer keeps its rhythm, but fire once per frame.
        _TimeLeft += _WaitTime;
        // With a wait of 0.1, 0.02 left and a delta of 0.35, the sum is -0.23: the missed rounds
        // are dropped.
        if (_TimeLeft <= TimerTolerance) _TimeLeft = _WaitTime;
    }
    // Emitted last, so a receiver may call Start again without its new countdown being
    // overwritten.
    Timeout.Emit();
}

} // namespace Engine
