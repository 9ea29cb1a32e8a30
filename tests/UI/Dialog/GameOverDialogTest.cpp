// The result screen's frame: one at a time, the dialog flag, Continue, the four choices and the
// close that hands the choice to its opener once.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "Game.h"
#include "Global/Global.h"
#include "Global/Jukebox.h"
#include "Global/MetaData.h"
#include "Support/MatchHarness.h"
#include "UI/Dialog/GameOverDialog.h"

namespace {

using Option = GameOverDialog::GameOverOption;

TEST(GameOverDialog, OneAtATimeAndTheChoiceReachesItsOpenerOnceAfterContinue) {
    MatchHarness match;
    Game* game = Game::Instance();
    ASSERT_NE(game, nullptr);
    std::vector<Option> first;
    int second = 0;
    GameRecords records;
    records.TicketsEarned = 7;
    GameOverDialog* dialog = GameOverDialog::Show([&](Option o) { first.push_back(o); }, false, false, &records);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetParent(), game->MainCanvas);
    EXPECT_EQ(dialog->Records.TicketsEarned, 7);
    EXPECT_TRUE(Game::IsDialogOpen);
    EXPECT_TRUE(GameOverDialog::IsVisible);
    EXPECT_EQ(GameOverDialog::Show([&] { ++second; }), nullptr) << "a second screen is dropped";
    EXPECT_EQ(GameOverDialog::Current(), dialog);

    dialog->Choose(Option::QuitGame);
    EXPECT_TRUE(first.empty()) << "the choices come after Continue";
    dialog->Continue();
    ASSERT_TRUE(dialog->ChoicesShown());
    EXPECT_TRUE(GameOverDialog::IsVisible);
    match.Step(40);
    ASSERT_NE(game->Music, nullptr);
    EXPECT_EQ(game->Music->CurrentlyPlayingSongTitle(), Jukebox::Title(Jukebox::GameOverTheme)) << "the theme under the choices";
    const Engine::WeakRef<GameOverDialog> alive(dialog);
    dialog->Choose(Option::OpenBoonsMenu);
    dialog->Choose(Option::RestartGame);
    EXPECT_EQ(first, std::vector<Option>{Option::OpenBoonsMenu});
    EXPECT_FALSE(Game::IsDialogOpen);
    EXPECT_FALSE(GameOverDialog::IsVisible);
    EXPECT_EQ(GameOverDialog::Current(), nullptr);
    match.Step();
    EXPECT_FALSE(alive.IsValid()) << "freed after its choice";
    EXPECT_EQ(second, 0) << "the dropped screen's callback never runs";
    EXPECT_NE(GameOverDialog::Show(GameOverDialog::PlainCallback{}), nullptr) << "the next screen may open";
}

TEST(GameOverDialog, EitherAfterContinueOptionClosesWithTheMainMenuAndSavesTheProfile) {
    for (const bool menu : {true, false}) {
        SCOPED_TRACE(menu ? "auto return" : "close after continue");
        MatchHarness match;
        Global::Meta().MarkChanges();
        std::optional<Option> result;
        GameOverDialog* dialog = GameOverDialog::Show([&](Option o) { result = o; }, menu, !menu);
        ASSERT_NE(dialog, nullptr);
        dialog->Continue();
        EXPECT_EQ(result, Option::ReturnToMainMenu);
        EXPECT_FALSE(dialog->ChoicesShown());
        EXPECT_FALSE(GameOverDialog::IsVisible);
        EXPECT_FALSE(Global::Meta().HasChanges()) << "the profile was saved";
    }
}

TEST(GameOverDialog, AScreenTornDownWithItsWorldLeavesNoFlagBehind) {
    {
        MatchHarness match;
        ASSERT_NE(GameOverDialog::Show(GameOverDialog::PlainCallback{}), nullptr);
    }
    EXPECT_FALSE(GameOverDialog::IsVisible);
    MatchHarness next;
    EXPECT_NE(GameOverDialog::Show(GameOverDialog::PlainCallback{}), nullptr);
}

} // namespace
