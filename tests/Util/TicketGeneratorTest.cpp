// The ticket generator: its drop chances from boons and relics, one seeded draw per ordinary
// kill, the boss amounts and their increases by difficulty, the relics that double tickets or
// turn them into gem value, the pick-up sound in real time, and its run-save block.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "GameObjects/Creatures/Creature.h"
#include "Global/Boons/BoonDb.h"
#include "Global/Boons/Implementations/TicketOddsBoon.h"
#include "Global/Cheats.h"
#include "Global/GameConfig.h"
#include "Global/GameVars.h"
#include "Global/LogCapture.h"
#include "Global/Rand.h"
#include "Global/Relics/RelicManager.h"
#include "Global/Sounds.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/HeldRelics.h"
#include "Support/MatchHarness.h"
#include "Util/TicketGenerator.h"

namespace {

using Difficulty = Global::Difficulty;

// A run of the difficulty on a quiet field, its generator, and the tickets it credited.
class TicketGeneratorMatch : public ::testing::Test {
protected:
    // Each test calls this itself because the difficulty must be known before the match is built.
    // The fixed seed makes the draws repeat from run to run.
    void Start(Difficulty difficulty) {
        Cheats::Immunity = true;
        MatchHarness::Options options;
        options.difficulty = difficulty;
        options.seed = 7;
        match = std::make_unique<MatchHarness>(options);
        match->StartQuietField();
        scene = match->Scene();
        ASSERT_NE(scene, nullptr);
        // The scene and the generator are borrowed from the match and are gone once TearDown
        // resets it.
        generator = scene->tickets;
        ASSERT_NE(generator, nullptr);
        generator->TicketsGained.Connect([this](std::int64_t amount, Creature*) { credits.push_back(amount); });
    }
    void TearDown() override {
        // The match goes first, while the list its signal handler writes to still exists. The
        // cheats are program-wide and must not reach the next test.
        match.reset();
        Cheats::Immunity = false;
        Cheats::Tickets = false;
    }
    // Makes a creature for the tests to hand straight to _OnCreatureKilled. It is not really
    // killed, so one creature can stand for many kills. It drops a gem unless a test says
    // otherwise, since a boss without one pays nothing.
    Creature* Make(CreatureType type, CreatureSpawnType spawn = CreatureSpawnType::Default, bool super = false) {
        Creature* c = match->Spawn("orc", type, {900.0f, 300.0f});
        if (c) {
            c->SpawnType = spawn;
            c->IsSuperBoss = super;
            c->DropsGem = true;
        }
        return c;
    }

    std::unique_ptr<MatchHarness> match;
    GameScene* scene = nullptr;
    TicketGenerator* generator = nullptr;
    std::vector<std::int64_t> credits;
};

struct Chances {
    double weak, alt, strong;
};
// The chances are products of doubles, so they are compared within 1e-12 and not exactly.
void ExpectChances(const TicketGenerator& g, Chances c, const char* what) {
    EXPECT_NEAR(g._WeakChanceToDrop, c.weak, 1e-12) << what;
    EXPECT_NEAR(g._WeakAltChanceToDrop, c.alt, 1e-12) << what;
    EXPECT_NEAR(g._StrongChanceToDrop, c.strong, 1e-12) << what;
}

TEST(TicketGenerator, ChancesFollowTheTicketOddsBoonAndTheRunsRelics) {
    HeldRelics relics;
    TicketGenerator g;
    LogCapture log;
    g._CalculateDropChances();
    // The alternative chance is twice the weak one and the strong chance ten times it; this ratio
    // holds in each case below.
    ExpectChances(g, {0.002, 0.004, 0.02}, "no boons, no relics");
    EXPECT_EQ(log.Count("Ticket drop chances: 0.2000% / 0.4000% / 2%"), 1);
    BoonDb::Get<TicketOddsBoon>().Level = 5;
    g._CalculateDropChances();
    ExpectChances(g, {0.004, 0.008, 0.04}, "ticket_odds 5");
    // The boon lives in a shared table, so its level goes back to 0 for the relic cases and the
    // tests that follow.
    BoonDb::Get<TicketOddsBoon>().Level = 0;
    ASSERT_TRUE(relics.Hold("farming_run"));
    g._CalculateDropChances();
    // The relic adds 0.15 to the weak chance before the factors apply: 0.152, then 0.304 and 1.52.
    // A chance above 1 is kept as it is and not cut to 1.
    ExpectChances(g, {0.152, 0.304, 1.52}, "farming_run");
    ASSERT_TRUE(relics.Hold("eager_passengers"));
    ASSERT_TRUE(relics.Hold("deal_devil"));
    g._CalculateDropChances();
    ExpectChances(g, {0.152 * 2 * 3, 0.152 * 2 * 3 * 2, 0.152 * 2 * 3 * 10}, "eager_passengers doubles, deal_devil triples");
}

TEST_F(TicketGeneratorMatch, OneDrawPerOrdinaryKillAndNoneForACertainChance) {
    Start(Difficulty::Easy);
    Creature* weak = Make(CreatureType::Weak);
    Creature* strong = Make(CreatureType::Strong);
    ASSERT_NE(weak, nullptr);
    ASSERT_NE(strong, nullptr);
    // N kills at a chance inside (0, 1): exactly N draws, as a twin of the generator shows.
    const std::uint64_t seed = Rand::GetSeed(), before = Rand::GetState();
    constexpr int N = 50;
    int drops = 0;
    for (int i = 0; i < N; ++i) generator->_OnCreatureKilled(i % 2 ? weak : strong);
    const std::uint64_t after = Rand::GetState();
    // The sequence is set back to where the kills began and the same chances are drawn in the same
    // order, strong on even i and weak on odd. Equal end states show that each kill took one draw;
    // equal drop counts show that it used the right chance.
    Rand::Restore(seed, before);
    for (int i = 0; i < N; ++i) drops += Rand::Chance(i % 2 ? generator->_WeakChanceToDrop : generator->_StrongChanceToDrop);
    EXPECT_EQ(Rand::GetState(), after);
    EXPECT_EQ(static_cast<int>(credits.size()), drops);

    // farming_run: strong creatures drop every time, without touching the sequence.
    ASSERT_TRUE(scene->relic_manager->AddRelic("farming_run"));
    // Adding the relic to the run is enough to refresh the chances; nothing here asks for the
    // calculation.
    EXPECT_NEAR(generator->_StrongChanceToDrop, 1.52, 1e-12);
    credits.clear();
    const std::uint64_t held = Rand::GetState();
    for (int i = 0; i < 20; ++i) generator->_OnCreatureKilled(strong);
    EXPECT_EQ(Rand::GetState(), held);
    // An ordinary drop credits _TicketAmount, which is still 1 because no boss has been killed.
    EXPECT_EQ(credits, std::vector<std::int64_t>(20, 1));
    // The cheat drops without a draw too.
    Cheats::Tickets = true;
    generator->_OnCreatureKilled(weak);
    EXPECT_EQ(Rand::GetState(), held);
    EXPECT_EQ(credits.size(), 21u);
}

TEST_F(TicketGeneratorMatch, NormalBossesGiveFortyThenFortyFiveAndSuperBossesTwentyFiveOrFiveTimesThat) {
    Start(Difficulty::Normal);
    EXPECT_EQ(generator->_BossTicketAmount, 40);
    EXPECT_EQ(generator->_IncreaseTicketAmountEveryBossesKilled, 5);
    Creature* boss = Make(CreatureType::Boss);
    Creature* super = Make(CreatureType::Boss, CreatureSpawnType::Default, true);
    ASSERT_NE(boss, nullptr);
    ASSERT_NE(super, nullptr);
    generator->_OnCreatureKilled(super);
    // The first super boss pays 25 * 40 = 1000. Later ones pay 5 times the boss amount.
    EXPECT_EQ(credits.back(), 1000) << "the first super boss";
    credits.clear();
    for (int i = 0; i < 4; ++i) generator->_OnCreatureKilled(boss);
    EXPECT_EQ(generator->_TicketAmount, 2) << "the fifth gem-dropping boss (the super boss counted) raised it";
    generator->_OnCreatureKilled(boss);
    // The raise comes after the payment: the fourth boss here is the fifth counted and still gets
    // 40, and the next one gets 45.
    EXPECT_EQ(credits, (std::vector<std::int64_t>{40, 40, 40, 40, 45}));
    generator->_OnCreatureKilled(super);
    EXPECT_EQ(credits.back(), 225) << "a later super boss: 5 x 45";
    // A boss that drops no gem gives nothing and does not count.
    boss->DropsGem = false;
    const std::int64_t bosses = generator->_BossesKilled;
    generator->_OnCreatureKilled(boss);
    EXPECT_EQ(generator->_BossesKilled, bosses);
    EXPECT_EQ(credits.size(), 6u);
    // The total includes the first 1000, which was cleared from the list of credits but not from
    // the generator.
    EXPECT_EQ(generator->Tickets, 1000 + 4 * 40 + 45 + 225);
}

TEST_F(TicketGeneratorMatch, OnImpossibleEveryBossIncreasesUntilTheTenth) {
    Start(Difficulty::Impossible);
    EXPECT_EQ(generator->_BossTicketAmount, 100);
    Creature* boss = Make(CreatureType::Boss);
    ASSERT_NE(boss, nullptr);
    // Each of the first ten kills adds 1 to the ticket amount and 5 to the boss amount: 1 + 10 =
    // 11 and 100 + 10 * 5 = 150. The last five kills must change neither.
    for (int i = 0; i < 15; ++i) generator->_OnCreatureKilled(boss);
    EXPECT_EQ(generator->_TicketAmount, 11);
    EXPECT_EQ(generator->_BossTicketAmount, 150);
    EXPECT_EQ(generator->_TimesIncreased, 10);
    EXPECT_EQ(credits.front(), 100);
    EXPECT_EQ(credits.back(), 150);
}

TEST_F(TicketGeneratorMatch, TheGoblinDoublesAndTheExchangeTurnsTicketsIntoGemValue) {
    Start(Difficulty::Normal);
    Creature* boss = Make(CreatureType::Boss);
    ASSERT_NE(boss, nullptr);
    ASSERT_TRUE(scene->relic_manager->AddRelic("ticket_goblin"));
    generator->_OnCreatureKilled(boss);
    EXPECT_EQ(credits, std::vector<std::int64_t>{80});
    ASSERT_TRUE(scene->relic_manager->AddRelic("ticket_exchange"));
    const LargeNumber bonus = GameVars::BonusGemValue;
    const std::int64_t tickets = generator->Tickets, earned = scene->stats.TicketsEarned;
    generator->_OnCreatureKilled(boss);
    // Both relics are held now, so the 40 is doubled first and the 80 goes to the gem value.
    // Tickets, statistics and signal stay untouched.
    EXPECT_EQ(GameVars::BonusGemValue.to_string(), bonus.add_int(80).to_string());
    EXPECT_EQ(generator->Tickets, tickets);
    EXPECT_EQ(scene->stats.TicketsEarned, earned);
    EXPECT_EQ(credits.size(), 1u) << "no signal";
}

TEST_F(TicketGeneratorMatch, TwoDropsWithinThreeSecondsOfRealTimePlayOneSound) {
    Start(Difficulty::Easy);
    Cheats::Tickets = true;
    // At triple speed, game time passes three times as fast as real time, so a wait measured in
    // game time would already be over at the second drop.
    match->SetSpeed(3.0);
    Creature* weak = Make(CreatureType::Weak);
    ASSERT_NE(weak, nullptr);
    auto pickups = [this] {
        int n = 0;
        for (const std::string& s : match->Sounds()) n += s == Sounds::PickupTicket;
        return n;
    };
    generator->_OnCreatureKilled(weak);
    match->Step(60); // one second of real time, three of game time
    generator->_OnCreatureKilled(weak);
    EXPECT_EQ(pickups(), 1);
    // That makes 190 steps, about 3.2 s, since the sound that played. Had the silent drop
    // restarted the wait, only 130 steps would count and no sound would come.
    match->Step(130);
    generator->_OnCreatureKilled(weak);
    EXPECT_EQ(pickups(), 2) << "3 s of real time later";
    EXPECT_EQ(credits.size(), 3u);
    // The setting silences the sound, not the drop.
    ASSERT_TRUE(Global::Config().SetValue("mute_ticket_drop", true, "Gameplay"));
    // More than three seconds pass, so the silence that follows comes from the setting and not
    // from the wait.
    match->Step(200);
    generator->_OnCreatureKilled(weak);
    EXPECT_EQ(pickups(), 2);
    EXPECT_EQ(credits.size(), 4u);
}

TEST(TicketGenerator, TheBlockRoundTripsAndALoadRecountsTheIncreases) {
    TicketGenerator saved;
    saved.Tickets = 1234567890123;
    saved._TicketAmount = 7;
    saved._BossesKilled = 12;
    saved._BossTicketAmount = 40;
    saved._FirstSuperBossFlag = false;
    Engine::BinaryWriter out;
    saved.SaveState(out);
    const std::vector<std::uint8_t>& bytes = out.GetBuffer();
    // The block is four 8-byte numbers, low byte first, and one flag byte. The size is asserted
    // because the lines below index into it.
    ASSERT_EQ(bytes.size(), TicketGenerator::SaveBlockBytes);
    EXPECT_EQ(bytes[8], 7) << "the ticket amount follows the tickets";
    EXPECT_EQ(bytes[24], 40) << "the boss amount follows the bosses killed";
    EXPECT_EQ(bytes[32], 0) << "the flag is last";

    TicketGenerator loaded;
    Engine::BinaryReader in(bytes);
    ASSERT_EQ(loaded.LoadState(in), Engine::ErrorCode::Ok);
    Engine::BinaryWriter again;
    loaded.SaveState(again);
    EXPECT_EQ(again.GetBuffer(), bytes);
    // The number of increases is not stored. The load works it out from the ticket amount, which
    // starts at 1: 7 - 1 = 6.
    EXPECT_EQ(loaded._TimesIncreased, 6);

    // The recount stays between 0 and 10: an amount of 40 gives 10 and an amount of 0 gives 0, not
    // -1.
    for (const auto& [amount, increases] : {std::pair{4, 3}, std::pair{11, 10}, std::pair{40, 10}, std::pair{0, 0}}) {
        TicketGenerator g;
        g._TicketAmount = amount;
        Engine::BinaryWriter w;
        g.SaveState(w);
        Engine::BinaryReader r(w.GetBuffer());
        ASSERT_EQ(g.LoadState(r), Engine::ErrorCode::Ok);
        EXPECT_EQ(g._TimesIncreased, increases) << "ticket amount " << amount;
    }

    // A cut block or a negative field changes nothing.
    for (int field = -1; field < 4; ++field) {
        // Field -1 cuts off the last byte. The others set the top byte of one number, which makes
        // it negative; for field 2 that is byte 2 * 8 + 7 = 23.
        std::vector<std::uint8_t> damaged = bytes;
        if (field < 0) damaged.pop_back();
        else damaged[static_cast<std::size_t>(field) * 8 + 7] = 0x80;
        TicketGenerator fresh;
        LogCapture log;
        Engine::BinaryReader r(damaged);
        EXPECT_EQ(fresh.LoadState(r), Engine::ErrorCode::InvalidData) << field;
        // The defaults must survive, so the load may store nothing until the whole block has been
        // checked. The saved flag is false, so a flag taken over too early would show.
        EXPECT_EQ(fresh.Tickets, 0) << field;
        EXPECT_EQ(fresh._TicketAmount, 1) << field;
        EXPECT_TRUE(fresh._FirstSuperBossFlag) << field;
    }
}

TEST_F(TicketGeneratorMatch, ALoadedRunWithTenIncreasesMakesNoMore) {
    Start(Difficulty::Impossible);
    TicketGenerator stored;
    stored._TicketAmount = 11;
    stored._BossTicketAmount = 150;
    Engine::BinaryWriter w;
    stored.SaveState(w);
    Engine::BinaryReader r(w.GetBuffer());
    ASSERT_EQ(generator->LoadState(r), Engine::ErrorCode::Ok);
    match->Step(); // the interval and chances of the run, at the end of the frame
    EXPECT_EQ(generator->_IncreaseTicketAmountEveryBossesKilled, 1);
    Creature* boss = Make(CreatureType::Boss);
    ASSERT_NE(boss, nullptr);
    // With an interval of 1 this kill would raise both amounts, but the ten increases recounted by
    // the load already use up the limit.
    generator->_OnCreatureKilled(boss);
    EXPECT_EQ(generator->_TicketAmount, 11);
    EXPECT_EQ(generator->_BossTicketAmount, 150);
}

TEST(TicketGenerator, BossCreditsAtTheSixtyFourBitEdgeSaturate) {
    TicketGenerator g;
    std::vector<std::int64_t> credits;
    g.TicketsGained.Connect([&](std::int64_t amount, Creature*) { credits.push_back(amount); });
    Creature boss;
    boss.Type = CreatureType::Boss;
    boss.IsSuperBoss = true;
    // 25 times this amount does not fit in 64 bits, so the credit must stop at the maximum instead
    // of wrapping to a negative number.
    g._BossTicketAmount = INT64_MAX / 2;
    g._OnCreatureKilled(&boss);
    EXPECT_EQ(credits.back(), INT64_MAX);
    g._OnCreatureKilled(&boss);
    EXPECT_EQ(g.Tickets, INT64_MAX);
    // The third kill tries an increase on top of the maximum, which must hold as well.
    g._BossTicketAmount = INT64_MAX;
    g._IncreaseTicketAmountEveryBossesKilled = 1;
    g._OnCreatureKilled(&boss);
    EXPECT_EQ(g._BossTicketAmount, INT64_MAX) << "the increase holds at the maximum";
}

TEST(TicketGenerator, TenThousandScriptedKillsRepeatFromTheSameSeed) {
    struct Result {
        std::vector<std::int64_t> credits;
        std::uint64_t state;
    };
    // Each run seeds the sequence again and builds its own generator and creatures, so nothing
    // carries over from the first run to the second.
    auto run = [] {
        Rand::Init(424242);
        TicketGenerator g;
        g._CalculateDropChances();
        Result result;
        g.TicketsGained.Connect([&](std::int64_t amount, Creature*) { result.credits.push_back(amount); });
        std::vector<std::unique_ptr<Creature>> kinds;
        for (int i = 0; i < 5; ++i) kinds.push_back(std::make_unique<Creature>());
        kinds[1]->SpawnType = CreatureSpawnType::Alt;
        kinds[2]->Type = CreatureType::Strong;
        kinds[3]->Type = CreatureType::Special;
        kinds[4]->Type = CreatureType::Boss;
        // Every 97th kill, starting with the first, is the boss, 104 in all; the others cycle
        // through the four ordinary kinds.
        for (int i = 0; i < 10000; ++i) g._OnCreatureKilled(kinds[static_cast<std::size_t>(i % 97 == 0 ? 4 : i % 4)].get());
        result.state = Rand::GetState();
        return result;
    };
    const Result first = run(), second = run();
    EXPECT_GT(first.credits.size(), 100u);
    EXPECT_EQ(first.credits, second.credits);
    // The state also catches an extra or missing draw that happened to leave the credits alike.
    EXPECT_EQ(first.state, second.state);
}

} // namespace
