/*
 * Builds the beam's node tree and runs its two separate jobs, the animation and the list of
 * creatures inside it. Starting and stopping an attack set Attacking, and the handler for a
 * finished animation reads that flag to choose between another round of "fire" and hiding the
 * beam. Entry events, exit events and a half-second timer edit CreaturesInHitBox, and none of them
 * looks at Attacking, so the list is kept up between attacks too.
 */
#include "GameObjects/Projectiles/Types/BeamProjectile.h"

#include <algorithm>
#include <memory>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Core/Timer.h"
#include "Engine/Physics/CollisionShape2D.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/CreatureBody.h"
#include "GameObjects/Projectiles/Types/ShotArt.h"
#include "Global/Collision.h"

namespace {
// One row of 12 square cells: opening (0-3), firing (4-7), closing (8-11).
constexpr float CellSize = 64.0f;

std::unique_ptr<Engine::Node> BuildBeamProjectile() {
    auto beam = std::make_unique<BeamProjectile>();
    // Only "default" is marked as looping. The other three run out, and the end of each calls
    // _OnBeamAnimationFinished, which moves the beam on: "open" takes 4 cells at 20 a second, or
    // 0.2 s, and a round of "fire" 0.25 s.
    auto frames = ShotArt::Sheet(BeamProjectile::Picture, 12,
                                 {{"default", 0, 1, 1.0f, true},
                                  {"open", 0, 4, 20.0f},
                                  {"fire", 4, 4, 16.0f},
                                  {"close", 8, 4, 20.0f}});
    beam->Sprite = ShotArt::AddAnimated(*beam, "AnimatedSprite2D", frames, "default");
    // The picture stretched over the beam, which starts at the carriage and reaches along +x.
    beam->Sprite->SetScale({BeamProjectile::BaseLength / CellSize, BeamProjectile::BaseWidth / CellSize});
    beam->Sprite->SetPosition({BeamProjectile::BaseLength / 2.0f, 0.0f});
    beam->Sprite->AnimationFinished.Connect(beam.get(), &BeamProjectile::_OnBeamAnimationFinished);
    beam->HitShape = beam->AddNew<Engine::CollisionShape2D>(
        Engine::Shape2D::Rectangle({BeamProjectile::BaseLength, BeamProjectile::BaseWidth}));
    // Same centre as the picture: a 1000-unit rectangle centred at x = 500 covers x = 0 to 1000,
    // so the beam starts at its own origin and turns about it.
    beam->HitShape->SetPosition({BeamProjectile::BaseLength / 2.0f, 0.0f});
    beam->BodyEntered.Connect(beam.get(), &BeamProjectile::_OnBodyEntered);
    beam->BodyExited.Connect(beam.get(), &BeamProjectile::_OnBodyExited);
    beam->RemoveTimer = beam->AddNew<Engine::Timer>("RemoveTimer");
    beam->RemoveTimer->SetWaitTime(BeamProjectile::PrunePeriodSeconds);
    beam->RemoveTimer->SetAutostart(true);
    beam->RemoveTimer->Timeout.Connect(beam.get(), &BeamProjectile::_OnRemoveTimeout);
    return beam;
}
CLATTERMOOR_REGISTER_LAYOUT(BeamProjectile::LayoutPath, BuildBeamProjectile);

bool IsLiveCreature(const CreatureRef& ref) { return ref.IsAlive(); }
} // namespace

BeamProjectile::BeamProjectile() : Engine::Area2D("BeamProjectile") {
    // On no layer and not monitorable, the beam is not found by other areas; it only looks for
    // bodies on the creature layer.
    SetCollisionLayer(0);
    SetCollisionMask(Collision::Bit(Collision::Creatures));
    SetMonitorable(false);
    SetZIndex(DrawOrder);
    SetProcessMode(Engine::ProcessMode::Pausable);
}

void BeamProjectile::EnterTree() {
    Engine::Area2D::EnterTree();
    if (Sprite) {
        Sprite->SetVisible(true); // the beam itself is what shows and hides
        Sprite->Play("default");
    }
    SetVisible(false);
}

// Hands out the member itself, not a copy. An entry or exit event that comes while a caller loops
// over it changes the vector and invalidates the caller's iterators.
std::vector<CreatureRef>& BeamProjectile::TrimCreaturesInHitBox() {
    std::erase_if(CreaturesInHitBox, [](const CreatureRef& ref) { return !IsLiveCreature(ref); });
    return CreaturesInHitBox;
}

void BeamProjectile::SetScaleAndHeight(double scale, double height) {
    (void)height;
    const auto s = static_cast<float>(scale);
    // Scaling the node scales picture and hit shape together: at 1.5 the beam reaches 1500 units
    // and is 99 wide.
    SetScale({s, s});
}

void BeamProjectile::PlayAttackAnimation() {
    Attacking = true;
    SetVisible(true);
    if (Sprite) Sprite->Play("open");
    BeamStarted.Emit();
}

void BeamProjectile::StopAttackAnimation() {
    // Cleared before "close" plays, so that its end hides the beam instead of starting "fire"
    // again. The beam stays visible until then.
    Attacking = false;
    if (Sprite) Sprite->Play("close");
}

void BeamProjectile::_OnBeamAnimationFinished() {
    if (Attacking) {
        // "open" leads into "fire", and "fire" plays again for as long as the beam attacks.
        if (Sprite) {
            Sprite->Stop();
            Sprite->Play("fire");
        }
        return;
    }
    SetVisible(false);
    BeamEnded.Emit();
}

void BeamProjectile::_OnBodyEntered(Engine::CollisionObject2D* body) {
    auto* creature = CreatureBody(body);
    if (!creature || !creature->IsAlive()) return;
    const CreatureRef ref(creature);
    // A creature is listed once, however many entry events it causes. The Hit below stands outside
    // this check, so a spinning beam reports each entry of a living creature.
    if (std::find(CreaturesInHitBox.begin(), CreaturesInHitBox.end(), ref) == CreaturesInHitBox.end())
        CreaturesInHitBox.push_back(ref);
    if (SpinningBeamMode) Hit.Emit(creature);
}

void BeamProjectile::_OnBodyExited(Engine::CollisionObject2D* body) {
    auto* creature = CreatureBody(body);
    // Unlike entry, exit does not ask whether the creature is alive, so one that died inside is
    // dropped here if the timer has not done so already.
    if (!creature) return;
    const CreatureRef ref(creature);
    std::erase(CreaturesInHitBox, ref);
}

void BeamProjectile::_OnRemoveTimeout() { TrimCreaturesInHitBox(); }
