// The result screen on a paused world, stepped at fixed frames through the match harness: the
// count durations, the sequence up to Continue with its final texts, the speed-up and the
// record tags' pulse, the experience count in both displays (and its catching up when sped
// up), damaged records, and the ways out: after-Continue closes, the choices with the theme,
// the Boons rule, the phone's missing Exit game and the focus walk by releases.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/SceneTree.h"
#include "Engine/Input/Input.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputMap.h"
#include "Engine/Input/KeyCodes.h"
#include "Engine/OS/OSTestAccess.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/ProgressBar.h"
#include "Game.h"
#include "Global/Global.h"
#include "Global/Jukebox.h"
#include "Global/MetaData.h"
#include "Global/Sounds.h"
#include "Support/MatchHarness.h"
#include "UI/Dialog/GameOverDialog.h"
#include "Util/NewLabel.h"
#include "Util/NewRecord.h"
#include "Util/FastNumberFormat.h"
#include "Util/NumberFormat.h"

namespace {

using Option = GameOverDialog::GameOverOption;
using Kind = GameOverDialog::CountKind;
using Stage = GameOverDialog::Stage;

// Total EXP at which a level is reached, 0 for level 0 and below. Req(1) is 40 and Req(2) is 160,
// so level 1 is 120 EXP long. The result is 64 bits wide because Req(10000) is 4,000,000,000, more
// than a signed 32-bit integer holds.
std::int64_t Req(std::int64_t level) { return level <= 0 ? 0 : 40 * level * level; }

// A harness with a paused world and the dialog open over it.
class GameOverDialogTest : public ::testing::Test {
protected:
    // Undoes the phone name one test sets. It runs after a failed assertion too, so the name
    // cannot reach the next test.
    void TearDown() override { Engine::OSTestAccess::Reset(); }

    // Pauses the world first, as the dialog is meant to lie over a stopped game, and collects what
    // it reports in results. The null check is an EXPECT because a fatal assertion cannot be used
    // in a function that returns a value; callers assert the pointer themselves.
    GameOverDialog* Open(const GameRecords& records, bool auto_return = false, bool close_after = false) {
        Game::PauseGame();
        GameOverDialog* dialog = GameOverDialog::Show([this](Option o) { results.push_back(o); }, auto_return, close_after, &records);
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    // Frames until the dialog reaches the stage (at most `limit`); nullopt when it never does.
    std::optional<int> FramesUntil(GameOverDialog* dialog, Stage stage, int limit = 3000) {
        // The stage is read before the step, so the result is the number of steps taken, 0 when
        // the dialog is already there. A stage first reached by the last allowed step is not seen
        // and gives nullopt.
        for (int frame = 0; frame < limit; ++frame) {
            if (dialog->GetStage() == stage) return frame;
            match.Step();
        }
        return std::nullopt;
    }
    // Unlocks item 1 and then marks the pending notices as viewed, so the unlock leaves none
    // waiting. A failed assertion in here ends just this helper, not the test that called it.
    void UnlockBoons() {
        MetaData& meta = Global::Meta();
        ASSERT_TRUE(meta.UnlockableItems().count(1));
        meta.Unlock(meta.UnlockableItems().at(1), true);
        for (const auto& n : meta.GetPendingUnlockableNotifications()) meta.MarkUnlockableNotificationAsViewed(n);
        ASSERT_TRUE(meta.IsBoonsMenuUnlocked());
    }
    // Continue pressed with "ui_accept", then frames until the choices or the close.
    void ContinueByAccept(GameOverDialog* dialog) {
        ASSERT_EQ(dialog->GetStage(), Stage::WaitingForContinue);
        match.PressAction("ui_accept");
        // Current() is compared before ChoicesShown() is called, because a dialog that closes
        // after Continue may be gone by then and must not be touched.
        for (int frame = 0; frame < 30 && GameOverDialog::Current() == dialog && !dialog->ChoicesShown(); ++frame) match.Step();
    }
    // Sends a press and a release at the middle of the control through the real input path, so the
    // button has to be visible, enabled and uncovered to react. No step is run; the tests rely on
    // a click taking effect at once.
    void Click(const Engine::Control* control) {
        const Engine::Rect2 r = control->GetGlobalRect();
        const Engine::Vector2 at = r.position + r.size / 2.0f;
        Engine::InputEventMouseButton press(Engine::MouseButton::Left, true, at);
        Engine::Input::Get().ParseInputEvent(press);
        Engine::InputEventMouseButton release(Engine::MouseButton::Left, false, at);
        Engine::Input::Get().ParseInputEvent(release);
    }
    // One key of the action's default bindings pressed or released.
    void Key(const std::string& action, bool pressed) {
        // Takes the first key bound to the action, with its modifiers so that the event matches
        // the binding. Press and release are separate calls, which lets a test send a release with
        // no press before it.
        for (const auto& bound : Engine::InputMap::Get().ActionGetEvents(action))
            if (const auto* key = dynamic_cast<const Engine::InputEventKey*>(bound.get())) {
                Engine::InputEventKey event(key->Keycode, pressed, key->GetModifiers());
                Engine::Input::Get().ParseInputEvent(event);
                return;
            }
        ADD_FAILURE() << "no key for " << action;
    }

    MatchHarness match;
    // Options in the order the callbacks arrive. Tests that open several dialogs clear it in
    // between, so a second callback from one dialog shows up as an extra entry.
    std::vector<Option> results;
};

TEST(GameOverDialogDurations, EachBoundIsInclusive) {
    struct Case {
        Kind kind;
        const char* value;
        double seconds;
    };
    // Most pairs sit on a bound and one past it: 10 tickets take 0.15 s and 11 take 0.25 s.
    // Negative amounts take no time. The last score does not fit in 64 bits, which is why the
    // values are strings, and it gets the same 3.75 s as 10,000,001.
    const Case cases[] = {
        {Kind::Tickets, "0", 0.0},           {Kind::Tickets, "10", 0.15},         {Kind::Tickets, "11", 0.25},
        {Kind::Tickets, "501", 2.25},        {Kind::Tickets, "-4", 0.0},          {Kind::Exp, "0", 0.0},
        {Kind::Exp, "5", 0.01},              {Kind::Exp, "6", 0.5},               {Kind::Exp, "5001", 4.0},
        {Kind::Score, "500000", 0.75},       {Kind::Score, "500001", 1.75},       {Kind::Score, "10000001", 3.75},
        {Kind::Kills, "5000", 0.5},          {Kind::Kills, "5001", 1.5},          {Kind::Kills, "500001", 3.5},
        {Kind::Gold, "1500000000", 2.66},    {Kind::Gold, "1500000001", 3.66},    {Kind::Gold, "500000", 0.66},
        {Kind::Score, "100000000000000000000000000", 3.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value));
        EXPECT_DOUBLE_EQ(GameOverDialog::CountDuration(c.kind, LargeNumber::from_string(c.value)), c.seconds);
    }
}

TEST_F(GameOverDialogTest, FixedRecordsReachContinueAfterTheWaitsAndCountsWithExactTexts) {
    GameRecords r;
    r.TimeElapsedSeconds = 125.5;
    r.DifficultyLevel = Global::Difficulty::Normal;
    r.Score = LargeNumber::from_int(987);        // 0.75 s
    r.CreaturesKilled = 1234;                      // 0.5 s
    r.TotalGoldCollected = LargeNumber::from_int(640); // 0.66 s
    r.TicketsEarned = 12;                          // 0.25 s
    r.LevelBefore = 0, r.StartingExp = 30, r.ExpEarned = 50, r.LevelAfter = 1; // 0.5 s
    GameOverDialog* dialog = Open(r);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(Game::IsDialogOpen);
    const std::optional<int> frames = FramesUntil(dialog, Stage::WaitingForContinue);
    ASSERT_TRUE(frames.has_value());
    // 0.25 + 0.5 + 0.1 + 0.1 waits and slides before the counts, 0.25 between, 0.5 + 0.35 after.
    const double seconds = 2.05 + 0.75 + 0.5 + 0.66 + 0.25 + 0.5;
    // The sum is 4.71 s, or 282.6 frames, cut to 282. Up to 285 passes, which leaves room for
    // waits and counts that end between two frames.
    EXPECT_GE(*frames, static_cast<int>(seconds * 60.0));
    EXPECT_LE(*frames, static_cast<int>(seconds * 60.0) + 3);
    EXPECT_EQ(dialog->Caption->GetText(), "Time survived (" + Global::DifficultyToString(Global::Difficulty::Normal) + "):");
    EXPECT_EQ(dialog->FinalTime->GetText(), NumberFormat::FormatTimestamp(125.5));
    EXPECT_EQ(dialog->ScoreValue->GetText(), "987");
    EXPECT_EQ(dialog->KillsValue->GetText(), "1,234");
    EXPECT_EQ(dialog->GoldValue->GetText(), "640");
    EXPECT_EQ(dialog->TicketsValue->GetText(), "12");
    EXPECT_EQ(dialog->ExpValue->GetText(), "50");
    EXPECT_EQ(dialog->LevelValue->GetText(), "1");
    // 80 EXP at level 1: 40 into a level of 120.
    EXPECT_EQ(dialog->ProgressText->GetText(), "40 / 120");
    EXPECT_DOUBLE_EQ(dialog->ExpBar->GetMax(), 120.0);
    EXPECT_DOUBLE_EQ(dialog->ExpBar->GetValue(), 40.0);
    EXPECT_TRUE(dialog->ContinueButton->HasFocus());
    EXPECT_EQ(dialog->ContinueButton->GetPosition(), GameOverDialog::ContinueTargetPosition);
    EXPECT_EQ(dialog->LevelUpLabelsShown(), 1);
    EXPECT_EQ(NewRecord::Find(dialog->ScoreValue), nullptr) << "no best beaten, no tag";
    // One tick a frame while counting, the score's ticks first.
    const auto& sounds = match.Sounds();
    const auto firstExp = std::find(sounds.begin(), sounds.end(), std::string(Sounds::ExpTick));
    ASSERT_NE(firstExp, sounds.end());
    EXPECT_EQ(std::find(firstExp, sounds.end(), std::string(Sounds::ScoreTick)), sounds.end());
    // The score's 0.75 s alone would give about 45 ticks. More than 120 are reached only if kills,
    // gold and tickets tick with the same sound: the four counts last 2.16 s, about 130 frames.
    EXPECT_GT(std::count(sounds.begin(), sounds.end(), std::string(Sounds::ScoreTick)), 120);
}

TEST_F(GameOverDialogTest, PressesSpeedTheCountUpToSixteenAndContinueComesAtOne) {
    GameRecords r;
    r.TimeElapsedSeconds = 61;
    // The new best equals the time and beats the old 30 s, which is what earns the tag.
    r.BestTime = 61, r.OldBestTime = 30; // the time's tag, inside the chain
    r.Score = LargeNumber::from_int(20000000);
    r.CreaturesKilled = 600000;
    GameOverDialog* dialog = Open(r);
    ASSERT_NE(dialog, nullptr);
    match.Step(50); // the time's tag is in
    NewRecord* tag = NewRecord::Find(dialog->FinalTime);
    ASSERT_NE(tag, nullptr);
    EXPECT_NE(tag->GetText().find("[pulse freq=0.50]"), std::string::npos) << tag->GetText();
    Engine::SceneTree& tree = match.Tree();
    match.PressAction("ui_cancel"); // a key
    // A press multiplies the time scale by 4 until it reaches 16, so the third press below changes
    // nothing. Three kinds of device are used because all of them have to count as a press.
    EXPECT_DOUBLE_EQ(tree.GetTimeScale(), 4.0);
    match.PressJoypadAction("ui_select"); // a controller button
    EXPECT_DOUBLE_EQ(tree.GetTimeScale(), 16.0);
    Engine::InputEventMouseButton press(Engine::MouseButton::Left, true, {10, 10});
    Engine::Input::Get().ParseInputEvent(press); // a mouse button
    EXPECT_DOUBLE_EQ(tree.GetTimeScale(), 16.0);
    match.Step();
    // The tag's pulse runs on scaled time, so its frequency is divided by the scale: 0.50 / 16 is
    // 0.031, written as 0.03. The text is renewed during a step, hence the step before this check
    // and the one before the last.
    EXPECT_NE(tag->GetText().find("[pulse freq=0.03]"), std::string::npos) << "the pulse keeps its real rate: " << tag->GetText();
    EXPECT_EQ(dialog->GetStage(), Stage::Counting);
    // At normal speed 11 s would be 660 frames; at 16 times it is about 41. The limit of 200
    // therefore fails if the speed-up is lost on the way.
    ASSERT_TRUE(FramesUntil(dialog, Stage::WaitingForContinue, 200).has_value()) << "about 11 s of counts at 16x";
    EXPECT_DOUBLE_EQ(tree.GetTimeScale(), 1.0);
    EXPECT_TRUE(dialog->ContinueButton->HasFocus());
    match.Step();
    EXPECT_NE(tag->GetText().find("[pulse freq=0.50]"), std::string::npos);
}

TEST_F(GameOverDialogTest, AScoreGetsItsTagOnTheFirstFrameItPassesTheOldBestAndOnlyOne) {
    GameRecords r;
    r.Score = LargeNumber::from_int(999);
    r.HighestScore = LargeNumber::from_int(999), r.OldHighestScore = LargeNumber::from_int(600);
    GameOverDialog* dialog = Open(r);
    ASSERT_NE(dialog, nullptr);
    std::int64_t before = 0;
    int tagged = 0;
    for (int frame = 0; frame < 400 && dialog->GetStage() != Stage::WaitingForContinue; ++frame) {
        match.Step();
        // Reading the text as a number works because the score stays below 1,000. From 1,000 on
        // there is a separator, and stoll would stop at it and read 1.
        const std::int64_t shown = std::stoll(dialog->ScoreValue->GetText());
        const bool hasTag = NewRecord::Find(dialog->ScoreValue) != nullptr;
        if (hasTag && !tagged) {
            EXPECT_GT(shown, 600);
            EXPECT_LE(before, 600) << "the tag came a frame late";
            // The frame number doubles as the flag for having seen the tag. Frame 0 would look
            // like no tag, and the check after the loop rejects both.
            tagged = frame;
        }
        // Together with the branch above this holds on each frame: no number over 600 is shown
        // without the tag, and the tag does not come while the number is still 600 or less.
        if (!hasTag) {
            EXPECT_LE(shown, 600);
        }
        before = shown;
    }
    EXPECT_GT(tagged, 0);
    int tags = 0;
    for (Engine::Node* child : dialog->ScoreValue->GetChildren()) tags += dynamic_cast<NewRecord*>(child) != nullptr;
    EXPECT_EQ(tags, 1);
    EXPECT_EQ(std::count(match.Sounds().begin(), match.Sounds().end(), std::string(Sounds::NewRecordSFX)), 1);
}

TEST_F(GameOverDialogTest, ScoresUpToTenToTheTwentySecondCountExactlyAboveFast) {
    // The limit itself still counts exactly, and one more switches to the fast way, so the two
    // runs pin the bound from both sides. Either way the final text must be that of the exact
    // score.
    const LargeNumber limit = LargeNumber::from_string("10000000000000000000000");
    for (const bool above : {false, true}) {
        SCOPED_TRACE(above ? "10^22 + 1" : "10^22");
        GameRecords r;
        r.Score = above ? limit.add_int(1) : limit;
        GameOverDialog* dialog = Open(r);
        ASSERT_NE(dialog, nullptr);
        match.Step(2);
        EXPECT_EQ(dialog->UsesFastLerp(), above);
        ASSERT_TRUE(FramesUntil(dialog, Stage::WaitingForContinue).has_value());
        EXPECT_EQ(dialog->ScoreValue->GetText(), FastNumberFormat::format_large_number(r.Score));
        // One result screen can be open at a time, so the first has to be finished before the loop
        // opens the next.
        ASSERT_TRUE(match.FinishGameOver());
    }
}

// The first four numbers go into the records as they are, even when they contradict each other;
// the rest is what the dialog must show. A labels value of -1 means that no exact number is
// expected.
struct ExpCase {
    const char* name;
    std::int64_t before, starting, earned, after;
    std::int64_t level;     // where the count ends
    int labels;             // level-up labels
    int released;           // player-level achievements released one by one
    int all_released;       // ShowAllDelayedAchievements calls
    bool boons_new;
};

TEST_F(GameOverDialogTest, TheExperienceCountEndsAtTheLevelAfterInEitherDisplay) {
    // 9,999 and 10,000 levels lie on either side of the switch to the interpolated display, which
    // releases the achievements in one call instead of one by one. In the damaged cases the count
    // must stay at the level before: from 5 to 2 ends at 5, and 50 levels claimed without EXP end
    // at 0.
    const ExpCase cases[] = {
        {"no EXP", 3, Req(3) + 5, 0, 3, 3, 0, 0, 0, false},
        {"0 to 1", 0, 0, 40, 1, 1, 1, 1, 0, true},
        {"9,999 levels, normal", 0, 0, Req(9999), 9999, 9999, 9999, 9999, 0, true},
        {"10,000 levels, interpolated", 0, 0, Req(10000), 10000, 10000, -1, 0, 1, false},
        {"damaged: level after below level before", 5, Req(5), 100, 2, 5, 0, 0, 0, false},
        {"damaged: negative values", -3, -50, -20, -1, -3, 0, 0, 0, false},
        {"damaged: levels without EXP", 0, 0, 0, 50, 0, 0, 0, 0, false},
    };
    for (const ExpCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameRecords r;
        r.LevelBefore = c.before, r.StartingExp = c.starting, r.ExpEarned = c.earned, r.LevelAfter = c.after;
        GameOverDialog* dialog = Open(r);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(FramesUntil(dialog, Stage::WaitingForContinue).has_value()) << "the sequence reaches Continue";
        EXPECT_EQ(dialog->AnimatedLevel(), c.level);
        EXPECT_EQ(dialog->LevelValue->GetText(), FastNumberFormat::format_int_with_separators(c.level));
        if (c.labels >= 0) {
            EXPECT_EQ(dialog->LevelUpLabelsShown(), c.labels);
        } else {
            // By the durations above a large EXP count takes 4 s, about 240 updates. With one
            // label per update the total stays under 300, where a label per level would make
            // 10,000.
            EXPECT_LT(dialog->LevelUpLabelsShown(), 300) << "one label per update that changed the level";
        }
        EXPECT_EQ(dialog->LevelAchievementsReleased(), c.released);
        EXPECT_EQ(dialog->AllAchievementReleases(), c.all_released);
        EXPECT_EQ(dialog->ShowsBoonsNew(), c.boons_new);
        EXPECT_EQ(dialog->UsesHighLevelDisplay(), c.after - c.before >= 10000);
        ASSERT_TRUE(match.FinishGameOver());
    }
}

TEST_F(GameOverDialogTest, NoEXPTakesNoTime) {
    GameRecords withExp, without;
    withExp.ExpEarned = 3; // 0.01 s
    std::vector<int> frames;
    for (const GameRecords* r : {&withExp, &without}) {
        GameOverDialog* dialog = Open(*r);
        ASSERT_NE(dialog, nullptr);
        const std::optional<int> n = FramesUntil(dialog, Stage::WaitingForContinue);
        ASSERT_TRUE(n.has_value());
        frames.push_back(*n);
        EXPECT_EQ(dialog->TicketsValue->GetText(), "0");
        ASSERT_TRUE(match.FinishGameOver());
    }
    // Both runs share the same waits, so the difference is the EXP count alone. Zero EXP may not
    // be slower than 3 EXP, and may be faster by one frame at most.
    EXPECT_LE(frames[1], frames[0]);
    EXPECT_GE(frames[1], frames[0] - 1) << "an EXP of 3 costs at most the one frame of its 0.01 s";
}

TEST_F(GameOverDialogTest, OneUpdateRaisesAtMost101LevelsAndTheNextFrameTheRest) {
    // EXP already enough for 150 levels and a single update (0.01 s) of the count.
    GameRecords r;
    // The starting EXP is 900,000, exactly Req(150), while the level before is 0, so all 150
    // levels are due at the first update. Earning 1 EXP makes the count shorter than a frame.
    r.LevelBefore = 0, r.StartingExp = Req(150), r.ExpEarned = 1, r.LevelAfter = 150;
    GameOverDialog* dialog = Open(r);
    ASSERT_NE(dialog, nullptr);
    std::vector<int> seen;
    for (int frame = 0; frame < 600 && dialog->GetStage() != Stage::WaitingForContinue; ++frame) {
        match.Step();
        // Keeps a number just when it differs from the last one, so the list shows the jumps: 101
        // levels in one frame, then the remaining 49.
        if (seen.empty() || seen.back() != dialog->LevelUpLabelsShown()) seen.push_back(dialog->LevelUpLabelsShown());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 101, 150}));
    EXPECT_EQ(dialog->AnimatedLevel(), 150);
}

TEST_F(GameOverDialogTest, SixThousandLevelsAtSixteenTimesStillEndAtTheLevelAfter) {
    GameRecords r;
    // At 101 levels an update, 6,000 levels need 60 updates, but a 4 s count at 16 times is over
    // in about 15 frames. The dialog must go on raising levels after the count's time is up,
    // before it offers Continue.
    r.ExpEarned = Req(6000), r.LevelAfter = 6000;
    GameOverDialog* dialog = Open(r);
    ASSERT_NE(dialog, nullptr);
    match.Step();
    match.PressAction("ui_cancel");
    match.PressAction("ui_cancel");
    ASSERT_DOUBLE_EQ(match.Tree().GetTimeScale(), 16.0);
    ASSERT_TRUE(FramesUntil(dialog, Stage::WaitingForContinue).has_value());
    EXPECT_EQ(dialog->AnimatedLevel(), 6000);
    EXPECT_EQ(dialog->LevelAchievementsReleased(), 6000) << "one release per level";
    EXPECT_EQ(dialog->LevelUpLabelsShown(), 6000);
    // The EXP ends exactly on Req(6000), so the bar starts empty in a level of 40 * 12,001 =
    // 480,040.
    EXPECT_EQ(dialog->ProgressText->GetText(), "0 / " + FastNumberFormat::format_int_with_separators(Req(6001) - Req(6000)));
}

TEST_F(GameOverDialogTest, EitherAfterContinueOptionClosesWithTheMainMenuAfterTheSaveWithoutButtonsOrTheme) {
    for (const bool menu : {true, false}) {
        SCOPED_TRACE(menu ? "auto return" : "close after continue");
        // Just one of the two flags is set in each round, and both must lead to the same end.
        results.clear();
        GameOverDialog* dialog = Open(GameRecords{}, menu, !menu);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(FramesUntil(dialog, Stage::WaitingForContinue).has_value());
        // Leaves something unsaved on purpose; otherwise the check for no changes would pass
        // without any save.
        Global::Meta().MarkChanges();
        const Engine::WeakRef<Engine::Control> buttons(dialog->ButtonPanel);
        ContinueByAccept(dialog);
        EXPECT_EQ(results, std::vector<Option>{Option::ReturnToMainMenu});
        EXPECT_FALSE(Global::Meta().HasChanges()) << "the profile was saved";
        EXPECT_FALSE(GameOverDialog::IsVisible);
        EXPECT_FALSE(Game::IsDialogOpen);
        // A second is twice the delay after which the theme would start, so a theme still on its
        // way would be noticed.
        match.Step(60);
        EXPECT_NE(Game::Instance()->Music->CurrentlyPlayingSongTitle(), Jukebox::Title(Jukebox::GameOverTheme));
    }
}

TEST_F(GameOverDialogTest, TheChoicesComeWithRestartFocusedAndTheThemeHalfASecondLater) {
    UnlockBoons();
    GameRecords r;
    // 40 EXP is exactly Req(1), the step from level 0 to 1 that brings the Boons tag.
    r.LevelBefore = 0, r.ExpEarned = 40, r.LevelAfter = 1;
    GameOverDialog* dialog = Open(r);
    ASSERT_NE(dialog, nullptr);
    int dropped = 0;
    // The second request gets null and its callback is dropped, which is checked again at the end
    // once the first dialog has closed.
    EXPECT_EQ(GameOverDialog::Show([&] { ++dropped; }), nullptr) << "one at a time";
    ASSERT_TRUE(FramesUntil(dialog, Stage::WaitingForContinue).has_value());
    ContinueByAccept(dialog);
    ASSERT_TRUE(dialog->ChoicesShown());
    EXPECT_TRUE(dialog->ButtonPanel->IsVisible());
    EXPECT_TRUE(dialog->RestartButton->HasFocus());
    EXPECT_FALSE(dialog->BoonsButton->IsDisabled());
    EXPECT_TRUE(dialog->BoonsNew->IsVisible()) << "the first level brought the Boons tag";
    EXPECT_EQ(dialog->ResultsPanel, nullptr) << "the results are gone";
    Jukebox* music = Game::Instance()->Music;
    const std::string theme = Jukebox::Title(Jukebox::GameOverTheme);
    // 24 frames are 0.4 s and the 12 after them make 0.6 s, so the theme's start at half a second
    // falls between the two checks.
    match.Step(24);
    EXPECT_NE(music->CurrentlyPlayingSongTitle(), theme);
    match.Step(12);
    EXPECT_EQ(music->CurrentlyPlayingSongTitle(), theme);
    Click(dialog->BoonsButton);
    EXPECT_EQ(results, std::vector<Option>{Option::OpenBoonsMenu});
    EXPECT_FALSE(Game::IsDialogOpen);
    EXPECT_FALSE(GameOverDialog::IsVisible);
    EXPECT_EQ(dropped, 0) << "the dropped request never calls back";
}

TEST_F(GameOverDialogTest, AtLevelZeroBoonsIsDisabledAndTheWalkGoesByReleasesWithoutWrapping) {
    GameOverDialog* dialog = Open(GameRecords{});
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(FramesUntil(dialog, Stage::WaitingForContinue).has_value());
    ContinueByAccept(dialog);
    ASSERT_TRUE(dialog->ChoicesShown());
    EXPECT_TRUE(dialog->BoonsButton->IsDisabled());
    EXPECT_EQ(dialog->BoonsButton->GetFocusMode(), Engine::FocusMode::None);
    EXPECT_FALSE(dialog->BoonsNew->IsVisible());
    EXPECT_EQ(dialog->FocusWalk(), (std::vector<Engine::Button*>{dialog->RestartButton, dialog->ExitToMenuButton, dialog->ExitGameButton}));
    // Boons is tried by the direct call and by a click, since both ways have to refuse while it is
    // disabled.
    dialog->Choose(Option::OpenBoonsMenu);
    Click(dialog->BoonsButton);
    EXPECT_TRUE(results.empty()) << "a disabled Boons does nothing";
    // A press alone moves nothing; the release does, on the next frame.
    Key("ui_down", true);
    match.Step();
    EXPECT_TRUE(dialog->RestartButton->HasFocus());
    Key("ui_down", false);
    EXPECT_TRUE(dialog->RestartButton->HasFocus());
    match.Step();
    EXPECT_TRUE(dialog->ExitToMenuButton->HasFocus()) << "the disabled Boons is skipped";
    // Releases alone are enough to move. The first goes from Exit to menu to Exit game, and the
    // other two must stay there.
    for (int i = 0; i < 3; ++i) Key("ui_down", false), match.Step();
    EXPECT_TRUE(dialog->ExitGameButton->HasFocus()) << "no wrap at the end";
    // Two releases lead back to Restart; the two extra ones would show a wrap to the end.
    for (int i = 0; i < 4; ++i) Key("ui_up", false), match.Step();
    EXPECT_TRUE(dialog->RestartButton->HasFocus()) << "no wrap at the start";
    Click(dialog->ExitGameButton);
    EXPECT_EQ(results, std::vector<Option>{Option::QuitGame});
}

TEST_F(GameOverDialogTest, OnAPhoneExitGameIsGoneAndTheWalkEndsAtExitToMenu) {
    // The name has to be set before Open, so that the dialog is built as on a phone.
    Engine::OSTestAccess::SetName("Android");
    // With Boons unlocked, the missing tag checked below can only come from there being no new
    // level.
    UnlockBoons();
    GameOverDialog* dialog = Open(GameRecords{});
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(FramesUntil(dialog, Stage::WaitingForContinue).has_value());
    Click(dialog->ContinueButton);
    for (int frame = 0; frame < 30 && !dialog->ChoicesShown(); ++frame) match.Step();
    ASSERT_TRUE(dialog->ChoicesShown());
    EXPECT_FALSE(dialog->ExitGameButton->IsVisible());
    EXPECT_FALSE(dialog->BoonsNew->IsVisible()) << "no new level, no tag";
    for (int i = 0; i < 5; ++i) Key("ui_down", false), match.Step();
    EXPECT_TRUE(dialog->ExitToMenuButton->HasFocus());
    Key("ui_accept", true);
    Key("ui_accept", false);
    match.Step();
    EXPECT_EQ(results, std::vector<Option>{Option::ReturnToMainMenu});
}

TEST_F(GameOverDialogTest, EachButtonClosesWithItsOptionOnce) {
    // Pointers to members, because each round opens a new dialog and its buttons do not exist yet
    // when the table is made.
    const std::pair<Option, Engine::Button* GameOverDialog::*> buttons[] = {
        {Option::RestartGame, &GameOverDialog::RestartButton},
        {Option::ReturnToMainMenu, &GameOverDialog::ExitToMenuButton},
        {Option::QuitGame, &GameOverDialog::ExitGameButton}};
    for (auto [option, member] : buttons) {
        results.clear();
        GameOverDialog* dialog = Open(GameRecords{});
        ASSERT_NE(dialog, nullptr);
        // Continue is called straight away, without waiting for its stage. The fixed waits alone
        // last 2.05 s, about 123 frames, so choices within 30 frames mean that the rest of the
        // sequence was cut short.
        dialog->Continue();
        for (int frame = 0; frame < 30 && !dialog->ChoicesShown(); ++frame) match.Step();
        ASSERT_TRUE(dialog->ChoicesShown());
        Engine::Button* button = dialog->*member;
        Click(button);
        // The second click arrives before any step, while the closing dialog still exists, and
        // must not report again. Result can be read for the same reason; after the step below the
        // dialog may be gone.
        Click(button);
        EXPECT_EQ(results, std::vector<Option>{option});
        EXPECT_EQ(dialog->Result, option);
        match.Step();
    }
}

} // namespace
