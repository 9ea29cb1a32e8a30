// The floating "all-in ready" notice beside the side bar's chest button, shown by the match on
// the frame its all-in cooldown runs out. It fades in, bursts its particles with its sound,
// stays, fades out and frees itself, rising a little at the start; 2.5 s of real time at any
// game speed, standing still while the run is paused (it belongs to the match).
#pragma once

#include <memory>

#include "Engine/UI/RichTextLabel.h"

namespace Engine {
class CpuParticles2D;
class Tween;
} // namespace Engine
class UISFXPlayer;

class AllInReadyNotification : public Engine::RichTextLabel {
public:
    static constexpr const char* AllInReadyNotificationScene = "Util/AllInReadyNotification";
    static constexpr double FadeSeconds = 0.25;
    static constexpr double HoldSeconds = 2.0;
    static constexpr double ShowSeconds = FadeSeconds + HoldSeconds + FadeSeconds;
    static constexpr float RiseUnits = 25.0f;

    AllInReadyNotification();
    ~AllInReadyNotification() override;

    // None once the run is over (or without a match); else the notice, placed and running.
    static AllInReadyNotification* Show();
    // How many were shown in this process (tests read it).
    static inline int ShownCount = 0;

    // The text becomes the translated "ready" line, and the notice takes its laid-out size.
    void SetText();
    // Fades in, holds, fades out and frees itself; rises at the start.
    void Run();
    // Restarts the particle burst and plays the notice's sound.
    void ShootParticles();

    Engine::CpuParticles2D* Particles = nullptr;
    UISFXPlayer* Sound = nullptr;

protected:
    void EnterTree() override;

private:
    std::shared_ptr<Engine::Tween> _Tween;
};
