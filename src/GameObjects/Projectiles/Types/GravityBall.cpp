/*
 * Carries a gravity ball through three phases: flight, open field and shrinking, told apart by the
 * Traveling and Shrinking flags. FireWith sets the course, Process ends the flight by time and
 * calls StartGravity, and PhysicsProcess moves the ball and counts down its life. While the field
 * is open, _OnBodyEntered pulls each new creature and puts it on a waiting list, from which
 * PhysicsProcess hands out the debuff when the pull has ended. StartShrink closes all of this off
 * before Remove frees the node.
 */
#include "GameObjects/Projectiles/Types/GravityBall.h"

#include <memory>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Core/Tween.h"
#include "Engine/Physics/CollisionShape2D.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/CreatureBody.h"
#include "GameObjects/Projectiles/Types/GravityCircle.h"
#include "GameObjects/Projectiles/Types/ShotArt.h"
#include "Global/Collision.h"
#include "Global/Global.h"
#include "Scenes/GameScripts/GameScene.h"

namespace {
std::unique_ptr<Engine::Node> BuildGravityBall() {
    auto ball = std::make_unique<GravityBall>();
    ball->Circle = ball->AddNew<GravityCircle>();
    // Eight 48-pixel frames of a swirling dark orb, looped.
    auto frames = ShotArt::Sheet(GravityBall::Picture, 8, {{"default", 0, 8, 12.0f, true}});
    ball->Sprite = ShotArt::AddAnimated(*ball, "AnimatedSprite2D", frames, "default");
    ball->Sprite->SetVisible(true);
    ball->Sprite->Play("default");
    ball->Shape = ball->AddNew<Engine::CollisionShape2D>(Engine::Shape2D::Circle(24.0f));
    // The shape stays off until StartGravity gives it the field's real radius.
    ball->Shape->SetDisabled(true);
    ball->BodyEntered.Connect(ball.get(), &GravityBall::_OnBodyEntered);
    return ball;
}
CLATTERMOOR_REGISTER_LAYOUT(GravityBall::LayoutPath, BuildGravityBall);
} // namespace

Debuff::Overrides GravityBall::PullDebuffData::ToOverrides() const {
    // The keys are plain text that the compiler does not tie to the fields, so renaming a field
    // leaves its key as it was.
    return {{"TimeToExpireSecs", TimeToExpireSecs}, {"SpeedReductionPercent", SpeedReductionPercent},
            {"Center", Center},                     {"MaxRange", MaxRange},
            {"EaseOutDecay", EaseOutDecay},         {"DirectionalMultiplier", DirectionalMultiplier},
            {"PullStrength", PullStrength},         {"FullTimeValue", FullTimeValue}};
}

GravityBall::GravityBall() : Engine::Area2D("GravityBall") {
    SetCollisionLayer(0);
    SetCollisionMask(Collision::Bit(Collision::Creatures));
    SetMonitorable(false);
    SetProcessMode(Engine::ProcessMode::Pausable);
    SetProcess(true);
    SetPhysicsProcess(true);
}

void GravityBall::SetPullStrength(double strength) {
    _PullStrength = strength;
    // The strength is held twice: _PullStrength drives the immediate pull in _OnBodyEntered, and
    // this copy travels with the debuff. Going through the setter keeps them equal.
    DebuffStats.PullStrength = strength;
}

void GravityBall::SetMaxRadius(double radius) {
    _MaxRadius = radius;
    if (Circle) Circle->SetMaxRadius(radius);
}

void GravityBall::SetEaseOutDecay(double decay) {
    _EaseOutDecay = decay;
    DebuffStats.EaseOutDecay = decay;
}

void GravityBall::EnterTree() {
    Engine::Area2D::EnterTree();
    if (Circle) {
        // Passed on again because the radius may have been set while there was no circle to take
        // it.
        Circle->SetMaxRadius(_MaxRadius);
        // With relative order the ball's own BallZ would be added and lift the rings off the floor
        // layer.
        Circle->SetZAsRelative(false);
        Circle->SetZIndex(Global::Z_OnFloor);
    }
    SetZIndex(BallZ);
}

void GravityBall::FireWith(double area_of_effect, Engine::Vector2 from, Creature* target, Engine::Vector2 aim,
                           double time_to_live) {
    const Engine::Vector2 destination = aim == Engine::Vector2{} && target ? target->GetGlobalPosition() : aim;
    const Engine::Vector2 way = destination - from;
    velocity = way.Normalized() * static_cast<float>(c_Speed);
    _Destination = destination;
    TravelTimeLeft = static_cast<double>(way.Length()) / c_Speed;
    // A flight of 1400 units takes 2 s, so a time to live of 5 gives 7 here while _MaxTime stays
    // 5. LifeLeft is not touched: neither value changes when the ball shrinks.
    TimeToLiveSeconds = time_to_live + TravelTimeLeft;
    _MaxTime = time_to_live;
    Traveling = true;
    SetGlobalPosition(from);
    SetScale(c_InitialScale);
    SetMaxRadius(area_of_effect);
    if (Shape) Shape->SetDisabled(true);
    if (Circle) Circle->SetVisible(false);
    SetVisible(true);
}

void GravityBall::Process(double delta) {
    if (Shrinking || !Traveling) return;
    TravelTimeLeft -= delta;
    if (TravelTimeLeft <= 0.0) StartGravity();
}

void GravityBall::StartGravity() {
    if (!Traveling || Shrinking) return;
    GameScene::PlayGameSfx(OpenSound, GetGlobalPosition(), true);
    // The circle's radius is preferred, so that the catching area matches the rings on show.
    const double radius = Circle ? Circle->GetMaxRadius() : _MaxRadius;
    DebuffStats.Center = GetGlobalPosition();
    DebuffStats.MaxRange = radius;
    DebuffStats.TimeToExpireSecs = TimeToLiveSeconds;
    DebuffStats.FullTimeValue = _MaxTime;
    // This has to be cleared before the shape is enabled below, as _OnBodyEntered turns bodies
    // away while it is set.
    Traveling = false;
    velocity = {};
    if (Circle) Circle->SetVisible(true);
    if (Shape) {
        Shape->SetShape(Engine::Shape2D::Circle(static_cast<float>(radius)));
        Shape->SetDisabled(false);
    }
    if (IsInsideTree()) {
        // The tween needs the tree; outside it the ball takes its full size at once.
        CreateTween()->TweenProperty(this, "scale", TargetScale, OpenSeconds);
    } else {
        SetScale(TargetScale);
    }
}

void GravityBall::PhysicsProcess(double delta) {
    if (Shrinking) return;
    // A caught creature gets its debuff once its pull is over (from the last caught). The ones
    // still pulled close up at the end of the list as the walk goes down it, so the list is
    // shortened once instead of at every creature that leaves it.
    std::size_t kept = WaitingForDebuff.size();
    // With A and C still pulled and B done in [A, B, C], C stays in slot 2, B gets its debuff and
    // A moves to slot 1. Kept ends at 1, so the erase after the loop cuts one entry and leaves [A,
    // C] in order.
    for (std::size_t i = kept; i-- > 0;) {
        Creature* creature = WaitingForDebuff[i].Get();
        // A creature that died while pulled is dropped: it would refuse the debuff anyway.
        if (creature && creature->IsAlive() && creature->GetState() == CreatureState::Knockback) {
            if (--kept != i) WaitingForDebuff[kept] = std::move(WaitingForDebuff[i]);
            continue;
        }
        if (creature && creature->IsAlive()) creature->ApplyDebuff(Debuff::GravPull, DebuffStats.ToOverrides());
        // Going on would index a list that StartShrink has cleared, and the erase below would run
        // past its end.
        if (Shrinking) return; // a debuff's listener may have ended the ball (and emptied the list)
    }
    WaitingForDebuff.erase(WaitingForDebuff.begin(), WaitingForDebuff.begin() + static_cast<std::ptrdiff_t>(kept));
    if (Traveling) {
        // The field opens on the frame after the flight time has run out; until then the ball
        // waits at its aim point rather than flying past it.
        const Engine::Vector2 step = velocity * static_cast<float>(delta);
        const Engine::Vector2 left = _Destination - GetGlobalPosition();
        // The squared lengths give the same answer without a root. Landing exactly on the aim
        // point matters because StartGravity takes the field's centre from the ball's position.
        if (step.LengthSquared() >= left.LengthSquared()) {
            SetGlobalPosition(_Destination);
        } else {
            Translate(step);
        }
    } else {
        // StartGravity set the velocity to zero, so an open field stands still unless the velocity
        // is written from outside.
        Translate(velocity * static_cast<float>(delta));
    }
    // The flight uses up life too: after 2 s in the air the field has about 3 s left.
    LifeLeft -= delta;
    if (LifeLeft <= 0.0) StartShrink();
}

void GravityBall::StartShrink() {
    if (Shrinking) return;
    // Set first, since this flag stops the flight, the life countdown and any further catch.
    // Creatures still waiting are then forgotten without a debuff.
    Shrinking = true;
    WaitingForDebuff.clear();
    if (Shape) Shape->SetDisabled(true);
    if (!IsInsideTree()) {
        Remove();
        return;
    }
    auto shrink = CreateTween();
    shrink->TweenProperty(this, "scale", ShrunkScale, ShrinkSeconds);
    // The callback runs after the scale tween, so the ball is freed only when it is small.
    shrink->TweenCallback([this] { Remove(); });
}

void GravityBall::Remove() {
    Blacklist.clear();
    _BlacklistIds.clear();
    _BlacklistIndexed = 0;
    WaitingForDebuff.clear();
    // Remove can be called again before the deferred free takes place; the flag keeps the node
    // from being queued twice.
    if (_FreeQueued) return;
    _FreeQueued = true;
    QueueFree();
}

void GravityBall::_OnBodyEntered(Engine::CollisionObject2D* body) {
    if (Traveling || Shrinking) return;
    auto* creature = CreatureBody(body);
    if (!creature || !creature->IsAlive()) return;
    const CreatureRef caught(creature);
    if (IsBlacklisted(caught)) return;
    // Listed before the pull, so a creature that leaves and enters again because of it is not
    // caught a second time.
    Blacklist.push_back(caught);
    creature->Displace(GetGlobalPosition(), _PullStrength, true, true);
    // The debuff waits for the Knockback state to end. A creature that never entered that state
    // gets it on the next physics step.
    WaitingForDebuff.push_back(caught);
}

bool GravityBall::IsBlacklisted(const CreatureRef& creature) {
    // A list shorter than the indexed count has lost entries, so the set is rebuilt from the
    // start. Otherwise only new entries are added: with 1000 indexed and one more caught, the loop
    // below inserts a single id.
    if (Blacklist.size() < _BlacklistIndexed) {
        _BlacklistIds.clear();
        _BlacklistIndexed = 0;
    }
    for (; _BlacklistIndexed < Blacklist.size(); ++_BlacklistIndexed) _BlacklistIds.insert(Blacklist[_BlacklistIndexed].Id());
    return _BlacklistIds.count(creature.Id()) != 0;
}
