// A sprite that plays the named animations of its SpriteFrames: play (forward or backwards,
// with a speed factor), pause, stop, the current frame settable, speed scale. It advances in
// Process, so it follows the tree's pause and time scale; one that is not playing rests
// (Node::SetProcessIdle) until it is played or given other frames. Signals: FrameChanged (each
// frame step), AnimationLooped, AnimationFinished (a non-looping animation reached its end),
// AnimationChanged. Receivers may play, stop or change the animation from inside a signal.
// Properties: "frame", "animation", "speed_scale", "flip_h", "flip_v", "offset", "playing".
#pragma once

#include "Engine/Canvas/Node2D.h"
#include "Engine/Canvas/SpriteFrames.h"

namespace Engine {

class AnimatedSprite2D : public Node2D {
public:
    explicit AnimatedSprite2D(std::string name = {});

    void SetSpriteFrames(SpriteFramesPtr frames);
    const SpriteFramesPtr& GetSpriteFrames() const { return _Frames; }
    // Changing the animation keeps playing and resets the frame.
    void SetAnimation(const std::string& name);
    const std::string& GetAnimation() const { return _Animation; }
    void SetAutoplay(const std::string& name) { _Autoplay = name; }

    // name "" = the current animation. A finished animation starts over; a paused one resumes.
    void Play(const std::string& name = {}, float customSpeed = 1.0f, bool fromEnd = false);
    void PlayBackwards(const std::string& name = {}) { Play(name, -1.0f, true); }
    void Pause();
    // Stops and goes back to the first frame.
    void Stop();
    bool IsPlaying() const { return _Playing; }

    void SetFrame(int frame);            // progress restarts at 0
    void SetFrameAndProgress(int frame, float progress);
    int GetFrame() const { return _Frame; }
    float GetFrameProgress() const { return _Progress; }
    int GetFrameCount() const { return _Anim ? int(_Anim->frames.size()) : 0; }
    void SetSpeedScale(float s) { _SpeedScale = s; }
    float GetSpeedScale() const { return _SpeedScale; }
    // Speed scale times the play call's factor (negative backwards).
    float GetPlayingSpeed() const { return _Playing ? _SpeedScale * _CustomSpeed : 0.0f; }

    void SetCentered(bool c) { _Centered = c; }
    bool IsCentered() const { return _Centered; }
    void SetOffset(Vector2 o) { _Offset = o; }
    Vector2 GetOffset() const { return _Offset; }
    void SetFlipH(bool f) { _FlipH = f; }
    bool IsFlippedH() const { return _FlipH; }
    void SetFlipV(bool f) { _FlipV = f; }
    bool IsFlippedV() const { return _FlipV; }

    // Advances by delta seconds of game time (Process calls it).
    void Advance(double delta);
    Rect2 GetRect() const;
    std::optional<Rect2> GetDrawRect() const override;

    bool SetProperty(std::string_view name, const Variant& value) override;
    Variant GetProperty(std::string_view name) const override;

    Signal<> FrameChanged;
    Signal<> AnimationLooped;
    Signal<> AnimationFinished;
    Signal<> AnimationChanged;

protected:
    void Ready() override;
    void Process(double delta) override { Advance(delta); }
    void Draw(Painter& painter) override;

private:
    friend class AnimatedSprite2DTestAccess;
    void Resolve();
    // Advance past the end of the current frame: frame by frame, with the signals, at that
    // (non-zero, finite) playing speed.
    void AdvanceFrames(double delta, float speed);
    // Rests while not playing (see Advance).
    void RestIfStill();
    const SpriteFrames::Frame* CurrentFrame() const;

    SpriteFramesPtr _Frames;
    const SpriteFrames::Animation* _Anim = nullptr;
    std::string _Animation = "default";
    std::string _Autoplay;
    int _Frame = 0;
    float _Progress = 0.0f;
    float _SpeedScale = 1.0f;
    float _CustomSpeed = 1.0f;
    bool _Playing = false;
    bool _Centered = true;
    bool _FlipH = false, _FlipV = false;
    Vector2 _Offset;
    std::uint64_t _Generation = 0; // changes whenever a receiver restarts, stops or switches
};

} // namespace Engine
