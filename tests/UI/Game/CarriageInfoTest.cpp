// The carriage panel: its texts, which rows it shows for which carriage, the targeting list,
// and the destroy flow with the refund boon.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/GridContainer.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/OptionButton.h"
#include "Engine/UI/PopupMenu.h"
#include "Game.h"
#include "GameObjects/Train/Carriages/Investment.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "GameObjects/Train/EconomicCarriage.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Boons/BoonDb.h"
#include "Global/Boons/Implementations/CarriageRefundBoon.h"
#include "Global/GameVars.h"
#include "Global/LogCapture.h"
#include "Support/QuietFieldMatchTest.h"
#include "UI/Dialog/YesNoPrompt.h"
#include "UI/Game/CarriageInfo.h"
#include "Util/FastNumberFormat.h"

namespace {

// Checks the carriage panel in three layers: its static text, list-order and refund helpers
// without a match, then the panel inside a running match, then the destroy and targeting flows
// that go through prompts, popups and signals. The match tests add a carriage to the train, show
// it in the panel and compare rows and texts with the carriage's unit. Refunds depend on a global
// boon level and a global count of destroyed carriages, which the fixture saves and puts back.
// Some tests change a carriage's type or remove it on purpose to see that the panel notices.
constexpr std::int64_t Max64 = std::numeric_limits<std::int64_t>::max();

TEST(CarriageInfoText, ValueTexts) {
    struct Case {
        std::string got, want;
    };
    // The two attack speed bonuses are treated differently: the first is multiplied in, 2 * (1 +
    // 0.1) = 2.2, while the second is only appended as a percentage. The two crit shares are added
    // instead, 0.05 + 0.1 giving 15%.
    const Case cases[] = {
        {CarriageInfo::FormatRange(0, 400), "400"},
        {CarriageInfo::FormatRange(100, 400.5), "100 - 400.5"},
        {CarriageInfo::FormatDamage(12, 0), "12"},
        {CarriageInfo::FormatDamage(12, 0.25), "12 (+25%)"},
        // The sign once, then the size: never "(--10%)".
        {CarriageInfo::FormatDamage(12, -0.10), "12 (-10%)"},
        {CarriageInfo::FormatDamage(12.5, 0.125), "12.5 (+12.5%)"},
        // Decimals by the size, not the signed value: -1.234 is past 100 %, so none.
        {CarriageInfo::FormatDamage(12, -1.234), "12 (-123%)"},
        {CarriageInfo::FormatDamage(12, 1.234), "12 (+123%)"},
        {CarriageInfo::FormatAttackSpeed(2, 0.1, 0), "2.2"},
        {CarriageInfo::FormatAttackSpeed(1.333, 0, 0), "1.33"},
        {CarriageInfo::FormatAttackSpeed(2, 0, 0.5), "2 (+50%)"},
        {CarriageInfo::FormatAttackSpeed(2, 0, -0.125), "2 (-12.5%)"},
        {CarriageInfo::FormatCrit(0.05, 0.1), "15%"},
        {CarriageInfo::FormatMoneyPerMinute(LargeNumber::from_int(1500), 0), "1.5K"},
        {CarriageInfo::FormatMoneyPerMinute(LargeNumber::from_int(1500), 0.2), "1.5K (+20%)"},
        {CarriageInfo::FormatMoneyPerMinute(LargeNumber::from_int(1500), -0.05), "1.5K (-5%)"},
        // Six payouts a minute.
        {CarriageInfo::FormatInvestmentCap(LargeNumber::from_int(1000)), "6K"},
        {CarriageInfo::FormatInvestmentPercent(0.0125), "1.25%"},
        {CarriageInfo::FormatInvestmentPercent(0.01), "1%"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(CarriageInfoText, TheListsItemsFollowTheirOwnOrderNotTheEnumerations) {
    // The array index is the item's position in the list. Both directions are checked for each
    // entry, so a change of order has to be made in both conversions.
    const TargetingType items[] = {TargetingType::Smart,         TargetingType::ClosestToObjective, TargetingType::Nearest,
                                   TargetingType::Farthest,      TargetingType::HighestHealth,      TargetingType::LowestHealth,
                                   TargetingType::Strongest,     TargetingType::LargestClump};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(CarriageInfo::TargetingOfItem(i), items[i]) << i;
        EXPECT_EQ(CarriageInfo::ItemOfTargeting(items[i]), i) << i;
    }
    // An index outside the list falls back to Smart and an unknown targeting falls back to item 0,
    // which is Smart too, so the two fallbacks agree.
    EXPECT_EQ(CarriageInfo::TargetingOfItem(8), TargetingType::Smart);
    EXPECT_EQ(CarriageInfo::TargetingOfItem(-1), TargetingType::Smart);
    EXPECT_EQ(CarriageInfo::ItemOfTargeting(static_cast<TargetingType>(42)), 0);
}

// Runs each test in a quiet match with the match's own panel, and counts the panel's signals. The
// boon level and the destroyed count are global and would leak into later tests, so SetUp keeps
// their values and TearDown writes them back.
class CarriageInfoTest : public QuietFieldMatchTest {
protected:
    void SetUp() override {
        QuietFieldMatchTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it has to be
        // asked about here before `scene` is used.
        if (HasFatalFailure()) return;
        train = scene->GetTrain();
        ASSERT_NE(train, nullptr);
        panel = scene->carriage_info;
        ASSERT_NE(panel, nullptr);
        Game::IsDialogOpen = false;
        boonLevel = BoonDb::Get<CarriageRefundBoon>().Level;
        destroyedBefore = GameVars::TotalCarriagesDestroyed;
        panel->Destroyed.Connect([this] { ++destroyed; });
        panel->DestroyCanceled.Connect([this](TrainCarriage* c) { canceled.push_back(c); });
        panel->TargetingPopupClosed.Connect([this] { ++popupsClosed; });
    }
    void TearDown() override {
        BoonDb::Get<CarriageRefundBoon>().Level = boonLevel;
        GameVars::TotalCarriagesDestroyed = destroyedBefore;
        Game::IsDialogOpen = false;
        QuietFieldMatchTest::TearDown();
    }
    // Creates the carriage, hands it to the train and looks it up again by key and star level.
    // With two alike in the train it returns the first, so tests that need to tell carriages apart
    // use different keys or stars.
    TrainCarriage* Add(const std::string& key, std::int64_t star = 1) {
        EXPECT_TRUE(train->Add(TrainDb::CreateCarriage(key, star))) << key;
        for (TrainCarriage* c : train->Carriages)
            if (c->Key == key && c->StarLevel == star) return c;
        return nullptr;
    }
    // SetCarriage chooses the carriage and Update refreshes the rows from it. Tests call this
    // again after changing a unit, before they read any text.
    void Show(TrainCarriage* carriage) {
        panel->SetCarriage(carriage);
        panel->Update();
    }
    // The yes/no question on the interface layer, if one is open.
    YesNoPrompt* OpenPrompt() const {
        // An answered prompt can stay a child of the layer until the frame ends, so one already
        // queued for deletion does not count as open.
        for (Engine::Node* child : Game::Instance()->MainCanvas->GetChildren())
            if (auto* prompt = dynamic_cast<YesNoPrompt*>(child); prompt && !prompt->IsQueuedForDeletion()) return prompt;
        return nullptr;
    }

    Train* train = nullptr;
    CarriageInfo* panel = nullptr;
    int boonLevel = 0;
    std::int64_t destroyedBefore = 0;
    int destroyed = 0;
    int popupsClosed = 0;
    std::vector<TrainCarriage*> canceled;
};

TEST_F(CarriageInfoTest, TheRowsFollowTheCarriage) {
    struct Case {
        const char* key;
        bool weapon, money, damageRows, targeting, investment;
    };
    const Case cases[] = {
        {"cannon", true, false, true, true, false},
        // The curse lays its damage increase; it shows no hit even with damage set.
        {"curse", true, false, false, true, false},
        {"pulsing", true, false, true, false, false},
        // A weapon that makes money shows the money rows too, never the investment rows.
        {"midas", true, true, true, true, false},
        {"investment", false, true, false, false, true},
        {"income", false, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TrainCarriage* carriage = Add(c.key);
        ASSERT_NE(carriage, nullptr);
        // A unit without damage is given some, so that hidden damage rows can only come from the
        // kind of carriage and not from a zero value.
        if (DefensiveCarriage* unit = carriage->DefCarriage(); unit && unit->Damage() == 0.0) unit->SetDamage(5);
        Show(carriage);
        EXPECT_TRUE(panel->IsVisible());
        EXPECT_EQ(panel->DefensiveGrid->IsVisible(), c.weapon);
        EXPECT_EQ(panel->EconomicGrid->IsVisible(), c.money);
        EXPECT_EQ(panel->MoneyGenerated.IsVisible() && panel->MoneyPerMinute.IsVisible(), c.money);
        // The weapon rows are checked only for weapons; for the others the whole grid around them
        // is hidden.
        if (c.weapon) {
            EXPECT_EQ(panel->Kills.IsVisible(), c.damageRows);
            EXPECT_EQ(panel->Damage.IsVisible(), c.damageRows);
            EXPECT_EQ(panel->Crit.IsVisible(), c.damageRows);
            EXPECT_TRUE(panel->Range.IsVisible());
        }
        EXPECT_EQ(panel->TargetingRow->IsVisible(), c.targeting);
        EXPECT_EQ(panel->InvestmentCap.IsVisible(), c.investment);
        EXPECT_EQ(panel->InvestmentPercent.IsVisible(), c.investment);
        EXPECT_EQ(panel->GetCustomMinimumSize(), c.weapon ? CarriageInfo::MinSizeDefensive : CarriageInfo::MinSizeEconomic);
        EXPECT_EQ(panel->NameLabel->GetText(), carriage->DisplayName() + " (1)");
        EXPECT_TRUE(panel->DestroyRow->IsVisible());
    }
}

TEST_F(CarriageInfoTest, TheWeaponValuesAreTheUnitsAndTheLargestClumpNeedsAnArea) {
    TrainCarriage* cannon = Add("cannon", 2);
    ASSERT_NE(cannon, nullptr);
    DefensiveCarriage* unit = cannon->DefCarriage();
    ASSERT_NE(unit, nullptr);
    unit->SetMinRange(100);
    unit->SetMaxRange(400);
    // The relic bonuses are written straight to the unit, so the suffixes are known: 0.25 gives
    // "(+25%)" and 0.5 gives "(+50%)".
    unit->_bonus_pct_damage_from_relics = 0.25;
    unit->_bonus_pct_atkspd_from_relics = 0.5;
    unit->SetAreaOfEffect(40);
    Show(cannon);
    EXPECT_EQ(panel->NameLabel->GetText(), cannon->DisplayName() + " (2)");
    EXPECT_EQ(panel->Range.Value->GetText(), "100 - 400");
    EXPECT_EQ(panel->Damage.Value->GetText(), CarriageInfo::FormatDamage(unit->CalculateAttackDamage(false), 0.25));
    EXPECT_TRUE(panel->Damage.Value->GetText().ends_with(" (+25%)"));
    EXPECT_TRUE(panel->AttackSpeed.Value->GetText().ends_with(" (+50%)")) << panel->AttackSpeed.Value->GetText();
    EXPECT_EQ(panel->Kills.Value->GetText(), "0");
    EXPECT_FALSE(panel->TargetingOptions->IsItemDisabled(CarriageInfo::LargestClumpItem));

    // The same carriage is changed and shown again, so each value must be read anew. A minimum of
    // 0 drops the lower bound from the range text, and an area of 0 disables the clump item.
    unit->SetMinRange(0);
    unit->_bonus_pct_damage_from_relics = -0.10;
    unit->SetAreaOfEffect(0);
    Show(cannon);
    EXPECT_EQ(panel->Range.Value->GetText(), "400");
    EXPECT_TRUE(panel->Damage.Value->GetText().ends_with(" (-10%)")) << panel->Damage.Value->GetText();
    EXPECT_TRUE(panel->TargetingOptions->IsItemDisabled(CarriageInfo::LargestClumpItem)) << "no area, no clump";

    // Another weapon with an area has the item back; the earthbreaker never has it.
    TrainCarriage* pulsing = Add("grenade");
    ASSERT_NE(pulsing, nullptr);
    // The previous carriage left the clump item disabled, and all carriages share the one list.
    // Showing a carriage has to enable the item as well as disable it.
    pulsing->DefCarriage()->SetAreaOfEffect(60);
    Show(pulsing);
    EXPECT_FALSE(panel->TargetingOptions->IsItemDisabled(CarriageInfo::LargestClumpItem));
    TrainCarriage* breaker = Add("earthbreaker");
    ASSERT_NE(breaker, nullptr);
    // Makes sure the earthbreaker does have an area, so that the disabled item below comes from
    // its kind and not from a missing area.
    ASSERT_GT(breaker->DefCarriage()->AreaOfEffect(), 0);
    Show(breaker);
    EXPECT_TRUE(panel->TargetingOptions->IsItemDisabled(CarriageInfo::LargestClumpItem));
}

TEST_F(CarriageInfoTest, TheInvestmentShowsItsCapForAMinuteAndItsShare) {
    TrainCarriage* investment = Add("investment");
    ASSERT_NE(investment, nullptr);
    const auto* unit = dynamic_cast<const Investment*>(investment->EcoCarriage());
    ASSERT_NE(unit, nullptr);
    Show(investment);
    // The unit's cap is for one payout, and the panel shows six of them, a minute's worth.
    EXPECT_EQ(panel->InvestmentCap.Value->GetText(),
              FastNumberFormat::format_large_number(unit->GetCurrentInvestmentCap().multiply_int(6), 3));
    EXPECT_EQ(panel->InvestmentPercent.Value->GetText(), FastNumberFormat::format_percent(unit->GetPercentGoldGenerated(), 2, false));
}

TEST_F(CarriageInfoTest, AFreedCarriageHidesThePanelAndAMismatchIsLoggedAndLeavesTheValues) {
    TrainCarriage* cannon = Add("cannon");
    Show(cannon);
    const std::string range = panel->Range.Value->GetText();
    // A weapon record whose unit went missing.
    cannon->Type = CarriageType::Economic;
    LogCapture log;
    panel->Update();
    EXPECT_EQ(log.Count("Carriage cannon TopNode != EconomicCarriage, but Type is Economic! Actual: "), 1);
    EXPECT_EQ(panel->Range.Value->GetText(), range);
    // The true type is put back before the carriage is used further.
    cannon->Type = CarriageType::Defensive;
    // A money record with a weapon's type, and a list choice for a carriage that isn't a weapon.
    TrainCarriage* investment = Add("investment");
    investment->Type = CarriageType::Defensive;
    Show(investment);
    EXPECT_EQ(log.Count("Carriage investment TopNode != DefensiveCarriage, but Type is Defensive! Actual: "), 1);
    // Calls the handler directly, as the list would, while the record still claims to be a weapon.
    // The handler has to look at the unit itself, not the type.
    panel->_OnTargetingItemSelected(2);
    EXPECT_EQ(log.Count("Player was able to select targeting option but Carriage is not a defensive carriage! Carriage = "), 1);
    investment->Type = CarriageType::Economic;
    ASSERT_TRUE(train->Remove(cannon));
    // The removed carriage is gone after this frame, and the panel must then report null instead
    // of the old pointer.
    match->Step();
    EXPECT_EQ(panel->GetCarriage(), nullptr);
    // The panel is made visible by force, so the check below shows that Update itself hides it
    // when there is no carriage.
    panel->Show();
    panel->Update();
    EXPECT_FALSE(panel->IsVisible());
}

TEST_F(CarriageInfoTest, ChoosingAnItemSetsItsTargetingOnTheUnit) {
    TrainCarriage* cannon = Add("cannon");
    DefensiveCarriage* unit = cannon->DefCarriage();
    unit->SetAreaOfEffect(40);
    int changes = 0;
    unit->TargetingChanged.Connect([&] { ++changes; });
    Show(cannon);
    const std::pair<int, TargetingType> picks[] = {
        {1, TargetingType::ClosestToObjective}, {2, TargetingType::Nearest}, {7, TargetingType::LargestClump}};
    for (const auto& [item, want] : picks) {
        // Emits the popup's own signal, so the choice takes the path of a player's pick: from
        // popup to button to panel to unit.
        panel->TargetingOptions->GetPopup()->IndexPressed.Emit(item);
        EXPECT_EQ(unit->Targeting(), want) << item;
        EXPECT_EQ(panel->TargetingOptions->GetSelected(), item);
    }
    // One signal for each of the three picks; a handler connected twice would show up here if it
    // set the targeting again.
    EXPECT_EQ(changes, 3);
    // The panel opened later shows the unit's choice.
    Show(cannon);
    // Item 7 was the last pick, and it must come from the unit when the panel is shown again.
    EXPECT_EQ(panel->TargetingOptions->GetSelected(), 7);
}

TEST_F(CarriageInfoTest, OpeningTheListSelectsTheCarriageOnTheMapUnlessTheManagerOwnsThePanel) {
    TrainCarriage* a = Add("cannon");
    TrainCarriage* b = Add("grenade");
    Game::PauseGame();
    for (const bool selectMode : {false, true}) {
        SCOPED_TRACE(selectMode);
        panel->SelectCarriageMode = selectMode;
        // Clicking one carriage starts a swap on the map while the panel shows another, so there
        // is a pending swap for the popup to cancel or leave.
        b->Click();
        ASSERT_TRUE(train->IsInSwapMode());
        Show(a);
        panel->ShowTargetingPopup();
        EXPECT_TRUE(panel->TargetingOptions->GetPopup()->IsShown());
        EXPECT_EQ(train->IsInSwapMode(), selectMode) << "the map's pending swap is cancelled only outside the manager";
        // Compared with the count before closing because the loop opens the same popup twice. Were
        // the close handler connected again at each opening, the second round would add 2.
        const int before = popupsClosed;
        panel->TargetingOptions->GetPopup()->Hide();
        EXPECT_EQ(popupsClosed, before + 1) << "one signal per close, however often the list opened";
        // In the manager round the swap is still pending and has to be ended here.
        b->CancelSwap();
    }
}

TEST_F(CarriageInfoTest, TheListDoesNotOpenWithoutACarriageOrForAKindWithoutTargeting) {
    TrainCarriage* pulsing = Add("pulsing");
    Show(pulsing);
    panel->ShowTargetingPopup();
    EXPECT_FALSE(panel->TargetingOptions->GetPopup()->IsShown());
    TrainCarriage* cannon = Add("cannon");
    Show(cannon);
    // No frame runs between the removal and the request, so the popup must check the carriage at
    // the moment of opening and cannot rely on a later update to hide the panel.
    ASSERT_TRUE(train->Remove(cannon));
    panel->ShowTargetingPopup();
    EXPECT_FALSE(panel->TargetingOptions->GetPopup()->IsShown());
}

TEST(CarriageInfoRefund, StarOneEquivalentsSaturate) {
    // Each star level is worth three of the one below, so star n counts as 3^(n-1): star 3 gives
    // 9, and anything below star 1 counts as 1. Star 40 is 3^39, the last power that fits into 64
    // bits; from star 41 the result stays at the maximum.
    EXPECT_EQ(CarriageInfo::StarOneEquivalents(1), 1);
    EXPECT_EQ(CarriageInfo::StarOneEquivalents(0), 1);
    EXPECT_EQ(CarriageInfo::StarOneEquivalents(3), 9);
    EXPECT_EQ(CarriageInfo::StarOneEquivalents(40), 4052555153018976267LL);
    EXPECT_EQ(CarriageInfo::StarOneEquivalents(41), Max64);
    EXPECT_EQ(CarriageInfo::StarOneEquivalents(1000), Max64);
}

TEST_F(CarriageInfoTest, TheRefundCountsStarOneCarriagesAndGrantsRollsPerFullBatch) {
    struct Case {
        int boonLevel;
        std::int64_t star, before, total, rolls;
        bool logged;
    };
    // Rolls are paid for the batch limits crossed by the running total, not for the carriages of
    // one call. At boon level 2 a batch is six: 4 + 9 = 13 passes 6 and 12, so two rolls. At level
    // 5 a batch is three: 2 + 3 = 5 passes only 3, and that one batch pays three rolls. Level 0
    // counts the carriages but pays nothing.
    const Case cases[] = {
        // Level 2: six carriages a refund, one roll each.
        {2, 3, 4, 13, 2, true},
        {0, 1, 0, 1, 0, false},
        {2, 1, 4, 5, 0, false},
        // Level 5: three a refund, three rolls.
        {5, 2, 2, 5, 3, true},
        // Past 64 bits the count holds at the ceiling instead of wrapping.
        {0, 41, 5, Max64, 0, false},
        {1, 2, Max64, Max64, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "star " << c.star << " after " << c.before);
        BoonDb::Get<CarriageRefundBoon>().Level = c.boonLevel;
        GameVars::TotalCarriagesDestroyed = c.before;
        // Free rolls pile up from case to case, so each case compares with the value just before
        // it.
        const LargeNumber rollsBefore = GameVars::FreeRolls;
        LogCapture log;
        EXPECT_EQ(CarriageInfo::ProcessRefund(c.star), c.rolls);
        EXPECT_EQ(GameVars::TotalCarriagesDestroyed, c.total);
        EXPECT_TRUE(GameVars::FreeRolls.is_equal_to(rollsBefore.add(LargeNumber::from_int(c.rolls))));
        EXPECT_EQ(log.Count("Carriage Refund: refunded"), c.logged ? 1 : 0);
    }
    BoonDb::Get<CarriageRefundBoon>().Level = 2;
    GameVars::TotalCarriagesDestroyed = 4;
    LogCapture log;
    // The same numbers as the first case, this time for the wording: 9 is the star-one worth of
    // the star 3 carriage, not the number of carriages removed.
    CarriageInfo::ProcessRefund(3);
    EXPECT_EQ(log.Count("[INF][CarriageInfo]: Carriage Refund: refunded 9 carriages for 2 free rolls."), 1);
}

TEST_F(CarriageInfoTest, YesRemovesAndRefundsNoCancelsAndAFreedCarriageIsLeftAlone) {
    BoonDb::Get<CarriageRefundBoon>().Level = 2;
    GameVars::TotalCarriagesDestroyed = 4;
    const LargeNumber rollsBefore = GameVars::FreeRolls;
    TrainCarriage* cannon = Add("cannon", 3);
    TrainCarriage* grenade = Add("grenade");
    // Two were added, so the train already held one. The counts and the index below build on that.
    ASSERT_EQ(train->Count(), 3);

    // No: the carriage asked about comes back, the train stays.
    Show(grenade);
    panel->_OnDestroyButtonPressed();
    ASSERT_NE(OpenPrompt(), nullptr);
    EXPECT_TRUE(Game::IsDialogOpen);
    OpenPrompt()->Answer(false);
    // The signal carries the carriage that was asked about, so a listener can go back to it.
    EXPECT_EQ(canceled, std::vector<TrainCarriage*>{grenade});
    EXPECT_EQ(train->Count(), 3);
    EXPECT_EQ(destroyed, 0);
    EXPECT_FALSE(Game::IsDialogOpen);
    // Gives the answered prompt a frame to go away before the next question is opened.
    match->Step();

    // Yes: refund, removal, Destroyed, and the panel hides.
    Show(cannon);
    panel->_OnDestroyButtonPressed();
    ASSERT_NE(OpenPrompt(), nullptr);
    OpenPrompt()->Answer(true);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(train->Count(), 2);
    // The grenade is now the last of two, so the gap left by the cannon has been closed.
    EXPECT_EQ(train->IndexOf(grenade), 1);
    // 4 + 9 for the star 3 cannon makes 13, which crosses two batches of six and explains the two
    // rolls below.
    EXPECT_EQ(GameVars::TotalCarriagesDestroyed, 13);
    EXPECT_TRUE(GameVars::FreeRolls.is_equal_to(rollsBefore.add(LargeNumber::from_int(2))));
    EXPECT_FALSE(panel->IsVisible());
    match->Step();

    // Freed while the question is open: nothing is removed or emitted, the panel still hides.
    Show(grenade);
    panel->_OnDestroyButtonPressed();
    ASSERT_NE(OpenPrompt(), nullptr);
    // The carriage leaves the train while its question is still open, so the prompt's answer
    // arrives for something that no longer exists.
    ASSERT_TRUE(train->Remove(grenade));
    // Taken after the removal, so the comparison below covers only what the answer does.
    const std::int64_t total = GameVars::TotalCarriagesDestroyed;
    OpenPrompt()->Answer(true);
    // Still the 1 from the cannon: answering yes for a carriage that is gone emits nothing.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(GameVars::TotalCarriagesDestroyed, total);
    EXPECT_FALSE(panel->IsVisible());
}

TEST_F(CarriageInfoTest, InTheManagerAConfirmedDestroyLeavesThePanelTransparent) {
    // A panel of its own, as the train manager places one (the match hides its own panel when
    // a carriage leaves the train).
    std::unique_ptr<CarriageInfo> made = CarriageInfo::Create();
    ASSERT_NE(made, nullptr);
    // Marks the panel as the manager's own, which changes how it ends a confirmed destroy.
    made->SelectCarriageMode = true;
    int own = 0;
    // Counted apart from the fixture's `destroyed`, which listens to the match's panel and not to
    // this one.
    made->Destroyed.Connect([&] { ++own; });
    // The layer takes ownership of the panel here, so `made` is empty afterwards and only the
    // returned pointer may be used.
    auto* managed = static_cast<CarriageInfo*>(scene->ui_canvas_layer->AddChild(std::move(made)));
    TrainCarriage* cannon = Add("cannon");
    managed->SetCarriage(cannon);
    managed->Update();
    managed->_OnDestroyButtonPressed();
    ASSERT_NE(OpenPrompt(), nullptr);
    OpenPrompt()->Answer(true);
    EXPECT_EQ(own, 1);
    EXPECT_EQ(train->IndexOf(cannon), -1);
    // Outside the manager the panel hides after a destroy. Here it stays visible and only its
    // alpha goes to 0, so code that wants to know whether it can be seen has to look at both.
    EXPECT_TRUE(managed->IsVisible());
    EXPECT_EQ(managed->GetModulate().a, 0.0f);
}

TEST_F(CarriageInfoTest, ThePanelsOwnActionsWorkOnlyWhileItShowsAndNoDialogIsOpen) {
    TrainCarriage* cannon = Add("cannon");
    Game::PauseGame();
    Show(cannon);
    // With the dialog flag set neither action may get through, although the panel is showing a
    // weapon that can be destroyed and targeted.
    Game::IsDialogOpen = true;
    match->PressAction("destroy_carriage");
    match->PressAction("change_targeting");
    EXPECT_EQ(OpenPrompt(), nullptr);
    EXPECT_FALSE(panel->TargetingOptions->GetPopup()->IsShown());
    Game::IsDialogOpen = false;
    match->PressAction("change_targeting");
    EXPECT_TRUE(panel->TargetingOptions->GetPopup()->IsShown());
    // The list is closed first, so the destroy action is tested on its own.
    panel->TargetingOptions->GetPopup()->Hide();
    match->PressAction("destroy_carriage");
    ASSERT_NE(OpenPrompt(), nullptr);
    OpenPrompt()->Answer(false);
    EXPECT_EQ(canceled, std::vector<TrainCarriage*>{cannon});
    // Hidden, it ignores them.
    panel->Hide();
    // The carriage is still set and no dialog is open, so being hidden is the only reason left for
    // ignoring the action.
    match->PressAction("destroy_carriage");
    EXPECT_EQ(OpenPrompt(), nullptr);
}

} // namespace
