// The relic chest on the field: where it lands in the play area, its opening sequence in a
// run (game speed, music, the choice window, the relic added or refused, the fade), its
// reminder every 5 s of real time, and its 17-byte run-save block with its damaged forms.
#include "Global/Relics/RelicChest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Game.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Jukebox.h"
#include "Global/LogCapture.h"
#include "Global/Relics/RelicManager.h"
#include "Support/QuietFieldMatchTest.h"
#include "UI/Components/RelicSelectorButton.h"
#include "UI/Dialog/RelicSelectionDialog.h"

namespace {

// The asked point is clamped relative to the area's own origin, and each row changes a single
// condition so a failure points at one bound. The message prints the asked point because the loop
// runs six cases through the same two checks.
TEST(RelicChestPlacement, ThePointIsKeptInsideThePlayAreaWithTheLowerBoundLast) {
    struct Case {
        Engine::Rect2 area;
        Engine::Vector2 asked, placed;
    };
    const Engine::Rect2 design{0, 0, 1440, 900};
    // The expected points keep 252 free on the left, 52 at the top, 202 on the right and 217 at
    // the bottom. In the area starting at (100, 50) the corner is therefore 100 + 252 = 352 and 50
    // + 52 = 102. In the 400 by 200 area the upper bounds would be 198 and -17, below the lower
    // ones, so the result depends on which bound is applied last.
    const Case cases[] = {
        {design, {5000, 400}, {1440 - 202, 400}},   // beyond the right edge
        {design, {10, 10}, {252, 52}},              // near the top-left corner
        {design, {700, 5000}, {700, 900 - 217}},    // below the bottom
        {design, {700, 400}, {700, 400}},           // inside: untouched
        {{100, 50, 1440, 900}, {0, 0}, {352, 102}}, // an area that does not start at the origin
        {{0, 0, 400, 200}, {5000, 5000}, {252, 52}}, // too small for the range: the lower bounds
    };
    for (const Case& c : cases) {
        const Engine::Vector2 at = RelicChest::ClampToPlayArea(c.asked, c.area);
        EXPECT_FLOAT_EQ(at.x, c.placed.x) << c.asked.x << "," << c.asked.y;
        EXPECT_FLOAT_EQ(at.y, c.placed.y) << c.asked.x << "," << c.asked.y;
    }
}

// Shared ground for the tests that need a running match. Chest() wires a chest's signals to the
// counters below, a test steps the match until the window is up, and then it acts on the window's
// buttons by emitting their signals directly.
class RelicChestTest : public QuietFieldMatchTest {
protected:
    void SetUp() override {
        QuietFieldMatchTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // lines below would run on a half-built match.
        if (HasFatalFailure()) return;
        relics = Global::Relics();
        ASSERT_NE(relics, nullptr);
        GameVars::RelicsOffered = 5;
    }
    void TearDown() override {
        // Both flags are static and outlive the test. They are cleared here, not in the test
        // bodies, so that a test that left early through an ASSERT cannot silence or refuse chests
        // in the next one.
        GameScene::IsGameOver = false;
        Game::IsDialogOpen = false;
        QuietFieldMatchTest::TearDown();
    }
    static RelicSelectionDialog* OpenWindow() {
        Game* game = Game::Instance();
        if (!game || !game->MainCanvas) return nullptr;
        // Closed dialogs are skipped because one may still hang under the canvas when a second
        // chest opens its window. If several are open, the last child wins; with no game, no
        // canvas or no open dialog the result is null.
        RelicSelectionDialog* found = nullptr;
        for (Engine::Node* child : game->MainCanvas->GetChildren())
            if (auto* dialog = dynamic_cast<RelicSelectionDialog*>(child); dialog && !dialog->IsClosed()) found = dialog;
        return found;
    }
    // Steps until the chest's window has opened (at most 5 s).
    RelicSelectionDialog* StepUntilOpened(RelicChest* chest) {
        // The loop watches the fixture's counter, not the chest, so opened must be 0 on entry. A
        // stale count would end it at once, before the new window exists.
        for (int i = 0; i < 300 && !opened; ++i) match->Step();
        // EXPECT and not ASSERT, since ASSERT can only be used in a function returning void.
        // Callers check the returned dialog for null instead.
        EXPECT_TRUE(opened) << "the opening sequence ended";
        (void)chest;
        return OpenWindow();
    }
    // The first option that asks for no carriage.
    static RelicSelectorButton* PlainOption(RelicSelectionDialog* dialog) {
        for (RelicSelectorButton* button : dialog->RelicButtons)
            if (button->IsVisible() && button->GetStoredRelic() && !button->GetStoredRelic()->PromptForCarriage) return button;
        return nullptr;
    }
    RelicChest* Chest() {
        RelicChest* chest = scene->_SpawnRelicChest(nullptr, RelicRarity::Common);
        if (!chest) return nullptr;
        // The handlers are connected before anyone can press the chest, so the counts cover its
        // whole life. A refused spawn returns null above and leaves nothing connected.
        chest->Opened.Connect([this](RelicChest*) { ++opened; });
        chest->Closed.Connect([this](RelicChest*) { ++closed; });
        chest->RelicSelected.Connect([this](Relic* relic) { selected.push_back(relic); });
        return chest;
    }

    RelicManager* relics = nullptr;
    int opened = 0, closed = 0;
    std::vector<Relic*> selected;
};

TEST_F(RelicChestTest, APickedRelicIsAddedAndTheSpeedAndMusicComeBackAfterTheSequence) {
    // A speed other than 1 is needed here: the sequence forces 1, and only a different starting
    // value shows that the old speed is restored.
    match->SetSpeed(3.0);
    RelicChest* chest = Chest();
    ASSERT_NE(chest, nullptr);
    // A weak reference, because the last check asks about the chest after it has been freed and a
    // plain pointer could not be tested then.
    Engine::WeakRef<RelicChest> held(chest);
    Jukebox* music = Game::Instance()->Music;
    ASSERT_NE(music, nullptr);
    chest->Press();
    chest->Press();
    EXPECT_TRUE(chest->IsOpened());
    EXPECT_DOUBLE_EQ(Global::GetGameSpeed(), 1.0);
    EXPECT_EQ(music->State(), JukeboxState::Paused);
    EXPECT_FLOAT_EQ(chest->OutlineThickness(), 0.0f) << "the pulse stopped";
    EXPECT_EQ(opened, 0) << "the window comes when the opening animation ends";
    RelicSelectionDialog* dialog = StepUntilOpened(chest);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(opened, 1) << "two presses, one sequence";
    EXPECT_DOUBLE_EQ(Global::GetGameSpeed(), 1.0) << "still 1 while choosing";
    RelicSelectorButton* option = PlainOption(dialog);
    ASSERT_NE(option, nullptr);
    // The key is copied before the press, so the later lookup does not reach back through an
    // option whose window has already closed.
    const std::string key = option->GetStoredRelic()->Key;
    option->Pressed.Emit();
    // No step is made between the press and these checks: adding the relic, both signals, the
    // speed, the music and the unpausing must all happen within the button's signal.
    ASSERT_EQ(selected.size(), 1u);
    ASSERT_NE(selected[0], nullptr);
    EXPECT_EQ(selected[0], relics->GetRelicByKey(key)) << "the owned relic of the picked key";
    EXPECT_EQ(closed, 1);
    EXPECT_DOUBLE_EQ(Global::GetGameSpeed(), 3.0);
    EXPECT_NE(music->State(), JukeboxState::Paused);
    EXPECT_FALSE(Game::IsPaused()) << "the match unpaused at Closed";
    match->Step(40);
    EXPECT_EQ(held.Get(), nullptr) << "freed after its fade";
}

TEST_F(RelicChestTest, ASkipClosesWithoutARelicAndAFailedAddIsLoggedAndStillCloses) {
    RelicChest* chest = Chest();
    ASSERT_NE(chest, nullptr);
    chest->Press();
    RelicSelectionDialog* dialog = StepUntilOpened(chest);
    ASSERT_NE(dialog, nullptr);
    const std::int64_t before = relics->Count();
    dialog->SkipButton->Pressed.Emit();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(selected.empty());
    EXPECT_EQ(relics->Count(), before);

    // A record the bar cannot add (its key names no relic): the error line, no relic, Closed.
    LogCapture log;
    // StepUntilOpened waits on this counter, so it has to return to 0 before the second chest is
    // pressed.
    opened = closed = 0;
    RelicChest* second = Chest();
    ASSERT_NE(second, nullptr);
    second->Press();
    dialog = StepUntilOpened(second);
    ASSERT_NE(dialog, nullptr);
    RelicSelectorButton* option = PlainOption(dialog);
    ASSERT_NE(option, nullptr);
    // The key is spoiled only after the window has opened, so the offer itself is built from valid
    // records and the failure comes from the add.
    option->StoredRelic()->Key = "no_such_relic";
    // Taken after the key was changed, because the expected error line quotes the record as it
    // stands at the press.
    const std::string text = option->GetStoredRelic()->to_string();
    option->Pressed.Emit();
    EXPECT_EQ(log.Count("Failed to add relic '" + text + "'!"), 1) << text;
    EXPECT_TRUE(selected.empty());
    EXPECT_EQ(closed, 1);
    EXPECT_DOUBLE_EQ(Global::GetGameSpeed(), 1.0);
}

TEST_F(RelicChestTest, TheReminderComesEveryFiveRealSecondsOnlyWhileItMatters) {
    match->SetSpeed(3.0);
    RelicChest* chest = Chest();
    ASSERT_NE(chest, nullptr);
    // 300 steps make 5 s, and one more carries the timer over the edge. Measured in game time at
    // speed 3 the same steps would be 15 s and give three reminders instead of one.
    match->Step(301);
    EXPECT_EQ(chest->AlertsPlayed(), 1) << "5 s of real time at speed 3";
    match->Step(300);
    EXPECT_EQ(chest->AlertsPlayed(), 2);
    match->SetSpeed(1.0);
    match->Step(301);
    EXPECT_EQ(chest->AlertsPlayed(), 3) << "a new speed keeps the 5 real seconds";
    Game::IsDialogOpen = true;
    // 600 steps are 10 s, room for two reminders, so an unchanged count means silence and not a
    // wait that was too short. Each condition is lifted before the next is set, so each is shown
    // to silence the chest by itself.
    match->Step(600);
    EXPECT_EQ(chest->AlertsPlayed(), 3) << "silent while a dialog is open";
    Game::IsDialogOpen = false;
    GameScene::IsGameOver = true;
    match->Step(600);
    EXPECT_EQ(chest->AlertsPlayed(), 3) << "silent once the run is over";
    GameScene::IsGameOver = false;
    chest->Press();
    match->Step(600);
    EXPECT_EQ(chest->AlertsPlayed(), 3) << "silent once opened";
}

TEST_F(RelicChestTest, TheBlockIsSeventeenBytesWithThePoolForADefaultCountAndCapsAt255) {
    GameVars::RelicRerolls = 2;
    RelicChest* chest = RelicChest::Create({600, 300});
    ASSERT_NE(chest, nullptr);
    Engine::BinaryWriter file;
    chest->SaveState(file);
    const std::vector<std::uint8_t>& bytes = file.GetBuffer();
    // The block is two 4-byte floats, one byte for the rerolls at index 8 and an 8-byte rarity at
    // 9 to 16: 4 + 4 + 1 + 8 = 17.
    ASSERT_EQ(bytes.size(), RelicChest::SaveBlockBytes);
    EXPECT_EQ(bytes[8], 0x02) << "the run's pool";
    for (std::size_t i = 9; i < 17; ++i) EXPECT_EQ(bytes[i], 0xFF) << "Any as -1 in 64 bits, byte " << i;
    // Cut to eight bits, 300 would become 300 - 256 = 44.
    chest->Rerolls = 300;
    file.Clear();
    chest->SaveState(file);
    EXPECT_EQ(file.GetBuffer()[8], 255) << "held at the field's maximum, not wrapped";
    GameVars::RelicRerolls = -4;
    // Back to -1, the count that stands for the run's pool, so that the negative pool is what gets
    // written. Wrapped, -4 would read as 252.
    chest->Rerolls = -1;
    file.Clear();
    chest->SaveState(file);
    EXPECT_EQ(file.GetBuffer()[8], 0) << "a negative pool is written as 0";
}

TEST_F(RelicChestTest, RaritiesRoundTripAndALoadedChestKeepsItsOwnCountInsideThePlayArea) {
    GameVars::RelicRerolls = 2;
    for (RelicRarity rarity : {RelicRarity::Common, RelicRarity::Rare, RelicRarity::Any}) {
        RelicChest* saved = RelicChest::Create({700, 400}, rarity);
        ASSERT_NE(saved, nullptr);
        Engine::BinaryWriter file;
        saved->SaveState(file);
        // Created at the origin, which lies outside the allowed range, so the checks on (700, 400)
        // can only pass if the position came from the block.
        RelicChest* loaded = RelicChest::Create({0, 0});
        ASSERT_NE(loaded, nullptr);
        Engine::BinaryReader reader(file.GetBuffer());
        ASSERT_EQ(loaded->LoadState(reader), Engine::ErrorCode::Ok);
        EXPECT_EQ(loaded->Rarity, rarity);
        EXPECT_EQ(loaded->Rerolls, 2) << "the pool saved becomes the chest's own count";
        EXPECT_FLOAT_EQ(loaded->GetPosition().x, 700);
        EXPECT_FLOAT_EQ(loaded->GetPosition().y, 400) << "a position inside stays";
    }
    // Saved in a larger window: read back inside this one's play area.
    Engine::BinaryWriter wide;
    // Written by hand in the block's order: x, y, rerolls, rarity. The x of 3000 comes back as
    // 1440 - 202 = 1238 and the y of -50 as 52.
    wide.WriteFloat(3000);
    wide.WriteFloat(-50);
    wide.WriteU8(0);
    wide.WriteI64(0);
    RelicChest* chest = RelicChest::Create({0, 0});
    Engine::BinaryReader reader(wide.GetBuffer());
    ASSERT_EQ(chest->LoadState(reader), Engine::ErrorCode::Ok);
    EXPECT_FLOAT_EQ(chest->GetPosition().x, 1440 - 202);
    EXPECT_FLOAT_EQ(chest->GetPosition().y, 52);
}

TEST_F(RelicChestTest, ALoadedChestSpendsItsOwnRerollsAndLeavesThePoolAlone) {
    GameVars::RelicRerolls = 2;
    RelicChest* saved = RelicChest::Create({700, 400});
    Engine::BinaryWriter file;
    saved->SaveState(file);
    // This chest comes from the scene so that pressing it opens a real window. Loading over it
    // replaces its default count with the 2 that were saved.
    RelicChest* loaded = scene->_SpawnRelicChest(nullptr, RelicRarity::Common);
    ASSERT_NE(loaded, nullptr);
    Engine::BinaryReader reader(file.GetBuffer());
    ASSERT_EQ(loaded->LoadState(reader), Engine::ErrorCode::Ok);
    loaded->Opened.Connect([this](RelicChest*) { ++opened; });
    loaded->Press();
    RelicSelectionDialog* dialog = StepUntilOpened(loaded);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->CustomRerollCount);
    // Two presses use up the chest's own 2 rerolls, which disables the button. Had they been
    // charged to the pool, it would now be at 0 as well.
    dialog->RerollButton->Pressed.Emit();
    dialog->RerollButton->Pressed.Emit();
    EXPECT_EQ(dialog->Rerolls, 0);
    EXPECT_TRUE(dialog->RerollButton->IsDisabled());
    EXPECT_EQ(GameVars::RelicRerolls, 2) << "the run's pool untouched";
}

TEST_F(RelicChestTest, ANonFiniteCoordinateARarityOutsideAnyToRareOrACutBlockIsRefused) {
    struct Case {
        const char* what;
        float x, y;
        std::int64_t rarity;
        bool cut;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Each row spoils one thing and keeps the other values acceptable, so a refusal can be traced
    // to that field.
    const Case cases[] = {
        {"NaN x", nan, 100, 0, false},   {"infinite y", 500, inf, 0, false}, {"Starting", 500, 100, 3, false},
        {"below Any", 500, 100, -2, false}, {"cut short", 500, 100, 1, true},
    };
    LogCapture log;
    for (const Case& c : cases) {
        // Uncommon, 4 rerolls and x 600 all differ from what the blocks carry, so a load that
        // assigns some fields before it finds the bad one would show.
        RelicChest* chest = RelicChest::Create({600, 300}, RelicRarity::Uncommon, 4);
        ASSERT_NE(chest, nullptr);
        Engine::BinaryWriter file;
        file.WriteFloat(c.x);
        file.WriteFloat(c.y);
        file.WriteU8(9);
        file.WriteI64(c.rarity);
        std::vector<std::uint8_t> bytes = file.GetBuffer();
        // Twelve bytes end inside the rarity: both floats and the reroll byte are whole, but only
        // 3 of its 8 bytes remain.
        if (c.cut) bytes.resize(12);
        Engine::BinaryReader reader(bytes);
        EXPECT_EQ(chest->LoadState(reader), Engine::ErrorCode::InvalidData) << c.what;
        EXPECT_EQ(chest->Rarity, RelicRarity::Uncommon) << c.what << ": the chest is unchanged";
        EXPECT_EQ(chest->Rerolls, 4) << c.what;
        EXPECT_FLOAT_EQ(chest->GetPosition().x, 600) << c.what;
    }
}

TEST_F(RelicChestTest, NoChestIsPlacedOnceTheRunIsOver) {
    GameScene::IsGameOver = true;
    // Both ways of making a chest are tried, since the refusal has to hold for a direct Create as
    // well as for the scene, whose list must not keep an entry for the refused one.
    EXPECT_EQ(RelicChest::Create({600, 300}), nullptr);
    EXPECT_EQ(scene->_SpawnRelicChest(), nullptr);
    EXPECT_TRUE(scene->relic_chests.empty());
}

} // namespace
