// The endless-mode director: the difficulty rows in force, the scaling of every creature kind,
// the pacing of a run in a real scene tree (fixed game-time frames, at 1x and at 3x, which must
// give the same game-time results), and its save block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/LogCapture.h"
#include "Global/MetaData.h"
#include "Global/Relics/RelicManager.h"
#include "Global/Scripts/EndlessModeRunner.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/GameTimer.h"

namespace {

using D = Global::Difficulty;
using Id = EndlessModeRunner::TimerId;

// A match's surroundings for the director: a world (not in the tree, so it resets nothing)
// whose statistics hold the run's difficulty, a train, a relic bar and the director from its
// layout. Frames are fixed steps of game time; at speed 3 the real step is a third, so both
// speeds step the same game time.
struct Director {
    // The tree owns the train, the relic bar and the director; the raw pointers below borrow them
    // and hold for as long as this struct lives. Members are destroyed in reverse order, so the
    // scene goes before the tree.
    Engine::SceneTree tree;
    std::unique_ptr<GameScene> scene;
    Train* train = nullptr;
    RelicManager* relics = nullptr;
    EndlessModeRunner* runner = nullptr;
    D difficulty;
    double speed;
    double step;
    // The harness's own clock. It counts frames stepped, so it also advances while the director or
    // the tree is paused, and it starts at 0 even when a saved run is loaded.
    double gameTime = 0.0;

    // The default step of 0.25 s is exact in binary, so summed frame times carry no rounding error
    // and tests can compare moments such as 30.25 with plain equality.
    explicit Director(D difficulty_ = D::Normal, double speed_ = 1.0, double step_ = 0.25)
        : difficulty(difficulty_), speed(speed_), step(step_) {
        Engine::Deferred::Restart(); // an earlier world of this test may have closed the queue
        GameVars::NewGame();
        scene = std::make_unique<GameScene>();
        scene->stats.GameDifficulty = difficulty;
        // The profile's choice is set to the same difficulty as the match, so the two sources
        // agree unless a test separates them on purpose.
        Global::Meta().LastSelectedGameSettings.SetSelectedDifficulty(difficulty);
        train = static_cast<Train*>(tree.GetRoot()->AddChild(TrainDb::RandomTrain()));
        relics = tree.GetRoot()->AddNew<RelicManager>();
        // The director reaches the train through this global: with it cleared, the carriage bonus
        // reads 0 although the train still stands in the tree.
        Global::SetPlayer(train);
        Global::SetRelics(relics);
        std::unique_ptr<EndlessModeRunner> made = EndlessModeRunner::Create();
        // The pointer is taken before the move below empties the unique_ptr.
        runner = made.get();
        tree.GetRoot()->AddChild(std::move(made));
        tree.SetTimeScale(speed);
    }
    // The globals outlive this world, so they are cleared here, before the members they point to
    // are destroyed. Resetting the profile's difficulty and the game variables keeps one test's
    // settings, such as a hand-set elapsed time, out of the next.
    ~Director() {
        Global::SetPlayer(nullptr);
        Global::SetRelics(nullptr);
        Global::SetGameState(nullptr);
        Global::Meta().LastSelectedGameSettings.SetSelectedDifficulty(D::Easy);
        GameVars::NewGame();
    }
    // The destructor clears shared globals, so a copy going out of scope would pull them from
    // under a world still in use.
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    void Start() { runner->Start(difficulty); }
    // The tree is given real time and multiplies it by its time scale: at speed 3 a real step of
    // 0.25 / 3 becomes 0.25 s of game time again. gameTime is raised after the step, so a handler
    // running inside the step still sees the frame's start and has to add step to get its end.
    void Frame() {
        tree.Step(step / speed);
        gameTime += step;
    }
    // The half-step margin stops at the frame nearest to t whatever the rounding: with 0.25 s
    // steps, 3.0 takes 12 frames from zero and 3.2 ends at 3.25. A time already reached runs no
    // frame.
    void RunUntil(double t) {
        while (gameTime + step / 2 < t) Frame();
    }
    // Exactly n carriages behind the engine, no two of one kind and star level (none merge).
    void SetCarriages(int n) {
        while (train->CarriageCount() > 0) train->Remove(train->Carriages.back());
        const auto& rows = TrainDb::Carriages();
        // Kinds repeat after rows.size() carriages, and the integer division then raises the star
        // level by one, so the first repeat of a kind has level 2 instead of 1.
        for (int i = 0; i < n; ++i)
            train->Insert(-1, TrainDb::CreateCarriage(rows[std::size_t(i) % rows.size()].Key, 1 + i / int(rows.size())), false, false);
    }
    // Dereferences without a check, so it is for a director made from its layout; one built bare
    // has no timers and GetTimer returns null.
    GameTimer& Timer(Id id) { return *runner->GetTimer(id); }
};

// Damage 1 and speed 100 are fixed bases, which is why the expectations below read as 1.0 + and
// 100.0 + a bonus. The creature stays outside the tree and belongs to the caller, who must keep
// the owner alive while using the reference.
std::unique_ptr<Creature> MakeCreature(CreatureType type, double maxHealth, CreatureBossType boss = CreatureBossType::None) {
    auto owner = std::make_unique<Creature>();
    Creature& c = *owner;
    c.Type = type;
    c.BossType = boss;
    c.MaxHealth = maxHealth;
    c.Health = maxHealth;
    c.Damage = 1.0;
    c.MoveSpeed = 100.0;
    c.NameKey = "test creature";
    return owner;
}

// The save block holds reals as 4-byte floats, so a loaded value equals the original after this
// round trip, not the original double.
double AsFloat(double v) { return static_cast<double>(static_cast<float>(v)); }

} // namespace

// ---------------------------------------------------------------- difficulty rows

TEST(EndlessModeRunnerRows, EffectiveRowsOfAllDifficultiesMergeTheNormalRow) {
    struct Case {
        D difficulty;
        double initialScaling, scalingIncrement, easyTime, waveLasts, superBoss, armorStep;
        std::int64_t spawnNumber, maxSpawn, altAfterLevelUp, spawnAfterLevelUp, spawnAfterEasy;
        double waveAfterLevelUp, rateAfterLevelUp, maxArmor;
    };
    // The rows are filled by position, following the declaration order in Case: six doubles, five
    // counts, then three doubles. Reordering the fields would shift values without a compile error
    // wherever the types still convert.
    const Case cases[] = {
        {D::Easy, 1.0, 0.0025, 45, 30, 2.75, 0.0025, 1, 10, 2, 10, 2, 30, 2.0, 0.33},
        {D::Normal, 1.25, 0.006, 30, 60, 4.4, 0.00725, 1, 10, 2, 10, 2, 60, 2.0, 0.33},
        {D::Hard, 2.0, 0.008, 22, 90, 7.0, 0.018, 1, 10, 5, 10, 2, 150, 0.5, 0.75},
        {D::Insane, 3.75, 0.01, 5, 120, 10.0, 0.05, 2, 20, 5, 20, 5, 150, 0.5, 0.999},
        {D::Impossible, 1.25, 0.006, 30, 60, 4.4, 0.00725, 1, 10, 2, 10, 2, 60, 2.0, 0.33},
    };
    LogCapture quiet;
    for (const Case& c : cases) {
        Director w(c.difficulty);
        w.Start();
        const EndlessModeRunner& r = *w.runner;
        SCOPED_TRACE(static_cast<int>(c.difficulty));
        EXPECT_EQ(r.InitialScaling, c.initialScaling);
        // Start copies the initial scaling into the running one, so a test that wants another
        // Scaling has to set it after Start.
        EXPECT_EQ(r.Scaling, c.initialScaling);
        EXPECT_EQ(r.ScalingIncrement, c.scalingIncrement);
        EXPECT_EQ(r.InitialEasyTimeSeconds, c.easyTime);
        EXPECT_EQ(r.InitialStrongWaveLastsSeconds, c.waveLasts);
        // The running length starts at the initial one and grows during a run: on Normal the waves
        // last 60, 90, 120 and then 150 s.
        EXPECT_EQ(r.StrongWaveLastsSeconds, c.waveLasts);
        EXPECT_EQ(r.SuperBossHealthFactor, c.superBoss);
        EXPECT_EQ(r.AddHowMuchArmor, c.armorStep);
        EXPECT_EQ(r.AddArmorEverySeconds, 150.0);
        EXPECT_EQ(r.SpawnNumber, c.spawnNumber);
        EXPECT_EQ(r.MaxSpawnNumber, c.maxSpawn);
        EXPECT_EQ(r.AltSpawnNumberAfterLevelUp, c.altAfterLevelUp);
        EXPECT_EQ(r.SpawnNumberAfterLevelUp, c.spawnAfterLevelUp);
        EXPECT_EQ(r.SpawnNumberAfterEasyTime, c.spawnAfterEasy);
        EXPECT_EQ(r.StrongWaveLastsAfterLevelUpSeconds, c.waveAfterLevelUp);
        EXPECT_EQ(r.StrongSpawnRateAfterLevelUpSeconds, c.rateAfterLevelUp);
        EXPECT_EQ(r.MaxArmor, c.maxArmor);
        // Fields no row names keep a fresh director's values.
        EXPECT_EQ(r.StrongSpawnRateSeconds, 2.2);
        EXPECT_EQ(r.MinSpawnTimerSeconds, 0.3);
        // No row sets the first spawn period, so it is 3.15 s on all five difficulties; the end of
        // the opening later multiplies it by 0.8.
        EXPECT_EQ(r.TimeToSpawn(), 3.15);
    }
    // A difficulty without a row plays the Normal row.
    EXPECT_EQ(EndlessModeRunner::EffectiveDifficultyRow(static_cast<D>(9)),
              EndlessModeRunner::EffectiveDifficultyRow(D::Normal));
    // Just the row falls back to Normal. The boss factors still tell the two apart: a second boss
    // of type Normal gets factor 3.0 on Normal and 1.0 on Impossible.
    EXPECT_EQ(EndlessModeRunner::EffectiveDifficultyRow(D::Impossible),
              EndlessModeRunner::EffectiveDifficultyRow(D::Normal));
}

TEST(EndlessModeRunnerRows, TheRowIsLoggedInTableOrderWithCompletedKeysAfter) {
    LogCapture log;
    Director w(D::Easy);
    w.Start();
    ASSERT_EQ(log.Count("Difficulty set to "), 1);
    std::string line;
    // Keeps the last match; the count of 1 asserted above makes it the sole one.
    for (const std::string& l : log.Lines())
        if (l.find("Difficulty set to ") != std::string::npos) line = l;
    EXPECT_NE(line.find(": {\"InitialScaling\": 1.0, \"ScalingIncrement\": 0.0025, \"InitialEasyTimeSeconds\": 45.0, "),
              std::string::npos)
        << line;
    // The closing brace in the expected text pins these four keys to the end of the row, after the
    // keys that Easy names itself.
    EXPECT_NE(line.find("\"MaxSpawnNumber\": 10, \"SpawnNumber\": 1, \"AltSpawnNumberAfterLevelUp\": 2, "
                        "\"SpawnNumberAfterLevelUp\": 10}"),
              std::string::npos)
        << line;
}

TEST(EndlessModeRunnerRows, AKeyThatNamesNoFieldIsLoggedAndSkipped) {
    LogCapture log;
    Director w(D::Normal);
    // The unknown key stands between two valid ones, so the checks below show that the loop goes
    // on after the error instead of dropping the rest of the row.
    w.runner->ApplyDifficultyRow(D::Normal, {{"InitialScaling", 3.0}, {"NoSuchField", 1.0}, {"MaxSpawnNumber", std::int64_t{7}}});
    EXPECT_EQ(log.Count("[ERR][EndlessModeRunner]: Configuration error: difficulty setting 'NoSuchField' is not a valid "
                        "configuration setting!"),
              1);
    EXPECT_EQ(w.runner->InitialScaling, 3.0);
    EXPECT_EQ(w.runner->MaxSpawnNumber, 7);
}

// ---------------------------------------------------------------- scaling

TEST(EndlessModeRunnerScaling, WorkedExampleOnNormal) {
    LogCapture quiet;
    Director w(D::Normal);
    w.Start();
    // Set after Start, which would otherwise put Normal's 1.25 back.
    w.runner->Scaling = 2.0;
    // Ten carriages add 10 x 0.016 = 0.16, so the factor used below is 2.0 x 1.16 = 2.32.
    w.SetCarriages(10);
    auto weak_owner = MakeCreature(CreatureType::Weak, 20.0);
    Creature& weak = *weak_owner;
    w.runner->ApplyScaling(weak);
    EXPECT_NEAR(weak.MaxHealth, 46.4, 1e-9);
    EXPECT_NEAR(weak.Health, 46.4, 1e-9);
    // The damage bonus is the factor times 1.2, rounded to a whole number: 2.32 x 1.2 = 2.784
    // becomes 3.
    EXPECT_EQ(weak.Damage, 1.0 + 3.0);
    // Speed gains 5 per unit of the factor: 5 x 2.32 = 11.6.
    EXPECT_NEAR(weak.MoveSpeed, 100.0 + 11.6, 1e-9);
    EXPECT_NEAR(weak.DifficultyScaling, 2.32, 1e-12);
    EXPECT_EQ(weak.Score, 2); // weak base 1 x 2.32, rounded

    // A strong creature adds the per-wave bonus and takes 1.2 more.
    w.runner->StrongWaves = 2;
    auto strong_owner = MakeCreature(CreatureType::Strong, 20.0);
    Creature& strong = *strong_owner;
    w.runner->ApplyScaling(strong);
    // The wave bonus goes in before the multiplication: 20 + 25 x 2 = 70, then 70 x 2.32 x 1.2 =
    // 194.88. Added afterwards it would count for far less.
    EXPECT_NEAR(strong.MaxHealth, (20.0 + 25.0 * 2) * 2.32 * 1.2, 1e-9);
}

TEST(EndlessModeRunnerScaling, CarriagePressureTable) {
    LogCapture quiet;
    Director w(D::Normal);
    w.Start();
    struct Case {
        int carriages;
        double bonus, harshness;
    };
    // The bonus is 0.016 per carriage. Harshness stays at 1 up to 30 carriages and is then 1.35 to
    // the power of the excess: 35 carriages give 1.35^5 = 4.484 and 39 give 1.35^9 = 14.894. The
    // cases at 29, 30 and 31 hold the edge in place.
    for (const Case& c : {Case{0, 0.0, 1.0}, Case{10, 0.16, 1.0}, Case{29, 0.464, 1.0}, Case{30, 0.48, 1.0},
                          Case{31, 0.496, 1.35}, Case{35, 0.56, 4.484}, Case{39, 0.624, 14.894}}) {
        w.SetCarriages(c.carriages);
        const auto [b, h] = w.runner->GetCurrentEnemyBonusFromCarriageCount();
        EXPECT_NEAR(b, c.bonus, 1e-6) << c.carriages;
        EXPECT_NEAR(h, c.harshness, 1e-3) << c.carriages;
    }
    // 35 carriages: the displayed total is about 2.51.
    w.SetCarriages(35);
    const auto [b, h] = w.runner->GetCurrentEnemyBonusFromCarriageCount();
    EXPECT_NEAR(b * h, 2.51, 0.005);
    // The pair is kept until the count changes.
    w.runner->EnemyBonusAmountPerBreakpoint = 1.0;
    // Still 0.56, although the amount per breakpoint has just been raised to 1.0: the cached pair
    // is keyed on the carriage count alone. A change to the bonus settings shows after the next
    // change of count.
    EXPECT_FLOAT_EQ(w.runner->GetCurrentEnemyBonusFromCarriageCount().first, b);
    w.SetCarriages(1);
    EXPECT_FLOAT_EQ(w.runner->GetCurrentEnemyBonusFromCarriageCount().first, 1.0f);
    // Without a train there are no carriages.
    Global::SetPlayer(nullptr);
    // A missing train counts as zero carriages, which also differs from the cached count of 1 and
    // so forces a new calculation.
    EXPECT_FLOAT_EQ(w.runner->GetCurrentEnemyBonusFromCarriageCount().first, 0.0f);
}

TEST(EndlessModeRunnerScaling, HarshnessRaisesHealthButNotDamage) {
    LogCapture quiet;
    Director w(D::Normal);
    w.Start();
    w.runner->Scaling = 1.0;
    w.SetCarriages(35);
    auto weak_owner = MakeCreature(CreatureType::Weak, 100.0);
    Creature& weak = *weak_owner;
    w.runner->ApplyScaling(weak);
    // With Scaling at 1 the health factor is 1 + 0.56 x 4.484 = 3.511, so 100 becomes about 351.
    const double b = 0.016 * 35, h = std::pow(1.35, 5);
    EXPECT_NEAR(weak.MaxHealth, 100.0 * (1 + b * h), 1e-9);
    // Damage uses the bonus without harshness: 1.56 x 1.2 = 1.872 rounds to 2. With harshness it
    // would be 3.511 x 1.2 = 4.21, rounding to 4, so the check tells the two apart.
    EXPECT_EQ(weak.Damage, 1.0 + std::round((1 + b) * 1.2));
}

TEST(EndlessModeRunnerScaling, OnlyAnOverrideAbove0001ReplacesScaling) {
    LogCapture quiet;
    Director w(D::Normal);
    w.Start();
    w.runner->Scaling = 2.0;
    w.SetCarriages(0);
    struct Case {
        double override_, base;
    };
    // The comparison is strict: 0.001 itself still leaves the director's 2.0 in force, while
    // 0.0011 replaces it. Negative overrides are ignored like zero, so callers can pass 0 for no
    // override.
    for (const Case& c : {Case{0.0, 2.0}, Case{0.001, 2.0}, Case{-5.0, 2.0}, Case{0.0011, 0.0011}, Case{7.5, 7.5}}) {
        auto weak_owner = MakeCreature(CreatureType::Weak, 10.0);
        Creature& weak = *weak_owner;
        w.runner->ApplyScaling(weak, c.override_);
        EXPECT_NEAR(weak.MaxHealth, 10.0 * c.base, 1e-12) << c.override_;
        // The speed bonus follows the override as well, not the director's own Scaling.
        EXPECT_NEAR(weak.MoveSpeed, 100.0 + 5.0 * c.base, 1e-12) << c.override_;
    }
}

TEST(EndlessModeRunnerScaling, BossHealthFactorsByTypeAndDifficulty) {
    LogCapture quiet;
    struct Case {
        D difficulty;
        std::int64_t bossesSpawned;
        CreatureBossType type;
        double factor;
    };
    // The factor multiplies the bonus per spawned boss, not the boss's own health. It is 1 for the
    // first boss, and Brute stays at 1 afterwards; from the second boss on, the Normal and Rusher
    // types take the difficulty's factor.
    const Case cases[] = {
        {D::Hard, 1, CreatureBossType::Normal, 1.0},   {D::Hard, 1, CreatureBossType::Rusher, 1.0},
        {D::Hard, 2, CreatureBossType::Normal, 6.0},   {D::Hard, 2, CreatureBossType::Rusher, 4.0},
        {D::Hard, 2, CreatureBossType::Brute, 1.0},    {D::Easy, 2, CreatureBossType::Normal, 1.5},
        {D::Easy, 3, CreatureBossType::Rusher, 1.4},   {D::Normal, 2, CreatureBossType::Normal, 3.0},
        {D::Normal, 2, CreatureBossType::Rusher, 2.0}, {D::Insane, 2, CreatureBossType::Normal, 12.0},
        {D::Insane, 2, CreatureBossType::Rusher, 8.0}, {D::Impossible, 2, CreatureBossType::Normal, 1.0},
        {D::Insane, 2, CreatureBossType::Brute, 1.0},
    };
    for (const Case& c : cases) {
        Director w(c.difficulty);
        w.Start();
        w.runner->Scaling = 2.0;
        w.runner->BossesSpawned = c.bossesSpawned;
        // Removes the carriage bonus, leaving the scaling at a plain 2.0.
        w.SetCarriages(0);
        auto boss_owner = MakeCreature(CreatureType::Boss, 100.0, c.type);
        Creature& boss = *boss_owner;
        w.runner->ApplyScaling(boss);
        const double perBoss = w.runner->BonusBaseBossHealthPerBossSpawned;
        // 1.66 is the boss multiplier at difficulty level 1, from 1.33 + 0.33 x 1.
        const double s = 2.0 * 1.66;
        // For the second boss of type Normal on Hard: 300 per boss x 6 x 2 = 3600, plus the base
        // 100, times 3.32 gives 12284.
        EXPECT_NEAR(boss.MaxHealth, (100.0 + perBoss * c.factor * static_cast<double>(c.bossesSpawned)) * s, 1e-9)
            << static_cast<int>(c.difficulty) << " boss " << c.bossesSpawned << " type " << static_cast<int>(c.type);
        // These counts stay below the twelfth spawn and the elapsed time is short of the late
        // game, so neither extra may appear in BonusBossHealth.
        EXPECT_FALSE(boss.IsSuperBoss);
        EXPECT_EQ(boss.BonusBossHealth, 0.0);
    }
}

TEST(EndlessModeRunnerScaling, TheBossFactorGrowsWithEachDifficultyIncrease) {
    LogCapture quiet;
    Director w(D::Normal);
    w.Start();
    w.runner->Scaling = 1.0;
    w.runner->BossesSpawned = 1;
    // The additive bonuses are zeroed so that the result shows the boss multiplier alone: 100 x
    // 1.66 at level 1. The test of the increase at 1800 s repeats this at level 2 and gets 199.
    w.runner->BonusBaseBossHealthPerBossSpawned = 0.0;
    w.runner->BonusHealth = 0.0;
    auto boss_owner = MakeCreature(CreatureType::Boss, 100.0, CreatureBossType::Brute);
    Creature& boss = *boss_owner;
    w.runner->ApplyScaling(boss);
    EXPECT_NEAR(boss.MaxHealth, 166.0, 1e-9);
}

TEST(EndlessModeRunnerScaling, SuperBossesOnNormal) {
    LogCapture log;
    Director w(D::Normal);
    w.Start();
    w.runner->Scaling = 2.0;
    w.runner->BonusBaseBossHealthPerBossSpawned = 0.0;
    // The spawn counts below are chosen around this interval, so a changed constant stops the test
    // here instead of giving confusing numbers later.
    ASSERT_EQ(GameVars::SuperBossEveryBossSpawns, 12);
    const double s = 2.0 * 1.66;
    const double d = 2.0;
    struct Case {
        std::int64_t bossesSpawned;
        bool super;
        double health, damage;
    };
    // Multiples of 12 are super bosses, and the multiple scales the extra: health is 4.4 x 1 at
    // spawn 12 and 4.4 x 2 = 8.8 at 24, while damage gains 25% per multiple, giving 1.25 and 1.5.
    // Spawn 11 shows that the neighbour is untouched.
    for (const Case& c : {Case{11, false, 1.0, 1.0}, Case{12, true, 4.4, 1.25}, Case{24, true, 8.8, 1.5}}) {
        auto boss_owner = MakeCreature(CreatureType::Boss, 100.0, CreatureBossType::Brute);
        Creature& boss = *boss_owner;
        boss.NameKey = "Big One";
        w.runner->BossesSpawned = c.bossesSpawned;
        w.runner->ApplyScaling(boss);
        EXPECT_EQ(boss.IsSuperBoss, c.super) << c.bossesSpawned;
        EXPECT_NEAR(boss.MaxHealth, 100.0 * s * c.health, 1e-9) << c.bossesSpawned;
        // BonusBossHealth holds just the part above the normal boss: at spawn 12 that is 332 x 3.4
        // = 1128.8 of the 1460.8 total.
        EXPECT_NEAR(boss.BonusBossHealth, 100.0 * s * (c.health - 1.0), 1e-9) << c.bossesSpawned;
        // The super factor is applied before the 1.2 and the rounding: 2 x 1.25 x 1.2 = 3 at spawn
        // 12, and 2 x 1.5 x 1.2 = 3.6, rounded to 4, at spawn 24.
        EXPECT_EQ(boss.Damage, 1.0 + std::round(d * c.damage * 1.2)) << c.bossesSpawned;
        if (c.super) {
            // The score follows the ordinary boss scaling, 1000 x 3.32 = 3320, and leaves the
            // super boss health factor out.
            EXPECT_EQ(boss.Score, std::llround(1000 * s));
        }
    }
    // The logged damage figure is taken before the 1.2 and the rounding: 2.0 x 1.25 = 2.50.
    EXPECT_EQ(log.Count("[INF][EndlessModeRunner]: SUPER BOSS: Big One (max_health=1460.80, damage_scaling=2.50)"), 1);
    EXPECT_EQ(log.Count("SUPER BOSS: Big One (max_health=2921.60, damage_scaling=3.00)"), 1);

    // A splitting boss asks with its own numbers.
    w.runner->BossesSpawned = 36;
    // The result is built from the passed 10.0 and 2.0, not from the creature's own health of 1.
    // The temporary owner lives until the end of the full expression, so the reference is valid
    // for the call.
    const auto [health, damage] = w.runner->ApplySuperBossScaling(*MakeCreature(CreatureType::Boss, 1.0), 10.0, 2.0);
    // Spawn 36 is the third multiple of 12: 10 x 4.4 x 3 = 132 health, and damage 2 + 2 x 0.25 x 3
    // = 3.5.
    EXPECT_NEAR(health, 10.0 * 4.4 * 3, 1e-9);
    EXPECT_NEAR(damage, 2.0 + 2.0 * 0.25 * 3, 1e-12);
}

TEST(EndlessModeRunnerScaling, LateGameFactorFrom7200Seconds) {
    LogCapture quiet;
    struct Case {
        D difficulty;
        double elapsed, health, damageAdd, speedAdd;
    };
    // 7450 s is 250 s past the threshold. On Normal this doubles health and adds 10 damage; Hard
    // gets 3.5 times the health and 25 damage. At exactly 7200 s the excess is zero, so nothing
    // changes yet.
    const Case cases[] = {
        {D::Normal, 7199.0, 1.0, 0.0, 0.0},
        {D::Normal, 7200.0, 1.0, 0.0, 0.0},
        {D::Normal, 7450.0, 2.0, 10.0, 250.0 / 75.0},
        {D::Hard, 7450.0, 3.5, 25.0, 5.0},
        {D::Insane, 7450.0, 1.0 + 250.0 / 750.0, 50.0, 250.0 / 150.0},
        {D::Easy, 7450.0, 1.0 + 250.0 / 750.0, 5.0, 250.0 / 150.0},
        {D::Impossible, 7450.0, 1.0 + 250.0 / 750.0, 5.0, 250.0 / 150.0},
    };
    for (const Case& c : cases) {
        Director w(c.difficulty);
        w.Start();
        w.runner->Scaling = 1.0;
        w.runner->BossesSpawned = 1;
        w.runner->BonusBaseBossHealthPerBossSpawned = 0.0;
        // ApplyScaling reads the elapsed time from the game variables, so setting it by hand
        // reaches the late game without stepping two hours of frames.
        GameVars::ElapsedTimeSeconds = c.elapsed;
        auto boss_owner = MakeCreature(CreatureType::Boss, 100.0, CreatureBossType::Brute);
        Creature& boss = *boss_owner;
        w.runner->ApplyScaling(boss);
        const double s = 1.66;
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.difficulty) << " at " << c.elapsed);
        EXPECT_NEAR(boss.MaxHealth, 100.0 * s * c.health, 1e-9);
        EXPECT_NEAR(boss.BonusBossHealth, 100.0 * s * (c.health - 1.0), 1e-9);
        // The addition joins the damage scaling before the 1.2 and the rounding: Normal at 7450 s
        // gives (1 + 10) x 1.2 = 13.2, rounded to 13.
        EXPECT_EQ(boss.Damage, 1.0 + std::round((1.0 + c.damageAdd) * 1.2));
        EXPECT_NEAR(boss.MoveSpeed, 100.0 + 5.0 * s + c.speedAdd, 1e-9);
        // The late-game factor is for bosses only.
        auto weak_owner = MakeCreature(CreatureType::Weak, 100.0);
        Creature& weak = *weak_owner;
        w.runner->ApplyScaling(weak);
        // With Scaling 1 and no bonus a weak creature keeps its 100 health even at 7450 s.
        EXPECT_NEAR(weak.MaxHealth, 100.0, 1e-9);
    }
}

TEST(EndlessModeRunnerScaling, SpeedBonusNeverExceeds250) {
    LogCapture quiet;
    Director w(D::Normal);
    w.Start();
    // The bonus of 5 per unit reaches 250 at a scaling of 50, so 49 gives 245, 50 gives 250, and
    // 51 is held at 250 instead of 255.
    for (double scaling : {49.0, 50.0, 51.0, 1e6}) {
        w.runner->Scaling = scaling;
        auto weak_owner = MakeCreature(CreatureType::Weak, 1.0);
        Creature& weak = *weak_owner;
        w.runner->ApplyScaling(weak);
        EXPECT_EQ(weak.MoveSpeed, 100.0 + std::min(5.0 * scaling, 250.0)) << scaling;
    }
}

TEST(EndlessModeRunnerScaling, ArmourSizeAndRelicFactor) {
    LogCapture quiet;
    Director w(D::Normal);
    w.Start();
    w.runner->Scaling = 14.0;
    // Level 2 takes 10 off the scaling for size alone; the health below is still multiplied by the
    // full 14.
    w.runner->CurrentLevel = 2;
    w.runner->Armor = 0.3;
    w.runner->BonusEnemyHealthFactorFromRelics = 1.25;
    auto weak_owner = MakeCreature(CreatureType::Weak, 10.0);
    Creature& weak = *weak_owner;
    weak.SetArmor(0.8);
    w.runner->ApplyScaling(weak);
    // The creature's 0.8 and the director's 0.3 add up to 1.1 and are cut to the creature limit of
    // 0.99, so a hit keeps some effect.
    EXPECT_DOUBLE_EQ(weak.GetArmor(), 0.99);
    EXPECT_NEAR(weak.MaxHealth, 10.0 * 14.0 * 1.25, 1e-9);
    // Sized from the director's Scaling less 10 for level 2: (14 - 10) / 3.5, at least 1.
    EXPECT_FLOAT_EQ(weak.GetScale().x, static_cast<float>(4.0 / 3.5));
}

TEST(EndlessModeRunnerScaling, ANonPositiveHealthBecomesTheLargestInteger) {
    LogCapture log;
    Director w(D::Normal);
    w.Start();
    w.runner->Scaling = 1.0;
    auto weak_owner = MakeCreature(CreatureType::Weak, -20.0);
    Creature& weak = *weak_owner;
    w.runner->ApplyScaling(weak);
    EXPECT_EQ(log.Count("[ERR][EndlessModeRunner]: Tried to set new max health <= 0.0! -20.00"), 1);
    // A double cannot hold 2^63 - 1, so this literal is 2^63, and the equality relies on the code
    // converting the integer in the same way.
    EXPECT_EQ(weak.MaxHealth, 9223372036854775807.0);
    EXPECT_EQ(weak.Health, weak.MaxHealth);
}

TEST(EndlessModeRunnerScaling, TheMatchsDifficultyChoosesTheBossFactorNotTheProfiles) {
    LogCapture quiet;
    Director w(D::Hard);
    // The profile is moved to Easy after the harness set both sources to Hard, so the two now
    // disagree.
    Global::Meta().LastSelectedGameSettings.SetSelectedDifficulty(D::Easy);
    ASSERT_EQ(GameScene::GetDifficulty(), D::Hard);
    w.Start();
    w.runner->Scaling = 1.0;
    w.runner->BossesSpawned = 2;
    auto boss_owner = MakeCreature(CreatureType::Boss, 0.0, CreatureBossType::Normal);
    Creature& boss = *boss_owner;
    w.runner->ApplyScaling(boss);
    // The base health is 0, so the whole result comes from the boss bonus: 300 x 6 x 2 x 1.66 =
    // 5976. Easy's factor of 1.5 would give a quarter of that.
    EXPECT_NEAR(boss.MaxHealth, 300.0 * 6.0 * 2 * 1.66, 1e-9);

    // Without a match the profile's choice answers.
    Global::SetGameState(nullptr);
    EXPECT_EQ(GameScene::GetDifficulty(), D::Easy);
}

TEST(EndlessModeRunnerScaling, TheDealDevilRelicRaisesHealthFromTheNextRelicChange) {
    LogCapture quiet;
    Director w(D::Normal);
    w.Start();
    w.relics->AddRelic("deal_devil"); // before the director follows the relic bar
    EXPECT_EQ(w.runner->BonusEnemyHealthFactorFromRelics, 1.0);
    w.Frame(); // the connection is made by a deferred call on entering the tree
    // The relic was added before the connection existed, so the signal is sent by hand to make the
    // director count it.
    w.relics->RelicsChanged.Emit();
    EXPECT_EQ(w.runner->BonusEnemyHealthFactorFromRelics, 1.25);
    // No signal by hand this time: removing the relic raises RelicsChanged itself, and the
    // connected director drops the factor again.
    w.relics->RemoveRelic("deal_devil");
    EXPECT_EQ(w.runner->BonusEnemyHealthFactorFromRelics, 1.0);
    // Start does not recompute it.
    w.runner->BonusEnemyHealthFactorFromRelics = 1.25;
    w.Start();
    EXPECT_EQ(w.runner->BonusEnemyHealthFactorFromRelics, 1.25);
}

// ---------------------------------------------------------------- pacing

namespace {

// What a scale tick leaves behind, with the time as the end of its frame and the hold as what
// remains of StayAtResetTimer. The defaulted comparison is exact on the doubles, so two runs match
// just when they agree to the last bit.
struct Tick {
    double time, period, scaling;
    std::int64_t spawnNumber;
    double hold;
    bool operator==(const Tick&) const = default;
};

// A Normal run to `until` game seconds; `hook` runs after every frame.
struct PacedRun {
    std::vector<Tick> ticks;
    std::vector<std::pair<double, double>> periodChanges; // (game time, new period)
    // Counts frames in which the spawn timer's wait time lagged behind TimeToSpawn; the two have
    // to change together.
    int mismatchedSpawnTimer = 0;
};

PacedRun RunNormal(double speed, double until, const std::function<void(Director&)>& hook = {}) {
    LogCapture quiet;
    Director w(D::Normal, speed);
    PacedRun run;
    // Connected to the timer itself and after the director, so the values recorded are those left
    // once the director has handled the tick. The step is added because gameTime moves on after
    // the tree's step returns.
    w.Timer(Id::Scale).timeout.Connect([&] {
        run.ticks.push_back({w.gameTime + w.step, w.runner->TimeToSpawn(), w.runner->Scaling, w.runner->SpawnNumber,
                             w.runner->StayAtResetTimer});
    });
    w.Start();
    // Read after Start, so the opening 3.15 s does not count as a change.
    double last = w.runner->TimeToSpawn();
    while (w.gameTime < until) {
        w.Frame();
        // Compared once per frame, so two changes within a frame would show as one entry holding
        // the final period.
        if (w.runner->TimeToSpawn() != last) {
            last = w.runner->TimeToSpawn();
            run.periodChanges.emplace_back(w.gameTime, last);
        }
        if (w.Timer(Id::Spawn).wait_time != w.runner->TimeToSpawn()) ++run.mismatchedSpawnTimer;
        if (hook) hook(w);
    }
    return run;
}

} // namespace

TEST(EndlessModeRunnerPacing, SpawnPeriodCurveOnNormalAt1xAnd3x) {
    std::vector<double> increaseEvery1x;
    // Builds a hook that appends IncreaseSpawnNumberEvery when it differs from the last entry,
    // which turns a run into its sequence of distinct settings. The hook keeps a reference to the
    // vector, so the vector has to outlive the run.
    const auto watch = [&](std::vector<double>& out) {
        return [&out](Director& w) {
            if (out.empty() || out.back() != w.runner->IncreaseSpawnNumberEvery) out.push_back(w.runner->IncreaseSpawnNumberEvery);
        };
    };
    std::vector<double> increaseEvery3x;
    const PacedRun run = RunNormal(1.0, 2400.0, watch(increaseEvery1x));
    const PacedRun fast = RunNormal(3.0, 2400.0, watch(increaseEvery3x));
    // Exact equality between the speeds: pacing must depend on game time alone, as any use of real
    // time would shift the ticks at 3x.
    EXPECT_EQ(run.ticks, fast.ticks);
    EXPECT_EQ(run.periodChanges, fast.periodChanges);
    EXPECT_EQ(run.mismatchedSpawnTimer, 0);

    // The opening (30 s on Normal) ends in the first frame past 30 s: 3.15 x 0.8.
    std::size_t opening = 0;
    while (opening < run.periodChanges.size() && run.periodChanges[opening].second != 2.52) ++opening;
    ASSERT_LT(opening, run.periodChanges.size());
    // The frame ending at exactly 30 s does not yet close the opening, hence one step more.
    EXPECT_EQ(run.periodChanges[opening].first, 30.25);
    // The 5 s ticks already shorten the period during the opening, to about 3.09 s after six of
    // them. Its end then sets 2.52, computed from the initial 3.15 and not from the shortened
    // value.
    for (std::size_t i = 0; i < opening; ++i) EXPECT_GT(run.periodChanges[i].second, 3.0);

    // Ticks after the opening: 0.01 s each, the floor of 0.3 s on the 223rd.
    std::size_t first = 0;
    while (run.ticks[first].time < 30.25) ++first;
    // In decimals 222 steps of 0.01 would take 2.52 to 0.30, but repeated subtraction in binary
    // leaves a value slightly above it. The clamp therefore comes one tick later, at 35 + 222 x 5
    // = 1145 s.
    for (std::size_t k = 1; k < 223; ++k) ASSERT_GT(run.ticks[first + k - 1].period, 0.3) << k;
    const Tick& floorTick = run.ticks[first + 222];
    EXPECT_EQ(floorTick.period, 0.3);
    EXPECT_EQ(floorTick.time, 35.0 + 222 * 5.0);

    // 120 s at the floor, then the cycle reset to 1.25 s.
    std::size_t reset = opening + 1;
    while (run.periodChanges[reset].second <= run.periodChanges[reset - 1].second) ++reset;
    EXPECT_EQ(run.periodChanges[reset].second, 1.25);
    // 1145 + 120 = 1265 s.
    EXPECT_EQ(run.periodChanges[reset].first, floorTick.time + 120.0);
    // A 300 s hold: 60 ticks that raise only Scaling.
    std::size_t held = 0;
    std::size_t t = first + 223;
    while (run.ticks[t].time < floorTick.time + 120.0) ++t;
    const std::size_t holdStart = t;
    // The hold must be tested along with the period, because the period reads 1.25 for the whole
    // stay.
    for (; run.ticks[t].period == 1.25 && run.ticks[t].hold > 0.0; ++t, ++held) {
        EXPECT_EQ(run.ticks[t].spawnNumber, 10);
        // The first held tick is left out: it also carries the reset's jump in Scaling, which is
        // checked on its own below.
        if (t > holdStart) {
            EXPECT_NEAR(run.ticks[t].scaling - run.ticks[t - 1].scaling, 0.006, 1e-12);
        }
    }
    EXPECT_EQ(held, 60u);
    EXPECT_GT(run.ticks[holdStart].scaling - run.ticks[holdStart - 1].scaling, 1.0); // the reset's +1.0
    // Then 95 ticks back to the floor.
    std::size_t steps = 0;
    while (run.ticks[t + steps].period > 0.3) ++steps;
    // The loop counts the ticks still above the floor, 94 of them; the one that reaches it makes
    // 95, matching (1.25 - 0.30) / 0.01.
    EXPECT_EQ(steps + 1, 95u);
    EXPECT_EQ(run.ticks[t + 94].period, 0.3);

    // IncreaseSpawnNumberEvery is halved at the first reset only (the second comes after the
    // difficulty increase at 1800 s, with 180 s at the floor).
    EXPECT_EQ(increaseEvery1x, (std::vector<double>{0.4, 0.2}));
    EXPECT_EQ(increaseEvery3x, increaseEvery1x);
    std::vector<double> resets;
    // After the opening the period falls or stays level except at a reset, so a rise marks one.
    // The search starts past the opening's own entry.
    for (std::size_t i = opening + 1; i < run.periodChanges.size(); ++i)
        if (run.periodChanges[i].second > run.periodChanges[i - 1].second) resets.push_back(run.periodChanges[i].second);
    // The second reset goes to 1.15 because the difficulty increase at 1800 s lowered the reset
    // value by 0.1.
    EXPECT_EQ(resets, (std::vector<double>{1.25, 1.15}));
}

TEST(EndlessModeRunnerPacing, SpawnNumberRisesEvery40TicksThenEvery20) {
    for (double speed : {1.0, 3.0}) {
        SCOPED_TRACE(speed);
        // After the first reset, make room above the cap so the later rises show.
        bool roomMade = false;
        std::vector<std::pair<std::size_t, std::int64_t>> rises;
        std::size_t ticks = 0;
        std::int64_t last = -1;
        LogCapture quiet;
        Director w(D::Normal, speed);
        w.Timer(Id::Scale).timeout.Connect([&] {
            ++ticks;
            // The value 0.2 is the sign that the first reset has happened, since nothing else in
            // this run halves it. Normal's cap of 10 would hide the rises that follow.
            if (!roomMade && w.runner->IncreaseSpawnNumberEvery == 0.2) {
                roomMade = true;
                w.runner->MaxSpawnNumber = 100;
            }
            // A step of exactly one counts as a rise; larger jumps, such as those made by a reset,
            // are left out. The -1 in last means that no earlier value is known.
            if (last >= 0 && w.runner->SpawnNumber == last + 1) rises.emplace_back(ticks, w.runner->SpawnNumber);
            last = w.runner->SpawnNumber;
        });
        // The opening's end sets SpawnNumber outside the ticks; only rises made by a tick count.
        w.tree.FrameEnded.Connect([&] { last = w.runner->SpawnNumber; });
        w.Start();
        // The hold ends near 1565 s, which leaves about 87 ticks, enough for the three rises
        // compared below.
        w.RunUntil(2000.0);
        // Before the reset: a rise every 40 decrementing ticks counted from the start.
        ASSERT_GE(rises.size(), 8u);
        // The first reset comes at tick 253 (1265 s / 5 s), so six rises, up to tick 240, fall
        // before it.
        for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(rises[i].first, 40u * (i + 1)) << i;
        // After it (and its 60-tick hold), every 20.
        std::size_t after = 0;
        while (after < rises.size() && rises[after].second <= 10) ++after;
        ASSERT_LT(after + 2, rises.size());
        // The first rise above 10 is just the mark to measure from, since its own distance to the
        // previous one spans the reset and the hold.
        EXPECT_EQ(rises[after + 1].first - rises[after].first, 20u);
        EXPECT_EQ(rises[after + 2].first - rises[after + 1].first, 20u);
    }
}

TEST(EndlessModeRunnerPacing, FirstSpawnEventAtTheEndOfTheStartFrame) {
    for (double speed : {1.0, 3.0}) {
        SCOPED_TRACE(speed);
        LogCapture quiet;
        Director w(D::Normal, speed);
        int spawns = 0;
        int spawnsWhenStartFrameEnded = -1;
        w.runner->SpawnTimeout.Connect([&] { ++spawns; });
        bool started = false;
        // Start is called from inside a running frame, so the end of that same frame can be
        // observed.
        w.tree.ProcessFrame.Connect([&](double) {
            if (!started) {
                started = true;
                w.Start();
                // Start must not send the spawn event itself; the event arrives later in the
                // frame, giving listeners connected right after Start a chance to hear it.
                EXPECT_EQ(spawns, 0);
            }
        });
        w.tree.FrameEnded.Connect([&] {
            if (started && spawnsWhenStartFrameEnded < 0) spawnsWhenStartFrameEnded = spawns;
        });
        w.Frame();
        EXPECT_EQ(spawnsWhenStartFrameEnded, 1);
        w.RunUntil(3.0);
        // No second event by 3.0 s: the immediate one does not shorten the timer's first full
        // period of 3.15 s.
        EXPECT_EQ(spawns, 1);
        w.RunUntil(3.5); // the spawn timer's first expiry, 3.15 s after the start
        EXPECT_EQ(spawns, 2);
    }
}

TEST(EndlessModeRunnerPacing, NormalStrongWavesAndAPauseMidWave) {
    struct Wave {
        double start, lasts, period;
        bool operator==(const Wave&) const = default;
    };
    struct Result {
        std::vector<Wave> waves;
        std::vector<double> ends;
        std::vector<double> strongSpawns;
    };
    const auto runAt = [](double speed, bool pauseMidWave) {
        LogCapture quiet;
        Director w(D::Normal, speed);
        Result r;
        // By the time this handler runs the director has set up the wave, so the stop timer's wait
        // time is the wave's length and the strong spawn timer's wait time is its spawn period.
        w.Timer(Id::StrongWaveStart).timeout.Connect([&] {
            r.waves.push_back({w.gameTime + w.step, w.Timer(Id::StrongWaveStop).wait_time, w.Timer(Id::StrongSpawn).wait_time});
        });
        w.Timer(Id::StrongWaveStop).timeout.Connect([&] { r.ends.push_back(w.gameTime + w.step); });
        w.runner->StrongSpawnTimeout.Connect([&] { r.strongSpawns.push_back(w.gameTime + w.step); });
        w.Start();
        if (pauseMidWave) {
            w.RunUntil(500.0);
            // Pauses the director alone; the tree keeps stepping, unlike with the tree's own
            // pause.
            w.runner->SetIsPaused(true);
            EXPECT_TRUE(w.runner->IsPaused());
            w.RunUntil(520.0);
            w.runner->SetIsPaused(false);
        }
        // Ends 10 s after the fourth wave closes at 960 + 150 = 1110 s, so that end is recorded
        // too.
        w.RunUntil(1120.0);
        return r;
    };
    const Result normal = runAt(1.0, false);
    // Waves start 240 s apart, measured from start to start, and each one here lasts 30 s longer
    // than the one before.
    EXPECT_EQ(normal.waves, (std::vector<Wave>{{240, 60, 5.5}, {480, 90, 2.0}, {720, 120, 1.8}, {960, 150, 1.6}}));
    EXPECT_EQ(normal.ends, (std::vector<double>{300, 570, 840, 1110}));
    EXPECT_EQ(runAt(3.0, false).waves, normal.waves);
    // The first strong spawn comes one full period after the wave start.
    ASSERT_FALSE(normal.strongSpawns.empty());
    EXPECT_EQ(normal.strongSpawns.front(), 245.5);

    // Paused from 500 s to 520 s: the wave under way still ends at 570 s, with no strong
    // spawns while paused; the next wave comes 20 s later.
    for (double speed : {1.0, 3.0}) {
        const Result paused = runAt(speed, true);
        ASSERT_GE(paused.ends.size(), 2u);
        EXPECT_EQ(paused.ends[1], 570.0) << speed;
        // The bounds follow the time stamps: the last frame before the pause is stamped 500 and
        // may hold a spawn, while the paused frames are stamped 500.25 to 520.
        for (double t : paused.strongSpawns) EXPECT_FALSE(t > 500.0 && t <= 520.0) << t;
        ASSERT_GE(paused.waves.size(), 3u);
        // The start timer stands still during the pause, so 720 becomes 740, while the stop timer
        // of the wave under way runs on.
        EXPECT_EQ(paused.waves[2].start, 740.0) << speed;
    }
}

TEST(EndlessModeRunnerPacing, LevelRisesOnceAtScaling10) {
    for (double speed : {1.0, 3.0}) {
        SCOPED_TRACE(speed);
        LogCapture quiet;
        Director w(D::Hard, speed);
        std::vector<std::int64_t> levels;
        w.runner->LevelIncreased.Connect([&](std::int64_t level) { levels.push_back(level); });
        w.Start();
        w.runner->Scaling = 10.0 - 0.004; // the next tick adds 0.008
        // One scale tick, at 5 s: 9.996 + 0.008 = 10.004 crosses the threshold of 10.
        w.RunUntil(5.0);
        EXPECT_EQ(levels, (std::vector<std::int64_t>{2}));
        EXPECT_EQ(w.runner->CurrentLevel, 2);
        // From here on the values are the after-level-up settings of the Hard row: 0.5 s, 150 s,
        // 10 and 5.
        EXPECT_EQ(w.runner->StrongSpawnRateSeconds, 0.5);
        EXPECT_EQ(w.runner->StrongWaveLastsSeconds, 150.0);
        EXPECT_EQ(w.runner->SpawnNumber, 10);
        EXPECT_EQ(w.runner->AltSpawnNumber, 5);
        // The size scaling of a tick is taken before its level check, so level 2 shows from the next.
        EXPECT_EQ(w.runner->SizeScaling, w.runner->Scaling);
        w.RunUntil(10.0);
        EXPECT_NEAR(w.runner->SizeScaling, w.runner->Scaling - 10.0, 1e-12);
        // Passing 20 the same way raises nothing, as level 2 is the highest.
        w.runner->Scaling = 20.0 - 0.004;
        w.RunUntil(15.0);
        EXPECT_EQ(levels.size(), 1u);
        EXPECT_EQ(w.runner->CurrentLevel, 2);
    }
}

TEST(EndlessModeRunnerPacing, TheFirstEasyBossIsBuiltFromAQuarterOfScaling) {
    for (double speed : {1.0, 3.0}) {
        LogCapture log;
        // The boss timer's message is logged at debug level and is counted below.
        Log::LogLevel = Log::Level::Debug;
        Director w(D::Easy, speed);
        std::vector<double> inside, after;
        std::vector<double> bossHealth;
        // Runs while the director holds Scaling down for the first boss, so a creature scaled
        // inside this signal gets the reduced value.
        w.runner->BossSpawnTimeout.Connect([&] {
            inside.push_back(w.runner->Scaling);
            auto boss_owner = MakeCreature(CreatureType::Boss, 100.0, CreatureBossType::Brute);
            Creature& boss = *boss_owner;
            w.runner->ApplyScaling(boss);
            bossHealth.push_back(boss.MaxHealth);
        });
        // The timer's own signal reaches this handler after the director's, when Scaling has been
        // put back.
        w.Timer(Id::Boss).timeout.Connect([&] { after.push_back(w.runner->Scaling); });
        w.Start();
        w.RunUntil(600.0);
        ASSERT_EQ(inside.size(), 2u) << speed;
        EXPECT_EQ(inside[0], after[0] * 0.25);
        EXPECT_EQ(inside[1], after[1]);
        const double perBoss = 50.0;
        // The count is raised before the signal goes out, so the first boss already gets one share
        // of the bonus: 100 + 50 x 1.
        EXPECT_NEAR(bossHealth[0], (100.0 + perBoss) * inside[0] * 1.66, 1e-9);
        EXPECT_EQ(w.runner->BossesSpawned, 2);
        EXPECT_EQ(log.Count("[DBG][EndlessModeRunner]: _BossTimerTimeout"), 2);
    }
}

TEST(EndlessModeRunnerPacing, DifficultyIncreaseAt1800Seconds) {
    for (double speed : {1.0, 3.0}) {
        SCOPED_TRACE(speed);
        LogCapture log;
        Director w(D::Normal, speed);
        w.Start();
        w.RunUntil(1799.0);
        EXPECT_EQ(w.runner->GetCurrentDifficultyLevel(), 1);
        EXPECT_EQ(log.Count("Difficulty increased"), 0);
        w.RunUntil(1801.0);
        EXPECT_EQ(w.runner->GetCurrentDifficultyLevel(), 2);
        // The increment grows by the amount in force, 0.0025, and that amount then grows by a
        // tenth for the next increase.
        EXPECT_DOUBLE_EQ(w.runner->ScalingIncrement, 0.006 + 0.0025);
        EXPECT_DOUBLE_EQ(w.runner->ScalingIncrementAmount, 0.0025 + 0.00025);
        // Uses the increment just raised, so the order inside the increase matters: 5 x 1.0085 =
        // 5.0425, where the old 0.006 would give 5.03.
        EXPECT_DOUBLE_EQ(w.runner->BonusHealth, 5.0 * (1.0 + 0.0085));
        EXPECT_DOUBLE_EQ(w.runner->BonusBaseBossHealthPerBossSpawned, 150.0 + 25.0 * (1.0 + 0.0085));
        EXPECT_DOUBLE_EQ(w.runner->CycleResetAmount, 1.15);
        // 120 s, +30 at the first cycle reset (about 1265 s), +30 now.
        EXPECT_EQ(w.runner->StayAtMinForSeconds, 180.0);
        EXPECT_EQ(log.Count("[INF][EndlessModeRunner]: Difficulty increased: ScalingIncrement=0.0085, BonusHealth=5.04, "
                            "StayAtMinForSeconds=180, ScalingIncrementAmount=0.0027"),
                  1);
        // The boss health factor follows: 1.33 + 0.33 x 2.
        w.runner->Scaling = 1.0;
        w.runner->BossesSpawned = 1;
        w.runner->BonusHealth = 0.0;
        w.runner->BonusBaseBossHealthPerBossSpawned = 0.0;
        w.SetCarriages(0);
        auto boss_owner = MakeCreature(CreatureType::Boss, 100.0, CreatureBossType::Brute);
        Creature& boss = *boss_owner;
        w.runner->ApplyScaling(boss);
        // 100 x 1.99, with the other bonuses zeroed above.
        EXPECT_NEAR(boss.MaxHealth, 199.0, 1e-9);
    }
}

TEST(EndlessModeRunnerPacing, ArmourGrowthByDifficulty) {
    struct Case {
        D difficulty;
        int stepsToCap;
        double cap;
    };
    // The step count is the cap divided by the armour step, rounded up: Easy 0.33 / 0.0025 = 132,
    // Normal 0.33 / 0.00725 = 45.5, so 46, Hard 0.75 / 0.018 = 41.7, so 42, and Insane 0.999 /
    // 0.05 = 19.98, so 20.
    for (const Case& c : {Case{D::Easy, 132, 0.33}, Case{D::Normal, 46, 0.33}, Case{D::Hard, 42, 0.75},
                          Case{D::Insane, 20, 0.999}}) {
        std::vector<std::vector<std::pair<double, double>>> bySpeed;
        for (double speed : {1.0, 3.0}) {
            LogCapture log;
            Log::LogLevel = Log::Level::Debug;
            // Steps of 1 s keep these runs of several game hours short, and the times involved are
            // whole seconds.
            Director w(c.difficulty, speed, 1.0);
            std::vector<std::pair<double, double>> steps;
            w.Timer(Id::Armor).timeout.Connect([&] { steps.emplace_back(w.gameTime + w.step, w.runner->Armor); });
            w.Start();
            w.RunUntil(3600.0);
            EXPECT_EQ(w.runner->Armor, 0.0);
            EXPECT_FALSE(w.runner->IsAddingArmor());
            w.RunUntil(3601.0);
            EXPECT_TRUE(w.runner->IsAddingArmor());
            // Three steps past the cap, to show that the armour stays there.
            w.RunUntil(3601.0 + 150.0 * (c.stepsToCap + 3));
            ASSERT_GE(steps.size(), static_cast<std::size_t>(c.stepsToCap)) << static_cast<int>(c.difficulty);
            // Growth is switched on at 3601 s without adding armour; the first step follows a full
            // 150 s later.
            EXPECT_EQ(steps[0].first, 3751.0);
            EXPECT_LT(steps[c.stepsToCap - 2].second, c.cap);
            EXPECT_EQ(steps[c.stepsToCap - 1].second, c.cap);
            for (const auto& step : steps) EXPECT_LE(step.second, c.cap);
            if (c.difficulty == D::Hard) {
                EXPECT_EQ(log.Count("[DBG][EndlessModeRunner]: Armor increased to 1.80%"), 1);
            }
            // A creature scaled now takes the director's armour.
            auto weak_owner = MakeCreature(CreatureType::Weak, 1.0);
            Creature& weak = *weak_owner;
            w.runner->ApplyScaling(weak);
            // The creature has a limit of its own, so Insane's 0.999 does not reach it in full.
            EXPECT_DOUBLE_EQ(weak.GetArmor(), std::min(c.cap, Creature::MaxArmor));
            bySpeed.push_back(steps);
        }
        EXPECT_EQ(bySpeed[0], bySpeed[1]);
    }
}

TEST(EndlessModeRunnerPacing, TimersComeFromTheLayoutInTableOrder) {
    LogCapture quiet;
    Director w(D::Normal);
    // The saved timer records use this same order, so a timer moved in the layout would no longer
    // match its record.
    const char* names[] = {"SpawnTimer", "ScaleTimer", "StrongWaveStartTimer", "StrongWaveStopTimer", "StrongSpawnTimer",
                           "BossTimer", "DifficultyIncreaseTimer", "ArmorStartTimer", "ArmorTimer"};
    ASSERT_EQ(w.runner->GetChildCount(), 9u);
    for (std::size_t i = 0; i < 9; ++i) {
        auto* timer = dynamic_cast<GameTimer*>(w.runner->GetChild(i));
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->GetName(), names[i]);
        // Indices 3 and 7, the wave's stop and the start of armour growth, fire once per start;
        // the others repeat.
        EXPECT_EQ(timer->one_shot, i == 3 || i == 7) << names[i];
        EXPECT_FALSE(timer->autostart);
        EXPECT_FALSE(timer->ignore_time_scale);
        EXPECT_TRUE(timer->is_stopped());
    }
    // The world's pause stands everything still.
    w.Start();
    w.tree.SetPaused(true);
    for (int i = 0; i < 100; ++i) w.Frame();
    EXPECT_EQ(w.runner->GetElapsed(), 0.0);
    // The scale timer still has its full 5 s after 25 s of paused frames.
    EXPECT_EQ(w.Timer(Id::Scale).get_time_left(), 5.0);
}

TEST(EndlessModeRunnerPacing, ADirectorBuiltWithoutItsLayoutSaysSoOnceAndStillScales) {
    LogCapture log;
    Engine::SceneTree tree;
    // Built without Create, so the timer children are missing and GetTimer returns null for the
    // spawn timer.
    auto* bare = tree.GetRoot()->AddNew<EndlessModeRunner>();
    bare->Start(D::Normal);
    tree.Step(0.25);
    bare->Pause();
    bare->Resume();
    EXPECT_EQ(bare->GetTimer(Id::Spawn), nullptr);
    // Start, Pause and Resume all run on this director, yet the message appears once and does not
    // flood the log.
    EXPECT_EQ(log.Count("The director has no timer 'SpawnTimer'"), 1);
    auto weak_owner = MakeCreature(CreatureType::Weak, 10.0);
    Creature& weak = *weak_owner;
    bare->ApplyScaling(weak);
    // 10 x Normal's initial 1.25, so scaling works from the row's values without any timer.
    EXPECT_NEAR(weak.MaxHealth, 12.5, 1e-12);
    Engine::BinaryWriter writer;
    bare->SaveState(writer);
    // The block keeps its full length without timers; a shorter one would shift whatever is read
    // after it.
    EXPECT_EQ(writer.GetLength(), EndlessModeRunner::SaveBlockSize);
}

// ---------------------------------------------------------------- save block

namespace {

std::vector<std::uint8_t> Save(EndlessModeRunner& runner) {
    Engine::BinaryWriter writer;
    runner.SaveState(writer);
    return writer.GetBuffer();
}

// Copies the bytes because the block is packed: an offset such as 199 is not aligned for a float,
// and reading through a cast pointer would be undefined. The caller must leave 4 bytes after the
// offset.
float FloatAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    float f;
    std::memcpy(&f, bytes.data() + offset, 4);
    return f;
}

double DoubleAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    double d;
    std::memcpy(&d, bytes.data() + offset, 8);
    return d;
}

} // namespace

TEST(EndlessModeRunnerSave, FreshNormalBytesAtFixedOffsets) {
    LogCapture quiet;
    Director w(D::Normal);
    w.Start();
    const std::vector<std::uint8_t> bytes = Save(*w.runner);
    ASSERT_EQ(bytes.size(), EndlessModeRunner::SaveBlockSize);
    // The length is also pinned as a plain number, so changing the constant and the writer
    // together still fails here and shows that old saves would no longer fit.
    ASSERT_EQ(bytes.size(), 471u);
    EXPECT_EQ(FloatAt(bytes, 0), 0.006f);
    EXPECT_EQ(bytes[36], 1);
    for (std::size_t i = 39; i <= 46; ++i) EXPECT_EQ(bytes[i], 0) << i;
    // Offset 111 is CurrentLevel, 199 is Scaling and 229 the difficulty level, so a fresh run
    // shows 1, Normal's 1.25 and 1.
    EXPECT_EQ(bytes[111], 1);
    EXPECT_EQ(FloatAt(bytes, 199), 1.25f);
    EXPECT_EQ(bytes[229], 1);
    // Nine timer records of 20 bytes: version, wait time, time left, running, paused, one-shot.
    const double waits[] = {3.15, 5.0, 240.0, 0.0, 0.0, 300.0, 1800.0, 3601.0, 0.0};
    for (std::size_t i = 0; i < 9; ++i) {
        const std::size_t at = 231 + 20 * i;
        EXPECT_EQ(bytes[at], GameTimer::StateRecordVersion) << i;
        // A zero in the table marks a timer that Start leaves stopped; its stored wait time is
        // left unchecked.
        const bool running = waits[i] > 0.0;
        if (running) {
            EXPECT_EQ(DoubleAt(bytes, at + 1), waits[i]) << i;
        }
        // The record puts the wait time at +1, the time left at +9, running at +17, paused at +18
        // and one-shot at +19.
        EXPECT_EQ(bytes[at + 17], running ? 1 : 0) << i;
        EXPECT_EQ(bytes[at + 19], i == 3 || i == 7 ? 1 : 0) << i;
    }
    // The nine records end at 231 + 9 x 20 = 411; the 60 bytes after them are reserved and written
    // as zero.
    for (std::size_t i = 411; i < 471; ++i) EXPECT_EQ(bytes[i], 0) << i;
}

TEST(EndlessModeRunnerSave, RealsComeBackAsTheirNearestFloatAndReservedFieldsAsRead) {
    LogCapture quiet;
    std::vector<std::uint8_t> bytes;
    {
        // The scope ends the first world before the next is built. Both use the same globals, so a
        // later end would clear those of the second.
        Director w(D::Normal);
        w.Start();
        w.RunUntil(100.0);
        w.runner->Scaling = 2.123456789;
        w.runner->BonusHealth = 12.3456789012;
        w.runner->BossesSpawned = 7;
        // 2^40 does not fit in 32 bits, so this proves that the count is stored in full width.
        w.runner->StrongWaves = 1ll << 40;
        bytes = Save(*w.runner);
    }
    // Reserved fields written by some later game version.
    for (std::size_t i = 411; i < 471; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);

    // Started on Easy on purpose, so a field that the load missed would show Easy's value.
    Director w(D::Easy);
    w.Start();
    Engine::BinaryReader reader(bytes);
    ASSERT_EQ(w.runner->LoadState(reader), Engine::ErrorCode::Ok);
    EXPECT_EQ(reader.GetPosition(), 471u);
    EXPECT_EQ(w.runner->Scaling, AsFloat(2.123456789));
    EXPECT_EQ(w.runner->BonusHealth, AsFloat(12.3456789012));
    EXPECT_EQ(w.runner->ScalingIncrement, AsFloat(0.006)); // Normal's, over Easy's Start
    EXPECT_EQ(w.runner->BossesSpawned, 7);
    EXPECT_EQ(w.runner->StrongWaves, 1ll << 40);
    EXPECT_EQ(w.runner->GetElapsed(), 100.0);
    // Saving again gives the same bytes: the reals are already floats, so they lose nothing more,
    // and the reserved bytes are carried through rather than zeroed.
    EXPECT_EQ(Save(*w.runner), bytes);
}

TEST(EndlessModeRunnerSave, ALoadedRunResumesItsPacing) {
    LogCapture quiet;
    // Saved before the first boss, during a reset's hold, at the floor, and with armour growth
    // begun: one block from each moment, loaded into a fresh director after Start.
    struct Moment {
        double saveAt;
        std::function<void(Director&)> prepare;
    };
    const auto saveAt = [](double t, const std::function<void(Director&)>& prepare) {
        Director w(D::Normal);
        w.Start();
        if (prepare) prepare(w);
        w.RunUntil(t);
        return Save(*w.runner);
    };
    // Start comes first and the block then overwrites what it set. ASSERT_EQ needs a function
    // returning void, and a failure leaves just this lambda, not the test.
    const auto load = [](Director& w, const std::vector<std::uint8_t>& bytes) {
        w.Start();
        Engine::BinaryReader reader(bytes);
        ASSERT_EQ(w.runner->LoadState(reader), Engine::ErrorCode::Ok);
    };

    {   // Before the first boss: it is still built from half of Scaling (Normal).
        const auto bytes = saveAt(200.0, {});
        Director w(D::Normal);
        load(w, bytes);
        std::vector<double> inside;
        w.runner->BossSpawnTimeout.Connect([&] { inside.push_back(w.runner->Scaling); });
        double after = 0.0;
        w.Timer(Id::Boss).timeout.Connect([&] { after = w.runner->Scaling; });
        w.RunUntil(100.0); // the boss timer resumes with 100 s left
        ASSERT_EQ(inside.size(), 1u);
        EXPECT_EQ(inside[0], after * 0.5);
    }
    {   // During the hold: the period does not step until the hold runs out.
        // 1400 s lies inside the hold that runs from 1265 s to about 1565 s.
        const auto bytes = saveAt(1400.0, {});
        Director w(D::Normal);
        load(w, bytes);
        ASSERT_GT(w.runner->StayAtResetTimer, 100.0);
        EXPECT_EQ(w.runner->TimeToSpawn(), 1.25);
        const double hold = w.runner->StayAtResetTimer;
        w.RunUntil(hold - 1.0);
        EXPECT_EQ(w.runner->TimeToSpawn(), 1.25);
        // The extra 10 s leave room for at least one 5 s tick after the hold, and that tick
        // shortens the period.
        w.RunUntil(hold + 10.0);
        EXPECT_LT(w.runner->TimeToSpawn(), 1.25);
    }
    {   // At the floor: it resumes at the floor and the 120 s stay goes on.
        // 1200 s lies between reaching the floor at 1145 s and the reset at 1265 s.
        const auto bytes = saveAt(1200.0, {});
        Director w(D::Normal);
        load(w, bytes);
        EXPECT_EQ(w.runner->TimeToSpawn(), w.Timer(Id::Spawn).wait_time);
        // The nearest float to 0.3 is slightly larger than the double 0.3, so the loaded floor is
        // compared with the rounded value.
        EXPECT_LE(w.runner->TimeToSpawn(), AsFloat(0.3));
        const double stayed = w.runner->StayAtMinTimer;
        EXPECT_GT(stayed, 0.0);
        w.RunUntil(10.0);
        EXPECT_LE(w.runner->TimeToSpawn(), AsFloat(0.3));
        // About 55 s of the stay are used up, so 10 more do not reach the 120 s that would trigger
        // a reset.
        EXPECT_NEAR(w.runner->StayAtMinTimer, stayed + 10.0, 1e-3);
    }
    {   // Armour growth begun: it goes on.
        // 3700 s is after growth was switched on at 3601 s and before the first step at 3751 s.
        const auto bytes = saveAt(3700.0, {});
        Director w(D::Normal);
        load(w, bytes);
        EXPECT_TRUE(w.runner->IsAddingArmor());
        EXPECT_EQ(w.runner->Armor, 0.0);
        w.RunUntil(60.0); // the first step was due at 3751 s
        EXPECT_EQ(w.runner->Armor, AsFloat(0.00725));
    }
}

TEST(EndlessModeRunnerSave, ABlockCutShortChangesNothing) {
    LogCapture log;
    std::vector<std::uint8_t> bytes;
    {
        // The block comes from Hard and is loaded over Normal, so even a partly applied load would
        // change the bytes compared below.
        Director w(D::Hard);
        w.Start();
        w.RunUntil(50.0);
        bytes = Save(*w.runner);
    }
    // The cuts are an empty block, one among the plain fields, one inside the timer records and
    // one a single byte short, so the length must be settled before any value is taken over.
    for (std::size_t cut : {std::size_t{0}, std::size_t{100}, std::size_t{300}, std::size_t{470}}) {
        Director w(D::Normal);
        w.Start();
        const auto before = Save(*w.runner);
        Engine::BinaryReader reader(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
        EXPECT_EQ(w.runner->LoadState(reader), Engine::ErrorCode::InvalidData) << cut;
        EXPECT_EQ(Save(*w.runner), before) << cut;
    }
    EXPECT_EQ(log.Count("cut short"), 4);
}

TEST(EndlessModeRunnerSave, AValueNoWriterMakesIsLoggedAndStartsValueKept) {
    struct Case {
        const char* field;
        std::size_t offset;
        std::vector<std::uint8_t> bytes;
    };
    const auto f32 = [](float f) {
        std::vector<std::uint8_t> b(4);
        std::memcpy(b.data(), &f, 4);
        return b;
    };
    // The values sit just outside what a run can hold: level 0 and level 3 around the valid 1 and
    // 2, a NaN, an infinity, negative amounts, and eight 0xff bytes, which read as -1 in a signed
    // 64-bit count.
    const Case cases[] = {
        {"CurrentLevel", 111, {0}},
        {"CurrentLevel", 111, {3}},
        {"_CurrentDifficultyLevel", 229, {0}},
        {"EnemyBonusEveryCarriages", 128, {0}},
        {"MinSpawnTimerSeconds", 8, f32(std::nanf(""))},
        {"SpawnBossEverySeconds", 103, f32(-300.0f)},
        {"SuperBossHealthFactor", 167, f32(-1.0f)},
        {"Scaling", 199, f32(INFINITY)},
        {"BossesSpawned", 135, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}},
    };
    std::vector<std::uint8_t> good;
    {
        LogCapture quiet;
        Director w(D::Normal);
        w.Start();
        // Level 2 and scaling 11 differ from the 1 and 1.25 that Start gives, so the checks can
        // tell a loaded field from a kept one.
        w.runner->CurrentLevel = 2;
        w.runner->Scaling = 11.0;
        good = Save(*w.runner);
    }
    for (const Case& c : cases) {
        LogCapture log;
        std::vector<std::uint8_t> bytes = good;
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<long>(c.offset));
        Director w(D::Normal);
        w.Start();
        // Taken before the load, as the reference for what the rejected field must still hold.
        const auto fromStart = Save(*w.runner);
        Engine::BinaryReader reader(bytes);
        // One bad value does not fail the load, unlike a block cut short, which is refused whole.
        EXPECT_EQ(w.runner->LoadState(reader), Engine::ErrorCode::Ok) << c.field;
        EXPECT_EQ(log.Count(std::string("LoadState: ") + c.field + " = "), 1) << c.field;
        // The bad field keeps Start's value; the others are loaded.
        const auto after = Save(*w.runner);
        const std::size_t width = c.bytes.size();
        EXPECT_TRUE(std::equal(after.begin() + static_cast<long>(c.offset), after.begin() + static_cast<long>(c.offset + width),
                               fromStart.begin() + static_cast<long>(c.offset)))
            << c.field;
        // When Scaling is the damaged field it keeps Start's 1.25, so the check for the loaded 11
        // does not apply.
        if (std::string(c.field) != "Scaling") {
            EXPECT_EQ(w.runner->Scaling, 11.0) << c.field;
        }
        if (std::string(c.field) != "CurrentLevel") {
            EXPECT_EQ(w.runner->CurrentLevel, 2) << c.field;
        }
    }
}

TEST(EndlessModeRunnerSave, ByteCountsSaturateAt255) {
    LogCapture log;
    // Plain narrowing to a byte would turn 256 into 0 and 300 into 44, while 511 would come out as
    // 255 by chance, so 256 and 300 are the cases that expose it.
    const std::int64_t levels[] = {254, 255, 256, 300, 511};
    for (std::int64_t level : levels) {
        Director fresh(D::Normal);
        fresh.Start();
        // A difficulty level past 255 is about 127 hours of play.
        fresh.runner->SpawnNumberAfterLevelUp = level;
        // The level starts at 1, so level - 1 timeouts, sent by hand, reach the target without
        // running the hours.
        for (std::int64_t i = 1; i < level; ++i) fresh.runner->GetTimer(Id::DifficultyIncrease)->timeout.Emit();
        const auto bytes = Save(*fresh.runner);
        const std::uint8_t expected = static_cast<std::uint8_t>(std::min<std::int64_t>(level, 255));
        EXPECT_EQ(bytes[229], expected) << level;
        EXPECT_EQ(bytes[204], expected) << level;
    }
    // Of the five levels, 256, 300 and 511 are over the limit and warn once each; 255 still fits
    // and stays quiet.
    EXPECT_EQ(log.Count("[WRN][GameSaveFields]: _CurrentDifficultyLevel = "), 3);
    EXPECT_EQ(log.Count("_CurrentDifficultyLevel = 300 does not fit 8 bits; saved as 255."), 1);
}
