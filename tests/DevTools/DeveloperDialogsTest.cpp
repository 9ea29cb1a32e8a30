// The developer dialogs in a whole match: the first-boss choice a developer run starts with
// (and the boss queue it rebuilds) and the carriage prompt.
#include <gtest/gtest.h>

#include <algorithm>

#include "DevTools/ChooseFirstSuperBossDialog.h"
#include "DevTools/CreateCarriagePrompt.h"
#include "DevTools/DevTools.h"
#include "DevTools/DevToolsTestKeys.h"
#include "Engine/OS/OSTestAccess.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Gui.h"
#include "Engine/UI/LineEdit.h"
#include "Engine/UI/SpinBox.h"
#include "GameObjects/Creatures/CreatureDb.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Game.h"
#include "Global/DeveloperHooks.h"
#include "Global/Global.h"
#include "Global/LogCapture.h"
#include "Global/Rand.h"
#include "Support/MatchHarness.h"

using namespace DevToolsTest;
namespace Key = Engine::Key;

namespace {
// Returns a copy, so a queue stored before an action stays as it was when the dialog rebuilds the
// table's own. Without a level 1 entry the result is empty.
std::vector<std::string> LevelOneQueue() {
    for (const auto& [level, keys] : CreatureDb::BossQueues())
        if (level == 1) return keys;
    return {};
}

class DeveloperDialogsTest : public ::testing::Test {
protected:
    // The hooks have to be in place before StartRun, because the run's start is what opens the
    // boss choice. Each test here therefore begins with that dialog on the screen.
    void SetUp() override {
        Engine::OSTestAccess::SetDeveloperBuild(true);
        DevTools::Install();
        _Harness = std::make_unique<MatchHarness>();
        _Harness->StartRun();
    }
    // The match is destroyed first, while the hooks and the developer flag it ran with still
    // stand. The process-wide state is put back after it.
    void TearDown() override {
        _Harness.reset();
        DeveloperHooks::KeyPressed = nullptr;
        DeveloperHooks::RunStarted = nullptr;
        Game::IsDialogOpen = false;
        Engine::OSTestAccess::Reset();
    }
    // Visibility is checked because a closed dialog can stay in the tree, hidden, until the match
    // is stepped. Searching by type alone could find the old one.
    ChooseFirstSuperBossDialog* BossDialog() {
        for (auto* dialog : FindNodes<ChooseFirstSuperBossDialog>())
            if (dialog->IsVisible()) return dialog;
        return nullptr;
    }
    // For tests about something else: gets the dialog from SetUp out of the way, and the step lets
    // the tree finish with it.
    void CloseBossDialog() {
        if (ChooseFirstSuperBossDialog* dialog = BossDialog()) dialog->Cancel();
        _Harness->Step();
    }
    Engine::Control* Focus() { return Engine::Gui::Of(_Harness->Tree()).GetFocusOwner(); }
    // Compares the whole text, colour markup included, so a toast that merely contains the words
    // doesn't count.
    bool HasToast(const std::string& text) {
        const auto toasts = ToastTexts();
        return std::find(toasts.begin(), toasts.end(), text) != toasts.end();
    }

    // Held by pointer so that SetUp can create the match after installing the hooks and TearDown
    // can destroy it before clearing them.
    std::unique_ptr<MatchHarness> _Harness;
};

// Takes whatever key heads the carriage table, so the tests need no fixed name. The table must not
// be empty.
std::string Key0() { return TrainDb::Carriages().front().Key; }
} // namespace

TEST_F(DeveloperDialogsTest, ARunOpensTheBossChoiceWithRandomFirstThenTheBossesInTableOrder) {
    ChooseFirstSuperBossDialog* dialog = BossDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(Game::IsDialogOpen);
    std::vector<std::string> keys;
    // Each button carries its boss key as metadata. std::get throws if the value is missing or not
    // a string, which fails the test.
    for (Engine::Button* button : dialog->BossButtons) keys.push_back(std::get<std::string>(button->GetMeta("boss_key")));
    std::vector<std::string> expected{"random"};
    // The expected order is read from the creature table itself, so adding a boss there needs no
    // change here.
    for (const CreatureData& row : CreatureDb::Rows())
        if (row.Type == CreatureType::Boss) expected.push_back(row.Key);
    EXPECT_EQ(keys, expected);
    // Guards against a nearly empty table: "random" and at least two bosses have to be offered.
    EXPECT_GE(expected.size(), 3u);
    EXPECT_EQ(dialog->SelectedKey, "random");
    _Harness->Step();
    EXPECT_EQ(Focus(), dialog->PlayButton);
}

TEST_F(DeveloperDialogsTest, PlayWithRandomAndCancelLeaveTheQueue) {
    const auto before = LevelOneQueue();
    ChooseFirstSuperBossDialog* dialog = BossDialog();
    ASSERT_NE(dialog, nullptr);
    std::vector<std::string> selected;
    dialog->Selected.Connect(dialog, [&](const std::string& key) { selected.push_back(key); });
    // Emitting the signal runs the handlers at once, without input or a frame, so the queue and
    // the dialog can be checked on the next lines.
    dialog->PlayButton->Pressed.Emit();
    EXPECT_EQ(selected, std::vector<std::string>{"random"});
    EXPECT_EQ(LevelOneQueue(), before);
    EXPECT_EQ(BossDialog(), nullptr);
    EXPECT_FALSE(Game::IsDialogOpen);

    dialog = ChooseFirstSuperBossDialog::Show();
    ASSERT_NE(dialog, nullptr);
    int canceled = 0;
    dialog->Canceled.Connect(dialog, [&] { ++canceled; });
    // Entry 0 is "random", so entry 1 is the first real boss. Choosing it before cancelling shows
    // that a selection alone doesn't rebuild the queue; only Play does.
    dialog->BossButtons.at(1)->SetPressed(true);
    dialog->CancelButton->Pressed.Emit();
    EXPECT_EQ(canceled, 1);
    EXPECT_EQ(LevelOneQueue(), before);
}

TEST_F(DeveloperDialogsTest, AChosenBossHeadsTwelveEntriesWithoutRepeatsAndTheSplitterNeverComesFirst) {
    const auto bosses = ChooseFirstSuperBossDialog::GetBossList();
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
        for (const std::string& chosen : bosses) {
            // Seeding anew for each pair of seed and boss makes a failure repeatable, whatever the
            // earlier pairs drew.
            Rand::Init(seed);
            // The first pass uses the dialog that the run opened. Play closes it, so later passes
            // show a new one.
            ChooseFirstSuperBossDialog* dialog = BossDialog() ? BossDialog() : ChooseFirstSuperBossDialog::Show();
            ASSERT_NE(dialog, nullptr);
            for (Engine::Button* button : dialog->BossButtons)
                if (std::get<std::string>(button->GetMeta("boss_key")) == chosen) button->SetPressed(true);
            ASSERT_EQ(dialog->SelectedKey, chosen);
            // Emptied just before Play, so the line looked for below can't come from an earlier
            // pass.
            _Harness->Log().Clear();
            dialog->PlayButton->Pressed.Emit();
            const auto queue = LevelOneQueue();
            ASSERT_EQ(queue.size(), 12u) << chosen;
            EXPECT_EQ(queue.front(), chosen);
            // The last entry is the one that matters here, because GetNextBossKey takes from that
            // end.
            EXPECT_NE(queue.back(), "splitter") << chosen << " seed " << seed;
            for (std::size_t i = 1; i < queue.size(); ++i) EXPECT_NE(queue[i], queue[i - 1]) << chosen << " at " << i;
            const auto lines = _Harness->Log().Lines();
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
                // For "werebear" the log line must contain: Created boss queue for 12 bosses:
                // ["werebear", and then a comma and a space, which shows that the chosen key comes
                // first and that more follow.
                return line.find("Created boss queue for 12 bosses: [\"" + chosen + "\", ") != std::string::npos;
            })) << chosen;
            // The queue is taken from its end: the first boss of the run is entry 11.
            EXPECT_EQ(CreatureDb::GetNextBossKey(1), queue.back());
        }
    }
}

// With two bosses and no repeats the queue can only alternate: "werebear" at entry 0 puts
// "splitter" at entry 11, where it is otherwise kept out. The rules can't all hold, so only the
// length and the front are checked, and that building comes to an end.
TEST_F(DeveloperDialogsTest, TheQueueOfTwoBossesOneTheSplitterEnds) {
    for (const char* chosen : {"werebear", "splitter"}) {
        const auto queue = ChooseFirstSuperBossDialog::BuildBossQueue(chosen, {"werebear", "splitter"});
        ASSERT_EQ(queue.size(), 12u);
        EXPECT_EQ(queue.front(), chosen);
    }
    // A single boss leaves nothing to alternate with, so the same key fills all twelve entries.
    EXPECT_EQ(ChooseFirstSuperBossDialog::BuildBossQueue("werebear", {"werebear"}), std::vector<std::string>(12, "werebear"));
}

TEST_F(DeveloperDialogsTest, TheControllerPlaysWithPauseAndCancelsWithUiCancel) {
    ChooseFirstSuperBossDialog* dialog = BossDialog();
    ASSERT_NE(dialog, nullptr);
    int canceled = 0, selected = 0;
    dialog->Canceled.Connect(dialog, [&] { ++canceled; });
    _Harness->PressJoypadAction("ui_cancel");
    EXPECT_EQ(canceled, 1);
    EXPECT_EQ(BossDialog(), nullptr);

    // The comparison adds 1 only when the key is "random", so the count below proves both that the
    // callback ran once and what it was given.
    dialog = ChooseFirstSuperBossDialog::Show([&](const std::string& key) { selected += key == "random"; });
    ASSERT_NE(dialog, nullptr);
    _Harness->Step();
    _Harness->PressJoypadAction("pause_game");
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(BossDialog(), nullptr);
}

TEST_F(DeveloperDialogsTest, AnUnknownCarriageKeyIsToastedAndClosesThePrompt) {
    CloseBossDialog();
    // Cleared by hand so that the check after Show proves the prompt sets the flag itself.
    Game::IsDialogOpen = false;
    CreateCarriagePrompt* prompt = CreateCarriagePrompt::Show("x");
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(Game::IsDialogOpen);
    // The given key is selected as well as filled in, so typing replaces it.
    EXPECT_EQ(prompt->KeyField->GetSelectedText(), "x");
    int closed = 0, added = 0;
    prompt->Closed.Connect(prompt, [&] { ++closed; });
    prompt->Added.Connect(prompt, [&](TrainCarriage*) { ++added; });
    prompt->AddButton->Pressed.Emit();
    EXPECT_TRUE(HasToast("[color=red]'x' is not a valid carriage.[/color]"));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(added, 0);
    EXPECT_FALSE(Game::IsDialogOpen);
}

TEST_F(DeveloperDialogsTest, StarFourIsMadeByThreeLevelUpsAndCtrlCRemembersTheKey) {
    CloseBossDialog();
    Train* train = Global::Player();
    ASSERT_NE(train, nullptr);
    const int before = train->Count();
    ASSERT_TRUE(PressKeys({Key::Ctrl}, Key::Letter('c')));
    auto prompts = FindNodes<CreateCarriagePrompt>();
    ASSERT_EQ(prompts.size(), 1u);
    CreateCarriagePrompt* prompt = prompts.front();
    EXPECT_EQ(prompt->KeyField->GetText(), "");
    // The spaces around the key test the trimming: the carriage is still found, and the plain key
    // is what the prompt remembers later. The text reaches the key field through the focus, as
    // nothing names the field here.
    TypeText("  " + Key0() + " ");
    prompt->StarLevel->SetValue(4);
    TrainCarriage* added = nullptr;
    prompt->Added.Connect(prompt, [&](TrainCarriage* carriage) { added = carriage; });
    PressKeys({}, Key::Enter);
    EXPECT_EQ(Focus(), prompt->AddButton) << "Enter in the key field moves on to Add";
    EXPECT_EQ(added, nullptr);
    prompt->AddButton->Pressed.Emit();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Key, Key0());
    EXPECT_EQ(added->StarLevel, 4);
    EXPECT_EQ(train->Count(), before + 1);
    // The search below counts hidden prompts too, so the closed one has to leave the tree before
    // exactly one can be expected.
    _Harness->Step();

    ASSERT_TRUE(PressKeys({Key::Ctrl}, Key::Letter('c')));
    prompts = FindNodes<CreateCarriagePrompt>();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts.front()->KeyField->GetText(), Key0());
    EXPECT_EQ(prompts.front()->KeyField->GetSelectedText(), Key0());
}

TEST_F(DeveloperDialogsTest, AFullTrainIsToastedAndTheKeyboardMovesAndCloses) {
    CloseBossDialog();
    Train* train = Global::Player();
    ASSERT_NE(train, nullptr);
    const auto& kinds = TrainDb::Carriages();
    // Cycles through the carriage kinds and raises the second argument by one each round: with 10
    // kinds, entries 0 to 9 get 1 and entry 10 gets 2. The limit of 400 keeps a train that never
    // fills from looping forever; the assertion after the loop then reports it.
    for (std::size_t i = 0; !train->IsFull() && i < 400; ++i)
        train->Add(TrainDb::CreateCarriage(kinds[i % kinds.size()].Key, std::int64_t(1 + i / kinds.size())), false);
    ASSERT_TRUE(train->IsFull());

    CreateCarriagePrompt* prompt = CreateCarriagePrompt::Show(Key0());
    ASSERT_NE(prompt, nullptr);
    PressKeys({}, Key::Tab);
    EXPECT_EQ(Focus(), prompt->StarLevel) << "Tab moves from the key to the star level";
    prompt->AddButton->Pressed.Emit();
    EXPECT_TRUE(HasToast("[color=red]Can't add - train is full![/color]"));
    // Either state counts as closed: already gone from the tree, or still there but hidden until
    // the next step.
    EXPECT_TRUE(FindNodes<CreateCarriagePrompt>().empty() || !FindNodes<CreateCarriagePrompt>().front()->IsVisible());

    // Escape closes and clears the dialog flag even when another dialog had set it.
    Game::IsDialogOpen = true;
    prompt = CreateCarriagePrompt::Show("x");
    ASSERT_NE(prompt, nullptr);
    int closed = 0;
    prompt->Closed.Connect(prompt, [&] { ++closed; });
    PressKeys({}, Key::Escape);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(Game::IsDialogOpen);
}

TEST_F(DeveloperDialogsTest, TheMouseChoosesABossAndPlaysAndAddsACarriage) {
    ChooseFirstSuperBossDialog* dialog = BossDialog();
    ASSERT_NE(dialog, nullptr);
    // Click aims at the middle of a control's rectangle, so the layout needs these frames to put
    // the buttons in their places first.
    _Harness->Step(2);
    Engine::Button* werebear = nullptr;
    for (Engine::Button* button : dialog->BossButtons)
        if (std::get<std::string>(button->GetMeta("boss_key")) == "werebear") werebear = button;
    ASSERT_NE(werebear, nullptr);
    // Click reports whether the press was handled. A button that is covered or misplaced would
    // show up here, unlike with an emitted signal.
    EXPECT_TRUE(Click(werebear));
    EXPECT_EQ(dialog->SelectedKey, "werebear");
    EXPECT_TRUE(Click(dialog->PlayButton));
    EXPECT_EQ(BossDialog(), nullptr);
    EXPECT_EQ(LevelOneQueue().front(), "werebear");
    _Harness->Step();

    Train* train = Global::Player();
    ASSERT_NE(train, nullptr);
    const int before = train->Count();
    CreateCarriagePrompt* prompt = CreateCarriagePrompt::Show(Key0());
    ASSERT_NE(prompt, nullptr);
    // The new prompt needs its layout too before its button can be aimed at.
    _Harness->Step(2);
    EXPECT_TRUE(Click(prompt->AddButton));
    EXPECT_EQ(train->Count(), before + 1);
    EXPECT_TRUE(FindNodes<CreateCarriagePrompt>().empty() || !FindNodes<CreateCarriagePrompt>().front()->IsVisible());
}
