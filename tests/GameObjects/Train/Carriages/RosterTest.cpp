// The whole roster of carriage kinds. First, that the catalogue is closed: each of its keys
// builds a unit of its own class (not the plain weapon unit that stands in for a kind not yet
// built) and every picture, layout and sound the catalogue preloads at start-up resolves.
// Then the roster run: one carriage of every kind at star 3 around the objective while 500
// creatures come in waves for a minute of game time, played twice in one process from the same
// seeds, which must end alike carriage by carriage.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "Engine/Audio/AudioStream.h"
#include "Engine/Canvas/Texture.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/GravityBall.h"
#include "GameObjects/Train/CarriageUnit.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Cheats.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/LogCapture.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"

namespace {

std::string ClassName(const Engine::Object& object) {
    const char* mangled = typeid(object).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    return name;
}

class CarriageRosterTest : public ::testing::Test {
protected:
    void SetUp() override { tree = std::make_unique<Engine::SceneTree>(); }
    void TearDown() override { tree.reset(); }
    std::unique_ptr<Engine::SceneTree> tree;
};

TEST_F(CarriageRosterTest, EveryKeyBuildsAUnitOfItsOwnKind) {
    ASSERT_EQ(TrainDb::Carriages().size(), 33u);
    std::set<std::string> classes;
    for (const TrainDb::CarriageRow& row : TrainDb::Carriages()) {
        SCOPED_TRACE(row.Key);
        auto carriage = TrainDb::CreateCarriage(row.Key, 3);
        ASSERT_TRUE(carriage);
        const CarriageUnit* unit = carriage->TopNode();
        ASSERT_NE(unit, nullptr);
        // A kind's class is named after its key ("mine_layer" is a MineLayer); a plain stand-in
        // would be the weapon base itself.
        const std::string name = ClassName(*unit);
        EXPECT_EQ(name, TrainDb::ToPascalCase(row.Key));
        EXPECT_EQ(unit->GetName(), TrainDb::ToPascalCase(row.Key));
        EXPECT_EQ(row.Type == CarriageType::Defensive, carriage->DefCarriage() != nullptr);
        classes.insert(name);
    }
    EXPECT_EQ(classes.size(), TrainDb::Carriages().size()) << "no two keys share a class";
}

TEST_F(CarriageRosterTest, EveryPathTheCataloguePreloadsResolves) {
    LogCapture log;
    Loader& loader = Global::Resources();
    for (const TrainDb::CarriageRow& row : TrainDb::Carriages()) {
        SCOPED_TRACE(row.Key);
        EXPECT_TRUE(loader.GetAs<Engine::Texture>(TrainDb::TopTexturePath(row))) << TrainDb::TopTexturePath(row);
        const auto layout = loader.GetAs<Engine::Layout>(TrainDb::LayoutPath(row));
        ASSERT_TRUE(layout) << TrainDb::LayoutPath(row);
        EXPECT_TRUE(layout->InstantiateAs<CarriageUnit>()) << "the layout makes a carriage unit";
        if (row.Attack) {
            if (const std::string sound = TrainDb::SoundPath(row); !sound.empty()) {
                EXPECT_TRUE(loader.GetAs<Engine::AudioStream>(sound)) << sound;
            }
        }
    }
    // Every shot layout is there, so the preloading asks for all of them.
    for (const std::string& path : TrainDb::ProjectileLayoutPaths()) {
        EXPECT_TRUE(Engine::LayoutRegistry::Get().Has(path)) << path;
        EXPECT_TRUE(loader.GetAs<Engine::Layout>(path)) << path;
    }
    for (const std::string& path : TrainDb::AllEngines()) EXPECT_TRUE(loader.Get(path)) << path;

    TrainDb::PreloadTrainTextures();
    tree->Step(1.0 / 60);
    const std::vector<std::string> lines = log.Lines();
    const std::vector<Engine::LogLevel> levels = log.Levels();
    for (std::size_t i = 0; i < lines.size() && i < levels.size(); ++i)
        EXPECT_LT(levels[i], Engine::LogLevel::Warning) << lines[i];
}

// ---------------------------------------------------------------------------------------
// The roster run

constexpr std::int64_t RosterStar = 3;
constexpr int Waves = 10;
constexpr int WaveSize = 50;
constexpr double WaveSeconds = 4.5;
constexpr double RunSeconds = 60.0;
// Where the carriages stand: a ring around the objective, near where the train runs.
constexpr float RingRadius = 260.0f;

// What one carriage did in a run.
struct CarriageOutcome {
    std::string key;
    std::int64_t kills = 0;
    std::string gold;
    bool dealt_damage = false;
    // Creatures this carriage (or its gravity balls) pushed or pulled, and creatures it cursed.
    int pushed = 0;
    int cursed = 0;
    bool operator==(const CarriageOutcome&) const = default;
};
void PrintTo(const CarriageOutcome& o, std::ostream* os) {
    *os << o.key << ": kills " << o.kills << ", gold " << o.gold << ", damage " << o.dealt_damage << ", pushed " << o.pushed
        << ", cursed " << o.cursed;
}

struct RosterOutcome {
    std::vector<CarriageOutcome> carriages;
    int spawned = 0;
    std::int64_t deaths = 0;
    std::int64_t living_at_end = 0;
    const CarriageOutcome* Of(const std::string& key) const {
        for (const CarriageOutcome& c : carriages)
            if (c.key == key) return &c;
        return nullptr;
    }
};

// The wave's i-th creature: mostly orcs, one in five an elite, one in ten a rider, and a
// priest boss leading the fifth and the last wave.
struct Arrival {
    const char* key;
    CreatureType type;
    double health;
};
Arrival ArrivalOf(int wave, int i) {
    if (i == 0 && (wave == 4 || wave == Waves - 1)) return {"priest", CreatureType::Boss, 60000.0};
    if (i % 10 == 9) return {"orc_rider", CreatureType::Strong, 4000.0};
    if (i % 5 == 0) return {"elite_orc", CreatureType::Weak, 1800.0};
    return {"orc", CreatureType::Weak, 700.0};
}

RosterOutcome PlayRoster() {
    RosterOutcome outcome;
    Cheats::Immunity = true;
    auto match = std::make_unique<MatchHarness>();
    match->StartQuietField();
    match->SetFps(60.0);
    GameScene* scene = match->Scene();
    if (!scene) return outcome;

    struct Placed {
        std::string key;
        Engine::WeakRef<TrainCarriage> carriage;
        std::set<std::int64_t> pushed, cursed;
        bool damage = false;
    };
    std::vector<Placed> placed;
    const Engine::Vector2 objective = GameScene::GetObjectivePosition();
    const auto& rows = TrainDb::Carriages();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double angle = 6.283185307179586 * double(i) / double(rows.size());
        const Engine::Vector2 at = objective + Engine::Vector2{float(std::cos(angle)), float(std::sin(angle))} * RingRadius;
        TrainCarriage* carriage = match->PlaceCarriage(rows[i].Key, RosterStar, at);
        if (!carriage) {
            ADD_FAILURE() << rows[i].Key << " could not be placed";
            continue;
        }
        Placed& p = placed.emplace_back();
        p.key = rows[i].Key;
        p.carriage = Engine::WeakRef<TrainCarriage>(carriage);
    }
    const auto unit_of = [](const Placed& p) -> DefensiveCarriage* {
        TrainCarriage* carriage = p.carriage.Get();
        return carriage ? carriage->DefCarriage() : nullptr;
    };

    const int frames = static_cast<int>(std::lround(RunSeconds / MatchHarness::FrameSeconds));
    const int wave_frames = static_cast<int>(std::lround(WaveSeconds / MatchHarness::FrameSeconds));
    std::map<std::int64_t, CreatureState> before;
    std::vector<bool> could_attack(placed.size());
    for (int frame = 0; frame < frames; ++frame) {
        if (frame % wave_frames == 0 && frame / wave_frames < Waves) {
            const int wave = frame / wave_frames;
            for (int i = 0; i < WaveSize; ++i) {
                const Arrival a = ArrivalOf(wave, i);
                if (match->Spawn(a.key, a.type, {}, a.health)) ++outcome.spawned;
            }
        }
        before.clear();
        for (Creature* c : scene->creatures)
            if (c) before[c->Id] = c->GetState();
        for (std::size_t i = 0; i < placed.size(); ++i) {
            DefensiveCarriage* unit = unit_of(placed[i]);
            could_attack[i] = unit && unit->CanAttack();
        }

        match->Step();

        const auto newly_pushed = [&](const Creature* c) {
            if (!c || c->GetState() != CreatureState::Knockback) return false;
            const auto it = before.find(c->Id);
            return it == before.end() || it->second != CreatureState::Knockback;
        };
        for (std::size_t i = 0; i < placed.size(); ++i) {
            Placed& p = placed[i];
            DefensiveCarriage* unit = unit_of(p);
            if (!unit) continue;
            if (unit->DamagePerSecond() > 0.0) p.damage = true;
            // A pulse starts the cooldown and pushes the creatures in its ring that were not being
            // pushed already.
            if (p.key == "pulsing" && could_attack[i] && !unit->CanAttack()) {
                const double r2 = unit->AreaOfEffect() * unit->AreaOfEffect();
                for (Creature* c : scene->creatures)
                    if (newly_pushed(c) && (c->GetGlobalPosition() - unit->GetGlobalPosition()).LengthSquared() <= r2)
                        p.pushed.insert(c->Id);
            }
            if (p.key == "curse") {
                const Debuff::SourceRef source(unit);
                for (Creature* c : scene->creatures)
                    if (c && c->HasDebuffFromSource(source)) p.cursed.insert(c->Id);
            }
            if (p.key == "gravity") {
                // Only this carriage throws balls; a caught creature is being pulled in.
                for (Engine::Node* child : scene->GetChildren())
                    if (auto* ball = dynamic_cast<GravityBall*>(child))
                        for (const CreatureRef& ref : ball->Blacklist)
                            if (Creature* c = ref.Get(); c && c->GetState() == CreatureState::Knockback) p.pushed.insert(c->Id);
            }
        }
    }

    for (const Placed& p : placed) {
        TrainCarriage* carriage = p.carriage.Get();
        CarriageOutcome o;
        o.key = p.key;
        if (carriage) {
            o.kills = carriage->Kills();
            o.gold = carriage->MoneyGenerated().to_string();
        }
        o.dealt_damage = p.damage;
        o.pushed = static_cast<int>(p.pushed.size());
        o.cursed = static_cast<int>(p.cursed.size());
        outcome.carriages.push_back(o);
    }
    for (const Creature* c : scene->creatures)
        if (c && c->IsAlive()) ++outcome.living_at_end;
    for (const CarriageOutcome& o : outcome.carriages) outcome.deaths += o.kills;
    match.reset();
    Cheats::Immunity = false;
    return outcome;
}

TEST(RosterRunTest, EveryKindDoesItsWorkAndASecondRunEndsAlike) {
    const RosterOutcome first = PlayRoster();
    ASSERT_EQ(first.carriages.size(), TrainDb::Carriages().size());
    EXPECT_EQ(first.spawned, Waves * WaveSize);

    const std::set<std::string> harmless = {"curse", "gravity", "pulsing", "income", "investment"};
    for (const CarriageOutcome& o : first.carriages) {
        SCOPED_TRACE(o.key);
        if (!harmless.count(o.key)) {
            EXPECT_TRUE(o.dealt_damage) << "a damaging kind dealt no damage";
        }
        const bool money = std::find(TrainDb::GetGoldGeneratingCarriageKeys().begin(), TrainDb::GetGoldGeneratingCarriageKeys().end(),
                                     o.key) != TrainDb::GetGoldGeneratingCarriageKeys().end();
        EXPECT_EQ(money, o.gold != "0") << "gold: " << o.gold;
    }
    EXPECT_GT(first.Of("gravity")->pushed, 0);
    EXPECT_GT(first.Of("pulsing")->pushed, 0);
    EXPECT_GT(first.Of("curse")->cursed, 0);
    EXPECT_GT(first.deaths, 0);

    const RosterOutcome second = PlayRoster();
    EXPECT_EQ(second.spawned, first.spawned);
    EXPECT_EQ(second.carriages, first.carriages);
    EXPECT_EQ(second.living_at_end, first.living_at_end);
}

} // namespace
