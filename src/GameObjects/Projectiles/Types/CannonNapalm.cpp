/*
 * Runs the patch from catching fire to dying down. Explode places it and plays "starting", the end
 * of that animation sets Burning, and only then does Process count the ticks and the remaining
 * life. Body events keep CreaturesInRange in every phase, and each tick sends that list out. The
 * end of "ending" leads to Remove.
 */
#include "GameObjects/Projectiles/Types/CannonNapalm.h"

#include <algorithm>
#include <memory>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Physics/CollisionShape2D.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/CreatureBody.h"
#include "GameObjects/Projectiles/Types/ShotArt.h"
#include "Global/Collision.h"
#include "Global/Global.h"

namespace {
std::unique_ptr<Engine::Node> BuildCannonNapalm() {
    auto napalm = std::make_unique<CannonNapalm>();
    // 64-pixel cells drawn a little larger than the 150-unit patch they stand for.
    auto frames = ShotArt::Sheet(ShotArt::Napalm, 8,
                                 {{"starting", 0, 3, 10.0f}, {"burning", 3, 3, 8.0f, true}, {"ending", 6, 2, 8.0f}});
    napalm->Sprite = ShotArt::AddAnimated(*napalm, "AnimatedSprite2D", frames, "starting");
    napalm->Sprite->SetScale({2.4f, 2.4f});
    napalm->Sprite->AnimationFinished.Connect(napalm.get(), &CannonNapalm::_OnAnimationFinished);
    napalm->AddChild(new Engine::CollisionShape2D(Engine::Shape2D::Circle(CannonNapalm::BaseWidth / 2.0f)));
    napalm->BodyEntered.Connect(napalm.get(), &CannonNapalm::_OnBodyEntered);
    napalm->BodyExited.Connect(napalm.get(), &CannonNapalm::_OnBodyExited);
    return napalm;
}
CLATTERMOOR_REGISTER_LAYOUT(CannonNapalm::LayoutPath, BuildCannonNapalm);
} // namespace

CannonNapalm::CannonNapalm() : Engine::Area2D("CannonNapalm") {
    SetCollisionLayer(0);
    SetCollisionMask(Collision::Bit(Collision::Creatures));
    SetMonitorable(false);
    SetZIndex(Global::Z_OnFloor);
    SetProcessMode(Engine::ProcessMode::Pausable);
    SetProcess(true);
}

void CannonNapalm::Explode(Engine::Vector2 point, double size) {
    SetGlobalPosition(point);
    // The node's scale carries picture and circle together, so the burning area matches what is
    // drawn: a size of 300 gives scale 2.
    const float scale = static_cast<float>(size) / BaseWidth;
    SetScale({scale, scale});
    if (Sprite) {
        Sprite->SetVisible(true);
        Sprite->Play("starting");
    } else {
        Burning = true; // no picture to wait for
    }
}

// The list goes out by reference and unfiltered: it may be empty or hold dead creatures, and a
// listener that wants to keep it has to copy it.
void CannonNapalm::InflictTickDamage() { Tick.Emit(CreaturesInRange); }

void CannonNapalm::Remove() {
    if (_Removed) return;
    _Removed = true;
    Burning = false;
    SetProcess(false);
    Tick.DisconnectAll();
    QueueFree();
}

void CannonNapalm::Process(double delta) {
    if (!Burning) return;
    // Both clocks fall by the same frame times, but the tick timer is refilled each second and so
    // rounds differently: a hair of tolerance keeps the fifth tick in the frame the burning ends.
    TickTimer -= delta;
    if (TickTimer <= c_TimeTolerance) {
        // A timer at -0.01 restarts at 0.99, so late frames do not push later ticks back. The
        // first tick comes a full second after burning begins, and a frame sends at most one.
        TickTimer = TickEverySeconds + TickTimer; // the overshoot carries over
        InflictTickDamage();
    }
    // Life is checked after the tick, so the fifth tick still goes out in the frame that ends the
    // burning.
    TimeToLiveSeconds -= delta;
    if (TimeToLiveSeconds <= c_TimeTolerance) {
        // Stops both clocks while "ending" plays; the patch deals no ticks in that time.
        Burning = false;
        if (Sprite) {
            Sprite->Play("ending");
        } else {
            Remove();
        }
    }
}

void CannonNapalm::_OnAnimationFinished() {
    if (!Sprite) return;
    if (Sprite->GetAnimation() == "starting") {
        Sprite->Play("burning");
        Burning = true;
    } else if (Sprite->GetAnimation() == "ending") {
        Remove();
    }
}

void CannonNapalm::_OnBodyEntered(Engine::CollisionObject2D* body) {
    auto* creature = CreatureBody(body);
    if (!creature) return;
    const CreatureRef ref(creature);
    // Entries count before the fire burns too, so a creature that was there from the start is in
    // the first tick.
    if (std::find(CreaturesInRange.begin(), CreaturesInRange.end(), ref) == CreaturesInRange.end()) CreaturesInRange.push_back(ref);
}

void CannonNapalm::_OnBodyExited(Engine::CollisionObject2D* body) {
    auto* creature = CreatureBody(body);
    if (!creature) return;
    const CreatureRef ref(creature);
    std::erase(CreaturesInRange, ref);
}
