/*
 * Plays a beam shot as a timed sequence and reports which creatures it struck. Blast resets the
 * timers and hit list and starts charging; Process then steps State through a pause, firing and
 * fading back to idle. Firing enables a collision area laid along the line, whose body events
 * collect living creatures. Process only requests the report, and PhysicsProcess emits it through
 * Blasted, at most once per blast. Point 0 of the line is the muzzle and point 1 the far end, both
 * in local coordinates.
 */
#include "Util/RailgunBlast.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/Object.h"
#include "Engine/Physics/Area2D.h"
#include "Engine/Physics/CollisionShape2D.h"
#include "Engine/Resources/Layout.h"
#include "Game.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/CreatureBody.h"
#include "Global/Collision.h"
#include "Util/Lightning.h"

namespace {
std::unique_ptr<Engine::Node> BuildRailgunBlast() {
    auto blast = std::make_unique<RailgunBlast>();
    blast->Area = blast->AddNew<Engine::Area2D>("Area2D");
    // The area sits on no layer and looks only for creatures, so it detects them without being
    // something to detect itself.
    blast->Area->SetCollisionLayer(0);
    blast->Area->SetCollisionMask(Collision::Bit(Collision::Creatures));
    blast->Area->SetMonitorable(false);
    // The unit rectangle is a placeholder; SwitchCollision fits the real shape to the beam before
    // enabling it.
    blast->AreaShape = blast->Area->AddNew<Engine::CollisionShape2D>(Engine::Shape2D::Rectangle({1.0f, 1.0f}));
    blast->AreaShape->SetDisabled(true);
    blast->Area->BodyEntered.Connect(blast.get(), &RailgunBlast::_OnBodyEntered);
    // Without the lightning's layout the rail still fires and reports, only plainer.
    if (auto line = Lightning::Make("Lightning")) blast->Lightning1 = static_cast<Lightning*>(blast->AddChild(std::move(line)));
    if (auto line = Lightning::Make("Lightning2")) blast->Lightning2 = static_cast<Lightning*>(blast->AddChild(std::move(line)));
    return blast;
}
CLATTERMOOR_REGISTER_LAYOUT(RailgunBlast::LayoutPath, BuildRailgunBlast);
} // namespace

RailgunBlast::RailgunBlast() : Engine::Line2D("RailgunBlast") {
    // Both points must exist from the start: Blast moves point 1 by index, and SwitchCollision
    // reads the two.
    SetPoints({Engine::Vector2{}, Engine::Vector2{}});
    SetWidth(static_cast<float>(BlastWidth));
    SetDefaultColor(ChargingColor);
    SetAlpha(0.0);
    SetProcessMode(Engine::ProcessMode::Pausable);
    SetProcess(true);
    SetPhysicsProcess(true);
}

Engine::Vector2 RailgunBlast::ExtendedTargetFor(Engine::Vector2 target) const {
    const Engine::Vector2 local = ToLocal(target);
    const Engine::Vector2 muzzle = GetPointCount() > 0 ? GetPoints()[0] : Engine::Vector2{};
    const Engine::Vector2 direction = (local - muzzle).Normalized();
    const float diagonal = Game::PlayableScreenRect().size.Length();
    // The beam runs past the target by a full screen diagonal. With the muzzle at (0, 0), a target
    // at (300, 400) and a diagonal of 1000, the direction is (0.6, 0.8) and the end lies at (900,
    // 1200).
    return local + direction * diagonal;
}

void RailgunBlast::SetTarget(Engine::Vector2 target) {
    // The target is kept in global coordinates and converted again when the lightning is drawn;
    // ExtendedTarget is local and fixed as of this call.
    _Target = target;
    ExtendedTarget = ExtendedTargetFor(target);
}

void RailgunBlast::SetAlpha(double alpha) {
    Engine::Color modulate = GetModulate();
    modulate.a = static_cast<float>(alpha);
    SetModulate(modulate);
}

void RailgunBlast::ClearLightning() {
    if (Lightning1) Lightning1->ClearPoints();
    if (Lightning2) Lightning2->ClearPoints();
}

void RailgunBlast::Blast(Engine::Vector2 target) {
    ChargeTimeLeft = ChargeTimeSeconds;
    PauseTimeLeft = PauseTimeSeconds;
    FiringTimeLeft = FiringTimeSeconds;
    FadingTimeLeft = FadingTimeSeconds;
    StartingWidth = BlastWidth * StartingWidthFactor;
    ReportCreaturesHit = true;
    CreaturesHit.clear();
    _ReportCheckPending = false;
    SetWidth(static_cast<float>(StartingWidth));
    // The opening alpha and colour are applied when deferred calls run. The weak reference covers
    // a blast that is freed before then.
    Engine::CallDeferred([self = Engine::WeakRef<RailgunBlast>(this)] {
        if (RailgunBlast* blast = self.Get()) {
            blast->SetAlpha(blast->StartingAlpha);
            blast->SetDefaultColor(blast->ChargingColor);
        }
    });
    SetTarget(target);
    ClearLightning();
    State = BlastState::Charging;
    SetPointPosition(1, ExtendedTarget);
}

void RailgunBlast::SwitchCollision(bool on) {
    if (!Area || !AreaShape) return;
    if (on) {
        const Engine::Vector2 from = GetPoints()[0];
        const Engine::Vector2 to = GetPoints()[1];
        // The rectangle is centred between the two ends and turned along them: from (0, 0) to
        // (900, 1200) it sits at (450, 600) and is 1500 long. Its thickness is the full
        // BlastWidth, whatever width the line was last drawn with.
        Area->SetPosition((from + to) * 0.5f);
        Area->SetRotation((to - from).Angle());
        AreaShape->SetShape(Engine::Shape2D::Rectangle({from.DistanceTo(to), static_cast<float>(BlastWidth)}));
        AreaShape->SetDisabled(false);
    } else {
        AreaShape->SetDisabled(true);
        // Switching off also closes the report and drops the hits gathered so far. Fading calls
        // this every frame, and repeating it changes nothing more.
        ReportCreaturesHit = false;
        CreaturesHit.clear();
    }
}

void RailgunBlast::Process(double delta) {
    switch (State) {
        case BlastState::Idle:
            return;
        case BlastState::Charging: {
            ChargeTimeLeft = std::max(0.0, ChargeTimeLeft - delta);
            // Runs from 1 down to 0 over the charge; a charge time of zero counts as finished and
            // avoids the division.
            const double p = ChargeTimeSeconds > 0.0 ? ChargeTimeLeft / ChargeTimeSeconds : 0.0;
            // Also falls from 1 to 0, so the line narrows and dims while charging, slowly at first
            // for powers above 1: with a power of 2, half the time left still gives 0.75.
            const double e = 1.0 - std::pow(1.0 - p, EasingPower);
            SetWidth(static_cast<float>(StartingWidth * e));
            SetAlpha(std::min(StartingAlpha * e, MaxOpacity));
            // Repeated each frame so that a SetTarget during the charge swings the line; once
            // charging ends, its far end stays put.
            SetPointPosition(1, ExtendedTarget);
            if (ChargeTimeLeft <= 0.0) State = BlastState::DramaticPausing;
            return;
        }
        case BlastState::DramaticPausing:
            PauseTimeLeft -= delta;
            if (PauseTimeLeft <= 0.0) {
                SetWidth(static_cast<float>(BlastWidth));
                SetAlpha(std::min(FiringAlpha, MaxOpacity));
                SetDefaultColor(FiringColor);
                // Needs the line's final end points, which the charge phase has already set.
                SwitchCollision(true);
                const Engine::Vector2 muzzle = GetPoints()[0];
                const Engine::Vector2 target = ToLocal(_Target);
                if (Lightning1) Lightning1->CreateLine(muzzle, target, true);
                if (Lightning2) Lightning2->CreateLine(muzzle, target, true);
                State = BlastState::Firing;
            }
            return;
        case BlastState::Firing:
            // First reached on the frame after the shape was enabled, which leaves the area time
            // to notice bodies before the report is requested.
            if (ReportCreaturesHit) _ReportCheckPending = true;
            FiringTimeLeft -= delta;
            if (FiringTimeLeft <= 0.0) State = BlastState::Fading;
            return;
        case BlastState::Fading:
            FadingTimeLeft -= delta;
            SwitchCollision(false);
            // The share of fading time left, held at zero or above so that a long frame cannot
            // make the alpha negative.
            const double left = FadingTimeSeconds > 0.0 ? std::max(FadingTimeLeft, 0.0) / FadingTimeSeconds : 0.0;
            SetAlpha(std::min(FiringAlpha * left, MaxOpacity));
            if (FadingTimeLeft <= 0.0) {
                ClearLightning();
                State = BlastState::Idle;
            }
            return;
    }
}

void RailgunBlast::PhysicsProcess(double /*delta*/) {
    if (!_ReportCheckPending) return;
    _ReportCheckPending = false;
    // SwitchCollision(false) may have closed the report since it was requested; nothing is emitted
    // then.
    if (!ReportCreaturesHit) return;
    // The list goes out as it stands and is emptied before anyone hears of it, so a listener
    // that starts the next blast starts with an empty one.
    std::vector<CreatureRef> hit;
    hit.swap(CreaturesHit);
    // Cleared before the event: a listener that calls Blast sets it again, and clearing it
    // afterwards would silence that next blast.
    ReportCreaturesHit = false;
    Blasted.Emit(hit);
}

void RailgunBlast::_OnBodyEntered(Engine::CollisionObject2D* body) {
    // Bodies that enter after the report has gone out no longer count.
    if (!ReportCreaturesHit) return;
    auto* creature = CreatureBody(body);
    if (!creature || !creature->IsAlive()) return;
    const CreatureRef ref(creature);
    // A creature that enters more than once is still listed once.
    if (std::find(CreaturesHit.begin(), CreaturesHit.end(), ref) != CreaturesHit.end()) return;
    CreaturesHit.push_back(ref);
}
