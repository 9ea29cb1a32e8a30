/*
 * Builds sprite nodes and animation sets from pictures in the resource cache, for the layout
 * builders of the shots to attach and wire up.
 */
#include "GameObjects/Projectiles/Types/ShotArt.h"

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Canvas/Sprite2D.h"
#include "Engine/Canvas/SpriteFrames.h"
#include "Engine/Canvas/Texture.h"
#include "Global/Global.h"
#include "Global/Loader.h"

Engine::Sprite2D* ShotArt::AddSprite(Engine::Node& parent, const std::string& name, const char* picture) {
    auto* sprite = parent.AddNew<Engine::Sprite2D>(name);
    sprite->SetTexture(Global::Resources().GetAs<Engine::Texture>(picture));
    return sprite;
}

std::shared_ptr<Engine::SpriteFrames> ShotArt::Sheet(const char* picture, int cells, std::initializer_list<Clip> clips) {
    auto frames = std::make_shared<Engine::SpriteFrames>();
    const auto sheet = Global::Resources().GetAs<Engine::Texture>(picture);
    for (const Clip& clip : clips) {
        frames->AddAnimation(clip.Name);
        frames->SetAnimationSpeed(clip.Name, clip.Fps);
        frames->SetAnimationLoop(clip.Name, clip.Loop);
        if (sheet) {
            // Cuts the clip out of a single row: with 8 cells, First 4 and Count 4 it takes cells
            // 4 to 7.
            frames->AddFramesFromSheet(clip.Name, sheet, cells, 1, clip.Count, clip.First);
        } else {
            // Empty frames keep the clip's length, so 8 of them at 20 a second still last 0.4 s
            // before the end is signalled.
            for (int i = 0; i < clip.Count; ++i) frames->AddFrame(clip.Name, nullptr);
        }
    }
    return frames;
}

Engine::AnimatedSprite2D* ShotArt::AddAnimated(Engine::Node& parent, const std::string& name,
                                               std::shared_ptr<Engine::SpriteFrames> frames, const char* animation) {
    auto* sprite = parent.AddNew<Engine::AnimatedSprite2D>(name);
    sprite->SetSpriteFrames(std::move(frames));
    sprite->SetAnimation(animation);
    // Stays hidden until the caller shows it, as a blast must not be seen during the flight.
    sprite->SetVisible(false);
    return sprite;
}
