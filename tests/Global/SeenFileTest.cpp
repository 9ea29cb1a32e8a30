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
    // The value reported is the running number of distinct relics, not a step of one: frenzy
    // reports 1, its repeat reports nothing, promotion reports 2.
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
    // A successful save also clears the change mark; marking something new is what makes the
    // object worth writing again.
    EXPECT_FALSE(seen.HasChanges());
    // The exact text pins the key order, the lack of spaces, and that false flags are written out
    // rather than left away.
    EXPECT_EQ(ReadText(SeenPath),
              R"({"SeenRelics":["frenzy"],"SeenBosses":["satyr"],"FirstSuperBossSeen":false,"AllInDialogSeen":true,"LootFairySeen":false})");
    SeenFile loaded;
    ASSERT_EQ(loaded.Load(), ErrorCode::Ok);
    EXPECT_TRUE(loaded.IsBossSeen("satyr"));
    EXPECT_TRUE(loaded.GetAllInDialogSeen());

    WriteText(SeenPath, R"({"SeenRelics": ["frenzy", 7, "frenzy", null, "promotion"], "SeenBosses": "satyr"})");
    LogCapture log;
    // This object still holds satyr and a true dialog flag from the load before, so a good load
    // replaces everything instead of merging. The 7 and null are dropped as non-strings, the
    // second frenzy is dropped with a warning, a bosses value that is not an array reads as empty,
    // and absent flags become false.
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
    // The mark was never saved, so it can only have survived in memory: a failed load must not
    // clear what the object holds.
    EXPECT_TRUE(seen.IsRelicSeen("frenzy"));
}

TEST_F(SeenFileTest, DamagedFileIsKeptAsideOnce) {
    // Wraps text in the real compressed format, so that faults in the JSON are tested apart from
    // faults in the container.
    auto container = [](const std::string& text) {
        return Engine::CompressedFile::Encode({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    };
    // After the raw zeros come three well-formed containers whose content is unusable: no text,
    // JSON cut off before its closing brackets, and an array where an object is needed.
    const std::vector<std::uint8_t> cases[] = {
        std::vector<std::uint8_t>(4096, 0), // zero-filled by a power cut
        container(""),
        container(R"({"SeenRelics": ["frenzy")"),
        container("[1, 2]"),
    };
    for (const auto& damaged : cases) {
        SCOPED_TRACE(damaged.size());
        // A copy left by the previous round must go first, or it could be taken for this round's.
        Engine::FileSystem::Remove(std::string(SeenPath) + ".damaged");
        WriteRaw(SeenPath, damaged);
        LogCapture log;
        SeenFile seen;
        EXPECT_NE(seen.Load(), ErrorCode::Ok);
        seen.MarkRelicAsSeen("promotion");
        ASSERT_EQ(seen.Save(), ErrorCode::Ok);
        std::vector<std::uint8_t> aside;
        ASSERT_EQ(Engine::FileSystem::ReadBytes(std::string(SeenPath) + ".damaged", aside), ErrorCode::Ok);
        EXPECT_EQ(aside, damaged);
        EXPECT_EQ(log.Count("[WRN][SeenFile]: The seen file 'user://save/seen.sav' could not be read; kept it aside "
                            "as 'user://save/seen.sav.damaged'"),
                  1);
        SeenFile reread;
        ASSERT_EQ(reread.Load(), ErrorCode::Ok);
        EXPECT_TRUE(reread.IsRelicSeen("promotion"));

        // The same object saves a second time. By now seen.sav is good, so copying it aside again
        // would overwrite the only remaining copy of the damaged bytes; the aside file and the
        // warning count must both stay as they were.
        seen.MarkBossAsSeen("satyr");
        ASSERT_EQ(seen.Save(), ErrorCode::Ok);
        ASSERT_EQ(Engine::FileSystem::ReadBytes(std::string(SeenPath) + ".damaged", aside), ErrorCode::Ok);
        EXPECT_EQ(aside, damaged);
        EXPECT_EQ(log.Count("kept it aside"), 1);
    }
    // No file at all: nothing to keep.
    Engine::FileSystem::Remove(SeenPath);
    Engine::FileSystem::Remove(std::string(SeenPath) + ".damaged");
    SeenFile seen;
    EXPECT_EQ(seen.Load(), ErrorCode::FileNotFound);
    seen.MarkRelicAsSeen("frenzy");
    ASSERT_EQ(seen.Save(), ErrorCode::Ok);
    EXPECT_FALSE(Engine::FileSystem::Exists(std::string(SeenPath) + ".damaged"));
}

TEST_F(SeenFileTest, ProfileSavesItLastAndOnlyAfterAChange) {
    MetaData meta;
    EXPECT_EQ(meta.Save(), ErrorCode::Ok); // nothing changed anywhere: nothing written
    EXPECT_FALSE(std::filesystem::exists(UserPath("save")));

    // Only the seen record changes here, and each file is written for its own changes, so seen.sav
    // appears without meta.sav.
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
    // Loading only queues the marking. Code that asks before the deferred queue is flushed still
    // gets false for a relic that is already unlocked.
    EXPECT_FALSE(loaded.Seen.IsRelicSeen("cannon_napalm"));
    Engine::Deferred::FlushDeferred();
    EXPECT_TRUE(loaded.Seen.IsRelicSeen("cannon_napalm"));
}
