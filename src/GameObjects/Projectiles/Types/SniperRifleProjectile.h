// The sniper's tracer: a dark orange line whose head runs at 2500 units a second of game time
// toward the target's current position and whose tail follows once the line is 225 long. It
// reports the target once on arrival when the target still lives; a target lost on the way is
// run to its last known position. It goes when the tail has caught up with the head. Not pooled.
#pragma once

#include "Engine/Core/Math.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/Projectiles/Types/ProjectileBase.h"

namespace Engine {
class Line2D;
}

class SniperRifleProjectile : public ProjectileBase {
public:
    static constexpr const char* LayoutPath = "GameObjects/Projectiles/Types/SniperRifleProjectile";
    static constexpr double c_MaxLength = 225.0;
    static constexpr double c_TravelSpeed = 2500.0;
    static constexpr float LineWidth = 2.0f;
    static constexpr Engine::Color c_LineColor{1.0f, 0.549f, 0.0f, 1.0f};

    SniperRifleProjectile();

    void Fire(Engine::Vector2 start, Creature* aimed);

    Engine::Vector2 from{};
    CreatureRef target;
    Engine::Vector2 head_position{};
    double distance_traveled = 0.0;
    double tail_distance = 0.0;
    bool reached_target = false;

    // The drawn line (two points in world coordinates, none while nothing shows).
    Engine::Line2D* GetLine() const { return _Line; }

protected:
    void Process(double delta) override;

private:
    Engine::Vector2 TargetPosition();
    void Redraw();

    Engine::Line2D* _Line = nullptr;
    Engine::Vector2 _LastTargetPosition{};
    Engine::Vector2 _Direction{};
};
