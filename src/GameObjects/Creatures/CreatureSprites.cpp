// The creature kinds' sprite layouts ("Resources/Sprites/Creatures/<key>"), in placeholder art:
// a round body in the kind's colour with a darker rim, larger for strong kinds and bosses. Every
// kind has the seven animations of its states: "spawn", "die" and "attack" play once ("attack"
// is 10 frames at 20 a second, so a blow lands each time it passes the kind's attack frame and the
// attack speed paces blows up to 2 a second), "walk", "idle", "knockback" and "channeling" loop.
// The paladin's "attack" loops once a second: it keeps striking through its channelled window.
// The frames of one kind are made once and shared by all its sprites.
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Canvas/Image.h"
#include "Engine/Canvas/SpriteFrames.h"
#include "Engine/Canvas/Texture.h"
#include "Engine/Resources/Layout.h"

namespace {

struct Look {
    std::uint32_t colour;
    int radius;
};

Engine::TexturePtr Body(const Look& look) {
    const int side = look.radius * 2 + 2;
    Engine::Image image(side, side);
    const Engine::Color fill = Engine::Color::FromRgb(look.colour);
    const Engine::Color rim(fill.r * 0.5f, fill.g * 0.5f, fill.b * 0.5f, 1.0f);
    const float c = static_cast<float>(side) / 2.0f;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - c, static_cast<float>(y) + 0.5f - c);
            if (d <= static_cast<float>(look.radius)) image.SetPixel(x, y, d > static_cast<float>(look.radius) - 2.0f ? rim : fill);
        }
    return Engine::Texture::FromImage(std::move(image));
}

std::shared_ptr<Engine::SpriteFrames> MakeFrames(const Look& look, bool loopingAttack) {
    auto frames = std::make_shared<Engine::SpriteFrames>();
    const Engine::TexturePtr body = Body(look);
    struct Anim {
        const char* name;
        int count;
        float fps;
        bool loop;
    };
    const Anim anims[] = {
        {"spawn", 6, 12.0f, false}, {"die", 6, 12.0f, false},    {"attack", 10, loopingAttack ? 10.0f : 20.0f, loopingAttack},
        {"walk", 4, 8.0f, true},    {"idle", 2, 4.0f, true},     {"knockback", 2, 8.0f, true},
        {"channeling", 4, 8.0f, true},
    };
    for (const Anim& a : anims) {
        frames->AddAnimation(a.name);
        frames->SetAnimationSpeed(a.name, a.fps);
        frames->SetAnimationLoop(a.name, a.loop);
        for (int i = 0; i < a.count; ++i) frames->AddFrame(a.name, body);
    }
    return frames;
}

Engine::LayoutBuilder Sprite(const char* key, Look look, bool loopingAttack = false) {
    return [key, look, loopingAttack]() -> std::unique_ptr<Engine::Node> {
        static std::map<std::string, std::shared_ptr<Engine::SpriteFrames>> made;
        auto& frames = made[key];
        if (!frames) frames = MakeFrames(look, loopingAttack);
        auto sprite = std::make_unique<Engine::AnimatedSprite2D>("AnimatedSprite2D");
        sprite->SetSpriteFrames(frames);
        sprite->SetAnimation("idle");
        return sprite;
    };
}

#define CREATURE_SPRITE(key, ...) CLATTERMOOR_REGISTER_LAYOUT("Resources/Sprites/Creatures/" key, Sprite(key, __VA_ARGS__))

CREATURE_SPRITE("target_dummy", {0xB08850, 16});
CREATURE_SPRITE("orc", {0x5E8C31, 14});
CREATURE_SPRITE("elite_orc", {0x3F6B1F, 15});
CREATURE_SPRITE("armored_orc", {0x7A7F86, 15});
CREATURE_SPRITE("armored_axeman", {0x5A5F66, 16});
CREATURE_SPRITE("orc_rider", {0x8C6A31, 18});
CREATURE_SPRITE("lancer", {0x9E4B2B, 18});
CREATURE_SPRITE("werebear", {0x6B4226, 22});
CREATURE_SPRITE("werebear_clone", {0x8A5A3A, 16});
CREATURE_SPRITE("priest", {0xE8E0C8, 22});
CREATURE_SPRITE("slime", {0x66CC66, 12});
CREATURE_SPRITE("splitter", {0x44AA88, 22});
CREATURE_SPRITE("satyr", {0xA0522D, 22});
CREATURE_SPRITE("satyrmonster1", {0xC07040, 12});
CREATURE_SPRITE("satyrmonster2", {0x905030, 15});
CREATURE_SPRITE("satyrmonster3", {0xB06848, 13});
CREATURE_SPRITE("necromancer", {0x4B2E5A, 22});
CREATURE_SPRITE("skeleton", {0xDDDDCC, 13});
CREATURE_SPRITE("paladin", {0xD4AF37, 22}, true);
CREATURE_SPRITE("channeler", {0x3A6EA5, 22});
CREATURE_SPRITE("loot_fairy", {0xFF88DD, 10});

} // namespace
