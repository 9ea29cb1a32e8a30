// The bounty hunter ("bounty_hunter"): pooled gun shots at its target, one from "Muzzle", or one
// from each hand ("MuzzleLeft", "MuzzleRight") with the dual-wield relic, which also changes its
// picture. Every hit raises the run's gem value for good, so gems dropped later are worth more.
// The penetrating-bullets relic lets its shots pass through creatures.
#pragma once

#include <cstdint>
#include <memory>

#include "GameObjects/Train/DefensiveCarriage.h"
#include "Util/LargeNumber.h"

namespace Engine {
class Sprite2D;
class Texture;
} // namespace Engine

class BountyHunter : public DefensiveCarriage {
public:
    static constexpr double AttackSpeedScaling = 0.15;
    static constexpr double DamageScaling = 10.0;
    static constexpr std::int64_t GemIncreasePerStarLevel = 3;
    static constexpr const char* DefaultTexturePath = "Resources/Sprites/Carriages/BountyHunter.png";
    static constexpr const char* DualWieldTexturePath = "Resources/Sprites/Carriages/BountyHunterDualWield.png";

    BountyHunter();

    // What one hit adds to the run's bonus gem value: 1 + 3 (star - 1).
    LargeNumber GemIncreaseAmount = LargeNumber::from_int(1);
    bool DualWielding = false;
    std::int64_t NumberOfEnemiesToPenetrate = 0;
    // Muzzle positions in the unit, zero without the node.
    Engine::Vector2 MuzzlePoint{};
    Engine::Vector2 MuzzleLeftPoint{};
    Engine::Vector2 MuzzleRightPoint{};

    void ApplyStarLevelScaling(std::int64_t star_level) override;
    // One shot per muzzle in use, then one cooldown; none when no shot could be had.
    void Fire(Creature* target, double delta);
    void OnHitHandler(Creature* creature);
    // Pass-throughs, the texture and dual wield from the held relics; on entering the world and
    // on every relic change.
    void UpdateRelics();

protected:
    void EnterTree() override;
    void Process(double delta) override;
    void OnRelicsChanged() override { UpdateRelics(); }

private:
    Engine::Sprite2D* _Sprite = nullptr;
    std::shared_ptr<Engine::Texture> _DefaultTexture;
    std::shared_ptr<Engine::Texture> _DualWieldTexture;
};
