// The loot-fairy spawner's run-save block: three reals in order, a cut block and values no
// writer makes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "GameObjects/Creatures/LootFairySpawner.h"

namespace {

TEST(LootFairySpawner, TheBlockKeepsChanceAndBothTimersAndABadBlockChangesNothing) {
    // All three values are exact in a 32-bit float, so they come back from the block unrounded.
    LootFairySpawner saved;
    saved.ChanceToSpawn = 0.25;
    saved.CheckTimer = 12.5;
    saved.SpawnCooldownTimer = 300.0;
    Engine::BinaryWriter out;
    saved.SaveState(out);
    ASSERT_EQ(out.GetBuffer().size(), LootFairySpawner::SaveBlockBytes);
    LootFairySpawner loaded;
    Engine::BinaryReader in(out.GetBuffer());
    ASSERT_EQ(loaded.LoadState(in, 8), Engine::ErrorCode::Ok);
    EXPECT_DOUBLE_EQ(loaded.ChanceToSpawn, 0.25);
    EXPECT_DOUBLE_EQ(loaded.CheckTimer, 12.5);
    EXPECT_DOUBLE_EQ(loaded.SpawnCooldownTimer, 300.0);

    // Each call patches one four-byte real in a new copy of the good block, so the offsets 0, 4
    // and 8 pick the first, second and third value.
    const auto withReal = [&out](std::size_t at, float value) {
        std::vector<std::uint8_t> bytes = out.GetBuffer();
        std::memcpy(bytes.data() + at, &value, sizeof value);
        return bytes;
    };
    // Except in the NaN case, at least one good real comes before the bad one, so the loader has
    // to check all three before it stores any. In the cut block 0.25 and 12.5 read well and only
    // the last real is missing.
    const std::vector<std::vector<std::uint8_t>> bad{
        std::vector<std::uint8_t>(out.GetBuffer().begin(), out.GetBuffer().end() - 4),
        withReal(0, std::nanf("")), withReal(4, -1.0f), withReal(8, INFINITY)};
    for (const auto& bytes : bad) {
        LootFairySpawner fresh;
        Engine::BinaryReader cut(bytes);
        EXPECT_EQ(fresh.LoadState(cut, 8), Engine::ErrorCode::InvalidData);
        EXPECT_DOUBLE_EQ(fresh.ChanceToSpawn, LootFairySpawner::BaseChanceToSpawn);
        EXPECT_DOUBLE_EQ(fresh.SpawnCooldownTimer, 0.0);
    }
}

} // namespace
