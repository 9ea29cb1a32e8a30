// The priest: walks in at 80 until its whole box is on the playable screen, then channels (at a
// standstill) and conjures slimes at a steady rate, rests for 6 s while walking on at 20, and
// channels again. Longer channels and faster slimes as it scales; a super boss sends its slimes
// in from the screen edges (6 points, 10 on Hard or harder, bigger and tinted there).
//
// Save block (little-endian, 64 bytes): the channel timer's and the cooldown timer's own records
// (20 bytes each), u8 Channeling, ChannelingReady, OnScreenFlag, IsSuperBoss,
// _FirstChannelingFlag, _SuperDuperBossMode, u16 SpawnNumber (1), f32 SpawnRate,
// SpawnRateTimer, _SlimeHealthFactor, _Scaling. Read back, the edge points are computed again.
#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Core/Node.h"
#include "Engine/Core/Signal.h"
#include "GameObjects/Creatures/CustomBehavior/CustomCreatureBehavior.h"

class GameTimer;

class PriestCustomCreatureBehavior : public CustomCreatureBehavior {
public:
    static constexpr double ChannelingCooldown = 6.0;
    static constexpr double ChannelingTime = 10.0;
    static constexpr double MaxChannelingTime = 60.0;
    static constexpr double ChannelingTimeIncreasePer1Scaling = 3.0;
    static constexpr double ChannelingSpawnRate = 1.1;
    static constexpr double MinChannelingSpawnRate = 0.3;
    static constexpr double SpawnRateReductionPer1Scaling = 0.5;
    static constexpr double BaseMoveSpeed = 20.0;
    static constexpr const char* ChannelingAnimation = "channeling";
    static constexpr const char* SlimeKey = "slime";
    static constexpr std::size_t SaveBlockBytes = 64;

    ~PriestCustomCreatureBehavior() override;
    std::unique_ptr<CustomCreatureBehavior> Clone() const override {
        return std::make_unique<PriestCustomCreatureBehavior>();
    }

    void ApplyScaling(double difficultyScaling) override;
    bool Update(double delta) override;
    void SaveState(Engine::BinaryWriter& file) const override;
    Engine::ErrorCode LoadState(Engine::BinaryReader& file) override;

    // The channel's length (its timer's wait) and the timers themselves (none before the priest
    // has a creature).
    double ChannelLength() const;
    GameTimer* GetChannelingTimer() const;
    GameTimer* GetChannelingCooldownTimer() const;
    const std::vector<Engine::Vector2>& SuperSpawnPoints() const { return _SuperSpawnPoints; }

    bool Channeling = false;
    bool ChannelingReady = true;
    bool OnScreenFlag = false;
    double SpawnRate = ChannelingSpawnRate;
    double SpawnRateTimer = 0.0;
    double MoveSpeed = BaseMoveSpeed * 4.0;
    std::int64_t SpawnNumber = 1;
    bool IsSuperBoss = false;
    double _SlimeHealthFactor = 1.0;
    double _Scaling = 1.0;
    bool _FirstChannelingFlag = true;
    bool _SuperDuperBossMode = false;

protected:
    void OnFirstFrame() override;

private:
    // Makes both timers under the creature once it has one.
    void EnsureTimers();
    void ComputeSpawnPoints();
    void StartChanneling();
    void SpawnWave();
    void _OnChannelingTimerTimeout();
    void _OnChannelingCooldownTimerTimeout();

    std::vector<Engine::Vector2> _SuperSpawnPoints;
    // Children of the creature, freed with this copy.
    Engine::WeakRef<Engine::Node> _ChannelingTimer;
    Engine::WeakRef<Engine::Node> _ChannelingCooldownTimer;
    double _ChannelLength = ChannelingTime;
    Engine::Connection _ChannelConnection;
    Engine::Connection _CooldownConnection;
};
