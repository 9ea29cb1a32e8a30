/*
 * Turns elapsed time into a frame index and a progress from 0 to 1 within that frame, and draws
 * the matching texture region. Advance handles the common step inside one frame and hands longer
 * ones to AdvanceFrames, which emits the signals. Resolve must run after the frame set or the
 * animation name changes, because the other methods read the animation pointer it caches. Calls
 * that switch, start or stop the animation raise _Generation, which tells a running AdvanceFrames
 * that a receiver has stepped in.
 */
#include "Engine/Canvas/AnimatedSprite2D.h"

#include <typeinfo>

#include "Engine/Canvas/Painter.h"
#include "Engine/Canvas/TextureVariants.h"

namespace Engine {

AnimatedSprite2D::AnimatedSprite2D(std::string name) : Node2D(name.empty() ? "AnimatedSprite2D" : std::move(name)) {}

// An unknown name or a missing frame set gives a null _Anim and frame 0. Otherwise the frame is
// kept if it fits: frame 6 becomes 3 when the new animation has 4 frames. No FrameChanged is
// emitted for this.
void AnimatedSprite2D::Resolve() {
    _Anim = _Frames ? _Frames->Get(_Animation) : nullptr;
    const int count = GetFrameCount();
    _Frame = count > 0 ? std::clamp(_Frame, 0, count - 1) : 0;
}

void AnimatedSprite2D::RestIfStill() {
    // Only a sprite whose Process is this class's own: a derived class may do more there.
    if ((!_Playing || !_Anim) && typeid(*this) == typeid(AnimatedSprite2D)) SetProcessIdle(true);
}

void AnimatedSprite2D::SetSpriteFrames(SpriteFramesPtr frames) {
    SetProcessIdle(false);
    _Frames = std::move(frames);
    ++_Generation;
    Resolve();
}

void AnimatedSprite2D::SetAnimation(const std::string& name) {
    if (name == _Animation) return;
    SetProcessIdle(false);
    _Animation = name;
    _Frame = 0;
    _Progress = 0.0f;
    ++_Generation;
    Resolve();
    AnimationChanged.Emit();
}

// A call during the same animation changes only the speed factor and leaves the frame alone. A
// paused animation resumes where it is, unless it already stands at the end it is heading for.
void AnimatedSprite2D::Play(const std::string& name, float customSpeed, bool fromEnd) {
    const std::string& target = name.empty() ? _Animation : name;
    const bool backwards = customSpeed < 0.0f;
    if (target != _Animation) {
        SetAnimation(target);
        if (fromEnd) {
            _Frame = std::max(0, GetFrameCount() - 1);
            _Progress = 1.0f;
        }
    } else if (!_Playing) {
        // restart a finished animation from the end it starts at
        const int last = std::max(0, GetFrameCount() - 1);
        // Backwards the end is frame 0 at progress 0, which is also where a fresh or stopped
        // sprite stands, so playing it backwards begins at the last frame.
        const bool atEnd = backwards ? (_Frame == 0 && _Progress <= 0.0f) : (_Frame == last && _Progress >= 1.0f);
        if (atEnd || (fromEnd && backwards && _Frame == 0 && _Progress == 0.0f)) {
            _Frame = backwards ? last : 0;
            _Progress = backwards ? 1.0f : 0.0f;
        }
    }
    // A factor of 0 would never move, so it counts as 1.
    _CustomSpeed = customSpeed == 0.0f ? 1.0f : customSpeed;
    _Playing = true;
    ++_Generation;
    SetProcessIdle(false);
    SetProcess(true);
}

void AnimatedSprite2D::Pause() {
    _Playing = false;
    ++_Generation;
}

void AnimatedSprite2D::Stop() {
    _Playing = false;
    _Frame = 0;
    _Progress = 0.0f;
    ++_Generation;
}

void AnimatedSprite2D::SetFrame(int frame) { SetFrameAndProgress(frame, 0.0f); }

// Works while playing or resting and does not wake the sprite. FrameChanged comes only when the
// frame number differs, not for a change of progress alone.
void AnimatedSprite2D::SetFrameAndProgress(int frame, float progress) {
    const int count = GetFrameCount();
    const int clamped = count > 0 ? std::clamp(frame, 0, count - 1) : 0;
    const bool changed = clamped != _Frame;
    _Frame = clamped;
    _Progress = std::clamp(progress, 0.0f, 1.0f);
    if (changed) FrameChanged.Emit();
}

void AnimatedSprite2D::Ready() {
    if (!_Autoplay.empty()) Play(_Autoplay);
}

void AnimatedSprite2D::Advance(double delta) {
    // Not playing, or nothing to play: nothing changes until a call that wakes it.
    if (!_Playing || !_Anim) {
        RestIfStill();
        return;
    }
    if (_Anim->frames.empty() || delta <= 0.0) return;
    const float speed = _Anim->speed * _SpeedScale * _CustomSpeed;
    if (speed == 0.0f || !std::isfinite(speed)) return;
    // Most steps end inside the current frame: only its progress moves (the loop's first turn).
    const bool forward = speed > 0.0f;
    // Duration is relative to the speed: duration 2 at speed 10 lasts 0.2 s. At progress 0.25
    // forward, 0.15 s are needed to finish the frame, so a delta of 0.05 only raises the progress
    // to 0.5.
    const double frameTime = double(_Anim->frames[std::size_t(_Frame)].duration) / std::fabs(double(speed));
    const double needed = (forward ? (1.0 - _Progress) : _Progress) * frameTime;
    if (delta < needed) {
        _Progress += float((forward ? delta : -delta) / frameTime);
        return;
    }
    AdvanceFrames(delta, speed);
}

// Spends the delta frame by frame. With frames of 0.1 s, a delta of 0.25 from the start of frame 0
// ends in frame 2 at progress 0.5, after two FrameChanged signals.
void AnimatedSprite2D::AdvanceFrames(double delta, float speed) {
    const bool forward = speed > 0.0f;
    const int last = int(_Anim->frames.size()) - 1;
    double remaining = delta;
    const std::uint64_t generation = _Generation;
    // A frame of zero duration uses up no time, so a looping animation made of such frames would
    // never leave the loop without the turn limit.
    for (int guard = 0; guard < 10000 && remaining > 0.0; ++guard) {
        const double frameTime = double(_Anim->frames[std::size_t(_Frame)].duration) / std::fabs(double(speed));
        const double needed = (forward ? (1.0 - _Progress) : _Progress) * frameTime;
        if (remaining < needed) {
            _Progress += float((forward ? remaining : -remaining) / frameTime);
            return;
        }
        remaining -= needed;
        const bool atEdge = forward ? _Frame >= last : _Frame <= 0;
        if (atEdge) {
            if (!_Anim->loop) {
                _Progress = forward ? 1.0f : 0.0f;
                _Playing = false;
                RestIfStill(); // (a receiver that plays again wakes it)
                AnimationFinished.Emit();
                return;
            }
            _Frame = forward ? 0 : last;
            // Going backwards, a frame is entered at its end and its progress counts down from 1
            // to 0.
            _Progress = forward ? 0.0f : 1.0f;
            AnimationLooped.Emit();
            // The receiver may have replaced the frames or the animation, so speed, last and the
            // remaining time no longer apply. The rest of the delta is dropped.
            if (_Generation != generation) return;
        } else {
            _Frame += forward ? 1 : -1;
            _Progress = forward ? 0.0f : 1.0f;
        }
        // Also emitted when a one-frame animation loops, although the frame number stays 0.
        FrameChanged.Emit();
        if (_Generation != generation || !_Playing) return;
    }
}

const SpriteFrames::Frame* AnimatedSprite2D::CurrentFrame() const {
    if (!_Anim || _Frame < 0 || _Frame >= int(_Anim->frames.size())) return nullptr;
    return &_Anim->frames[std::size_t(_Frame)];
}

Rect2 AnimatedSprite2D::GetRect() const {
    const SpriteFrames::Frame* f = CurrentFrame();
    if (!f || !f->texture) return {};
    // A region without width stands for the whole texture.
    const Vector2 size = f->region.size.x > 0 ? f->region.size : f->texture->Size();
    Vector2 origin = _Offset;
    if (_Centered) origin -= size * 0.5f;
    return {origin, size};
}

std::optional<Rect2> AnimatedSprite2D::GetDrawRect() const { return GetRect().Grow(float(TextureVariants::MaxOutline)); }

void AnimatedSprite2D::Draw(Painter& painter) {
    const SpriteFrames::Frame* f = CurrentFrame();
    if (!f || !f->texture) return;
    Rect2 dst = GetRect();
    // Centring an odd size gives half positions: a width of 15 starts at -7.5, which is drawn from
    // -8. GetRect keeps the unrounded value.
    if (_Centered) dst.position = {std::floor(dst.position.x), std::floor(dst.position.y)};
    painter.DrawTextureRect(f->texture, dst, f->region, GetSelfModulate(), _FlipH, _FlipV);
}

bool AnimatedSprite2D::SetProperty(std::string_view name, const Variant& value) {
    if (name == "frame") SetFrame(int(VariantToDouble(value, _Frame)));
    else if (name == "animation" && std::holds_alternative<std::string>(value)) SetAnimation(std::get<std::string>(value));
    else if (name == "speed_scale") _SpeedScale = float(VariantToDouble(value, _SpeedScale));
    else if (name == "flip_h") _FlipH = VariantToDouble(value) != 0.0;
    else if (name == "flip_v") _FlipV = VariantToDouble(value) != 0.0;
    else if (name == "offset" && std::holds_alternative<Vector2>(value)) _Offset = std::get<Vector2>(value);
    else if (name == "playing") {
        // Play with its defaults sets the speed factor back to 1, so a backwards animation turns
        // forward, and a finished one starts over.
        if (VariantToDouble(value) != 0.0) Play();
        else Pause();
    } else return Node2D::SetProperty(name, value);
    return true;
}

Variant AnimatedSprite2D::GetProperty(std::string_view name) const {
    if (name == "frame") return std::int64_t(_Frame);
    if (name == "animation") return _Animation;
    if (name == "speed_scale") return double(_SpeedScale);
    if (name == "flip_h") return _FlipH;
    if (name == "flip_v") return _FlipV;
    if (name == "offset") return _Offset;
    if (name == "playing") return _Playing;
    return Node2D::GetProperty(name);
}

} // namespace Engine
