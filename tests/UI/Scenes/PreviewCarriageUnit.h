// Test helper: a stand-in weapon unit whose numbers grow with its star level and whose
// effects take an opacity, put in place of a kind's unit for the life of a ScopedPreviewUnit,
// so that the carriage popup has statistics to show while the real kinds keep bare units.
#pragma once

#include <memory>
#include <string>

#include "Engine/Resources/Layout.h"
#include "GameObjects/Train/CarriageDetails.h"
#include "GameObjects/Train/CarriageUnit.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Global.h"
#include "Global/Loader.h"

class PreviewUnit : public CarriageUnit {
public:
    PreviewUnit() : CarriageUnit("PreviewUnit") {}
    void ApplyStarLevelScaling(std::int64_t star_level) override { _Star = star_level; }
    void FillDetails(CarriageDetails& details) const override {
        details.Damage = 4.0 * double(_Star);
        details.AttackSpeed = 2.0;
        details.MinRange = 0.0;
        details.MaxRange = 440.0 + 10.0 * double(_Star);
    }
    bool IsEffectOpacityConfigurable() const override { return true; }
    CustomDataFields GetCustomDataFields() const override {
        return {{"UI_ATKSPD_LABEL", std::string("steady")}, {"UI_CARD_GOLD_CAP", LargeNumber::from_int(3 * _Star)}};
    }

private:
    std::int64_t _Star = 1;
};

// The kind's unit is a PreviewUnit while the object lives.
class ScopedPreviewUnit {
public:
    explicit ScopedPreviewUnit(const std::string& key) : _Path(TrainDb::LayoutPath(key)), _Old(Engine::LayoutRegistry::Get().Make(_Path)) {
        Engine::LayoutRegistry::Get().Register(_Path, [] { return std::make_unique<PreviewUnit>(); });
        Global::Resources().UnloadResource(_Path);
    }
    ~ScopedPreviewUnit() {
        Engine::LayoutRegistry::Get().Register(_Path, [old = _Old] { return old->Instantiate(); });
        Global::Resources().UnloadResource(_Path);
    }
    ScopedPreviewUnit(const ScopedPreviewUnit&) = delete;
    ScopedPreviewUnit& operator=(const ScopedPreviewUnit&) = delete;

private:
    std::string _Path;
    std::shared_ptr<Engine::Layout> _Old;
};

