// The power-up bar through the whole run save: a continued run shows the same icons in the same
// order with the same time left, quietly, and a save whose bar block is cut short continues from
// its backup in a fresh world.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/UI/TextureProgressBar.h"
#include "Game.h"
#include "GameObjects/Items/PowerUp.h"
#include "GameObjects/Items/PowerUps.h"
#include "Global/LogCapture.h"
#include "Global/Sounds.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/QuietFieldMatchTest.h"
#include "UI/Components/PowerUpIcon.h"
#include "UI/Game/PowerUpBar.h"
#include "Util/Effects/DamageNumbers.h"
#include "Util/GameSave/GameSaveFile.h"

namespace {

struct Saved {
    std::string key;
    double duration;
    double elapsed;
};

class PowerUpBarRunSave : public QuietFieldMatchTest {
protected:
    void SetUp() override {
        QuietFieldMatchTest::SetUp();
        ASSERT_NE(scene->power_up_bar, nullptr);
    }
    void TearDown() override {
        Game::UnpauseGame();
        QuietFieldMatchTest::TearDown();
        PowerUps::Reset();
    }
    // A power-up of the kind collected as a flight's end leaves it: active, in the bar.
    PowerUp* Collect(const std::string& key, double duration) {
        PowerUp* power_up = scene->CreatePowerUpOnMap(key, {-5000.0f, -5000.0f});
        if (!power_up) return nullptr;
        power_up->Duration = duration;
        power_up->Activate();
        return power_up;
    }
    static std::vector<Saved> State(const PowerUpBar& bar) {
        std::vector<Saved> state;
        for (const PowerUp* p : bar.Active()) state.push_back({p->Key, p->Duration, p->Elapsed});
        return state;
    }
    int PowerUpSounds() const {
        return static_cast<int>(std::count(match->Sounds().begin(), match->Sounds().end(), std::string(Sounds::PowerUpSFX)));
    }
};

TEST_F(PowerUpBarRunSave, AContinuedRunShowsTheSameIconsInOrderWithTheirTimeLeftAndNoAnnouncement) {
    ASSERT_NE(Collect("double_damage", 8.0), nullptr);
    match->RunFor(2.0);
    ASSERT_NE(Collect("life_regen", 9.0), nullptr);
    ASSERT_NE(Collect("creature_slow", 5.0), nullptr);
    match->RunFor(1.0);
    ASSERT_GT(PowerUpSounds(), 0) << "collecting is heard; loading must not be";
    const std::vector<Saved> before = State(*scene->power_up_bar);
    ASSERT_EQ(before.size(), 3u);
    ASSERT_EQ(GameSaveFile::SaveState(true), Engine::ErrorCode::Ok);

    const int sounds = PowerUpSounds();
    ASSERT_EQ(match->ContinueRun(), MatchHarness::ContinueResult::Run);
    GameScene* loaded = match->Scene();
    ASSERT_NE(loaded, scene);
    ASSERT_NE(loaded->power_up_bar, nullptr);
    PowerUpBar& bar = *loaded->power_up_bar;
    const std::vector<Saved> after = State(bar);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].key, before[i].key) << i;
        EXPECT_DOUBLE_EQ(after[i].duration, static_cast<float>(before[i].duration)) << i;
        EXPECT_NEAR(after[i].elapsed, before[i].elapsed, 1e-5) << i << ": the time left is kept";
    }
    // The icons stand in the bar's order, each bound to its power-up and drawing its time.
    const std::vector<PowerUpIcon*> icons = bar.Icons();
    ASSERT_EQ(icons.size(), 3u);
    for (std::size_t i = 0; i < icons.size(); ++i) {
        EXPECT_EQ(icons[i]->GetPowerUp(), bar.Active()[i]) << i;
        ASSERT_NE(icons[i]->Sweep(), nullptr);
        EXPECT_NEAR(icons[i]->Sweep()->GetValue(), after[i].elapsed, 1e-9) << i;
        EXPECT_DOUBLE_EQ(icons[i]->Sweep()->GetMax(), after[i].duration) << i;
    }
    EXPECT_EQ(PowerUpSounds(), sounds) << "no power-up sound on the load";
    ASSERT_NE(loaded->damage_numbers, nullptr);
    EXPECT_EQ(loaded->damage_numbers->Count(DamageNumbers::Kind::PowerUpCollected), 0) << "no announcement";
    EXPECT_DOUBLE_EQ(PowerUps::CarriageDamageBonusPercent, 1.0) << "the double damage applies once again";

    // A continued run opens paused: the power-ups' game time stands, and so do the sweeps.
    ASSERT_TRUE(Game::IsPaused());
    match->Step(30);
    EXPECT_NEAR(bar.Active()[0]->Elapsed, after[0].elapsed, 1e-9);
    EXPECT_NEAR(icons[0]->Sweep()->GetValue(), after[0].elapsed, 1e-9);
    Game::UnpauseGame();
    match->RunFor(1.0);
    EXPECT_NEAR(bar.Active()[0]->Elapsed, after[0].elapsed + 1.0, 0.05);
    // Renewed each frame: at most the frame's step behind (the power-up counts after its icon).
    EXPECT_NEAR(icons[0]->Sweep()->GetValue(), bar.Active()[0]->Elapsed, 1.0 / 60.0 + 1e-9);
    // Each runs out when its time left is over: the slow first, then the double damage.
    match->RunFor(before[2].duration - before[2].elapsed - 1.0 + 0.1);
    ASSERT_EQ(bar.Count(), 2);
    EXPECT_EQ(bar.Active()[0]->Key, "double_damage");
    EXPECT_EQ(bar.Active()[1]->Key, "life_regen");
    match->RunFor(1.0);
    ASSERT_EQ(bar.Count(), 1);
    EXPECT_EQ(bar.Active()[0]->Key, "life_regen");
    EXPECT_DOUBLE_EQ(PowerUps::CarriageDamageBonusPercent, 0.0);
}

TEST_F(PowerUpBarRunSave, ASaveWhoseBarBlockIsCutShortContinuesFromItsBackupInAFreshWorld) {
    ASSERT_NE(Collect("double_damage", 30.0), nullptr);
    match->RunFor(2.0);
    const std::vector<Saved> backup = State(*scene->power_up_bar);
    ASSERT_EQ(GameSaveFile::SaveState(true), Engine::ErrorCode::Ok);
    ASSERT_NE(Collect("life_regen", 30.0), nullptr);
    match->RunFor(1.0);
    ASSERT_EQ(GameSaveFile::SaveState(true), Engine::ErrorCode::Ok);
    ASSERT_TRUE(GameSaveFile::BackupExists());

    // The bar's block as the second save wrote it, found in the file's content and cut inside
    // its last record; everything after it goes too, as a short write leaves a file.
    Engine::BinaryWriter block;
    scene->power_up_bar->SaveState(block);
    const std::vector<std::uint8_t>& bar = block.GetBuffer();
    Engine::BinaryReader reader;
    ASSERT_EQ(reader.OpenCompressedFile(GameSaveFile::Path), Engine::ErrorCode::Ok);
    const std::vector<std::uint8_t> content = reader.GetBytes();
    const auto at = std::search(content.begin(), content.end(), bar.begin(), bar.end());
    ASSERT_NE(at, content.end()) << "the bar's block is in the save";
    Engine::BinaryWriter cut;
    cut.WriteBytes(std::span<const std::uint8_t>(content.data(), static_cast<std::size_t>(at - content.begin()) + bar.size() - 6));
    ASSERT_EQ(cut.SaveCompressedFile(GameSaveFile::Path), Engine::ErrorCode::Ok);

    ASSERT_EQ(match->ContinueRun(), MatchHarness::ContinueResult::Run);
    GameScene* loaded = match->Scene();
    EXPECT_GE(match->Log().Count("[PowerUpBar]"), 1) << "the bar's reader found the damage";
    EXPECT_EQ(match->Log().Count("continuing from its backup"), 1);
    ASSERT_NE(loaded->power_up_bar, nullptr);
    const std::vector<Saved> after = State(*loaded->power_up_bar);
    ASSERT_EQ(after.size(), 1u) << "only the backup's power-up, in a fresh world";
    EXPECT_EQ(after[0].key, "double_damage");
    EXPECT_NEAR(after[0].elapsed, backup[0].elapsed, 1e-5);
    EXPECT_EQ(loaded->power_up_bar->Icons().size(), 1u);
    EXPECT_DOUBLE_EQ(PowerUps::CarriageDamageBonusPercent, 1.0) << "the half-read world left no effect behind";
}

} // namespace
