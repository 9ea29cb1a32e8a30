// The Midas ("midas"): a touch that deals damage and, on a critical strike or a kill, turns the
// victim into a gem whose worth grows steeply with the star level. With the midas-touch relic it
// touches at a fixed pace and every touch makes the creature's own gem worth more, paid out at
// once when the touch kills. A piggy bank chosen for the Midas raises all of its gold.
#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Core/Signal.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "Util/LargeNumber.h"

namespace Engine {
class AnimatedSprite2D;
}
class Relic;

class Midas : public DefensiveCarriage {
public:
    static constexpr const char* ProjectilePath = "GameObjects/Projectiles/Types/MidasProjectile";
    static constexpr double AttackSpeedScaling = 0.03;
    static constexpr double DamageScaling = 1.5;
    static constexpr double AdditionalCritChancePerLevel = 0.1;
    static constexpr const char* TouchAnimation = "touch";
    static constexpr const char* DefaultAnimation = "default";

    Midas();

    // The gold of a critical touch or a kill at that star level for the gem value g, before the
    // piggy bank.
    static LargeNumber GoldLinear(const LargeNumber& g, std::int64_t star);
    static LargeNumber GoldExponential(const LargeNumber& g, std::int64_t star);

    std::int64_t _StarLevel = 1;
    const Relic* _MidasTouchRelic = nullptr;
    // The piggy bank's factor when it was chosen for the Midas, else 0.
    double MoneyBonusFactor = 0.0;

    void ApplyStarLevelScaling(std::int64_t star_level) override;
    Engine::ErrorCode LoadState(Engine::BinaryReader& file, std::uint16_t version) override;
    // One touch; nothing (and no cooldown) when no touch can be had.
    void Fire(Creature* target);
    void OnHit(Creature* creature);
    void AnimationEnded();
    void UpdateRelics();

protected:
    void EnterTree() override;
    void ExitTree() override;
    void Process(double delta) override;

private:
    // The star-scaled catalogue speed, without the relic.
    double _ScaledAttackSpeed() const;
    LargeNumber _WithPiggyBank(const LargeNumber& amount) const;

    Engine::AnimatedSprite2D* _Effect = nullptr;
    std::vector<Engine::Connection> _MidasConnections;
};
