// Test support for the relic framework: a probe kind that records its hooks, a relic bar in a
// scene tree published as the current world's bar, and the record of the bar's signals in
// order beside the hooks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/SceneTree.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainDb.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Train/CarriageUnit.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Rand.h"
#include "Global/Relics/RelicDb.h"
#include "Global/Relics/RelicManager.h"
#include "Global/Upgrades/EliteUpgrades.h"
#include "Global/Upgrades/Upgrades.h"

// Writes "<hook> <key>" into the shared record; OnAcquired also notes the selected carriage.
class ProbeRelic : public Relic {
public:
    explicit ProbeRelic(std::vector<std::string>* events) : _Events(events) {}
    void OnAcquired() override { Note("OnAcquired " + Key + (SelectedCarriage.empty() ? "" : " carriage=" + SelectedCarriage)); }
    void OnLost() override { Note("OnLost " + Key); }
    void OnCountIncreased() override { Note("OnCountIncreased " + Key); }
    void OnCountDecreased() override { Note("OnCountDecreased " + Key); }

private:
    void Note(std::string text) {
        if (_Events) _Events->push_back(std::move(text));
    }
    std::vector<std::string>* _Events;
};

// A unit that earns money, standing in for the money kinds' own units.
class EarningUnit : public CarriageUnit {
public:
    EarningUnit() : CarriageUnit("EarningUnit") {}
    bool GeneratesMoney() const override { return true; }
};

class RelicWorld {
public:
    explicit RelicWorld(std::vector<std::string> probed = {}) : _Probed(std::move(probed)) {
        Engine::Deferred::Restart();
        Engine::RandomGenerator::Global().SetSeed(34);
        Rand::Init(34);
        TrainDb::NewGame();
        Upgrades::NewGame();
        EliteUpgrades::NewGame();
        for (const std::string& key : _Probed)
            RelicDb::SetKindFactory(key, [this] { return std::make_unique<ProbeRelic>(&events); });
        tree = std::make_unique<Engine::SceneTree>();
        bar = tree->GetRoot()->AddNew<RelicManager>();
        Global::SetRelics(bar);
        Listen(*bar);
    }
    ~RelicWorld() {
        Global::SetRelics(nullptr);
        Global::SetPlayer(nullptr);
        tree.reset();
        if (_OldEarningLayout) {
            Engine::LayoutRegistry::Get().Register(TrainDb::LayoutPath("income"),
                                                   [old = _OldEarningLayout] { return old->Instantiate(); });
            Global::Resources().UnloadResource(TrainDb::LayoutPath("income"));
        }
        for (const std::string& key : _Probed) RelicDb::SetKindFactory(key, nullptr);
        TrainDb::NewGame();
        Upgrades::NewGame();
        EliteUpgrades::NewGame();
    }
    RelicWorld(const RelicWorld&) = delete;
    RelicWorld& operator=(const RelicWorld&) = delete;

    // The bar's signals go into the same record as the hooks.
    void Listen(RelicManager& manager) {
        manager.RelicAdded.Connect([this](Relic* r) { events.push_back("RelicAdded " + r->Key); });
        manager.RelicRemoved.Connect([this](Relic* r) { events.push_back("RelicRemoved " + r->Key); });
        manager.RelicsChanged.Connect([this] { events.push_back("RelicsChanged"); });
    }
    void Frame() { tree->Step(1.0 / 60.0); }
    // Puts an earning carriage of the "income" kind on the train.
    bool AddEarningCarriage() {
        const std::string path = TrainDb::LayoutPath("income");
        if (!_OldEarningLayout) _OldEarningLayout = Engine::LayoutRegistry::Get().Make(path);
        Engine::LayoutRegistry::Get().Register(path, [] { return std::make_unique<EarningUnit>(); });
        Global::Resources().UnloadResource(path);
        return train && train->Insert(-1, TrainDb::CreateCarriage("income"), false, false);
    }
    // A train in the world (Global::Player()), engine only.
    Train* MakeTrain() {
        train = static_cast<Train*>(tree->GetRoot()->AddChild(TrainDb::RandomTrain()));
        return train;
    }
    std::vector<std::string> Take() { return std::exchange(events, {}); }

    std::vector<std::string> events;
    std::unique_ptr<Engine::SceneTree> tree;
    RelicManager* bar = nullptr;
    Train* train = nullptr;

private:
    std::vector<std::string> _Probed;
    std::shared_ptr<Engine::Layout> _OldEarningLayout;
};
