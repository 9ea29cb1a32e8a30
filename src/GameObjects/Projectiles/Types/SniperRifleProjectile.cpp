/*
 * Draws a shot as a line that grows, travels and shrinks, without using physics. Fire resets the
 * state, and Process then works in two phases split by reached_target: first the head runs to the
 * target, then the tail closes up on the resting head. Redraw turns the distances into two points,
 * so it has to run after each change to them.
 */
#include "GameObjects/Projectiles/Types/SniperRifleProjectile.h"

#include <algorithm>
#include <memory>

#include "Engine/Canvas/Line2D.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "Global/GameVars.h"

namespace {
std::unique_ptr<Engine::Node> BuildSniperRifleProjectile() { return std::make_unique<SniperRifleProjectile>(); }
CLATTERMOOR_REGISTER_LAYOUT(SniperRifleProjectile::LayoutPath, BuildSniperRifleProjectile);
} // namespace

SniperRifleProjectile::SniperRifleProjectile() : ProjectileBase("SniperRifleProjectile") {
    // The tracer hits without colliding: its body touches nothing.
    SetCollisionLayer(0);
    SetCollisionMask(0);
    _Line = AddNew<Engine::Line2D>("Line");
    _Line->SetTopLevel(true); // its points are world points, wherever the tracer was added
    _Line->SetWidth(LineWidth);
    _Line->SetDefaultColor(c_LineColor);
}

// Each call with the target in the tree refreshes the stored position, which then serves as the
// aim once the target is gone.
Engine::Vector2 SniperRifleProjectile::TargetPosition() {
    if (Creature* creature = target.Get(); creature && creature->IsInsideTree())
        _LastTargetPosition = creature->GetGlobalPosition();
    return _LastTargetPosition;
}

void SniperRifleProjectile::Fire(Engine::Vector2 start, Creature* aimed) {
    from = start;
    target = aimed;
    // Without a target the aim is the start itself: the first tick arrives with no hit and the
    // next one removes the tracer.
    _LastTargetPosition = aimed ? aimed->GetGlobalPosition() : start;
    head_position = start;
    distance_traveled = 0.0;
    tail_distance = 0.0;
    reached_target = false;
    _Direction = (TargetPosition() - from).Normalized();
    Redraw();
    AfterFire();
}

void SniperRifleProjectile::Process(double delta) {
    // Replaces the life countdown: the tracer ends when its tail catches up with its head.
    if (IsRemoved()) return;
    const double s = c_TravelSpeed * delta * GameVars::GameSpeed;
    if (!reached_target) {
        const Engine::Vector2 aim = TargetPosition();
        // The direction is taken anew from the fixed start, so the whole line swings with a moving
        // target instead of bending.
        _Direction = (aim - from).Normalized();
        const double total = from.DistanceTo(aim);
        distance_traveled += s;
        head_position = from + _Direction * static_cast<float>(std::min(distance_traveled, total));
        // With steps of 100 the head is at 100, 200, 300 and the tail starts on the third step, at
        // 100. From then on both gain the same step and the length stays 200.
        if (distance_traveled > c_MaxLength) tail_distance += s;
        if (distance_traveled >= total) {
            head_position = aim;
            reached_target = true;
            Creature* creature = target.Get();
            if (creature && creature->IsAlive() && creature->IsInsideTree()) {
                Hit.Emit(creature);
                // A listener may have removed the tracer during the report, so nothing is drawn
                // after that.
                if (IsRemoved()) return;
            }
        }
        Redraw();
        return;
    }
    // Measured from the real end point, since distance_traveled can overshoot: a target 100 away
    // reached in steps of 40 leaves it at 120.
    const double total = from.DistanceTo(head_position);
    tail_distance += s;
    if (tail_distance >= total) {
        Remove();
        return;
    }
    Redraw();
}

void SniperRifleProjectile::Redraw() {
    _Line->ClearPoints();
    if (distance_traveled <= 0.0) return;
    const double length = reached_target ? std::max(static_cast<double>(from.DistanceTo(head_position)) - tail_distance, 0.0)
                                         : std::min(distance_traveled - tail_distance, c_MaxLength);
    if (length <= 0.0) return;
    _Line->AddPoint(head_position - _Direction * static_cast<float>(length));
    _Line->AddPoint(head_position);
}
