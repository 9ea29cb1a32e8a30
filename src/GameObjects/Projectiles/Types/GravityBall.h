// The gravity carriage's ball: it flies at 700 units a second to its aim point, opens there into
// a gravity field (its GravityCircle rings), pulls every creature it catches to its centre and,
// once a caught creature's pull is over, gives it a slowing gravity-pull debuff (its own copy
// of DebuffStats). Each ball catches a creature once. Five seconds after it was made, travel
// included, it shrinks away and is freed. It deals no damage and reports nothing: the pull and
// the debuff are its whole effect. Runs with the world (stops while paused); the field opens
// and shrinks with tweens, the rest counts at the fixed physics rate.
#pragma once

#include <unordered_set>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Physics/Area2D.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "Global/Objects/Debuff.h"

namespace Engine {
class AnimatedSprite2D;
class CollisionShape2D;
} // namespace Engine
class Creature;
class GravityCircle;

class GravityBall : public Engine::Area2D {
public:
    static constexpr const char* LayoutPath = "GameObjects/Projectiles/Types/GravityBall";
    static constexpr const char* Picture = "Resources/Sprites/Projectiles/GravityBall.png";
    static constexpr const char* OpenSound = "Resources/SoundEffects/Carriages/GravityExpand.wav";
    static constexpr double c_Speed = 700.0;
    static constexpr Engine::Vector2 c_InitialScale{0.5f, 0.5f};
    static constexpr double c_BaseEaseOutDecay = -6.0;
    // The life of every ball from its making, travel included, whatever time to live it is given.
    static constexpr double LifeSeconds = 5.0;
    static constexpr double OpenSeconds = 0.25;
    static constexpr double ShrinkSeconds = 0.35;
    static constexpr Engine::Vector2 ShrunkScale{0.01f, 0.01f};
    // The ball's own draw order (units - 1); its rings lie on the floor.
    static constexpr int BallZ = 3;

    // The data of the pull debuff each caught creature gets a copy of.
    struct PullDebuffData {
        double TimeToExpireSecs = 5.0;
        double SpeedReductionPercent = 0.85;
        Engine::Vector2 Center{};
        double MaxRange = 500.0;
        double EaseOutDecay = c_BaseEaseOutDecay;
        double DirectionalMultiplier = 2.5;
        double PullStrength = 225.0;
        double FullTimeValue = 5.0;
        Debuff::Overrides ToOverrides() const;
    };

    GravityBall();

    // Sends the ball from `from` toward the aim (the target's position for (0, 0)); the field
    // takes the carriage's area of effect as its radius. The field will hold for `time_to_live`
    // once open, as the debuff's full time, but the ball still shrinks 5 s after it was made.
    template <class Carriage>
    void Fire(const Carriage& carriage, Engine::Vector2 from, Creature* target, Engine::Vector2 aim = {},
              double time_to_live = LifeSeconds) {
        FireWith(carriage.AreaOfEffect(), from, target, aim, time_to_live);
    }
    void FireWith(double area_of_effect, Engine::Vector2 from, Creature* target, Engine::Vector2 aim = {},
                  double time_to_live = LifeSeconds);
    // Opens the field where the ball is.
    void StartGravity();
    // Shrinks the ball away; it is freed when it is small.
    void StartShrink();
    // Forgets the caught creatures and frees the ball at the end of the frame.
    void Remove();

    // ---- settings (written by the carriage before Fire) ----
    Engine::Vector2 TargetScale{1.0f, 1.0f};
    double TimeToLiveSeconds = LifeSeconds;
    void SetPullStrength(double strength);
    double GetPullStrength() const { return _PullStrength; }
    // The field's radius; also the circle's.
    void SetMaxRadius(double radius);
    double GetMaxRadius() const { return _MaxRadius; }
    void SetEaseOutDecay(double decay);
    double GetEaseOutDecay() const { return _EaseOutDecay; }

    PullDebuffData DebuffStats;
    Engine::Vector2 velocity{};
    bool Traveling = true;
    bool Shrinking = false;
    double TravelTimeLeft = 0.0;
    // Counts down from the ball's making; at 0 it shrinks.
    double LifeLeft = LifeSeconds;
    double _MaxTime = LifeSeconds;
    // The creatures it has caught, and those of them still waiting for their debuff.
    std::vector<CreatureRef> Blacklist;
    std::vector<CreatureRef> WaitingForDebuff;
    // Whether a creature is on the list: a ball over a crowd catches thousands, and each
    // creature entering would otherwise walk the whole list.
    bool IsBlacklisted(const CreatureRef& creature);

    // The layout's parts.
    GravityCircle* Circle = nullptr;
    Engine::AnimatedSprite2D* Sprite = nullptr;
    Engine::CollisionShape2D* Shape = nullptr;

    void _OnBodyEntered(Engine::CollisionObject2D* body);

protected:
    void EnterTree() override;
    void Process(double delta) override;
    void PhysicsProcess(double delta) override;

private:
    double _PullStrength = 225.0;
    double _MaxRadius = 125.0;
    double _EaseOutDecay = c_BaseEaseOutDecay;
    Engine::Vector2 _Destination{};
    bool _FreeQueued = false;
    // The ids of Blacklist's first _BlacklistIndexed entries (caught up with the list on each
    // question, so a list changed from outside is still answered right).
    std::unordered_set<std::int64_t> _BlacklistIds;
    std::size_t _BlacklistIndexed = 0;
};
