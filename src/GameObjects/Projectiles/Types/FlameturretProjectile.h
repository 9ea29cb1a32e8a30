// The flame turret: thrown by the flame-turret carriage, it lands beside its target, turns its
// flame toward the nearest creature within reach and, every 0.25 s, reports each living creature
// inside the flame (Hit; the carriage burns them). It curses the creatures within 250 px to take
// 30 % more damage. No flame and no hits while it has no live target, while the game is paused
// or after a game over.
#pragma once

#include <vector>

#include <type_traits>

#include "Engine/Core/Signal.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/Projectiles/Types/TurretDeployment.h"

namespace Engine {
class CpuParticles2D;
} // namespace Engine

class FlameturretProjectile : public TurretDeployment {
public:
    static constexpr const char* LayoutPath = "GameObjects/Projectiles/Types/FlameturretProjectile";
    static constexpr const char* FlameSound = "Resources/SoundEffects/Carriages/FlamethrowerQuietSFX.wav";
    static constexpr const char* TopTexture = "Resources/Sprites/Projectiles/FlameturretTop.png";

    static constexpr double BaseMaxRange = 400.0;
    static constexpr double MaxRangeScaling = 0.05;
    static constexpr double BaseDamage = 12.0;
    static constexpr double DamageScaling = 1.1;
    static constexpr double DamageTickTimeSeconds = 0.25;
    static constexpr double TurretOffenseRadius = 250.0;
    static constexpr double CurseDamageIncrease = 0.3;
    static constexpr int BaseParticles = 25;
    static constexpr int MaxParticles = 75;

    FlameturretProjectile();
    ~FlameturretProjectile() override;

    void Deploy(const Placer& placer, Creature* target);
    template <class Carriage>
        requires(!std::is_same_v<std::remove_cvref_t<Carriage>, Placer>)
    void Deploy(Carriage& carriage, Creature* target) {
        Parent = &carriage;
        Deploy(PlacerOf(carriage), target);
    }

    // Creatures inside the flame, in order of entry.
    std::vector<CreatureRef> CreaturesInArea;
    bool IsFiring() const { return _IsFiring; }
    void SetIsFiring(bool firing);
    double DamageTickTimer = 0.0;
    double Opacity = 1.0;
    // The flame's look at the deployment's star.
    double MuzzleScale = 1.0;
    double ParticleLifetime = 0.75;
    int ParticleCount = BaseParticles;

    // ---- the layout's parts ----
    Engine::Node2D* Muzzle = nullptr;
    Engine::Area2D* FlameArea = nullptr;
    Engine::CollisionShape2D* FlameShape = nullptr;
    Engine::CpuParticles2D* Flame = nullptr;

    void _OnFlamethrowerAreaBodyEntered(Engine::CollisionObject2D* body);
    void _OnFlamethrowerAreaBodyExited(Engine::CollisionObject2D* body);
    void _OnPauseToggled();

protected:
    void EnterTree() override;
    void ExitTree() override;
    void PhysicsProcess(double delta) override;
    void SetValues(const Placer& placer) override;
    void Arm() override;

private:
    bool _IsFiring = false;
};
