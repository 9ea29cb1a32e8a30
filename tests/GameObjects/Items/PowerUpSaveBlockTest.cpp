// The run-save blocks of the power-up spawner and of the power-up bar: their fields in order,
// a cooldown that resumes where it stood, a kind the table lacks passed over, and blocks that
// must be refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Items/PowerUp.h"
#include "GameObjects/Items/PowerUpSpawner.h"
#include "Global/LogCapture.h"
#include "UI/Game/PowerUpBar.h"
#include "Util/GameTimer.h"

namespace {

// The bytes without their last n. n must not exceed the size, or the end iterator would lie before
// the beginning.
std::vector<std::uint8_t> Cut(const std::vector<std::uint8_t>& bytes, std::size_t n) {
    return {bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(n)};
}

TEST(PowerUpSpawnerSaveBlock, TheChanceAndARunningCooldownComeBackAndACutBlockChangesNothing) {
    // The cooldown's length is one static value shared by the spawners, so the test keeps the old
    // one and puts it back at its end.
    const double cooldownBefore = PowerUpSpawner::CooldownSeconds;
    PowerUpSpawner saved;
    saved.Chance = 1.0;
    PowerUpSpawner::CooldownSeconds = 10.0;
    Creature victim;
    (void)saved.TrySpawnPowerUp(victim); // a sure drop starts the cooldown
    ASSERT_TRUE(saved.IsOnCooldown());
    // Changed only after the sure drop. 0.125 is exact in binary, so the loaded value can be
    // compared with plain equality.
    saved.Chance = 0.125;
    Engine::BinaryWriter out;
    saved.SaveState(out);
    ASSERT_EQ(out.GetLength(), PowerUpSpawner::SaveBlockBytes);
    EXPECT_EQ(out.GetBuffer()[0], 1) << "the on-cooldown flag leads";

    // Set to something other than 10, so the 10.0 found after the load can only come from the
    // block.
    PowerUpSpawner::CooldownSeconds = 90.0;
    PowerUpSpawner loaded;
    Engine::BinaryReader in(out.GetBuffer());
    ASSERT_EQ(loaded.LoadState(in), Engine::ErrorCode::Ok);
    EXPECT_TRUE(in.IsEof());
    EXPECT_TRUE(loaded.IsOnCooldown());
    EXPECT_EQ(loaded.Chance, 0.125);
    EXPECT_EQ(PowerUpSpawner::CooldownSeconds, 10.0);
    // No time has passed since the drop, so all 10 s are still left.
    EXPECT_EQ(loaded.GetCooldownTimer()->get_time_left(), 10.0);
    EXPECT_TRUE(loaded.GetBanTimer()->is_stopped());
    Engine::BinaryWriter again;
    loaded.SaveState(again);
    EXPECT_EQ(again.GetBuffer(), out.GetBuffer());

    LogCapture log;
    PowerUpSpawner::CooldownSeconds = 90.0;
    // One byte missing, the last 21 missing, and only the leading flag left. In all three cases
    // the spawner and the static length must stay as they were.
    for (const std::size_t n : {std::size_t{1}, std::size_t{21}, out.GetLength() - 1}) {
        PowerUpSpawner fresh;
        Engine::BinaryReader cut(Cut(out.GetBuffer(), n));
        EXPECT_EQ(fresh.LoadState(cut), Engine::ErrorCode::InvalidData) << "cut by " << n;
        EXPECT_EQ(fresh.Chance, PowerUpSpawner::BaseChance);
        EXPECT_FALSE(fresh.IsOnCooldown());
        EXPECT_TRUE(fresh.GetCooldownTimer()->is_stopped());
        EXPECT_EQ(PowerUpSpawner::CooldownSeconds, 90.0);
    }
    PowerUpSpawner::CooldownSeconds = cooldownBefore;
}

TEST(PowerUpBarSaveBlock, APowerUpComesBackActiveWithItsTimesAndPlaceAndADamagedBlockIsRefused) {
    PowerUpBar saved;
    auto first = std::make_unique<PowerUp>("life_regen");
    first->Duration = 45.0;
    first->Elapsed = 12.5;
    first->SetPosition({30.0f, -4.0f});
    // The bar owns the power-up as its child node; AddPowerUp gets the plain pointer to that same
    // object.
    saved.AddPowerUp(static_cast<PowerUp*>(saved.AddChild(std::move(first))));
    ASSERT_EQ(saved.Active().size(), 1u);
    Engine::BinaryWriter out;
    saved.SaveState(out);
    // 8 bytes of count, 4 ahead of the key, the key's 10 letters, then the fixed part of one
    // power-up.
    ASSERT_EQ(out.GetLength(), 8 + 4 + std::string("life_regen").size() + PowerUp::SaveBlockBytes);

    PowerUpBar loaded;
    Engine::BinaryReader in(out.GetBuffer());
    ASSERT_EQ(loaded.LoadState(in), Engine::ErrorCode::Ok);
    EXPECT_TRUE(in.IsEof());
    ASSERT_EQ(loaded.Active().size(), 1u);
    const PowerUp* back = loaded.Active()[0];
    EXPECT_EQ(back->Key, "life_regen");
    EXPECT_EQ(back->Duration, 45.0);
    EXPECT_EQ(back->Elapsed, 12.5);
    EXPECT_EQ(back->GetPosition(), Engine::Vector2(30.0f, -4.0f));
    EXPECT_TRUE(back->IsActivated);
    Engine::BinaryWriter again;
    loaded.SaveState(again);
    EXPECT_EQ(again.GetBuffer(), out.GetBuffer());

    LogCapture log;
    // A kind the table lacks is passed over: the bar loads, without it.
    std::vector<std::uint8_t> unknown = out.GetBuffer();
    // Offset 12 is 8 + 4, the first letter of the key. The key's length is unchanged, so the
    // reader can still step over the entry and reach the end.
    unknown[12] = 'X'; // "Xife_regen"
    {
        PowerUpBar bar;
        Engine::BinaryReader in(unknown);
        EXPECT_EQ(bar.LoadState(in), Engine::ErrorCode::Ok);
        EXPECT_TRUE(in.IsEof());
        EXPECT_TRUE(bar.Active().empty());
        EXPECT_EQ(log.Count("CreatePowerUp failed: invalid key 'Xife_regen'"), 1);
    }
    std::vector<std::uint8_t> huge = out.GetBuffer();
    // Byte 7 is the top byte of the little-endian count: 0x80 there sets bit 63 on top of the 1
    // already stored.
    huge[7] = 0x80; // 2^63 power-ups
    for (const auto& bytes : {huge, Cut(out.GetBuffer(), 1)}) {
        PowerUpBar bar;
        Engine::BinaryReader bad(bytes);
        EXPECT_EQ(bar.LoadState(bad), Engine::ErrorCode::InvalidData);
        EXPECT_TRUE(bad.HasFailed());
        EXPECT_TRUE(bar.Active().empty());
    }
}

} // namespace
