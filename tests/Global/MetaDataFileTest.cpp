/*
 * Exercises the profile on disk: what MetaData writes to meta.sav, what it makes of a file that is
 * absent, old, damaged or oversized, and how backups and the set-aside copy come about. A typical
 * test puts text or raw bytes at Profile, loads a MetaData, then compares members, toasts,
 * captured log lines and the files left behind. Save goes by the change mark and writes nothing
 * when nothing changed, so tests set a member before they expect a new file. MetaData::Links() and
 * Global::Config() are state outside the MetaData object, and tests that depend on them set them
 * before the call under test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "Engine/Translation/TranslationServer.h"
#include "Global/GameConfig.h"
#include "Global/LogCapture.h"
#include "Global/ProfileTestSupport.h"

namespace {
using D = Global::Difficulty;
using Type = UnlockableType;
namespace fs = std::filesystem;

constexpr const char* Profile = "user://save/meta.sav";
constexpr const char* SeenPath = "user://save/seen.sav";

class MetaDataFileTest : public ProfileTest {
protected:
    // Goes through the same translation call with the file name fixed, so a case supplies just the
    // message key and the error text.
    static std::string Toast(const char* key, const std::string& error) {
        return Engine::TrFormat(key, {{"file", "meta.sav"}, {"error", error}});
    }
    // -1 stands for a file without an EXP member, which keeps it apart from a stored 0 such as
    // Reset leaves.
    static std::int64_t ExpIn(const std::string& path) { return ReadJson(path).value("EXP", std::int64_t{-1}); }
};

// A profile with something in every member.
void Fill(MetaData& meta) {
    // Levels start at 40 x level squared, so 36000 is exactly level 30, whose table row is the
    // bounty_hunter carriage RoundTrip looks up.
    meta.SetEXP(36000);
    meta.SetTickets(777);
    meta.SetHighestEXPEarned(1500);
    meta.SetHighestTicketsEarned(40);
    // Thirty digits here and twenty below are both beyond 64 bits, so a detour through a 64-bit
    // integer would change them.
    meta.SetTotalCreaturesKilled(LargeNumber::from_string("123456789012345678901234567890"));
    meta.SetTotalGoldCollected(LargeNumber::from_string("98765432109876543210"));
    meta.SetTotalBossesKilled(12);
    meta.SetBestTimeImpossibleMode(321.5);
    // The values depend on d, so records filed under the wrong difficulty break the comparison in
    // RoundTrip: 0 gets 100.25 s and 1000 kills, 4 gets 501.25 s and 5000.
    for (int d = 0; d <= 4; ++d) {
        MetaData::RecordSet& set = meta.RecordsOf(static_cast<D>(d));
        set.BestTime = 100.25 * (d + 1);
        set.HighestKills = 1000 * (d + 1);
        set.HighestScore = LargeNumber::from_string("5" + std::string(25 + d, '0'));
        set.HighestStarLevel = d + 2;
        set.HighestGoldCollected = LargeNumber::from_string("7" + std::string(30 + d, '1'));
    }
    meta.LastSelectedGameSettings.SetSelectedDifficulty(D::Insane);
    meta.LastSelectedGameSettings.SetStartingRelic("cog_wheel");
    // Has to follow SetEXP, because the grants go by level; the next line calls front() and needs
    // a pending card to exist.
    meta.UnlockThingsForCurrentLevel();
    meta.MarkUnlockableNotificationAsViewed(meta.GetPendingUnlockableNotifications().front());
    meta.SetHighestLevelOfCarriage("laser", 5);
    meta.SetHighestLevelOfCarriage("bounty_hunter", 2);
    meta.MarkTutorialAsSeen("TUTORIAL_MINERS");
    // Worth 10,000 EXP on Easy: 36,000 becomes 46,000, which is level 33 (from 43,560, while 34
    // needs 46,240).
    GameStats run = RunWorth(100000);
    meta.RecordSession(run); // queues achievement awards
}
} // namespace

TEST_F(MetaDataFileTest, RoundTrip) {
    MetaData meta;
    Fill(meta);
    ASSERT_FALSE(meta.DelayShowAchievement().empty());
    ASSERT_EQ(meta.Save(), ErrorCode::Ok);
    EXPECT_FALSE(meta.HasChanges());

    const std::string text = ReadText(Profile);
    EXPECT_EQ(text.find('\n'), std::string::npos); // compact
    const nlohmann::ordered_json stored = ReadJson(Profile);
    // ordered_json keeps members in file order, so the first and last keys pin the order of
    // writing. Plain nlohmann::json would sort them by key.
    EXPECT_EQ(stored.begin().key(), "Tutorials");
    EXPECT_EQ((--stored.end()).key(), "BestTimeImpossibleMode");

    MetaData loaded;
    ASSERT_EQ(loaded.Load(), ErrorCode::Ok);
    EXPECT_FALSE(loaded.HasChanges());
    // Equal JSON can't reveal a member that ToJSON itself leaves out, which is why some members
    // are also compared directly.
    EXPECT_EQ(loaded.ToJSON(), meta.ToJSON());
    EXPECT_EQ(loaded.Records(), meta.Records());
    EXPECT_EQ(loaded.LastSelectedGameSettings.GetSelectedDifficulty(), D::Insane);
    EXPECT_EQ(loaded.GetUnlockedItem(Type::Carriage, "bounty_hunter"), meta.GetUnlockedItem(Type::Carriage, "bounty_hunter"));
    EXPECT_EQ(loaded.GetPendingUnlockableNotifications(), meta.GetPendingUnlockableNotifications());
}

TEST_F(MetaDataFileTest, MissingAndExtraKeys) {
    // One file mixes good and bad parts: an unknown member, records under keys that are no
    // difficulty, a carriage level that is text, a tutorial nobody knows and a difficulty beyond
    // the range. The good neighbours must still load.
    WriteText(Profile, R"({"EXP": 500, "SomethingNew": [1, 2], "Records": {"2": {"BestTime": 12.5}, "7": {"BestTime": 1},
        "x": {}}, "CarriageLevels": {"laser": 3, "curse": "high"}, "Tutorials": {"TUTORIAL_GEM": true, "TUTORIAL_OLD": true},
        "LastSelectedGameSettings": {"SelectedDifficulty": 9, "SelectedGameMode": 3}})");
    MetaData meta;
    meta.SetTickets(99); // a missing member is 0 after loading
    LogCapture log;
    ASSERT_EQ(meta.Load(), ErrorCode::Ok);
    EXPECT_EQ(meta.GetEXP(), 500);
    EXPECT_EQ(meta.GetTickets(), 0);
    EXPECT_EQ(meta.Records().at(D::Hard).BestTime, 12.5);
    EXPECT_EQ(meta.Records().at(D::Hard).HighestScore, LargeNumber());
    // A difficulty the file omits still has an entry with default values; at() would throw if it
    // were absent.
    EXPECT_EQ(meta.Records().at(D::Easy), MetaData::RecordSet{});
    EXPECT_EQ(log.Count("Records of unknown difficulty '7' skipped"), 1);
    EXPECT_EQ(log.Count("Records of unknown difficulty 'x' skipped"), 1);
    EXPECT_EQ(meta.GetHighestLevelOfCarriage("laser"), 3);
    EXPECT_EQ(meta.GetHighestLevelOfCarriage("curse"), 0);
    EXPECT_EQ(log.Count("Bad data in CarriageLevels: key = curse"), 1);
    EXPECT_TRUE(meta.Tutorials().at("TUTORIAL_GEM"));
    // Tutorials the file doesn't mention are present and unseen.
    EXPECT_FALSE(meta.Tutorials().at("TUTORIAL_PAUSE"));
    // 9 is no difficulty, and the selection comes out as Easy instead of keeping the number.
    EXPECT_EQ(meta.LastSelectedGameSettings.GetSelectedDifficulty(), D::Easy);
    EXPECT_EQ(meta.LastSelectedGameSettings.GetSelectedGameMode(), Global::GameMode::Endless);
    // 500 EXP is level 3 (360 to 639), yet nothing is granted: loading such a file doesn't run the
    // level grants.
    EXPECT_TRUE(meta.UnlockedItems().empty());
    // Bad parts inside a readable profile go to the log and don't bother the player with a toast.
    EXPECT_TRUE(Toasts.empty());
}

TEST_F(MetaDataFileTest, OlderFormsAndOutOfRangeValues) {
    // The records at the top level have no difficulty and are merged into Easy, the larger value
    // winning per field: time 500 over 300, kills 9 over 3, score 1234 over 99.
    WriteText(Profile, R"({"BestTime": 500, "HighestKills": 3, "HighestScore": 1234, "Records": {"0": {"BestTime": 300,
        "HighestKills": 9, "HighestScore": "99", "HighestGoldCollected": [1]}}, "TotalCreaturesKilled": 12.9,
        "TotalGoldCollected": -5, "EXP": -5, "Tickets": -1, "TotalBossesKilled": -3})");
    MetaData meta;
    LogCapture log;
    ASSERT_EQ(meta.Load(), ErrorCode::Ok);
    const MetaData::RecordSet& easy = meta.Records().at(D::Easy);
    EXPECT_EQ(easy.BestTime, 500.0);
    EXPECT_EQ(easy.HighestKills, 9);
    EXPECT_EQ(easy.HighestScore, LargeNumber::from_int(1234));
    EXPECT_EQ(easy.HighestGoldCollected, LargeNumber());
    // The fraction is cut off, not rounded: 12.9 becomes 12.
    EXPECT_EQ(meta.GetTotalCreaturesKilled(), LargeNumber::from_int(12));
    EXPECT_EQ(meta.GetTotalGoldCollected(), LargeNumber()); // not a huge unsigned value
    // Negative EXP and tickets are read as overflowed totals and replaced by a constant, not by 0.
    // Bosses killed goes to the 64-bit maximum.
    EXPECT_EQ(meta.GetEXP(), MetaData::OverflowEarned);
    EXPECT_EQ(meta.GetTickets(), MetaData::OverflowEarned);
    EXPECT_EQ(meta.GetTotalBossesKilled(), std::numeric_limits<std::int64_t>::max());

    struct Case {
        const char* value;
        std::int64_t expected;
    };
    // The legacy field may be a number or digits in quotes; arrays, negatives and other text give
    // 0. The last value is 2^64 - 1, too large for the expected field, so -1 there selects the
    // comparison as text.
    for (const Case& c : {Case{"1234", 1234}, Case{"\"1234\"", 1234}, Case{"[1]", 0}, Case{"-7", 0}, Case{"\"abc\"", 0},
                          Case{"18446744073709551615", -1}}) {
        nlohmann::ordered_json object = nlohmann::ordered_json::parse(std::string(R"({"HighestScore": )") + c.value + "}");
        const LargeNumber n = MetaData::LoadLegacyFieldAsLargeNumber("HighestScore", object);
        if (c.expected < 0) {
            EXPECT_EQ(n.to_string(), "18446744073709551615");
        } else {
            EXPECT_EQ(n, LargeNumber::from_int(c.expected)) << c.value;
        }
    }
}

TEST_F(MetaDataFileTest, DamagedProfilesToastAndAreKeptAside) {
    // Cut off after the comma, so the container decodes well and the JSON parser is what fails.
    const std::string compressedBadJson = "{\"EXP\": 10,";
    const std::vector<std::uint8_t> notAContainer = {'n', 'o', 'p', 'e', 0, 1, 2};
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes; // empty with `folder`: a folder in the file's place
        bool folder;
        ErrorCode code;
        std::string toast;
    };
    const auto encoded = [](const std::string& text) {
        return Engine::CompressedFile::Encode({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    };
    // The cases fail at successive stages: nothing in the file, nothing in the container, no
    // container, broken JSON, and valid JSON whose root is an array. The stage decides the code
    // and the toast.
    const std::vector<Case> cases = {
        {"zero bytes", {}, false, ErrorCode::FileCorrupt, Toast("ERROR_META_EMPTY", "File is corrupted")},
        {"empty content", encoded(""), false, ErrorCode::FileCorrupt, Toast("ERROR_META_EMPTY", "File is corrupted")},
        {"no container", notAContainer, false, ErrorCode::FileCorrupt, Toast("ERROR_META_OPENREAD", "File is corrupted")},
        {"bad JSON", encoded(compressedBadJson), false, ErrorCode::ParseError, Toast("ERROR_META_LOADJSON", "Parsing error")},
        {"not an object", encoded("[1, 2]"), false, ErrorCode::Bug, Toast("ERROR_META_LOADJSON", "Bug")},
        {"unreadable", {}, true, ErrorCode::Ok, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left, so a set-aside copy or toast found later belongs to
        // this case.
        RemoveSaves();
        Toasts.clear();
        WriteText(SeenPath, R"({"SeenRelics": ["frenzy"]})");
        if (c.folder) fs::create_directories(UserPath("save/meta.sav"));
        else WriteRaw(Profile, c.bytes);

        MetaData meta;
        LogCapture log;
        const ErrorCode err = meta.Load();
        EXPECT_NE(err, ErrorCode::Ok);
        if (!c.folder) {
            EXPECT_EQ(err, c.code);
        }
        ASSERT_EQ(Toasts.size(), 1u);
        if (!c.folder) {
            EXPECT_EQ(Toasts[0], c.toast);
        }
        EXPECT_TRUE(meta.Seen.IsRelicSeen("frenzy")); // the seen-file came first
        EXPECT_EQ(meta.GetEXP(), 0);

        // A change to write, so that the save replaces the damaged file and the copy set aside can
        // be told from the new profile.
        meta.SetEXP(40);
        ASSERT_EQ(meta.Save(), ErrorCode::Ok);
        EXPECT_EQ(log.Count("kept it aside as 'user://save/meta.sav.damaged'"), 1);
        if (c.folder) {
            EXPECT_TRUE(fs::is_directory(UserPath("save/meta.sav.damaged")));
        } else {
            // Compared byte by byte in the stored form, so the copy must be the original file and
            // not a re-encoded one.
            std::vector<std::uint8_t> aside;
            ASSERT_EQ(Engine::FileSystem::ReadBytes("user://save/meta.sav.damaged", aside), ErrorCode::Ok);
            EXPECT_EQ(aside, c.bytes);
        }
        EXPECT_EQ(ExpIn(Profile), 40);

        // Kept aside once: later saves leave it alone.
        meta.SetEXP(80);
        ASSERT_EQ(meta.Save(), ErrorCode::Ok);
        EXPECT_EQ(log.Count("kept it aside"), 1);
    }
}

TEST_F(MetaDataFileTest, NoFolderYet) {
    MetaData meta;
    // An absent profile is the normal first start: the error code reports it, but there is no
    // toast, and the first save has nothing to back up or set aside.
    EXPECT_EQ(meta.Load(), ErrorCode::FileNotFound);
    EXPECT_TRUE(Toasts.empty());
    meta.SetEXP(160);
    ASSERT_EQ(meta.Save(), ErrorCode::Ok);
    EXPECT_EQ(ExpIn(Profile), 160);
    EXPECT_FALSE(fs::exists(UserPath("save/meta.sav.damaged")));
    EXPECT_FALSE(fs::exists(UserPath("save/backups/meta.sav.bak0")));
}

TEST_F(MetaDataFileTest, BackupsRotateNewestFirst) {
    MetaData meta;
    for (int exp = 1; exp <= 6; ++exp) {
        meta.SetEXP(exp);
        ASSERT_EQ(meta.Save(), ErrorCode::Ok);
    }
    EXPECT_EQ(ExpIn(Profile), 6);
    // The first save finds no file to back up, so six saves leave 6 in the profile, 5 in bak0, 4
    // in bak1 and so on.
    for (int i = 0; i < MetaData::BackupCount; ++i) EXPECT_EQ(ExpIn(MetaData::BackupPath(Profile, i)), 5 - i) << i;
    EXPECT_EQ(MetaData::BackupPath(Profile, 4), "user://save/backups/meta.sav.bak4");

    // Nothing changed: nothing written, no backup made.
    fs::remove(UserPath("save/meta.sav"));
    EXPECT_EQ(meta.Save(), ErrorCode::Ok);
    EXPECT_FALSE(fs::exists(UserPath("save/meta.sav")));
    EXPECT_EQ(ExpIn(MetaData::BackupPath(Profile, 0)), 5);
}

TEST_F(MetaDataFileTest, FailingWritesRotateOnce) {
    MetaData meta;
    // Leaves 3 in the profile, 2 in bak0 and 1 in bak1 before the writes start to fail.
    for (int exp = 1; exp <= 3; ++exp) {
        meta.SetEXP(exp);
        ASSERT_EQ(meta.Save(), ErrorCode::Ok);
    }
    // The crash-safe write goes through a temporary beside the file; a folder of that name
    // makes every write of the profile fail while the backups still can be written.
    const fs::path blocker = UserPath("save/.meta.sav." + std::to_string(::getpid()) + ".tmp");
    fs::create_directories(blocker);
    meta.SetEXP(4);
    LogCapture log;
    // If each failed attempt rotated, copies of 3 would push 2 and 1 down the slots. After the
    // successful save the backups must read 3, 2, 1 with no bak3.
    for (int attempt = 0; attempt < 4; ++attempt) EXPECT_NE(meta.Save(), ErrorCode::Ok);
    // The change mark survives a failure, so a later Save tries again.
    EXPECT_TRUE(meta.HasChanges());
    EXPECT_EQ(Toasts.size(), 4u);
    EXPECT_EQ(Toasts.front().find("Your profile meta.sav could not be saved"), 0u);
    fs::remove(blocker);
    ASSERT_EQ(meta.Save(), ErrorCode::Ok);
    EXPECT_EQ(ExpIn(Profile), 4);
    EXPECT_EQ(ExpIn(MetaData::BackupPath(Profile, 0)), 3);
    EXPECT_EQ(ExpIn(MetaData::BackupPath(Profile, 1)), 2);
    EXPECT_EQ(ExpIn(MetaData::BackupPath(Profile, 2)), 1);
    EXPECT_FALSE(fs::exists(UserPath("save/backups/meta.sav.bak3")));
}

TEST_F(MetaDataFileTest, BackupsCanBeSwitchedOff) {
    GameConfig& config = Global::Config();
    ASSERT_TRUE(config.SetValue("create_backup_file", false, "Advanced"));
    MetaData meta;
    // Two saves are needed, since the first would make no backup even with the switch on.
    for (int exp = 1; exp <= 2; ++exp) {
        meta.SetEXP(exp);
        // An ASSERT here could leave the test before the shared setting is turned on again below.
        EXPECT_EQ(meta.Save(), ErrorCode::Ok);
    }
    config.SetValue("create_backup_file", true, "Advanced");
    EXPECT_EQ(ExpIn(Profile), 2);
    EXPECT_FALSE(fs::exists(UserPath("save/backups")));
}

TEST_F(MetaDataFileTest, OversizedListsAreClearedAtLoad) {
    // 1000 entries are the most that survive. One more empties the whole list instead of trimming
    // it, and marks the profile changed.
    for (const std::size_t count : {std::size_t{1000}, std::size_t{1001}}) {
        nlohmann::ordered_json pending = nlohmann::ordered_json::array();
        for (std::size_t i = 0; i < count; ++i) pending.push_back(UnlockableNotification::FromTickets(1, -1).ToJSON());
        nlohmann::ordered_json object = {{"PendingUnlockableNotifications", pending}};
        WriteText(Profile, object.dump());
        MetaData meta;
        ASSERT_EQ(meta.Load(), ErrorCode::Ok);
        EXPECT_EQ(meta.GetPendingUnlockableNotifications().size(), count == 1000 ? 1000u : 0u);
        EXPECT_EQ(meta.HasChanges(), count == 1001);
    }
}

TEST_F(MetaDataFileTest, EmergencyCleanupKeepsTheTableSize) {
    nlohmann::ordered_json unlocked = nlohmann::ordered_json::array();
    for (int i = 0; i < 1000; ++i) {
        UnlockableNotification n = UnlockableNotification::FromRelic("frenzy", 17);
        // Different times keep the thousand entries distinct although the relic and level are the
        // same.
        n.UnlockedDateTime = 1.0 + i;
        unlocked.push_back(n.ToJSON());
    }
    WriteText(Profile, nlohmann::ordered_json({{"UnlockedItems", unlocked}, {"EXP", 160}}).dump());
    std::string asked;
    // Answers before returning, so the cleanup and its save are finished by the time Load returns.
    MetaData::Links().PromptYesNo = [&](const std::string& text, std::function<void(bool)> answered) {
        asked = text;
        answered(true);
    };
    MetaData meta;
    ASSERT_EQ(meta.Load(), ErrorCode::Ok);
    EXPECT_NE(asked.find("1,000"), std::string::npos);
    // 60 kept, then the table up to level 2 granted again.
    EXPECT_EQ(meta.UnlockedItems().size(), 62u);
    EXPECT_FALSE(meta.HasChanges()); // saved
    EXPECT_EQ(ReadJson(Profile)["UnlockedItems"].size(), 62u);
}

TEST_F(MetaDataFileTest, ModeSettingsMarkTheProfile) {
    MetaData meta;
    int changes = 0;
    meta.LastSelectedGameSettings.Changed.Connect([&] { ++changes; });
    meta.LastSelectedGameSettings.LoadJSON(nlohmann::ordered_json::object());
    // Loading an empty object still signals three changes, so a listener must cope with several
    // signals per load.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(meta.LastSelectedGameSettings.GetStartingRelic(), "");
    ASSERT_EQ(meta.Save(), ErrorCode::Ok);
    meta.LastSelectedGameSettings.SetSelectedDifficulty(D::Easy); // the same value still counts
    EXPECT_TRUE(meta.HasChanges());
}

TEST_F(MetaDataFileTest, ResetKeepsModeSettingsAndInsaneBest) {
    MetaData meta;
    Fill(meta);
    meta.Seen.MarkRelicAsSeen("frenzy");
    // No Save follows: Reset writes the profile and the seen-file itself, as the unchanged mark
    // and both files show.
    meta.Reset(true);
    EXPECT_EQ(meta.GetEXP(), 0);
    EXPECT_EQ(meta.GetTickets(), 0);
    EXPECT_TRUE(meta.UnlockedItems().empty());
    EXPECT_TRUE(meta.CarriageLevels().empty());
    EXPECT_EQ(meta.Records().at(D::Normal), MetaData::RecordSet{});
    EXPECT_FALSE(meta.Tutorials().at("TUTORIAL_MINERS"));
    EXPECT_EQ(meta.GetBestTimeImpossibleMode(), 321.5);
    EXPECT_EQ(meta.LastSelectedGameSettings.GetSelectedDifficulty(), D::Insane);
    EXPECT_FALSE(meta.HasChanges());
    EXPECT_EQ(ExpIn(Profile), 0);
    EXPECT_TRUE(ReadJson(SeenPath)["SeenRelics"].empty());
}

TEST_F(MetaDataFileTest, BoonsKeepTheirOrderAndSurviveWithoutTheTable) {
    WriteText(Profile, R"({"Boons": {"zeta_boon": 3, "alpha_boon": 1}, "Tickets": 10})");
    MetaData meta;
    ASSERT_EQ(meta.Load(), ErrorCode::Ok);
    meta.SetEXP(1);
    ASSERT_EQ(meta.Save(), ErrorCode::Ok);
    // Without links the boons are written back as they were read. zeta before alpha shows the
    // order is the file's, not alphabetical.
    EXPECT_EQ(ReadJson(Profile)["Boons"].dump(), R"({"zeta_boon":3,"alpha_boon":1})");

    // With the boon table connected it reads and writes them, and prices a refund.
    nlohmann::ordered_json given;
    MetaData::Links().BoonsLoadFromJSON = [&](const nlohmann::ordered_json& boons) { given = boons; };
    MetaData::Links().BoonsToJSON = [] { return nlohmann::ordered_json{{"zeta_boon", 0}, {"alpha_boon", 0}}; };
    MetaData::Links().ResetAllBoons = [] { return std::int64_t{35}; };
    MetaData linked;
    ASSERT_EQ(linked.Load(), ErrorCode::Ok);
    EXPECT_EQ(given.begin().key(), "zeta_boon");
    // The refund from ResetAllBoons is returned and added to the 10 stored tickets, giving 45, and
    // the file is rewritten without a call to Save.
    EXPECT_EQ(linked.ResetBoons(true, true), 35);
    EXPECT_EQ(linked.GetTickets(), 45);
    EXPECT_EQ(ReadJson(Profile)["Boons"].dump(), R"({"zeta_boon":0,"alpha_boon":0})");
}
