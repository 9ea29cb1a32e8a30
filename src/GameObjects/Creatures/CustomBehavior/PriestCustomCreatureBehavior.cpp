/*
 * Makes a creature that stops at intervals to channel and summon waves of slimes. Two one-shot
 * timers, children of the creature, drive the cycle: the channel timer's timeout ends the channel
 * and starts the cooldown, whose timeout sets ChannelingReady for Update to begin again. While
 * Channeling is set, Update counts down SpawnRateTimer and calls SpawnWave. ApplyScaling sets the
 * rate, channel length and boss flags, and the flags decide where slimes appear and how strong
 * they are. LoadState restores timers and flags, then rebuilds the spawn points.
 */
#include "GameObjects/Creatures/CustomBehavior/PriestCustomCreatureBehavior.h"

#include <algorithm>
#include <cmath>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "GameObjects/Creatures/Creature.h"
#include "Global/GameVars.h"
#include "Global/Log.h"
#include "Global/Objects/Debuff.h"
#include "Global/Rand.h"
#include "Global/Scripts/EndlessModeRunner.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/GameTimer.h"
#include "Util/ImmuneTimers.h"

namespace {
const Log& Logger() {
    static const Log log("Priest");
    return log;
}
const Engine::Color SuperDuperTint{1.0f, 0.6f, 0.2f, 1.0f}; // orange
} // namespace

// Both listeners capture this, so they are cut before anything else. The timers belong to the
// creature and may already be gone, which the weak references show as null.
PriestCustomCreatureBehavior::~PriestCustomCreatureBehavior() {
    _ChannelConnection.Disconnect();
    _CooldownConnection.Disconnect();
    for (const Engine::WeakRef<Engine::Node>* timer : {&_ChannelingTimer, &_ChannelingCooldownTimer})
        if (Engine::Node* node = timer->Get()) node->QueueFree();
}

GameTimer* PriestCustomCreatureBehavior::GetChannelingTimer() const {
    // The cast holds because EnsureTimers stores nothing but GameTimer nodes in these references;
    // an expired one gives null.
    return static_cast<GameTimer*>(_ChannelingTimer.Get());
}
GameTimer* PriestCustomCreatureBehavior::GetChannelingCooldownTimer() const {
    return static_cast<GameTimer*>(_ChannelingCooldownTimer.Get());
}

void PriestCustomCreatureBehavior::EnsureTimers() {
    Creature* priest = Parent();
    // May be called repeatedly: both timers are made together, so finding the channel timer is
    // enough to know the work is done.
    if (!priest || GetChannelingTimer()) return;
    const auto make = [&](const char* name, double seconds) {
        auto timer = std::make_unique<GameTimer>(name);
        timer->wait_time = seconds;
        timer->one_shot = true;
        // Taken before the move, since the creature owns the timer afterwards.
        GameTimer* raw = timer.get();
        priest->AddChild(std::move(timer));
        return raw;
    };
    GameTimer* channel = make("ChannelingTimer", _ChannelLength);
    GameTimer* cooldown = make("ChannelingCooldownTimer", ChannelingCooldown);
    _ChannelingTimer = Engine::WeakRef<Engine::Node>(channel);
    _ChannelingCooldownTimer = Engine::WeakRef<Engine::Node>(cooldown);
    _ChannelConnection = channel->timeout.Connect([this] { _OnChannelingTimerTimeout(); });
    _CooldownConnection = cooldown->timeout.Connect([this] { _OnChannelingCooldownTimerTimeout(); });
}

double PriestCustomCreatureBehavior::ChannelLength() const {
    const GameTimer* timer = GetChannelingTimer();
    // A live timer's own wait time wins; the field serves only while there is no timer.
    return timer ? timer->wait_time : _ChannelLength;
}

void PriestCustomCreatureBehavior::OnFirstFrame() {
    Creature* priest = Parent();
    if (priest && priest->ImmTimers) priest->ImmTimers->make_immune(Debuff::Displace);
}

void PriestCustomCreatureBehavior::ComputeSpawnPoints() {
    if (_SuperDuperBossMode)
        _SuperSpawnPoints = GenerateScreenEdgeSpawnPositions(10);
    else if (IsSuperBoss)
        _SuperSpawnPoints = GenerateScreenEdgeSpawnPositions(6);
    else
        _SuperSpawnPoints.clear();
}

void PriestCustomCreatureBehavior::ApplyScaling(double s) {
    Creature* priest = Parent();
    if (!priest) return;
    _Scaling = s;
    // Only scaling above 1 counts: 1.5 gives 0.5, while 0.8 gives 0 and leaves the base rate and
    // length.
    const double e = std::max(s - 1.0, 0.0);
    priest->MoveSpeed = MoveSpeed;
    SpawnRate = std::max(ChannelingSpawnRate - SpawnRateReductionPer1Scaling * e, MinChannelingSpawnRate);
    _ChannelLength = std::min(ChannelingTime + ChannelingTimeIncreasePer1Scaling * e, MaxChannelingTime);
    EnsureTimers();
    // EnsureTimers leaves existing timers as they are, so the new length has to be written here as
    // well.
    if (GameTimer* timer = GetChannelingTimer()) timer->wait_time = _ChannelLength;
    IsSuperBoss = priest->IsSuperBoss;
    _SuperDuperBossMode = IsSuperBoss && GameDifficulty() >= Global::Difficulty::Hard;
    // Must follow the two boss flags, which choose between 10 edge points, 6 and none.
    ComputeSpawnPoints();
    if (_SuperDuperBossMode)
        _SlimeHealthFactor = 5.0;
    else if (IsSuperBoss)
        _SlimeHealthFactor = 3.0;
    // After two hours the factor grows by 1 for every 500 seconds: at 8200 seconds a factor of 5
    // becomes 7.
    if (GameVars::ElapsedTimeSeconds >= 7200.0) _SlimeHealthFactor += (GameVars::ElapsedTimeSeconds - 7200.0) / 500.0;
}

bool PriestCustomCreatureBehavior::Update(double delta) {
    if (!ShouldUpdate()) return false;
    if (Channeling) {
        if (GetCurrentAnimationName() != ChannelingAnimation) PlayAnimation(ChannelingAnimation);
        SpawnRateTimer -= delta;
        if (SpawnRateTimer <= 0.0) {
            // Starts a full interval and drops any overshoot, so one update raises at most one
            // wave even after a long frame.
            SpawnRateTimer = SpawnRate;
            SpawnWave();
        }
        return true;
    }
    if (!ChannelingReady) return false;
    // The screen test matters only until it first succeeds; after that the priest may channel even
    // when partly outside.
    if (!OnScreenFlag) {
        if (!IsFullyOnScreen()) return false;
        OnScreenFlag = true;
    }
    StartChanneling();
    return true;
}

void PriestCustomCreatureBehavior::StartChanneling() {
    Creature* priest = Parent();
    // Slows the priest to a quarter of its speed, once per life. The flag is saved, so a restored
    // priest is not slowed twice.
    if (_FirstChannelingFlag) {
        _FirstChannelingFlag = false;
        MoveSpeed /= 4.0;
        if (priest) {
            priest->MoveSpeed = MoveSpeed;
            priest->RecalculateDirectionSpeed();
        }
    }
    Channeling = true;
    PlayAnimation(ChannelingAnimation);
    // A full interval, so the first wave comes one SpawnRate after the channel starts and not at
    // once.
    SpawnRateTimer = SpawnRate;
    EnsureTimers();
    if (GameTimer* timer = GetChannelingTimer()) timer->start();
}

void PriestCustomCreatureBehavior::SpawnWave() {
    Creature* priest = Parent();
    if (!priest) return;
    GameScene* scene = GameScene::Instance();
    EndlessModeRunner* director = scene ? scene->GetDirector() : nullptr;
    // Uses the higher of the priest's own scaling and the director's current one, so slimes keep
    // up with a run that has grown harder since. Without a director its share is 0.
    const double scaling = std::max(_Scaling, director ? director->Scaling : 0.0);
    std::vector<Engine::Vector2> points;
    if (IsSuperBoss && !_SuperSpawnPoints.empty()) {
        points = _SuperSpawnPoints;
    } else {
        const Engine::Vector2 here = GetGlobalPosition();
        const Engine::Vector2 toward = (GetObjectivePosition() - here).Normalized();
        // One slime, 36 to 48 units from the priest in the direction of the objective.
        points.push_back(here + toward * static_cast<float>(Rand::FloatRange(36.0, 48.0)));
    }
    for (const Engine::Vector2 point : points) {
        // A refused lease (the pool is full) ends the wave.
        Creature* slime = CreateCreature(SlimeKey);
        if (!slime) return;
        if (!GameScene::SpawnCreature(slime, point, scaling)) return;
        slime->SetState(CreatureState::Spawn);
        slime->SetMaxHealth(slime->MaxHealth * _SlimeHealthFactor);
        // An ordinary priest's slimes get only the health factor; the speed, size and shield
        // changes below are for super bosses.
        if (!IsSuperBoss) continue;
        const Engine::Vector2 scale = slime->GetScale();
        if (_SuperDuperBossMode) {
            slime->MoveSpeed += 25.0;
            // Doubles the size up to 3.5: scale 1 becomes 2, and scale 2 becomes 3.5 instead of 4.
            slime->SetScale(Engine::Vector2{std::min(scale.x * 2.0f, 3.5f), std::min(scale.y * 2.0f, 3.5f)});
            if (slime->AnimatedSprite) slime->AnimatedSprite->SetSelfModulate(SuperDuperTint);
            slime->SetShield(slime->GetShield() + 1);
        } else {
            slime->MoveSpeed += 20.0;
            slime->SetScale(Engine::Vector2{std::min(scale.x * 1.25f, 2.5f), std::min(scale.y * 1.25f, 2.5f)});
        }
        slime->RecalculateDirectionSpeed();
    }
}

void PriestCustomCreatureBehavior::_OnChannelingTimerTimeout() {
    Channeling = false;
    ChannelingReady = false;
    if (GameTimer* timer = GetChannelingTimer()) timer->stop();
    // A dead priest must not be set back to Moving or begin a cooldown; the flags above are
    // cleared either way.
    if (IsDead()) return;
    if (GameTimer* timer = GetChannelingCooldownTimer()) timer->start();
    SetState(CreatureState::Moving);
}

void PriestCustomCreatureBehavior::_OnChannelingCooldownTimerTimeout() { ChannelingReady = true; }

void PriestCustomCreatureBehavior::SaveState(Engine::BinaryWriter& file) const {
    const auto timerBlock = [&](const GameTimer* timer, double seconds) {
        if (timer) {
            timer->save_state(file);
            return;
        }
        GameTimer fresh("Unstarted");
        fresh.wait_time = seconds;
        fresh.one_shot = true;
        fresh.save_state(file);
    };
    timerBlock(GetChannelingTimer(), _ChannelLength);
    timerBlock(GetChannelingCooldownTimer(), ChannelingCooldown);
    // LoadState reads these back by position into flags[0] to flags[5], so the order must not
    // change on one side alone.
    for (bool b : {Channeling, ChannelingReady, OnScreenFlag, IsSuperBoss, _FirstChannelingFlag, _SuperDuperBossMode})
        file.WriteBool(b);
    file.WriteU16(static_cast<std::uint16_t>(SpawnNumber));
    for (double v : {SpawnRate, SpawnRateTimer, _SlimeHealthFactor, _Scaling}) file.WriteFloat(static_cast<float>(v));
}

Engine::ErrorCode PriestCustomCreatureBehavior::LoadState(Engine::BinaryReader& file) {
    // The saved timer states are loaded straight into the live timers, so those have to exist
    // first. Without a creature the spares take the data and the reader still moves on to the
    // fields behind it.
    EnsureTimers();
    GameTimer spareChannel("Spare"), spareCooldown("Spare");
    GameTimer& channel = GetChannelingTimer() ? *GetChannelingTimer() : spareChannel;
    GameTimer& cooldown = GetChannelingCooldownTimer() ? *GetChannelingCooldownTimer() : spareCooldown;
    const Engine::ErrorCode a = channel.load_state(file);
    const Engine::ErrorCode b = cooldown.load_state(file);
    bool flags[6];
    for (bool& f : flags) f = file.ReadBool();
    const std::uint16_t number = file.ReadU16();
    float reals[4];
    for (float& r : reals) r = file.ReadFloat();
    bool finite = true;
    for (float r : reals) finite = finite && std::isfinite(r);
    // Checked once all has been read; the behaviour's own fields are assigned only if both timers
    // loaded and the numbers are finite.
    if (a != Engine::ErrorCode::Ok || b != Engine::ErrorCode::Ok || file.HasFailed() || !finite) {
        Logger().Error("LoadState: the priest's block is cut short or holds an invalid value");
        return Engine::ErrorCode::InvalidData;
    }
    Channeling = flags[0];
    ChannelingReady = flags[1];
    OnScreenFlag = flags[2];
    IsSuperBoss = flags[3];
    _FirstChannelingFlag = flags[4];
    _SuperDuperBossMode = flags[5];
    SpawnNumber = number;
    SpawnRate = reals[0];
    SpawnRateTimer = reals[1];
    _SlimeHealthFactor = reals[2];
    _Scaling = reals[3];
    _ChannelLength = channel.wait_time;
    // The creature's own record holds its walking speed; this keeps the behaviour's in step.
    MoveSpeed = _FirstChannelingFlag ? BaseMoveSpeed * 4.0 : BaseMoveSpeed;
    // The points are not saved. They are generated anew from the boss flags, so this has to come
    // after those are restored.
    ComputeSpawnPoints();
    MarkRestored();
    return Engine::ErrorCode::Ok;
}
