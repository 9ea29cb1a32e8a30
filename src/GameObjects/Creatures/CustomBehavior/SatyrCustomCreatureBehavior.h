// The satyr: never attacks; paces between the four corners of the screen (150 px in), answers
// damage by throwing minions that land and join the fight (a bank of lost health, a rate
// limiter that defers and caps, more per throw as its health falls or when first disabled; a
// super-duper satyr also throws a big minion for every tenth of health lost), and once its
// enrage timer runs out stands and throws 8 minions every 1.25 s until it dies. Each minion
// flies through its own SplitterSplitSpawner and pooled creature.
//
// Save block (little-endian, 110 bytes): the enrage timer's record (GameTimer, 20 bytes); u8
// IsSuperBoss, _MovingIntoPosition, _EndlesslySpawning, _Interrupted, _SpawnMoreBreakpointOne-
// Activated, _SpawnMoreBreakpointTwoActivated, _DisabledCheck, _FireAtNextOpportunity,
// _SuperDuperBoss; u8 _TargetCornerIdx (0..3, none as 255), _NextMonsterIdx, _BankSpawnRate,
// _FireCountAtNextOpportunity, _MaxSimultaneousSpawnCount; f32 MaxPercentageBank,
// RateLimitTimer, _StartLogicRange, _StartLogicRangeSq, _PauseTimer, _PercentageBank,
// _EndlessSpawnTimer, _Scaling, _SpawnMoreBreakpointOne, _SpawnMoreBreakpointTwo,
// _RateLimitTimer, _MinionBonusHealth, _MinionBonusMoveSpeed, _LastHealthThreshold,
// _HealthThresholdStep; f32 x, y of _TargetCorner, then of _MinionScale. _EndlessSpawnBonus is
// not saved (1.1 again after a load).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Canvas/Texture.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Signal.h"
#include "GameObjects/Creatures/CustomBehavior/CustomCreatureBehavior.h"

namespace Engine {
struct KinematicCollision2D;
}
class GameTimer;

class SatyrCustomCreatureBehavior : public CustomCreatureBehavior {
public:
    static inline const std::vector<std::string> Monsters{"satyrmonster1", "satyrmonster2", "satyrmonster3"};
    static constexpr double ScreenEdgeOffset = 150.0;
    static constexpr double BasePercentageBank = 0.0075;
    static constexpr double ForbiddenRadius = 500.0;
    static constexpr double ObjRadius = 55.0;
    static constexpr double TravelSpeed = 750.0;
    static constexpr double BaseEnrageTimer = 270.0;
    static constexpr double EndlesslySpawnEvery = 1.25;
    static constexpr int EndlessSpawnCount = 8;
    static constexpr const char* ChannelingAnimation = "channeling";
    static constexpr double PauseTime = 4.0;
    static constexpr double BaseRateLimitTimer = 1.65;
    static constexpr double _SuperDuperMinionScale = 5.0;
    static constexpr double _SuperDuperMinionHealthMultiplier = 7.0;
    static constexpr double _SuperDuperMinionMovespeedBonus = -10.0;
    static constexpr double EndlessSpawnBonusStep = 0.0025;
    static constexpr const char* RockTexturePath = "Resources/Sprites/Creatures/Rock2.png";
    static constexpr int LandingTries = 101;
    static constexpr std::size_t SaveBlockBytes = 110;

    ~SatyrCustomCreatureBehavior() override;
    std::unique_ptr<CustomCreatureBehavior> Clone() const override {
        return std::make_unique<SatyrCustomCreatureBehavior>();
    }

    void HandleSpawn() override;
    void ApplyScaling(double difficultyScaling) override;
    bool Update(double delta) override;
    void SaveState(Engine::BinaryWriter& file) const override;
    Engine::ErrorCode LoadState(Engine::BinaryReader& file) override;

    // Throws n minions now, or defers them while the limiter runs.
    void ThrowMinions(std::int64_t count, bool keepDistance = true);
    void ThrowSuperMinion();
    // A random point of the playable rectangle at least the radius from the objective (up to
    // 101 tries, then any point).
    Engine::Vector2 LandingPoint(double minDistance) const;
    // (d / 750)^2 seconds for a flight of d pixels.
    static double FlightTime(Engine::Vector2 from, Engine::Vector2 to);
    void Enrage();
    void _OnDamaged(double amount);
    void _OnKilled();
    void _OnCollided(const Engine::KinematicCollision2D& collision);
    void _OnAnimationLooped();
    // The index of the corner nearest the satyr.
    int ClosestCorner() const;
    GameTimer* EnrageTimer() const { return _EnrageTimer.Get(); }
    double EndlessSpawnBonus() const { return *_EndlessSpawnBonus; }
    // Minions thrown by this satyr (tests and benchmarks).
    std::int64_t ThrownCount() const { return _Thrown; }
    std::int64_t SuperMinionsThrown() const { return _SuperThrown; }

    double MaxPercentageBank = BasePercentageBank;
    double RateLimitTimer = BaseRateLimitTimer;
    bool IsSuperBoss = false;
    double _StartLogicRange = 15.0;
    double _StartLogicRangeSq = 225.0;
    bool _MovingIntoPosition = false;
    double _PauseTimer = PauseTime;
    std::array<Engine::Vector2, 4> _FourCorners{};
    Engine::Vector2 _TargetCorner{};
    int _TargetCornerIdx = -1;
    double _PercentageBank = 0.0;
    Engine::Vector2 _ObjPosition{};
    int _NextMonsterIdx = 0;
    bool _EndlesslySpawning = false;
    double _EndlessSpawnTimer = EndlesslySpawnEvery;
    bool _Interrupted = false;
    std::int64_t _BankSpawnRate = 1;
    double _Scaling = 1.0;
    double _SpawnMoreBreakpointOne = 0.5;
    bool _SpawnMoreBreakpointOneActivated = false;
    double _SpawnMoreBreakpointTwo = 0.25;
    bool _SpawnMoreBreakpointTwoActivated = false;
    bool _DisabledCheck = false;
    double _RateLimitTimer = 0.0;
    bool _FireAtNextOpportunity = false;
    std::int64_t _FireCountAtNextOpportunity = 0;
    std::int64_t _MaxSimultaneousSpawnCount = 16;
    Engine::Vector2 _MinionScale{1.0f, 1.0f};
    double _MinionBonusHealth = 0.0;
    double _MinionBonusMoveSpeed = 0.0;
    bool _SuperDuperBoss = false;
    double _LastHealthThreshold = 1.0;
    double _HealthThresholdStep = 0.1;

protected:
    void OnFirstFrame() override;

private:
    GameTimer* EnsureEnrageTimer();
    void ComputeCorners();
    void MoveToCorner(int index);
    void ThrowNow(std::int64_t count, bool keepDistance);

    Engine::WeakRef<GameTimer> _EnrageTimer;
    // Shared with the minions still in flight, which raise it when they land.
    std::shared_ptr<double> _EndlessSpawnBonus = std::make_shared<double>(1.1);
    Engine::TexturePtr _Rock;
    std::int64_t _Thrown = 0;
    std::int64_t _SuperThrown = 0;
    Engine::Connection _DamagedConnection, _KilledConnection, _CollidedConnection, _LoopConnection, _ReadyConnection;
};
