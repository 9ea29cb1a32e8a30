// The loot-fairy spawner's run-save block: three reals in order, and a cut block.
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "GameObjects/Creatures/LootFairySpawner.h"

namespace {

TEST(LootFairySpawner, TheBlockKeepsChanceAndBothTimersAndACutBlockChangesNothing) {
    LootFairySpawner saved;
    saved.ChanceToSpawn = 0.25;
    saved.CheckTimeLeft = 12.5;
    saved.SpawnCooldownLeft = 300.0;
    Engine::BinaryWriter out;
    saved.SaveState(out);
    ASSERT_EQ(out.GetBuffer().size(), LootFairySpawner::SaveBlockBytes);
    LootFairySpawner loaded;
    Engine::BinaryReader in(out.GetBuffer());
    ASSERT_EQ(loaded.LoadState(in, 8), Engine::ErrorCode::Ok);
    EXPECT_DOUBLE_EQ(loaded.ChanceToSpawn, 0.25);
    EXPECT_DOUBLE_EQ(loaded.CheckTimeLeft, 12.5);
    EXPECT_DOUBLE_EQ(loaded.SpawnCooldownLeft, 300.0);

    LootFairySpawner fresh;
    Engine::BinaryReader cut(std::vector<std::uint8_t>(out.GetBuffer().begin(), out.GetBuffer().end() - 4));
    EXPECT_EQ(fresh.LoadState(cut, 8), Engine::ErrorCode::InvalidData);
    EXPECT_DOUBLE_EQ(fresh.ChanceToSpawn, 0.0);
    EXPECT_DOUBLE_EQ(fresh.SpawnCooldownLeft, 0.0);
}

} // namespace
