// The test gun: a weapon unit for match tests and runs. Every 0.5 s of game time it hits the
// creature that the match's closest-to-objective search finds within 0..400 units of the gun,
// for 10 damage times its star level. It stands in for real weapons where a test needs
// creatures to die as they would in play. Test-only.
#pragma once

#include <cstdint>
#include <string>

#include "GameObjects/Train/DefensiveCarriage.h"

class TestHitscanGun : public DefensiveCarriage {
public:
    static constexpr const char* LayoutPath = "Tests/TestHitscanGun";
    static constexpr double IntervalSeconds = 0.5;
    static constexpr double DamagePerStar = 10.0;
    static constexpr double Range = 400.0;

    TestHitscanGun();

    // The shell hands over the machine gun's values; the gun keeps its own range.
    void SetAttackStats(const std::string& key, const AttackRecord& stats) override;
    void ApplyStarLevelScaling(std::int64_t star_level) override;
    std::int64_t Kills() const override { return _Kills; }
    void SetKills(std::int64_t kills) override { _Kills = kills; }

    std::int64_t StarLevel = 1;
    std::int64_t Shots = 0;

protected:
    void Process(double delta) override;

private:
    double _Cooldown = IntervalSeconds;
    std::int64_t _Kills = 0;
};
