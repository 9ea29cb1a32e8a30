// The all-in dialog in a running match with its real result collector on the process-wide
// worker pool (the process-wide generator seeded), a fixture train and the picker's test
// answer: the first preview, the cover while calculating, raising past the gold and lowering
// back from the cache, Go (the merge, the exact charge, AllInStarted before it, the chest
// dialog's cooldown), a refused merge, the count-up in real time with its end and a press
// that cuts it short, the texts and their colour tags, and the help's first opening.
#include "UI/Dialog/AllInDialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Canvas/CpuParticles2D.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/RichTextLabel.h"
#include "Game.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Cheats.h"
#include "Global/GameVars.h"
#include "Global/Jukebox.h"
#include "Global/Relics/PatienceRelic.h"
#include "Global/Relics/RelicManager.h"
#include "Global/Sounds.h"
#include "Global/Global.h"
#include "Global/SeenFile.h"
#include "Support/QuietFieldMatchTest.h"
#include "UI/Dialog/HowItWorksDialog.h"
#include "UI/Dialog/NewRollDialog.h"
#include "UI/Dialog/SelectCarriageDialog.h"
#include "Util/AllIn/AllInResultCollector.h"
#include "Util/FastNumberFormat.h"

namespace {

using State = AllInDialog::State;

// Builds numbers from digits, for values too long for a 64-bit integer.
LargeNumber Big(const char* digits) { return LargeNumber::from_string(digits); }
// Formats as the dialog should, so the expected texts follow the current number format and need no
// fixed strings.
std::string Shown(const LargeNumber& n) { return FastNumberFormat::format_large_number(n); }

// ---- the rules, as tables ----

TEST(AllInDialogRules, TheCarriageImageIsTheKeyInUpperCamelCase) {
    // The underscores go and the letter after each becomes a capital, down to a part of one letter
    // as in mine_layer_x.
    const std::pair<const char*, const char*> cases[] = {
        {"bounty_hunter", "Resources/Sprites/Carriages/BountyHunter.png"},
        {"machine_gun", "Resources/Sprites/Carriages/MachineGun.png"},
        {"beam", "Resources/Sprites/Carriages/Beam.png"},
        {"mine_layer_x", "Resources/Sprites/Carriages/MineLayerX.png"},
    };
    for (auto [key, path] : cases) EXPECT_EQ(AllInDialog::CarriageTopImagePath(key), path) << key;
}

TEST(AllInDialogRules, TheCountUpLengthFollowsTheFoundTotal) {
    // Each limit is tested from both sides: 27 and 28, 99 and 100, 999 and 1000. The last value
    // exceeds 32 bits.
    const std::pair<std::int64_t, double> cases[] = {{1, 0.15}, {27, 0.15}, {28, 0.33}, {99, 0.33},
                                                     {100, 0.67}, {999, 0.67}, {1000, 1.0}, {5'000'000'000, 1.0}};
    for (auto [found, seconds] : cases) EXPECT_DOUBLE_EQ(AllInDialog::CountUpLength(LargeNumber::from_int(found)), seconds) << found;
}

TEST(AllInDialogRules, TheBurstGrowsWithTheLevelsGainedUpTo150) {
    // The amounts fit 33 plus 3 to the power of the levels: 1 gives 36, 4 gives 33 + 81 = 114.
    // Five would give 276 and is held at 150. With 400 the power is far beyond any integer type,
    // and the cap must still hold.
    const std::pair<std::int64_t, int> cases[] = {{1, 36}, {2, 42}, {3, 60}, {4, 114}, {5, 150}, {9, 150}, {400, 150}};
    for (auto [levels, amount] : cases) EXPECT_EQ(AllInDialog::LevelUpParticleAmount(levels), amount) << levels;
}

TEST(AllInDialogRules, TheCountedLevelRoundsHalvesUpAndNeverShowsTheTarget) {
    struct Case {
        std::int64_t start, target;
        double progress;
        std::int64_t shown;
    };
    const Case cases[] = {
        {1, 2, 0.0, 1}, {1, 2, 0.5, 1}, {1, 2, 0.99, 1}, {1, 2, 1.0, 1}, // one level: the start until the end text
        {1, 4, 0.5, 3},                                                  // 2.5 rounds away from zero
        {1, 4, 0.16, 1}, {1, 4, 0.17, 2},                                // 1.48 and 1.51
        {3, 8, 0.9, 7}, {3, 8, 1.0, 7},                                  // 7.5 and 8, held below the target
    };
    // The level is start plus progress times the gap, rounded, then held one below the target.
    // From 3 to 8 at 0.9 that is 3 + 4.5 = 7.5, rounded to 8 and held at 7.
    for (const Case& c : cases)
        EXPECT_EQ(AllInDialog::CountUpLevel(c.start, c.target, c.progress), c.shown)
            << c.start << ".." << c.target << " at " << c.progress;
}

TEST(AllInDialogRules, TheFoundFigureIsExactBelowABillionAndTheFastFormStaysBelowTheTotal) {
    const LargeNumber small = LargeNumber::from_int(999'999'999);
    // Half of the number is 499999999.5, so rounding would show one more.
    EXPECT_EQ(AllInDialog::CountUpFound(small, 0.5, false).to_string(), "499999999") << "truncated";
    EXPECT_EQ(AllInDialog::CountUpFound(small, 1.0, false).to_string(), "999999999");

    const LargeNumber huge = Big("123456789012345678901234567890123");
    // Starts at zero, the lowest figure the first step can be compared with.
    LargeNumber last;
    for (int step = 0; step <= 60; ++step) {
        // The last step divides 60 by 60.0, which is exactly 1.0, so the fast form has to give up
        // its approximation there.
        const LargeNumber shown = AllInDialog::CountUpFound(huge, step / 60.0, true);
        EXPECT_TRUE(shown.is_less_or_equal(huge)) << step;
        EXPECT_TRUE(shown.is_greater_or_equal(last)) << "monotone at step " << step;
        last = shown;
    }
    EXPECT_EQ(last.to_string(), huge.to_string()) << "the last step shows the exact total";
    // A double cannot hold this difference from 1, so the progress is 1.0 again and the figure
    // must have all 33 digits.
    EXPECT_EQ(AllInDialog::CountUpFound(huge, 1.0 - 1e-17, true).to_string().size(), huge.to_string().size());
}

TEST(AllInDialogRules, TheDiscountShowsWholePercentsInTheLocalesForm) {
    // The text shows what is taken off: a factor of 0.85 leaves 15 percent, and 0.875 keeps its
    // half.
    EXPECT_EQ(AllInDialog::DiscountText(0.85), "(-15%)");
    EXPECT_EQ(AllInDialog::DiscountText(0.875), "(-12.5%)");
    EXPECT_EQ(AllInDialog::DiscountText(1.0), "");
    EXPECT_EQ(AllInDialog::DiscountText(1.2), "") << "no discount for a surcharge";
    // The locale is shared by the whole process, so it is kept here and put back below; later
    // tests compare formatted numbers.
    const std::string locale = FastNumberFormat::get_locale();
    FastNumberFormat::set_locale("de_de");
    EXPECT_EQ(AllInDialog::DiscountText(0.85), "(-15 %)");
    // An empty saved name is replaced by en_us.
    FastNumberFormat::set_locale(locale.empty() ? "en_us" : locale);
}

TEST(AllInDialogRules, TheLevelLabelPulsesTheArrowsAndTheTarget) {
    // The pulse ends before the target's number while the yellow runs on through it, so the tags
    // must close in this order.
    EXPECT_EQ(AllInDialog::LevelText(1, 2), "1 [color=yellow][pulse freq=\"2.0\"]>>[/pulse] 2[/color]");
}

// ---- in a match ----

class AllInDialogTest : public QuietFieldMatchTest {
protected:
    // Gives each test the same run: a fixed seed, no free rolls or pity, and more gold than the
    // tests spend unless they set their own.
    void SetUp() override {
        QuietFieldMatchTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the code would go on with no scene.
        if (HasFatalFailure()) return;
        Engine::RandomGenerator::Global().SetSeed(4711);
        train = scene->GetTrain();
        ASSERT_NE(train, nullptr);
        // Otherwise the help would open over the dialog and take its input.
        Global::Seen().SetAllInDialogSeen(true);
        GameVars::FreeRolls = LargeNumber();
        GameVars::PityChance = 0.0;
        GameVars::ShopLevel = 1;
        GameVars::ChestPriceIncreaseFactor = 1;
        GameVars::GoldCount = Big("1000000000000000000000000000000");
        Game::IsDialogOpen = false;
    }
    void TearDown() override {
        Engine::ControllerGlyphs::Get().SetTouchMode(false);
        // The weak reference is empty if the test's dialog has already gone, so a dialog is closed
        // here just when a test left one open.
        if (AllInDialog* d = alive.Get()) d->Close();
        // The step lets the closed dialog be freed while the match still exists. The match itself
        // is missing when SetUp failed early.
        if (match) match->Step();
        Cheats::AllInAlwaysAvailable = false;
        QuietFieldMatchTest::TearDown();
    }

    // Carriages of a kind put on the train as they stand (no merging).
    void Put(const std::string& key, std::int64_t star, int count = 1) {
        // The assertion leaves Put but not the calling test, which goes on after a refused insert.
        for (int i = 0; i < count; ++i) ASSERT_TRUE(train->Insert(-1, TrainDb::CreateCarriage(key, star), false, false)) << key;
    }
    AllInDialog* Open() {
        // Reset on each opening, so the count belongs to the latest dialog.
        finished = 0;
        AllInDialog* d = AllInDialog::Show([this] { ++finished; });
        EXPECT_NE(d, nullptr);
        // Tests keep the raw pointer for access and use this reference to ask whether the dialog
        // still exists.
        alive = d;
        match->Step();
        return d;
    }
    // The picker answers with the key; the choice runs at the end of the frame.
    void Choose(AllInDialog* d, const std::string& key) {
        // The answer has to be set before the press, because the next picker shown takes it.
        SelectCarriageDialog::AnswerNextShowWith(key);
        d->_OnSelectedCarriagePressed();
        match->Step();
    }
    // Frames until the collector has reported (at most 20 s of wall time).
    void AwaitReport(AllInDialog* d) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The loop also ends at the deadline, and the assertion after it then reports the missing
        // result. A steady clock keeps a change of the system time from altering the wait.
        while (d->GetState() == State::Calculating && std::chrono::steady_clock::now() < until) {
            match->Step();
            // Gives the worker threads time, so the frames do not spin through the wait.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(d->GetState(), State::Previewed);
    }
    // Opens, chooses and waits in one go. A timeout inside AwaitReport fails the test but still
    // returns the dialog, so callers check for null and not for the state.
    AllInDialog* Preview(const std::string& key) {
        AllInDialog* d = Open();
        if (!d) return nullptr;
        Choose(d, key);
        AwaitReport(d);
        return d;
    }
    // Steps the tree itself by a sixtieth of a second, for tests that measure the count-up in real
    // time.
    void RealFrames(int frames) {
        for (int i = 0; i < frames; ++i) match->Tree().Step(1.0 / 60.0);
    }
    // The dialog hides these parts by their alpha, so IsVisible would not tell. An alpha set on a
    // parent is not taken into account.
    static bool Shows(const Engine::CanvasItem* item) { return item->GetModulate().a > 0.0f; }

    Train* train = nullptr;
    // Becomes invalid once the dialog is freed, without keeping it alive.
    Engine::WeakRef<AllInDialog> alive;
    int finished = 0;
};

TEST_F(AllInDialogTest, OneOneStarCarriageGivesStartOneTargetTwoAndTwoNeeded) {
    // One star is the smallest stock. Three of a level make one of the next, so 3 - 1 = 2 are
    // needed for level two.
    Put("cannon", 1);
    AllInDialog* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetState(), State::Unchosen);
    EXPECT_TRUE(d->GoButton->IsDisabled());
    EXPECT_TRUE(d->SelectCarriageRTL->IsVisible());
    EXPECT_FALSE(Shows(d->ProbContainer));
    EXPECT_FALSE(Shows(d->LevelRTL));
    EXPECT_FALSE(Shows(d->UpgradeButton));
    EXPECT_EQ(d->CarriagesFound->GetText(), "0");
    EXPECT_EQ(d->CarriagesNeeded->GetText(), "-");
    EXPECT_EQ(d->TotalGold->GetText(), "");
    for (const Engine::Control* area : d->MobileHitBoxes) EXPECT_FALSE(area->IsVisible()) << "touch areas in touch mode only";
    match->Step();
    // The focus is checked after one more frame than Open runs.
    EXPECT_TRUE(d->SelectedCarriage->HasFocus());
    int focusSounds = 0;
    for (const std::string& s : match->Sounds()) focusSounds += s == Sounds::MenuChangeOption;
    EXPECT_EQ(focusSounds, 0) << "the first focus is silent";
    ASSERT_TRUE(Game::Instance() && Game::Instance()->Music);
    EXPECT_EQ(Game::Instance()->Music->State(), JukeboxState::Paused) << "the music waits while the dialog is open";

    Choose(d, "cannon");
    // Right after the choice: the cover, no Go, no new choice, no odds.
    EXPECT_EQ(d->GetState(), State::Calculating);
    // The levels and the need are known at once from the train; the odds and the costs wait for
    // the collector.
    EXPECT_EQ(d->StartingLevel, 1);
    EXPECT_EQ(d->GetTargetLevel(), 2);
    EXPECT_EQ(d->CarriagesNeeded->GetText(), "2");
    EXPECT_TRUE(d->CalculatingRect->IsVisible());
    EXPECT_FALSE(d->SelectCarriageRTL->IsVisible());
    EXPECT_TRUE(d->GoButton->IsDisabled());
    EXPECT_TRUE(d->SelectedCarriage->IsDisabled());
    EXPECT_TRUE(d->UpgradeButton->IsDisabled());
    EXPECT_FALSE(Shows(d->ProbContainer));
    EXPECT_EQ(d->LevelRTL->GetText(), AllInDialog::LevelText(1, 2));

    AwaitReport(d);
    EXPECT_FALSE(d->CalculatingRect->IsVisible());
    EXPECT_TRUE(Shows(d->ProbContainer));
    EXPECT_FALSE(d->GoButton->IsDisabled());
    EXPECT_FALSE(d->SelectedCarriage->IsDisabled());
    // The target is already just one above the start, the lowest an all-in can have.
    EXPECT_TRUE(d->DowngradeButton->IsDisabled()) << "one level to gain";
    EXPECT_FALSE(d->UpgradeButton->IsDisabled());
    // The gold spent depends on random chests, so the labels are compared with the collector's own
    // figures.
    const LargeNumber spent = d->AllInResults->CalculateTotalGoldSpent();
    EXPECT_EQ(d->GoldSpent->GetText(), Shown(spent));
    EXPECT_EQ(d->TotalGold->GetText(), Shown(GameVars::GoldCount.subtract(spent)));
    EXPECT_EQ(d->TotalChestPrice->GetText(), Shown(d->AllInResults->GetFinalChestPrice()));

    EXPECT_TRUE(match->PressAction("ui_cancel"));
    EXPECT_EQ(finished, 1);
    EXPECT_NE(Game::Instance()->Music->State(), JukeboxState::Paused) << "and goes on once it has closed";
}

TEST_F(AllInDialogTest, RaisingPastTheGoldShowsItRedAndLoweringRestoresThePreviewWithoutANewTask) {
    Put("cannon", 1);
    AllInDialog* d = Preview("cannon");
    ASSERT_NE(d, nullptr);
    const LargeNumber spentOne = d->AllInResults->CalculateTotalGoldSpent();
    // The first preview now leaves exactly 0, and any further level must go below it.
    GameVars::GoldCount = spentOne; // exactly one level's worth
    int collected = 0;
    // Counts the results that come in, which tells a new calculation from a stored one.
    d->AllInResults->ResultCollected.Connect([&](std::int64_t, std::shared_ptr<const AllInResult>) { ++collected; });

    d->_OnUpgradePressed();
    EXPECT_EQ(d->GetState(), State::Calculating);
    EXPECT_TRUE(d->CalculatingRect->IsVisible());
    EXPECT_TRUE(d->GoButton->IsDisabled());
    EXPECT_TRUE(d->UpgradeButton->IsDisabled());
    // Lowering stays possible while a raise is calculated.
    EXPECT_FALSE(d->DowngradeButton->IsDisabled());
    AwaitReport(d);
    EXPECT_EQ(collected, 1);
    EXPECT_EQ(d->GetTargetLevel(), 3);
    const LargeNumber after = GameVars::GoldCount.subtract(d->AllInResults->CalculateTotalGoldSpent());
    // The next checks need a real shortfall, so this is asserted first.
    ASSERT_TRUE(after.is_less_than_zero());
    EXPECT_EQ(d->TotalGold->GetText(), "[color=red]" + Shown(after) + "[/color]");
    EXPECT_TRUE(d->GoButton->IsDisabled());
    EXPECT_TRUE(d->UpgradeButton->IsDisabled()) << "one level beyond the gold, and no further";
    EXPECT_FALSE(d->DowngradeButton->IsDisabled());
    // Calls the handler past the disabled button: the limit has to hold in the handler too.
    d->_OnUpgradePressed();
    EXPECT_EQ(d->GetTargetLevel(), 3);

    d->_OnDowngradePressed();
    EXPECT_FALSE(d->AllInResults->IsCalculating()) << "the lower level is stored";
    // Even a stored level takes a frame to be reported, so the state is read after the step.
    match->Step();
    EXPECT_EQ(d->GetState(), State::Previewed);
    EXPECT_EQ(collected, 1) << "no new result";
    EXPECT_EQ(d->GetTargetLevel(), 2);
    // Gold minus cost is 0, shown without the red tag, which is kept for amounts below zero.
    EXPECT_EQ(d->TotalGold->GetText(), Shown(LargeNumber()));
    EXPECT_FALSE(d->GoButton->IsDisabled()) << "gold after 0 is affordable";
    EXPECT_TRUE(d->DowngradeButton->IsDisabled());
}

TEST_F(AllInDialogTest, PauseGameRightAfterARaiseWaitsForTheReportThenGoesAndChargesThePreview) {
    Put("cannon", 1);
    Put("beam", 2);
    AllInDialog* d = Preview("cannon");
    ASSERT_NE(d, nullptr);
    d->_OnUpgradePressed();
    // Taken while the raise is still calculated, to prove that the first press charges nothing.
    const LargeNumber gold = GameVars::GoldCount;
    EXPECT_TRUE(match->PressAction("pause_game")) << "taken by the dialog";
    // The press is swallowed but not remembered: the all-in needs a second one after the report.
    EXPECT_EQ(d->GetState(), State::Calculating);
    EXPECT_TRUE(GameVars::GoldCount.is_equal_to(gold));
    EXPECT_EQ(train->GetHighestStarLevelByKey("cannon"), 1);
    AwaitReport(d);

    const LargeNumber spent = d->AllInResults->CalculateTotalGoldSpent();
    LargeNumber goldAtStart;
    // Reads the gold inside the signal, the one moment that shows whether the charge has already
    // happened.
    d->AllInStarted.Connect([&] { goldAtStart = GameVars::GoldCount; });
    EXPECT_TRUE(match->PressAction("pause_game"));
    EXPECT_EQ(d->GetState(), State::Counting);
    EXPECT_TRUE(goldAtStart.is_equal_to(gold)) << "AllInStarted comes before the charge";
    EXPECT_TRUE(GameVars::GoldCount.is_equal_to(gold.subtract(spent))) << "exactly the previewed gold";
    EXPECT_EQ(train->GetHighestStarLevelByKey("cannon"), 3);
    EXPECT_EQ(train->GetHighestStarLevelByKey("beam"), 2) << "other kinds stay";
    EXPECT_EQ(d->GetExecutedTotal().CarriagesFound.to_string(), "11");
}

TEST_F(AllInDialogTest, GoFromTheChestDialogStartsItsThirtySecondCooldown) {
    Put("cannon", 1);
    // Cleared, so the 30 seconds below can come only from this all-in.
    GameVars::AllInCooldownRemainingSeconds = 0.0;
    // Puts the next chest far out of the gold's reach.
    GameVars::GoldRequiredToOpenChest = Big("100000000000000000000000000000000000");
    NewRollDialog* chest = NewRollDialog::Show();
    ASSERT_NE(chest, nullptr);
    match->Step();
    chest->ShowAllIn();
    AllInDialog* d = chest->OpenAllIn();
    ASSERT_NE(d, nullptr);
    // This dialog did not come through Open, so the reference is set by hand for TearDown to close
    // it.
    alive = d;
    match->Step();
    Choose(d, "cannon");
    AwaitReport(d);
    d->ExecuteAllIn();
    ASSERT_EQ(d->GetState(), State::Counting);
    EXPECT_DOUBLE_EQ(GameVars::AllInCooldownRemainingSeconds, 30.0);
    // The all-in dialog lies over the chest dialog, so the flag must outlast a single one of them.
    EXPECT_TRUE(Game::IsDialogOpen) << "the chest dialog beneath keeps it";
}

TEST_F(AllInDialogTest, WithFreeRollsTheChestsLineCountsAllOfThem) {
    Put("cannon", 1);
    GameVars::FreeRolls = LargeNumber::from_int(5);
    AllInDialog* d = Preview("cannon");
    ASSERT_NE(d, nullptr);
    // The number has its own colour inside the coloured sentence, so its closing tag has to come
    // before the sentence goes on.
    const std::string chests = "[color=#faf7b1]" + Shown(d->AllInResults->CalculateTotalNumberOfChestsOpened()) + "[/color]";
    EXPECT_EQ(d->ChestsOpenedLabel->GetText(),
              "[color=#dddddd]" + Engine::TrFormat("ALLIN_NUMBER_OF_CHESTS_FREE", {{"chests", chests}, {"free", "[color=#faf7b1]5[/color]"}}) +
                  "[/color]");
    const std::string chance = "[color=#fcf44c]" + FastNumberFormat::format_percent(d->AllInResults->CalculateBaseProbability(), 1, false) + "[/color]";
    EXPECT_EQ(d->ChestProbLabel->GetText(), "[color=#eeeeee]" + Engine::TrFormat("ALLIN_CHANCE_PER_CHEST", {{"chance", chance}}) + "[/color]");

    // Cleared before the raise, because the line is written anew with the next preview and then
    // takes the form without free chests.
    GameVars::FreeRolls = LargeNumber();
    d->_OnUpgradePressed();
    AwaitReport(d);
    const std::string more = "[color=#faf7b1]" + Shown(d->AllInResults->CalculateTotalNumberOfChestsOpened()) + "[/color]";
    EXPECT_EQ(d->ChestsOpenedLabel->GetText(),
              "[color=#dddddd]" + Engine::TrFormat("ALLIN_NUMBER_OF_CHESTS", {{"chests", more}}) + "[/color]");
}

TEST_F(AllInDialogTest, ThePatienceBankIsPaidBeforeTheChargeAndTheCostSumKeepsItsFigures) {
    Put("cannon", 1);
    GameVars::GoldCount = LargeNumber::from_int(1'000'000'000'000);
    RelicManager* relics = Global::Relics();
    ASSERT_TRUE(relics && relics->AddRelic(PatienceRelic::Key));
    PatienceRelic* patience = PatienceRelic::GetOwned();
    ASSERT_NE(patience, nullptr);
    AllInDialog* d = Preview("cannon");
    ASSERT_NE(d, nullptr);
    // Banked after the preview, so the cost sum on screen was computed without these 7000.
    patience->AmountBanked = LargeNumber::from_int(7000);
    const LargeNumber gold = GameVars::GoldCount;
    const LargeNumber spent = d->AllInResults->CalculateTotalGoldSpent();
    // Kept as text, to show later that the label was not written again after the pay-out.
    const std::string goldAfter = d->TotalGold->GetText();
    LargeNumber goldAtStart;
    d->AllInStarted.Connect([&] { goldAtStart = GameVars::GoldCount; });
    d->ExecuteAllIn();
    ASSERT_EQ(d->GetState(), State::Counting);
    EXPECT_TRUE(goldAtStart.is_equal_to(gold.add_int(7000))) << "paid before AllInStarted and the charge";
    // The order is pay-out, signal, charge: the gold ends at its old amount plus 7000 minus the
    // previewed cost.
    EXPECT_TRUE(GameVars::GoldCount.is_equal_to(gold.add_int(7000).subtract(spent)));
    EXPECT_TRUE(patience->AmountBanked.is_zero());
    EXPECT_EQ(d->CurrentGold->GetText(), Shown(gold.add_int(7000))) << "the gold after the pay-out";
    EXPECT_EQ(d->TotalGold->GetText(), goldAfter) << "the cost sum as it was computed";
}

// A kind the catalogue no longer knows (an old run's) cannot be built: nothing changes.
TEST_F(AllInDialogTest, ARefusedMergeChargesNothingAndEmitsNothing) {
    std::unique_ptr<TrainCarriage> stranger = TrainDb::CreateCarriage("cannon", 1);
    ASSERT_NE(stranger, nullptr);
    // Renamed after it was built, since the catalogue could not have made it under this key.
    stranger->Key = "retired_cannon";
    ASSERT_TRUE(train->Insert(-1, std::move(stranger), false, false));
    AllInDialog* d = Preview("retired_cannon");
    ASSERT_NE(d, nullptr);
    // The gold, the chest count and the train are noted first, so a charge made before the merge
    // was refused would show.
    const LargeNumber gold = GameVars::GoldCount;
    const LargeNumber opened = GameVars::ChestsOpened;
    const int carriages = train->CarriageCount();
    int started = 0;
    d->AllInStarted.Connect([&] { ++started; });
    d->ExecuteAllIn();
    EXPECT_EQ(started, 0);
    // Back at the preview and not counting, so the player can still act on it.
    EXPECT_EQ(d->GetState(), State::Previewed);
    EXPECT_TRUE(GameVars::GoldCount.is_equal_to(gold));
    EXPECT_TRUE(GameVars::ChestsOpened.is_equal_to(opened));
    EXPECT_EQ(train->CarriageCount(), carriages);
    EXPECT_FALSE(d->GoButton->IsDisabled()) << "it stays as it was";
}

// The count-up's length by the found total, in real time with the run paused at speed 3:
// Close comes with the last count step, the end result 0.5 s later.
TEST_F(AllInDialogTest, TheCountUpRunsInRealTimeForItsLengthThenPausesHalfASecond) {
    struct Case {
        std::vector<std::pair<std::int64_t, int>> train; // star level, carriages
        std::int64_t found;
        double seconds;
    };
    // A carriage counts 3 to the power of its star less one, so four stars are 27. In the second
    // case 27 + 18 + 6 + 2 = 53, and level five is worth 81, which leaves 28. The found totals lie
    // on both sides of the limits for the length.
    const Case cases[] = {
        {{{4, 2}}, 27, 0.15},                                                    // 81 - 54
        {{{4, 1}, {3, 2}, {2, 2}, {1, 2}}, 28, 0.33},                            // 81 - 53
        {{{7, 1}, {6, 1}, {5, 2}, {4, 2}}, 999, 0.67},                           // 2187 - 1188
        {{{7, 1}, {6, 1}, {5, 2}, {4, 1}, {3, 2}, {2, 2}, {1, 2}}, 1000, 1.0},   // 2187 - 1187
    };
    // Paused and at triple speed, a count-up on game time would stand still or end too soon.
    Game::PauseGame();
    ASSERT_TRUE(match->Tree().SetTimeScale(3.0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.found);
        // Works on a copy because Remove changes the train's own list. The first carriage stays;
        // the rest, with the last case's merged cannon, goes.
        for (TrainCarriage* carriage : std::vector<TrainCarriage*>(train->Carriages.begin() + 1, train->Carriages.end()))
            train->Remove(carriage);
        for (auto [star, count] : c.train) Put("cannon", star, count);
        AllInDialog* d = Preview("cannon");
        ASSERT_NE(d, nullptr);
        d->ExecuteAllIn();
        ASSERT_EQ(d->GetState(), State::Counting);
        EXPECT_EQ(d->GetExecutedTotal().CarriagesFound.to_string(), std::to_string(c.found));
        EXPECT_DOUBLE_EQ(d->GetCountUpLength(), c.seconds);
        // Frames of 1/60 s: the last count step comes with the frame that passes the length.
        const int frames = static_cast<int>(std::ceil(c.seconds * 60.0 - 1e-6));
        RealFrames(1); // the sequence starts on the next frame
        // With 9 frames this makes one to start and eight of counting, which leaves the last step
        // for the single frame below.
        RealFrames(frames - 1);
        EXPECT_TRUE(d->CancelButton->IsDisabled()) << "still counting";
        RealFrames(1);
        EXPECT_FALSE(d->CancelButton->IsDisabled()) << "Close with the last step";
        EXPECT_EQ(d->CarriagesFound->GetText(), Shown(LargeNumber::from_int(c.found)));
        EXPECT_EQ(d->LevelRTL->GetText(), "[color=yellow]" + std::to_string(d->GetTargetLevel()) + "[/color]");
        EXPECT_EQ(d->GetState(), State::Counting);
        // Half a second, give or take the last frame's rounding.
        RealFrames(29);
        EXPECT_EQ(d->GetState(), State::Counting);
        // Thirty frames are the half second. After 29 it still counts, and two more pass the limit
        // whichever way the last one rounds.
        RealFrames(2);
        EXPECT_EQ(d->GetState(), State::Done);
        // Each case gains one level, which gives the smallest burst.
        EXPECT_EQ(d->LevelUpParticles->GetAmount(), 36);
        // Closed and stepped, so the next case starts with no dialog open.
        d->Close();
        match->Tree().Step(1.0 / 60.0);
    }
    Game::UnpauseGame();
}

TEST_F(AllInDialogTest, APressMidCountShowsTheTotalAndTheCancelPressAlsoCloses) {
    Put("cannon", 1);
    AllInDialog* d = Preview("cannon");
    ASSERT_NE(d, nullptr);
    d->_OnUpgradePressed();
    d->_OnUpgradePressed(); // disabled while calculating: one raise
    AwaitReport(d);
    d->_OnUpgradePressed();
    AwaitReport(d);
    // The first preview aims at 2 and the two accepted raises lead to 4; a third would have made
    // it 5.
    ASSERT_EQ(d->GetTargetLevel(), 4);
    d->ExecuteAllIn();
    ASSERT_EQ(d->GetState(), State::Counting);
    // Three frames are 0.05 s, well inside the 0.33 s that a total of 38 takes.
    RealFrames(3);
    EXPECT_TRUE(match->PressAction("ui_cancel")) << "the press is handled like any once the count-up ends";
    // Even a count-up cut short must leave the full total and the end text.
    EXPECT_EQ(d->CarriagesFound->GetText(), "38");
    EXPECT_EQ(d->LevelRTL->GetText(), "[color=yellow]4[/color]");
    // From level one to four is three levels gained, and so 60 particles.
    EXPECT_EQ(d->LevelUpParticles->GetAmount(), 60);
    EXPECT_EQ(d->GetState(), State::Closed);
    EXPECT_EQ(finished, 1);
    match->Step();
    // One frame after closing the dialog is freed, so d must not be used here.
    EXPECT_FALSE(alive.IsValid());
}

TEST_F(AllInDialogTest, AClickMidCountEndsItAndEnablesCloseAndThenNothingMovesTheTarget) {
    Put("cannon", 1);
    AllInDialog* d = Preview("cannon");
    ASSERT_NE(d, nullptr);
    d->ExecuteAllIn();
    RealFrames(2);
    // Near the screen's corner, away from the buttons, so it is the click itself that ends the
    // count.
    Engine::InputEventMouseButton press(Engine::MouseButton::Left, true, {4.0f, 4.0f});
    match->Tree().PushInput(press);
    Engine::InputEventMouseButton release(Engine::MouseButton::Left, false, {4.0f, 4.0f});
    match->Tree().PushInput(release);
    // Done at once: cutting the count short also skips the half-second pause.
    EXPECT_EQ(d->GetState(), State::Done);
    EXPECT_FALSE(d->CancelButton->IsDisabled());
    EXPECT_EQ(d->CancelButton->GetText(), "UI_BUTTON_CLOSE");
    EXPECT_FALSE(d->HowItWorksButton->IsDisabled());
    EXPECT_TRUE(d->SelectedCarriage->IsDisabled());
    EXPECT_TRUE(d->GoButton->IsDisabled());
    const std::int64_t target = d->GetTargetLevel();
    // Tries both ways in, the actions and then the handlers directly, as either could move a
    // target that has already been paid for.
    for (const char* action : {"switch_tab_left", "switch_tab_right", "pause_game"}) match->PressAction(action);
    d->_OnUpgradePressed();
    d->_OnDowngradePressed();
    EXPECT_EQ(d->GetTargetLevel(), target);
    EXPECT_EQ(d->GetState(), State::Done);
    EXPECT_FALSE(Shows(d->UpgradeButton));
    // The end figures light up in turn.
    const std::string gold = d->TotalGold->GetText();
    // Three quarters of a second, enough for the gold to have had its turn.
    RealFrames(45);
    EXPECT_EQ(d->TotalGold->GetText(), "[color=yellow]" + gold + "[/color]");
}

TEST_F(AllInDialogTest, UnderTheDeveloperFlagAnotherKindCanBeChosenAfterAnAllIn) {
    // A static flag that would outlast the test, so TearDown clears it.
    Cheats::AllInAlwaysAvailable = true;
    Put("cannon", 1);
    Put("beam", 1);
    AllInDialog* d = Preview("cannon");
    ASSERT_NE(d, nullptr);
    d->ExecuteAllIn();
    // One second covers the 0.15 s count for two carriages and the half-second pause.
    RealFrames(60);
    ASSERT_EQ(d->GetState(), State::Done);
    EXPECT_FALSE(d->SelectedCarriage->IsDisabled());
    Choose(d, "beam");
    EXPECT_EQ(d->GetState(), State::Calculating);
    AwaitReport(d);
    // The start text again, so the button offers a new all-in and not the end of the last one.
    EXPECT_EQ(d->GoButton->GetText(), "UI_BUTTON_START");
    EXPECT_FALSE(d->GoButton->IsDisabled());
}

TEST_F(AllInDialogTest, InTouchModeTheLargerAreasShowAndActAsTheirButtons) {
    // Set before opening, so that the dialog starts in touch mode; TearDown turns it off again for
    // the tests that follow.
    Engine::ControllerGlyphs::Get().SetTouchMode(true);
    Put("cannon", 1);
    AllInDialog* d = Open();
    ASSERT_NE(d, nullptr);
    match->Step();
    EXPECT_FALSE(d->SelectedCarriage->HasFocus()) << "nothing takes the focus by itself on opening";
    ASSERT_EQ(d->MobileHitBoxes.size(), 5u);
    for (const Engine::Control* area : d->MobileHitBoxes) EXPECT_TRUE(area->IsVisible());
    Choose(d, "cannon");
    AwaitReport(d);
    // Just beside Go, inside its larger area.
    const Engine::Rect2 go = d->GoButton->GetGlobalRect();
    // Six units right of the button's edge at half its height: outside the button, so only the
    // larger area can take the touch.
    const Engine::Vector2 beside{go.position.x + go.size.x + 6.0f, go.position.y + go.size.y * 0.5f};
    Engine::InputEventScreenTouch press(0, true, beside);
    match->Tree().PushInput(press);
    Engine::InputEventScreenTouch release(0, false, beside);
    match->Tree().PushInput(release);
    EXPECT_EQ(d->GetState(), State::Counting);
    // The merge has happened too, so the touch did the same as a press on Go.
    EXPECT_EQ(train->GetHighestStarLevelByKey("cannon"), 2);
}

TEST_F(AllInDialogTest, ThePickerOffersTheTrainsKindsThatAreNotBanished) {
    // Two of one kind must give a single entry in the picker.
    Put("cannon", 1, 2);
    Put("beam", 1);
    Put("bazooka", 1);
    ASSERT_TRUE(TrainDb::Banish("beam"));
    AllInDialog* d = Open();
    ASSERT_NE(d, nullptr);
    // No answer is set beforehand, so the real picker opens.
    d->_OnSelectedCarriagePressed();
    // The picker offers the train's kinds that are not banished, in catalogue order.
    SelectCarriageDialog* picker = nullptr;
    // Searches the main canvas for it and passes over pickers that are waiting to be deleted.
    for (Engine::Node* child : Game::Instance()->MainCanvas->GetChildren())
        if (auto* open = dynamic_cast<SelectCarriageDialog*>(child); open && !open->IsQueuedForDeletion()) picker = open;
    ASSERT_NE(picker, nullptr);
    std::vector<std::string> offered;
    // The expected list is read from the catalogue, so the check follows its order and not the
    // order on the train.
    for (const TrainDb::CarriageRow& row : TrainDb::Carriages())
        if (row.Key == "cannon" || row.Key == "bazooka") offered.push_back(row.Key);
    EXPECT_EQ(picker->GetKindKeys(), offered);
    // Presses the first kind offered, whichever the catalogue lists first; the step after it lets
    // the choice take effect.
    picker->FindKindButton(offered.front())->Pressed.Emit();
    match->Step();
    ASSERT_EQ(d->GetState(), State::Calculating);
    EXPECT_EQ(d->SelectedCarriageKey, offered.front());
    // One even when the cannon is chosen, as its two one-star carriages do not merge by
    // themselves.
    EXPECT_EQ(d->StartingLevel, 1);
}

TEST_F(AllInDialogTest, CloseWhileCalculatingLetsNothingReachTheClosedDialog) {
    Put("cannon", 1);
    AllInDialog* d = Open();
    ASSERT_NE(d, nullptr);
    Choose(d, "cannon");
    ASSERT_EQ(d->GetState(), State::Calculating);
    EXPECT_TRUE(match->PressAction("ui_cancel"));
    EXPECT_EQ(finished, 1);
    // At least 0.2 s of real time, in which the worker may still finish. A result sent to the
    // freed dialog would show up here.
    for (int i = 0; i < 200; ++i) {
        match->Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(alive.IsValid());
    EXPECT_EQ(train->GetHighestStarLevelByKey("cannon"), 1);
}

TEST_F(AllInDialogTest, TheFirstOpeningForAProfileShowsTheHelpAndCancelClosesOnlyTheHelp) {
    // Undoes the fixture's setting, so this opening is the profile's first.
    Global::Seen().SetAllInDialogSeen(false);
    AllInDialog* d = Open();
    ASSERT_NE(d, nullptr);
    HowItWorksDialog* help = d->GetHelp();
    ASSERT_NE(help, nullptr);
    // Marked as soon as the help opens, not when it closes.
    EXPECT_TRUE(Global::Seen().GetAllInDialogSeen());
    EXPECT_NE(help->TextLabel->GetText().find("30"), std::string::npos);
    EXPECT_FALSE(d->AcceptsInputs());
    // The help lies on top and takes the press, so a second cancel would be needed for the dialog.
    EXPECT_TRUE(match->PressAction("ui_cancel"));
    EXPECT_TRUE(help->IsClosed());
    EXPECT_EQ(d->GetState(), State::Unchosen) << "the press stops at the help";
    EXPECT_TRUE(d->AcceptsInputs());
    d->Close();
    match->Step();

    // A new dialog, so the missing help comes from the stored mark and not from anything the first
    // one kept.
    AllInDialog* again = Open();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetHelp(), nullptr) << "only the first opening";
}

} // namespace
