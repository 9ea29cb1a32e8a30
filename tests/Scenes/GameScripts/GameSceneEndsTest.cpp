// How a run ends and what it keeps on the way: the tickets it wins.
#include <gtest/gtest.h>

#include "Engine/UI/Label.h"
#include "Global/Cheats.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "UI/Game/TicketGainedPopup.h"
#include "Util/TicketGenerator.h"

namespace {

TEST(GameSceneEnds, TicketsWonAreCountedShownWithSeparatorsAndPoppedUpUnlessTheCheatIsOn) {
    Cheats::Immunity = true;
    MatchHarness match;
    match.StartQuietField();
    GameScene* scene = match.Scene();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->tickets, nullptr);
    ASSERT_NE(scene->ticket_label, nullptr);
    Creature* orc = match.Spawn("orc", CreatureType::Weak, {900.0f, 300.0f});
    ASSERT_NE(orc, nullptr);
    const std::int64_t shown = TicketGainedPopup::ShownCount;
    scene->tickets->TicketsGained.Emit(1200, orc);
    EXPECT_EQ(scene->stats.TicketsEarned, 1200);
    EXPECT_EQ(scene->ticket_label->GetText(), "1,200");
    EXPECT_EQ(TicketGainedPopup::ShownCount, shown + 1);
    EXPECT_EQ(TicketGainedPopup::LastAmount, 1200);
    Cheats::Tickets = true;
    scene->tickets->TicketsGained.Emit(5, orc);
    Cheats::Tickets = false;
    EXPECT_EQ(scene->stats.TicketsEarned, 1205);
    EXPECT_EQ(scene->ticket_label->GetText(), "1,205");
    EXPECT_EQ(TicketGainedPopup::ShownCount, shown + 1) << "no popup under the cheat";
    Cheats::Immunity = false;
}

} // namespace
