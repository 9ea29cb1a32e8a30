// The sonic carriage's wave: it flies straight at 350 + 0.1 x the star multiplier units a
// second, passes through creatures, and hits each living creature it meets once: a slow of its
// star level (2.0 s and 0.25 at star 1, 1.25 s and 0.1 more per star; the creature's own rules
// and its cap on the total slow apply) and a report (Hit; the carriage deals the damage). It is
// freed after 4 s. Fixed physics steps.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Core/Signal.h"
#include "Engine/Physics/Area2D.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/Train/DefensiveCarriage.h"

class Creature;

class SonicProjectile : public Engine::Area2D {
public:
    static constexpr const char* LayoutPath = "GameObjects/Projectiles/Types/SonicProjectile";
    static constexpr const char* Picture = "Resources/Sprites/Projectiles/SonicWave.png";
    static constexpr const char* HitSound = "Resources/SoundEffects/Carriages/SonicHit.wav";
    static constexpr double c_BaseSpeed = 350.0;
    static constexpr double c_SpeedPerStarLevel = 0.1;
    static constexpr double c_DebuffDurationPerStarLevel = 1.25;
    static constexpr double c_DebuffSpeedReductionPerStarLevel = 0.1;
    static constexpr double BaseDebuffSeconds = 2.0;
    static constexpr double BaseSpeedReduction = 0.25;
    static constexpr double LifeSeconds = 4.0;

    // The slow every creature it hits gets.
    struct SlowData {
        double TimeToExpireSecs = BaseDebuffSeconds;
        double SpeedReductionPercent = BaseSpeedReduction;
    };

    SonicProjectile();

    // After the carriage added the wave to the match: the wave reads the carriage's star level
    // for its speed and its slow, and flies from `from` toward the aim (the target's position
    // for (0, 0)).
    template <class Carriage>
    void Fire(const Carriage& carriage, Engine::Vector2 from, Creature* target, Engine::Vector2 aim = {}) {
        const auto star = static_cast<std::int64_t>(carriage.StarLevel);
        FireWith(star, DefensiveCarriage::GetDefaultMultiplier(star), from, target, aim);
    }
    void FireWith(std::int64_t star, double star_multiplier, Engine::Vector2 from, Creature* target,
                  Engine::Vector2 aim = {});
    // Slows the creature, reports it and never hits it again.
    void HandleHit(Creature* creature);

    Engine::Signal<Creature*> Hit;

    std::vector<CreatureRef> Blacklist;
    double BonusSpeed = 0.0;
    Engine::Vector2 velocity{};
    SlowData DebuffDataOverrides;
    double TimeToLiveSeconds = LifeSeconds;
    double TimeLeft = LifeSeconds;

    void _OnBodyEntered(Engine::CollisionObject2D* body);

protected:
    void PhysicsProcess(double delta) override;

private:
    bool _FreeQueued = false;
    // The hit sound, kept once the cache has it: a wave hits a crowd one creature at a time.
    std::shared_ptr<Engine::AudioStream> _HitSound;
};
