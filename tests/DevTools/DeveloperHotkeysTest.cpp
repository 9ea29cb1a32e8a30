// The developer shortcuts in a whole match: the rows tested in order against the held keys,
// the prompts they open and what their answers change.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "DevTools/ChooseFirstSuperBossDialog.h"
#include "DevTools/DevTools.h"
#include "DevTools/DeveloperHotkeys.h"
#include "DevTools/DevToolsTestKeys.h"
#include "Engine/OS/OSTestAccess.h"
#include "GameObjects/InfinitePowerSource.h"
#include "Global/DeveloperHooks.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/MetaData.h"
#include "Global/Scripts/EndlessModeRunner.h"
#include "Support/MatchHarness.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/NumberFormat.h"

using namespace DevToolsTest;
namespace Key = Engine::Key;

namespace {
class DeveloperHotkeysTest : public ::testing::Test {
protected:
    // The locale is saved because one test changes it for the whole process. The match is created
    // but no run is started, so tests that need one call Start themselves.
    void SetUp() override {
        Engine::OSTestAccess::SetDeveloperBuild(true);
        DevTools::Install();
        _Locale = NumberFormat::GetLocale();
        _Harness = std::make_unique<MatchHarness>();
    }
    // Game speed and number locale outlive the match, so they are restored here along with the
    // hooks and the developer flag.
    void TearDown() override {
        _Harness.reset();
        NumberFormat::SetLocale(_Locale);
        Global::SetGameSpeed(1.0);
        DeveloperHooks::KeyPressed = nullptr;
        DeveloperHooks::RunStarted = nullptr;
        Engine::OSTestAccess::Reset();
    }
    // Opens the row's prompt, checks its label and answers it.
    void Answer(std::initializer_list<int> modifiers, int key, const std::string& label, const std::string& text) {
        // PressKeys returns whether the key press was handled, so this fails when no row takes it.
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_TRUE(PressKeys(modifiers, key));
        QuickTextPrompt* prompt = OpenPrompt();
        ASSERT_NE(prompt, nullptr) << label;
        EXPECT_EQ(PromptLabel(prompt), label);
        // The text and Enter go through the input layer to whatever has the focus, so this also
        // shows that the prompt takes the focus when it opens.
        TypeText(text);
        PressKeys({}, Key::Enter);
        // Expected for unreadable answers as well: Enter closes the prompt whether or not the text
        // could be used.
        EXPECT_EQ(OpenPrompt(), nullptr) << "the answer '" << text << "' left the prompt open";
        _Harness->Step();
    }
    // A run, its first-boss choice left as it was.
    void Start() {
        _Harness->StartRun();
        // Cancel keeps the boss queue and clears the dialog away, so that it can't take the keys a
        // test presses next.
        for (ChooseFirstSuperBossDialog* dialog : FindNodes<ChooseFirstSuperBossDialog>()) dialog->Cancel();
        _Harness->BuyFirstChest();
    }
    bool HasToast(const std::string& text) {
        const auto toasts = ToastTexts();
        return std::find(toasts.begin(), toasts.end(), text) != toasts.end();
    }

    std::unique_ptr<MatchHarness> _Harness;
    std::string _Locale;
};
} // namespace

TEST_F(DeveloperHotkeysTest, CtrlAltLAsksForTheNumberLocaleAndAltLAloneSpawnsTheLootFairyOnceTheRunStarted) {
    // Alt is held here as well, so the Alt+L row would also fit. The longer combination has to be
    // tried first for this prompt to open.
    Answer({Key::Ctrl, Key::Alt}, Key::Letter('l'), "Enter locale for formatting numbers:", "de_DE");
    EXPECT_EQ(NumberFormat::GetLocale(), "de_DE");

    // Before the run the row takes the press and does nothing.
    EXPECT_TRUE(PressKeys({Key::Alt}, Key::Letter('l')));
    EXPECT_EQ(OpenPrompt(), nullptr);
    Start();
    ASSERT_NE(_Harness->Scene(), nullptr);
    ASSERT_TRUE(_Harness->Scene()->started);
    _Harness->Scene()->FreeDirector(); // no other creature comes
    EXPECT_FALSE(_Harness->Scene()->IsSpecificCreatureOnMap("loot_fairy"));
    EXPECT_TRUE(PressKeys({Key::Alt}, Key::Letter('l')));
    // Checked without a step in between, so the creature has to be on the map as soon as the key
    // press returns.
    EXPECT_TRUE(_Harness->Scene()->IsSpecificCreatureOnMap("loot_fairy"));
    EXPECT_EQ(OpenPrompt(), nullptr);
}

TEST_F(DeveloperHotkeysTest, TicketsAndGoldTakeCommasAndCtrlAltGActsAsCtrlG) {
    Answer({Key::Ctrl}, Key::Letter('t'), "Set to how many tickets?", "1,000");
    EXPECT_EQ(Global::Meta().GetTickets(), 1000);
    EXPECT_TRUE(HasToast("Ticket count set to [color=green]1,000[/color]"));

    Start();
    // Alt is held in addition, yet the Ctrl+G row answers: a row asks for its own keys and doesn't
    // refuse others.
    Answer({Key::Ctrl, Key::Alt}, Key::Letter('g'), "Set gold to:", "1,000");
    EXPECT_EQ(GameVars::GoldCount, LargeNumber::from_int(1000));
    EXPECT_TRUE(HasToast("Gold set to [color=green]" + NumberFormat::FormatLargeNumber(LargeNumber::from_int(1000)) + "[/color]"));
}

TEST_F(DeveloperHotkeysTest, AnswersThatDoNotReadWholeChangeNothingAndShowNothing) {
    Start();
    // Set to values that differ from each other and from zero, so an unreadable answer taken as 0
    // would be noticed.
    Global::Meta().SetTickets(7);
    GameVars::GoldCount = LargeNumber::from_int(55);
    // Counted after Start, so toasts from the beginning of the run don't disturb the comparison at
    // the end.
    const std::size_t toasts = ToastTexts().size();
    // A reader that stops at the first bad character would take "12abc" as 12 and "1.5" as 1. The
    // whole text has to be a number.
    for (const char* text : {"abc", "12abc", "1.5", "--3"}) Answer({Key::Ctrl}, Key::Letter('t'), "Set to how many tickets?", text);
    // "1e" has an exponent sign without digits, so it is refused even though it begins like a
    // valid number.
    for (const char* text : {"abc", "1e"}) Answer({Key::Ctrl}, Key::Letter('g'), "Set gold to:", text);
    Answer({Key::Ctrl}, Key::Letter('e'), "Game Speed:", "fast");
    Answer({Key::Alt}, Key::Letter('s'), "Set shop level:", "ten");
    EXPECT_EQ(Global::Meta().GetTickets(), 7);
    EXPECT_EQ(GameVars::GoldCount, LargeNumber::from_int(55));
    EXPECT_DOUBLE_EQ(Global::GetGameSpeed(), 1.0);
    EXPECT_EQ(GameVars::ShopLevel, 1);
    EXPECT_EQ(ToastTexts().size(), toasts);
}

TEST_F(DeveloperHotkeysTest, ShopLevelIsClampedAndItsPriceFactorSaturates) {
    Start();
    struct Case {
        const char* answer;
        std::int64_t level, factor;
    };
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    // The factor is 3 to the power of level - 1: level 3 gives 9 and level 40 gives 3^39, which
    // still fits 64 bits. Level 41 would exceed the largest value and stays at it. Answers are
    // clamped to 1 to 99 first, so "150" counts as 99 and "0" as 1. Following 150 with 0 also
    // shows that the factor is worked out anew each time.
    const Case cases[] = {{"150", 99, max}, {"0", 1, 1}, {"3", 3, 9}, {"40", 40, 4052555153018976267LL}, {"41", 41, max}};
    for (const Case& c : cases) {
        Answer({Key::Alt}, Key::Letter('s'), "Set shop level:", c.answer);
        EXPECT_EQ(GameVars::ShopLevel, c.level) << c.answer;
        EXPECT_EQ(GameVars::ChestPriceIncreaseFactor, c.factor) << c.answer;
    }
}

TEST_F(DeveloperHotkeysTest, GameSpeedOutsideItsRangeIsTakenAsOne) {
    Start();
    // Valid and invalid answers are mixed on purpose: after 2.5, the answer 250 has to give 1.0,
    // neither the previous speed nor the nearest allowed one.
    const std::pair<const char*, double> cases[] = {{"2.5", 2.5}, {"250", 1.0}, {"3", 3.0}, {"-1", 1.0}, {"0", 1.0}, {"100.5", 1.0}};
    for (const auto& [answer, speed] : cases) {
        Answer({Key::Ctrl}, Key::Letter('e'), "Game Speed:", answer);
        EXPECT_DOUBLE_EQ(Global::GetGameSpeed(), speed) << answer;
    }
}

TEST_F(DeveloperHotkeysTest, CtrlPPausesAndResumesTheDirectorWithItsToasts) {
    Start();
    EndlessModeRunner* director = _Harness->Scene()->GetDirector();
    ASSERT_NE(director, nullptr);
    ASSERT_FALSE(director->IsPaused());
    // The same keys pause and resume, so the second press below depends on the state this one
    // leaves.
    EXPECT_TRUE(PressKeys({Key::Ctrl}, Key::Letter('p')));
    EXPECT_TRUE(director->IsPaused());
    EXPECT_TRUE(HasToast("Endless Mode paused."));
    EXPECT_TRUE(PressKeys({Key::Ctrl}, Key::Letter('p')));
    EXPECT_FALSE(director->IsPaused());
    EXPECT_TRUE(HasToast("Endless Mode resumed."));
}

TEST_F(DeveloperHotkeysTest, CtrlAltWTogglesTheObjectivesImmunity) {
    Start();
    auto* objective = _Harness->Scene()->objective;
    ASSERT_NE(objective, nullptr);
    ASSERT_FALSE(objective->IsImmune);
    EXPECT_TRUE(PressKeys({Key::Ctrl, Key::Alt}, Key::Letter('w')));
    EXPECT_TRUE(objective->IsImmune);
    EXPECT_TRUE(HasToast("Objective immunity: true"));
    EXPECT_TRUE(PressKeys({Key::Ctrl, Key::Alt}, Key::Letter('w')));
    EXPECT_FALSE(objective->IsImmune);
    // Switching the immunity off also has to clear its remaining time, not just the flag.
    EXPECT_DOUBLE_EQ(objective->ImmunityTimeLeft, 0.0);
    EXPECT_TRUE(HasToast("Objective immunity: false"));
}

TEST_F(DeveloperHotkeysTest, WithoutTheDeveloperFlagNothingAnswers) {
    // The hooks were installed while the flag was on and are still there, so this shows that the
    // flag is consulted at each key press and not only at installation.
    Engine::OSTestAccess::SetDeveloperBuild(false);
    EXPECT_FALSE(PressKeys({Key::Ctrl}, Key::Letter('t')));
    EXPECT_EQ(OpenPrompt(), nullptr);
}

TEST_F(DeveloperHotkeysTest, RowsAreTriedInTableOrderAgainstTheHeldKeys) {
    // Held keys (as the input layer knows them) to the row that acts.
    struct Case {
        std::vector<int> held;
        const char* row;
    };
    // The held set may contain more than a row needs, so the table's order decides. Ctrl+Alt+P
    // also holds the keys of Ctrl+P, but Alt+P comes first; Ctrl+Alt+G has only Ctrl+G to fall to.
    // A null row means that nothing matches.
    const Case cases[] = {
        {{Key::Alt, Key::Letter('l')}, "Alt+L"},
        {{Key::Ctrl, Key::Alt, Key::Letter('l')}, "Ctrl+Alt+L"},
        {{Key::Ctrl, Key::Alt, Key::Letter('g')}, "Ctrl+G"},
        {{Key::Ctrl, Key::Alt, Key::Letter('f')}, nullptr},
        {{Key::Ctrl, Key::Alt, Key::Letter('p')}, "Alt+P"},
        {{Key::Letter('t')}, nullptr},
    };
    Engine::Input& input = Engine::Input::Get();
    for (const Case& c : cases) {
        for (int key : c.held) {
            // Only pressed, not released: Match looks at the keys held at the moment it is called,
            // which is why PressKeys, which lets go again, isn't used here.
            Engine::InputEventKey down(key, true);
            input.ParseInputEvent(down);
        }
        const DeveloperHotkeys::Row* row = DeveloperHotkeys::Match();
        // Null is turned into "none" on both sides, because a std::string must not be built from a
        // null pointer.
        EXPECT_EQ(row ? std::string(row->name) : std::string("none"), c.row ? std::string(c.row) : std::string("none"));
        // Without this the keys would still be held in the next case and could match a different
        // row.
        input.ReleaseAll();
        // A prompt the presses above may have opened.
        if (QuickTextPrompt* prompt = OpenPrompt()) prompt->RequestClose();
    }
}
