// A timer node: counts down its wait time in idle or physics time and emits Timeout; one-shot
// or repeating, autostart on entering the tree. It obeys pause and process modes like every
// node and counts game time (the time scale applies) unless told to ignore the time scale.
// A repeating timer fires at most once per frame, however short its wait time.
#pragma once

#include "Engine/Core/Node.h"
#include "Engine/Core/Signal.h"

namespace Engine {

class Timer : public Node {
public:
    enum class ProcessCallback { Idle, Physics };

    explicit Timer(std::string name = "Timer");

    void SetWaitTime(double seconds); // refused unless > 0
    double GetWaitTime() const { return _WaitTime; }
    void SetOneShot(bool oneShot) { _OneShot = oneShot; }
    bool IsOneShot() const { return _OneShot; }
    void SetAutostart(bool autostart) { _Autostart = autostart; }
    bool HasAutostart() const { return _Autostart; }
    void SetPaused(bool paused) { _Paused = paused; }
    bool IsPaused() const { return _Paused; }
    void SetIgnoreTimeScale(bool ignore) { _IgnoreTimeScale = ignore; }
    bool IsIgnoringTimeScale() const { return _IgnoreTimeScale; }
    void SetProcessCallback(ProcessCallback cb);
    ProcessCallback GetProcessCallback() const { return _Callback; }

    // Starts (or restarts) with the wait time, or with `seconds` when given (> 0).
    void Start(double seconds = -1.0);
    void Stop();
    bool IsStopped() const { return !_Running; }
    double GetTimeLeft() const { return _Running ? _TimeLeft : 0.0; }
    // Restores an exact countdown position (loading saved state).
    void SetTimeLeft(double seconds) { _TimeLeft = seconds; }
    void SetRunning(bool running) { _Running = running; UpdateProcessing(); }

    Signal<> Timeout;

protected:
    void Ready() override;
    void Process(double delta) override;
    void PhysicsProcess(double delta) override;

private:
    void Tick(double delta);
    void UpdateProcessing();

    double _WaitTime = 1.0;
    double _TimeLeft = 0.0;
    bool _OneShot = false;
    bool _Autostart = false;
    bool _Paused = false;
    bool _IgnoreTimeScale = false;
    bool _Running = false;
    ProcessCallback _Callback = ProcessCallback::Idle;
};

} // namespace Engine
