/*
 * Builds the disc with its picture, cutting circle, two lightning lines and coil zone, and runs it
 * as a child of its carriage. The physics step moves it along the orbit, while the frame step
 * spins it and counts down a temporary charge. Body contacts pass one shared filter and leave as
 * signals; a cutting hit then also feeds the charge count. The temporary charge and the permanent
 * one are separate states, and the permanent one blocks both the counting and the countdown.
 */
#include "GameObjects/Projectiles/Types/DiscProjectile.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "Engine/Audio/AudioStream.h"
#include "Engine/Canvas/Sprite2D.h"
#include "Engine/Canvas/Texture.h"
#include "Engine/Core/Object.h"
#include "Engine/Physics/CollisionShape2D.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/CreatureBody.h"
#include "GameObjects/Projectiles/Types/ShotArt.h"
#include "Global/Collision.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Relics/ChargedDiscsRelic.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/Lightning.h"

namespace {
const Engine::Color Yellow(1.0f, 0.92f, 0.2f, 1.0f);

std::unique_ptr<Engine::Node> BuildDiscProjectile() {
    auto disc = std::make_unique<DiscProjectile>();
    disc->Sprite = ShotArt::AddSprite(*disc, "Sprite", DiscProjectile::Picture);
    disc->AddNew<Engine::CollisionShape2D>(Engine::Shape2D::Circle(DiscProjectile::DiscRadius));
    disc->BodyEntered.Connect(disc.get(), &DiscProjectile::_OnBodyEntered);
    // The disc owns the lines as children and the slots are plain pointers to them. A line that
    // could not be made leaves its slot null, which is why each use of the lines checks for null.
    for (Lightning** slot : {&disc->Lightning1, &disc->Lightning2}) {
        std::unique_ptr<Lightning> line = Lightning::Make(slot == &disc->Lightning1 ? "Lightning" : "Lightning2");
        if (!line) continue;
        line->SetTopLevel(true); // drawn in world coordinates
        *slot = static_cast<Lightning*>(disc->AddChild(std::move(line)));
    }
    if (disc->Lightning2) disc->Lightning2->Positive = false;
    auto* zone = disc->AddNew<Engine::Area2D>("ElectricCoilArea");
    zone->SetCollisionLayer(0);
    zone->SetCollisionMask(Collision::Bit(Collision::Creatures));
    // The zone starts with both its monitoring and its shape off, and SetPermanentlyFullCharged
    // switches the two together. An ordinary disc therefore never reports coil hits.
    zone->SetMonitorable(false);
    zone->SetMonitoring(false);
    disc->CoilZone = zone;
    disc->CoilShape = zone->AddNew<Engine::CollisionShape2D>(Engine::Shape2D::Circle(DiscProjectile::CoilZoneRadius));
    disc->CoilShape->SetDisabled(true);
    zone->BodyEntered.Connect(disc.get(), &DiscProjectile::_OnElectricCoilAreaEntered);
    return disc;
}
CLATTERMOOR_REGISTER_LAYOUT(DiscProjectile::LayoutPath, BuildDiscProjectile);

// A creature a disc may report: alive, ready to fight and in the world.
Creature* ReportableCreature(Engine::CollisionObject2D* body) {
    auto* creature = CreatureBody(body);
    if (!creature || !creature->IsAlive() || !creature->ReadyToFight || !creature->IsInsideTree()) return nullptr;
    return creature;
}
} // namespace

DiscProjectile::DiscProjectile() : Engine::Area2D("DiscProjectile") {
    SetCollisionLayer(0);
    SetCollisionMask(Collision::Bit(Collision::Creatures));
    SetMonitorable(false);
    SetProcessMode(Engine::ProcessMode::Pausable);
    SetProcess(true);
    SetPhysicsProcess(true);
}

float DiscProjectile::LineWidth(std::int64_t star_level) {
    // A star level of 0 or less counts as 1 and one above 4 counts as 4: star 3 gives a width of
    // 5, star 9 gives 6.
    const std::int64_t star = std::clamp<std::int64_t>(star_level, 1, 4);
    return std::min(3.0f + static_cast<float>(star - 1), 6.0f);
}

void DiscProjectile::EnterTree() {
    Engine::Area2D::EnterTree();
    ApplyLineWidths();
}

void DiscProjectile::ApplyLineWidths() {
    for (Lightning* line : {Lightning1, Lightning2})
        if (line) line->SetWidth(LineWidth(StarLevel));
}

void DiscProjectile::StartOrbit(double orbit_angle, double orbit_speed, double orbit_range,
                                double bonus_rotation_speed, std::int64_t star_level) {
    StarLevel = star_level;
    OrbitAngle = orbit_angle;
    OrbitSpeed = orbit_speed;
    OrbitRange = orbit_range;
    // The bonus is added to the current speed, not to the default. A bonus of 5 turns 15 into 20,
    // and a second call with the same bonus would make it 25.
    RotationSpeed += bonus_rotation_speed;
    ApplyLineWidths();
    PlaceOnOrbit();
}

void DiscProjectile::PlaceOnOrbit() {
    // The position is relative to the carriage, so the disc follows it without further work. With
    // a range of 350, angle 0 gives (350, 0) and a quarter turn gives (0, 350). Working it out
    // from the angle each step, rather than moving the disc by a distance, keeps rounding from
    // changing the orbit's radius.
    SetPosition({static_cast<float>(std::cos(OrbitAngle) * OrbitRange),
                 static_cast<float>(std::sin(OrbitAngle) * OrbitRange)});
}

void DiscProjectile::PhysicsProcess(double delta) {
    OrbitAngle += OrbitSpeed * delta;
    PlaceOnOrbit();
}

void DiscProjectile::Process(double delta) {
    // Spun backwards, the angle kept within one turn.
    constexpr double Turn = 2.0 * std::numbers::pi;
    // fmod keeps the sign, so the angle runs from 0 down towards minus one turn and then starts
    // again. At 15 radians per second a frame of 0.02 s turns the disc by 0.3.
    SetRotation(static_cast<float>(std::fmod(static_cast<double>(GetRotation()) - RotationSpeed * delta, Turn)));
    if (IsFullyCharged && !_PermanentlyFullCharged) {
        ChargedAttackTimer += delta;
        if (ChargedAttackTimer >= ChargedDiscsRelic::ChargeDurationSeconds) EndCharge();
    }
}

void DiscProjectile::EndCharge() {
    // Clearing the flag and the count together lets hits be counted from zero again. These resets
    // do not depend on the picture: if the plain texture is not available, the old one stays but
    // the charge still ends.
    IsFullyCharged = false;
    ChargedAttackTimer = 0.0;
    Charges = 0;
    if (Sprite) {
        if (auto texture = Global::Resources().GetAs<Engine::Texture>(Picture)) Sprite->SetTexture(texture);
    }
    SetTint(Engine::Colors::White);
}

void DiscProjectile::SetTint(Engine::Color tint) {
    if (!Sprite) return;
    // The alpha of the given tint is replaced, so charge colours can change without losing the
    // opacity set through SetOpacity.
    tint.a = static_cast<float>(_Opacity);
    Sprite->SetModulate(tint);
}

void DiscProjectile::SetOpacity(double opacity) {
    // Kept even without a sprite, because SetTint reads it each time it recolours the picture.
    _Opacity = opacity;
    if (!Sprite) return;
    Engine::Color modulate = Sprite->GetModulate();
    modulate.a = static_cast<float>(opacity);
    Sprite->SetModulate(modulate);
}

void DiscProjectile::ShowPicture(const char* picture) {
    // The load may finish after the disc has been freed, so the callback holds a weak reference
    // and looks the disc up again instead of capturing a bare pointer.
    Global::Resources().Stream(picture, [self = Engine::WeakRef<DiscProjectile>(this)](const Engine::ResourcePtr& resource) {
        DiscProjectile* disc = self.Get();
        if (!disc || !disc->Sprite) return;
        if (auto texture = std::dynamic_pointer_cast<Engine::Texture>(resource)) disc->Sprite->SetTexture(texture);
        disc->SetTint(Engine::Colors::White);
    });
}

void DiscProjectile::SetPermanentlyFullCharged(bool charged) {
    if (charged == _PermanentlyFullCharged) return;
    _PermanentlyFullCharged = charged;
    ShowPicture(charged ? ChargedPicture : Picture);
    if (CoilZone) CoilZone->SetMonitoring(charged);
    if (CoilShape) CoilShape->SetDisabled(!charged);
}

// LightningStrike uses this count to index an array of two lines, so the upper limit also keeps
// that loop inside the array.
void DiscProjectile::SetLightningLinesToUse(std::int64_t lines) { _LightningLinesToUse = std::clamp<std::int64_t>(lines, 1, 2); }

void DiscProjectile::SetElectricCoilRadius(double radius) {
    _ElectricCoilRadius = radius;
    _ElectricCoilRadiusSq = radius * radius;
}

void DiscProjectile::SetScale(double scale) {
    const auto s = static_cast<float>(scale);
    Engine::Area2D::SetScale({s, s});
    const double shape_radius = CoilShape ? CoilShape->GetShape().GetRadius() : CoilZoneRadius;
    // At scale 2 the radius is 60 x 2 + 100 = 220, and at scale 1 it is 160. Until this is first
    // called the radius is the plain default of 100.
    SetElectricCoilRadius(shape_radius * GetScale().x + DefaultElectricCoilRadius);
}

void DiscProjectile::LightningStrike(Engine::Vector2 target) { LightningStrike(GetGlobalPosition(), target); }

void DiscProjectile::LightningStrike(Engine::Vector2 from, Engine::Vector2 target) {
    Lightning* lines[] = {Lightning1, Lightning2};
    for (std::int64_t i = 0; i < _LightningLinesToUse; ++i) {
        Lightning* line = lines[i];
        if (!line) continue;
        line->CreateLine(from, target, true);
        line->FadeOut();
    }
}

void DiscProjectile::_OnBodyEntered(Engine::CollisionObject2D* body) {
    Creature* creature = ReportableCreature(body);
    if (!creature) return;
    // The sound is asked of the cache once a match runs; playing it looks the match up itself
    // (and plays nothing without one), so a cut asks for the match once, not twice.
    if (!_HitSoundLooked && GameScene::Instance()) {
        _HitSound = Global::Resources().GetAs<Engine::AudioStream>(HitSound);
        _HitSoundLooked = true;
    }
    GameScene::PlayGameSfx(_HitSound, {}, true);
    // Made before the signal goes out, because a listener may free the disc and no member may be
    // touched after that.
    const Engine::WeakRef<DiscProjectile> self(this);
    Hit.Emit(creature);
    if (!self.Get()) return; // the carriage went with the hit
    if (!IsChargeMode || _PermanentlyFullCharged || IsFullyCharged) return;
    // The count is read before it goes up, so the first hit leaves the disc white (0 of 15) and
    // the fifteenth tints it 14/15 of the way before the charged picture is asked for.
    const float toward = static_cast<float>(Charges) / static_cast<float>(ChargedDiscsRelic::MaxNumberOfCharges);
    SetTint(Engine::Colors::White.Lerp(Yellow, toward));
    ++Charges;
    if (Charges < ChargedDiscsRelic::MaxNumberOfCharges) return;
    ShowPicture(ChargedPicture);
    ChargedAttackTimer = 0.0;
    IsFullyCharged = true;
    // Sent last, when the timer and the flag are already set, so listeners see a finished charge
    // and nothing here touches the disc afterwards.
    FullyCharged.Emit();
}

void DiscProjectile::_OnElectricCoilAreaEntered(Engine::CollisionObject2D* body) {
    // Reports an entry into the zone, not a stay: a creature that remains inside is not reported
    // again from here.
    if (Creature* creature = ReportableCreature(body)) ElectricCoilHit.Emit(creature);
}
