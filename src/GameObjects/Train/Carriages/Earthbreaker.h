// The earthbreaker ("earthbreaker"): raises a line of earth columns from the carriage toward its
// target. Each column knocks the creatures it meets mostly away from the objective and deals
// more damage (and a stronger knock) the nearer they stand to its middle; a creature it does
// not kill ignores this carriage's columns for 0.5 s. The line's first column rises at once and
// the others follow from a queue a few at a time; lines cast while an earlier one still waits
// release faster for the rest of the carriage's life. Its damage takes the base-damage upgrade as
// +3 % a level, not the flat base damage or the damage power-up. It fires without a range test.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "Engine/Core/Math.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/Projectiles/Types/EarthbreakerColumn.h"
#include "GameObjects/Train/DefensiveCarriage.h"

class Earthbreaker : public DefensiveCarriage {
public:
    static constexpr double DefaultColumnScale = 3.0;
    static constexpr double DefaultKnockbackStrength = 950.0;
    static constexpr double MaxKnockbackStrength = 1450.0;
    static constexpr double LineLength = 1150.0;
    static constexpr double CarriageWidth = 32.0;
    static constexpr double HitCooldownSeconds = 0.5;
    static constexpr double BaseDamageUpgradeFactor = 0.03;

    Earthbreaker();
    ~Earthbreaker() override;

    double ColumnScale = DefaultColumnScale;
    double KnockbackStrength = DefaultKnockbackStrength;
    double _AddColumnEverySeconds = 0.02;
    int _NumberToAdd = 1;
    // Columns made but not yet in the world; the carriage owns them until it releases them.
    std::deque<std::unique_ptr<EarthbreakerColumn>> _ColumnCreationQueue;
    // Seconds left per creature struck and not killed.
    std::vector<std::pair<CreatureRef, double>> HitCooldowns;
    double _ReleaseTimer = 0.0;

    void ApplyStarLevelScaling(std::int64_t star_level) override;
    void Fire(Creature* target);
    // The line from the carriage along the unit direction.
    void CreateLineOfColumns(Engine::Vector2 direction);
    void OnHit(Creature* creature, EarthbreakerColumn* column);
    void UpdateCooldowns(double delta);
    void UpdateColumnCreationQueue(double delta);
    bool IsOnHitCooldown(const Creature* creature) const;

protected:
    void Process(double delta) override;

private:
    std::int64_t StarLevel() const;
    // Adds the struck creature's cooldown to the list and its id to the sorted ids.
    void StartHitCooldown(const CreatureRef& struck);

    // The ids of `HitCooldowns`' entries, sorted, so a column's look-up for each creature it
    // meets is a binary search; built again from the list when the two no longer match in size
    // (the list is open to change from outside).
    mutable std::vector<std::int64_t> _CooldownIds;
    // The ids an update dropped, reused from frame to frame.
    std::vector<std::int64_t> _ExpiredIds;
};
