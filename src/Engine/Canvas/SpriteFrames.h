// The frames of an animated sprite: named animations, each a list of frames (a texture, the
// region of it, and a relative duration), a rate in frames per second and whether it loops.
// Shared between the sprites of one kind (creature sprites are pooled per kind).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Canvas/Texture.h"

namespace Engine {

class SpriteFrames {
public:
    struct Frame {
        TexturePtr texture;
        Rect2 region;          // zero size: the whole texture
        float duration = 1.0f; // relative to 1 / speed
    };
    struct Animation {
        std::vector<Frame> frames;
        float speed = 5.0f;
        bool loop = true;
    };

    SpriteFrames();   // holds an empty "default" animation, as a new sprite expects

    void AddAnimation(const std::string& name);
    void RemoveAnimation(const std::string& name);
    bool HasAnimation(const std::string& name) const { return _Animations.count(name) != 0; }
    std::vector<std::string> GetAnimationNames() const;
    void SetAnimationSpeed(const std::string& name, float fps);
    float GetAnimationSpeed(const std::string& name) const;
    void SetAnimationLoop(const std::string& name, bool loop);
    bool GetAnimationLoop(const std::string& name) const;
    void AddFrame(const std::string& name, TexturePtr texture, Rect2 region = {}, float duration = 1.0f);
    // Adds `count` frames of a sheet of hframes x vframes cells, from cell `first`, row by row.
    void AddFramesFromSheet(const std::string& name, const TexturePtr& sheet, int hframes, int vframes, int count,
                            int first = 0);
    int GetFrameCount(const std::string& name) const;
    // Null for a missing animation or frame.
    const Frame* GetFrame(const std::string& name, int index) const;
    const Animation* Get(const std::string& name) const;

private:
    std::map<std::string, Animation, std::less<>> _Animations;
};

using SpriteFramesPtr = std::shared_ptr<SpriteFrames>;

} // namespace Engine
