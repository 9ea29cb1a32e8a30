// The creature kinds' sprite layouts ("Resources/Sprites/Creatures/<key>"), in placeholder art:
// a round body in the kind's colour, shaded, with a dark outline that stands out on the grass and
// two eyes looking the way the creature faces (the sprite is mirrored to face left); larger for
// strong kinds and bosses. Every kind has the seven animations of its states: "spawn" (the body
// grows in) , "die" (it sinks and fades), "attack" (mouth open in the middle of the blow), "walk"
// (a bob), "idle", "knockback" (eyes shut) and "channeling" (a glowing rim). "spawn", "die" and
// "attack" play once ("attack" is 10 frames at 20 a second, so a blow lands each time it passes the
// kind's attack frame and the attack speed paces blows up to 2 a second); the others loop. The
// paladin's "attack" loops once a second: it keeps striking through its channelled window. The
// frames of one kind are made once and shared by all its sprites.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

// How one frame draws the body.
struct Pose {
    float scale = 1.0f; // of the body's radius
    float lift = 0.0f;  // pixels up
    float fade = 1.0f;  // opacity
    bool mouth = false;
    bool eyesShut = false;
    bool glow = false;
};

void Blend(Engine::Image& image, int x, int y, Engine::Color c) {
    if (x < 0 || y < 0 || x >= image.Width() || y >= image.Height() || c.a <= 0.0f) return;
    const Engine::Color under = image.GetPixel(x, y);
    const float a = c.a + under.a * (1.0f - c.a);
    if (a <= 0.0f) return;
    const auto mix = [&](float top, float bottom) { return (top * c.a + bottom * under.a * (1.0f - c.a)) / a; };
    image.SetPixel(x, y, Engine::Color(mix(c.r, under.r), mix(c.g, under.g), mix(c.b, under.b), a));
}

// A filled disc with a soft edge of one pixel.
template <class Shade>
void Disc(Engine::Image& image, float cx, float cy, float radius, Shade&& shade) {
    const int x0 = std::max(0, int(std::floor(cx - radius - 1))), x1 = std::min(image.Width() - 1, int(std::ceil(cx + radius + 1)));
    const int y0 = std::max(0, int(std::floor(cy - radius - 1))), y1 = std::min(image.Height() - 1, int(std::ceil(cy + radius + 1)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
            const float cover = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
            if (cover <= 0.0f) continue;
            Engine::Color c = shade(float(x) + 0.5f - cx, float(y) + 0.5f - cy, d);
            c.a *= cover;
            Blend(image, x, y, c);
        }
}

Engine::TexturePtr Body(const Look& look, const Pose& pose) {
    const int side = look.radius * 2 + 2;
    Engine::Image image(side, side);
    const Engine::Color fill = Engine::Color::FromRgb(look.colour);
    const Engine::Color outline = pose.glow ? Engine::Color(1.0f, 0.95f, 0.6f, 1.0f)
                                            : Engine::Color(fill.r * 0.22f, fill.g * 0.22f, fill.b * 0.22f, 1.0f);
    const Engine::Color light = fill.Lerp(Engine::Color(1, 1, 1, 1), 0.35f);
    const Engine::Color dark = fill.Lerp(Engine::Color(0, 0, 0, 1), 0.25f);
    const float r = std::max(2.0f, (float(look.radius) - 0.5f) * pose.scale);
    const float cx = float(side) / 2.0f;
    const float cy = float(side) / 2.0f + (float(look.radius) - r) - pose.lift; // grows and sinks from the ground
    const float rim = std::max(1.5f, float(look.radius) / 7.0f);
    Disc(image, cx, cy, r, [&](float, float, float) { return outline.WithAlpha(pose.fade); });
    Disc(image, cx, cy, r - rim, [&](float dx, float dy, float) {
        // lit from the upper left
        const float t = std::clamp(0.5f + (-dx - dy) / (2.4f * r), 0.0f, 1.0f);
        return dark.Lerp(light, t).WithAlpha(pose.fade);
    });
    // The face: eyes toward the right, where the creature looks.
    const float eye = std::max(1.6f, r * 0.2f);
    const float ey = cy - r * 0.22f;
    for (const float ex : {cx + r * 0.12f, cx + r * 0.52f}) {
        if (pose.eyesShut) {
            for (int x = int(ex - eye); x <= int(ex + eye); ++x) Blend(image, x, int(ey), Engine::Color(0.05f, 0.05f, 0.05f, pose.fade));
            continue;
        }
        Disc(image, ex, ey, eye, [&](float, float, float) { return Engine::Color(1, 1, 1, pose.fade); });
        Disc(image, ex + eye * 0.35f, ey, eye * 0.55f, [&](float, float, float) { return Engine::Color(0.05f, 0.05f, 0.08f, pose.fade); });
    }
    if (pose.mouth)
        Disc(image, cx + r * 0.38f, cy + r * 0.3f, std::max(1.5f, r * 0.2f),
             [&](float, float, float) { return Engine::Color(0.25f, 0.02f, 0.04f, pose.fade); });
    return Engine::Texture::FromImage(std::move(image));
}

std::shared_ptr<Engine::SpriteFrames> MakeFrames(const Look& look, bool loopingAttack) {
    auto frames = std::make_shared<Engine::SpriteFrames>();
    const Engine::TexturePtr still = Body(look, {});
    const Engine::TexturePtr lifted = Body(look, {.lift = 1.0f});
    const Engine::TexturePtr biting = Body(look, {.mouth = true});
    const Engine::TexturePtr shut = Body(look, {.eyesShut = true});
    const Engine::TexturePtr glowing = Body(look, {.glow = true});
    struct Anim {
        const char* name;
        float fps;
        bool loop;
        std::vector<Engine::TexturePtr> images;
    };
    std::vector<Engine::TexturePtr> spawn, die;
    for (int i = 0; i < 6; ++i) {
        spawn.push_back(Body(look, {.scale = 0.4f + 0.12f * float(i)}));
        die.push_back(Body(look, {.scale = 1.0f - 0.1f * float(i), .fade = 1.0f - 0.15f * float(i), .eyesShut = true}));
    }
    const Anim anims[] = {
        {"spawn", 12.0f, false, spawn},
        {"die", 12.0f, false, die},
        {"attack", loopingAttack ? 10.0f : 20.0f, loopingAttack,
         {still, still, lifted, biting, biting, biting, biting, lifted, still, still}},
        {"walk", 8.0f, true, {still, lifted, still, lifted}},
        {"idle", 4.0f, true, {still, still}},
        {"knockback", 8.0f, true, {shut, shut}},
        {"channeling", 8.0f, true, {still, glowing, glowing, still}},
    };
    for (const Anim& a : anims) {
        frames->AddAnimation(a.name);
        frames->SetAnimationSpeed(a.name, a.fps);
        frames->SetAnimationLoop(a.name, a.loop);
        for (const Engine::TexturePtr& image : a.images) frames->AddFrame(a.name, image);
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
