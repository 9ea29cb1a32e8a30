// What the gun turret and the flame turret share: thrown from their carriage, they fly for 1.0 s
// to a landing point beside the target (clear of the track and of the objective), stand for
// min(10 + 5m, 30) s of game time (the shot base's countdown, flight included) and curse the
// creatures inside their turret-offense circle to take more damage, lifting the curses when a
// creature leaves, when the turret's life ends and when it is freed. They report to the carriage
// that placed them; the carriage deals the damage. Never pooled, never saved; fixed physics steps.
#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Core/Math.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/Projectiles/Types/ProjectileBase.h"

namespace Engine {
class Area2D;
class CollisionObject2D;
class CollisionShape2D;
class Node2D;
class Painter;
class Sprite2D;
} // namespace Engine

class TurretDeployment : public ProjectileBase {
public:
    static constexpr double BaseDuration = 10.0;
    static constexpr double DurationPerStarLevel = 5.0;
    static constexpr double MaxDuration = 30.0;
    static constexpr float SizeSide = 28.0f;
    static constexpr float HalfSizeSide = 14.0f;
    static constexpr double MinDistanceFromTrack = 32.0 * 32.0;
    static constexpr double MinDistanceFromObjective = 48.0 * 48.0;
    static constexpr double RotationSpeedWhileTraveling = 1.25;
    static constexpr double TravelTimeSeconds = 1.0;
    static constexpr double StartShadowHeight = 50.0;
    static constexpr float StartShadowScale = 1.3f;
    static constexpr int EndPositionTries = 10;
    static constexpr double LandingSpread = 75.0;
    static constexpr const char* c_TurretOffenseDebuffName = "TurretOffenseCurse";
    static constexpr const char* LandSound = "Resources/SoundEffects/Carriages/TurretLand.wav";
    static Engine::Vector2 Size() { return {SizeSide, SizeSide}; }
    static Engine::Vector2 HalfSize() { return {HalfSizeSide, HalfSizeSide}; }

    // What a turret reads of the carriage that places it.
    struct Placer {
        Engine::Vector2 position{};
        std::int64_t star = 1;
        double multiplier = 0.0;
        double opacity = 1.0;
    };
    template <class Carriage>
    static Placer PlacerOf(const Carriage& carriage) {
        return {carriage.GetGlobalPosition(), static_cast<std::int64_t>(carriage.StarLevel),
                carriage.GetDefaultMultiplier(), carriage.EffectOpacity};
    }

    // min(10 + 5m, 30) seconds.
    static double LifeFor(double multiplier);
    // The landing point for a throw from the objective S toward the target E (process-wide
    // generator): up to 10 tries beside the line from S to E, clear of the track point nearest
    // E, of S, and within reach of the launch point; else E - (14, 14).
    static Engine::Vector2 GetEndPosition(Engine::Vector2 objective, Engine::Vector2 target, Engine::Vector2 launch,
                                          double max_range);

    explicit TurretDeployment(std::string name);
    ~TurretDeployment() override;

    // ---- deployment fields ----
    Engine::WeakRef<Engine::Node2D> Parent;
    CreatureRef CurrentTarget;
    double Damage = 0.0;
    double MaxRange = 0.0;
    double MaxRangeSq = 0.0;
    bool Traveling = false;
    Engine::Vector2 StartPosition{};
    Engine::Vector2 EndPosition{};
    double TravelTime = TravelTimeSeconds;
    double TimeTravelled = 0.0;
    double ShadowHeight = StartShadowHeight;
    float ShadowScale = StartShadowScale;
    std::int64_t StarLevel = 1;
    // The creatures this turret has cursed, in order of entry.
    std::vector<CreatureRef> CursedCreatures;
    // The curse laid on them.
    double CurseTimeToExpireSecs = 10.0;
    double CurseDamageIncreasePercent = 0.05;
    // The life bar: its maximum and value (seconds).
    double LifeBarMax = 0.0;
    double LifeBarValue = 0.0;

    // ---- the layout's parts ----
    Engine::Sprite2D* Top = nullptr;
    Engine::Sprite2D* Bottom = nullptr;
    Engine::Sprite2D* Shadow = nullptr;
    Engine::Area2D* TurretOffenseArea = nullptr;
    Engine::CollisionShape2D* TurretOffenseShape = nullptr;

    bool IsArmed() const { return _Armed; }
    double CurseRadius() const;

    void _OnTurretOffenseBodyEntered(Engine::CollisionObject2D* body);
    void _OnTurretOffenseBodyExited(Engine::CollisionObject2D* body);
    // Every creature in the list loses this turret's curses; the list is cleared.
    void LiftCurses();

    void Remove() override;

protected:
    // Steps 1 to 6 common to both kinds; the kind sets its own values in between (SetValues).
    void DeployFrom(const Placer& placer, Creature* target);
    virtual void SetValues(const Placer& placer) = 0;
    // On landing.
    virtual void Arm() = 0;
    // The flight, each physics tick; false once landed (the tick that lands included).
    bool Fly(double delta);
    // Switches the turret-offense circle on at the radius.
    void ArmTurretOffense(double radius);
    void TurnTopToward(Engine::Vector2 point);
    void UpdateLifeBar();

    void ExitTree() override;
    void Draw(Engine::Painter& painter) override;

    bool _Armed = false;
    // Whether a creature entering the circle is cursed (the gun turret only with its relic).
    bool _CursesOn = false;
};
