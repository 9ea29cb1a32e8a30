// The endless-mode director: one per run, a child of the match. It paces the run with nine game
// timers (weak spawns, scale ticks, strong waves, bosses, difficulty increases, armour), emits
// the signals that the match turns into spawns, and scales every creature the match adds from
// its current state, its type and the length of the train. It creates no creatures itself.
//
// Difficulty: the row of DifficultySettings applied at Start follows the difficulty passed to
// Start; the first-wave, first-boss and boss-health factors and the late-game divisors read the
// run's difficulty through GameScene::GetDifficulty.
//
// Run-save block (written by SaveState at the writer's position inside the match's block; no
// length, no version of its own; little-endian). real = IEEE-754 float32 narrowed from the
// 64-bit value; u8 = one byte (flags 1/0; counts saturate at 255); u64 = unsigned 8 bytes;
// timer = GameTimer's 20-byte state record (see Util/GameTimer.h). 471 bytes in all.
//   offset field                                      offset field
//     0 real ScalingIncrement                          133 u8   CarriageCountPenaltyFirstRampUp
//     4 real SpawnTimerDecrement                       134 u8   CarriageCountSuperPenaltyStart
//     8 real MinSpawnTimerSeconds                      135 u64  BossesSpawned
//    12 real StayAtMinForSeconds                       143 real BonusBaseBossHealthPerBossSpawned
//    16 real StayAtMinTimer                            147 u64  StrongWaves
//    20 real StayAtResetForSeconds                     155 real BonusBaseStrongHealthPerStrongWaveSpawned
//    24 real StayAtResetTimer                          159 real ScalingIncrementAmount
//    28 real InitialSpawnTimeSeconds                   163 real ScalingIncrementChange
//    32 real InitialScaling                            167 real SuperBossHealthFactor
//    36 u8   SpawnNumber                               171 real BonusEnemyHealthFactorFromRelics
//    37 u8   SpawnNumberAfterEasyTime                  175 real AddArmorStartingAtSeconds
//    38 u8   MaxSpawnNumber                            179 real AddArmorEverySeconds
//    39 u64  AltSpawnNumber                            183 real AddHowMuchArmor
//    47 real InitialIncreaseSpawnNumberEvery           187 real MaxArmor
//    51 real IncreaseSpawnNumberEvery                  191 real Armor
//    55 real InitialEasyTimeSeconds                    195 real MaxMovementSpeed
//    59 real SpawnStrongWaveEverySeconds               199 real Scaling
//    63 real InitialStrongWaveLastsSeconds             203 u8   AltSpawnNumberAfterLevelUp
//    67 real StrongWaveLastsAfterLevelUpSeconds        204 u8   SpawnNumberAfterLevelUp
//    71 real MaxStrongWaveLastsSeconds                 205 real elapsed game seconds since Start
//    75 real IncrementStrongWaveLastsSeconds           209 u8   paused flag
//    79 real StrongWaveLastsSeconds                    210 real SizeScaling
//    83 real InitialStrongSpawnRateSeconds             214 real start time (monotonic ms x 1000)
//    87 real StrongSpawnRateAfterLevelUpSeconds        218 real spawn period at Start
//    91 real MinStrongSpawnRateSeconds                 222 real budget left to the next SpawnNumber rise
//    95 real StrongSpawnRateDecrementSeconds           226 u8   easy opening over
//    99 real StrongSpawnRateSeconds                    227 u8   first strong wave started
//   103 real SpawnBossEverySeconds                     228 u8   first boss came
//   107 real DifficultyIncreaseEverySeconds            229 u8   difficulty level (1 + increases)
//   111 u8   CurrentLevel                              230 u8   armour growth begun
//   112 real IncreaseLevelEveryScaling                 231 timer x9, 20 bytes each, in the order
//   116 real BonusHealth                                   spawn, scale, strong-wave start,
//   120 real CycleResetAmount                              strong-wave stop, strong spawn, boss,
//   124 real MinCycleResetAmount                           difficulty increase, armour start,
//   128 u8   EnemyBonusEveryCarriages                      armour
//   129 real EnemyBonusAmountPerBreakpoint             411 real x5 reserved (0.0 when first written)
//                                                      431 u64 x5 reserved (0 when first written)
// Reserved fields are kept as read and written back unchanged. The current spawn period is not
// stored: a load takes it from the spawn timer's saved period.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Node.h"
#include "Engine/Core/Signal.h"
#include "Engine/Core/Variant.h"
#include "Global/Global.h"

namespace Engine {
class BinaryReader;
class BinaryWriter;
} // namespace Engine

class Creature;
class GameTimer;

class EndlessModeRunner : public Engine::Node {
public:
    static constexpr const char* LayoutPath = "Global/Scripts/EndlessModeRunner";
    static constexpr std::int64_t MaxEnemyLevel = 2;
    static constexpr std::int64_t MaxAltSpawnNumber = 30;
    static constexpr std::size_t SaveBlockSize = 471;

    // The nine timers, in the order of the layout and of the save block.
    enum class TimerId : int {
        Spawn,
        Scale,
        StrongWaveStart,
        StrongWaveStop,
        StrongSpawn,
        Boss,
        DifficultyIncrease,
        ArmorStart,
        Armor,
    };
    static constexpr std::size_t TimerCount = 9;

    // A row of the difficulty table: field names with their values, in table order.
    using DifficultyRow = std::vector<std::pair<std::string, Engine::Variant>>;

    EndlessModeRunner();
    ~EndlessModeRunner() override;

    // A director built from its layout, with its nine timers; none (and an error line) when the
    // layout cannot be built.
    static std::unique_ptr<EndlessModeRunner> Create();

    // ---- tuning fields ----
    double Scaling = 1.0;
    double InitialScaling = 1.0;
    double ScalingIncrement = 0.0035;
    double ScalingIncrementAmount = 0.0015;
    double ScalingIncrementChange = 0.0001;
    double SpawnTimerDecrement = 0.01;
    double MinSpawnTimerSeconds = 0.3;
    double StayAtMinForSeconds = 120.0;
    double StayAtMinTimer = 0.0;
    double StayAtResetForSeconds = 300.0;
    double StayAtResetTimer = 0.0;
    double InitialSpawnTimeSeconds = 3.15;
    std::int64_t SpawnNumber = 1;
    std::int64_t SpawnNumberAfterEasyTime = 2;
    std::int64_t MaxSpawnNumber = 10;
    std::int64_t AltSpawnNumber = 0;
    double InitialIncreaseSpawnNumberEvery = 0.4;
    double IncreaseSpawnNumberEvery = 0.4;
    double InitialEasyTimeSeconds = 30.0;
    double SpawnStrongWaveEverySeconds = 240.0;
    double InitialStrongWaveLastsSeconds = 30.0;
    double StrongWaveLastsAfterLevelUpSeconds = 30.0;
    double MaxStrongWaveLastsSeconds = 150.0;
    double IncrementStrongWaveLastsSeconds = 30.0;
    double StrongWaveLastsSeconds = 30.0;
    double InitialStrongSpawnRateSeconds = 2.0;
    double StrongSpawnRateAfterLevelUpSeconds = 2.0;
    double MinStrongSpawnRateSeconds = 0.3;
    double StrongSpawnRateDecrementSeconds = 0.2;
    double StrongSpawnRateSeconds = 2.0 + 0.2;
    double SpawnBossEverySeconds = 300.0;
    double DifficultyIncreaseEverySeconds = 1800.0;
    std::int64_t CurrentLevel = 1;
    double IncreaseLevelEveryScaling = 10.0;
    double BonusHealth = 0.0;
    double CycleResetAmount = 1.25;
    double MinCycleResetAmount = 0.75;
    std::int64_t EnemyBonusEveryCarriages = 1;
    double EnemyBonusAmountPerBreakpoint = 0.0125;
    std::int64_t CarriageCountPenaltyFirstRampUp = 10;
    std::int64_t CarriageCountSuperPenaltyStart = 5;
    std::int64_t BossesSpawned = 0;
    double BonusBaseBossHealthPerBossSpawned = 45.0;
    std::int64_t StrongWaves = 0;
    double BonusBaseStrongHealthPerStrongWaveSpawned = 2.5;
    double SuperBossHealthFactor = 2.5;
    double BonusEnemyHealthFactorFromRelics = 1.0;
    double AddArmorStartingAtSeconds = 3601.0;
    double AddArmorEverySeconds = 300.0;
    double AddHowMuchArmor = 0.01;
    double MaxArmor = 0.33;
    double Armor = 0.0;
    double MaxMovementSpeed = 250.0;
    std::int64_t AltSpawnNumberAfterLevelUp = 0;
    std::int64_t SpawnNumberAfterLevelUp = 5;
    double SizeScaling = 1.0;

    // ---- signals (synchronous) ----
    Engine::Signal<> SpawnTimeout;
    Engine::Signal<> StrongSpawnTimeout;
    // The match spawns and scales the boss inside the emission.
    Engine::Signal<> BossSpawnTimeout;
    // The new enemy level.
    Engine::Signal<std::int64_t> LevelIncreased;

    // ---- difficulty table ----
    static const std::map<Global::Difficulty, DifficultyRow>& DifficultySettings();
    // The row in force for a difficulty: its own keys (the Normal row's for a difficulty
    // without one), then the Normal row's keys it lacks.
    static DifficultyRow EffectiveDifficultyRow(Global::Difficulty difficulty);
    // Logs the row and writes each key to the field of that name; a key that names no field is
    // logged and skipped. The after-level-up wave length and strong period default to the
    // row's initial ones when the row does not set them.
    void ApplyDifficultyRow(Global::Difficulty difficulty, const DifficultyRow& row);

    // ---- run ----
    // Applies the difficulty's row, resets the run state, starts the timers and asks for one
    // spawn event at the end of this frame.
    void Start(Global::Difficulty difficulty = Global::Difficulty::Easy);
    void Pause();
    void Resume();
    bool IsPaused() const { return _IsPaused; }
    void SetIsPaused(bool paused) { paused ? Pause() : Resume(); }

    // The current spawn period; setting it also gives it to the spawn timer.
    double TimeToSpawn() const { return _SpawnWaitTime; }
    void SetTimeToSpawn(double seconds);

    // ---- scaling ----
    // Sets the creature's health, damage, speed, size, score and armour from the director's
    // state; an override above 0.001 replaces Scaling as the base factor.
    void ApplyScaling(Creature& creature, double overrideScaling = 0.0);
    // (super-boss maximum health, super-boss damage scaling) for a boss of the given health
    // and damage scaling.
    std::pair<double, double> ApplySuperBossScaling(const Creature& boss, double maxHealth, double damageScaling) const;
    // (enemy bonus, harshness) for the carriages behind the engine; recomputed only when the
    // count has changed.
    std::pair<float, float> GetCurrentEnemyBonusFromCarriageCount();

    // ---- save block ----
    void SaveState(Engine::BinaryWriter& file);
    // InvalidData when the block is cut short (nothing is then applied). A value that no
    // writer makes is logged with its field's name and the value from Start is kept.
    Engine::ErrorCode LoadState(Engine::BinaryReader& file);

    // ---- read-outs ----
    GameTimer* GetTimer(TimerId id);
    double GetElapsed() const { return _Elapsed; }
    std::int64_t GetCurrentDifficultyLevel() const { return _CurrentDifficultyLevel; }
    bool IsAddingArmor() const { return _AddingArmor; }

protected:
    void EnterTree() override;
    void ExitTree() override;
    void Process(double delta) override;

private:
    struct SaveField;
    static const std::vector<SaveField>& SaveFields();

    // Finds the nine timers among the children and connects them (once); false when one is
    // missing.
    bool BindTimers();
    void RecomputeRelicHealthFactor();

    void OnSpawnTimer();
    void OnScaleTimer();
    void OnStrongWaveStartTimer();
    void OnStrongWaveStopTimer();
    void OnStrongSpawnTimer();
    void OnBossTimer();
    void OnDifficultyIncreaseTimer();
    void OnArmorStartTimer();
    void OnArmorTimer();
    void CycleReset();
    void CheckLevel();
    void SetTimersPaused(bool paused);
    // No-ops (the start with an error line) for a timer freed from under the director.
    void StartTimer(TimerId id, double seconds);
    void StopTimer(TimerId id);
    void PauseTimer(TimerId id, bool paused);

    int CurrentCarriageCount() const;
    // (enemy bonus, harshness) for n carriages.
    std::pair<double, double> CarriagePressure(int carriages) const;

    double _SpawnWaitTime = 3.15;
    double _ScaleWaitTime = 5.0;
    double _StartTime = 0.0;
    // Counts starts and loads: the first batch that Start sends at the end of its frame is
    // dropped when a saved run's director state was read in between.
    std::uint64_t _StartSerial = 0;
    double _Elapsed = 0.0;
    double _OriginalSpawnWaitTime = 3.15;
    double _NextSpawnIncrease = 0.4;
    bool _InitialEasyTimeFlag = false;
    bool _FirstStrongSpawnFlag = false;
    bool _FirstBossFlag = false;
    bool _AddingArmor = false;
    bool _IsPaused = false;
    std::int64_t _CurrentDifficultyLevel = 1;
    // Reserved reals as their float bits, so they go out exactly as they came in.
    std::array<std::uint32_t, 5> _ReservedReals{};
    std::array<std::uint64_t, 5> _ReservedInts{};

    std::array<Engine::WeakRef<GameTimer>, TimerCount> _Timers{};
    bool _TimersBound = false;
    bool _TimersMissing = false;
    Engine::Connection _RelicsConnection;

    int _CachedCarriageCount = -1;
    std::pair<float, float> _CachedCarriageBonus{0.0f, 1.0f};
};
