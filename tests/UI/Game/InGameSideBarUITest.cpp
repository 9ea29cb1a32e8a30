// The side bar in a running match: gold enters the run once per frame, the gold achievements
// follow it, and the bar's figures and buttons track the run.
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/BaseButton.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/GridContainer.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/RichTextLabel.h"
#include "Game.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/GameConfig.h"
#include "Global/Scripts/EndlessModeRunner.h"
#include "UI/Dialog/MoreInfoPopup.h"
#include "UI/Dialog/NewEscMenuDialog.h"
#include "UI/Dialog/NewRollDialog.h"
#include "UI/Dialog/UpgradeDialog.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Util/FastNumberFormat.h"
#include "Util/NumberFormat.h"
#include "GameObjects/Items/PowerUps.h"
#include <algorithm>
#include "Engine/Core/SceneTree.h"
#include "GameObjects/Items/MineManager.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventMouseMotion.h"
#include "Engine/OS/OSTestAccess.h"
#include "Engine/UI/TextureRect.h"
#include "Global/Sounds.h"
#include "Global/Upgrades/Upgrade.h"
#include "Global/Upgrades/Upgrades.h"
#include "UI/Components/HotkeyGlyph.h"
#include "UI/Dialog/EliteUpgradesDialog.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/MetaData.h"
#include "Global/Platform/AchievementDb.h"
#include "Global/Platform/PlatformAPI.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "UI/Game/InGameSideBarUI.h"

namespace {

// The director is the part of the match that supplies enemy scaling and the carriage bonus. Tests
// that read those figures or the carriage count pass true; the others run without it.
MatchHarness::Options Quiet(bool director) {
    MatchHarness::Options o;
    o.director = director;
    return o;
}

// The first kind a fresh profile has unlocked that is not merge-only.
std::string SomeKind() {
    // Takes the first match in table order, so repeated calls within a test give the same kind.
    // The result is empty when nothing qualifies, which FillTrain checks for.
    for (const TrainDb::CarriageRow& row : TrainDb::Carriages())
        if (Global::Meta().IsUnlocked(UnlockableType::Carriage, row.Key) && !TrainDb::IsCarriageMergeOnly(row.Key)) return row.Key;
    return {};
}

// n carriages behind the engine, two of each star level so that none merge.
void FillTrain(Train& train, int n) {
    const std::string key = SomeKind();
    // A failed ASSERT in a helper leaves only the helper. The calling test runs on, with the
    // failure recorded.
    ASSERT_FALSE(key.empty());
    while (train.CarriageCount() > 0) train.Remove(train.Carriages.back());
    // Integer division pairs the star levels: i = 0 and 1 give 1, i = 2 and 3 give 2, and i = 38,
    // the last of 39 carriages, gives 20.
    for (int i = 0; i < n; ++i) ASSERT_TRUE(train.Insert(-1, TrainDb::CreateCarriage(key, 1 + i / 2), false, false));
    ASSERT_EQ(train.CarriageCount(), n);
}

// Looks through everything recorded so far, so it tells that a sound played but not when or how
// often. Tests that need a number count the list themselves.
bool Played(const std::vector<std::string>& sounds, const std::string& path) {
    return std::find(sounds.begin(), sounds.end(), path) != sounds.end();
}

// The side bar's own tests take the chest dialog's headless path: a press buys one chest of
// the first unlocked kind and the dialog closes within the press.
void HeadlessChests(bool on) {
    // The empty std::function gives both branches of the conditional one type, and assigning it
    // takes the hook off again.
    NewRollDialog::MakeCarriage = on ? [] { return TrainDb::CreateCarriage(SomeKind()); } : std::function<std::unique_ptr<TrainCarriage>()>();
}

// Starts every test in a run whose first chest is already bought, with one frame played. The bar
// belongs to the match's scene and is only borrowed here; the match is a member, so it outlives
// the test body and TearDown.
class SideBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessChests(true);
        match.StartRun();
        match.BuyFirstChest();
        // A fatal failure in SetUp makes the framework skip the test body, so no test goes on with
        // a null bar.
        ASSERT_TRUE(match.Scene() && match.Scene()->side_bar);
        bar = match.Scene()->side_bar;
        match.Step();
    }
    // The chest hook is static and would otherwise stay set for tests that build their own match.
    void TearDown() override { HeadlessChests(false); }
    // The shell's platform layer with its achievement store.
    PlatformAPI& Platform() {
        // These are EXPECTs because an ASSERT can only be used in a function that returns void.
        PlatformAPI* platform = PlatformAPI::Instance();
        EXPECT_NE(platform, nullptr);
        EXPECT_TRUE(platform->AchievementGroups.contains(AchievementDb::Group_GoldCollected));
        return *platform;
    }
    // Reads the first achievement as the measure for the whole group. A missing group makes at()
    // throw, which fails the test.
    static double GoldGroupProgress(PlatformAPI& platform) {
        return platform.AchievementGroups.at(AchievementDb::Group_GoldCollected).front()->ProgressF();
    }

    // Built before SetUp runs, with the director left out.
    MatchHarness match{Quiet(false)};
    InGameSideBarUI* bar = nullptr;
};

TEST_F(SideBarTest, ThreeGemsInOneFrameGiveThreeSignalsAndOneFlush) {
    PlatformAPI& platform = Platform();
    const double progressBefore = GoldGroupProgress(platform);
    // The run's start may leave gold and lifetime totals behind, so the checks below compare
    // differences with these baselines and not absolute amounts.
    const LargeNumber goldBefore = GameVars::GoldCount;
    const LargeNumber lifetimeBefore = Global::Meta().GetTotalGoldCollected();
    std::vector<std::int64_t> collected;
    bar->GoldCollected.Connect([&](const LargeNumber& n) { collected.push_back(n.to_int()); });

    // 5 + 7 + 11 = 23. The signal passes each amount on by itself, while the buffer holds the sum
    // until the next frame.
    for (std::int64_t gem : {5, 7, 11}) bar->AddGoldLargeNumber(LargeNumber::from_int(gem));
    EXPECT_EQ(collected, (std::vector<std::int64_t>{5, 7, 11})) << "each add is signalled at once";
    EXPECT_TRUE(GameVars::GoldCount.is_equal_to(goldBefore)) << "the run's gold waits for the bar's update";
    EXPECT_EQ(bar->GetGoldBuffer().to_int(), 23);

    match.Step();
    // One flush moves the same 23 into three places: the run's gold, the lifetime total and the
    // achievement group. It then empties the buffer and clears the dirty flag.
    EXPECT_EQ(GameVars::GoldCount.subtract(goldBefore).to_int(), 23);
    EXPECT_EQ(Global::Meta().GetTotalGoldCollected().subtract(lifetimeBefore).to_int(), 23);
    EXPECT_EQ(GoldGroupProgress(platform) - progressBefore, 23.0) << "one increment with the sum";
    EXPECT_TRUE(bar->GetGoldBuffer().is_zero());
    EXPECT_FALSE(bar->IsGoldDirty());
}

TEST_F(SideBarTest, ABufferPastTheInt64RangeSetsTheGoldGroupToItsCeilingOnce) {
    PlatformAPI& platform = Platform();
    // One more than the largest 64-bit integer, so the sum no longer fits an integer increment and
    // the flush has to take the ceiling path.
    bar->AddGoldLargeNumber(LargeNumber::int64_max().add_int(1));
    match.Step();
    // A double cannot hold this number exactly. The literal rounds to 2 to the power 63, and the
    // progress, being a double too, is compared at that same rounding.
    EXPECT_EQ(GoldGroupProgress(platform), 9223372036854775807.0);

    // Later flushes of this match leave the group alone, even small ones.
    for (const auto& a : platform.AchievementGroups.at(AchievementDb::Group_GoldCollected)) a->SetProgressF(0.0);
    // The progress was just set to 0 by hand. Were the group still followed, these 40 would show
    // up in it after the frame.
    bar->AddGoldLargeNumber(LargeNumber::from_int(40));
    match.Step();
    EXPECT_EQ(GoldGroupProgress(platform), 0.0);
}

TEST_F(SideBarTest, SpendingIsAtOnceAndClampsAtZero) {
    GameVars::GoldCount = LargeNumber::from_int(30);
    // Spending skips the buffer: 30 - 12 = 18 without a frame in between.
    bar->RemoveGoldLargeNumber(LargeNumber::from_int(12));
    EXPECT_EQ(GameVars::GoldCount.to_int(), 18);
    EXPECT_TRUE(bar->IsGoldDirty());
    // 100 is more than the 18 left. The result stops at zero and does not go negative.
    bar->RemoveGoldLargeNumber(LargeNumber::from_int(100));
    EXPECT_TRUE(GameVars::GoldCount.is_zero());
    // Nothing was added, so the buffer is empty, yet the frame must still handle the dirty flag
    // that the spending raised.
    match.Step();
    EXPECT_FALSE(bar->IsGoldDirty()) << "a flush of nothing still redraws";
}

TEST_F(SideBarTest, ForceDumpAppliesTheBufferNow) {
    const LargeNumber goldBefore = GameVars::GoldCount;
    bar->AddGoldLargeNumber(LargeNumber::from_int(9));
    // No frame runs in this test after the gold is added, so the gold can only have arrived
    // through this call.
    bar->ForceDumpGoldBuffer();
    EXPECT_EQ(GameVars::GoldCount.subtract(goldBefore).to_int(), 9);
    EXPECT_TRUE(bar->GetGoldBuffer().is_zero());
}

TEST_F(SideBarTest, TheBarFlushesWhileTheWorldIsPausedButItsMeterStandsStill) {
    // The meter divides by at least ten seconds, so 600 gold in the run's first moments already
    // counts as a high rate that a running clock would soon bring down.
    bar->AddGoldLargeNumber(LargeNumber::from_int(600));
    match.Step();
    const std::string before = bar->GetGoldTracker().GetGoldPerMinute().to_string();
    Game::PauseGame();
    const LargeNumber goldBefore = GameVars::GoldCount;
    bar->AddGoldLargeNumber(LargeNumber::from_int(4));
    // The flush itself is not held up by the pause: the 4 gold reach the run in this one frame.
    match.Step();
    EXPECT_EQ(GameVars::GoldCount.subtract(goldBefore).to_int(), 4);
    bar->MarkStatsDirty();
    // 1200 frames are 20 seconds, twice the meter's floor. A running clock would spread the gold
    // over more time and lower the rate, so the difference below could not come out right.
    match.Step(20 * 60);
    EXPECT_FALSE(bar->IsStatsDirty());
    // Paused, the meter's clock stood: the rate still spreads over the same seconds.
    EXPECT_EQ(bar->GetGoldTracker().GetGoldPerMinute().subtract(LargeNumber::from_string(before)).to_int(), 24);
    Game::UnpauseGame();
}

TEST_F(SideBarTest, TheGoldPerMinuteFigureFollowsRealTimeEverySecond) {
    bar->AddGoldLargeNumber(LargeNumber::from_int(100));
    match.Step();
    // 100 gold over the meter's ten-second floor is 600 a minute; the figure waits for its timer.
    match.SetSpeed(3.0);
    // At speed 3 this half second is 1.5 seconds of game time. A timer running on game time would
    // have fired by now, and the early text would equal the final one.
    match.Step(30, 1.0 / 60); // half a second of real time
    const std::string early = bar->compact_gpm_value->GetText();
    // 30 + 31 = 61 frames, just past the one real second the figure waits for.
    match.Step(31, 1.0 / 60);
    EXPECT_EQ(bar->compact_gpm_value->GetText(), Engine::TrFormat("PER_MINUTE", {{"gold", "600"}}));
    EXPECT_NE(early, bar->compact_gpm_value->GetText());
}

TEST_F(SideBarTest, WithFreeRollsTheChestIsFreeAndEnabledWithNoGold) {
    // With no gold at all, the free rolls alone must enable the button and start the glow.
    GameVars::GoldCount = LargeNumber();
    GameVars::FreeRolls = LargeNumber::from_int(2);
    bar->_UpdateRollCostUI();
    EXPECT_EQ(bar->chest_cost->GetText(), Engine::Tr("UI_FREE") + " (2)");
    // The line above would also hold if the translation were missing and gave back its key on both
    // sides. The literal pins the English text itself.
    EXPECT_EQ(bar->chest_cost->GetText(), "Free (2)");
    EXPECT_FALSE(bar->chest_button->IsDisabled());
    EXPECT_TRUE(bar->GetNextRollCost().is_zero());
    EXPECT_TRUE(bar->IsChestGlowing());
    EXPECT_EQ(bar->chest_caption->GetThemeTypeVariation(), "");

    // The free rolls gone and no gold: the price shows dimmed on a disabled, still button.
    GameVars::FreeRolls = LargeNumber();
    GameVars::GoldRequiredToOpenChest = LargeNumber::from_int(25);
    bar->_UpdateRollCostUI();
    // The refresh has to undo every part of the free state: the button, the price text, both label
    // styles, the glow and the outline. Price and caption are dimmed by different styles.
    EXPECT_TRUE(bar->chest_button->IsDisabled());
    EXPECT_EQ(bar->chest_cost->GetText(), "25");
    EXPECT_EQ(bar->chest_cost->GetThemeTypeVariation(), "LabelDim");
    EXPECT_EQ(bar->chest_caption->GetThemeTypeVariation(), "LabelDisabled");
    EXPECT_FALSE(bar->IsChestGlowing());
    EXPECT_EQ(bar->GetChestOutlineWidth(), 0.0f);
}

TEST_F(SideBarTest, TheChestGlowsBetweenGoldAndYellowWhileAffordable) {
    GameVars::FreeRolls = LargeNumber();
    GameVars::GoldRequiredToOpenChest = LargeNumber::from_int(10);
    GameVars::GoldCount = LargeNumber();
    bar->_UpdateRollCostUI();
    ASSERT_FALSE(bar->IsChestGlowing());
    GameVars::GoldCount = LargeNumber::from_int(10);
    // Exactly the price is enough: 10 gold for a chest of 10 starts the glow, with the outline at
    // its starting width of 1.
    bar->_UpdateRollCostUI();
    ASSERT_TRUE(bar->IsChestGlowing());
    EXPECT_EQ(bar->GetChestOutlineWidth(), 1.0f);
    match.Step(60); // one second of the two-second swing
    EXPECT_NEAR(bar->GetChestOutlineWidth(), 3.0f, 0.2f);
    // Halfway through the swing the green channel stands in the middle of its two ends: (0.843 +
    // 1.0) / 2 is about 0.92.
    EXPECT_NEAR(bar->GetChestOutlineColor().g, (0.843f + 1.0f) / 2, 0.03f);
    // Three seconds in, the swing is on its way back and passes the same width again.
    match.Step(120); // and back
    EXPECT_NEAR(bar->GetChestOutlineWidth(), 3.0f, 0.2f);
}

TEST_F(SideBarTest, AtTheGoldCapTheGoldShowsTheCapTextBuiltOnce) {
    const std::string& cap = InGameSideBarUI::GetGoldCapText();
    EXPECT_EQ(cap, "[color=#fcf751]" + Global::GoldMaxValue().to_scientific_notation(6) + "[/color]");
    // Comparing the addresses shows that the second call returns the same stored string and does
    // not build another.
    EXPECT_EQ(&cap, &InGameSideBarUI::GetGoldCapText());
    // The flag alone selects the cap text; the gold count itself is left as it was.
    GameVars::IsGoldMaxValue = true;
    bar->RefreshGoldDisplay();
    EXPECT_EQ(bar->gold_label->GetText(), cap);
    // The flag is static, so it has to be cleared for later tests; doing so also shows that the
    // plain number returns.
    GameVars::IsGoldMaxValue = false;
    bar->RefreshGoldDisplay();
    EXPECT_EQ(bar->gold_label->GetText(), NumberFormat::FormatLargeNumber(GameVars::GoldCount));
}

TEST_F(SideBarTest, TheChestPressBuysOneChestAndTellsTheMatch) {
    GameVars::FreeRolls = LargeNumber();
    GameVars::GoldCount = LargeNumber::from_int(100);
    GameVars::GoldRequiredToOpenChest = LargeNumber::from_int(30);
    // No frame runs before the press, so the button's state is brought up to date by hand after
    // the variables change.
    bar->_UpdateRollCostUI();
    const LargeNumber openedBefore = GameVars::ChestsOpened;
    const int carriagesBefore = match.Scene()->GetTrain()->CarriageCount();
    std::vector<std::string> events;
    // No chest can cost -1, so this value would still stand if the purchase signal did not come.
    std::int64_t paid = -1;
    // The match notes its pause state as the dialog opens; the world is paused while it shows.
    bar->RollDialogOpened.Connect([&] { events.push_back(Game::IsPaused() ? "opened-paused" : "opened"); });
    bar->ChestPurchased.Connect([&](const LargeNumber& cost) {
        // The labels are not alike: for the purchase the plain word means the world is paused,
        // while for opening and closing it means the world is running. The list below therefore
        // expects a pause at the purchase alone.
        events.push_back(Game::IsPaused() ? "bought" : "bought-unpaused");
        paid = cost.to_int();
    });
    bar->RollDialogClosed.Connect([&] { events.push_back(Game::IsPaused() ? "closed-paused" : "closed"); });
    bar->_on_roll_button_pressed();
    // All three signals arrive within the press, since the fixture's headless hook lets the dialog
    // buy and close at once.
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "bought", "closed"}));
    EXPECT_EQ(paid, 30);
    EXPECT_EQ(GameVars::GoldCount.to_int(), 70);
    EXPECT_TRUE(GameVars::ChestsOpened.is_equal_to(openedBefore.increment()));
    EXPECT_EQ(match.Scene()->GetTrain()->CarriageCount(), carriagesBefore + 1);

    // A free roll costs nothing and spends the roll.
    GameVars::FreeRolls = LargeNumber::from_int(1);
    bar->_UpdateRollCostUI();
    bar->_on_roll_button_pressed();
    // The 70 gold would have covered a chest of 30, but the free roll is used first: a cost of 0
    // is reported and the gold stays.
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(GameVars::GoldCount.to_int(), 70);
    EXPECT_TRUE(GameVars::FreeRolls.is_zero());

    // A disabled button does nothing.
    GameVars::GoldCount = LargeNumber();
    bar->_UpdateRollCostUI();
    events.clear();
    // The handler is called directly, past the button, so it has to check the disabled state
    // itself.
    bar->_on_roll_button_pressed();
    EXPECT_TRUE(events.empty());
}

// The first chest press of a run restores the last run's speed, held to the speeds this run
// offers (a speed the run cannot choose would stick with no button to leave it).
struct SpeedCase {
    // The speed remembered from the previous run, before any limit is applied.
    double last;
    // Whether the 3x button is visible in this run. When it is hidden, the expected speed stops at
    // 2.
    bool topShown;
    // The run's highest speed, which limits the result when the 3x button is shown.
    double maxSpeed;
    double expected;
};
class SideBarFirstPressSpeed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(SideBarFirstPressSpeed, TheLastSpeedIsHeldToTheOfferedSpeeds) {
    const SpeedCase c = GetParam();
    HeadlessChests(true);
    MatchHarness match(Quiet(false));
    match.StartRun();
    GameScene* scene = match.Scene();
    // BuyFirstChest is left out on purpose of the setup above, so the press below is the run's
    // first and _FirstTimeFlag has not been used up.
    ASSERT_TRUE(scene && scene->side_bar && scene->speed_3x_button);
    // Set after the run has started, so starting it cannot overwrite the value under test.
    GameScene::LastGameSpeed = c.last;
    scene->max_speed = c.maxSpeed;
    scene->speed_3x_button->SetVisible(c.topShown);
    GameVars::FreeRolls = LargeNumber::from_int(1);
    scene->side_bar->_UpdateRollCostUI();
    scene->side_bar->_on_roll_button_pressed();
    EXPECT_DOUBLE_EQ(Global::GetGameSpeed(), c.expected);
    EXPECT_FALSE(scene->side_bar->_FirstTimeFlag);
    // The remembered speed is static; without this the next run in the same process would inherit
    // it.
    GameScene::LastGameSpeed = 1.0;
    HeadlessChests(false);
}
// A last speed of 3 gives 2 with the top button hidden and 3 with it shown. A last speed of 5
// gives 3 where the maximum is 3, and 5 where it is 5.
INSTANTIATE_TEST_SUITE_P(Speeds, SideBarFirstPressSpeed,
                         ::testing::Values(SpeedCase{1.0, false, 3.0, 1.0}, SpeedCase{2.0, false, 3.0, 2.0},
                                           SpeedCase{3.0, false, 3.0, 2.0}, SpeedCase{3.0, true, 3.0, 3.0},
                                           SpeedCase{5.0, true, 3.0, 3.0}, SpeedCase{5.0, true, 5.0, 5.0}),
                         [](const ::testing::TestParamInfo<SpeedCase>& info) {
                             const SpeedCase& c = info.param;
                             // Test names must be unique and made of letters, digits and
                             // underscores, so the speeds are cut to whole numbers. A last speed
                             // of 3 with a hidden button and a maximum of 3 becomes last3_noTop3.
                             return "last" + std::to_string(static_cast<int>(c.last)) + (c.topShown ? "_top" : "_noTop") +
                                    std::to_string(static_cast<int>(c.maxSpeed));
                         });

TEST(SideBarSounds, TheChestReadySoundPlaysOnlyOnceTheMatchHasStarted) {
    MatchHarness match(Quiet(false));
    match.Step();
    InGameSideBarUI* bar = match.Scene()->side_bar;
    ASSERT_NE(bar, nullptr);
    ASSERT_FALSE(match.Scene()->started);
    GameVars::FreeRolls = LargeNumber();
    GameVars::GoldRequiredToOpenChest = LargeNumber::from_int(10);
    // The gold crosses the price of 10 twice, and either crossing would sound in a started match.
    for (std::int64_t gold : {0, 50, 0, 50}) {
        GameVars::GoldCount = LargeNumber::from_int(gold);
        bar->_UpdateRollCostUI();
    }
    EXPECT_FALSE(Played(match.Sounds(), InGameSideBarUI::ChestReadySound)) << "the menu world is silent";

    match.StartRun();
    match.BuyFirstChest();
    // The bar is fetched again after the start, so the pointer from the menu world is not relied
    // on.
    bar = match.Scene()->side_bar;
    GameVars::FreeRolls = LargeNumber();
    GameVars::GoldCount = LargeNumber();
    // This refresh records the chest as out of reach first; the sound belongs to the change from
    // there to affordable.
    bar->_UpdateRollCostUI();
    const auto count = [&] { return std::count(match.Sounds().begin(), match.Sounds().end(), InGameSideBarUI::ChestReadySound); };
    // Buying the first chest may already have played the sound, so only the increase from here
    // counts.
    const auto before = count();
    GameVars::GoldCount = LargeNumber::from_int(50);
    bar->_UpdateRollCostUI();
    // The second refresh finds the chest affordable already. That is no new change, so the count
    // must still rise by one only.
    bar->_UpdateRollCostUI();
    EXPECT_EQ(count(), before + 1) << "once as the chest becomes affordable";
}

TEST(SideBarCarriages, TheCountTextWarnsAndPulsesNearTheCap) {
    // The count text reads 0 without a director, as the end of this test shows, so this match has
    // one.
    MatchHarness match(Quiet(true));
    match.StartRun();
    match.BuyFirstChest();
    GameScene* scene = match.Scene();
    ASSERT_NE(scene->GetDirector(), nullptr);
    Train* train = scene->GetTrain();
    ASSERT_NE(train, nullptr);
    // Plain up to 29, a colour from 30, a pulse from 35 that quickens with the count: 1.0 at 35
    // and 3.4 at 39, which is 0.6 for each carriage more.
    const std::pair<int, const char*> cases[] = {
        {29, "29"},
        {30, "[color=ffff00ff]30[/color]"},
        {34, "[color=ffb800ff]34[/color]"},
        {35, "[pulse color=red freq=1.000000]35[/pulse]"},
        {39, "[pulse color=red freq=3.400000]39[/pulse]"},
    };
    for (const auto& [n, expected] : cases) {
        SCOPED_TRACE(n);
        // The train is emptied and filled anew each time, so no case depends on the one before.
        // The last one leaves 39 carriages, and the label check after the loop relies on that.
        FillTrain(*train, n);
        EXPECT_EQ(InGameSideBarUI::GetCarriageNumText(), expected);
    }
    // The desktop grid adds the director's carriage bonus.
    const auto [bonus, harshness] = scene->GetDirector()->GetCurrentEnemyBonusFromCarriageCount();
    // The label is read without a frame in between and wraps the same count text in right
    // alignment, with the bonus times the harshness to one decimal.
    EXPECT_EQ(scene->side_bar->carriages_value->GetText(),
              "[right][pulse color=red freq=3.400000]39[/pulse] (+" +
                  NumberFormat::FormatPercent(static_cast<double>(bonus) * harshness, 1, false) + ")[/right]");

    // The train still holds its 39 carriages; it is the missing director that makes the text 0.
    scene->FreeDirector();
    EXPECT_EQ(InGameSideBarUI::GetCarriageNumText(), "0");
}

// No harness is alive here, so the static function has to manage without any scene.
TEST(SideBarCarriages, WithoutAMatchTheCountIsZero) { EXPECT_EQ(InGameSideBarUI::GetCarriageNumText(), "0"); }

TEST(SideBarStats, BothLayoutsWriteTheScalingInTheirForm) {
    MatchHarness match(Quiet(true));
    match.StartRun();
    match.BuyFirstChest();
    GameScene* scene = match.Scene();
    InGameSideBarUI* bar = scene->side_bar;
    ASSERT_TRUE(bar && scene->GetDirector());
    // 2.5 reads as 250% in the compact rows, with the bonus after it, and as 250.0% in the grid,
    // without the bonus.
    scene->GetDirector()->Scaling = 2.5;
    ASSERT_TRUE(bar->IsShowingCompactRows()) << "the compact rows are the default";
    EXPECT_TRUE(bar->compact_rows->IsVisible());
    EXPECT_FALSE(bar->desktop_grid->IsVisible());
    bar->RefreshStats();
    const auto [bonus, harshness] = scene->GetDirector()->GetCurrentEnemyBonusFromCarriageCount();
    EXPECT_EQ(bar->compact_scaling_value->GetText(),
              "250% (+" + NumberFormat::FormatPercent(static_cast<double>(bonus) * harshness, 0) + ")");

    bar->ToggleLayout();
    EXPECT_FALSE(bar->IsShowingCompactRows());
    EXPECT_TRUE(bar->desktop_grid->IsVisible());
    EXPECT_FALSE(bar->compact_rows->IsVisible());
    // The fallback is the opposite of the expected value, so a setting that was not stored fails
    // the check. The last line of this test does the same the other way round.
    EXPECT_FALSE(Global::Config().GetValue("show_modern_stats", "Display").AsBool(true)) << "the choice is kept";
    EXPECT_EQ(bar->scaling_value->GetText(), "250.0%");
    GameVars::CreaturesKilled = 1234;
    // The counter is a plain variable that tells nobody of its change, so the figures have to be
    // marked for the next frame.
    bar->MarkStatsDirty();
    match.Step();
    EXPECT_EQ(bar->kills_value->GetText(), "1,234");

    // The gem value shimmers while the gem power-up adds to it.
    PowerUps::GemValueBonusPercent = 0.5;
    bar->RefreshStats();
    // A position of 0 means the text starts with these tags; the number after them is left open.
    EXPECT_EQ(bar->gem_value->GetText().find("[right][rainbow]"), 0u);
    // The bonus is static and the layout choice is kept in the settings, so both are put back for
    // later tests.
    PowerUps::GemValueBonusPercent = 0.0;
    bar->ToggleLayout();
    EXPECT_TRUE(Global::Config().GetValue("show_modern_stats", "Display").AsBool(false));
}

TEST(SideBarStats, TheTopPanelTogglesOnDesktopAndOpensThePopupOnPhones) {
    MatchHarness match(Quiet(false));
    match.StartRun();
    match.BuyFirstChest();
    InGameSideBarUI* bar = match.Scene()->side_bar;
    ASSERT_FALSE(bar->IsPhone());
    bar->_OnTopPanelPressed();
    // A desktop press swaps the layouts and must not create a popup. The phone's side of the same
    // handler is tested with SideBarPhone.
    EXPECT_FALSE(bar->IsShowingCompactRows());
    EXPECT_EQ(bar->GetMoreInfoPopup(), nullptr);
    bar->_OnTopPanelPressed();
    EXPECT_TRUE(bar->IsShowingCompactRows());
    // While a dialog is open the press does nothing.
    Game::IsDialogOpen = true;
    bar->_OnTopPanelPressed();
    // The previous press left the compact rows showing, so a press that got through would have
    // hidden them.
    EXPECT_TRUE(bar->IsShowingCompactRows());
    Game::IsDialogOpen = false;
}

TEST_F(SideBarTest, ThePauseMenuButtonOpensThePauseMenu) {
    ASSERT_FALSE(Game::IsPaused());
    bar->_OnEscMenuButtonPressed();
    NewEscMenuDialog* menu = NewEscMenuDialog::Current();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(Game::IsPaused());
    EXPECT_TRUE(Game::IsDialogOpen);
    menu->Close();
    // Closing this menu resumes the world within the call; no frame is needed.
    EXPECT_FALSE(Game::IsPaused());
    EXPECT_FALSE(Game::IsDialogOpen);
}

TEST_F(SideBarTest, TheEmptyBlockReadsNothingAndItsLoadHasItsThreeEffects) {
    Engine::BinaryWriter writer;
    bar->SaveState(writer);
    EXPECT_TRUE(writer.GetBuffer().empty());

    // LoadState marks the upgrade dialog's minimum cost for recalculation, so an instance has to
    // exist for the effect to be seen.
    UpgradeDialog::InitializeDialog();
    ASSERT_NE(UpgradeDialog::Instance(), nullptr);
    // Both flags are set to the opposite of what the load should leave, so the checks below can
    // only pass through LoadState.
    UpgradeDialog::Instance()->_MinCostNeedsRecalc = false;
    bar->_FirstTimeFlag = true;
    bar->AddGoldLargeNumber(LargeNumber::from_int(600));
    match.Step();
    const LargeNumber rate = bar->GetGoldTracker().GetGoldPerMinute();
    // The pause comes before the load, because the load has to pick up a pause that is already in
    // force.
    Game::PauseGame();
    Engine::BinaryReader reader(std::vector<std::uint8_t>{7, 7});
    bar->LoadState(reader);
    // The bar writes no bytes, so the two in the reader stand for another block's data. Reading
    // even one would shift everything after it.
    EXPECT_EQ(reader.GetPosition(), 0u);
    EXPECT_FALSE(bar->_FirstTimeFlag);
    EXPECT_TRUE(UpgradeDialog::Instance()->_MinCostNeedsRecalc);
    // The world's pause was taken over: the meter stands.
    match.Step(60 * 30);
    EXPECT_TRUE(bar->GetGoldTracker().GetGoldPerMinute().is_equal_to(rate));
    Game::UnpauseGame();
}

TEST_F(SideBarTest, TheStaticStatsRequestReachesTheMatchBar) {
    // The call names no bar: it has to find the one in the running match by itself.
    InGameSideBarUI::MarkStatsAsDirty();
    EXPECT_TRUE(bar->IsStatsDirty());
    match.Step();
    EXPECT_FALSE(bar->IsStatsDirty());
}

} // namespace

namespace {

TEST_F(SideBarTest, TheUpgradeButtonOpensTheBasicDialogAndResumesWhenItCloses) {
    std::vector<std::string> events;
    bar->UpgradeDialogOpened.Connect([&] { events.push_back("opened"); });
    // The label records whether the world had already resumed when the signal came; a plain
    // "closed" means it had.
    bar->UpgradeDialogClosed.Connect([&] { events.push_back(Game::IsPaused() ? "closed-paused" : "closed"); });
    bar->_on_upgrade_button_pressed();
    EXPECT_TRUE(Played(match.Sounds(), Sounds::MenuSelectOption));
    ASSERT_NE(UpgradeDialog::Instance(), nullptr);
    EXPECT_TRUE(UpgradeDialog::Instance()->IsOpen());
    EXPECT_TRUE(Game::IsPaused());
    EXPECT_EQ(events, std::vector<std::string>{"opened"});
    // Changed while the dialog is open and without marking the figures, so the 7 below shows that
    // closing rewrites them.
    GameVars::Miners = LargeNumber::from_int(7);
    UpgradeDialog::Instance()->Close();
    // The close is checked after one more frame, unlike the pause menu's, which is checked at
    // once.
    match.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "closed"}));
    EXPECT_FALSE(Game::IsPaused());
    EXPECT_EQ(bar->compact_miners_value->GetText(), "7") << "the miners are rewritten";
    // The miners have brought in no gold yet in this run, so their rate is 0 whatever their
    // number.
    EXPECT_EQ(bar->compact_miners_value->GetTooltipText(), Engine::Tr("UI_GOLD_PER_MINUTE_LABEL") + ": 0");
}

TEST_F(SideBarTest, WithEveryBasicUpgradeMaxedTheEliteDialogOpensUnlessTheBasicIsForced) {
    for (Upgrade* upgrade : Upgrades::All())
        while (!upgrade->IsMaxLevel() && upgrade->IncreaseLevel()) {
        }
    // The loop above also stops when an increase is refused, so it cannot run forever; this line
    // then makes sure every upgrade really reached its top.
    ASSERT_TRUE(Upgrades::AreAllUpgradesMaxedOut());
    int closed = 0;
    bar->UpgradeDialogClosed.Connect([&] { ++closed; });
    bar->_on_upgrade_button_pressed();
    // The basic dialog may not exist at all when the elite one opens in its place, so the pointer
    // is tested first.
    const bool basicOpen = UpgradeDialog::Instance() && UpgradeDialog::Instance()->IsOpen();
    EXPECT_FALSE(basicOpen) << "the elite dialog instead";
    EXPECT_TRUE(Game::IsPaused());
    // Searches the tree depth first and returns the first elite dialog, or null. A lambda cannot
    // name itself, so it receives itself as its first argument.
    const auto findElite = [](auto&& self, Engine::Node* node) -> EliteUpgradesDialog* {
        if (auto* d = dynamic_cast<EliteUpgradesDialog*>(node)) return d;
        for (Engine::Node* child : node->GetChildren())
            if (EliteUpgradesDialog* d = self(self, child)) return d;
        return nullptr;
    };
    EliteUpgradesDialog* elite = findElite(findElite, match.Tree().GetRoot());
    ASSERT_NE(elite, nullptr);
    elite->Close();
    match.Step();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(Game::IsPaused());
    // The upgrades are still all maxed here, so only the argument makes the difference.
    bar->ShowUpgradeDialog(true);
    ASSERT_NE(UpgradeDialog::Instance(), nullptr);
    EXPECT_TRUE(UpgradeDialog::Instance()->IsOpen()) << "forced, the basic dialog";
    UpgradeDialog::Instance()->Close();
    match.Step();
    EXPECT_EQ(closed, 2);
    // Upgrade levels are shared by all matches in the process; without this reset later tests
    // would start with everything maxed.
    Upgrades::NewGame();
}

TEST_F(SideBarTest, HoverOpensTheEnabledChestAndLeavingPutsItAjar) {
    GameVars::FreeRolls = LargeNumber::from_int(1);
    bar->_UpdateRollCostUI();
    // Reads the texture anew at each call, so the same expression can be compared before and after
    // every step.
    const auto icon = [&] { return bar->chest_icon->GetTexture(); };
    const Engine::TexturePtr ajar = icon();
    bar->_OnChestButtonMouseEntered();
    EXPECT_TRUE(bar->IsMouseOverChestButton());
    EXPECT_NE(icon(), ajar);
    const Engine::TexturePtr opened = icon();
    bar->_OnChestButtonMouseExited();
    EXPECT_FALSE(bar->IsMouseOverChestButton());
    EXPECT_EQ(icon(), ajar);
    // Disabled, the chest stays closed under the pointer.
    GameVars::FreeRolls = LargeNumber();
    GameVars::GoldCount = LargeNumber();
    GameVars::GoldRequiredToOpenChest = LargeNumber::from_int(10);
    bar->_UpdateRollCostUI();
    const Engine::TexturePtr closedIcon = icon();
    // The chest has three pictures, ajar, open and closed, and these two checks make sure that
    // closed is neither of the others.
    EXPECT_NE(closedIcon, ajar);
    EXPECT_NE(closedIcon, opened);
    bar->_OnChestButtonMouseEntered();
    EXPECT_EQ(icon(), closedIcon);
}

TEST_F(SideBarTest, TouchModeHidesTheHotkeysAtTheStartOfARun) {
    EXPECT_TRUE(bar->chest_hotkey->IsVisible());
    EXPECT_TRUE(bar->upgrade_hotkey->IsVisible());
    EXPECT_FALSE(bar->chest_hotkey->GetKeyText().empty()) << "a key cap on the keyboard";
    Engine::ControllerGlyphs::Get().SetTouchMode(true);
    // The bar looks at the touch mode when a run starts, so the signal is sent again after each
    // change of mode.
    match.Scene()->StartRequested.Emit();
    EXPECT_FALSE(bar->chest_hotkey->IsVisible());
    EXPECT_FALSE(bar->upgrade_hotkey->IsVisible());
    // The pause-menu button has only its key cap to show: under a finger it says what it opens.
    EXPECT_FALSE(bar->esc_menu_glyph->IsVisible());
    ASSERT_TRUE(bar->esc_menu_caption->IsVisible());
    EXPECT_EQ(bar->esc_menu_caption->GetDisplayedText(), "Menu");
    EXPECT_LE(bar->esc_menu_caption->GetTextSize().x, bar->esc_menu_button->GetSize().x) << "the caption fits its button";
    EXPECT_LE(bar->esc_menu_button->GetPosition().x + bar->esc_menu_button->GetSize().x, InGameSideBarUI::Width);
    Engine::ControllerGlyphs::Get().SetTouchMode(false);
    match.Scene()->StartRequested.Emit();
    EXPECT_TRUE(bar->esc_menu_glyph->IsVisible());
    EXPECT_FALSE(bar->esc_menu_caption->IsVisible());
    // The glyph settings belong to the process and not to the match, so they go back to their
    // defaults.
    Engine::ControllerGlyphs::Get().Reset();
}

// Makes the platform look like a phone. The tests build their match in their own body, so the name
// is set before the bar exists and is reset after the match is gone.
class SideBarPhone : public ::testing::Test {
protected:
    void SetUp() override { Engine::OSTestAccess::SetName("Android"); }
    void TearDown() override { Engine::OSTestAccess::Reset(); }
};

TEST_F(SideBarPhone, TheTopPanelOpensAndClosesTheMoreInfoPopupAndTheLayoutStays) {
    MatchHarness match(Quiet(false));
    match.StartRun();
    match.BuyFirstChest();
    InGameSideBarUI* bar = match.Scene()->side_bar;
    ASSERT_TRUE(bar->IsPhone());
    EXPECT_TRUE(bar->IsShowingCompactRows()) << "phones always show the compact rows";
    // On a phone the toggle has no effect, so the rows stay as they are.
    bar->ToggleLayout();
    EXPECT_TRUE(bar->IsShowingCompactRows());

    bar->_OnTopPanelPressed();
    MoreInfoPopup* popup = bar->GetMoreInfoPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(bar->IsShowingCompactRows());
    // The popup has to be drawn beneath the bar, as it starts at the bar's own position and would
    // otherwise cover it.
    EXPECT_LT(popup->GetZIndex(), bar->GetZIndex());
    EXPECT_EQ(popup->GetPosition().x, bar->GetPosition().x) << "it slides out from under the bar";
    match.Step(30);
    // After half a second the popup's right edge plus the gap meets the bar's left edge exactly.
    EXPECT_EQ(popup->GetPosition().x + MoreInfoPopup::Width + MoreInfoPopup::Gap, bar->GetPosition().x) << "beside the bar";
    EXPECT_EQ(popup->NumCarriages->GetText(), InGameSideBarUI::GetCarriageNumText());

    const auto cancels = std::count(match.Sounds().begin(), match.Sounds().end(), std::string(Sounds::MenuCancelOption));
    bar->_OnTopPanelPressed();
    // The bar forgets the popup within the press, without waiting for a frame.
    EXPECT_EQ(bar->GetMoreInfoPopup(), nullptr);
    EXPECT_EQ(std::count(match.Sounds().begin(), match.Sounds().end(), std::string(Sounds::MenuCancelOption)), cancels + 1);
    match.Step();
    bar->_OnTopPanelPressed();
    EXPECT_NE(bar->GetMoreInfoPopup(), nullptr) << "and opens again";
}

TEST_F(SideBarPhone, ANewLanguageFitsTheCaptionsAgain) {
    MatchHarness match(Quiet(false));
    match.StartRun();
    match.BuyFirstChest();
    InGameSideBarUI* bar = match.Scene()->side_bar;
    ASSERT_TRUE(bar->IsPhone());
    // Touch mode makes the menu button show its caption, so there are two captions to fit.
    Engine::ControllerGlyphs::Get().SetTouchMode(true);
    match.Scene()->StartRequested.Emit();
    match.Step();
    const int before = bar->chest_caption->GetThemeFontSize();
    Engine::TranslationServer& tr = Engine::TranslationServer::Get();
    // The translation server is shared by the process, so the locale is remembered and put back
    // below.
    const std::string locale = tr.GetLocale();
    // A made-up locale with longer words than the English ones, so the captions outgrow their
    // boxes at the old font size.
    tr.AddText("xx_XX", "UI_OPEN_CHEST", "Open treasure");
    tr.AddText("xx_XX", "UI_SIDEBAR_MENU", "Options menu");
    tr.SetLocale("xx_XX");
    // The captions are fitted again during the frame after the change of locale.
    match.Step();
    for (Engine::Label* caption : {bar->chest_caption, bar->esc_menu_caption}) {
        EXPECT_LE(caption->GetTextSize().x, caption->GetSize().x) << caption->GetDisplayedText() << " fits its box again";
    }
    EXPECT_LT(bar->chest_caption->GetThemeFontSize(), before);
    tr.SetLocale(locale);
    match.Step();
    // Returning to exactly the old size shows that the fit starts from the original font each time
    // and does not shrink the last result further.
    EXPECT_EQ(bar->chest_caption->GetThemeFontSize(), before) << "back to its own size";
    Engine::ControllerGlyphs::Get().Reset();
}

TEST_F(SideBarPhone, TheChestPressOpensANewPhoneDialogThatBuysAtTheEndOfTheFrame) {
    HeadlessChests(true);
    MatchHarness match(Quiet(false));
    match.StartRun();
    match.BuyFirstChest();
    InGameSideBarUI* bar = match.Scene()->side_bar;
    ASSERT_TRUE(bar->IsPhone());
    GameVars::FreeRolls = LargeNumber();
    GameVars::GoldCount = LargeNumber::from_int(50);
    GameVars::GoldRequiredToOpenChest = LargeNumber::from_int(20);
    bar->_UpdateRollCostUI();
    const int carriages = match.Scene()->GetTrain()->CarriageCount();
    std::vector<std::int64_t> bought;
    int closed = 0;
    bar->ChestPurchased.Connect([&](const LargeNumber& cost) { bought.push_back(cost.to_int()); });
    bar->RollDialogClosed.Connect([&] { ++closed; });
    bar->_on_roll_button_pressed();
    EXPECT_TRUE(Game::IsPaused());
    // On a desktop the hooked dialog buys within the press. Here the purchase waits for the frame,
    // so nothing may have been bought yet.
    EXPECT_TRUE(bought.empty()) << "the dialog is open for this frame";
    match.Step();
    EXPECT_EQ(bought, std::vector<std::int64_t>{20});
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(Game::IsPaused());
    EXPECT_FALSE(Game::IsDialogOpen);
    // 50 - 20 = 30: the chest was paid for once.
    EXPECT_EQ(GameVars::GoldCount.to_int(), 30);
    EXPECT_EQ(match.Scene()->GetTrain()->CarriageCount(), carriages + 1);
    HeadlessChests(false);
}

// Every text the bar shows on a phone, at its longest, stays inside its box in a font a player
// can read at the phone's scale, and its buttons are large enough to tap.
struct LongValues {
    const char* name;
    // Whether the figures are written in scientific notation, which gives them other widths than
    // the suffixes do.
    bool scientific;
};
// The fixture already derives from a test class, so the parameter comes in through the interface
// class alone.
class SideBarPhoneLayout : public SideBarPhone, public ::testing::WithParamInterface<LongValues> {};

// The bar's shown texts: every visible label under it with its box and font size.
struct ShownText {
    // The size is what the text needs and the box is what its label offers; the layout test
    // compares the two.
    std::string name, text;
    Engine::Rect2 box;
    Engine::Vector2 size;
    int font = 0;
};
void CollectTexts(const Engine::Node& node, std::vector<ShownText>& out) {
    for (const Engine::Node* child : node.GetChildren()) {
        const auto* control = dynamic_cast<const Engine::Control*>(child);
        // A hidden control cuts off everything below it. Nodes that are not controls are still
        // searched, since they can hold labels.
        if (control && !control->IsVisibleInTree()) continue;
        if (const auto* label = dynamic_cast<const Engine::Label*>(child)) {
            // Empty labels are left out, so the minimum counts in the layout test rest on labels
            // with something to show.
            if (!label->GetDisplayedText().empty())
                out.push_back({label->GetName(), label->GetDisplayedText(), label->GetGlobalRect(), label->GetTextSize(),
                               label->GetThemeFontSize()});
        } else if (const auto* rich = dynamic_cast<const Engine::RichTextLabel*>(child)) {
            // A rich label is listed with its markup in the text. Its size comes from its own
            // measuring, so the tags do not widen it.
            out.push_back({rich->GetName(), rich->GetText(), rich->GetGlobalRect(),
                           {rich->MeasureNaturalWidth(), rich->GetContentHeight()}, rich->GetThemeFontSize("normal_font_size")});
        }
        CollectTexts(*child, out);
    }
}

TEST_P(SideBarPhoneLayout, LongFiguresStayInsideTheirBoxesInAReadableFont) {
    // Set before the match is built, so the texts are written in the chosen notation from the
    // start. The setting is static and is switched off again further down.
    FastNumberFormat::set_use_scientific_notation(GetParam().scientific);
    MatchHarness match(Quiet(true));
    match.StartRun();
    match.BuyFirstChest();
    InGameSideBarUI* bar = match.Scene()->side_bar;
    ASSERT_TRUE(bar->IsPhone());
    EndlessModeRunner* director = match.Scene()->GetDirector();
    ASSERT_NE(director, nullptr);

    // The longest of each figure: gold and gold per minute near the last suffix, a late run's
    // enemy scaling, a boosted gem value, and free rolls in the thousands.
    const LargeNumber huge = LargeNumber::from_string("999999999999999999999999999999999999999999999999999");
    bar->AddGoldLargeNumber(huge);
    match.Step();
    // Called by hand so that the figure need not wait for its one-second timer.
    bar->_UpdateGoldPerMinute();
    director->Scaling = 125.0;
    GameVars::GemValue = huge;
    PowerUps::GemValueBonusPercent = 1.0;
    // The total combines the gem value with the power-up's bonus, so it is calculated after both
    // have been set.
    GameVars::CalculateTotalGemValue();
    GameVars::Miners = huge;
    GameVars::FreeRolls = LargeNumber::from_int(12345);
    bar->RefreshGoldDisplay();
    bar->RefreshStats();
    // A phone with a keyboard: the hotkeys' key caps show too.
    Engine::ControllerGlyphs::Get().SetTouchMode(false);
    match.Scene()->StartRequested.Emit();
    ASSERT_TRUE(bar->chest_hotkey->IsVisible());

    // Checks every shown text of one panel against its own box and against the panel. The least
    // count stops the check from passing on an empty list when a panel shows nothing.
    const auto check = [&](const char* moment, const Engine::Control& panel, std::size_t least) {
        std::vector<ShownText> texts;
        CollectTexts(panel, texts);
        ASSERT_GE(texts.size(), least) << moment;
        const Engine::Rect2 barRect = panel.GetGlobalRect();
        for (const ShownText& t : texts) {
            SCOPED_TRACE(std::string(moment) + ": " + t.name + " \"" + t.text + "\"");
            EXPECT_GE(t.font, InGameSideBarUI::PhoneSmallestFont);
            // Half a unit is allowed for rounding in the measured sizes.
            EXPECT_LE(t.size.x, t.box.size.x + 0.5f) << "wider than its box";
            EXPECT_LE(t.size.y, t.box.size.y + 0.5f) << "taller than its box";
            EXPECT_GE(t.box.position.x, barRect.position.x);
            EXPECT_LE(t.box.position.x + t.box.size.x, barRect.position.x + barRect.size.x + 0.5f) << "outside the panel";
            EXPECT_GE(t.box.position.y, barRect.position.y);
            EXPECT_LE(t.box.position.y + t.box.size.y, barRect.position.y + barRect.size.y + 0.5f) << "outside the panel";
        }
    };
    // The gold, four captions and figures, the chest's caption and cost, the upgrades.
    check("free rolls", *bar, 12);
    // The gold at its cap, and a price in place of the free rolls.
    GameVars::FreeRolls = LargeNumber();
    GameVars::GoldRequiredToOpenChest = huge;
    GameVars::IsGoldMaxValue = true;
    bar->RefreshGoldDisplay();
    check("at the gold cap", *bar, 12);
    // The phone's statistics panel beside the bar, with a long kill count.
    GameVars::CreaturesKilled = 123456789;
    GameVars::SetScore(huge);
    bar->_OnTopPanelPressed();
    ASSERT_NE(bar->GetMoreInfoPopup(), nullptr);
    // Half a second lets the popup finish sliding out before its texts are measured.
    match.Step(30);
    bar->GetMoreInfoPopup()->Update();
    check("statistics panel", *bar->GetMoreInfoPopup(), 8);
    // These settings are static. They are put back here, as the checks that remain look only at
    // the sizes and places of the controls.
    GameVars::IsGoldMaxValue = false;
    PowerUps::GemValueBonusPercent = 0.0;
    FastNumberFormat::set_use_scientific_notation(false);
    Engine::ControllerGlyphs::Get().Reset();

    // Targets a thumb can hit: at the phone's scale (under half) still about 40 points high.
    EXPECT_GE(bar->chest_button->GetSize().y, 150.0f);
    EXPECT_GE(bar->upgrade_button->GetSize().y, 90.0f);
    EXPECT_GE(bar->esc_menu_button->GetSize().y, 64.0f);
    EXPECT_GE(bar->esc_menu_button->GetSize().x, 64.0f);
    EXPECT_EQ(bar->GetSize().x, InGameSideBarUI::Width) << "the playable area keeps its size";
    // Nothing overlaps: the figures end above the chest, the chest above the upgrades.
    const Engine::Rect2 rows = bar->compact_rows->GetGlobalRect();
    // Compares each block's lower edge with the next one's upper edge, from top to bottom;
    // touching is allowed, overlapping is not.
    EXPECT_LE(rows.position.y + rows.size.y, bar->chest_button->GetGlobalRect().position.y);
    EXPECT_LE(bar->chest_button->GetGlobalRect().position.y + bar->chest_button->GetSize().y,
              bar->upgrade_button->GetGlobalRect().position.y);
    EXPECT_LE(bar->upgrade_button->GetGlobalRect().position.y + bar->upgrade_button->GetSize().y,
              bar->GetGlobalRect().position.y + bar->GetSize().y);
}

INSTANTIATE_TEST_SUITE_P(Formats, SideBarPhoneLayout,
                         ::testing::Values(LongValues{"short", false}, LongValues{"scientific", true}),
                         [](const ::testing::TestParamInfo<LongValues>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// A left click at a point of the screen, through the interface as a player's would come.
void Click(MatchHarness& match, Engine::Vector2 at) {
    // The pointer is moved there first, so the control under it is known before the button goes
    // down.
    Engine::InputEventMouseMotion move;
    move.Position = at;
    match.Tree().PushInput(move);
    // Press and release go in without a frame between them, and the single step afterwards handles
    // what they caused.
    for (const bool pressed : {true, false}) {
        Engine::InputEventMouseButton button(Engine::MouseButton::Left, pressed, at);
        match.Tree().PushInput(button);
    }
    match.Step();
}

// Uses the layout of the moment, so it has to be asked again after anything moves or changes size.
Engine::Vector2 Centre(const Engine::Control* control) {
    const Engine::Rect2 r = control->GetGlobalRect();
    return r.position + r.size / 2.0f;
}

TEST_F(SideBarTest, ClicksReachTheChestButtonAndTheTopPanel) {
    GameVars::FreeRolls = LargeNumber::from_int(1);
    bar->_UpdateRollCostUI();
    int opened = 0;
    bar->RollDialogOpened.Connect([&] { ++opened; });
    Click(match, Centre(bar->chest_button));
    // The fixture's hook completes the purchase, so one click both opens the dialog and spends the
    // free roll.
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(GameVars::FreeRolls.is_zero());

    ASSERT_TRUE(bar->IsShowingCompactRows());
    // The label lies on the top panel, so the click has to get through it to the panel.
    Click(match, Centre(bar->gold_label));
    EXPECT_FALSE(bar->IsShowingCompactRows()) << "a press on the top panel toggles";
    Click(match, Centre(bar->desktop_grid));
    // Two toggles from one click, by the grid and by the panel behind it, would cancel out and
    // leave the grid showing; this check would catch that.
    EXPECT_TRUE(bar->IsShowingCompactRows()) << "and one on the grid, once";
}

} // namespace

namespace {

TEST_F(SideBarTest, TheMinersTooltipShowsTheMinersGoldPerMinute) {
    MineManager* mines = match.Scene()->mine_manager;
    ASSERT_NE(mines, nullptr);
    GameVars::Miners = LargeNumber::from_int(2);
    // Books the gold directly, so the rate is above zero without waiting for the miners to work.
    mines->GoldGenerated(LargeNumber::from_int(50));
    // The tooltip is brought up to date when the pointer enters the label, so the signal is sent
    // in place of a real hover.
    bar->compact_miners_value->MouseEntered.Emit();
    const std::string expected =
        Engine::Tr("UI_GOLD_PER_MINUTE_LABEL") + ": " + NumberFormat::FormatLargeNumber(mines->GoldPerMinute());
    // Keeps the comparison from passing on a rate of zero, which the tooltip would show even if it
    // had not been updated.
    EXPECT_FALSE(mines->GoldPerMinute().is_zero());
    EXPECT_EQ(bar->compact_miners_value->GetTooltipText(), expected);
    EXPECT_EQ(bar->miners_value->GetTooltipText(), expected) << "on both miners labels";
}

} // namespace
