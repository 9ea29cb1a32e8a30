/*
 * Walks the creature toward the objective until it is close enough, then channels and turns kills
 * into skeletons. OnFirstFrame measures the range that Update tests against, and crossing it sets
 * or clears Channeling. The first StartChanneling subscribes to the scene's kill signal, whose
 * handler only queues a record in _Fallen. A deferred RaisePending then works through the queue
 * with RaiseSkeleton, which applies the shield and speed bonuses stored by ApplyScaling. A loaded
 * block marks the behaviour as restored, so the first frame keeps the saved range.
 */
#include "GameObjects/Creatures/CustomBehavior/NecromancerCustomCreatureBehavior.h"

#include <cmath>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "GameObjects/Creatures/Creature.h"
#include "Global/GameVars.h"
#include "Global/Log.h"
#include "Global/Objects/Debuff.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/ImmuneTimers.h"

namespace {
const Log& Logger() {
    static const Log log("Necromancer");
    return log;
}
} // namespace

// The kill listener captures this, so it must be cut before the object goes.
NecromancerCustomCreatureBehavior::~NecromancerCustomCreatureBehavior() { _KilledConnection.Disconnect(); }

void NecromancerCustomCreatureBehavior::OnFirstFrame() {
    Creature* necromancer = Parent();
    if (!necromancer) return;
    _ObjPosition = GetObjectivePosition();
    if (!IsRestored()) {
        const Engine::Vector2 here = GetGlobalPosition();
        // Half way from here to the nearest track point: from (0,0), with the track at (100,0) and
        // the objective at (500,0), m is (50,0) and the range 450.
        const Engine::Vector2 m = (here + GetClosestTrackPointTo(here)) * 0.5f;
        _StartChannelingRange = m.DistanceTo(_ObjPosition);
        _StartChannelingRangeSq = _StartChannelingRange * _StartChannelingRange;
    }
    // Stands outside the restored check, so a loaded necromancer gets the immunity too.
    if (necromancer->ImmTimers) necromancer->ImmTimers->make_immune(Debuff::Displace);
}

void NecromancerCustomCreatureBehavior::ApplyScaling(double difficultyScaling) {
    Creature* necromancer = Parent();
    if (!necromancer) return;
    _Scaling = difficultyScaling;
    // Depends on the scaling, not on a clock: below 1.4 the skeletons are raised with 75 % of
    // their health.
    _5MinuteSpawnFlag = difficultyScaling < 1.4;
    IsSuperBoss = necromancer->IsSuperBoss;
    const bool hardSuper = IsSuperBoss && GameDifficulty() >= Global::Difficulty::Hard;
    _SkeletonHealthModifier = IsSuperBoss ? 4.0 : 1.0;
    if (GameVars::ElapsedTimeSeconds >= 7200.0) _SkeletonHealthModifier += (GameVars::ElapsedTimeSeconds - 7200.0) / 500.0;
    if (hardSuper) {
        _SkeletonHealthModifier *= 2.5;
        _SkeletonShieldBonus = 3;
        _SkeletonMovespeedBonus = 10.0;
    }
}

bool NecromancerCustomCreatureBehavior::Update(double delta) {
    (void)delta;
    if (!ShouldUpdate()) return false;
    if (GetGlobalPosition().DistanceSquaredTo(_ObjPosition) <= _StartChannelingRangeSq) {
        if (!Channeling) StartChanneling();
        if (GetCurrentAnimationName() != ChannelingAnimation) PlayAnimation(ChannelingAnimation);
        return true;
    }
    // Leaving the range clears the flag, which makes the kill handler ignore kills; the connection
    // itself stays.
    if (Channeling) {
        Channeling = false;
        SetState(CreatureState::Moving);
    }
    return false;
}

void NecromancerCustomCreatureBehavior::StartChanneling() {
    Channeling = true;
    PlayAnimation(ChannelingAnimation);
    // Once per life: walking out of range and back in must not raise two skeletons per kill.
    if (_KilledConnection.IsConnected()) return;
    GameScene* scene = GameScene::Instance();
    if (!scene) return;
    _KilledConnection = scene->CreatureKilled.Connect(Parent(), [this](Creature* c) { _OnCreatureKilled(c); });
}

void NecromancerCustomCreatureBehavior::_OnCreatureKilled(Creature* creature) {
    // Skeletons are passed over, or a killed one would rise again without end.
    if (!creature || !Channeling || !ShouldUpdate() || creature->Key == SkeletonKey) return;
    // A creature taken off the field without dying (already out of the world) leaves nothing.
    if (!creature->IsInsideTree()) return;
    // Position and kind are taken now: the creature goes back to its pool right after the report.
    _Fallen.push_back({creature->GetGlobalPosition(), creature->Type, creature->SpawnType});
    // Only the kill that finds the list empty posts the call: if 1000 fall in a frame, the other
    // 999 just join it. RaisePending must therefore leave the list empty, or no later kill would
    // post.
    if (_Fallen.size() == 1)
        Defer([](CustomCreatureBehavior& self) { static_cast<NecromancerCustomCreatureBehavior&>(self).RaisePending(); });
}

void NecromancerCustomCreatureBehavior::RaisePending() {
    // A skeleton's own spawn may report kills (a full pool, a re-entrant listener): those queue
    // behind and are raised in this same pass, and the next kill posts a call of its own.
    for (std::size_t i = 0; i < _Fallen.size(); ++i) {
        // A copy, because raising a skeleton may append to _Fallen and move its storage.
        const Fallen fallen = _Fallen[i];
        RaiseSkeleton(fallen);
    }
    if (_Fallen.capacity() > RisingKeep) std::vector<Fallen>().swap(_Fallen);
    else _Fallen.clear();
}

void NecromancerCustomCreatureBehavior::RaiseSkeleton(const Fallen& fallen) {
    Creature* skeleton = CreateCreature(SkeletonKey);
    if (!skeleton) return;
    if (!GameScene::SpawnCreature(skeleton, fallen.position)) return;
    skeleton->SetState(CreatureState::Spawn);
    const double m = IsSuperBoss ? 1.5 : 1.0;
    // A maximum health of 100 becomes 1000 here, or 1500 for a super boss; the strong branch gives
    // 170 or 255. Other kinds skip both branches, so m does not touch them.
    if (fallen.type == CreatureType::Weak && fallen.spawnType == CreatureSpawnType::Alt) {
        skeleton->SetMaxHealth(skeleton->MaxHealth * 10.0 * m);
        skeleton->MoveSpeed *= 0.8;
        skeleton->RecalculateDirectionSpeed();
    } else if (fallen.type == CreatureType::Strong) {
        skeleton->SetMaxHealth(skeleton->MaxHealth * 1.7 * m);
        skeleton->MoveSpeed *= 1.4;
        skeleton->RecalculateDirectionSpeed();
    }
    if (_5MinuteSpawnFlag) skeleton->SetMaxHealth(skeleton->MaxHealth * 0.75);
    skeleton->SetShield(skeleton->GetShield() + _SkeletonShieldBonus);
    // Added after the factors above: speed 100 times 0.8 plus a bonus of 10 gives 90, not 88.
    skeleton->MoveSpeed += _SkeletonMovespeedBonus;
    skeleton->RecalculateDirectionSpeed();
}

void NecromancerCustomCreatureBehavior::SaveState(Engine::BinaryWriter& file) const {
    file.WriteBool(Channeling);
    file.WriteBool(_5MinuteSpawnFlag);
    file.WriteBool(IsSuperBoss);
    file.WriteFloat(static_cast<float>(_StartChannelingRange));
    file.WriteFloat(static_cast<float>(_StartChannelingRangeSq));
    file.WriteFloat(static_cast<float>(_Scaling));
    file.WriteFloat(static_cast<float>(_SkeletonHealthModifier));
    file.WriteFloat(static_cast<float>(_SkeletonMovespeedBonus));
    file.WriteU8(static_cast<std::uint8_t>(_SkeletonShieldBonus));
}

// Reads the fields in the order SaveState writes them and into locals first, so a refused block
// leaves the behaviour as it was.
Engine::ErrorCode NecromancerCustomCreatureBehavior::LoadState(Engine::BinaryReader& file) {
    const bool channeling = file.ReadBool();
    const bool flag = file.ReadBool();
    const bool superBoss = file.ReadBool();
    const float range = file.ReadFloat(), rangeSq = file.ReadFloat(), scaling = file.ReadFloat();
    const float health = file.ReadFloat(), speed = file.ReadFloat();
    const std::uint8_t shield = file.ReadU8();
    // A NaN range would make the distance test in Update false for good, so non-finite values are
    // refused.
    if (file.HasFailed() || !std::isfinite(range) || !std::isfinite(rangeSq) || !std::isfinite(scaling) ||
        !std::isfinite(health) || !std::isfinite(speed)) {
        Logger().Error("LoadState: the necromancer's block is cut short or holds an invalid value");
        return Engine::ErrorCode::InvalidData;
    }
    _5MinuteSpawnFlag = flag;
    IsSuperBoss = superBoss;
    _StartChannelingRange = range;
    _StartChannelingRangeSq = rangeSq;
    _Scaling = scaling;
    _SkeletonHealthModifier = health;
    _SkeletonMovespeedBonus = speed;
    _SkeletonShieldBonus = shield;
    _ObjPosition = GetObjectivePosition();
    MarkRestored();
    // Goes through the call instead of setting the flag, because the kill connection is not in the
    // block and has to be made again.
    if (channeling) StartChanneling();
    return Engine::ErrorCode::Ok;
}
