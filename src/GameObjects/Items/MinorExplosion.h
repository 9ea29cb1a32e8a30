// The small explosion that relics show where they deal area damage: an animation in world
// coordinates, two layers above the creatures, scaled to the area's radius, that frees itself
// when it ends. Its layout is streamed once and kept for every later explosion; explosions
// asked for before it arrives each appear when it does (or are dropped if the match ended).
#pragma once

#include <memory>
#include <vector>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Math.h"
#include "Engine/Resources/Resource.h"

namespace Engine {
class Layout;
} // namespace Engine

class MinorExplosion : public Engine::AnimatedSprite2D {
public:
    static constexpr const char* LayoutPath = "GameObjects/Items/MinorExplosion";
    static constexpr const char* SheetPath = "Resources/Sprites/Objects/MinorExplosion.png";
    // The area radius that the art covers at scale 1.
    static constexpr double BaseSize = 48.0;

    MinorExplosion();

    // Makes an explosion in the match at the position, for an area of that radius, at that
    // opacity; the first call streams the layout.
    static void Create(Engine::Vector2 position, double radius = BaseSize, double opacity = 1.0);
    // Moves to the position, scales by 1 + radius / 48 and plays "explosion".
    void Explode(Engine::Vector2 position, double radius = BaseSize);
    void _OnAnimationFinished();

    // Requests waiting for the layout.
    static std::size_t PendingCount();
    // Forgets the kept layout (tests start each case without it).
    static void ForgetLayout();

private:
    struct Request {
        Engine::Vector2 position;
        double radius;
        double opacity;
    };
    static void Make(const Request& request);
    static void OnLayoutArrived(const Engine::ResourcePtr& resource, Engine::ErrorCode err);

    static std::shared_ptr<Engine::Layout> _Layout;
    static std::vector<Request> _Pending;
    static bool _Streaming;
};
