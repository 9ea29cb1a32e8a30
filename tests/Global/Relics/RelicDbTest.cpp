/*
 * Checks the relic catalogue from its raw rows up to what a player can be offered. The rows are
 * compared with a hand-kept listing, then followed through the things made from them: templates,
 * live relics, data records, display texts and unlock cards. The later tests narrow the 61 kinds
 * to the 41 available on a fresh profile and the 37 that offers can yield. Translations, carriage
 * bans and the current relic bar are process-wide, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Engine/Core/Random.h"
#include "Engine/Translation/TranslationServer.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Global.h"
#include "Global/LogCapture.h"
#include "Global/MetaData.h"
#include "Global/Rand.h"
#include "Global/Relics/RelicDb.h"
#include "Global/Relics/RelicManager.h"
#include "Global/UnlockableNotification.h"
#include "UI/Components/RelicSelectorButton.h"
#include "Util/TextUtil.h"

namespace {

using R = RelicRarity;

// The catalogue as the design lists it: by rarity, in catalogue order, with the section of the
// design that describes each kind (106 economy ... 111 carriage relics).
struct Listed {
    // The rows are matched with the catalogue by index, so a kind added to the catalogue needs its
    // entry here at the same position, not merely somewhere in the list.
    const char* key;
    R rarity;
    int part;
};
const std::vector<Listed>& Listing() {
    static const std::vector<Listed> listing = {
        {"sniper_boom", R::Common, 110},       {"cannon_napalm", R::Common, 111},     {"mining_efficiency", R::Common, 107},
        {"broken_signal", R::Common, 107},     {"serrated_rounds", R::Common, 109},   {"penetrating_bullets", R::Common, 109},
        {"assassin", R::Common, 110},          {"laser_sight", R::Common, 110},       {"treasure_trove", R::Common, 106},
        {"gem_support", R::Common, 110},       {"turret_offense", R::Common, 109},    {"relic_stacking", R::Common, 110},
        {"temporal_buffer", R::Common, 108},   {"slow_hit", R::Common, 108},          {"living_walls", R::Common, 108},
        {"prospector_call", R::Common, 106},   {"piggy_bank", R::Common, 107},        {"overkiller", R::Common, 106},
        {"fortification", R::Common, 108},     {"eager_passengers", R::Common, 106},  {"thorns", R::Common, 108},
        {"moonlighting", R::Common, 106},      {"ticket_goblin", R::Common, 106},     {"charged_discs", R::Common, 109},
        {"combustion", R::Common, 109},        {"elementalist_fire", R::Uncommon, 109}, {"elementalist_ice", R::Uncommon, 109},
        {"contract_work", R::Uncommon, 107},   {"divine_intervention", R::Uncommon, 108}, {"frenzy", R::Uncommon, 110},
        {"deal_devil", R::Uncommon, 106},      {"promotion", R::Uncommon, 110},       {"sharpened_blades", R::Uncommon, 111},
        {"mine_master", R::Uncommon, 111},     {"flamer", R::Uncommon, 109},          {"shrapnel", R::Uncommon, 111},
        {"ticket_exchange", R::Uncommon, 106}, {"midas_touch", R::Uncommon, 111},     {"farming_run", R::Uncommon, 106},
        {"diamond_wrench", R::Rare, 107},      {"fire_and_ice", R::Rare, 109},        {"phoenix_feather", R::Rare, 108},
        {"pillage", R::Rare, 106},             {"patience", R::Rare, 106},            {"double_dice", R::Rare, 107},
        {"on_the_house", R::Rare, 107},        {"explosive_overkill", R::Rare, 110},  {"risk_management", R::Rare, 107},
        {"sweetened_deal", R::Rare, 107},      {"triumphant_call", R::Rare, 106},     {"halfway_in", R::Rare, 106},
        {"spinning_beams", R::Rare, 111},      {"flameturret", R::Rare, 109},         {"dual_wield", R::Rare, 109},
        {"mecha_hunter", R::Rare, 109},        {"static_discharge", R::Rare, 109},    {"electric_coil", R::Rare, 109},
        {"cog_wheel", R::Starting, 107},       {"lucky_charm", R::Starting, 107},     {"right_hand", R::Starting, 107},
        {"quick_run", R::Starting, 107},
    };
    return listing;
}

// The cast turns the signed difference type of count_if into a plain int, so the totals compare
// directly with integer literals.
template <class Pred>
int CountRows(Pred pred) {
    const auto& rows = RelicDb::Rows();
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), pred));
}

class RelicDbTest : public ::testing::Test {
protected:
    // The same reset runs before and after each test: before, so that nothing left by other suites
    // in the process is inherited, and after, so that added texts and banned carriages do not
    // reach them.
    void SetUp() override {
        Engine::TranslationServer::Get().Clear();
        TrainDb::NewGame();
        Global::SetRelics(nullptr);
    }
    void TearDown() override {
        Engine::TranslationServer::Get().Clear();
        TrainDb::NewGame();
        Global::SetRelics(nullptr);
    }
};

TEST_F(RelicDbTest, TheCatalogueHoldsTheListedKindsWithTheirCounts) {
    const auto& rows = RelicDb::Rows();
    // Fatal on purpose: the loop indexes the listing with the catalogue's positions and would run
    // past its end if the catalogue were longer.
    ASSERT_EQ(rows.size(), Listing().size());
    ASSERT_EQ(rows.size(), 61u);
    std::map<R, int> byRarity;
    std::map<int, int> byPart;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].Key, Listing()[i].key) << i;
        EXPECT_EQ(rows[i].Rarity, Listing()[i].rarity) << rows[i].Key;
        ++byRarity[rows[i].Rarity];
        ++byPart[Listing()[i].part];
    }
    // The two breakdowns must each add up to the 61 rows: 25 + 14 + 18 + 4 by rarity and 13 + 13 +
    // 7 + 14 + 8 + 6 by section. A new kind therefore changes one number in each.
    EXPECT_EQ(byRarity, (std::map<R, int>{{R::Common, 25}, {R::Uncommon, 14}, {R::Rare, 18}, {R::Starting, 4}}));
    EXPECT_EQ(byPart, (std::map<int, int>{{106, 13}, {107, 13}, {108, 7}, {109, 14}, {110, 8}, {111, 6}}));

    EXPECT_EQ(CountRows([](const RelicDb::RelicRow& r) { return !r.IsUnique; }), 20);
    // The limits are gathered in catalogue order, so moving a limited row changes the expected
    // list even when its limit stays. A unique row must carry the unlimited value, which leaves
    // all six limits on the 20 stackable kinds.
    std::vector<std::int64_t> limited;
    for (const auto& row : rows) {
        if (row.MaxCount < Relic::MaxCountUnlimited) limited.push_back(row.MaxCount);
        if (row.IsUnique) {
            EXPECT_EQ(row.MaxCount, Relic::MaxCountUnlimited) << row.Key;
        }
    }
    EXPECT_EQ(limited, (std::vector<std::int64_t>{5, 10, 10, 4, 5, 2}));
    EXPECT_EQ(CountRows([](const RelicDb::RelicRow& r) { return !r.AppearsInShop; }), 6);
    EXPECT_EQ(CountRows([](const RelicDb::RelicRow& r) { return r.PromptForCarriage; }), 3);
    EXPECT_EQ(CountRows([](const RelicDb::RelicRow& r) { return r.HeroRelic; }), 9);

    // Ten ingredient rows name only four different results, and the set folds the repeats. The
    // four results are among the six rows counted above as absent from the shop.
    std::set<std::string> mergeResults;
    int ingredients = 0;
    for (const auto& row : rows) {
        if (row.MergeKey.empty()) continue;
        ++ingredients;
        mergeResults.insert(row.MergeKey);
        const RelicDb::RelicRow* result = RelicDb::FindRow(row.MergeKey);
        // Fatal because the row is dereferenced next; a merge key with a typing error stops here
        // with its name.
        ASSERT_NE(result, nullptr) << row.MergeKey;
        EXPECT_FALSE(result->AppearsInShop) << "a merge result is never offered: " << row.MergeKey;
    }
    EXPECT_EQ(ingredients, 10);
    EXPECT_EQ(mergeResults, (std::set<std::string>{"electric_coil", "fire_and_ice", "flameturret", "mecha_hunter"}));

    // The usual class name is the key in Pascal case with Relic added, so thorns gives
    // ThornsRelic. Collecting the rows that differ, instead of checking each one, makes a failure
    // print the odd key and class side by side.
    std::map<std::string, std::string> exceptions;
    for (const auto& row : rows)
        if (row.Class != TrainDb::ToPascalCase(row.Key) + "Relic") exceptions[row.Key] = row.Class;
    EXPECT_EQ(exceptions, (std::map<std::string, std::string>{{"explosive_overkill", "ExplosiveOverkill"},
                                                              {"sharpened_blades", "RustyBladesRelic"}}));

    // Every targeted kind is a carriage of the catalogue.
    for (const auto& row : rows)
        for (const std::string& carriage : row.CarriagesTargeted) EXPECT_TRUE(TrainDb::HasCarriage(carriage)) << row.Key << ": " << carriage;
}

TEST_F(RelicDbTest, ReservedKeysStandOutsideTheCatalogue) {
    ASSERT_EQ(RelicDb::FutureRelics().size(), 10u);
    for (const std::string& key : RelicDb::FutureRelics()) {
        EXPECT_FALSE(RelicDb::HasRelic(key)) << key;
        EXPECT_EQ(RelicDb::GetTemplate(key), nullptr) << key;
        EXPECT_FALSE(RelicData::FromKey(key)) << key;
        EXPECT_FALSE(MetaData::Links().HasRelic(key)) << key;
    }
    EXPECT_EQ(RelicDb::GetRelicDisplayName("airdrop"), "???");
    EXPECT_EQ(RelicDb::GetRelicDisplayName("airdrop", true, "none"), "none");
    EXPECT_EQ(RelicDb::GetRelicRarity("airdrop"), R::Any);
    EXPECT_EQ(RelicDb::GetRelicRarityColor("airdrop"), (Engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(RelicDb::GetRelicHint("airdrop"), "");
    EXPECT_EQ(RelicData().GetFormattedDescription(), "");
    // The counter-check: without a key that is found, the refusals above would also pass if the
    // lookup always said no.
    EXPECT_TRUE(MetaData::Links().HasRelic("thorns"));
}

TEST_F(RelicDbTest, NamesColoursAndHintsComeFromTheTemplate) {
    auto& server = Engine::TranslationServer::Get();
    // Only the name of thorns and the hint of frenzy are given a text, so the hint of thorns has
    // nothing to find and shows what a missing text yields.
    server.AddText("en_US", "RELIC_NAME_THORNS", "Thorns");
    server.AddText("en_US", "RELIC_HINT_FRENZY", "Reach level 17.");
    server.SetLocale("en_US");
    EXPECT_EQ(RelicDb::GetRelicDisplayName("thorns"), "[color=d3d3d3]Thorns[/color]");
    EXPECT_EQ(RelicDb::GetRelicDisplayName("thorns", false), "Thorns");
    EXPECT_EQ(RelicDb::GetRelicHint("frenzy"), "Reach level 17.");
    EXPECT_EQ(RelicDb::GetRelicHint("thorns"), "") << "no hint text: empty, not the key";
    // One kind for each rarity. cog_wheel, a Starting relic, shares its colour with the Common
    // thorns.
    const std::vector<std::pair<const char*, std::string>> colours = {
        {"thorns", "d3d3d3"}, {"frenzy", "009fff"}, {"patience", "df8900"}, {"cog_wheel", "d3d3d3"}};
    for (const auto& [key, hex] : colours) EXPECT_EQ(TextUtil::ColorToHex(RelicDb::GetRelicRarityColor(key)), hex) << key;
    EXPECT_EQ(RelicSelectorButton::RelicRarityColors().at(R::Any), (Engine::Color{1, 1, 1, 1}));
}

TEST_F(RelicDbTest, TemplatesAndRecordsCarryTheRowFlags) {
    // Made twice to show that each call builds a new relic. Neither is the shared template, so
    // raising the count of one cannot touch the other or later copies.
    const auto first = RelicDb::CreateRelicByKey("thorns");
    const auto second = RelicDb::CreateRelicByKey("thorns");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->Count, 1);
    EXPECT_FALSE(first->IsUnique);
    EXPECT_NE(first.get(), RelicDb::GetTemplate("thorns"));
    EXPECT_FALSE(RelicDb::GetTemplate("thorns")->IsInsideTree());
    LogCapture log;
    EXPECT_EQ(RelicDb::CreateRelicByKey("airdrop"), nullptr);
    EXPECT_EQ(log.Count("airdrop"), 1);

    const auto promotion = RelicData::FromKey("promotion");
    ASSERT_TRUE(promotion);
    // A record made from a key alone counts 0, since it describes a kind and not a possession,
    // while a relic that was created starts at 1.
    EXPECT_EQ(promotion->Count, 0);
    EXPECT_TRUE(promotion->PromptForCarriage);
    EXPECT_EQ(promotion->Rarity, R::Uncommon);
    EXPECT_EQ(promotion->CarriageFilters.size(), 3u) << "available, owned, damage-dealing kinds";
    const auto coil = RelicData::FromKey("electric_coil");
    ASSERT_TRUE(coil);
    EXPECT_FALSE(coil->AppearsInShop);
    EXPECT_EQ(coil->CarriagesTargeted, (std::vector<std::string>{"electric_coil"}));
    const auto discs = RelicData::FromKey("charged_discs");
    ASSERT_TRUE(discs);
    EXPECT_EQ(discs->MergeKey, "electric_coil");
    EXPECT_TRUE(discs->HeroRelic);
    // The number in brackets is the record's count. quick_run is listed as Starting, yet its text
    // carries the same rarity word as the Common thorns.
    EXPECT_EQ(RelicData::FromKey("thorns")->to_string(), "thorns (0): unique=false, rarity=RELIC_RARITY_COMMON");
    EXPECT_EQ(RelicData::FromKey("quick_run")->to_string(), "quick_run (0): unique=true, rarity=RELIC_RARITY_COMMON");
    EXPECT_EQ(RelicData::FromKey("patience")->IconResourcePath(), "Resources/Sprites/Relics/patience.png");
}

TEST_F(RelicDbTest, TargetedKindsAreBanishedOnlyAllTogether) {
    // The record is copied once, before any ban, and its answer still changes below, so the bans
    // are looked up at each call and not stored in the record.
    RelicData combustion = *RelicData::FromKey("combustion"); // turret and flamethrower
    EXPECT_FALSE(combustion.AreAllTargetedCarriagesBanished());
    ASSERT_TRUE(TrainDb::Banish("turret"));
    EXPECT_FALSE(combustion.AreAllTargetedCarriagesBanished()) << "one of two";
    ASSERT_TRUE(TrainDb::Banish("flamethrower"));
    EXPECT_TRUE(combustion.AreAllTargetedCarriagesBanished());
    // Asking whether all of an empty list are banned would give yes, so a relic without targets
    // needs its own answer; otherwise thorns would count as banished from the start.
    EXPECT_FALSE(RelicData::FromKey("thorns")->AreAllTargetedCarriagesBanished()) << "no targets: never";
}

TEST_F(RelicDbTest, AFreshProfileMakesFortyOneRelicsAvailable) {
    const auto all = RelicDb::GetAvailableRelicsData();
    // The parts add up: 22 Common, 8 Uncommon and 11 Rare make 41, and Starting relics give none.
    EXPECT_EQ(all.size(), 41u);
    EXPECT_EQ(RelicDb::GetAvailableRelicsData(R::Common).size(), 22u);
    EXPECT_EQ(RelicDb::GetAvailableRelicsData(R::Uncommon).size(), 8u);
    const auto rare = RelicDb::GetAvailableRelicsData(R::Rare);
    EXPECT_EQ(rare.size(), 11u);
    // Being available does not depend on the shop flag: the four merge results are in this list,
    // and the offers leave them out later, which brings 11 Rare kinds down to 7.
    EXPECT_EQ(std::count_if(rare.begin(), rare.end(), [](const RelicData& d) { return !d.AppearsInShop; }), 4);
    EXPECT_TRUE(RelicDb::GetAvailableRelicsData(R::Starting).empty());
    for (const RelicData& d : all) {
        EXPECT_NE(d.Rarity, R::Starting) << d.Key;
        EXPECT_EQ(d.Count, 0) << d.Key;
    }
    // Catalogue order is kept.
    std::vector<std::string> keys;
    for (const RelicData& d : all) keys.push_back(d.Key);
    EXPECT_EQ(keys.front(), "sniper_boom");
    // electric_coil is the last row before the Starting relics, which are left out, so it closes
    // the list.
    EXPECT_EQ(keys.back(), "electric_coil");
}

TEST_F(RelicDbTest, AvailableRecordsCarryTheOwnedCountAndCarriage) {
    // This bar is never made the current one. Its counts can reach the records only through the
    // argument passed below, and thorns shows that a kind not owned is still listed, with 0.
    RelicManager relics;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(relics.AddRelic("living_walls"));
    const auto common = RelicDb::GetAvailableRelicsData(R::Common, &relics);
    const auto walls = std::find_if(common.begin(), common.end(), [](const RelicData& d) { return d.Key == "living_walls"; });
    const auto thorns = std::find_if(common.begin(), common.end(), [](const RelicData& d) { return d.Key == "thorns"; });
    ASSERT_NE(walls, common.end());
    ASSERT_NE(thorns, common.end());
    EXPECT_EQ(walls->Count, 3);
    EXPECT_EQ(thorns->Count, 0);
}

// Every relic a fresh profile can be offered, drawn with both generators seeded: 37 kinds,
// 7 of them Rare (the four merge results never come).
TEST_F(RelicDbTest, SeededOffersOnAFreshProfileYieldThirtySevenKinds) {
    // Both generators are seeded, as either may take part in a draw, so the set of kinds seen is
    // the same on each run.
    Engine::RandomGenerator::Global().SetSeed(34);
    Rand::Init(34);
    RelicManager relics;
    std::map<R, std::set<std::string>> seen;
    // 40 rounds of 3 picks for each of three rarities make 360 picks for 37 kinds. Nothing picked
    // is added to the bar, so no kind drops out by being owned on the way.
    for (int round = 0; round < 40; ++round)
        for (R rarity : {R::Common, R::Uncommon, R::Rare})
            for (const RelicData& d : relics.GetRandomRelics(3, rarity)) seen[d.Rarity].insert(d.Key);
    // The kinds were filed under the rarity each record carries, not the one asked for, so an
    // offer that had fallen to a lower rarity would show in these sums: 22 + 8 + 7 = 37.
    std::size_t total = 0;
    for (const auto& [rarity, keys] : seen) total += keys.size();
    EXPECT_EQ(total, 37u);
    EXPECT_EQ(seen[R::Common].size(), 22u);
    EXPECT_EQ(seen[R::Uncommon].size(), 8u);
    EXPECT_EQ(seen[R::Rare].size(), 7u);
    for (const char* never : {"electric_coil", "fire_and_ice", "flameturret", "mecha_hunter"}) EXPECT_FALSE(seen[R::Rare].count(never)) << never;
}

TEST_F(RelicDbTest, UnlockCardsAcceptCatalogueKeysAndDescribeThem) {
    Engine::TranslationServer::Get().AddText("en_US", "RELIC_DESC_THORNS", "Spikes.");
    Engine::TranslationServer::Get().SetLocale("en_US");
    EXPECT_EQ(UnlockableNotification::FromRelic("thorns", 3).Key, "thorns");
    EXPECT_EQ(UnlockableNotification::FromRelic("thorns", 3).GetDescription(), "Spikes.");
    LogCapture log;
    // A key outside the catalogue still yields a usable card, of the ticket type, so a caller gets
    // a card back in either case.
    EXPECT_EQ(UnlockableNotification::FromRelic("airdrop", 3).Type, UnlockableType::Tickets) << "the stand-in card";
}

} // namespace
