// The paladin's scaling, its buff pulses and its save block.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Game.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CustomBehavior/PaladinCustomCreatureBehavior.h"
#include "GameObjects/InfinitePowerSource.h"
#include "Global/Cheats.h"
#include "Global/MetaData.h"
#include "Pools/CreaturePool.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "Util/GameSave/GameSaveFile.h"

namespace {

using D = Global::Difficulty;
using PS = PaladinCustomCreatureBehavior::PaladinBehaviorState;

class PaladinTest : public ::testing::Test {
protected:
    PaladinCustomCreatureBehavior* Start(D difficulty = D::Normal) {
        Cheats::Immunity = true;
        MatchHarness::Options options;
        options.difficulty = difficulty;
        match = std::make_unique<MatchHarness>(options);
        match->StartQuietField();
        match->SetFps(60.0);
        scene = match->Scene();
        if (!scene) return nullptr;
        paladin = match->Spawn("paladin", CreatureType::Boss, scene->objective->GetGlobalPosition() - Engine::Vector2{500, 0});
        return paladin ? dynamic_cast<PaladinCustomCreatureBehavior*>(paladin->CustomBehavior.get()) : nullptr;
    }
    void TearDown() override {
        match.reset();
        Cheats::Immunity = false;
    }
    std::unique_ptr<MatchHarness> match;
    GameScene* scene = nullptr;
    Creature* paladin = nullptr;
};

TEST_F(PaladinTest, ScalingSetsRadiusPulsesAndTheSuperBossModes) {
    struct Case {
        D difficulty;
        bool superBoss;
        double scaling;
        double radius;  // < 0: the playable width
        std::int64_t pulses;
        double health;
        std::int64_t shield;
        double cooldown;
        bool everyone;
    } cases[] = {
        {D::Normal, false, 2.0, 250.0, 15, 1.75, 1, 2.0, false},
        {D::Normal, false, 4.4, 400.0, 21, 1.75, 1, 2.0, false},
        {D::Normal, false, 6.0, 400.0, 25, 1.75, 1, 2.0, false},
        {D::Normal, true, 6.0, 500.0, 50, 1.75 * 1.25, 2, 2.0, false},
        {D::Hard, true, 2.0, -1.0, 60, 1.75 * 1.25, 3, 5.0, true},
        {D::Insane, true, 2.0, 312.5, 30, 1.75 * 1.25, 2, 2.0, false},
        {D::Impossible, true, 2.0, 312.5, 30, 1.75 * 1.25, 2, 2.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.difficulty) << " " << c.superBoss << " " << c.scaling);
        PaladinCustomCreatureBehavior* b = Start(c.difficulty);
        ASSERT_NE(b, nullptr);
        paladin->IsSuperBoss = c.superBoss;
        paladin->MoveSpeed = 140.0;
        b->ApplyScaling(c.scaling);
        EXPECT_NEAR(b->_BuffRadius, c.radius < 0 ? Game::PlayableScreenRect().size.x : c.radius, 1e-6);
        EXPECT_EQ(b->_MaxCreaturesToBuff, c.pulses);
        EXPECT_DOUBLE_EQ(b->_BuffHealthBonus, c.health);
        EXPECT_EQ(b->_BuffShieldBonus, c.shield);
        EXPECT_EQ(b->_BuffCooldown, c.cooldown);
        EXPECT_EQ(b->_BuffEveryoneMode, c.everyone);
        EXPECT_EQ(paladin->Weight, 3.0);
        EXPECT_EQ(paladin->MoveSpeed, 100.0);
        match.reset();
    }
}

TEST_F(PaladinTest, AloneOnTheMapItWaitsAtItsStopTryingOncePerCooldown) {
    PaladinCustomCreatureBehavior* b = Start();
    ASSERT_NE(b, nullptr);
    b->ApplyScaling(2.0);
    b->_TargetPosition = paladin->GetGlobalPosition();
    b->SetPaladinState(PS::Moving);
    match->Step();
    ASSERT_EQ(b->GetPaladinState(), PS::Buffing);
    EXPECT_EQ(paladin->GetState(), CreatureState::Channeling);
    const Engine::Vector2 stop = paladin->GetGlobalPosition();
    match->RunFor(5.0);
    EXPECT_EQ(b->GetPaladinState(), PS::Buffing);
    EXPECT_EQ(b->_CreaturesBuffed, 0);
    EXPECT_LT(b->_BuffTimer, b->_BuffCooldown) << "the timer was reduced by each failed try";
    EXPECT_NEAR(paladin->GetGlobalPosition().DistanceTo(stop), 0.0f, 0.01f);
    // Another creature comes: the next pulse buffs it.
    Creature* orc = match->Spawn("orc", CreatureType::Weak, stop + Engine::Vector2{0, 300});
    match->RunFor(2.1);
    EXPECT_TRUE(orc->IsPaladinBuffed);
    EXPECT_EQ(b->_CreaturesBuffed, 1);
}

TEST_F(PaladinTest, BlockIsSixtyBytesPlusEightPerPointAndBadBlocksAreRefused) {
    PaladinCustomCreatureBehavior* b = Start();
    ASSERT_NE(b, nullptr);
    Engine::BinaryWriter w0;
    b->SaveState(w0);
    ASSERT_EQ(w0.GetBuffer().size(), PaladinCustomCreatureBehavior::SaveBlockBytes);
    EXPECT_EQ(w0.GetBuffer()[4], 255) << "no corner chosen yet";
    b->ApplyScaling(2.0);
    match->Step();  // plans the path
    ASSERT_EQ(b->GetPaladinState(), PS::Moving);
    ASSERT_EQ(b->PathToObjective.size(), 1u);
    ASSERT_GE(b->_TargetCornerIdx, 0);
    Engine::BinaryWriter w;
    b->SaveState(w);
    const std::vector<std::uint8_t> bytes = w.GetBuffer();
    ASSERT_EQ(bytes.size(), 68u);

    // Read into a fresh paladin of the world: the same block comes back out.
    Creature* other = match->Spawn("paladin", CreatureType::Boss, paladin->GetGlobalPosition());
    auto* rb = dynamic_cast<PaladinCustomCreatureBehavior*>(other->CustomBehavior.get());
    ASSERT_NE(rb, nullptr);
    other->Weight = 1.0;
    other->MoveSpeed = 150.0;
    Engine::BinaryReader r(bytes);
    ASSERT_EQ(rb->LoadState(r), Engine::ErrorCode::Ok);
    EXPECT_TRUE(r.IsEof());
    Engine::BinaryWriter again;
    rb->SaveState(again);
    EXPECT_EQ(again.GetBuffer(), bytes);
    EXPECT_EQ(rb->GetPaladinState(), PS::Moving);
    EXPECT_EQ(other->Weight, 3.0) << "set again on restore";
    EXPECT_EQ(other->MoveSpeed, 100.0);

    struct Bad {
        std::size_t at;
        std::uint8_t value;
    } bad[] = {{4, 4}, {4, 254}, {58, 4}, {59, 2}};
    for (const Bad& c : bad) {
        std::vector<std::uint8_t> broken = bytes;
        broken[c.at] = c.value;
        Engine::BinaryReader br(broken);
        PaladinCustomCreatureBehavior fresh;
        EXPECT_EQ(fresh.LoadState(br), Engine::ErrorCode::InvalidData) << c.at << " = " << int(c.value);
    }
}

TEST_F(PaladinTest, AtTheObjectiveItHitsForThreeSecondsThenChannelsTenAndStrikesForAShareOfTheMaximumHealth) {
    for (bool superBoss : {false, true}) {
        SCOPED_TRACE(superBoss);
        PaladinCustomCreatureBehavior* b = Start();
        ASSERT_NE(b, nullptr);
        paladin->IsSuperBoss = superBoss;
        b->ApplyScaling(1.0);
        b->SetPaladinState(PS::Attacking);
        paladin->SetState(CreatureState::Attacking);
        const double dt = MatchHarness::FrameSeconds;
        double t = 0.0;
        while (!b->_IsChannelingAttack && t < 5.0) {
            EXPECT_TRUE(b->Attack(dt));
            t += dt;
        }
        EXPECT_NEAR(t, 3.0, 2 * dt);
        EXPECT_EQ(paladin->GetState(), CreatureState::Channeling);
        double c = 0.0;
        bool more = true;
        while (more && c < 12.0) {
            more = b->Attack(dt);
            c += dt;
        }
        EXPECT_NEAR(c, 10.0, 2 * dt);
        EXPECT_FALSE(b->_IsChannelingAttack);
        EXPECT_EQ(paladin->GetState(), CreatureState::Attacking);
        EXPECT_DOUBLE_EQ(paladin->Damage, scene->objective->MaxHealth * (superBoss ? 1.0 : 0.49));
        match.reset();
    }
}

// A field of standing orcs, some close together and some just beyond the radius of each other,
// pulsed until no one is left to choose. Each pulse must buff one creature not on the list and
// every creature within the radius of it that is not on the list either, list exactly those,
// and give each the health, speed and shield bonus once. A listed creature is never touched, a
// listed one that died leaves the list, and one leased anew from the pool is a new creature.
TEST_F(PaladinTest, EachPulseBuffsAnUnlistedCreatureAndTheUnlistedAroundIt) {
    PaladinCustomCreatureBehavior* b = Start();
    ASSERT_NE(b, nullptr);
    b->ApplyScaling(0.0);
    ASSERT_DOUBLE_EQ(b->_BuffRadius, 125.0);
    b->_MaxCreaturesToBuff = 1'000;
    b->_TargetPosition = paladin->GetGlobalPosition();
    b->SetPaladinState(PS::Buffing);
    const double radius = b->_BuffRadius;
    const Engine::Vector2 base = paladin->GetGlobalPosition() + Engine::Vector2{150, -250};
    // Offsets in rows: pairs at 124 and 126 px, a chain of 60 px steps, a tight clump, loners.
    const Engine::Vector2 offsets[] = {
        {0, 0},     {124, 0},   {250, 0},   {376, 0},   {0, 124},   {0, 251},   {60, 300},  {120, 300},
        {180, 300}, {240, 300}, {300, 300}, {500, 80},  {505, 85},  {510, 80},  {505, 75},  {700, 400},
        {-150, 420}, {620, -60}, {380, 160}, {250, 126},
    };
    std::vector<Creature*> field;
    for (Engine::Vector2 o : offsets) {
        Creature* c = match->PlaceCreature(base + o, CreatureType::Weak, 100.0 + field.size());
        ASSERT_NE(c, nullptr);
        c->MoveSpeed = 40.0 + double(field.size());
        field.push_back(c);
    }
    // Listed but never buffed: a pulse passes over it even when it is right beside the chosen.
    Creature* listed = match->PlaceCreature(base + Engine::Vector2{2, 2});
    ASSERT_NE(listed, nullptr);
    b->_BuffBlacklist.emplace_back(listed);
    // Listed, then killed: it leaves the list at the next pulse (and so does the old lease below).
    Creature* dying = match->PlaceCreature(base + Engine::Vector2{250, 420});
    ASSERT_NE(dying, nullptr);
    b->_BuffBlacklist.emplace_back(dying);
    // Listed, then handed back to the pool and leased again: a new creature, buffed like any.
    Creature* leasedAgain = match->PlaceCreature(base + Engine::Vector2{800, 100});
    ASSERT_NE(leasedAgain, nullptr);
    b->_BuffBlacklist.emplace_back(leasedAgain);
    const std::int64_t oldId = leasedAgain->Id;
    scene->EmergencyCreatureRemove(leasedAgain);
    match->Step();
    leasedAgain = match->PlaceCreature(base + Engine::Vector2{800, 100}, CreatureType::Weak, 100.0 + field.size());
    ASSERT_NE(leasedAgain, nullptr);
    ASSERT_NE(leasedAgain->Id, oldId);
    leasedAgain->MoveSpeed = 40.0 + double(field.size());
    field.push_back(leasedAgain);
    match->Step();
    dying->InflictDamage(1e9);
    ASSERT_FALSE(dying->IsAlive());

    struct Before {
        double speed, maxHealth;
        std::int64_t shield;
    };
    std::vector<Before> before;
    for (Creature* c : field) {
        ASSERT_FALSE(c->IsPaladinBuffed);
        before.push_back({c->MoveSpeed, c->MaxHealth, c->GetShield()});
    }
    const auto listedIds = [&] {
        std::vector<std::int64_t> ids;
        for (const CreatureRef& r : b->_BuffBlacklist) ids.push_back(r.Id());
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    const auto isListed = [&](const Creature* c) {
        const std::vector<std::int64_t> ids = listedIds();
        return std::binary_search(ids.begin(), ids.end(), c->Id);
    };

    int pulses = 0;
    for (int guard = 0; guard < 40; ++guard) {
        std::vector<Creature*> open;
        for (Creature* c : field)
            if (!isListed(c)) open.push_back(c);
        // What the list held, less the dead and the handed-back (the old lease).
        std::vector<std::int64_t> want;
        for (const CreatureRef& r : b->_BuffBlacklist)
            if (r.IsAlive()) want.push_back(r.Id());
        const std::int64_t countBefore = b->_CreaturesBuffed;
        b->_BuffTimer = b->_BuffCooldown;
        ASSERT_TRUE(b->Update(0.0));
        std::vector<Creature*> fresh;
        for (Creature* c : open)
            if (c->IsPaladinBuffed) fresh.push_back(c);
        if (open.empty()) {
            EXPECT_EQ(b->_CreaturesBuffed, countBefore) << "no one left to choose: the pulse is skipped";
            break;
        }
        ++pulses;
        EXPECT_EQ(b->_CreaturesBuffed, countBefore + 1);
        // Some chosen creature explains exactly the creatures this pulse buffed.
        bool explained = false;
        for (Creature* chosen : fresh) {
            std::vector<Creature*> expected;
            for (Creature* c : open)
                if (c == chosen || double(c->GetGlobalPosition().DistanceTo(chosen->GetGlobalPosition())) <= radius)
                    expected.push_back(c);
            if (expected == fresh) explained = true;
        }
        EXPECT_TRUE(explained) << "pulse " << pulses << " buffed " << fresh.size();
        // The list: what it held, the gone dropped, and the creatures just buffed, each once.
        for (Creature* c : fresh) want.push_back(c->Id);
        std::sort(want.begin(), want.end());
        EXPECT_EQ(listedIds(), want) << "pulse " << pulses;
    }
    EXPECT_GE(pulses, 12) << "no twelve creatures reach the whole field";
    EXPECT_FALSE(listed->IsPaladinBuffed);
    for (std::size_t i = 0; i < field.size(); ++i) {
        SCOPED_TRACE(i);
        Creature* c = field[i];
        EXPECT_TRUE(c->IsPaladinBuffed);
        EXPECT_DOUBLE_EQ(c->MoveSpeed, before[i].speed * 1.25);
        EXPECT_DOUBLE_EQ(c->MaxHealth, before[i].maxHealth * 1.75);
        EXPECT_DOUBLE_EQ(c->Health, c->MaxHealth);
        EXPECT_EQ(c->GetShield(), before[i].shield + 1);
    }

    // The cycle's last pulse empties the list, doubles the next cycle and walks on.
    Creature* late = match->PlaceCreature(base + Engine::Vector2{300, 600});
    ASSERT_NE(late, nullptr);
    match->Step();
    b->_MaxCreaturesToBuff = b->_CreaturesBuffed + 1;
    const std::int64_t next = b->_MaxCreaturesToBuff * 2;
    b->_BuffTimer = b->_BuffCooldown;
    b->Update(0.0);
    EXPECT_TRUE(late->IsPaladinBuffed);
    EXPECT_TRUE(b->_BuffBlacklist.empty());
    EXPECT_EQ(b->_CreaturesBuffed, 0);
    EXPECT_EQ(b->_MaxCreaturesToBuff, next);
    EXPECT_EQ(b->GetPaladinState(), PS::Moving);
}

// In everyone mode (a super boss on Hard) a pulse reaches every creature within the radius of the
// objective, listed or not, and leaves the list alone.
TEST_F(PaladinTest, AnEveryoneModePulseBuffsEveryCreatureAroundTheObjective) {
    PaladinCustomCreatureBehavior* b = Start(D::Hard);
    ASSERT_NE(b, nullptr);
    paladin->IsSuperBoss = true;
    b->ApplyScaling(1.0);
    ASSERT_TRUE(b->_BuffEveryoneMode);
    b->_TargetPosition = paladin->GetGlobalPosition();
    b->SetPaladinState(PS::Buffing);
    const Engine::Vector2 at = scene->objective->GetGlobalPosition();
    std::vector<Creature*> near;
    for (Engine::Vector2 o : {Engine::Vector2{100, 0}, Engine::Vector2{-300, 200}, Engine::Vector2{0, -350}})
        near.push_back(match->PlaceCreature(at + o));
    b->_BuffBlacklist.emplace_back(near[1]);
    const std::size_t listSize = b->_BuffBlacklist.size();
    match->Step();
    const std::int64_t shield = near[0]->GetShield();
    b->_BuffTimer = b->_BuffCooldown;
    b->Update(0.0);
    for (Creature* c : near) {
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->IsPaladinBuffed);
    }
    EXPECT_EQ(near[0]->GetShield(), shield + 3);
    EXPECT_EQ(b->_BuffBlacklist.size(), listSize);
    EXPECT_EQ(b->_CreaturesBuffed, 1);
}

TEST_F(PaladinTest, TheShieldTutorialIsAskedForOncePerProcess) {
    PaladinCustomCreatureBehavior* b = Start();
    ASSERT_NE(b, nullptr);
    PaladinCustomCreatureBehavior::_CheckShieldTutorial = true;
    Global::Meta().MarkTutorialAsSeen("TUTORIAL_SHIELD", false);
    const auto seen = [] { return Global::Meta().Tutorials().at("TUTORIAL_SHIELD"); };
    b->ApplyScaling(1.0);
    b->_TargetPosition = paladin->GetGlobalPosition();
    b->SetPaladinState(PS::Moving);
    match->RunFor(6.5);
    EXPECT_TRUE(seen()) << "asked for at the first pulse";
    EXPECT_FALSE(PaladinCustomCreatureBehavior::_CheckShieldTutorial);
}

} // namespace

// A seeded paladin from its spawn to the objective on a field of standing orcs: the two stops
// with their buff cycles, the walks between, then at the objective 3 s of blows and a 10 s
// channel, twice.
namespace {

struct Leg {
    PS state;
    double at;  // game seconds since the spawn
};

struct Route {
    std::vector<Leg> legs;
    int channels = 0;
    // With a save at `saveAt`: the paladin's block just before the save and as the continued
    // run's paladin writes it again, and whether the continue gave a run.
    std::vector<std::uint8_t> savedBlock, loadedBlock;
    bool continued = false;
};

std::vector<std::uint8_t> BlockOf(const PaladinCustomCreatureBehavior& b) {
    Engine::BinaryWriter w;
    b.SaveState(w);
    return w.GetBuffer();
}

PaladinCustomCreatureBehavior* FindPaladin(GameScene* scene) {
    for (Creature* c : scene->creature_pool->GetLeasedObjects())
        if (c->Key == "paladin" && c->IsInsideTree())
            if (auto* b = dynamic_cast<PaladinCustomCreatureBehavior*>(c->CustomBehavior.get())) return b;
    return nullptr;
}

// saveAt > 0: at that game second the run is saved, continued into a fresh world and played on.
Route PlayRoute(double saveAt = 0.0) {
    Route route;
    Cheats::Immunity = true;
    MatchHarness::Options options;
    options.seed = 5;
    options.difficulty = D::Normal;
    MatchHarness match(options);
    match.StartQuietField();
    match.SetFps(60.0);
    GameScene* scene = match.Scene();
    if (!scene) return route;
    const Engine::Rect2 screen = Game::PlayableScreenRect();
    // Standing orcs spread over the field, so every pulse finds someone not yet listed.
    for (int i = 0; i < 60; ++i) {
        const Engine::Vector2 at{screen.position.x + 60.0f + float((i * 397) % 1200),
                                 screen.position.y + 60.0f + float((i * 211) % 760)};
        if (Creature* orc = match.Spawn("orc", CreatureType::Weak, at, 1e9)) {
            orc->MoveSpeed = 0.0;
            orc->RecalculateDirectionSpeed();
            orc->Attacks = false;
        }
    }
    Creature* paladin = match.Spawn("paladin", CreatureType::Boss, {screen.position.x + 40.0f, screen.position.y + 60.0f});
    PaladinCustomCreatureBehavior* b = paladin ? dynamic_cast<PaladinCustomCreatureBehavior*>(paladin->CustomBehavior.get()) : nullptr;
    if (!b) return route;
    b->ApplyScaling(1.0);
    PS last = b->GetPaladinState();
    bool channeling = false;
    double t = 0.0;
    while (t < 400.0 && route.channels < 2) {
        match.Step();
        t += MatchHarness::FrameSeconds;
        // A new orc every second somewhere on the field, as waves would bring them.
        if (static_cast<int>(t) != static_cast<int>(t - MatchHarness::FrameSeconds)) {
            const int i = static_cast<int>(t) + 60;
            const Engine::Vector2 at{screen.position.x + 60.0f + float((i * 397) % 1200),
                                     screen.position.y + 60.0f + float((i * 211) % 760)};
            if (Creature* orc = match.Spawn("orc", CreatureType::Weak, at, 1e9)) {
                orc->MoveSpeed = 0.0;
                orc->RecalculateDirectionSpeed();
                orc->Attacks = false;
            }
        }
        if (saveAt > 0.0 && t >= saveAt && !route.continued) {
            b = FindPaladin(match.Scene());
            if (!b) break;
            route.savedBlock = BlockOf(*b);
            if (GameSaveFile::SaveState(true) != Engine::ErrorCode::Ok) break;
            if (match.ContinueRun() != MatchHarness::ContinueResult::Run) break;
            Game::UnpauseGame();
            route.continued = true;
            scene = match.Scene();
            if (PaladinCustomCreatureBehavior* loaded = FindPaladin(scene)) route.loadedBlock = BlockOf(*loaded);
        }
        b = FindPaladin(match.Scene());
        if (!b) break;
        if (b->GetPaladinState() != last) {
            last = b->GetPaladinState();
            route.legs.push_back({last, t});
        }
        if (b->_IsChannelingAttack && !channeling) ++route.channels;
        channeling = b->_IsChannelingAttack;
    }
    Cheats::Immunity = false;
    return route;
}

} // namespace

TEST(PaladinRoute, FromItsSpawnBothStopsAndTheObjectiveWithTwoChannels) {
    const Route plain = PlayRoute();
    ASSERT_GE(plain.legs.size(), 5u);
    // Waiting -> Moving (to stop 1) -> Buffing -> Moving (to the path point) -> Buffing ->
    // Moving (to the objective) -> Attacking.
    const std::vector<PS> expected{PS::Moving, PS::Buffing, PS::Moving, PS::Buffing, PS::Moving, PS::Attacking};
    std::vector<PS> states;
    for (const Leg& l : plain.legs) states.push_back(l.state);
    EXPECT_EQ(states, expected);
    EXPECT_EQ(plain.channels, 2) << "hit 3 s and channel 10 s, twice";

    // The same run saved while the paladin walks from its first stop to the path point, and
    // continued in a fresh world: the same legs at the same times, from a block read byte for byte.
    const double saveAt = (plain.legs[2].at + plain.legs[3].at) / 2.0;
    const Route resumed = PlayRoute(saveAt);
    ASSERT_TRUE(resumed.continued);
    EXPECT_GE(resumed.savedBlock.size(), PaladinCustomCreatureBehavior::SaveBlockBytes);
    EXPECT_EQ(resumed.loadedBlock, resumed.savedBlock);
    ASSERT_EQ(resumed.legs.size(), plain.legs.size());
    for (std::size_t i = 0; i < plain.legs.size(); ++i) {
        EXPECT_EQ(resumed.legs[i].state, plain.legs[i].state) << i;
        EXPECT_NEAR(resumed.legs[i].at, plain.legs[i].at, 2.0 * MatchHarness::FrameSeconds) << i;
    }
    EXPECT_EQ(resumed.channels, 2);
}
