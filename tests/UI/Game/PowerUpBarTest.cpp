// The power-up bar: its run-save block byte for byte, an unknown kind between known ones, cut
// blocks, icons that follow their power-up and leave when it expires, and a sweep that stops
// with the world while the bar itself runs through a pause.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/SceneTree.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/UI/TextureProgressBar.h"
#include "GameObjects/Items/PowerUp.h"
#include "Global/LogCapture.h"
#include "UI/Components/PowerUpIcon.h"
#include "UI/Game/PowerUpBar.h"
#include "UI/UiGameFixture.h"

namespace {

// Saves and loads the bar's block as raw bytes, without a scene tree, and then runs a live bar in
// a tree through a pause and an expiry. The helper here hands ownership of a new power-up to the
// bar, activates it and registers it, and returns a raw pointer that is good only while the
// power-up lives. Duration and elapsed time are set before the activation. The block is a count
// followed by one record for each power-up, and the loading tests write the same layout by hand.
PowerUp* Add(PowerUpBar& bar, const std::string& key, float duration, float elapsed, Engine::Vector2 at) {
    auto power_up = std::make_unique<PowerUp>(key);
    power_up->Duration = duration;
    power_up->Elapsed = elapsed;
    power_up->SetPosition(at);
    PowerUp* raw = static_cast<PowerUp*>(bar.AddChild(std::move(power_up)));
    raw->Activate(false);
    bar.AddPowerUp(raw, false);
    return raw;
}

// An empty bar still writes its 64-bit count, so the next part of a save begins at a fixed place
// after it.
TEST(PowerUpBarBlock, AnEmptyBarWritesEightZeroBytesAndOnePowerUpItsExactRecord) {
    PowerUpBar empty;
    Engine::BinaryWriter none;
    empty.SaveState(none);
    EXPECT_EQ(none.GetBuffer(), std::vector<std::uint8_t>(8, 0));

    PowerUpBar bar;
    Add(bar, "double_damage", 60.0f, 12.5f, {100.0f, 200.0f});
    Engine::BinaryWriter out;
    bar.SaveState(out);
    // The count of 1 takes eight bytes, low byte first, and the key's length of 13 takes four.
    std::vector<std::uint8_t> expected = {1, 0, 0, 0, 0, 0, 0, 0, 13, 0, 0, 0};
    for (char c : std::string("double_damage")) expected.push_back(static_cast<std::uint8_t>(c));
    // Four floats follow the key in the order duration, elapsed, x and y, with the values passed
    // to the helper above, and one byte closes the record. The whole block is 8 + 4 + 13 + 16 + 1
    // = 42 bytes.
    for (std::uint8_t b : {0x00, 0x00, 0x70, 0x42, 0x00, 0x00, 0x48, 0x41, 0x00, 0x00, 0xc8, 0x42, 0x00, 0x00, 0x48, 0x43, 0x01})
        expected.push_back(b);
    EXPECT_EQ(out.GetBuffer(), expected);
}

// Two known entries with an unknown one between them, then a marker block of the next part.
std::vector<std::uint8_t> Fixture() {
    Engine::BinaryWriter out;
    // The count includes the unknown entry, so a reader has to go through three records to end up
    // with two power-ups.
    out.WriteU64(3);
    const auto entry = [&out](const std::string& key, float duration, float elapsed) {
        out.WriteString(key);
        out.WriteFloat(duration);
        out.WriteFloat(elapsed);
        out.WriteFloat(5.0f);
        out.WriteFloat(6.0f);
        out.WriteU8(1);
    };
    entry("double_damage", 60.0f, 10.0f);
    entry("no_longer_a_power_up", 30.0f, 1.0f);
    entry("life_regen", 45.0f, 20.0f);
    out.WriteU32(0xC0FFEE);
    return out.GetBuffer();
}

// An unknown key is logged and loses its power-up, but the load still succeeds and the order of
// the others holds.
TEST(PowerUpBarBlock, AnUnknownKindIsPassedOverAndTheBlocksAfterItReadRight) {
    LogCapture log;
    const std::vector<std::uint8_t> bytes = Fixture();
    PowerUpBar bar;
    Engine::BinaryReader in(bytes);
    ASSERT_EQ(bar.LoadState(in), Engine::ErrorCode::Ok);
    ASSERT_EQ(bar.Count(), 2);
    EXPECT_EQ(bar.Active()[0]->Key, "double_damage");
    EXPECT_EQ(bar.Active()[1]->Key, "life_regen");
    // 20 and 45 have exact float values, so they survive the write and the read unchanged and can
    // be compared without a tolerance.
    EXPECT_EQ(bar.Active()[1]->Elapsed, 20.0);
    EXPECT_EQ(bar.Active()[1]->Duration, 45.0);
    // The marker reads right only if the reader consumed the unknown record to its last byte and
    // stopped exactly at the block's end.
    EXPECT_EQ(in.ReadU32(), 0xC0FFEEu);
    EXPECT_EQ(log.Count("CreatePowerUp failed: invalid key 'no_longer_a_power_up'"), 1);
    // Icons in the same order, each showing its power-up.
    const std::vector<PowerUpIcon*> icons = bar.Icons();
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0]->GetPowerUp(), bar.Active()[0]);
    EXPECT_EQ(icons[1]->GetPowerUp(), bar.Active()[1]);
}

// The lengths run from 0, where even the count is missing, to one byte short of the block. A cut
// that falls between two records fails as well, since the count promises three.
TEST(PowerUpBarBlock, EveryCutOfTheBlockIsInvalidData) {
    LogCapture log;
    const std::vector<std::uint8_t> bytes = Fixture();
    const std::size_t block = bytes.size() - 4; // the marker is not the bar's
    for (std::size_t n = 0; n < block; ++n) {
        std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        // A fresh bar for each length keeps entries read from one cut out of the next.
        PowerUpBar bar;
        Engine::BinaryReader in(cut);
        EXPECT_EQ(bar.LoadState(in), Engine::ErrorCode::InvalidData) << n << " bytes";
    }
}

struct PowerUpBarTreeTest : UiTest::GameUiFixture {};

// The clock runs 0.5 s, stands for 0.5 s and runs another 1.7 s. That makes 2.2 s of game time
// against a duration of 2.0 s, so the power-up has expired at the end.
TEST_F(PowerUpBarTreeTest, TheSweepFollowsElapsedStopsWhilePausedAndTheIconLeavesAtExpiry) {
    auto* bar = static_cast<PowerUpBar*>(tree.GetRoot()->AddChild(std::make_unique<PowerUpBar>()));
    PowerUp* power_up = Add(*bar, "double_damage", 2.0f, 0.0f, {});
    ASSERT_EQ(bar->Icons().size(), 1u);
    PowerUpIcon* icon = bar->Icons()[0];
    // Registering moved the power-up from the bar to its icon. Neither raw pointer is used after
    // the expiry.
    EXPECT_EQ(power_up->GetParent(), icon);
    EXPECT_EQ(power_up->GetProcessMode(), Engine::ProcessMode::Pausable) << "not the bar's Always";
    EXPECT_NE(icon->GetTooltipText().find('\n'), std::string::npos);
    RunFor(0.5);
    ASSERT_NE(icon->Sweep(), nullptr);
    EXPECT_NEAR(icon->Sweep()->GetValue(), 0.5, 0.05);
    EXPECT_DOUBLE_EQ(icon->Sweep()->GetMax(), 2.0);
    tree.SetPaused(true);
    const double frozen = power_up->Elapsed;
    RunFor(0.5);
    EXPECT_DOUBLE_EQ(power_up->Elapsed, frozen);
    // The icon keeps updating during the pause, so the sweep has caught up with the standing time
    // and a far tighter tolerance holds than while running.
    EXPECT_NEAR(icon->Sweep()->GetValue(), frozen, 1e-9);
    tree.SetPaused(false);
    // Taken while the icon is alive, so that its removal can be seen without touching freed
    // memory.
    Engine::WeakRef<PowerUpIcon> gone = icon;
    RunFor(1.7);
    EXPECT_EQ(gone.Get(), nullptr);
    EXPECT_EQ(bar->Count(), 0);
    Engine::BinaryWriter out;
    bar->SaveState(out);
    EXPECT_EQ(out.GetBuffer(), std::vector<std::uint8_t>(8, 0));
}

} // namespace
