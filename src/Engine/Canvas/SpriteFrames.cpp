/*
 * Stores animations by name in an ordered map and answers queries about them. Only AddAnimation
 * and the frame-adding calls create an entry; the speed and loop setters ignore unknown names, and
 * the getters return a neutral value for them. An animation must therefore exist before its speed
 * or loop is set.
 */
#include "Engine/Canvas/SpriteFrames.h"

namespace Engine {

SpriteFrames::SpriteFrames() { AddAnimation("default"); }

// An existing animation of that name keeps its frames and settings.
void SpriteFrames::AddAnimation(const std::string& name) { _Animations.try_emplace(name); }
void SpriteFrames::RemoveAnimation(const std::string& name) { _Animations.erase(name); }

std::vector<std::string> SpriteFrames::GetAnimationNames() const {
    std::vector<std::string> names;
    // The map is ordered, so names come out sorted, not in the order they were added.
    for (const auto& [name, anim] : _Animations) names.push_back(name);
    return names;
}

void SpriteFrames::SetAnimationSpeed(const std::string& name, float fps) {
    // Negative rates become 0, which is also what the getter returns for a missing animation;
    // HasAnimation tells the two apart.
    if (auto it = _Animations.find(name); it != _Animations.end()) it->second.speed = std::max(0.0f, fps);
}
float SpriteFrames::GetAnimationSpeed(const std::string& name) const {
    const auto it = _Animations.find(name);
    return it == _Animations.end() ? 0.0f : it->second.speed;
}
void SpriteFrames::SetAnimationLoop(const std::string& name, bool loop) {
    if (auto it = _Animations.find(name); it != _Animations.end()) it->second.loop = loop;
}
bool SpriteFrames::GetAnimationLoop(const std::string& name) const {
    const auto it = _Animations.find(name);
    return it != _Animations.end() && it->second.loop;
}

void SpriteFrames::AddFrame(const std::string& name, TexturePtr texture, Rect2 region, float duration) {
    auto it = _Animations.find(name);
    if (it == _Animations.end()) it = _Animations.try_emplace(name).first;
    // A duration of zero or less, or NaN, is stored as 1, so each stored frame has a positive
    // length.
    it->second.frames.push_back({std::move(texture), region, duration > 0 ? duration : 1.0f});
}

void SpriteFrames::AddFramesFromSheet(const std::string& name, const TexturePtr& sheet, int hframes, int vframes,
                                      int count, int first) {
    if (!sheet || hframes < 1 || vframes < 1) return;
    const Vector2 cell(sheet->Size().x / float(hframes), sheet->Size().y / float(vframes));
    // Stops at the end of the sheet even if count asks for more. On a 4 x 2 sheet of 128x64, first
    // 6 and count 4 add only cells 6 and 7, at (64, 32) and (96, 32). The frames share the one
    // texture.
    for (int i = first; i < first + count && i < hframes * vframes; ++i)
        AddFrame(name, sheet, Rect2(Vector2(float(i % hframes) * cell.x, float(i / hframes) * cell.y), cell));
}

int SpriteFrames::GetFrameCount(const std::string& name) const {
    const auto it = _Animations.find(name);
    return it == _Animations.end() ? 0 : int(it->second.frames.size());
}

const SpriteFrames::Frame* SpriteFrames::GetFrame(const std::string& name, int index) const {
    const auto it = _Animations.find(name);
    if (it == _Animations.end() || index < 0 || index >= int(it->second.frames.size())) return nullptr;
    // Points into the frame vector: adding a frame to this animation or removing it can leave the
    // pointer dangling, so it should not be kept.
    return &it->second.frames[std::size_t(index)];
}

const SpriteFrames::Animation* SpriteFrames::Get(const std::string& name) const {
    const auto it = _Animations.find(name);
    // Map entries do not move, so this stays valid until the animation is removed or the whole
    // object goes.
    return it == _Animations.end() ? nullptr : &it->second;
}

} // namespace Engine
