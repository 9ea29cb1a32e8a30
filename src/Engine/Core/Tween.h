// Tweens: animate values over time. A tween is a list of steps run one after another; the
// tweeners of one step run in parallel. Tweeners animate a node property by name, any value
// through a getter and setter, call a method with interpolated values, call a callback, or
// wait. Created from a node (bound: it dies with the node and stops when the node leaves the
// tree) or from the tree; it starts on the next frame and is freed after it finishes.
// Time that overshoots the end of a step carries into the next, so values at fixed times are
// exact whatever the frame length.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/BlockPool.h"
#include "Engine/Core/Node.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Signal.h"
#include "Engine/Core/Variant.h"

namespace Engine {

enum class TransitionType { Linear, Sine, Quint, Quart, Quad, Expo, Elastic, Cubic, Circ, Bounce, Back, Spring };
enum class EaseType { In, Out, InOut, OutIn };

// The eased value at time fraction t (0..1) of a transition.
double EaseValue(TransitionType trans, EaseType ease, double t);

class Tweener {
public:
    virtual ~Tweener() = default;
    // Tweeners are made by the dozen for each short animation: their blocks are reused.
    static void* operator new(std::size_t size) { return BlockPool::Take(size); }
    static void operator delete(void* block, std::size_t size) noexcept { BlockPool::Give(block, size); }
    // Advances by delta; returns the part of delta left over once finished (or -1 if running).
    double Advance(double delta);
    void Reset() {
        _Elapsed = 0.0;
        _Started = false;
        _Finished = false;
    }
    bool IsFinished() const { return _Finished; }

protected:
    virtual void Start() {}
    virtual void Update(double /*fraction*/) {}
    virtual void Finish() {}
    double _Duration = 0.0;
    double _Delay = 0.0;

private:
    double _Elapsed = 0.0;
    bool _Started = false;
    bool _Finished = false;
};

class PropertyTweener : public Tweener {
public:
    PropertyTweener(std::function<Variant()> get, std::function<void(const Variant&)> set, Variant final, double duration,
                    WeakRef<Object> target);
    PropertyTweener& From(Variant value) {
        _From = std::move(value);
        _HasFrom = true;
        return *this;
    }
    PropertyTweener& FromCurrent() {
        _HasFrom = false;
        return *this;
    }
    PropertyTweener& AsRelative() {
        _Relative = true;
        return *this;
    }
    PropertyTweener& SetTrans(TransitionType t) {
        _Trans = t;
        return *this;
    }
    PropertyTweener& SetEase(EaseType e) {
        _Ease = e;
        return *this;
    }
    PropertyTweener& SetDelay(double d) {
        _Delay = d;
        return *this;
    }

protected:
    void Start() override;
    void Update(double fraction) override;
    void Finish() override;

private:
    friend class Tween;
    std::function<Variant()> _Get;
    std::function<void(const Variant&)> _Set;
    Variant _From, _To, _Final, _Start;
    WeakRef<Object> _Target;
    bool _HasTarget = false;
    bool _HasFrom = false;
    bool _Relative = false;
    TransitionType _Trans = TransitionType::Linear;
    EaseType _Ease = EaseType::InOut;
};

class MethodTweener : public Tweener {
public:
    MethodTweener(std::function<void(const Variant&)> method, Variant from, Variant to, double duration);
    MethodTweener& SetTrans(TransitionType t) {
        _Trans = t;
        return *this;
    }
    MethodTweener& SetEase(EaseType e) {
        _Ease = e;
        return *this;
    }
    MethodTweener& SetDelay(double d) {
        _Delay = d;
        return *this;
    }

protected:
    void Update(double fraction) override;
    void Finish() override;

private:
    friend class Tween;
    std::function<void(const Variant&)> _Method;
    Variant _From, _To;
    TransitionType _Trans = TransitionType::Linear;
    EaseType _Ease = EaseType::InOut;
};

class CallbackTweener : public Tweener {
public:
    explicit CallbackTweener(std::function<void()> callback) : _Callback(std::move(callback)) {}
    CallbackTweener& SetDelay(double d) {
        _Delay = d;
        return *this;
    }

protected:
    void Finish() override {
        if (_Callback) _Callback();
    }

private:
    std::function<void()> _Callback;
};

class IntervalTweener : public Tweener {
public:
    explicit IntervalTweener(double seconds) { _Duration = seconds; }
};

class Tween : public Object {
public:
    enum class PauseMode { Bound, Stop, Process };
    enum class ProcessKind { Idle, Physics };

    // Animates a property of a node by name (SetProperty/GetProperty).
    PropertyTweener& TweenProperty(Node* target, const std::string& property, Variant final, double duration);
    // Animates any value through a getter and setter; `owner` (optional) ends it when freed.
    PropertyTweener& TweenValue(std::function<Variant()> get, std::function<void(const Variant&)> set, Variant final,
                                double duration, Object* owner = nullptr);
    MethodTweener& TweenMethod(std::function<void(const Variant&)> method, Variant from, Variant to, double duration);
    CallbackTweener& TweenCallback(std::function<void()> callback);
    IntervalTweener& TweenInterval(double seconds);

    // The next tweener joins the previous one's step.
    Tween& Parallel() {
        _NextParallel = true;
        return *this;
    }
    // All following tweeners run in parallel (until Chain).
    Tween& SetParallel(bool parallel = true) {
        _AllParallel = parallel;
        return *this;
    }
    // The next tweener starts a new step even in parallel mode.
    Tween& Chain() {
        _NextChain = true;
        return *this;
    }
    Tween& SetLoops(int loops = 0) { // 0 = forever
        _Loops = loops;
        return *this;
    }
    Tween& SetSpeedScale(double s) {
        _SpeedScale = s;
        return *this;
    }
    Tween& SetTrans(TransitionType t) {
        _DefaultTrans = t;
        return *this;
    }
    Tween& SetEase(EaseType e) {
        _DefaultEase = e;
        return *this;
    }
    Tween& SetPauseMode(PauseMode m) {
        _PauseMode = m;
        return *this;
    }
    Tween& SetProcessKind(ProcessKind k) {
        _ProcessKind = k;
        return *this;
    }
    Tween& SetIgnoreTimeScale(bool ignore = true) {
        _IgnoreTimeScale = ignore;
        return *this;
    }
    void BindNode(Node* node);

    void Kill() { _Killed = true; }
    void Pause() { _Running = false; }
    void Play() { _Running = true; }
    bool IsRunning() const { return _Running && !_Killed && !_Done; }
    bool IsValid() const { return !_Killed && !_Done; }
    int GetLoopsLeft() const { return _Loops == 0 ? -1 : _Loops - _LoopsDone; }
    double GetTotalElapsed() const { return _TotalElapsed; }

    // Advances by a delta already chosen for this tween (tests may call it directly).
    // Returns false once the tween is over.
    bool Advance(double delta);

    Signal<> Finished;
    Signal<int> LoopFinished;
    Signal<int> StepFinished;

private:
    friend class SceneTree;
    template <class T>
    T& Append(std::unique_ptr<T> tweener);
    bool ShouldRun(bool treePaused) const;

    // The steps' storage comes from the block pool too, so that a tween made, run and dropped
    // again and again (a pickup's bounce) costs no heap allocation once warm.
    using Step = std::vector<std::unique_ptr<Tweener>, PoolAllocator<std::unique_ptr<Tweener>>>;
    std::vector<Step, PoolAllocator<Step>> _Steps;
    std::size_t _CurrentStep = 0;
    int _Loops = 1;
    int _LoopsDone = 0;
    double _SpeedScale = 1.0;
    double _TotalElapsed = 0.0;
    TransitionType _DefaultTrans = TransitionType::Linear;
    EaseType _DefaultEase = EaseType::InOut;
    PauseMode _PauseMode = PauseMode::Bound;
    ProcessKind _ProcessKind = ProcessKind::Idle;
    WeakRef<Node> _Bound;
    bool _HasBound = false;
    bool _BoundWasInTree = false;
    bool _IgnoreTimeScale = false;
    bool _NextParallel = false;
    bool _AllParallel = false;
    bool _NextChain = false;
    bool _Running = true;
    bool _Killed = false;
    bool _Done = false;
    bool _Started = false; // skips the frame it was created in
};

} // namespace Engine
