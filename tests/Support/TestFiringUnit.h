// The test firing unit: stands in for a carriage's unit in shot tests. It connects its handlers
// to a shot (only when not yet connected, as a carriage does per lease) and records what the
// shot reported, in order. It is a node, so a shot may take it for its sender (the boomerang
// reads its position and star level) and lose it when it is freed; and it answers what the
// shots read of their carriage: the star level, its multiplier and the area of effect.
// Test-only.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "Engine/Canvas/Node2D.h"
#include "Engine/Core/Math.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/Projectiles/Types/BoomerangProjectile.h"
#include "GameObjects/Projectiles/Types/CannonNapalm.h"
#include "GameObjects/Projectiles/Types/ProjectileBase.h"

class TestFiringUnit : public Engine::Node2D {
public:
    TestFiringUnit() : Engine::Node2D("TestFiringUnit") {}

    template <class Shot>
    void Connect(Shot& shot) {
        if (!shot.Hit.IsConnected(this, &TestFiringUnit::OnHit)) shot.Hit.Connect(this, &TestFiringUnit::OnHit);
        if (!shot.Impact.IsConnected(this, &TestFiringUnit::OnImpact)) shot.Impact.Connect(this, &TestFiringUnit::OnImpact);
        if constexpr (requires { shot.Expired; })
            if (!shot.Expired.IsConnected(this, &TestFiringUnit::OnExpired))
                shot.Expired.Connect(this, &TestFiringUnit::OnExpired);
    }
    void Connect(CannonNapalm& napalm) {
        if (!napalm.Tick.IsConnected(this, &TestFiringUnit::OnTick)) napalm.Tick.Connect(this, &TestFiringUnit::OnTick);
    }

    void OnHit(Creature* creature) { Hits.emplace_back(creature); }
    void OnImpact(Engine::Vector2 point) { Impacts.push_back(point); }
    void OnExpired() { ++Expirations; }
    void OnTick(const std::vector<CreatureRef>& creatures) { Ticks.push_back(creatures); }

    // What the shots read of their carriage. The multiplier is the weapon units' star table.
    std::int64_t StarLevel = 1;
    double AreaOfEffect = 0.0;
    double GetDefaultMultiplier(std::int64_t star) const {
        static constexpr std::array<double, 14> low{0.0, 0.0, 1.67, 2.2, 3.0, 3.7, 4.5, 5.8, 7.0, 8.2, 9.4, 10.7, 11.9, 13.0};
        if (star >= 30) return static_cast<double>(star);
        const std::int64_t at = std::clamp<std::int64_t>(star, 0, 29);
        return at < 14 ? static_cast<double>(static_cast<float>(low[static_cast<std::size_t>(at)])) : static_cast<double>(at);
    }

    std::vector<CreatureRef> Hits;
    std::vector<Engine::Vector2> Impacts;
    std::vector<std::vector<CreatureRef>> Ticks;
    int Expirations = 0;
};
