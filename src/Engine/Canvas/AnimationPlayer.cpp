/*
 * Drives one Animation at a time: each Advance turns the time step into a new play-head position,
 * applies the value tracks there, then fires the method keys the head has passed. _Current is a
 * plain pointer to an animation held in _Animations, so the two must change together, and _Targets
 * caches one node per track until it is cleared. Setters, method calls and signals can run code
 * that plays or stops this same player, so a new start, Stop, Pause and the natural end raise
 * _Generation, which FireMethods and Advance compare to notice it.
 */
#include "Engine/Canvas/AnimationPlayer.h"

#include <set>
#include <typeinfo>

#include "Engine/Core/EngineLog.h"

namespace Engine {

AnimationPlayer::AnimationPlayer(std::string name) : Node(name.empty() ? "AnimationPlayer" : std::move(name)) {}

void AnimationPlayer::AddAnimation(const std::string& name, AnimationPtr animation) {
    if (!animation) return;
    const bool replacingCurrent = name == _Assigned;
    _Animations[name] = std::move(animation);
    // The assignment above may free the old animation, so _Current is pointed at the new one.
    // Position and playing state stay, so a running animation goes on in its replacement.
    if (replacingCurrent) {
        SetProcessIdle(false);
        _Current = _Animations[name].get();
        _Targets.clear();
    }
}

void AnimationPlayer::RemoveAnimation(const std::string& name) {
    if (name == _Assigned) {
        _Playing = false;
        _Current = nullptr;
        _Assigned.clear();
        _Targets.clear();
    }
    _Animations.erase(name);
}

Animation* AnimationPlayer::GetAnimation(const std::string& name) const {
    const auto it = _Animations.find(name);
    return it == _Animations.end() ? nullptr : it->second.get();
}

std::vector<std::string> AnimationPlayer::GetAnimationNames() const {
    std::vector<std::string> names;
    for (const auto& [name, anim] : _Animations) names.push_back(name);
    return names;
}

double AnimationPlayer::GetCurrentAnimationLength() const { return _Current ? _Current->GetLength() : 0.0; }

void AnimationPlayer::Ready() {
    if (!_Autoplay.empty()) Play(_Autoplay);
}

Node* AnimationPlayer::Target(int track) {
    // Clearing _Targets alone is enough to invalidate both caches: its size no longer matches the
    // track count, so both vectors are filled afresh here.
    if (_Targets.size() != std::size_t(_Current->GetTrackCount())) {
        _Targets.assign(std::size_t(_Current->GetTrackCount()), {});
        _TargetResolved.assign(std::size_t(_Current->GetTrackCount()), false);
    }
    WeakRef<Node>& ref = _Targets[std::size_t(track)];
    if (_TargetResolved[std::size_t(track)] && ref.IsValid()) return ref.Get();
    Node* root = GetNode(_RootPath, true);
    const Animation::Track* t = _Current->GetTrack(track);
    Node* node = root && t ? (t->nodePath == "." ? root : root->GetNode(t->nodePath, true)) : nullptr;
    if (!node && !_TargetResolved[std::size_t(track)] && t) {
        static std::set<std::string> reported;
        if (reported.insert(_Assigned + "|" + t->nodePath).second)
            EngineLog::Warn("Canvas", "Animation '" + _Assigned + "': no node '" + t->nodePath + "'");
    }
    _TargetResolved[std::size_t(track)] = true;
    ref = WeakRef<Node>(node);
    return node;
}

void AnimationPlayer::ApplyValues(double time) {
    if (!_Current) return;
    for (int i = 0; i < _Current->GetTrackCount(); ++i) {
        const Animation::Track* t = _Current->GetTrack(i);
        if (t->type != Animation::TrackType::Value || !t->enabled || t->keys.empty()) continue;
        if (Node* target = Target(i)) {
            if (!target->SetProperty(t->property, _Current->ValueAt(i, time))) {
                static std::set<std::string> reported;
                if (reported.insert(t->nodePath + ":" + t->property).second)
                    EngineLog::Warn("Canvas", "Animation '" + _Assigned + "': cannot set '" + t->property + "' on '" +
                                                  target->GetName() + "'");
            }
        }
    }
}

bool AnimationPlayer::FireMethods(double from, double to, bool includeFrom) {
    const std::uint64_t generation = _Generation;
    const bool forward = to >= from;
    const double lo = std::min(from, to), hi = std::max(from, to);
    for (int i = 0; i < _Current->GetTrackCount(); ++i) {
        const Animation::Track* t = _Current->GetTrack(i);
        if (t->type != Animation::TrackType::Method || !t->enabled) continue;
        // copy: a call may change the animation's keys
        const std::vector<Animation::Key> keys = t->keys;
        const auto fire = [&](const Animation::Key& k) {
            // The window leaves out its start unless includeFrom is set, so steps that meet share
            // no key: the step 0.4 to 0.5 fires a key at 0.5, and 0.5 to 0.6 does not. Backwards,
            // the start is the upper end.
            const bool inside = forward ? ((includeFrom ? k.time >= lo : k.time > lo) && k.time <= hi)
                                        : (k.time >= lo && (includeFrom ? k.time <= hi : k.time < hi));
            if (!inside) return true;
            Node* target = Target(i);
            if (!target) return true;
            if (k.call) k.call(target, k.args);
            else if (auto* callable = dynamic_cast<AnimationMethodTarget*>(target);
                     !callable || !callable->CallAnimationMethod(k.method, k.args)) {
                EngineLog::Warn("Canvas", "Animation '" + _Assigned + "': '" + target->GetName() + "' has no method '" +
                                              k.method + "'");
            }
            // The call may have stopped, restarted or removed the animation; false then ends the
            // whole pass, since _Current may be null or another animation.
            return _Generation == generation && _Current != nullptr;
        };
        if (forward) {
            for (const auto& k : keys)
                if (!fire(k)) return false;
        } else {
            for (auto it = keys.rbegin(); it != keys.rend(); ++it)
                if (!fire(*it)) return false;
        }
    }
    return true;
}

void AnimationPlayer::PlayAnother(const std::string& requested, float customSpeed, bool fromEnd) {
    const std::string name = requested.empty() ? _Assigned : requested;
    Animation* anim = GetAnimation(name);
    if (!anim) {
        EngineLog::Error("Canvas", "Animation not found: '" + name + "'");
        return;
    }
    _CustomSpeed = customSpeed == 0.0f ? 1.0f : customSpeed;
    if (name == _Assigned && _Playing) return;
    const bool switching = anim != _Current;
    std::string old;
    if (switching) old = _Assigned;
    // A paused animation goes on from where it stood: at 0.4 of 1.0 seconds it resumes at 0.4,
    // even backwards. Finished at 1.0 or stopped at 0.0, it fails the range test and starts over.
    const bool resume = !switching && !_Playing && _Position > 0.0 && _Position < anim->GetLength();
    _Assigned = name;
    _Current = anim;
    if (switching) _Targets.clear();
    if (!resume) _Position = (fromEnd || _CustomSpeed < 0.0f) ? anim->GetLength() : 0.0;
    _Playing = true;
    // Lets the first step of a fresh start fire a key exactly at the start position, which the
    // window would otherwise leave out.
    _JustStarted = !resume;
    ++_Generation;
    SetProcessIdle(false);
    SetProcess(true);
    ApplyValues(_Position);
    if (switching && !old.empty()) AnimationChanged.Emit(old, name);
    AnimationStarted.Emit(name);
}

void AnimationPlayer::Stop(bool keepState) {
    _Playing = false;
    ++_Generation;
    // Position 0.0 keeps the next Play from resuming, while _Assigned stays, so Play without a
    // name starts the same animation again.
    _Position = 0.0;
    if (!keepState) ApplyValues(0.0);
}

void AnimationPlayer::Pause() {
    _Playing = false;
    ++_Generation;
}

void AnimationPlayer::Seek(double time, bool update) {
    if (!_Current) return;
    _Position = std::clamp(std::isfinite(time) ? time : 0.0, 0.0, _Current->GetLength());
    _JustStarted = true;
    if (update) ApplyValues(_Position);
}

void AnimationPlayer::RestIfStill() {
    // Only a player whose Process is this class's own: a derived class may do more there.
    if (typeid(*this) == typeid(AnimationPlayer)) SetProcessIdle(true);
}

void AnimationPlayer::Advance(double delta) {
    // Nothing playing, or a speed that holds it: nothing changes until a call that wakes it (one
    // that plays, replaces the animation or sets the speed).
    if (!_Playing || !_Current) {
        RestIfStill();
        return;
    }
    // Also turns away a NaN delta, and returns before _JustStarted is cleared, so the first real
    // step still includes its start.
    if (!(delta > 0.0)) return;
    const double speed = double(_SpeedScale) * double(_CustomSpeed);
    if (speed == 0.0 || !std::isfinite(speed)) {
        RestIfStill();
        return;
    }
    const double length = _Current->GetLength();
    const double from = _Position;
    double to = from + delta * speed;
    const bool includeFrom = _JustStarted;
    _JustStarted = false;
    bool finished = false;
    const std::uint64_t generation = _Generation;

    if (_Current->IsLooping() && length > 0.0) {
        if (to >= length || to < 0.0) {
            // The inner fmod keeps the sign of its input, so length is added before the second:
            // with length 1.0, 1.1 gives 0.1 and -0.1 gives 0.9.
            const double wrapped = std::fmod(std::fmod(to, length) + length, length);
            const double edge = speed > 0 ? length : 0.0;
            // The step is split at the edge: values and keys up to it come first, then the pass
            // goes on from the other end with its key included, so keys at 0.0 and at length both
            // fire on a wrap.
            _Position = edge;
            ApplyValues(edge);
            if (!FireMethods(from, edge, includeFrom)) return;
            _Position = wrapped;
            ApplyValues(wrapped);
            FireMethods(speed > 0 ? 0.0 : length, wrapped, true);
            return;
        }
    } else if (speed > 0 && to >= length) {
        to = length;
        finished = true;
    } else if (speed < 0 && to <= 0.0) {
        to = 0.0;
        finished = true;
    }
    _Position = to;
    ApplyValues(to);
    // The extra comparison covers changes made by property setters in ApplyValues, which run
    // before FireMethods takes its own snapshot.
    if (!FireMethods(from, to, includeFrom) || _Generation != generation) return;
    if (finished) {
        // Cleared before the signal, or a receiver's Play of the same animation would count as
        // already playing and only set the speed.
        _Playing = false;
        ++_Generation;
        RestIfStill(); // (a receiver that plays again wakes it)
        AnimationFinished.Emit(_Assigned);
    }
}

} // namespace Engine
