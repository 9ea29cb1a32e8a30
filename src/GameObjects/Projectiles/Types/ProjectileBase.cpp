#include "GameObjects/Projectiles/Types/ProjectileBase.h"

#include "GameObjects/Creatures/Creature.h"
#include "Global/GameVars.h"

ProjectileBase::ProjectileBase(std::string name) : Engine::KinematicBody2D(std::move(name)) {
    SetVisible(false);
    SetProcessMode(Engine::ProcessMode::Pausable);
    SetProcess(true);
}

void ProjectileBase::SetTimeToLiveSeconds(double seconds) {
    _TimeToLiveSeconds = seconds <= 0.0 ? InfiniteTimeToLive : seconds;
    RemainingTimeToLiveSeconds = _TimeToLiveSeconds;
}

void ProjectileBase::SetPool(NodePool* pool) { (void)pool; }

void ProjectileBase::AfterFire() { SetVisible(true); }

void ProjectileBase::EnterTree() {
    Engine::KinematicBody2D::EnterTree();
    _Relinquished = false;
    if (RemainingTimeToLiveSeconds <= 0.0) RemainingTimeToLiveSeconds = DefaultTimeToLiveSecs;
    _CheckParentFlag = false;
}

void ProjectileBase::ExitTree() {
    // Taken out by someone else (a world discarded, a pool reclaiming it): the same cleanup,
    // without detaching again, and an unpooled shot belongs to whoever took it out.
    Cleanup(false);
    if (NodePool* pool = GetPool(); pool && !_Relinquished && pool->IsLeased(this)) {
        _Relinquished = true;
        pool->Relinquish(this);
    }
    Engine::KinematicBody2D::ExitTree();
}

void ProjectileBase::Process(double delta) {
    RemainingTimeToLiveSeconds -= delta * GameVars::GameSpeed;
    if (RemainingTimeToLiveSeconds <= 0.0) {
        Expired.Emit();
        Remove();
    }
}

void ProjectileBase::Cleanup(bool detach) {
    if (_CheckParentFlag) return;
    _CheckParentFlag = true;
    Hit.DisconnectAll();
    Impact.DisconnectAll();
    Expired.DisconnectAll();
    if (detach && GetParent()) {
        // A pooled shot stays its pool's; an unpooled one is kept until the end of the frame.
        std::unique_ptr<Engine::Node> owned = GetParent()->RemoveChild(this);
        if (owned) {
            (void)owned.release();
            _FreeQueued = true;
            QueueFree();
        }
    }
}

void ProjectileBase::Remove() {
    Cleanup(true);
    NodePool* pool = GetPool();
    if (pool && !_Relinquished && pool->IsLeased(this)) {
        _Relinquished = true;
        pool->Relinquish(this);
    }
    // An unpooled shot was queued for freeing when it left its parent above; one that never had
    // a parent belongs to whoever made it.
}

Engine::Vector2 ProjectileBase::AimPoint(const Creature* target, Engine::Vector2 predicted) {
    if (predicted == Engine::Vector2{} && target) return target->GetGlobalPosition();
    return predicted;
}
