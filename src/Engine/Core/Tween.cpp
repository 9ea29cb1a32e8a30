/*
 * Runs a tween as a queue of steps, each holding tweeners that advance together. Tween::Advance
 * hands the frame's delta to the tweeners of the current step; each returns the time it did not
 * need, or -1 while running, and the smallest remainder feeds the next step. A tweener waits out
 * its delay, calls Start, then Update with the fraction of its duration that has passed, and at
 * the end Finish, which writes the exact end value. EaseValue bends that fraction before values
 * are interpolated.
 */
#include "Engine/Core/Tween.h"

#include <cmath>

#include "Engine/Core/EngineLog.h"
#include "Engine/Core/SceneTree.h"

namespace Engine {

namespace {
constexpr double kPi = 3.14159265358979323846;

// Four parabolas that meet at 1: since d * d equals n, the first reaches 1 at t = 1/d, and each
// later one is shifted and lifted to touch 1 at both its ends, dipping less each time.
double BounceOut(double t) {
    constexpr double n = 7.5625, d = 2.75;
    if (t < 1.0 / d) return n * t * t;
    if (t < 2.0 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

// The "in" form of each curve; out, in-out and out-in are built from it.
double EaseIn(TransitionType trans, double t) {
    switch (trans) {
        case TransitionType::Linear: return t;
        case TransitionType::Sine: return 1.0 - std::cos(t * kPi / 2.0);
        case TransitionType::Quad: return t * t;
        case TransitionType::Cubic: return t * t * t;
        case TransitionType::Quart: return t * t * t * t;
        case TransitionType::Quint: return t * t * t * t * t;
        case TransitionType::Expo: return t <= 0.0 ? 0.0 : std::pow(2.0, 10.0 * t - 10.0);
        case TransitionType::Circ: return 1.0 - std::sqrt(std::max(0.0, 1.0 - t * t));
        case TransitionType::Back: {
            constexpr double c1 = 1.70158, c3 = c1 + 1.0;
            // Dips below 0 before rising: t = 0.3 gives about -0.08, so setters can receive values
            // outside the start-to-end range.
            return c3 * t * t * t - c1 * t * t;
        }
        case TransitionType::Elastic: {
            if (t <= 0.0 || t >= 1.0) return t <= 0.0 ? 0.0 : 1.0;
            constexpr double c4 = 2.0 * kPi / 3.0;
            return -std::pow(2.0, 10.0 * t - 10.0) * std::sin((10.0 * t - 10.75) * c4);
        }
        case TransitionType::Bounce: return 1.0 - BounceOut(1.0 - t);
        case TransitionType::Spring: {
            // A damped spring settling on 1, mirrored into the "in" direction.
            const double u = 1.0 - t;
            // At u = 1 the cosine of 4.5 half-turns is 0, so the curve starts at 0; at u = 0 it
            // ends at 1.
            return 1.0 - (1.0 - std::cos(u * kPi * 4.5) * std::exp(-6.0 * u));
        }
    }
    return t;
}
} // namespace

double EaseValue(TransitionType trans, EaseType ease, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto in = [trans](double x) { return EaseIn(trans, x); };
    // Out is In turned about the middle: for Quad, 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
    auto out = [trans](double x) { return 1.0 - EaseIn(trans, 1.0 - x); };
    switch (ease) {
        case EaseType::In: return in(t);
        case EaseType::Out: return out(t);
        case EaseType::InOut: return t < 0.5 ? in(2.0 * t) / 2.0 : 0.5 + out(2.0 * t - 1.0) / 2.0;
        case EaseType::OutIn: return t < 0.5 ? out(2.0 * t) / 2.0 : 0.5 + in(2.0 * t - 1.0) / 2.0;
    }
    return t;
}

// ---- Tweener ----

double Tweener::Advance(double delta) {
    // Hands the whole delta back so that a finished tweener does not shrink the remainder of a
    // step whose others still run.
    if (_Finished) return delta;
    if (!_Started) {
        // The delay is part of this tweener's time; start once it has passed.
        if (_Elapsed + delta < _Delay) {
            _Elapsed += delta;
            return -1.0;
        }
        // Only the time past the delay counts: a delay of 0.5, 0.4 elapsed and a delta of 0.3
        // leave 0.2 for the animation. _Elapsed then restarts at 0 to measure the duration.
        delta -= (_Delay - _Elapsed);
        _Elapsed = 0.0;
        _Started = true;
        Start();
    }
    _Elapsed += delta;
    // A zero duration ends in the call that starts it and returns the delta unspent, which is how
    // callbacks take no time.
    if (_Elapsed >= _Duration) {
        const double left = _Elapsed - _Duration;
        _Finished = true;
        Finish();
        return left;
    }
    Update(_Duration > 0.0 ? _Elapsed / _Duration : 1.0);
    return -1.0;
}

// ---- PropertyTweener ----

PropertyTweener::PropertyTweener(std::function<Variant()> get, std::function<void(const Variant&)> set, Variant final,
                                 double duration, WeakRef<Object> target)
    : _Get(std::move(get)), _Set(std::move(set)), _Final(std::move(final)), _Target(target), _HasTarget(target.Id() != 0) {
    _Duration = duration;
}

void PropertyTweener::Start() {
    if (_HasTarget && !_Target.IsValid()) return;
    // Read when the tweener begins, not when it is created, so it continues from what earlier
    // steps left. Each loop reads it again: a relative tween by 5 without From goes from 10 to 15,
    // then to 20.
    _Start = _HasFrom ? _From : (_Get ? _Get() : Variant{});
    if (_Relative) {
        if (const auto* a = std::get_if<double>(&_Start)) _To = *a + VariantToDouble(_Final);
        else if (const auto* v = std::get_if<Vector2>(&_Start)) _To = *v + std::get<Vector2>(_Final);
        else if (const auto* c = std::get_if<Color>(&_Start)) _To = *c + std::get<Color>(_Final);
        else _To = _Final;
    } else {
        _To = _Final;
    }
    if (_HasFrom && _Set) _Set(_Start);
}

void PropertyTweener::Update(double fraction) {
    if ((_HasTarget && !_Target.IsValid()) || !_Set) return;
    _Set(InterpolateVariant(_Start, _To, EaseValue(_Trans, _Ease, fraction)));
}

void PropertyTweener::Finish() {
    if ((_HasTarget && !_Target.IsValid()) || !_Set) return;
    if (IsNil(_Start) && !_HasFrom && _Get) _Start = _Get();
    if (IsNil(_To)) _To = _Final;
    _Set(_To);
}

// ---- MethodTweener ----

MethodTweener::MethodTweener(std::function<void(const Variant&)> method, Variant from, Variant to, double duration)
    : _Method(std::move(method)), _From(std::move(from)), _To(std::move(to)) {
    _Duration = duration;
}

void MethodTweener::Update(double fraction) {
    if (_Method) _Method(InterpolateVariant(_From, _To, EaseValue(_Trans, _Ease, fraction)));
}

void MethodTweener::Finish() {
    if (_Method) _Method(_To);
}

// ---- Tween ----

template <class T>
T& Tween::Append(std::unique_ptr<T> tweener) {
    T& ref = *tweener;
    // The first tweener opens a step whatever the flags, and Chain wins over both parallel flags:
    // under SetParallel, adding A, B, then Chain, C, D yields the steps {A, B} and {C, D}. Both
    // one-time flags are spent by this call.
    const bool join = !_Steps.empty() && !_NextChain && (_NextParallel || _AllParallel);
    if (!join) _Steps.emplace_back();
    _Steps.back().push_back(std::move(tweener));
    _NextParallel = false;
    _NextChain = false;
    return ref;
}

PropertyTweener& Tween::TweenProperty(Node* target, const std::string& property, Variant final, double duration) {
    // Both lambdas hold a weak reference, so once the node is freed the getter yields an empty
    // Variant and the setter does nothing.
    WeakRef<Node> node(target);
    auto get = [node, property]() -> Variant {
        Node* n = node.Get();
        return n ? n->GetProperty(property) : Variant{};
    };
    auto set = [node, property](const Variant& v) {
        if (Node* n = node.Get()) n->SetProperty(property, v);
    };
    auto& t = Append(std::make_unique<PropertyTweener>(get, set, std::move(final), duration, WeakRef<Object>(target)));
    // Defaults are copied now; changing them on the tween later leaves this tweener as it is.
    t.SetTrans(_DefaultTrans).SetEase(_DefaultEase);
    return t;
}

PropertyTweener& Tween::TweenValue(std::function<Variant()> get, std::function<void(const Variant&)> set, Variant final,
                                   double duration, Object* owner) {
    auto& t = Append(std::make_unique<PropertyTweener>(std::move(get), std::move(set), std::move(final), duration,
                                                       WeakRef<Object>(owner)));
    t.SetTrans(_DefaultTrans).SetEase(_DefaultEase);
    return t;
}

MethodTweener& Tween::TweenMethod(std::function<void(const Variant&)> method, Variant from, Variant to, double duration) {
    auto& t = Append(std::make_unique<MethodTweener>(std::move(method), std::move(from), std::move(to), duration));
    t.SetTrans(_DefaultTrans).SetEase(_DefaultEase);
    return t;
}

CallbackTweener& Tween::TweenCallback(std::function<void()> callback) {
    return Append(std::make_unique<CallbackTweener>(std::move(callback)));
}

IntervalTweener& Tween::TweenInterval(double seconds) { return Append(std::make_unique<IntervalTweener>(seconds)); }

void Tween::BindNode(Node* node) {
    _Bound = WeakRef<Node>(node);
    _HasBound = node != nullptr;
}

bool Tween::ShouldRun(bool treePaused) const {
    switch (_PauseMode) {
        case PauseMode::Process: return true;
        case PauseMode::Stop: return !treePaused;
        case PauseMode::Bound:
            if (_HasBound) {
                // A bound node that has been freed stops the tween here instead of falling back to
                // the tree's pause state.
                const Node* n = _Bound.Get();
                return n && n->CanProcess();
            }
            return !treePaused;
    }
    return true;
}

bool Tween::Advance(double delta) {
    if (_Killed || _Done) return false;
    if (_Steps.empty()) {
        _Done = true;
        Finished.Emit();
        return false;
    }
    delta *= _SpeedScale;
    _TotalElapsed += delta;
    // One call may cross several steps: with two steps of 0.1 and a delta of 0.25, the first
    // leaves 0.15 and the second 0.05.
    while (true) {
        auto& step = _Steps[_CurrentStep];
        double leftover = delta;
        bool allDone = true;
        for (std::size_t i = 0; i < step.size(); ++i) {
            const double left = step[i]->Advance(delta);
            if (_Killed) return false; // a callback killed us
            if (left < 0.0) allDone = false;
            else leftover = std::min(leftover, left);
        }
        if (!allDone) return true;
        StepFinished.Emit(static_cast<int>(_CurrentStep));
        if (_Killed) return false;
        ++_CurrentStep;
        delta = leftover;
        if (_CurrentStep >= _Steps.size()) {
            ++_LoopsDone;
            LoopFinished.Emit(_LoopsDone);
            if (_Killed) return false;
            if (_Loops != 0 && _LoopsDone >= _Loops) {
                _Done = true;
                Finished.Emit();
                return false;
            }
            _CurrentStep = 0;
            // Reset clears progress but not the delay, so delays are waited out again in each
            // loop.
            for (auto& s : _Steps)
                for (auto& t : s) t->Reset();
            // An endless loop of instant steps would never end this frame.
            if (delta <= 0.0) return true;
        }
    }
}

} // namespace Engine
