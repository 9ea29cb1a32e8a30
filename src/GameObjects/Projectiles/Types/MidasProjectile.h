// The Midas touch: sits on its creature, reports it at once when fired and goes when its
// animation has played out. Drawn just above the units. Not pooled.
#pragma once

#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/Projectiles/Types/ProjectileBase.h"

namespace Engine {
class AnimatedSprite2D;
}

class MidasProjectile : public ProjectileBase {
public:
    static constexpr const char* LayoutPath = "GameObjects/Projectiles/Types/MidasProjectile";
    static constexpr const char* TouchAnimation = "touch";

    MidasProjectile();

    void Fire(Creature* creature);
    // The layout wires its sprite's animation end here.
    void _AnimationFinished();

    CreatureRef target;
    Engine::AnimatedSprite2D* Sprite = nullptr;

protected:
    void Process(double delta) override;
};
