// The cannon ("cannon"): a cannonball at its target, striking the first creature it meets with
// splash around it (half the area as radius). Its star scaling grows linearly with the star
// level. With the cannon-napalm relic every ball that strikes first leaves a burning patch at
// the creature; each tick of a patch deals a share of a fresh attack to every creature in it,
// without splash, shown as dark orange tick numbers. It keeps facing its target during the
// cooldown and fires without its sound on long trains.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Core/Signal.h"
#include "GameObjects/Train/DefensiveCarriage.h"

namespace Engine {
class AnimatedSprite2D;
class Layout;
} // namespace Engine
class Relic;

class Cannon : public DefensiveCarriage {
public:
    static constexpr const char* ProjectilePath = "GameObjects/Projectiles/Types/CannonProjectile";
    static constexpr const char* NapalmPath = "GameObjects/Items/CannonNapalm";
    static constexpr double AttackSpeedScaling = 0.35;
    static constexpr double DamageScaling = 1.8;
    static constexpr double AreaOfEffectScaling = 0.3;
    static constexpr double MuzzleFlashSeconds = 1.0;
    // Trains of this many parts (engine included) or more fire without the attack sound.
    static constexpr int QuietTrainParts = 10;
    // The colour of the napalm's tick numbers.
    static constexpr Engine::Color NapalmTickColor{1.0f, 0.549f, 0.0f, 1.0f};

    Cannon();

    Engine::Vector2 MuzzlePoint{};

    void ApplyStarLevelScaling(std::int64_t star_level) override;
    // One ball at the target; nothing (and no cooldown) when no ball can be had.
    void Fire(Creature* target, double delta);
    // The napalm first (while the relic is held), then the hit with its splash.
    void OnCannonProjectileHit(Creature* creature);
    // A burning patch of the held relic's size at the point; none without the relic.
    void CreateNapalm(Engine::Vector2 point);
    void OnNapalmTick(const std::vector<CreatureRef>& creatures);
    // Keeps the held napalm relic as relics come and go whole.
    void OnRelicChanged(Relic* relic, bool added);
    // The napalm relic held, or none.
    Relic* NapalmRelic() const { return _NapalmRelic.Get(); }

protected:
    void EnterTree() override;
    void ExitTree() override;
    void Process(double delta) override;

private:
    Engine::AnimatedSprite2D* _MuzzleFlash = nullptr;
    double _FlashTime = 0.0;
    Engine::WeakRef<Relic> _NapalmRelic;
    std::vector<Engine::Connection> _RelicConnections;
    // The napalm's layout, shared by every cannon once loaded.
    static std::shared_ptr<Engine::Layout> _NapalmLayout;
};
