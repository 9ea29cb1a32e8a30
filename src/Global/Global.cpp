#include "Global/Global.h"

#include <cmath>
#include <optional>

#include "Engine/Core/SceneTree.h"
#include "Util/BossTag.h"
#include "GameObjects/Creatures/CreatureDb.h"
#include "GameObjects/Items/PowerUps.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/GameVars.h"
#include "Global/Upgrades/EliteUpgrades.h"
#include "Global/Upgrades/Upgrades.h"
#include "Engine/Input/InputMap.h"
#include "Global/DefaultInputMap.h"
#include "Global/GameConfig.h"
#include "Global/InputConfig.h"
#include "Global/Loader.h"
#include "Global/MetaData.h"
#include "Engine/Translation/TranslationServer.h"
#include "Global/Relics/RelicManager.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/Effects/DamageReportManager.h"

namespace {
// Weak handles of the current world's shared objects.
struct WorldObjects {
    std::weak_ptr<Engine::ObjectLife> gameState, player, relics, reports;
    void* gameStatePtr = nullptr;
    void* playerPtr = nullptr;
    void* relicsPtr = nullptr;
    void* reportsPtr = nullptr;
};
WorldObjects& World() {
    static WorldObjects world;
    return world;
}

template <class T>
T* Read(const std::weak_ptr<Engine::ObjectLife>& life, void* ptr) {
    const auto l = life.lock();
    return l && l->alive ? static_cast<T*>(ptr) : nullptr;
}

void Write(std::weak_ptr<Engine::ObjectLife>& life, void*& slot, const Engine::Object* object, void* ptr) {
    life = object ? object->GetLife() : std::weak_ptr<Engine::ObjectLife>{};
    slot = object ? ptr : nullptr;
}
} // namespace

const LargeNumber& Global::IntMaxValueLargeNumber() {
    static const LargeNumber value = LargeNumber::from_int(IntMaxValue, false);
    return value;
}

namespace {
// The cap is never changed in place; a new exponent replaces the whole number.
std::optional<LargeNumber>& GoldCap() {
    static std::optional<LargeNumber> cap;
    return cap;
}
} // namespace

const LargeNumber& Global::GoldMaxValue() {
    IntMaxValueLargeNumber(); // creation order: the limit first
    auto& cap = GoldCap();
    if (!cap) cap.emplace(LargeNumber::from_exponent(99, 9, false));
    return *cap;
}

void Global::SetGoldMaxExponent(int exponent) { GoldCap().emplace(LargeNumber::from_exponent(exponent, 9, false)); }

Global& Global::Signals() {
    GoldMaxValue();
    static Global instance;
    return instance;
}

GameConfig& Global::Config() {
    Signals();
    static GameConfig config;
    return config;
}

namespace {
// The bindings take their defaults from the project's input map, so it is filled first.
InputConfig& MakeInputs() {
    DefaultInputMap::Install(Engine::InputMap::Get());
    static InputConfig inputs(Engine::InputMap::Get());
    return inputs;
}
} // namespace

InputConfig& Global::Inputs() {
    Config();
    static InputConfig& inputs = MakeInputs();
    return inputs;
}

Loader& Global::Resources() {
    Inputs();
    // The shell attaches the cache to the tree; it stays alive for the whole process, so the
    // tree only borrows it.
    static Loader* loader = [] {
        auto* l = new Loader();
        l->SetPooled(true);
        return l;
    }();
    return *loader;
}

MetaData& Global::Meta() {
    Resources();
    static MetaData meta;
    return meta;
}

// Always the profile's own seen-file, never a second object.
SeenFile& Global::Seen() { return Meta().Seen; }

void Global::SetGameSpeed(double speed) {
    if (!std::isfinite(speed)) speed = 1.0;
    speed = std::clamp(speed, 0.01, 15.0);
    if (Engine::SceneTree* tree = Engine::SceneTree::Instance()) tree->SetTimeScale(speed);
    Signals().GameSpeedChanged.Emit();
}

double Global::GetGameSpeed() {
    const Engine::SceneTree* tree = Engine::SceneTree::Instance();
    return tree ? tree->GetTimeScale() : 1.0;
}

GameScene* Global::GameState() { return Read<GameScene>(World().gameState, World().gameStatePtr); }
void Global::SetGameState(GameScene* scene) { Write(World().gameState, World().gameStatePtr, scene, scene); }
Train* Global::Player() { return Read<Train>(World().player, World().playerPtr); }
void Global::SetPlayer(Train* train) { Write(World().player, World().playerPtr, train, train); }
RelicManager* Global::Relics() { return Read<RelicManager>(World().relics, World().relicsPtr); }
void Global::SetRelics(RelicManager* relics) { Write(World().relics, World().relicsPtr, relics, relics); }
DamageReportManager* Global::Reports() { return Read<DamageReportManager>(World().reports, World().reportsPtr); }
void Global::SetReports(DamageReportManager* reports) { Write(World().reports, World().reportsPtr, reports, reports); }

void Global::InitializeGame(GameScene* game_state, const std::map<std::string, Engine::Variant>& default_game_vars) {
    SetGameState(game_state);
    GameVars::NewGame(default_game_vars);
    Upgrades::NewGame();
    EliteUpgrades::NewGame();
    PowerUps::Reset();
    CreatureDb::NewGame();
    TrainDb::NewGame();
    SessionId += 1;
    Signals().NewGameStarted.Emit();
}

void Global::ResetGame() {
    if (Train* train = Player()) {
        train->QueueFree();
        SetPlayer(nullptr);
    }
    BossTag::RemoveAllBossTags();
    SetGameState(nullptr);
}

Global::Difficulty Global::GetDifficulty() { return Meta().LastSelectedGameSettings.GetSelectedDifficulty(); }

std::string Global::DifficultyToString(Difficulty diff) {
    switch (diff) {
        case Difficulty::Easy: return Engine::Tr("MODEDIALOG_DIFFICULTY_EASY");
        case Difficulty::Normal: return Engine::Tr("MODEDIALOG_DIFFICULTY_NORMAL");
        case Difficulty::Hard: return Engine::Tr("MODEDIALOG_DIFFICULTY_HARD");
        case Difficulty::Insane: return Engine::Tr("MODEDIALOG_DIFFICULTY_INSANE");
        case Difficulty::Impossible: return Engine::Tr("MODEDIALOG_DIFFICULTY_IMPOSSIBLE");
    }
    return "???";
}
