/*
 * Drives a creature that walks to a spot near the track and then damages the objective at
 * intervals that Update times. Update either steers toward the spot or, once close enough, calls
 * StartChanneling, after which ProcessChanneling runs two timers: one raises the damage, the other
 * deals it. The beam is a child node of the creature and is held here only by a weak reference, so
 * each use checks that it still exists. After a load, OnFirstFrame starts the channeling again,
 * because the beam itself is not saved.
 */
#include "GameObjects/Creatures/CustomBehavior/ChannelerCustomCreatureBehavior.h"

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/InfinitePowerSource.h"
#include "Global/GameVars.h"
#include "Global/Log.h"
#include "Global/Objects/Debuff.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/Effects/ChannelerLaser.h"
#include "Util/ImmuneTimers.h"

namespace {
const Log& Logger() {
    static const Log log("Channeler");
    return log;
}
bool Finite(double v) { return std::isfinite(v); }
} // namespace

ChannelerCustomCreatureBehavior::~ChannelerCustomCreatureBehavior() {
    // The creature owns the beam node, so it would not go away with this object by itself.
    if (Engine::Node* laser = _Laser.Get()) laser->QueueFree();
}

ChannelerLaser* ChannelerCustomCreatureBehavior::GetLaser() const { return dynamic_cast<ChannelerLaser*>(_Laser.Get()); }

void ChannelerCustomCreatureBehavior::OnFirstFrame() {
    Creature* channeler = Parent();
    if (!channeler) return;
    if (channeler->ImmTimers) {
        channeler->ImmTimers->make_immune(Debuff::Displace);
        channeler->ImmTimers->make_immune(Debuff::Knockback);
    }
    if (IsRestored() && IsChanneling) {
        // A fresh beam, but the step timer goes on from where the save left it.
        const double timer = ChannelingTimer;
        StartChanneling();
        ChannelingTimer = timer;
    }
}

void ChannelerCustomCreatureBehavior::ChooseChannelingPosition() {
    const Engine::Vector2 from = GetGlobalPosition();
    const Engine::Vector2 p = GetClosestTrackPointTo(from);
    const Engine::Vector2 d = p - from;
    // From (0, 0) with the nearest track point at (200, 0), the length is 200 and the spot is
    // (200, 0) - (200, 0) * 50 / 200 = (150, 0). The comparison also keeps a zero length out of
    // the division.
    const float length = d.Length();
    // 50 px short of the track on the line from the channeler; at the spot when nearer.
    _ChannelingPosition = length > DistanceFromTrack ? p - d * (DistanceFromTrack / length) : from;
    _MovingIntoPosition = true;
}

// Sets the starting damage and its growth from the elapsed match time, not from the argument. At
// 7300 seconds on Easy the damage starts at 2 and grows by 3 every 10 seconds, so it is 11 after
// about 30 seconds of channeling. Below two hours the starting damage is left as it was.
void ChannelerCustomCreatureBehavior::ApplyScaling(double difficultyScaling) {
    (void)difficultyScaling;
    Creature* channeler = Parent();
    if (!channeler) return;
    ChooseChannelingPosition();
    const double t = GameVars::ElapsedTimeSeconds;
    if (t >= 10800.0) {
        IncreaseDamageBy = 4;
        ChannelingDamage = 4.0;
    } else if (t >= 7200.0) {
        IncreaseDamageBy = 3;
        ChannelingDamage = 2.0;
    } else if (t >= 3600.0) {
        IncreaseDamageBy = 2;
    } else {
        IncreaseDamageBy = 1;
    }
    if (GameDifficulty() == Global::Difficulty::Easy) IncreaseDamageTimer = IncreaseDamageEverySeconds * 2.0;
    if (channeler->IsSuperBoss) channeler->SetMaxHealth(channeler->MaxHealth * SuperBossHealthFactor);
}

// Returns true in a call that channels or starts to, and false while walking or held off. When
// ShouldUpdate refuses, neither timer advances and the beam is hidden; the next permitted call
// shows it again.
bool ChannelerCustomCreatureBehavior::Update(double delta) {
    ChannelerLaser* laser = GetLaser();
    if (!ShouldUpdate()) {
        if (IsChanneling && laser) laser->SetVisible(false);
        return false;
    }
    if (IsChanneling) {
        if (laser) laser->SetVisible(true);
        ProcessChanneling(delta);
        return true;
    }
    if (!_MovingIntoPosition) ChooseChannelingPosition();
    // Arrival counts from 50 px around the spot, compared as squares to spare a root. With the
    // spot at (150, 0), a channeler coming from (0, 0) starts at x = 100.
    if (GetGlobalPosition().DistanceSquaredTo(_ChannelingPosition) <= DistanceFromTrack * DistanceFromTrack) {
        StartChanneling();
        return true;
    }
    Parent()->RecalculateDirectionSpeed(_ChannelingPosition);
    return false;
}

void ChannelerCustomCreatureBehavior::StartChanneling() {
    Creature* channeler = Parent();
    _MovingIntoPosition = false;
    IsChanneling = true;
    ChannelingTimer = 0.0;
    SetState(CreatureState::Channeling);
    // A beam from an earlier start is freed first, so two never burn together.
    if (Engine::Node* old = _Laser.Get()) old->QueueFree();
    _Laser.Reset();
    if (std::unique_ptr<ChannelerLaser> laser = ChannelerLaser::Create()) {
        // The reference is taken before the move, which leaves the local pointer empty. If no beam
        // can be made, the channeling still goes on and deals damage without one.
        _Laser = Engine::WeakRef<Engine::Node>(laser.get());
        channeler->AddChild(std::move(laser));
    } else {
        Logger().Error("The channeler's beam '{}' could not be made", ChannelerLaser::LayoutPath);
    }
    GameScene::PlayGameSfx(StartSoundPath);
}

void ChannelerCustomCreatureBehavior::ProcessChanneling(double delta) {
    ChannelingTimer += delta;
    // The growth step comes before the tick, so a tick in the same call already deals the raised
    // damage. Both timers restart at zero instead of keeping the remainder, so a long frame gives
    // at most one step and one tick.
    if (ChannelingTimer >= IncreaseDamageTimer) {
        ChannelingTimer = 0.0;
        ChannelingDamage += static_cast<double>(IncreaseDamageBy);
        if (ChannelerLaser* laser = GetLaser()) laser->IncrementWidth();
    }
    DamageTimer += delta;
    if (DamageTimer < DealDamageEverySeconds) return;
    DamageTimer = 0.0;
    GameScene::PlayGameSfx(TickSoundPath);
    InfinitePowerSource* objective = GetObjective();
    if (!objective) return;
    const bool destroyed = objective->InflictDamage(ChannelingDamage);
    if (destroyed || objective->WasLastHitNullified()) return;
    // The objective was handed the full damage; armor is taken off here only for the number shown.
    // Damage 4 against armor 1 shows 3, and higher armor shows 0.
    const double shown = std::max(ChannelingDamage - static_cast<double>(objective->Armor), 0.0);
    GameScene::ShowObjectiveDamageNumber(shown, false, true, TickColor);
}

void ChannelerCustomCreatureBehavior::SaveState(Engine::BinaryWriter& file) const {
    // LoadState reads these fields in the same order and widths, so a change here needs the same
    // change there and in SaveBlockBytes.
    file.WriteBool(IsChanneling);
    file.WriteBool(_MovingIntoPosition);
    file.WriteFloat(static_cast<float>(ChannelingTimer));
    file.WriteFloat(static_cast<float>(ChannelingDamage));
    file.WriteI64(IncreaseDamageBy);
    file.WriteFloat(static_cast<float>(IncreaseDamageTimer));
    file.WriteFloat(_ChannelingPosition.x);
    file.WriteFloat(_ChannelingPosition.y);
}

Engine::ErrorCode ChannelerCustomCreatureBehavior::LoadState(Engine::BinaryReader& file) {
    const bool channeling = file.ReadBool();
    const bool moving = file.ReadBool();
    const float timer = file.ReadFloat();
    const float damage = file.ReadFloat();
    const std::int64_t step = file.ReadI64();
    const float interval = file.ReadFloat();
    const float x = file.ReadFloat(), y = file.ReadFloat();
    // The values are held in locals until they pass, so a failed load leaves the behaviour as it
    // was. A NaN timer, for one, would never reach its limit and the damage would stop growing.
    if (file.HasFailed() || !Finite(timer) || !Finite(damage) || !Finite(interval) || !Finite(x) || !Finite(y)) {
        Logger().Error("LoadState: the channeler's block is cut short or holds an invalid value");
        return Engine::ErrorCode::InvalidData;
    }
    IsChanneling = channeling;
    _MovingIntoPosition = moving;
    ChannelingTimer = timer;
    ChannelingDamage = damage;
    IncreaseDamageBy = step;
    IncreaseDamageTimer = interval;
    _ChannelingPosition = {x, y};
    MarkRestored();
    return Engine::ErrorCode::Ok;
}
