// One chain-lightning strike of the chain carriage: it strikes the first creature, jumps on to
// the nearest creature not yet struck within the bounce range (the match's creature grid), as
// many times as it has bounces, stuns each (when the stun time is above 0; a creature's immunity
// may refuse it and the creature stays in the chain) and reports the whole chain at once
// (ChainLightningTargetsHit; the carriage deals the damage). At the end of the frame its two
// lightning lines are drawn from where the carriage stood through the struck creatures' places,
// then fade; the lines stay where they were drawn. It goes when its 3 s life ends.
//
// The drawing reads only what was captured when the strike was fired (the carriage's position
// and star level): a carriage merged or removed in the same frame may be freed before the
// drawing runs, so the strike never holds on to it.
#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Core/Signal.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/Projectiles/Types/ProjectileBase.h"
#include "Global/Objects/Debuff.h"

namespace Engine {
class Node2D;
}
class Creature;
class Lightning;

class ChainlitProjectile : public ProjectileBase {
public:
    static constexpr const char* LayoutPath = "GameObjects/Projectiles/Types/ChainlitProjectile";
    static constexpr double LifeSeconds = 3.0;
    static constexpr double DefaultStunTime = 2.0;
    static constexpr float BaseLineWidth = 3.0f;
    static constexpr float MaxLineWidth = 6.0f;

    ChainlitProjectile();

    // The chain, in order.
    Engine::Signal<const std::vector<CreatureRef>&> ChainLightningTargetsHit;

    // What every stun of this strike carries ("TimeToExpireSecs": the strike's stun time).
    Debuff::Overrides StunDebuffOverrides{{"TimeToExpireSecs", DefaultStunTime}};
    // The struck creatures in chain order, and where each stood when struck.
    std::vector<CreatureRef> Targets;
    std::vector<Engine::Vector2> Positions;
    // Set by the carriage before firing: the lines fade from a faint start.
    bool LowEffectsMode = false;

    // The layout's two lines.
    Lightning* Lightning1 = nullptr;
    Lightning* Lightning2 = nullptr;

    // Strikes the target and the chain behind it, reports it, and schedules the drawing from
    // the firing carriage (its position and its shell's star level, read now). Nothing is
    // reported for a missing or dead target; the strike then just ends.
    void Fire(Engine::Node2D* parent, Creature* target, double stun_time, std::int64_t bounces, double bounce_max_range);
    // Draws both lines from the start through the recorded positions, widths by the star level
    // (3 at star 1, one more per star, 6 from star 4), and fades them.
    void CreateLine(std::int64_t star_level, Engine::Vector2 start);

    // min(3 + (star - 1), 6).
    static float LineWidth(std::int64_t star_level);
    // The star level of the carriage a unit belongs to; 1 for a unit outside a carriage.
    static std::int64_t StarLevelOf(const Engine::Node2D* unit);

private:
    void Strike(Creature* creature, double stun_time);
};
