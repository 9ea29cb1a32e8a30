/*
 * Registers and runs a pool on the floor that slows the creatures standing in it. Entering applies
 * a debuff marked with this pit as its source, and leaving removes the debuffs of that source.
 * SlowedCreatures holds those still to be released when the pit ends. Remove runs once, when the
 * time is up or on an outside call: it stops detection, frees the creatures from the slow, fades
 * the pool out and then queues the node for freeing.
 */
#include "GameObjects/Projectiles/Types/SlimePit.h"

#include <algorithm>
#include <memory>

#include "Engine/Core/Tween.h"
#include "Engine/Physics/CollisionShape2D.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/CreatureBody.h"
#include "GameObjects/Projectiles/Types/ShotArt.h"
#include "Global/Collision.h"
#include "Global/Global.h"
#include "Global/Objects/Debuff.h"

namespace {
std::unique_ptr<Engine::Node> BuildSlimePit() {
    auto pit = std::make_unique<SlimePit>();
    // At scale 1 the pool covers the slime kind's own splash, 195 units across; the 64 x 40
    // picture is drawn over it.
    ShotArt::AddSprite(*pit, "Sprite", ShotArt::SlimePit)->SetScale({3.05f, 3.05f});
    pit->AddChild(new Engine::CollisionShape2D(Engine::Shape2D::Circle(97.5f)));
    pit->BodyEntered.Connect(pit.get(), &SlimePit::_OnBodyEntered);
    pit->BodyExited.Connect(pit.get(), &SlimePit::_OnBodyExited);
    return pit;
}
CLATTERMOOR_REGISTER_LAYOUT(SlimePit::LayoutPath, BuildSlimePit);
} // namespace

SlimePit::SlimePit() : Engine::Area2D("SlimePit") {
    // On no layer itself, the pit only looks for bodies on the creature layer.
    SetCollisionLayer(0);
    SetCollisionMask(Collision::Bit(Collision::Creatures));
    SetMonitorable(false);
    SetProcessMode(Engine::ProcessMode::Pausable);
}

void SlimePit::EnterTree() {
    Engine::Area2D::EnterTree();
    SetZIndex(Global::Z_OnFloor);
    Duration = BaseTimeToExpire;
    TimeLeft = Duration;
    SetProcess(true);
    SetModulate(WhiteTransparent);
    Engine::Color shown = WhiteTransparent;
    shown.a = static_cast<float>(std::min(TargetAlpha, MaxAlpha));
    CreateTween()->TweenProperty(this, "modulate", shown, FadeSeconds);
}

void SlimePit::Process(double delta) {
    if (_Ending) return;
    TimeLeft -= delta;
    if (TimeLeft <= 0.0) Remove();
}

void SlimePit::Remove() {
    if (_Ending) return;
    // Set first, so that a second call or a late entry does nothing while the pool fades.
    _Ending = true;
    SetProcess(false);
    SetMonitoring(false);
    // The slow ends here, before the fade, so the fading pool no longer affects anyone.
    ReleaseAll();
    if (!IsInsideTree()) return;
    auto fade = CreateTween();
    fade->TweenProperty(this, "modulate", WhiteTransparent, FadeSeconds);
    // Runs after the fade has finished; freeing earlier would cut it short.
    fade->TweenCallback([this] { QueueFree(); });
}

void SlimePit::ReleaseAll() {
    const Debuff::SourceRef self(this);
    for (const CreatureRef& slowed : SlowedCreatures)
        if (Creature* creature = slowed.Get()) creature->RemoveDebuffsFromSource(self);
    SlowedCreatures.clear();
}

void SlimePit::_OnBodyEntered(Engine::CollisionObject2D* body) {
    if (_Ending) return;
    auto* creature = CreatureBody(body);
    // A creature that already carries a debuff of this name, for example from an overlapping pit,
    // does not get a second one.
    if (!creature || !creature->IsAlive() || creature->HasDebuff(DebuffName)) return;
    const Debuff::Overrides slow{{"Name", PermaSlowDebuff.Name},
                                 {"TimeToExpireSecs", PermaSlowDebuff.TimeToExpireSecs},
                                 {"SpeedReductionPercent", PermaSlowDebuff.SpeedReductionPercent}};
    // Recorded only if the debuff took hold, so the list names just the creatures this pit slowed.
    if (creature->ApplyDebuff(Debuff::Slowed, slow, Debuff::SourceRef(this))) SlowedCreatures.emplace_back(creature);
}

void SlimePit::_OnBodyExited(Engine::CollisionObject2D* body) {
    auto* creature = CreatureBody(body);
    if (!creature) return;
    creature->RemoveDebuffsFromSource(Debuff::SourceRef(this));
    // Does nothing for a creature that was never listed, such as one that entered already slowed.
    std::erase(SlowedCreatures, CreatureRef(creature));
}
