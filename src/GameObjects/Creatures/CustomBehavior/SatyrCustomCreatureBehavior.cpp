/*
 * Turns the satyr's damage, death and timer signals into thrown minions, while Update walks it
 * from corner to corner. HandleSpawn or, for a restored copy, OnFirstFrame connects the signals;
 * ApplyScaling then sets the tier and starts the enrage timer. Damage, death and the enraged phase
 * go through ThrowMinions, which either throws through ThrowNow or leaves a count for Update to
 * throw once the limiter has run down. Big minions skip that limiter. SaveState and LoadState must
 * list the same fields in the same order.
 */
#include "GameObjects/Creatures/CustomBehavior/SatyrCustomCreatureBehavior.h"

#include <algorithm>
#include <cmath>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/Random.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/Physics/PhysicsTypes2D.h"
#include "Game.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/InfinitePowerSource.h"
#include "Global/GameVars.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Rand.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/GameTimer.h"
#include "Util/SplitterSplitSpawner.h"

namespace {
const Log& Logger() {
    static const Log log("Satyr");
    return log;
}
// std::isfinite is overloaded, so it can't be handed to std::all_of by name; this wrapper picks
// the float version.
bool Finite(float v) { return std::isfinite(v); }
} // namespace

// The handlers capture this copy, so each connection must be cut before it goes.
SatyrCustomCreatureBehavior::~SatyrCustomCreatureBehavior() {
    _DamagedConnection.Disconnect();
    _KilledConnection.Disconnect();
    _CollidedConnection.Disconnect();
    _LoopConnection.Disconnect();
    _ReadyConnection.Disconnect();
    // The timer lives in the match only as long as this copy does.
    if (GameTimer* timer = _EnrageTimer.Get()) {
        // QueueFree defers the deletion, so the timer is stopped and its handler removed first;
        // otherwise it could still call Enrage on a destroyed copy.
        timer->stop();
        timer->timeout.DisconnectAll();
        timer->QueueFree();
    }
}

// Makes the timer on the first call and returns the same one afterwards. It only sets the timer
// up; ApplyScaling starts the count. Returns null without a creature or a running match, so
// callers must check.
GameTimer* SatyrCustomCreatureBehavior::EnsureEnrageTimer() {
    if (GameTimer* timer = _EnrageTimer.Get()) return timer;
    // In the match, not on the pooled creature, so it pauses with the game and never outlives
    // this copy on a body that goes on to other lives.
    GameScene* scene = GameScene::Instance();
    if (!Parent() || !scene) return nullptr;
    auto timer = std::make_unique<GameTimer>("SatyrEnrageTimer");
    timer->wait_time = BaseEnrageTimer;
    timer->one_shot = true;
    timer->timeout.Connect([this] { Enrage(); });
    // The weak reference is taken before the move, because the local pointer is empty once the
    // scene owns the timer.
    _EnrageTimer = Engine::WeakRef<GameTimer>(timer.get());
    scene->AddChild(std::move(timer));
    return _EnrageTimer.Get();
}

void SatyrCustomCreatureBehavior::HandleSpawn() {
    Creature* satyr = Parent();
    if (satyr) {
        (void)EnsureEnrageTimer();
        satyr->Attacks = false;
        // The IsConnected tests keep a second spawn from connecting a handler twice, which would
        // count each hit double.
        if (!_DamagedConnection.IsConnected())
            _DamagedConnection = satyr->Damaged.Connect(satyr, [this](double amount) { _OnDamaged(amount); });
        if (!_KilledConnection.IsConnected())
            _KilledConnection = satyr->Killed.Connect(satyr, [this](Creature*) { _OnKilled(); });
        if (!_CollidedConnection.IsConnected())
            _CollidedConnection = satyr->Collided.Connect(
                satyr, [this](const Engine::KinematicCollision2D& collision) { _OnCollided(collision); });
    }
    CustomCreatureBehavior::HandleSpawn();
}

void SatyrCustomCreatureBehavior::OnFirstFrame() {
    Creature* satyr = Parent();
    if (!satyr) return;
    // A restored satyr was attached to a creature already in the world: HandleSpawn never ran.
    if (!_DamagedConnection.IsConnected()) {
        satyr->Attacks = false;
        _DamagedConnection = satyr->Damaged.Connect(satyr, [this](double amount) { _OnDamaged(amount); });
        _KilledConnection = satyr->Killed.Connect(satyr, [this](Creature*) { _OnKilled(); });
        _CollidedConnection = satyr->Collided.Connect(
            satyr, [this](const Engine::KinematicCollision2D& collision) { _OnCollided(collision); });
    }
    // The sprite may not be there yet, so this runs either at once or when AnimatedSpriteReady
    // fires. The connection test makes a repeated ready signal harmless.
    const auto hookSprite = [this, satyr] {
        if (!satyr->AnimatedSprite || _LoopConnection.IsConnected()) return;
        _LoopConnection = satyr->AnimatedSprite->AnimationLooped.Connect(satyr, [this] { _OnAnimationLooped(); });
        // A channel begun before the loop signal was connected may already have looped unheard, so
        // the satyr is put back to walking here. An enraged one keeps channeling.
        if (GetState() == CreatureState::Channeling && !_EndlesslySpawning) SetState(CreatureState::Moving);
    };
    if (satyr->AnimatedSprite)
        hookSprite();
    else
        _ReadyConnection = satyr->AnimatedSpriteReady.Connect(satyr, hookSprite);
    // The corners must exist before ClosestCorner and MoveToCorner read them below.
    ComputeCorners();
    _ObjPosition = GetObjectivePosition();
    _Rock = Global::Resources().GetAs<Engine::Texture>(RockTexturePath);
    // A restored satyr keeps the target it was saved with. Only its direction is worked out again,
    // since the save block holds the target corner but no direction.
    if (!IsRestored()) {
        MoveToCorner(ClosestCorner());
    } else if (_MovingIntoPosition) {
        satyr->RecalculateDirectionSpeed(_TargetCorner);
    }
}

void SatyrCustomCreatureBehavior::ComputeCorners() {
    const Engine::Rect2 screen = Game::PlayableScreenRect();
    const float o = static_cast<float>(ScreenEdgeOffset);
    const float l = screen.position.x + o, t = screen.position.y + o;
    const float r = screen.position.x + screen.size.x - o, b = screen.position.y + screen.size.y - o;
    // The order is top left, top right, bottom left, bottom right. Update relies on it: 0 and 3
    // are diagonal to each other, as are 1 and 2.
    _FourCorners = {Engine::Vector2{l, t}, Engine::Vector2{r, t}, Engine::Vector2{l, b}, Engine::Vector2{r, b}};
}

int SatyrCustomCreatureBehavior::ClosestCorner() const {
    const Engine::Vector2 here = GetGlobalPosition();
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (here.DistanceSquaredTo(_FourCorners[i]) < here.DistanceSquaredTo(_FourCorners[best])) best = i;
    return best;
}

void SatyrCustomCreatureBehavior::MoveToCorner(int index) {
    Creature* satyr = Parent();
    // An index outside 0 to 3 is ignored and leaves the current target as it is.
    if (!satyr || index < 0 || index > 3) return;
    _TargetCornerIdx = index;
    _TargetCorner = _FourCorners[index];
    _MovingIntoPosition = true;
    SetState(CreatureState::Moving);
    satyr->RecalculateDirectionSpeed(_TargetCorner);
}

void SatyrCustomCreatureBehavior::ApplyScaling(double s) {
    Creature* satyr = Parent();
    if (!satyr) return;
    // 1, 2.
    _Scaling = s;
    // Worked from the default bank of 0.0075: below 2 one minion per 2.25 % of health lost, below
    // 4.5 two per 0.5 %, from 4.5 up four per 0.25 %. The lowest tier also shortens the limiter to
    // 0.33 s but lets only 3 minions wait behind it.
    if (s < 2.0) {
        _BankSpawnRate = 1;
        MaxPercentageBank *= 3.0;
        _MaxSimultaneousSpawnCount = 3;
        RateLimitTimer = 0.33;
    } else if (s < 4.5) {
        MaxPercentageBank -= 0.0025;
        _BankSpawnRate = 2;
        _MaxSimultaneousSpawnCount = 10;
    } else {
        MaxPercentageBank -= 0.005;
        _BankSpawnRate = 4;
        _MaxSimultaneousSpawnCount = 18;
    }
    // 3.
    const double enrage = std::clamp(BaseEnrageTimer - (1.0 - s) * 30.0, 120.0, BaseEnrageTimer);
    if (GameTimer* timer = EnsureEnrageTimer()) timer->start(enrage);
    // 4.
    IsSuperBoss = satyr->IsSuperBoss;
    _SuperDuperBoss = IsSuperBoss && GameDifficulty() >= Global::Difficulty::Hard;
    // 5.
    const Engine::Vector2 size = satyr->GetScale() * 0.5f;
    // Minions get half the satyr's scale, held between 1 and 2.5 on each axis: a satyr at 3 throws
    // them at 1.5, one at 1 still throws them at 1.
    _MinionScale = {std::clamp(size.x, 1.0f, 2.5f), std::clamp(size.y, 1.0f, 2.5f)};
    // 6.
    Logger().Debug("Satyr scaling applied (bank={:.4f}, rate={}, timer={:.2f}, scaling={:.2f})", MaxPercentageBank,
                   _BankSpawnRate, enrage, s);
    // 7.
    if (_SuperDuperBoss) {
        // The floor at 0 keeps a negative boss bonus from taking health off the minions. A bonus
        // of 10000 gives each one 150 here, or 80 for a super boss below Hard.
        _MinionBonusHealth = std::max(0.0, satyr->BonusBossHealth * 0.015);
        _MinionBonusMoveSpeed += 10.0;
    } else if (IsSuperBoss) {
        _MinionBonusHealth = std::max(0.0, satyr->BonusBossHealth * 0.008);
        _MinionBonusMoveSpeed += 5.0;
    }
}

bool SatyrCustomCreatureBehavior::Update(double delta) {
    Creature* satyr = Parent();
    if (!satyr) return false;
    // 1.
    if (_RateLimitTimer > 0.0) {
        _RateLimitTimer = std::max(0.0, _RateLimitTimer - delta);
        if (_RateLimitTimer <= 0.0 && _FireAtNextOpportunity) {
            // The count is copied out and the request cleared before the throw, so the same
            // minions can't be thrown again next frame.
            const std::int64_t n = _FireCountAtNextOpportunity;
            _FireAtNextOpportunity = false;
            _FireCountAtNextOpportunity = 0;
            ThrowMinions(n);
        }
    } else if (_FireAtNextOpportunity) {
        const std::int64_t n = _FireCountAtNextOpportunity;
        _FireAtNextOpportunity = false;
        _FireCountAtNextOpportunity = 0;
        ThrowMinions(n);
    }
    // A creature without maximum health counts as having none left, which avoids dividing by zero.
    const double r = satyr->MaxHealth > 0.0 ? satyr->Health / satyr->MaxHealth : 0.0;
    const std::int64_t bigStep = _Scaling < 2.0 ? 1 : 2;
    // 2.
    if (!_SpawnMoreBreakpointTwoActivated) {
        if (!_SpawnMoreBreakpointOneActivated && r <= _SpawnMoreBreakpointOne) {
            _SpawnMoreBreakpointOneActivated = true;
            _BankSpawnRate += 1;
        } else if (r <= _SpawnMoreBreakpointTwo) {
            _SpawnMoreBreakpointTwoActivated = true;
            _BankSpawnRate += bigStep;
        }
    }
    // 3.
    if (_SuperDuperBoss) {
        // Rounds health down to a whole step; the small slack keeps an exact tenth from slipping
        // to the one below. At 95 % the result is 0.9, under the starting 1.0, so the first big
        // minion comes as soon as any real health is lost. A single hit from full to 55 % gives
        // 0.5 and throws one minion, not five.
        const double t = std::floor(r / _HealthThresholdStep + 1e-9) * _HealthThresholdStep;
        if (t < _LastHealthThreshold - 1e-9) {
            _LastHealthThreshold = t;
            ThrowSuperMinion();
        }
    }
    // 4.
    if (satyr->IsDisabled && !_DisabledCheck) {
        _DisabledCheck = true;
        _BankSpawnRate += bigStep;
    }
    // 5.
    if (!ShouldUpdate()) return false;
    // 6.
    if (_EndlesslySpawning) {
        // Something else may have changed the animation since the last frame, so the channel is
        // set again.
        if (GetCurrentAnimationName() != ChannelingAnimation) SetState(CreatureState::Channeling);
        _EndlessSpawnTimer -= delta;
        if (_EndlessSpawnTimer <= 0.0) {
            _EndlessSpawnTimer = EndlesslySpawnEvery;
            ThrowMinions(EndlessSpawnCount, false);
        }
        return true;
    }
    // 7.
    if (_MovingIntoPosition) {
        // The satyr is aimed at the corner again each frame, so a push off its path is corrected.
        // Arrival is tested on squared distances: 225 is 15 pixels.
        satyr->RecalculateDirectionSpeed(_TargetCorner);
        if (GetGlobalPosition().DistanceSquaredTo(_TargetCorner) > _StartLogicRangeSq) return false;
        _MovingIntoPosition = false;
        SetState(CreatureState::Idle);
    }
    // 8.
    _PauseTimer -= delta;
    if (_PauseTimer <= 0.0) {
        _PauseTimer = PauseTime;
        // Measured again before each walk, so a change in the playable rectangle is taken up.
        ComputeCorners();
        const int closest = ClosestCorner();
        int next;
        // Picks one of the two neighbouring corners, never the diagonal one: from 0 or 3 it goes
        // to 1 or 2, and from 1 or 2 to 0 or 3. The satyr thus walks along an edge instead of
        // across the middle.
        if (closest == 0 || closest == 3)
            next = Engine::RandomGenerator::Global().RandiRange(0, 1) == 0 ? 1 : 2;
        else
            next = Rand::Chance1in2() ? 0 : 3;
        MoveToCorner(next);
    }
    return false;
}

// Sends a satyr that bumps into the objective back to its nearest corner, even halfway through a
// walk.
void SatyrCustomCreatureBehavior::_OnCollided(const Engine::KinematicCollision2D& collision) {
    const InfinitePowerSource* objective = GetObjective();
    if (!objective || _EndlesslySpawning) return;
    const auto* node = dynamic_cast<const Engine::Node*>(collision.colliderOwner);
    while (node && node != objective) node = node->GetParent();
    if (!node) return;
    MoveToCorner(ClosestCorner());
}

void SatyrCustomCreatureBehavior::_OnAnimationLooped() {
    // An ordinary channel lasts one loop of its animation. The enraged one must go on, hence the
    // flag.
    if (GetCurrentAnimationName() == ChannelingAnimation && !_EndlesslySpawning) SetState(CreatureState::Moving);
}

void SatyrCustomCreatureBehavior::_OnDamaged(double amount) {
    Creature* satyr = Parent();
    if (!satyr || _EndlesslySpawning || satyr->Health <= 0.0 || satyr->MaxHealth <= 0.0) return;
    // Damage is taken as a share of maximum health, so the bank works the same for satyrs of any
    // size.
    const double p = amount / satyr->MaxHealth;
    if (p >= MaxPercentageBank) {
        // A hair of slack: 10 % of a 0.25 % bank is 40 banks, not 39.
        const auto banks = static_cast<std::int64_t>(std::floor(p / MaxPercentageBank + 1e-9));
        // A hit worth a whole bank or more pays out at once and leaves the saved-up share alone.
        // With a bank of 2.25 % and a rate of 1, a 5 % hit holds 2 full banks and throws 2
        // minions.
        ThrowMinions(std::max<std::int64_t>(1, banks) * _BankSpawnRate);
        return;
    }
    _PercentageBank += p;
    if (_PercentageBank >= MaxPercentageBank) {
        // What goes over the bank is dropped, not carried on. With a bank of 0.5 %, three hits of
        // 0.2 % reach 0.6 %, throw once and start from 0 again.
        _PercentageBank = 0.0;
        ThrowMinions(_BankSpawnRate);
    }
}

void SatyrCustomCreatureBehavior::_OnKilled() {
    // Clearing the limiter first makes the last throw go out now; deferred, it would wait for an
    // Update of a dead satyr.
    _RateLimitTimer = 0.0;
    // The bank tells the tiers apart: scaling below 2 tripled it above the base, which gives 5
    // minions, while the higher tiers lowered it and give 10.
    ThrowMinions(MaxPercentageBank <= BasePercentageBank ? 10 : 5);
}

void SatyrCustomCreatureBehavior::ThrowMinions(std::int64_t count, bool keepDistance) {
    if (count <= 0) return;
    // 1.
    if (_RateLimitTimer > 0.0) {
        _FireAtNextOpportunity = true;
        // Waiting throws add up to the cap: with a cap of 3, two throws of 2 leave 3. Only the
        // count is kept, so the later throw uses the default distance rule. A throw that goes out
        // at once isn't capped.
        _FireCountAtNextOpportunity = std::min(_FireCountAtNextOpportunity + count, _MaxSimultaneousSpawnCount);
        return;
    }
    // 2.
    _RateLimitTimer = RateLimitTimer;
    ThrowNow(count, keepDistance);
}

double SatyrCustomCreatureBehavior::FlightTime(Engine::Vector2 from, Engine::Vector2 to) {
    // Time grows with the square of the distance: 375 pixels take 0.25 s, 750 take 1 s and 1500
    // take 4 s.
    return static_cast<double>(from.DistanceSquaredTo(to)) / (TravelSpeed * TravelSpeed);
}

Engine::Vector2 SatyrCustomCreatureBehavior::LandingPoint(double minDistance) const {
    const Engine::Rect2 screen = Game::PlayableScreenRect();
    Engine::RandomGenerator& random = Engine::RandomGenerator::Global();
    const auto draw = [&] {
        return Engine::Vector2{static_cast<float>(random.RandfRange(screen.position.x, screen.position.x + screen.size.x)),
                               static_cast<float>(random.RandfRange(screen.position.y, screen.position.y + screen.size.y))};
    };
    const double minSq = minDistance * minDistance;
    for (int i = 0; i < LandingTries; ++i) {
        const Engine::Vector2 p = draw();
        if (p.DistanceSquaredTo(_ObjPosition) >= minSq) return p;
    }
    // The last draw is taken without a distance test, so the search ends even if the whole screen
    // lies inside the radius.
    return draw();
}

void SatyrCustomCreatureBehavior::ThrowNow(std::int64_t count, bool keepDistance) {
    const Engine::Vector2 from = GetGlobalPosition();
    for (std::int64_t i = 0; i < count; ++i) {
        // The pool refuses the rest of this throw: those minions are dropped.
        if (!SplitterSplitSpawner::CanLease()) return;
        // Normal throws land at least 500 pixels from the objective, enraged ones may come as
        // close as 55.
        const Engine::Vector2 to = LandingPoint(keepDistance ? ForbiddenRadius : ObjRadius);
        SplitterSplitSpawner* spawner = SplitterSplitSpawner::Make();
        if (!spawner) return;
        spawner->SetScale(_MinionScale);
        const std::string& key = Monsters[static_cast<std::size_t>(_NextMonsterIdx)];
        // The index moves on before the throw, so a minion the pool refuses still uses up its turn
        // in the cycle.
        _NextMonsterIdx = (_NextMonsterIdx + 1) % static_cast<int>(Monsters.size());
        if (_EndlesslySpawning) {
            // The shared pointer is captured by value, so the bonus stays alive for minions that
            // land after the satyr is gone. It grows in landing order: the first gets 1.1 times
            // its health, the next 1.1025.
            spawner->Spawned.Connect(spawner, [bonus = _EndlessSpawnBonus](Creature* minion) {
                minion->SetMaxHealth(minion->MaxHealth * *bonus);
                minion->MoveSpeed *= *bonus * 0.1;
                minion->RecalculateDirectionSpeed();
                *bonus += EndlessSpawnBonusStep;
            });
        }
        Creature* minion = spawner->MoveTowardsAndThenSpawn(key, from, to, _Rock, FlightTime(from, to), _MinionBonusHealth,
                                                            _MinionBonusMoveSpeed);
        if (!minion) continue; // the pool refused: that minion is dropped
        ++_Thrown;
        minion->SetState(CreatureState::Spawn);
    }
}

// Goes out at once and neither waits for the limiter nor restarts it.
void SatyrCustomCreatureBehavior::ThrowSuperMinion() {
    if (!SplitterSplitSpawner::CanLease()) return;
    const Engine::Vector2 from = GetGlobalPosition();
    const Engine::Vector2 to = LandingPoint(ObjRadius);
    SplitterSplitSpawner* spawner = SplitterSplitSpawner::Make();
    if (!spawner) return;
    spawner->SetScale({static_cast<float>(_SuperDuperMinionScale), static_cast<float>(_SuperDuperMinionScale)});
    spawner->Spawned.Connect(spawner, [](Creature* minion) {
        // The health bar is shown in a deferred call. The minion may be gone by then, so it is
        // held through a CreatureRef and looked up again.
        Engine::CallDeferred([ref = CreatureRef(minion)] {
            if (Creature* c = ref.Get()) c->ShowHealthBar();
        });
    });
    Creature* minion = spawner->MoveTowardsAndThenSpawn(
        Rand::PickRandomPackedStringArray(Monsters), from, to, _Rock, FlightTime(from, to),
        _MinionBonusHealth * _SuperDuperMinionHealthMultiplier, _MinionBonusMoveSpeed + _SuperDuperMinionMovespeedBonus,
        _SuperDuperMinionScale);
    if (!minion) return;
    ++_SuperThrown;
    minion->SetState(CreatureState::Spawn);
}

void SatyrCustomCreatureBehavior::Enrage() {
    Logger().Info("Satyr enraged! time={:.2f}", GameVars::ElapsedTimeSeconds);
    // Set before the state changes, because the loop handler and the sprite hook would otherwise
    // send the channeling satyr back to walking. The first wave follows when _EndlessSpawnTimer
    // runs out, 1.25 s later.
    _EndlesslySpawning = true;
    SetState(CreatureState::Channeling);
    PlayAnimation(ChannelingAnimation);
}

// ---- run save ----

void SatyrCustomCreatureBehavior::SaveState(Engine::BinaryWriter& file) const {
    if (GameTimer* timer = _EnrageTimer.Get()) {
        timer->save_state(file);
    } else {
        // Without a timer, an idle one with the same settings is written, so the block keeps its
        // length and the fields after it stay in place.
        GameTimer idle;
        idle.wait_time = BaseEnrageTimer;
        idle.one_shot = true;
        idle.save_state(file);
    }
    for (bool flag : {IsSuperBoss, _MovingIntoPosition, _EndlesslySpawning, _Interrupted, _SpawnMoreBreakpointOneActivated,
                      _SpawnMoreBreakpointTwoActivated, _DisabledCheck, _FireAtNextOpportunity, _SuperDuperBoss})
        file.WriteBool(flag);
    file.WriteU8(_TargetCornerIdx < 0 ? 255 : static_cast<std::uint8_t>(_TargetCornerIdx));
    file.WriteU8(static_cast<std::uint8_t>(_NextMonsterIdx));
    // The counts are held to 0 to 255 so that a larger one is saved as 255 instead of wrapping
    // round.
    file.WriteU8(static_cast<std::uint8_t>(std::clamp<std::int64_t>(_BankSpawnRate, 0, 255)));
    file.WriteU8(static_cast<std::uint8_t>(std::clamp<std::int64_t>(_FireCountAtNextOpportunity, 0, 255)));
    file.WriteU8(static_cast<std::uint8_t>(std::clamp<std::int64_t>(_MaxSimultaneousSpawnCount, 0, 255)));
    for (double v : {MaxPercentageBank, RateLimitTimer, _StartLogicRange, _StartLogicRangeSq, _PauseTimer, _PercentageBank,
                     _EndlessSpawnTimer, _Scaling, _SpawnMoreBreakpointOne, _SpawnMoreBreakpointTwo, _RateLimitTimer,
                     _MinionBonusHealth, _MinionBonusMoveSpeed, _LastHealthThreshold, _HealthThresholdStep})
        file.WriteFloat(static_cast<float>(v));
    file.WriteFloat(_TargetCorner.x);
    file.WriteFloat(_TargetCorner.y);
    file.WriteFloat(_MinionScale.x);
    file.WriteFloat(_MinionScale.y);
}

Engine::ErrorCode SatyrCustomCreatureBehavior::LoadState(Engine::BinaryReader& file) {
    // A failed load discards the whole world, so the creature's own timer may take the record.
    GameTimer scratch;
    GameTimer* timer = EnsureEnrageTimer();
    if ((timer ? timer : &scratch)->load_state(file) != Engine::ErrorCode::Ok) {
        Logger().Error("LoadState: the satyr's enrage timer is damaged");
        return Engine::ErrorCode::InvalidData;
    }
    // The rest of the block is read into locals and checked as a whole before any field is set, so
    // bad data never reaches the fields.
    bool flags[9];
    for (bool& flag : flags) flag = file.ReadBool();
    std::uint8_t bytes[5];
    for (std::uint8_t& b : bytes) b = file.ReadU8();
    float reals[19];
    for (float& v : reals) v = file.ReadFloat();
    // One HasFailed test after the last read covers them all. The corner must be 0 to 3 or the 255
    // for none, and the monster index must fit the list, because ThrowNow uses it without a check.
    if (file.HasFailed() || (bytes[0] > 3 && bytes[0] != 255) || bytes[1] >= Monsters.size() ||
        !std::all_of(std::begin(reals), std::end(reals), Finite)) {
        Logger().Error("LoadState: the satyr's block is cut short or holds an invalid value");
        return Engine::ErrorCode::InvalidData;
    }
    IsSuperBoss = flags[0];
    _MovingIntoPosition = flags[1];
    _EndlesslySpawning = flags[2];
    _Interrupted = flags[3];
    _SpawnMoreBreakpointOneActivated = flags[4];
    _SpawnMoreBreakpointTwoActivated = flags[5];
    _DisabledCheck = flags[6];
    _FireAtNextOpportunity = flags[7];
    _SuperDuperBoss = flags[8];
    _TargetCornerIdx = bytes[0] == 255 ? -1 : bytes[0];
    _NextMonsterIdx = bytes[1];
    _BankSpawnRate = bytes[2];
    _FireCountAtNextOpportunity = bytes[3];
    _MaxSimultaneousSpawnCount = bytes[4];
    double* const targets[] = {&MaxPercentageBank, &RateLimitTimer, &_StartLogicRange, &_StartLogicRangeSq, &_PauseTimer,
                               &_PercentageBank, &_EndlessSpawnTimer, &_Scaling, &_SpawnMoreBreakpointOne,
                               &_SpawnMoreBreakpointTwo, &_RateLimitTimer, &_MinionBonusHealth, &_MinionBonusMoveSpeed,
                               &_LastHealthThreshold, &_HealthThresholdStep};
    // The first 15 numbers follow this list, which must match the order in SaveState; 15 to 18 are
    // the two vectors.
    for (std::size_t i = 0; i < std::size(targets); ++i) *targets[i] = reals[i];
    _TargetCorner = {reals[15], reals[16]};
    _MinionScale = {reals[17], reals[18]};
    // Attacks isn't part of the block, so it is switched off again here.
    if (Creature* satyr = Parent()) satyr->Attacks = false;
    // Tells OnFirstFrame to keep the loaded target instead of choosing the nearest corner.
    MarkRestored();
    return Engine::ErrorCode::Ok;
}
