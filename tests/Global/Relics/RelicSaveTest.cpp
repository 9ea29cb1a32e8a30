/*
 * Checks how a relic bar is written to bytes and read back. SavedFive fills a bar and returns its
 * block; one test loads that block into a second world, another cuts and flips copies of it.
 * WriteKey builds entries by hand for the blocks that must be refused. RelicWorld keeps signals
 * and probe hooks in one record, which Take empties, so Take comes before a load whose events
 * matter. The last test goes through GameSaveFile instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/UI/Label.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/LogCapture.h"
#include "Global/Relics/RelicTestSupport.h"
#include "Support/HeldRelics.h"
#include "Support/RunSaveWorld.h"

namespace {

using Events = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

// Kinds swapped for ProbeRelic, so their hooks reach the event record. The writing and reading
// worlds need the same list, because the real promotion kind ends its entry with three extra bytes
// that the probe does not write.
const std::vector<std::string> Probed = {"thorns", "living_walls", "assassin", "promotion", "cog_wheel"};

// Five relics: two stacked, one with a carriage.
Bytes SavedFive(RelicWorld& w) {
    // A repeated key raises the stack of the relic already there, so the eight AddRelic calls give
    // five entries, kept in first-added order.
    for (const char* key : {"thorns", "thorns", "assassin", "living_walls", "living_walls", "living_walls", "cog_wheel"})
        EXPECT_TRUE(w.bar->AddRelic(key));
    EXPECT_TRUE(w.bar->AddRelic("promotion", "sniper"));
    Engine::BinaryWriter out;
    EXPECT_EQ(w.bar->SaveState(out), Engine::ErrorCode::Ok);
    return out.GetBuffer();
}

// Writes one entry in the block's layout. Strings carry a four-byte length, so thorns without a
// carriage takes 4 + 6 + 2 + 4 = 16 bytes.
void WriteKey(Engine::BinaryWriter& w, const std::string& key, std::uint16_t count, const std::string& carriage = {}) {
    w.WriteString(key);
    w.WriteU16(count);
    w.WriteString(carriage);
}

TEST(RelicSave, RelicsReturnInBarOrderWithCountsAndCarriagesAndNoHook) {
    Bytes bytes;
    {
        // The inner scope ends the first world before the second starts: both set the global bar
        // and kind factories, and the destructor clears them.
        RelicWorld first(Probed);
        bytes = SavedFive(first);
    }
    RelicWorld w(Probed);
    ASSERT_TRUE(w.bar->AddRelic("assassin")); // a load replaces what the bar held
    w.Take();
    Engine::BinaryReader in(bytes);
    ASSERT_EQ(w.bar->LoadState(in), Engine::ErrorCode::Ok);
    EXPECT_TRUE(in.IsEof());
    // One RelicAdded per entry whatever its stack count, then a single RelicsChanged. OnAcquired,
    // OnCountIncreased or a RelicRemoved for the replaced assassin would show up here.
    EXPECT_EQ(w.Take(), (Events{"RelicAdded thorns", "RelicAdded assassin", "RelicAdded living_walls", "RelicAdded cog_wheel",
                                "RelicAdded promotion", "RelicsChanged"}));
    ASSERT_EQ(w.bar->Count(), 5);
    std::vector<std::tuple<std::string, std::int64_t, std::string>> got;
    for (const Relic* r : w.bar->Relics()) got.emplace_back(r->Key, r->Count, r->SelectedCarriage);
    EXPECT_EQ(got, (std::vector<std::tuple<std::string, std::int64_t, std::string>>{
                       {"thorns", 2, ""}, {"assassin", 1, ""}, {"living_walls", 3, ""}, {"cog_wheel", 1, ""}, {"promotion", 1, "sniper"}}));
    EXPECT_EQ(w.bar->GetChildren().size(), 5u);
    ASSERT_NE(w.bar->GetRelicByKey("thorns")->StackLabel(), nullptr);
    EXPECT_EQ(w.bar->GetRelicByKey("living_walls")->StackLabel()->GetText(), "3");
}

// No kinds are probed, so the real promotion relic adds its tail. Numbers go low byte first, and
// the block has 8 + 16 + 25 + 3 = 52 bytes.
TEST(RelicSave, TwoRelicsWriteTheDocumentedBlock) {
    RelicWorld w;
    ASSERT_TRUE(w.bar->AddRelic("thorns"));
    ASSERT_TRUE(w.bar->AddRelic("thorns"));
    ASSERT_TRUE(w.bar->AddRelic("promotion", "sniper"));
    Engine::BinaryWriter out;
    ASSERT_EQ(w.bar->SaveState(out), Engine::ErrorCode::Ok);
    const Bytes expected = {
        2, 0, 0, 0, 0, 0, 0, 0,                                     // relic count, int64
        6, 0, 0, 0, 't', 'h', 'o', 'r', 'n', 's',                   // key
        2, 0,                                                       // count, uint16
        0, 0, 0, 0,                                                 // no carriage
        9, 0, 0, 0, 'p', 'r', 'o', 'm', 'o', 't', 'i', 'o', 'n',   // key
        1, 0,                                                       // count
        6, 0, 0, 0, 's', 'n', 'i', 'p', 'e', 'r',                   // selected carriage
        1,                                                          // promotion: still counting
        0, 0,                                                       // promotion: kills
    };
    EXPECT_EQ(out.GetBuffer(), expected);
}

TEST(RelicSave, DamagedBlocksLeaveAnEmptyBar) {
    struct Case {
        const char* name;
        std::function<void(Engine::BinaryWriter&)> write;
        // Part of the expected log message; it ties the refusal to the intended check.
        const char* line;
    };
    // The unknown key follows a good thorns entry, so a relic that was already read must not stay
    // on the bar either.
    const std::vector<Case> cases = {
        {"an unknown key", [](Engine::BinaryWriter& w) { w.WriteI64(2); WriteKey(w, "thorns", 1); WriteKey(w, "airdrop", 1); }, "'airdrop'"},
        {"an empty key", [](Engine::BinaryWriter& w) { w.WriteI64(1); WriteKey(w, "", 1); }, "Relic data corrupted!"},
        {"a repeated key", [](Engine::BinaryWriter& w) { w.WriteI64(2); WriteKey(w, "thorns", 1); WriteKey(w, "thorns", 2); }, "comes twice"},
        {"a stack count of 0", [](Engine::BinaryWriter& w) { w.WriteI64(1); WriteKey(w, "thorns", 0); }, "stack count of 0"},
        {"more relics than the catalogue", [](Engine::BinaryWriter& w) {
             // The 62 entries are really written, so the block is long enough for its count, and
             // the message must name the count, not the repeated key.
             w.WriteI64(62);
             for (int i = 0; i < 62; ++i) WriteKey(w, "thorns", 1);
         }, "relic count of 62"},
        {"a negative count", [](Engine::BinaryWriter& w) { w.WriteI64(-1); }, "relic count of -1"},
        {"a count the bytes cannot hold", [](Engine::BinaryWriter& w) { w.WriteI64(40); WriteKey(w, "thorns", 1); }, "cannot fit"},
        {"a key longer than the block", [](Engine::BinaryWriter& w) { w.WriteI64(1); w.WriteU32(4000000000u); w.WriteU16(1); w.WriteU32(0); }, "cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelicWorld w;
        // Gives the bar something to lose: a refused load must clear the old relics too.
        ASSERT_TRUE(w.bar->AddRelic("assassin"));
        w.Take();
        Engine::BinaryWriter out;
        c.write(out);
        Engine::BinaryReader in(out.GetBuffer());
        LogCapture log;
        EXPECT_EQ(w.bar->LoadState(in), Engine::ErrorCode::InvalidData);
        EXPECT_TRUE(in.HasFailed()) << "the run save stops here";
        EXPECT_EQ(w.bar->Count(), 0);
        EXPECT_TRUE(w.bar->GetChildren().empty());
        EXPECT_TRUE(w.Take().empty()) << "no signal for a refused block";
        EXPECT_GE(log.Count(c.line), 1);
    }
}

TEST(RelicSave, CutsAndFlippedBytesEndInAWholeBarOrAnEmptyOne) {
    Bytes bytes;
    {
        RelicWorld first;
        bytes = SavedFive(first);
    }
    LogCapture quiet;
    RelicWorld w;
    // Tries the block at lengths from zero up to one byte short of whole, with the same bar
    // throughout.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        Engine::BinaryReader in(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
        EXPECT_EQ(w.bar->LoadState(in), Engine::ErrorCode::InvalidData) << cut;
        EXPECT_EQ(w.bar->Count(), 0) << cut;
    }
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        for (const std::uint8_t mask : {std::uint8_t{0x01}, std::uint8_t{0x80}, std::uint8_t{0xff}}) {
            Bytes damaged = bytes;
            // Flips the lowest bit, the highest bit or the whole byte. On the first byte, 0x01
            // turns the count 5 into 4, so an Ok load must leave four relics.
            damaged[at] ^= mask;
            Engine::BinaryReader in(damaged);
            const Engine::ErrorCode code = w.bar->LoadState(in);
            if (code == Engine::ErrorCode::Ok) {
                // Only the relic count or a stack count can change and still read: the bar
                // holds as many relics as the damaged block names.
                EXPECT_EQ(w.bar->Count(), static_cast<std::int64_t>(damaged[0])) << at;
            } else {
                EXPECT_EQ(code, Engine::ErrorCode::InvalidData) << at;
                EXPECT_EQ(w.bar->Count(), 0) << at;
            }
            w.Frame();
        }
    }
}

} // namespace

// Through the run save file: the relic block is the last one and a continued run gets its bar
// back.
TEST(RelicSave, TheRunSaveEndsWithTheRelicBlock) {
    RunSaveWorld world;
    RelicManager::RegisterSaveBlock();
    {
        HeldRelics relics;
        ASSERT_TRUE(relics.Hold("thorns"));
        ASSERT_TRUE(relics.Hold("thorns"));
        ASSERT_TRUE(relics.Hold("promotion", "sniper"));
        ASSERT_EQ(GameSaveFile::SaveState(), Engine::ErrorCode::Ok);
    }
    world.NewWorld();
    HeldRelics fresh;
    ASSERT_EQ(GameSaveFile::LoadState(), Engine::ErrorCode::Ok);
    // Count gives entries and CountRelic the stack size, so three Hold calls read as 2 entries
    // with thorns at 2.
    ASSERT_EQ(fresh.bar.Count(), 2);
    EXPECT_EQ(fresh.bar.CountRelic("thorns"), 2);
    EXPECT_EQ(fresh.bar.GetRelicByKey("promotion")->SelectedCarriage, "sniper");
}
