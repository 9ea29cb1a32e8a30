// A fire or ice field of the elementalist: it flares up (the begin animation), then ticks once
// per loop of its animation, reporting the living creatures inside (Tick; the carriage deals the
// damage and lays the debuffs), and dies down once it has lasted its whole loops. A long frame
// gives one Tick, never two. In full-map mode it detects nobody and reports an empty list: the
// carriage strikes the whole field. A game over frees a ticking field. Counts game time.
#pragma once

#include <string>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Core/Signal.h"
#include "Engine/Physics/Area2D.h"
#include "GameObjects/Creatures/CreatureRef.h"

namespace Engine {
class AnimatedSprite2D;
class CollisionShape2D;
} // namespace Engine

class ElementalistProjectile : public Engine::Area2D {
public:
    enum class ElementalType { Fire, Ice };

    static constexpr const char* LayoutPath = "GameObjects/Projectiles/Types/ElementalistProjectile";
    static constexpr const char* Picture = "Resources/Sprites/Projectiles/ElementalField.png";
    static constexpr const char* Sound = "Resources/SoundEffects/Carriages/MeteorStorm.wav";
    static constexpr double SecondsPerLoop = 0.35714285714;
    static constexpr double TickTime = SecondsPerLoop;
    static constexpr double BaseDuration = 5.0 * SecondsPerLoop;
    static constexpr Engine::Vector2 BaseScaling{1.5f, 1.5f};
    // The field's radius at scale 1.
    static constexpr float BaseRadius = 64.0f;

    ElementalistProjectile();

    // Sets the field alight at the centre for the duration rounded up to whole loops.
    void Fire(Engine::Vector2 centre, double duration_seconds, ElementalType element, double opacity = 1.0);
    // The same at the objective, detecting nobody once in the world.
    void FireHitFullMap(double duration_seconds, ElementalType element, double opacity = 1.0);

    Engine::Signal<const std::vector<CreatureRef>&> Tick;

    // In the order they came in; one that went out leaves an empty handle until the next tick.
    std::vector<CreatureRef> CreaturesInRange;
    double TimeElapsedSeconds = 0.0;
    double Duration = BaseDuration;
    double NextTick = TickTime;
    int Ticks = 0;
    bool IsTicking = false;
    bool IsExpired = false;
    ElementalType Element = ElementalType::Fire;

    // The layout's parts.
    Engine::AnimatedSprite2D* Sprite = nullptr;
    Engine::CollisionShape2D* Shape = nullptr;

    void _OnBodyEntered(Engine::CollisionObject2D* body);
    void _OnBodyExited(Engine::CollisionObject2D* body);
    void _OnAnimationFinished();

protected:
    void EnterTree() override;
    void Process(double delta) override;

private:
    std::string AnimationName(const char* suffix) const;
    void PlayBegin();
    bool _FullMap = false;
};
