// The saw carriage's blade (also thrown by the sharpened-blades relic): it flies straight at
// 350 units a second and does not pass through creatures. A creature in its way holds it in
// place until that creature moves aside or dies, or the blade's 10 s life ends; a living one
// that is ready to fight is reported (Hit; the carriage deals the damage) and then left alone
// for 0.44 s, so a blocking creature is ground once per 0.44 s and each creature it touches
// runs on its own cooldown. Dead bodies do not hold it. Not pooled: made per throw, freed at
// the end of its life or at the end of the frame once the game is over. Fixed physics steps.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Engine/Core/Math.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/Projectiles/Types/ProjectileBase.h"

namespace Engine {
class AnimatedSprite2D;
class AudioStream;
class CollisionShape2D;
} // namespace Engine
class MultiTargetCooldownTimer;

class SawProjectile : public ProjectileBase {
public:
    static constexpr const char* LayoutPath = "GameObjects/Projectiles/Types/SawProjectile";
    static constexpr const char* Picture = "Resources/Sprites/Projectiles/SawBlade.png";
    static constexpr const char* HitSound = "Resources/SoundEffects/Carriages/SawHit.wav";
    static constexpr double c_BaseSpeed = 350.0;
    static constexpr double c_TickTime = 0.44;
    static constexpr double LifeSeconds = 10.0;

    SawProjectile();

    // After the carriage added the blade to the match: from `from` toward the aim (the target's
    // position for (0, 0)).
    void Fire(Engine::Vector2 from, Creature* target, Engine::Vector2 aim = {});

    Engine::Vector2 velocity{};
    // Creature id to creature: the creatures it may not hit now. A handful at most, kept flat so
    // that grinding allocates nothing once the blade has met its first few creatures.
    std::vector<std::pair<std::int64_t, CreatureRef>> Blacklist;
    bool IsBlacklisted(std::int64_t id) const;

    // The layout's parts.
    Engine::AnimatedSprite2D* Sprite = nullptr;
    Engine::CollisionShape2D* Shape = nullptr;
    MultiTargetCooldownTimer* Cooldowns = nullptr;

    void _OnSawAnimationFinished();
    void _OnCooldownTimeout(std::int64_t id);

protected:
    void EnterTree() override;
    void PhysicsProcess(double delta) override;

private:
    std::shared_ptr<Engine::AudioStream> _HitSound;
};
