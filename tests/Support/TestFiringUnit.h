// The test firing unit: a receiver that stands in for a carriage's unit in shot tests. It
// connects its handlers to a shot (only when not yet connected, as a carriage does per lease)
// and records what the shot reported, in order. Test-only.
#pragma once

#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/Projectiles/Types/ProjectileBase.h"

class TestFiringUnit : public Engine::Object {
public:
    void Connect(ProjectileBase& shot) {
        if (!shot.Hit.IsConnected(this, &TestFiringUnit::OnHit)) shot.Hit.Connect(this, &TestFiringUnit::OnHit);
        if (!shot.Impact.IsConnected(this, &TestFiringUnit::OnImpact)) shot.Impact.Connect(this, &TestFiringUnit::OnImpact);
        if (!shot.Expired.IsConnected(this, &TestFiringUnit::OnExpired))
            shot.Expired.Connect(this, &TestFiringUnit::OnExpired);
    }

    void OnHit(Creature* creature) { Hits.emplace_back(creature); }
    void OnImpact(Engine::Vector2 point) { Impacts.push_back(point); }
    void OnExpired() { ++Expirations; }

    std::vector<CreatureRef> Hits;
    std::vector<Engine::Vector2> Impacts;
    int Expirations = 0;
};
