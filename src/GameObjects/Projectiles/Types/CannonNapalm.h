// The burning patch the napalm relic leaves where a cannonball lands: it catches fire, burns
// for 5 s reporting the creatures inside once a second (Tick; the cannon deals the damage), then
// dies down and is freed. A creature counts from its entry to its exit, dead or alive; each is
// listed once, in order of entry. Counts game time.
#pragma once

#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Core/Signal.h"
#include "Engine/Physics/Area2D.h"
#include "GameObjects/Creatures/CreatureRef.h"

namespace Engine {
class AnimatedSprite2D;
}

class CannonNapalm : public Engine::Area2D {
public:
    static constexpr const char* LayoutPath = "GameObjects/Items/CannonNapalm";
    static constexpr double DurationSeconds = 5.0;
    static constexpr double TickEverySeconds = 1.0;
    static constexpr float BaseWidth = 150.0f;
    static constexpr Engine::Vector2 BaseSize{150.0f, 150.0f};
    static constexpr double c_TimeTolerance = 1e-9;

    CannonNapalm();

    // Sets the patch alight at the point, `size` world units across.
    void Explode(Engine::Vector2 point, double size);
    // Reports the creatures inside.
    void InflictTickDamage();
    void Remove();

    Engine::Signal<const std::vector<CreatureRef>&> Tick;

    double TimeToLiveSeconds = DurationSeconds;
    double TickTimer = TickEverySeconds;
    bool Burning = false;
    std::vector<CreatureRef> CreaturesInRange;

    // The layout's parts.
    Engine::AnimatedSprite2D* Sprite = nullptr;

    void _OnAnimationFinished();
    void _OnBodyEntered(Engine::CollisionObject2D* body);
    void _OnBodyExited(Engine::CollisionObject2D* body);

protected:
    void Process(double delta) override;

private:
    bool _Removed = false;
};
