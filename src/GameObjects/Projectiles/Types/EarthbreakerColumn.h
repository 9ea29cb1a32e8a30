// One earth column of the earthbreaker's line: it bursts from the ground (the "start"
// animation) and, only while it stands at its height (frames 4 to 7), reports every living
// creature that meets it (Hit; the carriage deals the damage). At a time scale of 5 or more it
// is active from its first frame, so a fast game cannot skip the active frames. It is freed when
// its animation ends.
#pragma once

#include "Engine/Core/Math.h"
#include "Engine/Core/Signal.h"
#include "Engine/Physics/Area2D.h"

namespace Engine {
class AnimatedSprite2D;
class CollisionShape2D;
class Layout;
} // namespace Engine
class Creature;

class EarthbreakerColumn : public Engine::Area2D {
public:
    static constexpr const char* LayoutPath = "GameObjects/Projectiles/Types/EarthbreakerColumn";
    static constexpr const char* Picture = "Resources/Sprites/Projectiles/EarthColumn.png";
    static constexpr float SpriteSize = 32.0f;
    static constexpr int FirstActiveFrame = 4;
    static constexpr int ApexFrame = 7;
    static constexpr double FastGameSpeed = 5.0;

    EarthbreakerColumn();

    // A column from the kept layout at the position; added to the match at once unless the
    // carriage adds it later. None when the layout or (when adding) the match is missing.
    static EarthbreakerColumn* Create(Engine::Vector2 position, float scale = 1.0f, bool add_to_scene = true,
                                      double alpha = 1.0);

    Engine::Signal<Creature*> Hit;

    // The layout's parts.
    Engine::AnimatedSprite2D* Sprite = nullptr;
    Engine::CollisionShape2D* HitShape = nullptr;

    void _OnBodyEntered(Engine::CollisionObject2D* body);
    void _OnFrameChanged();
    void _OnAnimationFinished();

protected:
    void EnterTree() override;

private:
    bool _FastGame = false;
};
