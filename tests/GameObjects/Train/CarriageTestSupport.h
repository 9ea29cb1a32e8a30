// Test helpers for carriages: a unit that reports given counters and records what its shell
// asks of it, a layout path that builds one, and a scoped replacement of a kind's unit layout.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Engine/Resources/Layout.h"
#include "GameObjects/Train/CarriageUnit.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Global.h"
#include "Global/Loader.h"

namespace CarriageTest {

class RecordingUnit : public CarriageUnit {
public:
    RecordingUnit() : CarriageUnit("RecordingUnit") { ++Alive; }
    ~RecordingUnit() override { --Alive; }

    // Both counters are shared by all recording units and nothing here resets them. Entered only
    // grows, so compare it with a reading taken earlier in the test.
    static inline int Alive = 0;
    static inline int Entered = 0;

    int scalings = 0;
    std::int64_t scaled_to = 0;
    int stats_calls = 0;
    std::string stats_key;
    AttackRecord stats;
    std::int64_t kills = 0;
    std::int64_t boss_kills = 0;
    LargeNumber money;
    // False makes GetWeaponMergeState answer nullopt, as a unit without a weapon; merge itself is
    // still stored.
    bool weapon = true;
    WeaponMergeState merge;
    int merge_sets = 0;

    void SetAttackStats(const std::string& key, const AttackRecord& record) override {
        ++stats_calls;
        stats_key = key;
        stats = record;
    }
    void ApplyStarLevelScaling(std::int64_t star_level) override {
        ++scalings;
        scaled_to = star_level;
    }
    std::int64_t Kills() const override { return kills; }
    void SetKills(std::int64_t value) override { kills = value; }
    std::int64_t BossKills() const override { return boss_kills; }
    void SetBossKills(std::int64_t value) override { boss_kills = value; }
    LargeNumber MoneyGenerated() const override { return money; }
    void SetMoneyGenerated(const LargeNumber& value) override { money = value; }
    std::optional<WeaponMergeState> GetWeaponMergeState() const override {
        return weapon ? std::optional<WeaponMergeState>(merge) : std::nullopt;
    }
    void SetWeaponMergeState(const WeaponMergeState& state) override {
        merge = state;
        ++merge_sets;
    }

protected:
    void EnterTree() override {
        ++Entered;
        CarriageUnit::EnterTree();
    }
};

inline constexpr const char* RecordingUnitPath = "Tests/RecordingCarriageUnit";

inline void RegisterRecordingUnit() {
    Engine::LayoutRegistry::Get().Register(RecordingUnitPath, [] { return std::make_unique<RecordingUnit>(); });
}

// A catalogue row whose unit is a recording unit.
inline TrainDb::CarriageRow RecordingRow(const std::string& key) {
    RegisterRecordingUnit();
    // Works on a copy, so the catalogue's own row keeps its TopScene. The look-up is dereferenced
    // unchecked: the key must exist.
    TrainDb::CarriageRow row = *TrainDb::FindCarriage(key);
    row.TopScene = RecordingUnitPath;
    return row;
}

// A shell loaded from a row, as the catalogue makes it.
inline std::unique_ptr<TrainCarriage> MakeShell(const TrainDb::CarriageRow& row, std::int64_t star_level = 1) {
    auto shell = TrainDb::TrainCarriageScene()->InstantiateAs<TrainCarriage>();
    shell->LoadData(row);
    // Above star one the row is loaded a second time with the star set, and only then scaled. A
    // star of one or less leaves StarLevel alone and scales nothing here.
    if (star_level > 1) {
        shell->StarLevel = star_level;
        shell->LoadData(row);
        shell->ApplyStarLevelScaling(false);
    }
    return shell;
}

// The cast is unchecked: the shell must come from a RecordingRow or be made under a
// ScopedRecordingLayout.
inline RecordingUnit* UnitOf(const TrainCarriage& shell) { return static_cast<RecordingUnit*>(shell.TopNode()); }

// Makes a kind's unit layout a recording unit for the life of the object.
class ScopedRecordingLayout {
public:
    // The old layout is fetched before the body registers the new one. _Old reads _Path, so _Path
    // must stay declared first.
    explicit ScopedRecordingLayout(std::string key) : _Path(TrainDb::LayoutPath(key)), _Old(Engine::LayoutRegistry::Get().Make(_Path)) {
        Engine::LayoutRegistry::Get().Register(_Path, [] { return std::make_unique<RecordingUnit>(); });
        Global::Resources().UnloadResource(_Path);
    }
    ~ScopedRecordingLayout() {
        // The lambda keeps its own share of the old layout, which therefore outlives this object.
        Engine::LayoutRegistry::Get().Register(_Path, [old = _Old] { return old->Instantiate(); });
        Global::Resources().UnloadResource(_Path);
    }
    ScopedRecordingLayout(const ScopedRecordingLayout&) = delete;
    ScopedRecordingLayout& operator=(const ScopedRecordingLayout&) = delete;

private:
    std::string _Path;
    std::shared_ptr<Engine::Layout> _Old;
};

} // namespace CarriageTest
