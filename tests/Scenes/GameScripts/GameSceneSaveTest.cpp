// The match's part of the run save: what it flushes before a save and what a continued run
// finds again.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Global/Cheats.h"
#include "Global/Relics/RelicChest.h"
#include "Global/GameVars.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "UI/Game/InGameSideBarUI.h"
#include "Util/GameSave/GameSaveFile.h"

namespace {

// Gold added during a match waits in the side bar before it reaches GameVars::GoldCount. No frame
// is stepped between adding and saving, so only the save itself can move it across.
TEST(GameSceneSave, GoldStillInTheSideBarsBufferIsSavedWithTheRun) {
    Cheats::Immunity = true;
    MatchHarness match;
    match.StartQuietField();
    GameScene* scene = match.Scene();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->side_bar, nullptr);
    // Read before the gold is added, so the expected total rests on a count without the 123.
    const LargeNumber before = GameVars::GoldCount;
    GameScene::AddGoldLargeNumber(LargeNumber::from_int(123));
    ASSERT_TRUE(scene->side_bar->IsGoldDirty()) << "the gold waits for the bar's next frame";
    ASSERT_EQ(GameSaveFile::SaveState(), Engine::ErrorCode::Ok);
    EXPECT_FALSE(scene->side_bar->IsGoldDirty());
    const LargeNumber expected = before.add_int(123);
    EXPECT_EQ(GameVars::GoldCount.to_string(), expected.to_string());
    // Continuing builds a fresh world, so scene is not used after this call.
    ASSERT_EQ(match.ContinueRun(), MatchHarness::ContinueResult::Run);
    EXPECT_EQ(GameVars::GoldCount.to_string(), expected.to_string()) << "the continued run has the gold";
    Cheats::Immunity = false;
}

TEST(GameSceneSave, AChestsBlockIsSeventeenBytesAndADefaultRerollCountIsStoredAsTheRunsRerolls) {
    Cheats::Immunity = true;
    MatchHarness match;
    match.StartQuietField();
    GameVars::RelicRerolls = 3;
    RelicChest* chest = RelicChest::Create({700.0f, 400.0f}, RelicRarity::Any, -1);
    // Starts at another position than chest, so the equal positions after the load must come from
    // the block.
    RelicChest* other = RelicChest::Create({0.0f, 0.0f});
    ASSERT_TRUE(chest && other);
    Engine::BinaryWriter out;
    chest->SaveState(out);
    ASSERT_EQ(out.GetBuffer().size(), RelicChest::SaveBlockBytes);
    // The position's two floats fill bytes 0 to 7, the reroll count is byte 8 and the 64-bit
    // rarity takes the rest: 4 + 4 + 1 + 8 = 17.
    EXPECT_EQ(out.GetBuffer()[8], 3) << "the run's rerolls";
    Engine::BinaryReader in(out.GetBuffer());
    ASSERT_EQ(other->LoadState(in), Engine::ErrorCode::Ok);
    EXPECT_EQ(other->GetPosition(), chest->GetPosition());
    EXPECT_EQ(other->Rerolls, 3);
    EXPECT_EQ(other->Rarity, RelicRarity::Any);

    // Cut short, or a rarity outside Any..Starting: InvalidData, the chest unchanged.
    other->Rarity = RelicRarity::Rare;
    // Cuts run from 0, an empty block, to 16, where only the rarity's last byte is absent.
    for (std::size_t cut = 0; cut < RelicChest::SaveBlockBytes; ++cut) {
        Engine::BinaryReader shortened(std::vector<std::uint8_t>(out.GetBuffer().begin(), out.GetBuffer().begin() + cut));
        EXPECT_EQ(other->LoadState(shortened), Engine::ErrorCode::InvalidData) << cut;
    }
    // The low 32 bits of 1 << 62 are all zero, so a range check made after narrowing to 32 bits
    // would see 0.
    for (const std::int64_t rarity : {std::int64_t{-2}, std::int64_t{4}, std::int64_t{1} << 62}) {
        // Same layout and full length as a good block, which leaves the rarity as the reason for
        // refusal.
        Engine::BinaryWriter bad;
        bad.WriteFloat(1.0f);
        bad.WriteFloat(2.0f);
        bad.WriteU8(0);
        bad.WriteI64(rarity);
        Engine::BinaryReader bad_in(bad.GetBuffer());
        EXPECT_EQ(other->LoadState(bad_in), Engine::ErrorCode::InvalidData) << rarity;
    }
    EXPECT_EQ(other->Rarity, RelicRarity::Rare);
    // The bad blocks carry position (1, 2), so a load that stored the position before checking the
    // rarity would show here.
    EXPECT_EQ(other->GetPosition(), chest->GetPosition());
    Cheats::Immunity = false;
}

} // namespace
