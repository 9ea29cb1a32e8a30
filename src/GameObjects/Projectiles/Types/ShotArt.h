// The pictures of the shots and their bursts: sprites and sheets under
// "Resources/Sprites/Projectiles/" (drawn by tools/make_shot_sprites.py), loaded through the
// resource cache. A missing picture leaves the node blank (the cache logs it); the shot still
// flies and its animations still play and end, so nothing waits for art that is not there.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

namespace Engine {
class AnimatedSprite2D;
class Node;
class Sprite2D;
class SpriteFrames;
} // namespace Engine

class ShotArt {
public:
    static constexpr const char* CannonBall = "Resources/Sprites/Projectiles/CannonBall.png";
    static constexpr const char* BazookaRocket = "Resources/Sprites/Projectiles/BazookaRocket.png";
    static constexpr const char* Missile = "Resources/Sprites/Projectiles/Missile.png";
    static constexpr const char* FreezingShot = "Resources/Sprites/Projectiles/FreezingShot.png";
    static constexpr const char* LifeShot = "Resources/Sprites/Projectiles/LifeShot.png";
    static constexpr const char* SlimeBall = "Resources/Sprites/Projectiles/SlimeBall.png";
    static constexpr const char* Grenade = "Resources/Sprites/Projectiles/Grenade.png";
    static constexpr const char* Boomerang = "Resources/Sprites/Projectiles/Boomerang.png";
    static constexpr const char* SlimePit = "Resources/Sprites/Projectiles/SlimePit.png";
    static constexpr const char* Shadow = "Resources/Sprites/Projectiles/Shadow.png";
    // Sheets, one row of square frames.
    static constexpr const char* SmallExplosion = "Resources/Sprites/Projectiles/SmallExplosion.png";
    static constexpr const char* IceBurst = "Resources/Sprites/Projectiles/IceBurst.png";
    static constexpr const char* SlimeSplat = "Resources/Sprites/Projectiles/SlimeSplat.png";
    static constexpr const char* Napalm = "Resources/Sprites/Projectiles/Napalm.png";

    // One animation of a sheet: its name, the cells it plays, its speed and whether it loops.
    struct Clip {
        const char* Name;
        int First;
        int Count;
        float Fps;
        bool Loop = false;
    };

    // A new sprite child of `parent` showing the picture.
    static Engine::Sprite2D* AddSprite(Engine::Node& parent, const std::string& name, const char* picture);
    // The animations of a sheet of `cells` frames in one row. Without the picture every clip
    // still has its frames (blank), so it plays for its length and reports its end.
    static std::shared_ptr<Engine::SpriteFrames> Sheet(const char* picture, int cells, std::initializer_list<Clip> clips);
    // A new animated sprite child of `parent`, hidden, set to the first clip of `frames`.
    static Engine::AnimatedSprite2D* AddAnimated(Engine::Node& parent, const std::string& name,
                                                 std::shared_ptr<Engine::SpriteFrames> frames, const char* animation);
};
