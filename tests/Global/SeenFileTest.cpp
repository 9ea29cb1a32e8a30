#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Translation/TranslationServer.h"
#include "Global/LogCapture.h"
#include "Global/ProfileTestSupport.h"

namespace {
constexpr const char* SeenPath = "user://save/seen.sav";

class SeenFileTest : public ProfileTest {};
} // namespace

TEST_F(SeenFileTest, RelicsAreMarkedOnceAndReported) {
    std::vector<std::pair<std::string, std::int64_t>> reported;
    MetaData::Links().IsPlatformInstalled = [] { return true; };
    MetaData::Links().SetAchievementValue = [&](const std::string& key, std::int64_t value) { reported.emplace_back(key, value); };
    SeenFile seen;
    seen.MarkRelicAsSeen("frenzy");
    seen.MarkRelicAsSeen("frenzy");
    seen.MarkRelicAsSeen("promotion");
    EXPECT_EQ(seen.SeenRelics(), (std::vector<std::string>{"frenzy", "promotion"}));
    EXPECT_EQ(reported, (std::vector<std::pair<std::string, std::int64_t>>{{"allrelics", 1}, {"allrelics", 2}}));
    EXPECT_TRUE(seen.IsRelicSeen("promotion"));
    EXPECT_EQ(seen.GetNumberOfRelicsSeen(), 2);
}

TEST_F(SeenFileTest, UnseeingKeepsTheLootFairy) {
    SeenFile seen;
    seen.MarkRelicAsSeen("frenzy");
    seen.MarkBossAsSeen("satyr");
    seen.SetLootFairySeen(true);
    seen.SetAllInDialogSeen(true);
    seen.MarkAllAsUnseen();
    EXPECT_TRUE(seen.SeenRelics().empty());
    EXPECT_TRUE(seen.SeenBosses().empty());
    EXPECT_FALSE(seen.GetAllInDialogSeen());
    EXPECT_TRUE(seen.GetLootFairySeen());
}

TEST_F(SeenFileTest, RoundTripAndTolerantReading) {
    SeenFile seen;
    seen.MarkRelicAsSeen("frenzy");
    seen.MarkBossAsSeen("satyr");
    seen.SetAllInDialogSeen(true);
    ASSERT_EQ(seen.Save(), ErrorCode::Ok);
    EXPECT_FALSE(seen.HasChanges());
    EXPECT_EQ(ReadText(SeenPath),
              R"({"SeenRelics":["frenzy"],"SeenBosses":["satyr"],"FirstSuperBossSeen":false,"AllInDialogSeen":true,"LootFairySeen":false})");
    SeenFile loaded;
    ASSERT_EQ(loaded.Load(), ErrorCode::Ok);
    EXPECT_TRUE(loaded.IsBossSeen("satyr"));
    EXPECT_TRUE(loaded.GetAllInDialogSeen());

    WriteText(SeenPath, R"({"SeenRelics": ["frenzy", 7, "frenzy", null, "promotion"], "SeenBosses": "satyr"})");
    LogCapture log;
    ASSERT_EQ(loaded.Load(), ErrorCode::Ok);
    EXPECT_EQ(loaded.SeenRelics(), (std::vector<std::string>{"frenzy", "promotion"}));
    EXPECT_TRUE(loaded.SeenBosses().empty());
    EXPECT_FALSE(loaded.GetLootFairySeen());
    EXPECT_FALSE(loaded.GetAllInDialogSeen());
    EXPECT_EQ(log.Count("Duplicate entry in 'SeenRelics' skipped: frenzy"), 1);
}

TEST_F(SeenFileTest, DamagedFileToastsAndKeepsWhatWasHeld) {
    SeenFile seen;
    seen.MarkRelicAsSeen("frenzy");
    WriteText(SeenPath, "");
    EXPECT_EQ(seen.Load(), ErrorCode::FileCorrupt);
    ASSERT_EQ(Toasts.size(), 1u);
    EXPECT_EQ(Toasts[0], Engine::TrFormat("ERROR_META_EMPTY", {{"file", "seen.sav"}, {"error", "File is corrupted"}}));
    EXPECT_TRUE(seen.IsRelicSeen("frenzy"));
}

TEST_F(SeenFileTest, ProfileSavesItLastAndOnlyAfterAChange) {
    MetaData meta;
    EXPECT_EQ(meta.Save(), ErrorCode::Ok); // nothing changed anywhere: nothing written
    EXPECT_FALSE(std::filesystem::exists(UserPath("save")));

    meta.Seen.MarkBossAsSeen("priest");
    EXPECT_EQ(meta.Save(), ErrorCode::Ok); // the profile itself did not change
    EXPECT_FALSE(std::filesystem::exists(UserPath("save/meta.sav")));
    EXPECT_TRUE(std::filesystem::exists(UserPath("save/seen.sav")));

    // Relics in the unlocked list are marked seen after loading, at the end of the frame.
    meta.Level = 4;
    meta.UnlockThingsForCurrentLevel();
    ASSERT_EQ(meta.Save(), ErrorCode::Ok);
    MetaData loaded;
    ASSERT_EQ(loaded.Load(), ErrorCode::Ok);
    EXPECT_TRUE(loaded.Seen.IsBossSeen("priest"));
    EXPECT_FALSE(loaded.Seen.IsRelicSeen("cannon_napalm"));
    Engine::Deferred::FlushDeferred();
    EXPECT_TRUE(loaded.Seen.IsRelicSeen("cannon_napalm"));
}
