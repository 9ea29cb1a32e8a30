// Plays named Animations on the nodes under its root (its parent by default): value tracks set
// properties by name, method tracks call functions as the play head passes their keys. It
// advances in Process, so it honours pause and the time scale like every node. Play applies
// the start at once; a finished animation stays on its last values. A player with nothing playing
// rests (Node::SetProcessIdle) until it plays again. Receivers of
// AnimationFinished may play again (a repeated flicker). "RESET" is an ordinary animation by
// convention holding the rest values; autoplay starts when the node is ready.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Engine/Canvas/Animation.h"
#include "Engine/Core/Node.h"

namespace Engine {

// Nodes that method-track keys without a bound function can call by name.
class AnimationMethodTarget {
public:
    virtual ~AnimationMethodTarget() = default;
    // False when the node has no method of that name.
    virtual bool CallAnimationMethod(std::string_view method, const std::vector<Variant>& args) = 0;
};

class AnimationPlayer : public Node {
public:
    explicit AnimationPlayer(std::string name = {});

    void AddAnimation(const std::string& name, AnimationPtr animation);
    void RemoveAnimation(const std::string& name);
    bool HasAnimation(const std::string& name) const { return _Animations.count(name) != 0; }
    // The animation itself, so code can change its keys; null when missing.
    Animation* GetAnimation(const std::string& name) const;
    std::vector<std::string> GetAnimationNames() const;

    void SetRootNode(std::string path) { _RootPath = std::move(path); _Targets.clear(); }
    const std::string& GetRootNode() const { return _RootPath; }
    void SetAutoplay(std::string name) { _Autoplay = std::move(name); }
    const std::string& GetAutoplay() const { return _Autoplay; }

    // name "" = the assigned animation. Playing the animation that is already playing goes on;
    // another one (or a finished one) starts from its start, applied at once. A missing name
    // logs an error and changes nothing.
    void Play(const std::string& name = {}, float customSpeed = 1.0f, bool fromEnd = false) {
        // Already playing it: only the speed factor is taken, here in the caller (a line that
        // fades at every strike, a caller that asks every frame: no look-up and no call).
        // While it plays, the assigned name always names the current animation.
        if (_Playing && _Current && (name.empty() || name == _Assigned)) {
            _CustomSpeed = customSpeed == 0.0f ? 1.0f : customSpeed;
            return;
        }
        PlayAnother(name, customSpeed, fromEnd);
    }
    void PlayBackwards(const std::string& name = {}) { Play(name, -1.0f, true); }
    // Goes back to the start; unless keepState, the start values are applied.
    void Stop(bool keepState = false);
    void Pause();
    // Moves the play head; with update the values there are applied (no method calls).
    void Seek(double time, bool update = false);
    bool IsPlaying() const { return _Playing; }
    // "" when not playing.
    std::string GetCurrentAnimation() const { return _Playing ? _Assigned : std::string(); }
    const std::string& GetAssignedAnimation() const { return _Assigned; }
    double GetCurrentAnimationPosition() const { return _Position; }
    double GetCurrentAnimationLength() const;
    void SetSpeedScale(float s) {
        _SpeedScale = s;
        SetProcessIdle(false); // (a speed of 0 rests it)
    }
    float GetSpeedScale() const { return _SpeedScale; }
    float GetPlayingSpeed() const { return _Playing ? _SpeedScale * _CustomSpeed : 0.0f; }

    // Advances by delta seconds of game time (Process calls it).
    void Advance(double delta);

    Signal<std::string> AnimationStarted;
    Signal<std::string> AnimationFinished;
    Signal<std::string, std::string> AnimationChanged; // old, new

protected:
    void Ready() override;
    void Process(double delta) override { Advance(delta); }

private:
    // Play when the animation asked for is not the one playing.
    void PlayAnother(const std::string& name, float customSpeed, bool fromEnd);
    // Rests while nothing plays or the speed holds it (see Advance).
    void RestIfStill();
    Node* Target(int track);
    void ApplyValues(double time);
    // Calls method keys with times in the window; the start is included or not.
    bool FireMethods(double from, double to, bool includeFrom);

    std::map<std::string, AnimationPtr, std::less<>> _Animations;
    std::string _RootPath = "..";
    std::string _Autoplay;
    std::string _Assigned;
    Animation* _Current = nullptr;
    double _Position = 0.0;
    float _SpeedScale = 1.0f;
    float _CustomSpeed = 1.0f;
    bool _Playing = false;
    bool _JustStarted = false;
    std::uint64_t _Generation = 0;
    std::vector<WeakRef<Node>> _Targets;
    std::vector<bool> _TargetResolved;
};

} // namespace Engine
