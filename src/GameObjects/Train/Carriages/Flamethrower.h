// The flamethrower ("flamethrower"): while a target is in range it sprays a flame cone that
// damages every creature inside it every 0.25 s (long frames deal their missed ticks at once),
// and with the flamer relic sets them burning. It never uses the attack cooldown. The flame's
// roar is throttled in real time, more on a long train. Higher star levels grow the flame and
// its particles; the cone's reach stops growing at 20 times its size, beyond the map.
#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Core/Signal.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/Train/DefensiveCarriage.h"

namespace Engine {
class Area2D;
class CollisionObject2D;
class CpuParticles2D;
class Node2D;
} // namespace Engine
class InGameSFXPlayer;

class Flamethrower : public DefensiveCarriage {
public:
    static constexpr double DamageScaling = 1.75;
    static constexpr double AttackSpeedScaling = 0.33;
    static constexpr double MaxRangeScaling = 0.55;
    static constexpr double BaseLifetime = 0.75;
    static constexpr double LifetimeIncreasePerStarLevel = 0.3;
    static constexpr double DamageTickTimeSeconds = 0.25;
    static constexpr Engine::Color DamageNumberColor{1.0f, 0.647f, 0.0f, 1.0f};
    static constexpr double SFXPlayCooldown = 0.33;
    // Above this many train entries (the engine counted) the roar plays eight times as rarely.
    static constexpr int QuietTrainLength = 7;
    static constexpr int BaseParticles = 25;
    static constexpr int MaxParticles = 75;
    // The most the flame's area and its particles' scale may grow (a cone of 7,000 units).
    static constexpr double MaxAreaScale = 20.0;
    // The cone at scale 1: its reach and full opening.
    static constexpr double ConeLength = 350.0;
    static constexpr double ConeDegrees = 40.0;
    static constexpr const char* FlameSoundPath = "Resources/SoundEffects/Carriages/FlameSpray.wav";
    static constexpr const char* ParticlePicture = "Resources/Sprites/Projectiles/FlameParticle.png";

    Flamethrower();

    std::int64_t StarLevel = 1;
    bool IsFiring() const;
    std::vector<CreatureRef> CreaturesInArea;
    double _TickCountdown = 0.0;
    double _SoundCountdown = 0.0;
    bool _Paused = false;
    bool _EmittingBeforePause = false;
    bool _HasFlamer = false;
    bool _ObjectiveDead = false;

    // The layout's parts.
    Engine::Node2D* Muzzle = nullptr;
    Engine::CpuParticles2D* FlameParticleEmitter = nullptr;
    Engine::Area2D* FlameArea = nullptr;
    InGameSFXPlayer* SFXPlayer = nullptr;

    void ApplyStarLevelScaling(std::int64_t star_level) override;
    void StartFiring();
    void StopFiring();
    // One tick on every creature in the flame; whether creatures remain in it.
    bool DealTickDamage(double multiplier = 1.0);
    void UpdateInternalSettings();
    // g: 0 at star 1, else 2 to the power (star - 2).
    static double GetScalingMultiplier(std::int64_t star_level);
    void RecalculateDamage();
    void OnConfigUpdated();
    // The muzzle's scale, the particle count and lifetime for a star level.
    static double MuzzleScaleFor(std::int64_t star_level);
    static int ParticleCountFor(std::int64_t star_level);
    // The opacity of the muzzle and all under it.
    double FlameOpacity() const;

    void _OnCollisionAreaBodyEntered(Engine::CollisionObject2D* body);
    void _OnCollisionAreaBodyExited(Engine::CollisionObject2D* body);
    void _OnGamePauseToggled();
    void _OnObjectiveKilled();

protected:
    void EnterTree() override;
    void ExitTree() override;
    void Process(double delta) override;
    void OnRelicsChanged() override;

private:
    void _Tick(double frame_time);
    void _Sound(double frame_time);
    std::vector<Engine::Connection> _OwnConnections;
    Log _log{"Flamethrower"};
};
