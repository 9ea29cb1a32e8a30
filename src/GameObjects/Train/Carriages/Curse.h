// The curse ("curse"): lays curses on a circle of creatures around its target, so that they
// take more damage from everything; it deals no damage itself. A creature already carrying one
// of this carriage's curses is neither cursed again nor refreshed by it (another curse carriage
// curses it on its own). From star 20 every attack curses every creature on the map, with a
// faint cloud at the objective about one attack in four.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "Global/Objects/Debuff.h"

namespace Engine {
class AnimatedSprite2D;
}

class Curse : public DefensiveCarriage {
public:
    static constexpr const char* ActiveAnimation = "active";
    static constexpr const char* DefaultAnimation = "default";
    static constexpr const char* DamageIncreaseLabel = "UI_DAMAGE_INCREASE_LABEL";
    static constexpr double BaseCurseSeconds = 7.0;
    static constexpr double DefaultDamageIncrease = 0.2;
    static constexpr std::int64_t HitEveryoneStarLevel = 20;
    static constexpr int TargetTries = 26;

    // The damage-taken increase by star level 0..21, kept as 32-bit reals (0.2f reads as
    // 0.20000000298023224).
    static const std::array<float, 22> DamageIncreasePercentTable;
    // 0 below star 0, the table up to star 21, then 50 + 5 x star (50 at 21, 160 at 22).
    static double GetDamageIncrease(std::int64_t star_level);

    Curse();

    // What every curse of this carriage carries: "TimeToExpireSecs" and "DamageIncreasePercent".
    Debuff::Overrides Overrides;
    double CurseSeconds() const;
    double CurseDamageIncrease() const;
    // Creatures it targeted (the search with any targeting but Smart and LargestClump).
    std::vector<CreatureRef> Exclusions;
    int MaxAnimationLoops = 4;
    bool HitEveryone = false;

    void ApplyStarLevelScaling(std::int64_t star_level) override;
    CustomDataFields GetCustomDataFields() const override;
    // The creature to curse around, or none.
    Creature* GetTarget();
    // A cloud at the target and curses on every creature within AreaOfEffect of it.
    void Fire(Creature* target);
    // Hit-everyone mode: every creature of the match cursed.
    void FireNoTarget();
    // Whether the creature carries a curse (or any debuff) from this carriage.
    bool IsCursedByThis(const Creature* creature) const;
    // The carriage's animation looped: back to "default" after MaxAnimationLoops loops.
    void _OnAnimationLooped();
    int AnimationLoops() const { return _AnimationLoops; }

protected:
    void EnterTree() override;
    void Process(double delta) override;

private:
    void CurseCreature(Creature& creature);
    void PlayActive();
    void TrimExclusions();
    std::int64_t StarLevel() const;

    int _AnimationLoops = 0;
    Engine::AnimatedSprite2D* _Sprite = nullptr;
};
