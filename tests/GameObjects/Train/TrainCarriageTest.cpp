/*
 * Exercises the carriage shell in two settings: merging shells into one of the next star level,
 * and living in a running scene with pointer input and physics contact. The merge tests fill
 * recording units with counters, call CreateStarLevelUpVersion and read back what the new shell's
 * unit was given. The world tests load the main layout, place shells under one node, push input
 * events through the scene tree and compare the signals that come out, kept as text in the order
 * they were sent. Whether the game is paused and whether a dialog is open are global settings that
 * decide if a shell reacts to the pointer, so each test sets them before it clicks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Canvas/CpuParticles2D.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventMouseMotion.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/OS/OS.h"
#include "Engine/OS/OSTestAccess.h"
#include "Engine/OS/RecordingOSSink.h"
#include "Engine/Physics/CollisionShape2D.h"
#include "Engine/Physics/KinematicBody2D.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Canvas/Camera2D.h"
#include "Game.h"
#include "Scenes/GameScripts/GameScene.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Train/CarriageTestSupport.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainEngine.h"
#include "Global/Collision.h"
#include "Global/Sounds.h"

using namespace CarriageTest;

namespace {

// ---------------------------------------------------------------------------------------
// Merging

struct Source {
    // What one merge source holds before the merge. Money is text because the tests use amounts
    // that do not fit in 64 bits.
    std::int64_t kills = 0;
    std::int64_t boss_kills = 0;
    const char* money = "0";
    bool weapon = true;
    WeaponMergeState merge = {};
};

// The row has to come from RecordingRow, so that the shell's unit is the recording kind UnitOf
// expects. The unit belongs to the shell, and the pointer is used only while the shell is alive.
std::unique_ptr<TrainCarriage> MakeSource(const TrainDb::CarriageRow& row, const Source& s) {
    auto shell = MakeShell(row);
    RecordingUnit* unit = UnitOf(*shell);
    unit->kills = s.kills;
    unit->boss_kills = s.boss_kills;
    unit->money = LargeNumber::from_string(s.money);
    unit->weapon = s.weapon;
    unit->merge = s.merge;
    return shell;
}

class CarriageMergeTest : public ::testing::Test {
protected:
    void SetUp() override { tree = std::make_unique<Engine::SceneTree>(); }
    std::unique_ptr<Engine::SceneTree> tree;
};

TEST_F(CarriageMergeTest, CountersOfTheSourcesAddUp) {
    const auto row = RecordingRow("sniper");
    // The money is 2^64 - 1, so adding 7 overflows a 64-bit counter, and a double could not hold
    // the exact sum 18446744073709551622 either.
    auto a = MakeSource(row, {.kills = 3, .boss_kills = 1, .money = "18446744073709551615",
                              .merge = {.AssassinRelicBossKills = 2, .AssassinRelicPctIncrease = 0.25}});
    auto b = MakeSource(row, {.kills = 4, .boss_kills = 2, .money = "7",
                              .merge = {.AssassinRelicBossKills = 5, .AssassinRelicPctIncrease = 0.5, .AssassinRelicEnabled = true}});
    auto merged = a->CreateStarLevelUpVersion({a.get(), b.get()});
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->StarLevel, 2);
    EXPECT_EQ(merged->Key, "sniper");
    EXPECT_EQ(merged->Kills(), 7);
    EXPECT_EQ(merged->BossKills(), 3);
    EXPECT_EQ(merged->MoneyGenerated().to_string(), "18446744073709551622") << "beyond 2^64, exact";
    const RecordingUnit* unit = UnitOf(*merged);
    // The unit is scaled once, straight to star 2, and receives its merge state in a single call.
    // Counts and shares are summed, 2 + 5 and 0.25 + 0.5, while the enabled flag is set as soon as
    // one source has it, here only the second.
    EXPECT_EQ(unit->scalings, 1);
    EXPECT_EQ(unit->scaled_to, 2);
    EXPECT_EQ(unit->merge_sets, 1);
    EXPECT_EQ(unit->merge.AssassinRelicBossKills, 7);
    EXPECT_DOUBLE_EQ(unit->merge.AssassinRelicPctIncrease, 0.75);
    EXPECT_TRUE(unit->merge.AssassinRelicEnabled);
    EXPECT_EQ(a->Kills(), 3) << "the sources keep their own counters";

    // Only the sources count: this shell's own counters are not added when it is not listed.
    auto alone = a->CreateStarLevelUpVersion({b.get()});
    EXPECT_EQ(alone->Kills(), 4);
}

TEST_F(CarriageMergeTest, TheLaterChosenTargetingWinsAndTiesKeepTheEarlier) {
    const auto row = RecordingRow("sniper");
    struct Case {
        const char* name;
        std::vector<Source> sources;
        TargetingType targeting;
        std::int64_t time;
    };
    // The results fit a search that starts at Smart with time -1 and changes only for a strictly
    // later time. That is why 150 against 150 keeps the first source, and why sources at -1 lose
    // their targeting to Smart. A unit that is not a weapon is passed over even with the latest
    // time, 500 against 5.
    const std::vector<Case> cases = {
        {"later second", {{.merge = {TargetingType::Nearest, 100}}, {.merge = {TargetingType::Farthest, 200}}}, TargetingType::Farthest, 200},
        {"later first", {{.merge = {TargetingType::Nearest, 200}}, {.merge = {TargetingType::Farthest, 100}}}, TargetingType::Nearest, 200},
        {"tie", {{.merge = {TargetingType::LowestHealth, 150}}, {.merge = {TargetingType::Farthest, 150}}}, TargetingType::LowestHealth, 150},
        {"never set", {{.merge = {TargetingType::Nearest, -1}}, {.merge = {TargetingType::Farthest, -1}}}, TargetingType::Smart, -1},
        {"not a weapon", {{.weapon = false, .merge = {TargetingType::Nearest, 500}}, {.merge = {TargetingType::Farthest, 5}}},
         TargetingType::Farthest, 5},
        {"no sources", {}, TargetingType::Smart, -1},
    };
    for (const Case& c : cases) {
        // The first list owns the shells and the second only points at them. The shells stay where
        // they are when the owning list grows, so the pointers hold until the end of the case.
        std::vector<std::unique_ptr<TrainCarriage>> owned;
        std::vector<const TrainCarriage*> sources;
        for (const Source& s : c.sources) {
            owned.push_back(MakeSource(row, s));
            sources.push_back(owned.back().get());
        }
        // The base is not among the sources: it supplies the kind and adds no targeting or
        // counters of its own.
        auto base = MakeShell(row);
        auto merged = base->CreateStarLevelUpVersion(sources, false);
        const RecordingUnit* unit = UnitOf(*merged);
        EXPECT_EQ(unit->merge.Targeting, c.targeting) << c.name;
        EXPECT_EQ(unit->merge.TimeTargetingTypeSet, c.time) << c.name;
        if (c.sources.empty()) {
            EXPECT_EQ(merged->Kills(), 0);
            EXPECT_EQ(unit->merge, WeaponMergeState{}) << "Smart, never set, zeros: whatever the kind's targeting";
        }
    }
}

TEST_F(CarriageMergeTest, MoneyCarriagesAddTheirMoney) {
    const auto row = RecordingRow("investment");
    // The amount is 10^20, above the 64-bit limit of about 1.8 x 10^19, so the sum again has to be
    // exact. The 9 kills are there to be dropped.
    auto a = MakeSource(row, {.kills = 9, .money = "100000000000000000000"});
    auto b = MakeSource(row, {.money = "1"});
    auto merged = a->CreateStarLevelUpVersion({a.get(), b.get()});
    EXPECT_EQ(merged->Type, CarriageType::Economic);
    EXPECT_EQ(merged->MoneyGenerated().to_string(), "100000000000000000001");
    EXPECT_EQ(merged->Kills(), 0) << "money carriages carry only money";
    EXPECT_EQ(UnitOf(*merged)->merge_sets, 0);
}

TEST_F(CarriageMergeTest, TheLevelUpBurstWaitsForTheWorld) {
    const auto row = RecordingRow("sniper");
    auto base = MakeShell(row);
    auto merged = base->CreateStarLevelUpVersion({base.get()});
    // The emitter is fetched while the test still owns the shell. AddChild then takes the shell
    // over without copying it, so the same pointer can be checked once the shell is in the tree.
    auto* emitter = merged->GetNode<Engine::CpuParticles2D>("LevelUpEmitter");
    EXPECT_FALSE(emitter->IsEmitting());
    tree->GetRoot()->AddChild(std::move(merged));
    EXPECT_TRUE(emitter->IsEmitting());
    EXPECT_EQ(emitter->GetModulate(), Engine::Color::FromRgb(0xAFAFAF));
}

TEST_F(CarriageMergeTest, AShellWithoutAUnitRefusesToSave) {
    TrainDb::CarriageRow unitless = *TrainDb::FindCarriage("sniper");
    // A scene path that leads nowhere leaves the shell without a unit. Saving must then report an
    // error, as an Ok would pass off a block with no unit data as a complete one.
    unitless.TopScene = "Tests/NoSuchUnit";
    auto shell = MakeShell(unitless);
    Engine::BinaryWriter out;
    EXPECT_NE(shell->SaveState(out), Engine::ErrorCode::Ok);
    Engine::BinaryReader in;
    EXPECT_NE(shell->LoadState(in, 8), Engine::ErrorCode::Ok);

    // A money unit saves its gold and reads a short file as damage.
    auto money = TrainDb::CreateCarriage("income");
    Engine::BinaryWriter saved;
    EXPECT_EQ(money->SaveState(saved), Engine::ErrorCode::Ok);
    Engine::BinaryReader back(saved.GetBuffer());
    EXPECT_EQ(money->LoadState(back, 8), Engine::ErrorCode::Ok);
    Engine::BinaryReader empty;
    EXPECT_EQ(money->LoadState(empty, 8), Engine::ErrorCode::InvalidData);
}

// ---------------------------------------------------------------------------------------
// The world: pointer and contact

// A creature stand-in with a body, for the contact test.
class CreatureBody : public Creature {
public:
    explicit CreatureBody(std::string name) { SetName(std::move(name)); }
};

// Runs shells inside the real main layout, with system calls and sounds diverted to sinks. The
// sinks are set before the tree is built and removed after it is destroyed, so nodes find them
// both on entering and on leaving. The tree owns the world node and the placed shells; the raw
// pointers are good until TearDown. The log outlives the tree as well, so a signal sent while
// shells are being destroyed still has somewhere to write.
class CarriageWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::OS::Get().SetSink(std::make_unique<Engine::RecordingOSSink>());
        Sounds::SetSink([](const Sounds::Stream&, bool, const std::string&) {});
        tree = std::make_unique<Engine::SceneTree>();
        auto layout = Global::Resources().GetAs<Engine::Layout>(Game::MainLayoutPath);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with the
        // world pointer still null.
        ASSERT_TRUE(layout);
        tree->GetRoot()->AddChild(layout->Instantiate());
        Step(3);
        // The run's view, where world points are screen points (the menu world is zoomed out).
        if (GameScene* scene = GameScene::Instance(); scene && scene->camera) {
            scene->camera->SetZoom({1, 1});
            scene->camera->SetOffset(GameScene::c_CameraOffset);
        }
        world = tree->GetRoot()->AddNew<Engine::Node2D>("World");
    }
    void TearDown() override {
        // The dialog flag is global. Clearing it here covers a test that stops before it clears
        // the flag itself.
        Game::IsDialogOpen = false;
        tree.reset();
        Engine::OSTestAccess::Reset();
        Sounds::SetSink(nullptr);
        Engine::OS::Get().SetSink(nullptr);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) tree->Step(1.0 / 60);
    }
    // Index and position are set before the shell enters the tree, so it is never in the world
    // with the values of another place. The index is also what the Swap signal reports.
    TrainCarriage* Place(std::unique_ptr<TrainCarriage> shell, int index, Engine::Vector2 at) {
        shell->Index = index;
        shell->SetPosition(at);
        return static_cast<TrainCarriage*>(world->AddChild(std::move(shell)));
    }
    void Record(TrainCarriage* shell, const std::string& name) {
        shell->FocusEntered.Connect([this, name] { log.push_back(name + ":focus"); });
        shell->FocusExited.Connect([this, name] { log.push_back(name + ":unfocus"); });
        shell->Swapping.Connect([this, name] { log.push_back(name + ":swapping"); });
        shell->SwappingCanceled.Connect([this, name] { log.push_back(name + ":canceled"); });
        shell->Swap.Connect([this, name](int self, int other) {
            log.push_back(name + ":swap " + std::to_string(self) + "," + std::to_string(other));
        });
    }
    void MoveTo(Engine::Vector2 at) {
        Engine::InputEventMouseMotion move(at, at);
        tree->PushInput(move);
    }
    // The pointer moves to the spot before the button goes down, as a real mouse would. A click on
    // a new carriage therefore logs the change of focus first and the change of mark after it.
    void Click(Engine::Vector2 at, int button = Engine::MouseButton::Left) {
        MoveTo(at);
        Engine::InputEventMouseButton press(button, true, at);
        tree->PushInput(press);
        Engine::InputEventMouseButton release(button, false, at);
        tree->PushInput(release);
    }
    // Emptying the log on each read means that an expectation covers only what happened since the
    // one before it.
    std::vector<std::string> TakeLog() { return std::exchange(log, {}); }

    std::unique_ptr<Engine::SceneTree> tree;
    Engine::Node2D* world = nullptr;
    std::vector<std::string> log;
};

using Log_ = std::vector<std::string>;
const Engine::Vector2 AtA{300, 300}, AtB{400, 300}, AtEngine{200, 300}, Away{900, 800};

TEST_F(CarriageWorldTest, PausedPointerFocusesMarksAndSwaps) {
    TrainCarriage* a = Place(TrainDb::CreateCarriage("sniper"), 1, AtA);
    TrainCarriage* b = Place(TrainDb::CreateCarriage("cannon"), 2, AtB);
    Record(a, "A");
    Record(b, "B");
    Game::PauseGame();
    Step();

    MoveTo(AtA);
    EXPECT_EQ(TakeLog(), (Log_{"A:focus"}));
    EXPECT_TRUE(a->IsFocused());
    MoveTo(AtB);
    EXPECT_EQ(TakeLog(), (Log_{"A:unfocus", "B:focus"})) << "focus is exclusive";
    EXPECT_FALSE(a->IsFocused());

    // The first click marks A and the second takes the mark back. Focus is already on A by then,
    // so it is reported only once.
    Click(AtA);
    Click(AtA);
    EXPECT_EQ(TakeLog(), (Log_{"B:unfocus", "A:focus", "A:swapping", "A:canceled"}));
    // With A marked, the click on B completes the swap. B sends the signal, its own index first
    // and the marked one second, hence 2,1. A sends nothing, yet its mark is gone.
    Click(AtA);
    Click(AtB);
    EXPECT_EQ(TakeLog(), (Log_{"A:swapping", "A:unfocus", "B:focus", "B:swap 2,1"}));
    EXPECT_FALSE(a->IsSwapping());
    EXPECT_FALSE(b->IsSwapping());

    // Another button clears the mark without a signal.
    Click(AtA);
    Click(AtA, Engine::MouseButton::Right);
    EXPECT_FALSE(a->IsSwapping());
    // B starts a mark of its own instead of swapping with A, which proves that the right click
    // really cleared the old one.
    Click(AtB);
    EXPECT_EQ(TakeLog(), (Log_{"B:unfocus", "A:focus", "A:swapping", "A:unfocus", "B:focus", "B:swapping"}));

    // A touch of the first finger clicks too.
    Engine::InputEventScreenTouch touch(0, true, AtB);
    tree->PushInput(touch);
    EXPECT_EQ(TakeLog(), (Log_{"B:canceled"}));

    // Unpausing drops focus with its signal and the mark silently.
    Click(AtA);
    // The marked colour is looked at after one frame, but the return to white is checked straight
    // after UnpauseGame, with no frame between.
    Step();
    EXPECT_EQ(a->GetModulate(), TrainCarriage::Chartreuse);
    Game::UnpauseGame();
    EXPECT_EQ(TakeLog(), (Log_{"B:unfocus", "A:focus", "A:swapping", "A:unfocus"}));
    EXPECT_FALSE(a->IsSwapping());
    EXPECT_FALSE(a->IsFocused());
    EXPECT_EQ(a->GetModulate(), Engine::Colors::White);
}

TEST_F(CarriageWorldTest, PointerIsIgnoredOnTheEngineWhileRunningAndWithADialogOpen) {
    auto engine = Global::Resources().GetAs<Engine::Layout>(TrainDb::TrainEngineResourcePath)->InstantiateAs<TrainEngine>();
    engine->LoadData(TrainDb::Trains()[0].Engine);
    TrainCarriage* head = Place(std::move(engine), 0, AtEngine);
    TrainCarriage* a = Place(TrainDb::CreateCarriage("sniper"), 1, AtA);
    Record(head, "E");
    Record(a, "A");
    Step();

    Click(AtA);
    EXPECT_EQ(TakeLog(), Log_{}) << "running: nothing";

    Game::PauseGame();
    Step();
    Game::IsDialogOpen = true;
    Click(AtA);
    EXPECT_EQ(TakeLog(), Log_{}) << "a dialog is open: nothing";
    Game::IsDialogOpen = false;

    // On an ordinary carriage two clicks would mark and then cancel, leaving IsSwapping false as
    // well. The log decides it: the text "swap" occurs in the swap and swapping lines, while focus
    // lines are allowed.
    Click(AtEngine);
    Click(AtEngine);
    EXPECT_FALSE(head->IsSwapping());
    for (const auto& line : TakeLog()) EXPECT_EQ(line.find("swap"), std::string::npos) << line;
}

TEST_F(CarriageWorldTest, PhonesTakeNoPointerInput) {
    // The platform name is changed before the shell is created, so the shell finds Android
    // whenever it looks. TearDown puts the name back.
    Engine::OSTestAccess::SetName("Android");
    TrainCarriage* a = Place(TrainDb::CreateCarriage("sniper"), 1, AtA);
    Record(a, "A");
    Game::PauseGame();
    Step();
    EXPECT_FALSE(a->IsInputPickable());
    Click(AtA);
    EXPECT_EQ(TakeLog(), Log_{});
}

TEST_F(CarriageWorldTest, ContactReportsLivingCreaturesAndTheEngineEverything) {
    auto engine = Global::Resources().GetAs<Engine::Layout>(TrainDb::TrainEngineResourcePath)->InstantiateAs<TrainEngine>();
    TrainCarriage* head = Place(std::move(engine), 0, {100, 100});
    TrainCarriage* a = Place(TrainDb::CreateCarriage("sniper"), 1, {500, 100});
    std::vector<std::string> hits;
    head->Hit.Connect([&](Engine::CollisionObject2D* body) { hits.push_back("E:" + body->GetName()); });
    a->Hit.Connect([&](Engine::CollisionObject2D* body) { hits.push_back("A:" + body->GetName()); });

    // The body gets its place, layer and shape before it joins the world, so the physics never
    // sees it at the origin. The rock is put on the creatures' layer too, so being a living
    // creature is what tells the bodies apart, not the layer.
    auto add_body = [&](Engine::KinematicBody2D* body, Engine::Vector2 at) {
        body->SetPosition(at);
        body->SetCollisionLayer(Collision::Bit(Collision::Creatures));
        body->AddChild(new Engine::CollisionShape2D(Engine::Shape2D::Circle(5)));
        world->AddChild(body);
    };
    auto* living = new CreatureBody("Living");
    auto* dead = new CreatureBody("Dead");
    dead->Health = 0.0;
    add_body(living, {500, 100});
    add_body(dead, {505, 100});
    add_body(new Engine::KinematicBody2D("Rock"), {100, 100});
    Step(2);
    // The rock lies on the engine, which reports it although it is no creature. The sniper touches
    // both creatures and reports only the one with health left. The order counts too: the engine's
    // hit comes first although the living creature was added before the rock.
    EXPECT_EQ(hits, (std::vector<std::string>{"E:Rock", "A:Living"}));

    // A creature that has left the world is not reported.
    hits.clear();
    // This creature has the same default health as the living one reported above, so being outside
    // the tree is what keeps it out. The signal is sent by hand because the physics cannot touch a
    // body that is not in the world.
    CreatureBody departed("Departed");
    a->BodyEntered.Emit(&departed);
    EXPECT_TRUE(hits.empty());
}

} // namespace
