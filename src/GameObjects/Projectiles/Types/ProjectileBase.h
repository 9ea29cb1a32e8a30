// The contract of every shot a weapon unit fires: a kinematic body that flies, detects creatures
// and reports through Hit, Impact and Expired; the unit that fired it connects its handlers and
// deals the damage. The base owns the shot's life countdown (game time x GameSpeed) and its end:
// Remove drops every connection and takes the shot out of the world at once, then hands a pooled
// shot back to its pool or frees an unpooled one at the end of the frame. So a shot on a free
// list is always detached and unconnected, and may be leased again in the same frame.
#pragma once

#include "Engine/Core/Math.h"
#include "Engine/Core/Signal.h"
#include "Engine/Physics/KinematicBody2D.h"
#include "Pools/NodePool.h"

class Creature;

class ProjectileBase : public Engine::KinematicBody2D, public NodePoolMember {
public:
    static constexpr double DefaultTimeToLiveSecs = 7.0;
    static constexpr double InfiniteTimeToLive = 999999999.0;

    explicit ProjectileBase(std::string name = "ProjectileBase");

    // A value of 0 or below means no limit; every setting also refills the remaining life.
    void SetTimeToLiveSeconds(double seconds);
    double GetTimeToLiveSeconds() const { return _TimeToLiveSeconds; }
    double RemainingTimeToLiveSeconds = DefaultTimeToLiveSecs;

    // The pool that made the shot, or none for one made from its layout directly.
    void SetPool(NodePool* pool) override;
    NodePool* GetPool() const { return GetNodePool(); }

    // Makes the shot visible; every kind calls it at the end of its Fire.
    void AfterFire();
    // Ends the shot: once per stay in the world it drops the connections of its three signals
    // and leaves its parent; then a pooled shot goes back to its pool (once per lease) and an
    // unpooled one is freed at the end of the frame. Harmless to call again.
    virtual void Remove();
    // Whether this life's cleanup has run (the shot is out of play until it enters again).
    bool IsRemoved() const { return _CheckParentFlag; }

    Engine::Signal<Creature*> Hit;
    Engine::Signal<Engine::Vector2> Impact;
    Engine::Signal<> Expired;

protected:
    void EnterTree() override;
    void ExitTree() override;
    // The life countdown; kinds that replace it without calling it have none.
    void Process(double delta) override;
    // The aim of the straight shots: the predicted point, or the target's position for (0, 0).
    static Engine::Vector2 AimPoint(const Creature* target, Engine::Vector2 predicted);

    bool _Relinquished = false;
    bool _CheckParentFlag = false;

private:
    void Cleanup(bool detach);

    double _TimeToLiveSeconds = DefaultTimeToLiveSecs;
    bool _FreeQueued = false;
};
