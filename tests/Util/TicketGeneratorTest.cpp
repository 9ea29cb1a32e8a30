// The ticket generator's run-save block: its fields in order and width, and a cut block.
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Util/TicketGenerator.h"

namespace {

TEST(TicketGenerator, TheBlockKeepsItsFiveFieldsAndACutBlockChangesNothing) {
    TicketGenerator saved;
    saved.Tickets = 1234567890123;
    saved.TicketAmount = 7;
    saved.BossesKilled = 12;
    saved.BossTicketAmount = 40;
    saved.FirstSuperBoss = false;
    Engine::BinaryWriter out;
    saved.SaveState(out);
    const std::vector<std::uint8_t>& bytes = out.GetBuffer();
    ASSERT_EQ(bytes.size(), TicketGenerator::SaveBlockBytes);
    EXPECT_EQ(bytes[8], 7) << "the ticket amount follows the tickets";
    EXPECT_EQ(bytes[32], 0) << "the flag is last";

    TicketGenerator loaded;
    Engine::BinaryReader in(bytes);
    ASSERT_EQ(loaded.LoadState(in), Engine::ErrorCode::Ok);
    EXPECT_EQ(loaded.Tickets, saved.Tickets);
    EXPECT_EQ(loaded.TicketAmount, 7);
    EXPECT_EQ(loaded.BossesKilled, 12);
    EXPECT_EQ(loaded.BossTicketAmount, 40);
    EXPECT_FALSE(loaded.FirstSuperBoss);

    TicketGenerator fresh;
    Engine::BinaryReader cut(std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 1));
    EXPECT_EQ(fresh.LoadState(cut), Engine::ErrorCode::InvalidData);
    EXPECT_EQ(fresh.Tickets, 0);
    EXPECT_TRUE(fresh.FirstSuperBoss);
}

} // namespace
