// The cash-out question through the screen harness: the figures it shows (cog wheel, rounding,
// the 64-bit ceiling), the silent Yes for a worthless run, the overwrite form and its missing
// statistics, the focus and sounds, the backdrop click, and the dialog flag it puts back.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "Engine/Input/InputEventKey.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/RichTextLabel.h"
#include "Global/Global.h"
#include "Global/MetaData.h"
#include "Global/MetaDataTestAccess.h"
#include "Support/ScreenHarness.h"
#include "UI/Dialog/ConfirmCashOutPrompt.h"
#include "UI/Scenes/UnlockDisplay.h"
#include "Util/NumberFormat.h"

namespace {

// With the profile above the beginner levels, no time and Easy, each 1,000 weak kills are one
// point of experience.
GameStats StatsWorth(std::int64_t weak_kills, std::int64_t tickets, bool cog_wheel = false) {
    // Fields not set here keep their defaults, so the kills and tickets alone decide the figures:
    // 10,000 kills show as 10 experience, and 500 are worth only half a point.
    GameStats stats;
    stats.WeakKills = weak_kills;
    stats.TicketsEarned = tickets;
    stats.HasCogWheel = cog_wheel;
    return stats;
}

// Answers are collected in a list instead of a single flag, so a test can also see that none came
// yet or that one came twice.
class ConfirmCashOutPromptTest : public ScreenHarness {
public:
    void SetUp() override {
        ScreenHarness::SetUp();
        // Above the beginner levels, with nothing waiting to be unlocked over the menu.
        UseProfile([](MetaData& meta) {
            // Set in the profile before the boot, because the menu may show pending unlocks as
            // soon as it starts.
            meta.Level = 10;
            MetaDataTestAccess::SetPending(meta, {});
        });
        ASSERT_NE(Boot(), nullptr);
        // A card the fresh profile earned at start is not this test's business.
        MetaDataTestAccess::SetPending(Global::Meta(), {});
        // QueueFree defers the removal, so the frame that follows is needed before the display is
        // really gone.
        if (UnlockDisplay* unlocks = UnlockDisplay::Current()) unlocks->QueueFree();
        Frame();
        // Level, dialog flag and sounds are set once more after the boot, which may have changed
        // them. The tests count sounds and compare the flag, so both need a known start.
        Global::Meta().Level = 10;
        Game::IsDialogOpen = false;
        sounds.clear();
    }

    ConfirmCashOutPrompt* Ask(const GameStats* stats, ConfirmCashOutPrompt::Options opts = {}) {
        ConfirmCashOutPrompt::Prompt(stats, [this](bool yes) { answers.push_back(yes); }, opts);
        // Runs one step so that the prompt is set up before it is inspected. For a worthless run
        // this step already delivers the answer, so that test calls Prompt directly.
        Frame();
        return ConfirmCashOutPrompt::Current();
    }
    static std::string Shown(ConfirmCashOutPrompt* prompt) {
        auto* label = prompt->GetNode<Engine::RichTextLabel>("Center/Panel/Column/Text");
        // A missing label gives a readable text in the failed comparison instead of a crash.
        return label ? label->GetParsedText() : "<no label>";
    }
    static Engine::Button* Yes(ConfirmCashOutPrompt* p) { return p->GetNode<Engine::Button>("Center/Panel/Column/Buttons/Yes"); }
    static Engine::Button* No(ConfirmCashOutPrompt* p) { return p->GetNode<Engine::Button>("Center/Panel/Column/Buttons/No"); }
    static std::string Question(const char* key, const std::string& exp, const std::string& tickets) {
        // Builds the expected text from the same translation key, so the checks hold whatever the
        // wording of the current language is.
        return Engine::TrFormat(key, {{"exp", exp}, {"tickets", tickets}});
    }

    std::vector<bool> answers;
};

TEST_F(ConfirmCashOutPromptTest, TheFiguresCarryTheCogWheelOnlyWhenTheRunHeldIt) {
    struct Case {
        bool cog;
        const char* exp;
        const char* tickets;
    } cases[] = {{true, "12", "5"}, {false, "10", "3"}};
    // The same run of 10,000 kills and 3 tickets is shown twice; only the cog wheel lifts the
    // figures from 10 and 3 to 12 and 5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cog);
        const GameStats stats = StatsWorth(10000, 3, c.cog);
        ConfirmCashOutPrompt* prompt = Ask(&stats);
        ASSERT_NE(prompt, nullptr);
        EXPECT_TRUE(prompt->IsAsking());
        EXPECT_EQ(Shown(prompt), Question("CASH_OUT_CONFIRM", c.exp, c.tickets));
        // Closes this prompt before the next case, so that Current() cannot return the old one.
        prompt->Answer(false);
        Frame();
    }
}

TEST_F(ConfirmCashOutPromptTest, ExperienceBeyondTheIntegerRangeShowsTheCeilingNeverANegativeNumber) {
    // Goes through a double like the shown figure does. The largest 64-bit integer has no exact
    // double and becomes 2^63, so the expected text must be built from the rounded value too.
    const std::string ceiling = NumberFormat::FormatFloat(static_cast<double>(Global::IntMaxValue), 0);
    GameStats huge = StatsWorth(0, 0);
    huge.TimeElapsed = 1e18; // far beyond 1e30 EXP
    GameStats nan = StatsWorth(0, 1);
    // Every ordered comparison with NaN is false, so a plain "too large" test would let it through
    // to an integer conversion that C++ leaves undefined. It has to end at the ceiling as well.
    nan.TimeElapsed = std::numeric_limits<double>::quiet_NaN();
    for (const GameStats* stats : {&huge, &nan}) {
        ConfirmCashOutPrompt* prompt = Ask(stats);
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(ConfirmCashOutPrompt::ShownExp(*stats), Global::IntMaxValue);
        EXPECT_NE(Shown(prompt).find(ceiling), std::string::npos) << Shown(prompt);
        EXPECT_EQ(Shown(prompt).find('-'), std::string::npos) << Shown(prompt);
        prompt->Answer(false);
        Frame();
    }
    // Right at 2^63 and at infinity too; just below it converts as it is.
    EXPECT_EQ(ConfirmCashOutPrompt::WholeExp(9223372036854775808.0), Global::IntMaxValue);
    EXPECT_EQ(ConfirmCashOutPrompt::WholeExp(std::numeric_limits<double>::infinity()), Global::IntMaxValue);
    // This is 2^63 - 1024, the largest double below 2^63, so it still fits and must not be
    // clamped.
    EXPECT_EQ(ConfirmCashOutPrompt::WholeExp(9223372036854774784.0), 9223372036854774784);
    // Fractions are cut off, not rounded, so the prompt never promises more than was earned.
    EXPECT_EQ(ConfirmCashOutPrompt::WholeExp(12.99), 12);
}

TEST_F(ConfirmCashOutPromptTest, AWorthlessRunIsAnsweredYesOnTheNextStepWithoutAQuestion) {
    // Runs with the dialog flag both off and on, because the prompt must put back the value it
    // found and not simply clear it.
    for (bool before : {false, true}) {
        SCOPED_TRACE(before);
        answers.clear();
        sounds.clear();
        Game::IsDialogOpen = before;
        // Half a point is cut to 0 and there are no tickets, so the run has nothing to cash out
        // and no question is needed.
        const GameStats stats = StatsWorth(500, 0); // 0.5 EXP
        ConfirmCashOutPrompt::Prompt(&stats, [this](bool yes) { answers.push_back(yes); });
        ConfirmCashOutPrompt* prompt = ConfirmCashOutPrompt::Current();
        ASSERT_NE(prompt, nullptr);
        EXPECT_FALSE(prompt->IsAsking());
        // The flag is raised even though nothing is asked, and it stays up until the answer is
        // delivered.
        EXPECT_TRUE(Game::IsDialogOpen);
        EXPECT_TRUE(answers.empty()); // not before the next step
        Frame();
        EXPECT_EQ(answers, std::vector<bool>{true});
        EXPECT_EQ(CountSound(Sounds::MenuSelectOption), 1);
        EXPECT_EQ(Game::IsDialogOpen, before);
        // The answer comes in the first step; the prompt itself is gone after one more.
        Frame();
        EXPECT_EQ(ConfirmCashOutPrompt::Current(), nullptr);
    }
}

TEST_F(ConfirmCashOutPromptTest, TheOverwriteFormAlwaysAsksItsOwnQuestionEvenWithoutStatistics) {
    ConfirmCashOutPrompt::Options opts;
    // The overwrite form replaces this text with its own question but keeps the default answer,
    // which is why the focus starts on Yes.
    opts.text = "X";
    opts.default_answer = true;
    const GameStats stats = StatsWorth(10000, 3);
    ConfirmCashOutPrompt::PromptOverwrite(&stats, [this](bool yes) { answers.push_back(yes); }, opts);
    Frame();
    ConfirmCashOutPrompt* prompt = ConfirmCashOutPrompt::Current();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(Shown(prompt), Question("OVERWRITE_CONFIRM", "10", "3"));
    EXPECT_EQ(Focus(), Yes(prompt)); // the caller's option won over the default
    prompt->Answer(true);
    Frame();

    // Unreadable statistics: asked, with unknown figures, never the silent Yes.
    ConfirmCashOutPrompt::PromptOverwrite(nullptr, [this](bool yes) { answers.push_back(yes); });
    // Two steps give a silent Yes time to arrive, as a worthless run is answered within one. The
    // list must still hold only the answer to the first prompt.
    Frame();
    Frame();
    prompt = ConfirmCashOutPrompt::Current();
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->IsAsking());
    EXPECT_EQ(Shown(prompt), Question("OVERWRITE_CONFIRM", "?", "?"));
    EXPECT_EQ(Focus(), No(prompt));
    EXPECT_EQ(answers, std::vector<bool>{true});
    prompt->Answer(false);
    // The callback runs inside Answer, so no further step is needed to see the result.
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

TEST_F(ConfirmCashOutPromptTest, EscapeDoesNothingAndTheBackdropAnswersNoUnlessAnAnswerIsRequired) {
    const GameStats stats = StatsWorth(10000, 3);
    for (bool required : {false, true}) {
        SCOPED_TRACE(required);
        answers.clear();
        ConfirmCashOutPrompt::Options opts;
        opts.answer_required = required;
        ConfirmCashOutPrompt* prompt = Ask(&stats, opts);
        ASSERT_NE(prompt, nullptr);
        Key(Engine::Key::Escape);
        Frame();
        EXPECT_TRUE(answers.empty());
        // A click outside the panel counts as No only when the question may be left open; with a
        // required answer it does nothing.
        Click({8, 8}); // the dimmed backdrop, far from the panel
        Frame();
        if (required) {
            EXPECT_TRUE(answers.empty());
            ASSERT_NE(ConfirmCashOutPrompt::Current(), nullptr);
            // The prompt has survived both Escape and the click, so it is answered here to close
            // it and release the dialog flag.
            ConfirmCashOutPrompt::Current()->Answer(true);
            EXPECT_EQ(answers, std::vector<bool>{true});
        } else {
            EXPECT_EQ(answers, std::vector<bool>{false});
            // Sounds are not cleared between the passes, but the optional one runs first, so
            // exactly one cancel sound is expected here.
            EXPECT_EQ(CountSound(Sounds::MenuCancelOption), 1);
        }
        EXPECT_FALSE(Game::IsDialogOpen);
        Frame();
    }
}

TEST_F(ConfirmCashOutPromptTest, TheFirstFocusIsSilentAndEachMoveBetweenTheButtonsSounds) {
    const GameStats stats = StatsWorth(10000, 3);
    ConfirmCashOutPrompt* prompt = Ask(&stats);
    ASSERT_NE(prompt, nullptr);
    Frame();
    // No is focused unless the caller asks otherwise, so an accidental confirm does not cash out
    // the run.
    EXPECT_EQ(Focus(), No(prompt));
    EXPECT_EQ(CountSound(Sounds::MenuChangeOption), 0);
    Action("ui_left");
    Frame();
    EXPECT_EQ(Focus(), Yes(prompt));
    // Only the move counts: the first focus was silent, so the total goes from 0 to 1.
    EXPECT_EQ(CountSound(Sounds::MenuChangeOption), 1);
    // Confirms through the focused button and not by calling Answer, which covers the path from
    // input to callback.
    Action("ui_accept");
    Frame();
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_FALSE(Game::IsDialogOpen);
}

} // namespace
