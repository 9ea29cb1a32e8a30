#include "Global/Scripts/EndlessModeRunner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <variant>

#include "Engine/Core/Clock.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Train/Train.h"
#include "Global/GameVars.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Relics/DealDevilRelic.h"
#include "Global/Relics/RelicManager.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/GameSave/GameSaveFields.h"
#include "Util/GameTimer.h"
#include "Util/ToText.h"

using Difficulty = Global::Difficulty;

namespace {
const Log& Logger() {
    static const Log log("EndlessModeRunner");
    return log;
}

// The layout: the director with its nine timers, in save order. The strong-wave stop and the
// armour-start timers fire once per start; the others repeat until stopped.
struct TimerSpec {
    const char* name;
    bool oneShot;
};
constexpr std::array<TimerSpec, EndlessModeRunner::TimerCount> TimerSpecs = {{
    {"SpawnTimer", false},
    {"ScaleTimer", false},
    {"StrongWaveStartTimer", false},
    {"StrongWaveStopTimer", true},
    {"StrongSpawnTimer", false},
    {"BossTimer", false},
    {"DifficultyIncreaseTimer", false},
    {"ArmorStartTimer", true},
    {"ArmorTimer", false},
}};

std::unique_ptr<Engine::Node> BuildRunner() {
    auto runner = std::make_unique<EndlessModeRunner>();
    for (const TimerSpec& spec : TimerSpecs) {
        auto* timer = runner->AddNew<GameTimer>(spec.name);
        timer->one_shot = spec.oneShot;
        timer->autostart = false;
    }
    return runner;
}
CLATTERMOOR_REGISTER_LAYOUT(EndlessModeRunner::LayoutPath, BuildRunner);

// ---- fields by name ----

using R = EndlessModeRunner;
using Member = std::variant<double R::*, std::int64_t R::*>;
struct NamedField {
    const char* name;
    Member member;
};

// Every tuning field, in the order of the tuning table; difficulty rows are applied through it.
const std::vector<NamedField>& NamedFields() {
    static const std::vector<NamedField> fields = {
        {"Scaling", &R::Scaling},
        {"InitialScaling", &R::InitialScaling},
        {"ScalingIncrement", &R::ScalingIncrement},
        {"ScalingIncrementAmount", &R::ScalingIncrementAmount},
        {"ScalingIncrementChange", &R::ScalingIncrementChange},
        {"SpawnTimerDecrement", &R::SpawnTimerDecrement},
        {"MinSpawnTimerSeconds", &R::MinSpawnTimerSeconds},
        {"StayAtMinForSeconds", &R::StayAtMinForSeconds},
        {"StayAtMinTimer", &R::StayAtMinTimer},
        {"StayAtResetForSeconds", &R::StayAtResetForSeconds},
        {"StayAtResetTimer", &R::StayAtResetTimer},
        {"InitialSpawnTimeSeconds", &R::InitialSpawnTimeSeconds},
        {"SpawnNumber", &R::SpawnNumber},
        {"SpawnNumberAfterEasyTime", &R::SpawnNumberAfterEasyTime},
        {"MaxSpawnNumber", &R::MaxSpawnNumber},
        {"AltSpawnNumber", &R::AltSpawnNumber},
        {"InitialIncreaseSpawnNumberEvery", &R::InitialIncreaseSpawnNumberEvery},
        {"IncreaseSpawnNumberEvery", &R::IncreaseSpawnNumberEvery},
        {"InitialEasyTimeSeconds", &R::InitialEasyTimeSeconds},
        {"SpawnStrongWaveEverySeconds", &R::SpawnStrongWaveEverySeconds},
        {"InitialStrongWaveLastsSeconds", &R::InitialStrongWaveLastsSeconds},
        {"StrongWaveLastsAfterLevelUpSeconds", &R::StrongWaveLastsAfterLevelUpSeconds},
        {"MaxStrongWaveLastsSeconds", &R::MaxStrongWaveLastsSeconds},
        {"IncrementStrongWaveLastsSeconds", &R::IncrementStrongWaveLastsSeconds},
        {"StrongWaveLastsSeconds", &R::StrongWaveLastsSeconds},
        {"InitialStrongSpawnRateSeconds", &R::InitialStrongSpawnRateSeconds},
        {"StrongSpawnRateAfterLevelUpSeconds", &R::StrongSpawnRateAfterLevelUpSeconds},
        {"MinStrongSpawnRateSeconds", &R::MinStrongSpawnRateSeconds},
        {"StrongSpawnRateDecrementSeconds", &R::StrongSpawnRateDecrementSeconds},
        {"StrongSpawnRateSeconds", &R::StrongSpawnRateSeconds},
        {"SpawnBossEverySeconds", &R::SpawnBossEverySeconds},
        {"DifficultyIncreaseEverySeconds", &R::DifficultyIncreaseEverySeconds},
        {"CurrentLevel", &R::CurrentLevel},
        {"IncreaseLevelEveryScaling", &R::IncreaseLevelEveryScaling},
        {"BonusHealth", &R::BonusHealth},
        {"CycleResetAmount", &R::CycleResetAmount},
        {"MinCycleResetAmount", &R::MinCycleResetAmount},
        {"EnemyBonusEveryCarriages", &R::EnemyBonusEveryCarriages},
        {"EnemyBonusAmountPerBreakpoint", &R::EnemyBonusAmountPerBreakpoint},
        {"CarriageCountPenaltyFirstRampUp", &R::CarriageCountPenaltyFirstRampUp},
        {"CarriageCountSuperPenaltyStart", &R::CarriageCountSuperPenaltyStart},
        {"BossesSpawned", &R::BossesSpawned},
        {"BonusBaseBossHealthPerBossSpawned", &R::BonusBaseBossHealthPerBossSpawned},
        {"StrongWaves", &R::StrongWaves},
        {"BonusBaseStrongHealthPerStrongWaveSpawned", &R::BonusBaseStrongHealthPerStrongWaveSpawned},
        {"SuperBossHealthFactor", &R::SuperBossHealthFactor},
        {"BonusEnemyHealthFactorFromRelics", &R::BonusEnemyHealthFactorFromRelics},
        {"AddArmorStartingAtSeconds", &R::AddArmorStartingAtSeconds},
        {"AddArmorEverySeconds", &R::AddArmorEverySeconds},
        {"AddHowMuchArmor", &R::AddHowMuchArmor},
        {"MaxArmor", &R::MaxArmor},
        {"Armor", &R::Armor},
        {"MaxMovementSpeed", &R::MaxMovementSpeed},
        {"AltSpawnNumberAfterLevelUp", &R::AltSpawnNumberAfterLevelUp},
        {"SpawnNumberAfterLevelUp", &R::SpawnNumberAfterLevelUp},
        {"SizeScaling", &R::SizeScaling},
    };
    return fields;
}

const NamedField* FindField(std::string_view name) {
    for (const NamedField& field : NamedFields())
        if (name == field.name) return &field;
    return nullptr;
}

bool RowHas(const EndlessModeRunner::DifficultyRow& row, std::string_view key) {
    return std::any_of(row.begin(), row.end(), [&](const auto& entry) { return entry.first == key; });
}

// A row value in the log's text form: whole numbers as integers, reals always with a decimal.
struct RowValueText {
    Engine::Variant value;
    std::string to_string() const {
        if (const auto* i = std::get_if<std::int64_t>(&value)) return ToText(*i);
        return ToText(Engine::VariantToDouble(value));
    }
};

// ---- difficulty-dependent factors ----

// Factor on the first strong wave's spawn period.
double FirstWaveFactor(Difficulty difficulty) {
    switch (difficulty) {
        case Difficulty::Easy: return 4.0;
        case Difficulty::Normal: return 2.5;
        case Difficulty::Hard: return 1.5;
        default: return 1.0;
    }
}

// Factor on Scaling while the first boss is spawned.
double FirstBossFactor(Difficulty difficulty) {
    switch (difficulty) {
        case Difficulty::Easy: return 0.25;
        case Difficulty::Normal: return 0.5;
        case Difficulty::Hard: return 0.8;
        case Difficulty::Insane: return 0.9;
        default: return 1.0;
    }
}

// Factor on the per-boss health bonus from the second boss on.
double BossHealthFactor(CreatureBossType type, Difficulty difficulty) {
    static constexpr double NormalBoss[] = {1.5, 3.0, 6.0, 12.0};
    static constexpr double RusherBoss[] = {1.4, 2.0, 4.0, 8.0};
    const int d = static_cast<int>(difficulty);
    if (d < 0 || d > 3) return 1.0;
    if (type == CreatureBossType::Normal) return NormalBoss[d];
    if (type == CreatureBossType::Rusher) return RusherBoss[d];
    return 1.0;
}

struct LateGameDivisors {
    double health;
    double damage;
    double speed;
};
LateGameDivisors LateGameDivisorsFor(Difficulty difficulty) {
    switch (difficulty) {
        case Difficulty::Normal: return {250.0, 25.0, 75.0};
        case Difficulty::Hard: return {100.0, 10.0, 50.0};
        case Difficulty::Insane: return {750.0, 5.0, 150.0};
        default: return {750.0, 50.0, 150.0};
    }
}
constexpr double LateGameStartSeconds = 7200.0;

bool NearlyEqual(double a, double b) { return std::fabs(a - b) <= 0.00001; }
bool NearlyZero(double a) { return std::fabs(a) <= 0.00001; }

} // namespace

// ---- save fields ----

struct EndlessModeRunner::SaveField {
    enum class Encoding { Real, Byte, U64 };
    // What a writer can make: Any (flags, reals without a bound), NonNegative and Positive
    // finite reals, and counts from `min` to `max`.
    enum class Check { Any, Finite, NonNegative, Positive, Range };
    const char* name;
    Encoding encoding;
    std::variant<double R::*, std::int64_t R::*, bool R::*> member;
    Check check = Check::Any;
    std::int64_t min = 0;
    std::int64_t max = std::numeric_limits<std::int64_t>::max();
};

const std::vector<EndlessModeRunner::SaveField>& EndlessModeRunner::SaveFields() {
    using E = SaveField::Encoding;
    using C = SaveField::Check;
    constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
    static const std::vector<SaveField> fields = {
        {"ScalingIncrement", E::Real, &R::ScalingIncrement, C::NonNegative},
        {"SpawnTimerDecrement", E::Real, &R::SpawnTimerDecrement, C::NonNegative},
        {"MinSpawnTimerSeconds", E::Real, &R::MinSpawnTimerSeconds, C::Positive},
        {"StayAtMinForSeconds", E::Real, &R::StayAtMinForSeconds, C::NonNegative},
        {"StayAtMinTimer", E::Real, &R::StayAtMinTimer, C::NonNegative},
        {"StayAtResetForSeconds", E::Real, &R::StayAtResetForSeconds, C::NonNegative},
        {"StayAtResetTimer", E::Real, &R::StayAtResetTimer, C::NonNegative},
        {"InitialSpawnTimeSeconds", E::Real, &R::InitialSpawnTimeSeconds, C::Positive},
        {"InitialScaling", E::Real, &R::InitialScaling, C::NonNegative},
        {"SpawnNumber", E::Byte, &R::SpawnNumber, C::Range, 0, 255},
        {"SpawnNumberAfterEasyTime", E::Byte, &R::SpawnNumberAfterEasyTime, C::Range, 0, 255},
        {"MaxSpawnNumber", E::Byte, &R::MaxSpawnNumber, C::Range, 0, 255},
        {"AltSpawnNumber", E::U64, &R::AltSpawnNumber, C::Range, 0, Max},
        {"InitialIncreaseSpawnNumberEvery", E::Real, &R::InitialIncreaseSpawnNumberEvery, C::Positive},
        {"IncreaseSpawnNumberEvery", E::Real, &R::IncreaseSpawnNumberEvery, C::Positive},
        {"InitialEasyTimeSeconds", E::Real, &R::InitialEasyTimeSeconds, C::NonNegative},
        {"SpawnStrongWaveEverySeconds", E::Real, &R::SpawnStrongWaveEverySeconds, C::Positive},
        {"InitialStrongWaveLastsSeconds", E::Real, &R::InitialStrongWaveLastsSeconds, C::Positive},
        {"StrongWaveLastsAfterLevelUpSeconds", E::Real, &R::StrongWaveLastsAfterLevelUpSeconds, C::Positive},
        {"MaxStrongWaveLastsSeconds", E::Real, &R::MaxStrongWaveLastsSeconds, C::Positive},
        {"IncrementStrongWaveLastsSeconds", E::Real, &R::IncrementStrongWaveLastsSeconds, C::NonNegative},
        {"StrongWaveLastsSeconds", E::Real, &R::StrongWaveLastsSeconds, C::Positive},
        {"InitialStrongSpawnRateSeconds", E::Real, &R::InitialStrongSpawnRateSeconds, C::Positive},
        {"StrongSpawnRateAfterLevelUpSeconds", E::Real, &R::StrongSpawnRateAfterLevelUpSeconds, C::Positive},
        {"MinStrongSpawnRateSeconds", E::Real, &R::MinStrongSpawnRateSeconds, C::Positive},
        {"StrongSpawnRateDecrementSeconds", E::Real, &R::StrongSpawnRateDecrementSeconds, C::NonNegative},
        {"StrongSpawnRateSeconds", E::Real, &R::StrongSpawnRateSeconds, C::Positive},
        {"SpawnBossEverySeconds", E::Real, &R::SpawnBossEverySeconds, C::Positive},
        {"DifficultyIncreaseEverySeconds", E::Real, &R::DifficultyIncreaseEverySeconds, C::Positive},
        {"CurrentLevel", E::Byte, &R::CurrentLevel, C::Range, 1, MaxEnemyLevel},
        {"IncreaseLevelEveryScaling", E::Real, &R::IncreaseLevelEveryScaling, C::Positive},
        {"BonusHealth", E::Real, &R::BonusHealth, C::NonNegative},
        {"CycleResetAmount", E::Real, &R::CycleResetAmount, C::Positive},
        {"MinCycleResetAmount", E::Real, &R::MinCycleResetAmount, C::Positive},
        {"EnemyBonusEveryCarriages", E::Byte, &R::EnemyBonusEveryCarriages, C::Range, 1, 255},
        {"EnemyBonusAmountPerBreakpoint", E::Real, &R::EnemyBonusAmountPerBreakpoint, C::NonNegative},
        {"CarriageCountPenaltyFirstRampUp", E::Byte, &R::CarriageCountPenaltyFirstRampUp, C::Range, 0, 255},
        {"CarriageCountSuperPenaltyStart", E::Byte, &R::CarriageCountSuperPenaltyStart, C::Range, 0, 255},
        {"BossesSpawned", E::U64, &R::BossesSpawned, C::Range, 0, Max},
        {"BonusBaseBossHealthPerBossSpawned", E::Real, &R::BonusBaseBossHealthPerBossSpawned, C::NonNegative},
        {"StrongWaves", E::U64, &R::StrongWaves, C::Range, 0, Max},
        {"BonusBaseStrongHealthPerStrongWaveSpawned", E::Real, &R::BonusBaseStrongHealthPerStrongWaveSpawned,
         C::NonNegative},
        {"ScalingIncrementAmount", E::Real, &R::ScalingIncrementAmount, C::NonNegative},
        {"ScalingIncrementChange", E::Real, &R::ScalingIncrementChange, C::NonNegative},
        {"SuperBossHealthFactor", E::Real, &R::SuperBossHealthFactor, C::NonNegative},
        {"BonusEnemyHealthFactorFromRelics", E::Real, &R::BonusEnemyHealthFactorFromRelics, C::NonNegative},
        {"AddArmorStartingAtSeconds", E::Real, &R::AddArmorStartingAtSeconds, C::Positive},
        {"AddArmorEverySeconds", E::Real, &R::AddArmorEverySeconds, C::Positive},
        {"AddHowMuchArmor", E::Real, &R::AddHowMuchArmor, C::NonNegative},
        {"MaxArmor", E::Real, &R::MaxArmor, C::NonNegative},
        {"Armor", E::Real, &R::Armor, C::NonNegative},
        {"MaxMovementSpeed", E::Real, &R::MaxMovementSpeed, C::NonNegative},
        {"Scaling", E::Real, &R::Scaling, C::NonNegative},
        {"AltSpawnNumberAfterLevelUp", E::Byte, &R::AltSpawnNumberAfterLevelUp, C::Range, 0, 255},
        {"SpawnNumberAfterLevelUp", E::Byte, &R::SpawnNumberAfterLevelUp, C::Range, 0, 255},
        {"_Elapsed", E::Real, &R::_Elapsed, C::NonNegative},
        {"_IsPaused", E::Byte, &R::_IsPaused},
        {"SizeScaling", E::Real, &R::SizeScaling, C::Finite},
        {"_StartTime", E::Real, &R::_StartTime, C::NonNegative},
        {"_OriginalSpawnWaitTime", E::Real, &R::_OriginalSpawnWaitTime, C::Positive},
        {"_NextSpawnIncrease", E::Real, &R::_NextSpawnIncrease, C::NonNegative},
        {"_InitialEasyTimeFlag", E::Byte, &R::_InitialEasyTimeFlag},
        {"_FirstStrongSpawnFlag", E::Byte, &R::_FirstStrongSpawnFlag},
        {"_FirstBossFlag", E::Byte, &R::_FirstBossFlag},
        {"_CurrentDifficultyLevel", E::Byte, &R::_CurrentDifficultyLevel, C::Range, 1, 255},
        {"_AddingArmor", E::Byte, &R::_AddingArmor},
    };
    return fields;
}

// ---- life ----

EndlessModeRunner::EndlessModeRunner() : Engine::Node("EndlessModeRunner") {}

EndlessModeRunner::~EndlessModeRunner() { _RelicsConnection.Disconnect(); }

std::unique_ptr<EndlessModeRunner> EndlessModeRunner::Create() {
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<EndlessModeRunner> runner = layout ? layout->InstantiateAs<EndlessModeRunner>() : nullptr;
    if (!runner) Logger().Error("Failed to build the director from '{}'", LayoutPath);
    else runner->BindTimers();
    return runner;
}

bool EndlessModeRunner::BindTimers() {
    if (_TimersBound) return true;
    for (std::size_t i = 0; i < TimerCount; ++i) {
        _Timers[i] = GetNode<GameTimer>(TimerSpecs[i].name, true);
        if (!_Timers[i].IsValid()) {
            if (!_TimersMissing)
                Logger().Error("The director has no timer '{}'; it needs its layout '{}'", TimerSpecs[i].name, LayoutPath);
            _TimersMissing = true;
            _Timers = {};
            return false;
        }
    }
    using Handler = void (EndlessModeRunner::*)();
    static constexpr std::array<Handler, TimerCount> handlers = {
        &EndlessModeRunner::OnSpawnTimer,
        &EndlessModeRunner::OnScaleTimer,
        &EndlessModeRunner::OnStrongWaveStartTimer,
        &EndlessModeRunner::OnStrongWaveStopTimer,
        &EndlessModeRunner::OnStrongSpawnTimer,
        &EndlessModeRunner::OnBossTimer,
        &EndlessModeRunner::OnDifficultyIncreaseTimer,
        &EndlessModeRunner::OnArmorStartTimer,
        &EndlessModeRunner::OnArmorTimer,
    };
    for (std::size_t i = 0; i < TimerCount; ++i) _Timers[i].Get()->timeout.Connect(this, handlers[i]);
    _TimersBound = true;
    return true;
}

GameTimer* EndlessModeRunner::GetTimer(TimerId id) {
    if (!BindTimers()) return nullptr;
    return _Timers[static_cast<std::size_t>(id)].Get();
}

void EndlessModeRunner::StartTimer(TimerId id, double seconds) {
    if (GameTimer* timer = GetTimer(id)) timer->start(seconds);
    else Logger().Error("The director's timer '{}' is gone", TimerSpecs[static_cast<std::size_t>(id)].name);
}

void EndlessModeRunner::StopTimer(TimerId id) {
    if (GameTimer* timer = GetTimer(id)) timer->stop();
}

void EndlessModeRunner::PauseTimer(TimerId id, bool paused) {
    if (GameTimer* timer = GetTimer(id)) timer->paused = paused;
}

void EndlessModeRunner::EnterTree() {
    BindTimers();
    // The relic bar of the world may be built after the director; follow it from the end of
    // this frame on.
    Engine::CallDeferred([self = Engine::WeakRef<EndlessModeRunner>(this)] {
        EndlessModeRunner* runner = self.Get();
        if (!runner || !runner->IsInsideTree()) return;
        runner->_RelicsConnection.Disconnect();
        RelicManager* relics = Global::Relics();
        if (!relics) {
            Logger().Warn("No relic bar in this world; the relic health factor stays {}",
                          runner->BonusEnemyHealthFactorFromRelics);
            return;
        }
        runner->_RelicsConnection =
            relics->RelicsChanged.Connect(runner, &EndlessModeRunner::RecomputeRelicHealthFactor);
    });
}

void EndlessModeRunner::ExitTree() { _RelicsConnection.Disconnect(); }

void EndlessModeRunner::RecomputeRelicHealthFactor() {
    BonusEnemyHealthFactorFromRelics = DealDevilRelic::IsOwned() ? 1.0 + DealDevilRelic::BonusEnemyHealth : 1.0;
}

// ---- difficulty table ----

const std::map<Difficulty, EndlessModeRunner::DifficultyRow>& EndlessModeRunner::DifficultySettings() {
    using V = Engine::Variant;
    using I = std::int64_t;
    static const std::map<Difficulty, DifficultyRow> table = {
        {Difficulty::Easy,
         {
             {"InitialScaling", V(1.0)},
             {"ScalingIncrement", V(0.0025)},
             {"InitialEasyTimeSeconds", V(45.0)},
             {"InitialStrongWaveLastsSeconds", V(30.0)},
             {"EnemyBonusAmountPerBreakpoint", V(0.0125)},
             {"BonusBaseBossHealthPerBossSpawned", V(50.0)},
             {"BonusBaseStrongHealthPerStrongWaveSpawned", V(7.5)},
             {"ScalingIncrementAmount", V(0.001)},
             {"ScalingIncrementChange", V(0.0001)},
             {"SuperBossHealthFactor", V(2.75)},
             {"AddArmorEverySeconds", V(150.0)},
             {"AddHowMuchArmor", V(0.0025)},
             {"MaxSpawnNumber", V(I{10})},
             {"SpawnNumber", V(I{1})},
         }},
        {Difficulty::Normal,
         {
             {"InitialScaling", V(1.25)},
             {"ScalingIncrement", V(0.006)},
             {"InitialEasyTimeSeconds", V(30.0)},
             {"InitialStrongWaveLastsSeconds", V(60.0)},
             {"EnemyBonusAmountPerBreakpoint", V(0.016)},
             {"BonusBaseBossHealthPerBossSpawned", V(150.0)},
             {"BonusBaseStrongHealthPerStrongWaveSpawned", V(25.0)},
             {"ScalingIncrementAmount", V(0.0025)},
             {"ScalingIncrementChange", V(0.00025)},
             {"SuperBossHealthFactor", V(4.4)},
             {"AddArmorEverySeconds", V(150.0)},
             {"AddHowMuchArmor", V(0.00725)},
             {"MaxSpawnNumber", V(I{10})},
             {"SpawnNumber", V(I{1})},
             {"AltSpawnNumberAfterLevelUp", V(I{2})},
             {"SpawnNumberAfterLevelUp", V(I{10})},
         }},
        {Difficulty::Hard,
         {
             {"InitialScaling", V(2.0)},
             {"ScalingIncrement", V(0.008)},
             {"InitialEasyTimeSeconds", V(22.0)},
             {"InitialStrongWaveLastsSeconds", V(90.0)},
             {"EnemyBonusAmountPerBreakpoint", V(0.0175)},
             {"BonusBaseBossHealthPerBossSpawned", V(300.0)},
             {"BonusBaseStrongHealthPerStrongWaveSpawned", V(66.0)},
             {"ScalingIncrementAmount", V(0.005)},
             {"ScalingIncrementChange", V(0.0015)},
             {"SuperBossHealthFactor", V(7.0)},
             {"AddArmorEverySeconds", V(150.0)},
             {"AddHowMuchArmor", V(0.018)},
             {"MaxSpawnNumber", V(I{10})},
             {"SpawnNumber", V(I{1})},
             {"AltSpawnNumberAfterLevelUp", V(I{5})},
             {"SpawnNumberAfterLevelUp", V(I{10})},
             {"StrongWaveLastsAfterLevelUpSeconds", V(150.0)},
             {"StrongSpawnRateAfterLevelUpSeconds", V(0.5)},
             {"MaxArmor", V(0.75)},
         }},
        {Difficulty::Insane,
         {
             {"InitialScaling", V(3.75)},
             {"ScalingIncrement", V(0.01)},
             {"InitialEasyTimeSeconds", V(5.0)},
             {"InitialStrongWaveLastsSeconds", V(120.0)},
             {"EnemyBonusAmountPerBreakpoint", V(0.05)},
             {"BonusBaseBossHealthPerBossSpawned", V(500.0)},
             {"BonusBaseStrongHealthPerStrongWaveSpawned", V(100.0)},
             {"ScalingIncrementAmount", V(0.01)},
             {"ScalingIncrementChange", V(0.003)},
             {"SuperBossHealthFactor", V(10.0)},
             {"AddArmorEverySeconds", V(150.0)},
             {"AddHowMuchArmor", V(0.05)},
             {"MaxSpawnNumber", V(I{20})},
             {"SpawnNumber", V(I{2})},
             {"AltSpawnNumberAfterLevelUp", V(I{5})},
             {"SpawnNumberAfterLevelUp", V(I{20})},
             {"StrongWaveLastsAfterLevelUpSeconds", V(150.0)},
             {"StrongSpawnRateAfterLevelUpSeconds", V(0.5)},
             {"MaxArmor", V(0.999)},
             {"SpawnNumberAfterEasyTime", V(I{5})},
         }},
        {Difficulty::Impossible, {}},
    };
    return table;
}

EndlessModeRunner::DifficultyRow EndlessModeRunner::EffectiveDifficultyRow(Difficulty difficulty) {
    const auto& table = DifficultySettings();
    const DifficultyRow& normal = table.at(Difficulty::Normal);
    const auto found = table.find(difficulty);
    DifficultyRow row = found != table.end() ? found->second : normal;
    for (const auto& entry : normal)
        if (!RowHas(row, entry.first)) row.push_back(entry);
    return row;
}

void EndlessModeRunner::ApplyDifficultyRow(Difficulty difficulty, const DifficultyRow& row) {
    if (Log::IsEnabled(Log::Level::Info)) {
        std::vector<std::pair<std::string, RowValueText>> shown;
        shown.reserve(row.size());
        for (const auto& [key, value] : row) shown.emplace_back(key, RowValueText{value});
        Logger().Info("Difficulty set to {}: {}", Global::DifficultyToString(difficulty), ToText(shown));
    }
    for (const auto& [key, value] : row) {
        const NamedField* field = FindField(key);
        if (!field) {
            Logger().Error("Configuration error: difficulty setting '{}' is not a valid configuration setting!", key);
            continue;
        }
        std::visit(
            [&](auto member) {
                using T = std::remove_reference_t<decltype(this->*member)>;
                if constexpr (std::is_same_v<T, double>) this->*member = Engine::VariantToDouble(value);
                else this->*member = static_cast<std::int64_t>(std::llround(Engine::VariantToDouble(value)));
            },
            field->member);
    }
    if (!RowHas(row, "StrongWaveLastsAfterLevelUpSeconds")) StrongWaveLastsAfterLevelUpSeconds = InitialStrongWaveLastsSeconds;
    if (!RowHas(row, "StrongSpawnRateAfterLevelUpSeconds")) StrongSpawnRateAfterLevelUpSeconds = InitialStrongSpawnRateSeconds;
}

// ---- run ----

void EndlessModeRunner::Start(Difficulty difficulty) {
    ApplyDifficultyRow(difficulty, EffectiveDifficultyRow(difficulty));

    _StartTime = static_cast<double>(Engine::Clock::TicksMsec()) * 1000.0;
    _IsPaused = false;
    _Elapsed = 0.0;
    SetTimeToSpawn(InitialSpawnTimeSeconds);
    _OriginalSpawnWaitTime = _SpawnWaitTime;
    StrongWaveLastsSeconds = InitialStrongWaveLastsSeconds;
    Scaling = InitialScaling;
    StayAtMinTimer = 0.0;
    StayAtResetTimer = 0.0;
    Armor = 0.0;
    CurrentLevel = 1;
    _AddingArmor = false;
    SetProcess(true);

    if (BindTimers()) {
        for (std::size_t i = 0; i < TimerCount; ++i) PauseTimer(static_cast<TimerId>(i), false);
        StartTimer(TimerId::Spawn, _SpawnWaitTime);
        StartTimer(TimerId::Scale, _ScaleWaitTime);
        StartTimer(TimerId::StrongWaveStart, SpawnStrongWaveEverySeconds);
        StartTimer(TimerId::Boss, SpawnBossEverySeconds);
        StartTimer(TimerId::DifficultyIncrease, DifficultyIncreaseEverySeconds);
        StartTimer(TimerId::ArmorStart, AddArmorStartingAtSeconds);
    }

    // The first batch comes at the end of this frame; later ones follow the spawn timer. A
    // continued run reads its director state in the same frame and brings no first batch.
    const std::uint64_t serial = ++_StartSerial;
    Engine::CallDeferred([self = Engine::WeakRef<EndlessModeRunner>(this), serial] {
        if (EndlessModeRunner* runner = self.Get(); runner && runner->_StartSerial == serial) runner->SpawnTimeout.Emit();
    });
}

void EndlessModeRunner::SetTimersPaused(bool paused) {
    if (!BindTimers()) return;
    for (TimerId id : {TimerId::Spawn, TimerId::Scale, TimerId::StrongWaveStart, TimerId::Boss,
                       TimerId::DifficultyIncrease, TimerId::StrongSpawn})
        PauseTimer(id, paused);
    PauseTimer(_AddingArmor ? TimerId::Armor : TimerId::ArmorStart, paused);
    // The strong-wave stop timer keeps running, so a wave under way still ends on time.
}

void EndlessModeRunner::Pause() {
    SetTimersPaused(true);
    _IsPaused = true;
}

void EndlessModeRunner::Resume() {
    SetTimersPaused(false);
    _IsPaused = false;
}

void EndlessModeRunner::SetTimeToSpawn(double seconds) {
    _SpawnWaitTime = seconds;
    if (GameTimer* timer = GetTimer(TimerId::Spawn)) timer->wait_time = seconds;
}

void EndlessModeRunner::Process(double delta) {
    if (_IsPaused) return;
    _Elapsed += delta;

    if (!_InitialEasyTimeFlag && _Elapsed > InitialEasyTimeSeconds) {
        _InitialEasyTimeFlag = true;
        SetTimeToSpawn(_OriginalSpawnWaitTime * 0.8);
        SpawnNumber = SpawnNumberAfterEasyTime;
    }

    if (_SpawnWaitTime <= MinSpawnTimerSeconds) {
        SetTimeToSpawn(MinSpawnTimerSeconds);
        StayAtMinTimer += delta;
        if (StayAtMinTimer >= StayAtMinForSeconds) CycleReset();
    }

    if (StayAtResetTimer > 0.0) StayAtResetTimer = std::max(0.0, StayAtResetTimer - delta);
}

void EndlessModeRunner::CycleReset() {
    SetTimeToSpawn(CycleResetAmount);
    StayAtResetTimer = StayAtResetForSeconds;
    StayAtMinTimer = 0.0;
    StayAtMinForSeconds += 30.0;
    SpawnNumber = MaxSpawnNumber;
    AltSpawnNumber = std::min<std::int64_t>(1, MaxAltSpawnNumber);
    Scaling += 1.0;
    CheckLevel();
    if (NearlyEqual(IncreaseSpawnNumberEvery, InitialIncreaseSpawnNumberEvery)) IncreaseSpawnNumberEvery /= 2.0;
}

void EndlessModeRunner::CheckLevel() {
    while (CurrentLevel < MaxEnemyLevel && Scaling >= IncreaseLevelEveryScaling * static_cast<double>(CurrentLevel)) {
        ++CurrentLevel;
        StrongSpawnRateSeconds = StrongSpawnRateAfterLevelUpSeconds;
        StrongWaveLastsSeconds = StrongWaveLastsAfterLevelUpSeconds;
        AltSpawnNumber = AltSpawnNumberAfterLevelUp;
        SpawnNumber = SpawnNumberAfterLevelUp;
        LevelIncreased.Emit(CurrentLevel);
    }
}

void EndlessModeRunner::OnSpawnTimer() { SpawnTimeout.Emit(); }

void EndlessModeRunner::OnScaleTimer() {
    Scaling += ScalingIncrement;
    SizeScaling = Scaling - 10.0 * static_cast<double>(CurrentLevel - 1);
    CheckLevel();
    if (!NearlyZero(StayAtResetTimer)) return;
    double period = _SpawnWaitTime - SpawnTimerDecrement;
    _NextSpawnIncrease -= SpawnTimerDecrement;
    if (_NextSpawnIncrease <= 0.0) {
        _NextSpawnIncrease = IncreaseSpawnNumberEvery;
        SpawnNumber = std::min(SpawnNumber + 1, MaxSpawnNumber);
    }
    if (period < MinSpawnTimerSeconds) period = MinSpawnTimerSeconds;
    SetTimeToSpawn(period);
}

void EndlessModeRunner::OnStrongWaveStartTimer() {
    ++StrongWaves;
    double rate = StrongSpawnRateSeconds;
    if (!_FirstStrongSpawnFlag) {
        rate *= FirstWaveFactor(GameScene::GetDifficulty());
        _FirstStrongSpawnFlag = true;
    }
    StartTimer(TimerId::StrongSpawn, rate);
    StartTimer(TimerId::StrongWaveStop, StrongWaveLastsSeconds);
    StrongWaveLastsSeconds = std::min(MaxStrongWaveLastsSeconds, StrongWaveLastsSeconds + IncrementStrongWaveLastsSeconds);
    StrongSpawnRateSeconds = std::max(MinStrongSpawnRateSeconds, StrongSpawnRateSeconds - StrongSpawnRateDecrementSeconds);
}

void EndlessModeRunner::OnStrongWaveStopTimer() { StopTimer(TimerId::StrongSpawn); }

void EndlessModeRunner::OnStrongSpawnTimer() { StrongSpawnTimeout.Emit(); }

void EndlessModeRunner::OnBossTimer() {
    Logger().Debug("_BossTimerTimeout");
    const bool first = !_FirstBossFlag;
    const double scaling = Scaling;
    if (first) Scaling *= FirstBossFactor(GameScene::GetDifficulty());
    ++BossesSpawned;
    // The match spawns and scales the boss before the emission returns.
    BossSpawnTimeout.Emit();
    if (first) {
        Scaling = scaling;
        _FirstBossFlag = true;
    }
}

void EndlessModeRunner::OnDifficultyIncreaseTimer() {
    ScalingIncrement += ScalingIncrementAmount;
    ScalingIncrementAmount += ScalingIncrementChange;
    BonusHealth += 5.0 * (1.0 + ScalingIncrement);
    StayAtMinForSeconds += 30.0;
    BonusBaseBossHealthPerBossSpawned += 25.0 * (1.0 + ScalingIncrement);
    CycleResetAmount = std::max(CycleResetAmount - 0.1, MinCycleResetAmount);
    ++_CurrentDifficultyLevel;
    Logger().Info("Difficulty increased: ScalingIncrement={:.4f}, BonusHealth={:.2f}, StayAtMinForSeconds={}, "
                  "ScalingIncrementAmount={:.4f}",
                  ScalingIncrement, BonusHealth, static_cast<std::int64_t>(StayAtMinForSeconds), ScalingIncrementAmount);
}

void EndlessModeRunner::OnArmorStartTimer() {
    _AddingArmor = true;
    StartTimer(TimerId::Armor, AddArmorEverySeconds);
}

void EndlessModeRunner::OnArmorTimer() {
    Armor = std::min(Armor + AddHowMuchArmor, MaxArmor);
    Logger().Debug("Armor increased to {:.2f}%", Armor * 100.0);
}

// ---- scaling ----

int EndlessModeRunner::CurrentCarriageCount() const {
    const Train* train = Global::Player();
    return train ? std::max(train->CarriageCount(), 0) : 0;
}

std::pair<double, double> EndlessModeRunner::CarriagePressure(int carriages) const {
    const std::int64_t every = std::max<std::int64_t>(EnemyBonusEveryCarriages, 1);
    const double bonus = EnemyBonusAmountPerBreakpoint * static_cast<double>(carriages / every);
    const std::int64_t harshFrom = Train::c_MaxCarriageCount - CarriageCountPenaltyFirstRampUp;
    const double harshness = carriages >= harshFrom ? std::pow(1.35, static_cast<double>(carriages - harshFrom)) : 1.0;
    return {bonus, harshness};
}

std::pair<float, float> EndlessModeRunner::GetCurrentEnemyBonusFromCarriageCount() {
    const int carriages = CurrentCarriageCount();
    if (carriages != _CachedCarriageCount) {
        const auto [bonus, harshness] = CarriagePressure(carriages);
        _CachedCarriageBonus = {static_cast<float>(bonus), static_cast<float>(harshness)};
        _CachedCarriageCount = carriages;
    }
    return _CachedCarriageBonus;
}

void EndlessModeRunner::ApplyScaling(Creature& creature, double overrideScaling) {
    double s = overrideScaling > 0.001 ? overrideScaling : Scaling;
    const auto [bonus, harshness] = CarriagePressure(CurrentCarriageCount());
    double d = s * (1.0 + bonus);
    s *= 1.0 + bonus * harshness;
    double v = 0.0;
    double m = 0.0;

    switch (creature.Type) {
        case CreatureType::Strong:
            s *= 1.2;
            m = (creature.MaxHealth + BonusHealth +
                 BonusBaseStrongHealthPerStrongWaveSpawned * static_cast<double>(StrongWaves)) *
                s;
            break;
        case CreatureType::Boss: {
            s *= 1.33 + 0.33 * static_cast<double>(_CurrentDifficultyLevel);
            const Difficulty difficulty = GameScene::GetDifficulty();
            double perBoss = BonusBaseBossHealthPerBossSpawned;
            if (BossesSpawned > 1) perBoss *= BossHealthFactor(creature.BossType, difficulty);
            m = (creature.MaxHealth + BonusHealth + perBoss * static_cast<double>(BossesSpawned)) * s;
            const double unboosted = m;
            if (GameVars::ElapsedTimeSeconds >= LateGameStartSeconds) {
                const double t = GameVars::ElapsedTimeSeconds - LateGameStartSeconds;
                const LateGameDivisors divisors = LateGameDivisorsFor(difficulty);
                m *= 1.0 + t / divisors.health;
                d += t / divisors.damage;
                v = t / divisors.speed;
            }
            const std::int64_t every = GameVars::SuperBossEveryBossSpawns;
            creature.IsSuperBoss = BossesSpawned > 0 && every > 0 && BossesSpawned % every == 0;
            if (creature.IsSuperBoss) std::tie(m, d) = ApplySuperBossScaling(creature, m, d);
            creature.BonusBossHealth = m - unboosted;
            break;
        }
        default: m = (creature.MaxHealth + BonusHealth) * s; break;
    }

    m *= BonusEnemyHealthFactorFromRelics;
    if (!(m > 0.0)) {
        Logger().Error("Tried to set new max health <= 0.0! {:.2f}", m);
        m = static_cast<double>(Global::IntMaxValue);
    }

    creature.SetMaxHealth(m);
    creature.Damage += std::round(d * 1.2);
    creature.MoveSpeed += std::min(5.0 * s + v, MaxMovementSpeed);
    creature.SetScale(Scaling, s, std::numeric_limits<double>::infinity(), CurrentLevel);
    creature.SetArmor(creature.GetArmor() + Armor);
}

std::pair<double, double> EndlessModeRunner::ApplySuperBossScaling(const Creature& boss, double maxHealth,
                                                                   double damageScaling) const {
    if (boss.Type != CreatureType::Boss)
        Logger().Error("ApplySuperBossScaling: '{}' is not a boss", boss.DisplayName());
    const std::int64_t every = GameVars::SuperBossEveryBossSpawns;
    const double r = every > 0 ? static_cast<double>(BossesSpawned) / static_cast<double>(every) : 0.0;
    const double health = maxHealth * SuperBossHealthFactor * r;
    const double damage = damageScaling + damageScaling * 0.25 * r;
    Logger().Info("SUPER BOSS: {} (max_health={:.2f}, damage_scaling={:.2f})", boss.DisplayName(), health, damage);
    return {health, damage};
}

// ---- save block ----

void EndlessModeRunner::SaveState(Engine::BinaryWriter& file) {
    for (const SaveField& field : SaveFields()) {
        std::visit(
            [&](auto member) {
                using T = std::remove_reference_t<decltype(this->*member)>;
                const T value = this->*member;
                if constexpr (std::is_same_v<T, double>) {
                    GameSaveFields::WriteReal(file, value);
                } else if constexpr (std::is_same_v<T, bool>) {
                    file.WriteBool(value);
                } else if (field.encoding == SaveField::Encoding::Byte) {
                    // A count past 255 stays at 255 rather than wrapping to a small number.
                    GameSaveFields::WriteU8Clamped(file, value, field.name);
                } else {
                    file.WriteU64(static_cast<std::uint64_t>(std::max<std::int64_t>(value, 0)));
                }
            },
            field.member);
    }
    for (std::size_t i = 0; i < TimerCount; ++i) {
        if (const GameTimer* timer = GetTimer(static_cast<TimerId>(i))) {
            timer->save_state(file);
        } else {
            GameTimer stopped(TimerSpecs[i].name);
            stopped.save_state(file);
        }
    }
    for (std::uint32_t bits : _ReservedReals) file.WriteU32(bits);
    for (std::uint64_t value : _ReservedInts) file.WriteU64(value);
}

Engine::ErrorCode EndlessModeRunner::LoadState(Engine::BinaryReader& file) {
    // Read the whole block first; a block cut short changes nothing.
    const auto& fields = SaveFields();
    struct Staged {
        double real = 0.0;
        std::uint64_t whole = 0;
    };
    std::vector<Staged> staged(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        switch (fields[i].encoding) {
            case SaveField::Encoding::Real: staged[i].real = GameSaveFields::ReadReal(file); break;
            case SaveField::Encoding::Byte: staged[i].whole = file.ReadU8(); break;
            case SaveField::Encoding::U64: staged[i].whole = file.ReadU64(); break;
        }
    }
    std::array<std::vector<std::uint8_t>, TimerCount> timerRecords;
    for (auto& record : timerRecords) record = file.ReadBytes(GameTimer::StateRecordSize);
    std::array<std::uint32_t, 5> reservedReals{};
    std::array<std::uint64_t, 5> reservedInts{};
    for (std::uint32_t& bits : reservedReals) bits = file.ReadU32();
    for (std::uint64_t& value : reservedInts) value = file.ReadU64();
    if (file.HasFailed()) {
        Logger().Error("LoadState: the director's block is cut short ({})", Log::ErrorCodeToString(file.GetError()));
        return Engine::ErrorCode::InvalidData;
    }

    for (std::size_t i = 0; i < fields.size(); ++i) {
        const SaveField& field = fields[i];
        std::visit(
            [&](auto member) {
                using T = std::remove_reference_t<decltype(this->*member)>;
                if constexpr (std::is_same_v<T, double>) {
                    const double value = staged[i].real;
                    bool ok = std::isfinite(value);
                    if (field.check == SaveField::Check::NonNegative) ok = ok && value >= 0.0;
                    if (field.check == SaveField::Check::Positive) ok = ok && value > 0.0;
                    if (field.check == SaveField::Check::Any) ok = true;
                    if (!ok) {
                        Logger().Error("LoadState: {} = {} is not a valid value; keeping {}", field.name, value,
                                       this->*member);
                        return;
                    }
                    this->*member = value;
                } else if constexpr (std::is_same_v<T, bool>) {
                    this->*member = staged[i].whole != 0;
                } else {
                    const std::uint64_t raw = staged[i].whole;
                    const bool ok = raw <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) &&
                                    static_cast<std::int64_t>(raw) >= field.min &&
                                    static_cast<std::int64_t>(raw) <= field.max;
                    if (!ok) {
                        Logger().Error("LoadState: {} = {} is not a valid value; keeping {}", field.name, raw,
                                       this->*member);
                        return;
                    }
                    this->*member = static_cast<std::int64_t>(raw);
                }
            },
            field.member);
    }

    for (std::size_t i = 0; i < TimerCount; ++i) {
        Engine::BinaryReader record(std::move(timerRecords[i]));
        // A refused record is logged and leaves the timer as Start set it.
        if (GameTimer* timer = GetTimer(static_cast<TimerId>(i))) timer->load_state(record);
    }
    _ReservedReals = reservedReals;
    _ReservedInts = reservedInts;

    // The block holds no spawn period; the spawn timer's saved period is the one in force.
    double period = InitialSpawnTimeSeconds;
    if (const GameTimer* spawn = GetTimer(TimerId::Spawn); spawn && spawn->wait_time > 0.0) period = spawn->wait_time;
    SetTimeToSpawn(std::max(period, MinSpawnTimerSeconds));
    _CachedCarriageCount = -1;
    ++_StartSerial; // the saved run's field is already there: no first batch
    return Engine::ErrorCode::Ok;
}
