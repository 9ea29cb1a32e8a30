// A mine of the mine layer (or the mine-master relic): thrown in an arc from the carriage, it
// lands, waits armed and explodes on the first living creature that steps on it (Explode; the
// carriage deals the area damage). A creature that touched it in flight and is still on it sets
// it off on landing. With explosions left it arms again after its blast and waits for a new
// creature to step on. It lasts 90 s (not counting its blasts) and then goes (Expired). Fades to
// a faint alpha 2 s after its throw so that many mines do not clutter the field. Fixed physics
// steps.
#pragma once

#include <cstdint>
#include <variant>

#include "Engine/Core/Math.h"
#include "Engine/Core/Signal.h"
#include "Engine/Physics/Area2D.h"
#include "GameObjects/Creatures/CreatureRef.h"

namespace Engine {
class AnimatedSprite2D;
class Sprite2D;
} // namespace Engine
class Creature;

class Mine : public Engine::Area2D {
public:
    static constexpr const char* LayoutPath = "GameObjects/Projectiles/Types/Mine";
    static constexpr const char* DropSound = "Resources/SoundEffects/Carriages/MineLayerDrop.wav";
    static constexpr const char* LandSound = "Resources/SoundEffects/Carriages/MineLayerHitGround.wav";
    static constexpr const char* ExplosionSound = "Resources/SoundEffects/Carriages/MineLayerExplosion.wav";
    static constexpr double Gravity = 800.0;
    static constexpr double MaxLaunchSpeed = 450.0;
    static constexpr double StartHeight = 50.0;
    static constexpr double LifeSeconds = 90.0;
    static constexpr double FadeDelaySeconds = 2.0;
    static constexpr int PositionTries = 100;

    // What a mine reads of the carriage that throws it.
    struct Placer {
        Engine::Vector2 position{};
        std::int64_t star = 1;
        double min_range = 0.0;
        double max_range = 0.0;
        double opacity = 1.0;
    };
    template <class Carriage>
    static Placer PlacerOf(const Carriage& carriage) {
        return {carriage.GetGlobalPosition(), static_cast<std::int64_t>(carriage.StarLevel), carriage.MinRange(),
                carriage.MaxRange(), carriage.EffectOpacity};
    }
    // A creature, a point or none (the origin).
    using Target = std::variant<std::monostate, Creature*, Engine::Vector2>;

    Mine();

    // Throws the mine from the point. With randomise, a creature target is replaced by a random
    // point between the objective and it, and no target by a random point around the carriage.
    void Place(const Placer& placer, Engine::Vector2 from, Target target, bool randomise = true, bool low_effects = false);
    template <class Carriage>
    void Place(const Carriage& carriage, Engine::Vector2 from, Target target, bool randomise = true,
               bool low_effects = false) {
        Place(PlacerOf(carriage), from, target, randomise, low_effects);
    }
    // The random aim points of a randomised throw (the run's generator).
    static Engine::Vector2 GetRandomPositionBetween(Engine::Vector2 from, Engine::Vector2 to, const Placer& placer);
    static Engine::Vector2 GetRandomNearbyPosition(const Placer& placer);

    bool IsExpired() const { return ttl <= 0.0 || exploded_so_far >= number_of_explosions; }
    double TimeToLiveSeconds() const { return ttl; }
    void SetTimeToLiveSeconds(double seconds) { ttl = seconds; }

    Engine::Signal<Creature*> Explode;
    Engine::Signal<> Expired;

    Engine::Vector2 velocity{};
    Engine::Vector2 direction{};
    double height_offset = StartHeight;
    double height_velocity = 400.0;
    double total_distance = 0.0;
    bool traveling = true;
    bool exploding = false;
    double ttl = LifeSeconds;
    CreatureRef creature_in_body;
    int number_of_explosions = 1;
    int exploded_so_far = 0;
    // The alpha the mine fades to, and over how long, once the fade starts.
    double FadeToAlpha = 0.1;
    double FadeSeconds = 1.25;

    // The layout's parts.
    Engine::Sprite2D* Sprite = nullptr;
    Engine::Sprite2D* Shadow = nullptr;
    Engine::AnimatedSprite2D* Explosion = nullptr;

    void _OnBodyEntered(Engine::CollisionObject2D* body);
    void _OnBodyExited(Engine::CollisionObject2D* body);
    void _OnExplosionFinished();

protected:
    void PhysicsProcess(double delta) override;

private:
    void Land();
    void ExplodeOn(Creature* creature);
};
