// The descriptions and tooltips of the economy, run-control and starting relics through a test
// translation table whose templates list each kind's placeholders: every placeholder is filled
// with its value and format (the number formatter leaves out decimals that are all zero), at
// one stack and, for the choice dialog's preview, at two (two >> three).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Engine/Translation/TranslationServer.h"
#include "Global/Relics/ContractWorkRelic.h"
#include "Global/Relics/DiamondWrenchRelic.h"
#include "Global/Relics/HalfwayInRelic.h"
#include "Global/Relics/MoonlightingRelic.h"
#include "Global/Relics/PatienceRelic.h"
#include "Global/Relics/PiggyBankRelic.h"
#include "Global/Relics/PillageRelic.h"
#include "Global/Relics/RelicDb.h"
#include "Global/Upgrades/Upgrade.h"
#include "Global/Upgrades/Upgrades.h"
#include "Support/TestTexts.h"
#include "Util/NumberFormat.h"

namespace {

// Expected values are written with the colour tag they carry on screen. A placeholder that is
// filled without it, such as the time of patience, stands in the rows as a plain string.
std::string G(const std::string& value) { return "[color=green]" + value + "[/color]"; }
// Both values and the arrow share one pair of colour tags; two separately coloured numbers would
// not match.
std::string P(const std::string& now, const std::string& next) { return G(now + " >> " + next); }

// The text at one stack is also what a count of 0 must give. In the preview text the left number
// belongs to two stacks and the right one to three.
struct Row {
    std::string key;
    std::string text;      // the test template
    std::string one;       // at count 1
    std::string preview;   // at count 2, with preview
};

TEST(EconomyAndRunRelicTexts, EachDescriptionFillsItsPlaceholders) {
    // The expected strings use a decimal point and a plain percent sign, so the locale is fixed
    // before anything is formatted.
    NumberFormat::SetLocale("en_US");
    // The quick_run description names two other relics, so its expected text comes from the same
    // name lookup and is not written out here. These names carry no extra green from the helper.
    const std::string farming = RelicDb::GetRelicDisplayName("farming_run");
    const std::string goblin = RelicDb::GetRelicDisplayName("ticket_goblin");
    // Values that grow show a pair in the preview, values that do not grow stay single. Pillage
    // shows all of this: its chance stays at 100%, its critical chance goes from 30% to 45%, and
    // its gem value is twice the square of the count, so 8 at two stacks and 18 at three. Within a
    // pair both numbers keep the same decimals, hence 15.0% beside 22.5%, although 15% alone would
    // lose its zero.
    const std::vector<Row> rows = {
        {"deal_devil", "{gem_value}|{ticket_rate}|{enemy_health}", G("200%") + "|" + G("200%") + "|" + G("25%"),
         P("400%", "600%") + "|" + P("400%", "600%") + "|" + P("50%", "75%")},
        {"eager_passengers", "{rate}", G("200%"), G("200%")},
        {"farming_run", "{percent}|{exp_percent}", G("15%") + "|" + G("100%"), G("15%") + "|" + G("100%")},
        {"halfway_in", "{start_percent}|{min_percent}|{max_percent}", G("0%") + "|" + G("1%") + "|" + G("50%"),
         G("0%") + "|" + G("1%") + "|" + G("50%")},
        {"moonlighting", "{percent}|{seconds}", G("0.025%") + "|" + G("10"), P("0.050%", "0.075%") + "|" + G("10")},
        {"overkiller", "{gold_factor}", G("2"), P("4", "6")},
        {"patience", "{time}", "30", "30"},
        {"pillage", "{chance}|{crit_chance}|{gem_value}|{superboss_factor}", G("100%") + "|" + G("15%") + "|" + G("2") + "|" + G("2"),
         G("100%") + "|" + P("30%", "45%") + "|" + P("8", "18") + "|" + P("3", "4")},
        {"prospector_call", "{increase}", G("7%"), P("12%", "17%")},
        {"ticket_exchange", "{percent}", G("100%"), P("200%", "300%")},
        {"ticket_goblin", "{percent}", G("100%"), G("100%")},
        {"treasure_trove", "{now}|{bonus}", G("2") + "|" + G("2"), G("2") + "|" + P("3", "4")},
        {"triumphant_call", "{value}", G("200%"), G("200%")},
        {"broken_signal", "{value}", G("2"), P("3", "4")},
        {"contract_work", "{number}", G("1"), P("2", "3")},
        {"diamond_wrench", "{number}|{boss_number}", G("1") + "|" + G("2"), P("2", "3") + "|" + P("4", "6")},
        {"mining_efficiency", "{efficiency_increase}", G("3"), P("6", "9")},
        {"piggy_bank", "{factor}", G("7.5%"), P("15.0%", "22.5%")},
        {"risk_management", "{value}", G("25%"), G("25%")},
        {"sweetened_deal", "{chance}", G("15%"), P("30%", "45%")},
        {"cog_wheel", "{exp}|{tickets}", G("25%") + "|" + G("50%"), G("25%") + "|" + G("50%")},
        {"right_hand", "{level}|{pity_chance}", G("4") + "|" + G("5%"), G("4") + "|" + G("5%")},
        {"quick_run", "{farming_run}|{ticket_goblin}", farming + "|" + goblin, farming + "|" + goblin},
    };
    TestTexts texts;
    for (const Row& row : rows) {
        // The template has to be in the table before the relic describes itself, because the
        // description is looked up by this key.
        texts.Set(Relic::DescriptionKey(row.key), row.text);
        // The catalogue's template is enough, as the count is passed in and no relic has to be
        // held. A missing kind ends the test here, before the pointer is used.
        const Relic* relic = RelicDb::GetTemplate(row.key);
        ASSERT_NE(relic, nullptr) << row.key;
        EXPECT_EQ(relic->DescribeAt(1, false), row.one) << row.key;
        EXPECT_EQ(relic->DescribeAt(2, true), row.preview) << row.key << " previewed";
        EXPECT_EQ(relic->DescribeAt(0, false), row.one) << row.key << " unowned reads as one stack";
    }
}

TEST(EconomyAndRunRelicTexts, TooltipsAddTheRunStateLines) {
    NumberFormat::SetLocale("en_US");
    TestTexts texts;
    // With every description cut down to one letter, all that follows it in a tooltip must come
    // from the run-state lines.
    for (const char* key : {"halfway_in", "moonlighting", "patience", "pillage", "contract_work", "diamond_wrench", "piggy_bank"})
        texts.Set(Relic::DescriptionKey(key), "D");
    texts.Set("CURRENT_DISCOUNT", "Discount");
    texts.Set("UI_GOLD_PER_MINUTE_LABEL", "GPM");
    texts.Set("GOLD_BANKED", "Banked");
    texts.Set("LAST_CASHOUT", "Last");
    texts.Set("CASHOUT_AFTER_NMIN", "After {n}");
    texts.Set("PILLAGE_CURRENT_VALUE", "Now");
    texts.Set("CONTRACT_WORK_LAST_UPGRADED", "Upgraded");
    texts.Set("SELECTED_CARRIAGE", "Chosen");

    HalfwayInRelic halfway;
    halfway.CurrentPercent = 0.125;
    EXPECT_EQ(halfway.GetTooltipText(), "D\n\nDiscount: 12.5%");
    halfway.CurrentPercent = 0.25;
    EXPECT_EQ(halfway.GetTooltipText(), "D\n\nDiscount: 25%") << "no digits forced";

    MoonlightingRelic moon;
    // The rate line is shown even at 0, unlike the lines of contract_work and diamond_wrench
    // below, which are left out until there is something to name.
    EXPECT_EQ(moon.GetTooltipText(), "D\n\nGPM: 0");

    PatienceRelic patience;
    patience.AmountBanked = LargeNumber::from_int(12);
    patience.BankingTimer = 75.0;
    const std::string banked = "D\n\nBanked: 12 (" + NumberFormat::FormatTimestamp(75.0) + ")";
    EXPECT_EQ(patience.GetTooltipText(), banked);
    patience.LastCashout = LargeNumber::from_int(7);
    patience.IsBanking = true;
    patience.StartChestPrice = LargeNumber::from_int(1);
    // The part checked before must stay as it was, with the new lines after it. For a starting
    // chest price of 1 the forecast is 4804 at 15 and 36026820 at 30, so doubling the time
    // multiplies the sum by about 7,500.
    EXPECT_EQ(patience.GetTooltipText(), banked + "\nLast: 7\nAfter 15: " + NumberFormat::FormatLargeNumber(LargeNumber::from_int(4804)) +
                                             "\nAfter 30: " + NumberFormat::FormatLargeNumber(LargeNumber::from_int(36026820)));

    PillageRelic pillage;
    pillage.GemValue = 24;
    EXPECT_EQ(pillage.GetTooltipText(), "D\n\nGPM: 0\nNow: 24x");

    Upgrades::NewGame();
    ContractWorkRelic contract;
    EXPECT_EQ(contract.GetTooltipText(), "D");
    contract.LastUpgraded = Upgrades::All()[0];
    EXPECT_EQ(contract.GetTooltipText(), "D\n\nUpgraded: " + Upgrades::All()[0]->DisplayName());

    DiamondWrenchRelic wrench;
    EXPECT_EQ(wrench.GetTooltipText(), "D");
    // The relic stores only the carriage's key; the tooltip turns it into the coloured display
    // name.
    wrench.LastCarriageUpgraded = "machine_gun";
    EXPECT_EQ(wrench.GetTooltipText(), "D\n\nUpgraded: " + Relic::GetCarriageDisplayNameWithRarityColor("machine_gun"));

    PiggyBankRelic piggy;
    piggy.SelectedCarriage = "income";
    EXPECT_EQ(piggy.GetTooltipText(), "D\n\nChosen: " + Relic::GetCarriageDisplayNameWithRarityColor("income"));
}

} // namespace
