// One beam of the beam carriage: a long physics area reaching out from the carriage along its
// facing, which keeps the living creatures inside it in order of entry (CreaturesInHitBox; the
// carriage ticks them) and plays its open, fire and close animation. "open" leads into "fire",
// which repeats while the beam attacks; the end of "close" hides it and reports BeamEnded. A
// spinning beam (SpinningBeamMode) also reports every creature as it enters (Hit). The list
// follows entry and exit events; a timer drops dead creatures from it. Lives with its carriage.
#pragma once

#include <string>
#include <vector>

#include "Engine/Core/Signal.h"
#include "Engine/Physics/Area2D.h"
#include "GameObjects/Creatures/CreatureRef.h"

namespace Engine {
class AnimatedSprite2D;
class CollisionShape2D;
class Timer;
} // namespace Engine
class Creature;

class BeamProjectile : public Engine::Area2D {
public:
    static constexpr const char* LayoutPath = "GameObjects/Projectiles/Types/BeamProjectile";
    static constexpr const char* Picture = "Resources/Sprites/Projectiles/Beam.png";
    // At scale 1 the beam reaches 1000 units (the carriage's range) and is 66 wide.
    static constexpr float BaseLength = 1000.0f;
    static constexpr float BaseWidth = 66.0f;
    static constexpr double PrunePeriodSeconds = 0.5;
    // Draw order: just above the objective.
    static constexpr int DrawOrder = 6;

    BeamProjectile();

    Engine::Signal<> BeamStarted;
    Engine::Signal<> BeamEnded;
    Engine::Signal<Creature*> Hit;

    // Set by the carriage's layout on its two spinning beams.
    bool SpinningBeamMode = false;
    bool Attacking = false;
    std::vector<CreatureRef> CreaturesInHitBox;

    // The layout's parts.
    Engine::AnimatedSprite2D* Sprite = nullptr;
    Engine::CollisionShape2D* HitShape = nullptr;
    Engine::Timer* RemoveTimer = nullptr;

    // The list without the creatures that died or went.
    std::vector<CreatureRef>& TrimCreaturesInHitBox();
    // Scales the beam by the scale on both axes (the height is not used).
    void SetScaleAndHeight(double scale, double height);
    void PlayAttackAnimation();
    void StopAttackAnimation();

    void _OnBeamAnimationFinished();
    void _OnBodyEntered(Engine::CollisionObject2D* body);
    void _OnBodyExited(Engine::CollisionObject2D* body);
    void _OnRemoveTimeout();

protected:
    void EnterTree() override;
};
