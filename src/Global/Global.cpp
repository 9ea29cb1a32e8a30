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
// A weak handle of one of the current world's shared objects: the object's life token, watched
// without being held, and the object.
struct Handle {
    std::weak_ptr<Engine::ObjectLife> life;
    // The token itself, read only while its object (or anyone else) still holds it.
    const Engine::ObjectLife* token = nullptr;
    void* ptr = nullptr;
};
struct WorldObjects {
    Handle gameState, player, relics, reports;
};
WorldObjects& World() {
    static WorldObjects world;
    return world;
}

// Asked for every gem and every hit: the token is looked at in place rather than locked (the
// world's objects live and die on the main thread, so one still held cannot go while it is read).
template <class T>
T* Read(const Handle& h) {
    return !h.life.expired() && h.token->alive ? static_cast<T*>(h.ptr) : nullptr;
}

void Write(Handle& h, const Engine::Object* object, void* ptr) {
    h.life = object ? object->GetLife() : std::weak_ptr<Engine::ObjectLife>{};
    h.token = object ? object->GetLife().get() : nullptr;
    h.ptr = object ? ptr : nullptr;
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

GameScene* Global::GameState() { return Read<GameScene>(World().gameState); }
void Global::SetGameState(GameScene* scene) { Write(World().gameState, scene, scene); }
Train* Global::Player() { return Read<Train>(World().player); }
void Global::SetPlayer(Train* train) { Write(World().player, train, train); }
RelicManager* Global::Relics() { return Read<RelicManager>(World().relics); }
void Global::SetRelics(RelicManager* relics) { Write(World().relics, relics, relics); }
DamageReportManager* Global::Reports() { return Read<DamageReportManager>(World().reports); }
void Global::SetReports(DamageReportManager* reports) { Write(World().reports, reports, reports); }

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
