/*
 * Boots the whole game in a headless tree and lets a test act on it through the signals, input
 * events and frame steps the running game uses. The constructor puts process-wide state in a known
 * condition, installs the recording sinks and seeds before it builds the tree, then steps until
 * the menu world is set up; the destructor undoes this in an order that lets the tree go first. A
 * continue replaces the world, so methods look it up through Scene() instead of keeping a pointer.
 * The arena methods build on each other, from Spawn to PlaceCreature and from PlaceCarriage to
 * PlaceWeapon to Record, and Digest turns the state that results into text two runs can be
 * compared by.
 */
#include "Support/MatchHarness.h"

#include "Engine/UI/Button.h"
#include "UI/Scenes/UnlockDisplay.h"

#include "GameObjects/Train/DefensiveCarriage.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Support/TestHitscanGun.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Random.h"
#include "Engine/Files/BinaryWriter.h"
#include "Global/Relics/RelicChest.h"
#include "Global/Relics/RelicManager.h"
#include "Global/Scripts/EndlessModeRunner.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Input/Input.h"
#include "Engine/Input/InputEventJoypadButton.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputMap.h"
#include "Engine/OS/OS.h"
#include "Engine/OS/RecordingOSSink.h"
#include "Engine/Resources/Layout.h"
#include "Game.h"
#include "Global/DefaultInputMap.h"
#include "Global/GameVars.h"
#include "Global/Loader.h"
#include "Global/LogCapture.h"
#include "Global/MetaData.h"
#include "Global/Rand.h"
#include "Global/Sounds.h"
#include "Pools/CreaturePool.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/RunSaveWorld.h"
#include "UI/Game/InGameSideBarUI.h"

MatchHarness::MatchHarness() : MatchHarness(Options{}) {}

MatchHarness::MatchHarness(Options options) : _Options(std::move(options)) {
    // Saves go before the boot, so a file left by an earlier test cannot reach this game.
    RunSaveWorld::RemoveSaves();
    RunSaveWorld::ResetSlots();
    // A game registers the relic block once per process; the slots were just put back, so this
    // harness registers it again, as the game would for a fresh process.
    RelicManager::RegisterSaveBlock();
    DefaultInputMap::Install(Engine::InputMap::Get());
    _Log = std::make_unique<LogCapture>();
    auto recorder = std::make_unique<Engine::RecordingOSSink>();
    // The raw pointer is taken before the recorder is moved into the OS, which owns it from then
    // on. Os() is therefore good only while this sink stays installed.
    _Os = recorder.get();
    Engine::OS::Get().SetSink(std::move(recorder));
    ::Sounds::SetSink([this](const ::Sounds::Stream&, bool, const std::string& path) { _Sounds.push_back(path); });

    // Both generators are seeded before the tree exists, because building the menu world may
    // already draw from them. The earlier fixed seed is kept so that the destructor can put it
    // back.
    Engine::RandomGenerator::Global().SetSeed(_Options.seed);
    _FixedSeedBefore = Rand::GetFixedSeed();
    Rand::SetFixedSeed(_Options.seed);
    Rand::Init(_Options.seed);
    // Set before the layout is instantiated, so the first world already sees it.
    GameScene::MapOverride = _Options.map;

    _Tree = std::make_unique<Engine::SceneTree>();
    if (auto layout = Global::Resources().GetAs<Engine::Layout>(Game::MainLayoutPath))
        _Tree->GetRoot()->AddChild(layout->Instantiate());
    // The start-up runs over the first frames (set-up, music, preloading); then the menu world
    // has run its own deferred set-up.
    for (int i = 0; i < 10 && !(Scene() && Scene()->IsSetUp()); ++i) Step();
    Step(2);
    ApplyWorldOptions();
}

MatchHarness::~MatchHarness() {
    // The tree goes first, while the sound sink, the OS sink and the log still exist, so whatever
    // its nodes play or log on the way out has somewhere to go. The sound sink captures this
    // harness, so it has to be removed before the harness itself is gone.
    if (_Tree) _Tree->Shutdown();
    _Tree.reset();
    Game::IsDialogOpen = false;
    GameScene::IsGameOver = false;
    // The next run in this process starts as a first run would, not at the speed this one ended at.
    GameScene::LastGameSpeed = 1.0;
    GameVars::GameSpeed = 1.0;
    GameScene::MapOverride.clear();
    // These globals outlive the harness, so they are cleared once the tree is gone and cannot lead
    // the next test into a destroyed world.
    Global::SetGameState(nullptr);
    Global::SetPlayer(nullptr);
    Global::SetRelics(nullptr);
    Global::SetReports(nullptr);
    RunSaveWorld::ResetSlots();
    RunSaveWorld::RemoveSaves();
    Rand::SetFixedSeed(_FixedSeedBefore);
    ::Sounds::SetSink(nullptr);
    ::Sounds::InterfaceSoundsMutedForLoad = false;
    ::Sounds::IsSoundSuppressed = false;
    Engine::OS::Get().SetSink(nullptr);
    _Log.reset();
}

// The profile's choice and the run variables the test asked for, on the current world.
void MatchHarness::ApplyWorldOptions() {
    Global::Meta().LastSelectedGameSettings.SetSelectedDifficulty(_Options.difficulty);
    // With no variables asked for, NewGame is not called and the world keeps the variables it has.
    if (!_Options.game_vars.empty()) GameVars::NewGame(_Options.game_vars);
}

// Null before the game exists and while it has no world, so callers check the result, and ask
// again after a step that may have replaced the world.
GameScene* MatchHarness::Scene() const {
    const Game* game = Game::Instance();
    return game ? game->GetGameSceneInstance() : nullptr;
}

void MatchHarness::StartRun() {
    Game::StartGame(false);
    Step();
}

void MatchHarness::BuyFirstChest() {
    // The side bar's signal is emitted directly, so no button has to be found or clicked.
    if (GameScene* scene = Scene(); scene && scene->side_bar) scene->side_bar->ChestPurchased.Emit(LargeNumber());
    Step();
    // The director is freed only after the frame above, so it has had its chance to bring the
    // first spawn event. The world is looked up again because that frame ran game code.
    if (!_Options.director)
        if (GameScene* scene = Scene()) scene->FreeDirector();
}

MatchHarness::ContinueResult MatchHarness::ContinueRun() {
    // Worlds are told apart by their lives, not their addresses (a new one may reuse one).
    const Engine::WeakRef<GameScene> before(Scene());
    if (!Game::LoadGame()) return ContinueResult::Nothing;
    // 600 frames of 1/60 s make the 10 s limit.
    for (int i = 0; i < 600; ++i) {
        Step();
        GameScene* now = Scene();
        // As long as the old world lives, the current one may still be it, so the wait goes on
        // until the old one is destroyed and its successor is set up. If there was no world
        // before, the weak reference is invalid from the start and the first world that is set up
        // counts.
        if (!now || before.IsValid() || !now->IsSetUp()) continue;
        // A continued world starts (by a deferred call); a world of the menu does not.
        const Engine::WeakRef<GameScene> candidate(now);
        // Two frames give the deferred start time to run before the started flag is read.
        Step(2);
        if (!candidate.IsValid()) continue; // the load failed and the shell built another world
        ApplyWorldOptions();
        return candidate.Get()->started ? ContinueResult::Run : ContinueResult::Menu;
    }
    return ContinueResult::Nothing;
}

void MatchHarness::StartQuietField() {
    // This stays set for the life of the harness, so a later BuyFirstChest frees the director as
    // well.
    _Options.director = false;
    StartRun();
    BuyFirstChest();
    Step();
    GameScene* scene = Scene();
    if (!scene) return;
    scene->FreeDirector();
    // The loop works on a copy, since removing a creature may change the world's own list and
    // upset an iteration over it.
    const std::vector<Creature*> early(scene->creatures.begin(), scene->creatures.end());
    for (Creature* c : early) scene->EmergencyCreatureRemove(c);
    scene->num_weak = scene->num_strong = scene->num_boss = 0;
}

Creature* MatchHarness::Spawn(const std::string& key, CreatureType type, Engine::Vector2 position, double health,
                             CreatureState state) {
    GameScene* scene = Scene();
    if (!scene || !scene->creature_pool) return nullptr;
    Creature* creature = scene->creature_pool->Acquire(key, type == CreatureType::Boss);
    if (!creature) return nullptr;
    // The type is set before SpawnCreature, so the spawn already works with it.
    creature->Type = type;
    if (!GameScene::SpawnCreature(creature, position, 0.0, state)) {
        // A creature the spawn refuses goes back to the pool, so the lease does not leak.
        scene->creature_pool->Relinquish(creature);
        return nullptr;
    }
    // Set after the spawn, so its scaling does not change the number the test asked for. Zero or
    // less keeps the health the spawn gave.
    if (health > 0.0) creature->SetMaxHealth(health);
    return creature;
}

Creature* MatchHarness::PlaceCreature(Engine::Vector2 at, CreatureType type, double health, const std::string& key,
                                      CreatureState state) {
    Creature* creature = Spawn(key, type, at, health, state);
    if (creature) creature->ReadyToFight = true;
    return creature;
}

TrainCarriage* MatchHarness::PlaceCarriage(const std::string& key, std::int64_t star, Engine::Vector2 at) {
    GameScene* scene = Scene();
    std::unique_ptr<TrainCarriage> made = scene ? TrainDb::CreateCarriage(key, star) : nullptr;
    if (!made) return nullptr;
    // The carriage is placed before it joins the world, so it does not first appear elsewhere. The
    // scene owns it after AddChild, and its unit is then put at the same point explicitly.
    made->SetGlobalPosition(at);
    auto* carriage = static_cast<TrainCarriage*>(scene->AddChild(std::move(made)));
    if (CarriageUnit* unit = carriage->TopNode()) unit->SetGlobalPosition(at);
    return carriage;
}

DefensiveCarriage* MatchHarness::PlaceWeapon(const std::string& key, std::int64_t star, Engine::Vector2 at) {
    TrainCarriage* carriage = PlaceCarriage(key, star, at);
    // For a kind without a weapon unit the result is null, but the carriage has been added and
    // stays in the world.
    DefensiveCarriage* unit = carriage ? carriage->DefCarriage() : nullptr;
    if (unit) Record(*unit);
    return unit;
}

void MatchHarness::Record(DefensiveCarriage& unit) {
    // A second set of connections would record each event twice, so a unit already in the list is
    // left alone.
    if (std::find(_Recorded.begin(), _Recorded.end(), &unit) != _Recorded.end()) return;
    _Recorded.push_back(&unit);
    using Kind = ArenaEvent::Kind;
    const DefensiveCarriage* who = &unit;
    // The Id is copied when the signal fires, so an event stays readable and comparable after the
    // creature has gone back to the pool.
    const auto id = [](const Creature* creature) { return creature ? creature->Id : std::int64_t{-1}; };
    unit.TargetingChanged.Connect([this, who] { _ArenaEvents.push_back({Kind::TargetingChanged, who}); });
    unit.SingleTargetDamageInflicted.Connect(
        [this, who, id](Creature* c, double amount) { _ArenaEvents.push_back({Kind::SingleTargetDamage, who, id(c), amount}); });
    unit.CriticalStrikeDelivered.Connect(
        [this, who, id](Creature* c, double amount) { _ArenaEvents.push_back({Kind::CriticalStrike, who, id(c), amount}); });
    unit.CreatureKilled.Connect([this, who, id](Creature* c) { _ArenaEvents.push_back({Kind::CreatureKilled, who, id(c)}); });
    unit.BossKilled.Connect([this, who, id](Creature* c) { _ArenaEvents.push_back({Kind::BossKilled, who, id(c)}); });
}

std::vector<MatchHarness::ArenaEvent> MatchHarness::ArenaEventsOf(ArenaEvent::Kind kind) const {
    std::vector<ArenaEvent> out;
    for (const ArenaEvent& event : _ArenaEvents)
        if (event.kind == kind) out.push_back(event);
    return out;
}

std::unique_ptr<TrainCarriage> MatchHarness::MakeTestGun(std::int64_t star) {
    const TrainDb::CarriageRow* base = TrainDb::FindCarriage("machine_gun");
    auto layout = Global::Resources().GetAs<Engine::Layout>(TrainDb::TrainCarriageResourcePath);
    if (!base || !layout) return nullptr;
    std::unique_ptr<TrainCarriage> carriage = layout->InstantiateAs<TrainCarriage>();
    if (!carriage) return nullptr;
    // The row is copied, so the catalogue's machine gun keeps its own scene and only this carriage
    // gets the test gun.
    TrainDb::CarriageRow row = *base;
    row.TopScene = TestHitscanGun::LayoutPath;
    // Star levels start at 1, so 0 or a negative number becomes 1. The level is set before
    // LoadData and then applied to the gun itself.
    carriage->StarLevel = star < 1 ? 1 : star;
    carriage->LoadData(row);
    if (auto* gun = dynamic_cast<TestHitscanGun*>(carriage->TopNode())) gun->ApplyStarLevelScaling(carriage->StarLevel);
    return carriage;
}

TrainCarriage* MatchHarness::AddTestGun(std::int64_t star) {
    GameScene* scene = Scene();
    Train* train = scene ? scene->GetTrain() : nullptr;
    std::unique_ptr<TrainCarriage> carriage = train ? MakeTestGun(star) : nullptr;
    if (!carriage) return nullptr;
    TrainCarriage* added = carriage.get();
    if (!train->Add(std::move(carriage))) return nullptr;
    return added;
}

void MatchHarness::Step(int frames, double realDelta) {
    for (int i = 0; i < frames; ++i) _Tree->Step(realDelta);
}

void MatchHarness::RunFor(double gameSeconds) {
    const double speed = _Tree->GetTimeScale();
    // Each frame advances FrameSeconds times the speed, so 2 game seconds take 120 frames at speed
    // 1 and 30 at speed 4. The count is rounded to the nearest frame, so 0.005 s at speed 1 is no
    // frame at all. The speed is read once, and a change during the run does not alter the count.
    Step(static_cast<int>(std::lround(gameSeconds / (FrameSeconds * speed))));
}

void MatchHarness::SetSpeed(double speed) { Global::SetGameSpeed(speed); }

void MatchHarness::SetFps(double fps) { _Tree->SetFramesPerSecondForTesting(fps); }

bool MatchHarness::PressAction(const std::string& action, int modifiers) {
    for (const auto& bound : Engine::InputMap::Get().ActionGetEvents(action)) {
        const auto* key = dynamic_cast<const Engine::InputEventKey*>(bound.get());
        if (!key) continue;
        // A modifiers value of 0 means the binding's own modifiers, not a press without them.
        const int mods = modifiers ? modifiers : key->GetModifiers();
        Engine::InputEventKey press(key->Keycode, true, mods);
        Engine::Input::Get().ParseInputEvent(press);
        // Read from the press alone. The release is sent whether or not the press was handled, so
        // the key is not left held for the next action.
        const bool handled = press.IsHandled();
        Engine::InputEventKey release(key->Keycode, false, mods);
        Engine::Input::Get().ParseInputEvent(release);
        return handled;
    }
    return PressJoypadAction(action);
}

bool MatchHarness::FinishGameOver(GameOverDialog::GameOverOption option) {
    GameOverDialog* dialog = GameOverDialog::Current();
    if (!dialog) return false;
    // The dialog may be destroyed during a step, so the loop checks this reference before it
    // touches the pointer again.
    const Engine::WeakRef<GameOverDialog> alive(dialog);
    dialog->Continue();
    for (int frame = 0; frame < 600 && alive.IsValid() && GameOverDialog::Current() == dialog; ++frame) {
        if (dialog->ChoicesShown()) {
            using Option = GameOverDialog::GameOverOption;
            // An option not named here falls to the main menu button.
            Engine::Button* button = option == Option::RestartGame    ? dialog->RestartButton
                                     : option == Option::OpenBoonsMenu ? dialog->BoonsButton
                                     : option == Option::QuitGame      ? dialog->ExitGameButton
                                                                        : dialog->ExitToMenuButton;
            if (button) button->Pressed.Emit();
            // Judged right after the press, without another frame; a missing button leaves the
            // dialog open and gives false.
            return GameOverDialog::Current() != dialog;
        }
        if (UnlockDisplay* unlocks = UnlockDisplay::Current(); unlocks && unlocks->IsPendingItemVisible()) PressAction("ui_accept");
        Step();
    }
    return GameOverDialog::Current() != dialog;
}

bool MatchHarness::PressJoypadAction(const std::string& action) {
    for (const auto& bound : Engine::InputMap::Get().ActionGetEvents(action)) {
        const auto* button = dynamic_cast<const Engine::InputEventJoypadButton*>(bound.get());
        if (!button) continue;
        Engine::InputEventJoypadButton press(button->ButtonIndex, true, 0);
        Engine::Input::Get().ParseInputEvent(press);
        const bool handled = press.IsHandled();
        Engine::InputEventJoypadButton release(button->ButtonIndex, false, 0);
        Engine::Input::Get().ParseInputEvent(release);
        return handled;
    }
    return false;
}

namespace {
std::string Hex(const std::vector<std::uint8_t>& bytes, std::size_t from = 0) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * bytes.size());
    // Two digits per byte, high half first: the bytes 01 ab with from = 1 give "ab". A from at or
    // past the end gives an empty text.
    for (std::size_t i = from; i < bytes.size(); ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}
// Where the director's block holds its start time (a wall-clock reading) and the session id
// leads the run variables' block.
constexpr std::size_t DirectorStartTimeOffset = 214;
constexpr std::size_t SessionIdBytes = 8;
} // namespace

std::string MatchHarness::Digest(bool with_ids) const {
    GameScene* scene = Scene();
    if (!scene) return {};
    std::string digest;
    const auto line = [&digest](const std::string& name, const std::string& value) {
        digest += name;
        digest += ' ';
        digest += value;
        digest += '\n';
    };
    Engine::BinaryWriter w;
    GameVars::SaveState(w);
    line("vars", Hex(w.GetBuffer(), with_ids ? 0 : SessionIdBytes));
    // The writer is shared by all parts, so it is cleared before each one; otherwise a line would
    // also carry the bytes of the part before it.
    w.Clear();
    scene->stats.SaveState(w);
    line("stats", Hex(w.GetBuffer()));
    line("rand", std::to_string(Rand::GetSeed()) + " " + std::to_string(Rand::GetState()));
    if (EndlessModeRunner* director = scene->GetDirector()) {
        w.Clear();
        director->SaveState(w);
        std::vector<std::uint8_t> bytes = w.GetBuffer();
        // Zeroes bytes 214 to 217 in a copy of the block, and stops early if the block is shorter.
        // The offset is tied to the layout the director saves, so a field added before the start
        // time has to move it.
        for (std::size_t i = DirectorStartTimeOffset; i < DirectorStartTimeOffset + 4 && i < bytes.size(); ++i) bytes[i] = 0;
        line("director", Hex(bytes));
    } else {
        // A freed director still gets a line, so its absence shows as a difference.
        line("director", "none");
    }
    for (const Creature* creature : scene->creatures) {
        if (!creature->IsAlive()) continue;
        w.Clear();
        creature->SaveState(w);
        // The block opens with the two ids.
        line(with_ids ? "creature " + std::to_string(creature->Id) + " " + std::to_string(creature->ParentId) : "creature",
             Hex(w.GetBuffer(), 16));
    }
    // The list holds weak references, and chests that are already gone are passed over.
    for (const auto& ref : scene->relic_chests) {
        const RelicChest* chest = ref.Get();
        if (!chest) continue;
        w.Clear();
        chest->SaveState(w);
        line("chest", Hex(w.GetBuffer()));
    }
    // Without a train there is no line for it.
    if (const Train* train = scene->GetTrain()) {
        w.Clear();
        (void)train->SaveState(w);
        line("train", Hex(w.GetBuffer()));
    }
    return digest;
}
