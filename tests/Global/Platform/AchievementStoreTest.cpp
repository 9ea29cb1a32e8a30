// The achievement store: progress and unlock rules, group reports, delayed awards, and the
// file "ach.dat" with its backup.
#include "Global/Platform/PlatformTestSupport.h"

#include "Engine/Compression/CompressedFile.h"
#include "Engine/Core/Clock.h"
#include "Global/Platform/AchievementDb.h"
#include "Global/Platform/DelayedAchievementDisplay.h"

#include <limits>

using namespace Engine;

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

void WriteCompressed(const char* path, const std::string& text) {
    ASSERT_EQ(FileSystem::WriteBytes(path, CompressedFile::Encode(Bytes(text))), ErrorCode::Ok);
}

// Uses EXPECT where WriteCompressed uses ASSERT, because an ASSERT cannot return from a function
// that gives back a value.
std::string ReadCompressed(const char* path) {
    std::vector<std::uint8_t> bytes, content;
    EXPECT_EQ(FileSystem::ReadBytes(path, bytes), ErrorCode::Ok);
    EXPECT_EQ(CompressedFile::Decode(bytes, content), ErrorCode::Ok);
    return {content.begin(), content.end()};
}

} // namespace

class AchievementStoreTest : public PlatformTest {
protected:
    // Leaves the platform initialised but not loaded: the records exist with their table values,
    // and a test that wants to save must call LoadFromFile first. The signals are written down as
    // text in the order they arrive, so tests can compare order as well as number.
    void SetUp() override {
        PlatformTest::SetUp();
        OSTestAccess::SetName("Linux");
        platform = InstallBase();
        ASSERT_TRUE(platform->Initialize());
        platform->Achieved.Connect([this](Achievement* a) { events.push_back("Achieved " + a->Key); });
        platform->Progressed.Connect([this](Achievement* a) { events.push_back("Progressed " + a->Key); });
    }
    // A second process's platform, reading what this one wrote.
    std::unique_ptr<PlatformAPI> Fresh() {
        // This platform is not connected to the event list and has not loaded anything, so the
        // caller calls LoadFromFile and checks its result.
        auto other = std::make_unique<PlatformAPI>();
        other->Initialize();
        return other;
    }

    PlatformAPI* platform = nullptr;
    // Signals in order of arrival. Tests clear it after their preparation so that only the step
    // under test is compared.
    std::vector<std::string> events;
};

TEST_F(AchievementStoreTest, TheTableMakesFortyTwoRecordsInFiveGroups) {
    ASSERT_EQ(platform->Achievements.size(), 42u);
    const auto& rows = AchievementDb::Achievements();
    // The records keep the table's order, which the saved file relies on as well.
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(platform->Achievements[i]->Key, rows[i].Key);
    std::vector<std::pair<std::string, std::size_t>> groups;
    for (const auto& [name, members] : platform->AchievementGroups) groups.emplace_back(name, members.size());
    // The members add up to 3 + 7 + 5 + 5 + 2 = 22, so the other 20 of the 42 records belong to no
    // group. Comparing a list also fixes the order in which the groups are walked, which is
    // alphabetical.
    EXPECT_EQ(groups, (std::vector<std::pair<std::string, std::size_t>>{
                          {"BossesDefeated", 3}, {"NumEnemiesDefeated", 7}, {"NumGoldCollected2", 5}, {"PlayerLevel", 5},
                          {"TimeSurvivedSeconds", 2}}));
    const AchievementPtr gold = platform->GetAchievement("1000000000000000gold");
    // An exact comparison is fine here, since a double holds whole numbers exactly up to 2^53,
    // about 9e15.
    EXPECT_EQ(gold->MaximumValue, 1e15);
    EXPECT_EQ(gold->Tier, Achievement::AchievementTier::Gold);
    EXPECT_TRUE(platform->GetAchievement("superbossimpossible")->IsHidden);
    EXPECT_TRUE(platform->GetAchievement("superbossimpossible")->IsHiddenAndLocked());

    // The sort order is a list of its own, apart from the table. A new achievement has to be
    // entered in both, or the two counts of 42 no longer agree.
    const auto& order = AchievementDb::AchievementKeySortOrder();
    ASSERT_EQ(order.size(), 42u);
    const auto insane = std::find(order.begin(), order.end(), "superbossinsane");
    ASSERT_NE(insane, order.end());
    EXPECT_EQ(*(insane + 1), "superbossimpossible");
    EXPECT_EQ(*(insane + 2), "level10");
    EXPECT_EQ(order.back(), "flameturret");

    // Each achievement gives two paths, the icon and then its locked form, hence 2 * 42 = 84.
    // Passing false leaves the locked ones out.
    const auto icons = AchievementDb::GetAllAchievementIconResourcePaths();
    ASSERT_EQ(icons.size(), 84u);
    EXPECT_EQ(icons[0], "Resources/Sprites/Achievements/1000enemies.png");
    EXPECT_EQ(icons[1], "Resources/Sprites/Achievements/1000enemies_locked.png");
    EXPECT_EQ(AchievementDb::GetAllAchievementIconResourcePaths(false).size(), 42u);
}

TEST_F(AchievementStoreTest, ReachingTheMaximumEmitsProgressedThenUnlockedOnce) {
    const AchievementPtr kills = platform->GetAchievement("1000enemies");
    // Stored setters change the record without a signal, so the list below starts with the
    // increment itself.
    kills->SetStoredProgress(999);
    const double before = Clock::UnixTime();
    EXPECT_EQ(platform->IncrementAchievementGroup("NumEnemiesDefeated"), ErrorCode::Ok);
    // The group is walked member by member. The first goes from 999 to 1000 and reports both its
    // progress and its unlock before the second member is touched, while the other six go from 0
    // to 1 and report progress alone.
    EXPECT_EQ(events, (std::vector<std::string>{"Progressed 1000enemies", "Achieved 1000enemies", "Progressed 5000enemies",
                                                "Progressed 10000enemies", "Progressed 25000enemies",
                                                "Progressed 50000enemies", "Progressed 100000enemies",
                                                "Progressed 1000000enemies"}));
    EXPECT_TRUE(kills->Achieved());
    EXPECT_GE(kills->DateTimeUnlocked, before);
    events.clear();
    kills->IncrementProgress();
    EXPECT_EQ(events, std::vector<std::string>{"Progressed 1000enemies"});
    EXPECT_EQ(kills->Progress(), 1001); // progress keeps counting past the maximum
}

// Awarding directly lifts progress from 3 to the maximum of 10 but reports just the unlock. Doing
// it again is no error: it returns Ok and sends nothing.
TEST_F(AchievementStoreTest, SetAchievedRaisesProgressWithoutProgressedAndOnlyOnce) {
    const AchievementPtr bosses = platform->GetAchievement("kill10bosses");
    bosses->SetStoredProgress(3);
    EXPECT_EQ(platform->SetAchieved("kill10bosses"), ErrorCode::Ok);
    EXPECT_EQ(bosses->Progress(), 10);
    EXPECT_EQ(platform->SetAchieved("kill10bosses"), ErrorCode::Ok);
    EXPECT_EQ(events, std::vector<std::string>{"Achieved kill10bosses"});
    EXPECT_TRUE(platform->IsAchieved("kill10bosses"));
}

// An unlock by progress happens on the step that crosses the maximum. Going from 999 to 1000
// crosses it, but from 1200 to 1201 the record was already past 1000, so a cleared flag stays
// cleared.
TEST_F(AchievementStoreTest, ProgressAlreadyPastTheMaximumNeverUnlocksAgain) {
    const AchievementPtr kills = platform->GetAchievement("1000enemies");
    kills->SetProgressF(1200);
    kills->SetAchieved(false);
    events.clear();
    kills->IncrementProgress();
    EXPECT_FALSE(kills->Achieved());
    EXPECT_EQ(events, std::vector<std::string>{"Progressed 1000enemies"});
}

// Without the overwrite flag a lower value is ignored, so 5 after 7 leaves 7. With the flag the
// value is taken as it is, but an unlock already earned stays, even when the new value lies below
// the maximum.
TEST_F(AchievementStoreTest, ValuesOnlyRiseUnlessOverwritingAndOverwritingNeverLocks) {
    platform->SetAchievementValue("allrelics", 7);
    platform->SetAchievementValue("allrelics", 5);
    EXPECT_EQ(platform->GetAchievement("allrelics")->Progress(), 7);
    platform->SetAchievementValue("allrelics", 5, true);
    EXPECT_EQ(platform->GetAchievement("allrelics")->Progress(), 5);

    platform->SetAchievementValue("alleliteupgrades", 4);
    platform->SetAchievementValue("alleliteupgrades", 2, true);
    EXPECT_TRUE(platform->IsAchieved("alleliteupgrades"));
    EXPECT_EQ(platform->GetAchievement("alleliteupgrades")->Progress(), 2);

    // A grouped key sets its whole group, raise-only.
    platform->GetAchievement("survived2hour")->SetStoredProgress(5000);
    // One key of the group is named, yet both members are offered 4000. The one-hour record rises
    // and unlocks, while the two-hour record already holds 5000 and keeps it.
    EXPECT_EQ(platform->SetAchievementValue("survived1hour", 4000), ErrorCode::Ok);
    EXPECT_EQ(platform->GetAchievement("survived1hour")->Progress(), 4000);
    EXPECT_TRUE(platform->IsAchieved("survived1hour"));
    EXPECT_EQ(platform->GetAchievement("survived2hour")->Progress(), 5000);
    platform->SetAchievementGroupValue("TimeSurvivedSeconds", 10, true);
    EXPECT_EQ(platform->GetAchievement("survived2hour")->Progress(), 10);
}

// Setters answer an unknown key or group with DoesNotExist, and the query answers false. The log
// names the key, and no signal goes out.
TEST_F(AchievementStoreTest, UnknownKeysAndGroupsAreRefused) {
    EXPECT_EQ(platform->SetAchieved("nosuchthing"), ErrorCode::DoesNotExist);
    EXPECT_EQ(platform->SetAchievementValue("nosuchthing", 3), ErrorCode::DoesNotExist);
    EXPECT_FALSE(platform->IsAchieved("nosuchthing"));
    EXPECT_EQ(platform->IncrementAchievementGroup("NoSuchGroup"), ErrorCode::DoesNotExist);
    EXPECT_EQ(platform->SetAchievementGroupValue("NoSuchGroup", 1), ErrorCode::DoesNotExist);
    EXPECT_EQ(log.Count("UpdateAchievement: Invalid key 'nosuchthing'"), 1);
    EXPECT_EQ(log.Count("SetAchievement: Invalid key 'nosuchthing'"), 1);
    EXPECT_EQ(log.Count("IsAchieved: invalid key given: 'nosuchthing'"), 1);
    EXPECT_TRUE(events.empty());
}

// A level award adds 1 but does not carry a record past the profile's level. At level 12 with
// progress 12 nothing moves, and at level 10 progress goes from 9 to 10 and unlocks level10. At
// level 0 the records stay at 0.
TEST_F(AchievementStoreTest, PlayerLevelIncrementsStopAtTheProfileLevel) {
    struct Case {
        std::int64_t level, progress;
        std::vector<std::int64_t> after; // level10..level50
        std::vector<std::string> unlocked;
    };
    const std::vector<Case> cases = {
        {12, 12, {12, 12, 12, 12, 12}, {}},
        {10, 9, {10, 10, 10, 10, 10}, {"Achieved level10"}},
        {0, 0, {0, 0, 0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Global::Meta().Level = c.level;
        for (const auto& a : platform->AchievementGroups["PlayerLevel"]) {
            // The cases share one platform, so both progress and flag are put back, or an unlock
            // from one case would hide the next. The stored setters do this silently.
            a->SetStoredProgress(static_cast<double>(c.progress));
            a->SetStoredAchieved(false);
        }
        events.clear();
        const auto award = DelayedAchievementDisplay::FromAchievementGroup("PlayerLevel");
        ASSERT_NE(award, nullptr);
        award->Set();
        std::vector<std::int64_t> after;
        for (const auto& a : platform->AchievementGroups["PlayerLevel"]) after.push_back(a->Progress());
        EXPECT_EQ(after, c.after);
        std::vector<std::string> unlocked;
        // Progress signals are left out because the case lists name unlocks alone.
        for (const auto& e : events)
            if (e.starts_with("Achieved")) unlocked.push_back(e);
        EXPECT_EQ(unlocked, c.unlocked);
    }
}

// Loading awards from a profile must not fail on odd data. A record without a key still makes an
// award, a flag that is not a boolean reads as false, and a missing increment reads as 1.
TEST_F(AchievementStoreTest, DelayedAwardsReadTheirStoredFormTolerantly) {
    EXPECT_EQ(DelayedAchievementDisplay::FromAchievementGroup("Kills"), nullptr);
    EXPECT_EQ(log.Count("Bad achievement group key: Kills"), 1);

    const auto stored = nlohmann::ordered_json::parse(
        R"([{"Key":"NumEnemiesDefeated","IsGroup":true},{"Key":"mechahunter","IsGroup":false,"Increment":1},{"IsGroup":"yes"}])");
    const auto awards = DelayedAchievementDisplay::FromJSONArray(stored);
    ASSERT_EQ(awards.size(), 3u);
    EXPECT_EQ(awards[0]->Key, "NumEnemiesDefeated");
    EXPECT_TRUE(awards[0]->IsGroup);
    EXPECT_EQ(awards[0]->Increment, 1);
    EXPECT_EQ(awards[2]->Key, "");
    EXPECT_FALSE(awards[2]->IsGroup);
    // The ordered JSON type keeps members in the order they were added, so the text can be
    // compared whole.
    EXPECT_EQ(awards[1]->ToJSON().dump(), R"({"Key":"mechahunter","IsGroup":false,"Increment":1})");
    for (const auto& a : awards) a->Set();
    EXPECT_EQ(platform->GetAchievement("1000enemies")->Progress(), 1);
    EXPECT_TRUE(platform->IsAchieved("mechahunter"));
    // An object where an array belongs gives an empty list and not an exception.
    EXPECT_TRUE(DelayedAchievementDisplay::FromJSONArray(nlohmann::ordered_json::object()).empty());
}

// ---------------------------------------------------------------------------------------
// The file

TEST_F(AchievementStoreTest, AFreshStoreIsWrittenInTableOrderWithTheExactMembers) {
    int saved = 0;
    platform->Saved.Connect([&] { ++saved; });
    // The load is expected to find nothing, but it cannot be dropped: a store that was never
    // loaded refuses to save.
    ASSERT_EQ(platform->LoadFromFile(), ErrorCode::FileNotFound);
    ASSERT_EQ(platform->SaveToFile(), ErrorCode::Ok);
    EXPECT_EQ(saved, 1);

    const auto stored = nlohmann::ordered_json::parse(ReadCompressed(PlatformAPI::AchievementsFile));
    ASSERT_EQ(stored.size(), 42u);
    const auto& rows = AchievementDb::Achievements();
    std::size_t i = 0;
    // Parsing into the ordered type keeps the file's own order, which lets this loop check records
    // against table rows and members against the exact list.
    for (const auto& [key, record] : stored.items()) {
        SCOPED_TRACE(key);
        EXPECT_EQ(key, rows[i++].Key);
        std::vector<std::string> members;
        for (const auto& [name, value] : record.items()) members.push_back(name);
        EXPECT_EQ(members, (std::vector<std::string>{"Key", "Tier", "ValueType", "Group", "DisplayName", "Description",
                                                     "Progress", "MaximumValue", "Achieved", "DateTimeUnlocked",
                                                     "IsHidden"}));
    }
    const auto& first = stored["1000enemies"];
    EXPECT_EQ(first["Key"], "1000enemies");
    EXPECT_EQ(first["Tier"], 0);
    EXPECT_EQ(first["ValueType"], 2);
    EXPECT_EQ(first["Group"], "NumEnemiesDefeated");
    // Names and descriptions are stored as translation keys, so the file does not depend on the
    // player's language.
    EXPECT_EQ(first["DisplayName"], "ACHIEVEMENT_NAME_1000ENEMIES");
    EXPECT_EQ(first["Description"], "ACHIEVEMENT_DESC_1000ENEMIES");
    EXPECT_EQ(first["Progress"], 0.0);
    EXPECT_EQ(first["MaximumValue"], 1000.0);
    EXPECT_EQ(first["Achieved"], false);
    EXPECT_EQ(first["DateTimeUnlocked"], 0.0);
    EXPECT_EQ(first["IsHidden"], false);
    EXPECT_EQ(stored["survived2hournormal"]["Group"], "");
}

// A save copies the file it is about to replace into the backup. The first save has nothing to
// copy and leaves no backup. The second one backs up the first, so the backup has the relics at 7
// but not yet the mechahunter unlock.
TEST_F(AchievementStoreTest, WhatIsSavedLoadsBackAndTheBackupHoldsTheWriteBeforeLast) {
    platform->LoadFromFile();
    platform->SetAchievementValue("allrelics", 7);
    ASSERT_EQ(platform->SaveToFile(), ErrorCode::Ok);
    EXPECT_FALSE(FileSystem::Exists(PlatformAPI::AchievementsBackupFile));
    platform->SetAchieved("mechahunter");
    ASSERT_EQ(platform->SaveToFile(), ErrorCode::Ok);

    const auto backup = nlohmann::ordered_json::parse(ReadCompressed(PlatformAPI::AchievementsBackupFile));
    EXPECT_EQ(backup["allrelics"]["Progress"], 7.0);
    EXPECT_EQ(backup["mechahunter"]["Achieved"], false);

    const auto other = Fresh();
    ASSERT_EQ(other->LoadFromFile(), ErrorCode::Ok);
    EXPECT_EQ(other->GetAchievement("allrelics")->Progress(), 7);
    EXPECT_TRUE(other->IsAchieved("mechahunter"));
    // The unlock time has to come back as the very same double after its trip through text.
    EXPECT_EQ(other->GetAchievement("mechahunter")->DateTimeUnlocked, platform->GetAchievement("mechahunter")->DateTimeUnlocked);
}

// A value in the file wins over the table's, as the maximum of 70 does. Members the store does not
// know, such as Points, do not stop the load. A record missing from the table is added and takes
// part in its group.
TEST_F(AchievementStoreTest, StoredFieldsOverrideTheTableAndUnknownKeysAreKept) {
    WriteCompressed(PlatformAPI::AchievementsFile,
                    R"({"allrelics":{"Key":"allrelics","MaximumValue":70,"Progress":65.0,"Points":3,"Colour":"red"},)"
                    R"("oldthing":{"Key":"oldthing","Group":"NumEnemiesDefeated","Progress":2,"MaximumValue":5}})");
    ASSERT_EQ(platform->LoadFromFile(), ErrorCode::Ok);
    EXPECT_EQ(log.Count("Achievement 'oldthing' in file was not created locally!"), 1);
    const AchievementPtr relics = platform->GetAchievement("allrelics");
    EXPECT_EQ(relics->MaximumValue, 70.0);
    EXPECT_EQ(relics->Progress(), 65);
    EXPECT_FALSE(relics->Achieved()); // 65 of 70: the table's 61 no longer counts

    const AchievementPtr extra = platform->GetAchievement("oldthing");
    ASSERT_NE(extra, nullptr);
    // The 42 records of the table and the one that exists in the file alone.
    EXPECT_EQ(platform->Achievements.size(), 43u);
    events.clear();
    platform->IncrementAchievementGroup("NumEnemiesDefeated");
    EXPECT_EQ(extra->Progress(), 3);
    // The extra record counts from 2 to 3 with its group, yet its progress does not reach the
    // platform's signal as the table's records do.
    EXPECT_EQ(std::count(events.begin(), events.end(), "Progressed oldthing"), 0);

    ASSERT_EQ(platform->SaveToFile(), ErrorCode::Ok);
    const auto stored = nlohmann::ordered_json::parse(ReadCompressed(PlatformAPI::AchievementsFile));
    EXPECT_EQ(stored.size(), 43u);
    EXPECT_EQ(stored["oldthing"]["Progress"], 3.0);
    // The file listed allrelics first, but saving goes by the table's order again.
    EXPECT_EQ(stored.items().begin().key(), "1000enemies");
}

TEST_F(AchievementStoreTest, AnEmptyFileIsDeletedAndReportedCorruptAndStartUpRestoresTheBackup) {
    // A good backup from an earlier write, then an empty file (as a cut write leaves one).
    platform->LoadFromFile();
    platform->SetAchievementValue("allboons", 12);
    ASSERT_EQ(platform->SaveToFile(), ErrorCode::Ok);
    // Copied by hand, because the single save above had no earlier file to back up.
    ASSERT_EQ(FileSystem::Copy(PlatformAPI::AchievementsFile, PlatformAPI::AchievementsBackupFile), ErrorCode::Ok);
    for (const bool zeroBytes : {true, false}) {
        SCOPED_TRACE(zeroBytes ? "zero bytes" : "empty content");
        // Two kinds of emptiness are treated alike: a file without a byte, and a proper container
        // with nothing inside. The restore in the first round puts the file back, and the second
        // round overwrites it.
        if (zeroBytes) ASSERT_EQ(FileSystem::WriteBytes(PlatformAPI::AchievementsFile, {}), ErrorCode::Ok);
        else WriteCompressed(PlatformAPI::AchievementsFile, "");

        const auto other = Fresh();
        // The load itself deletes the empty file. The restore is a separate step that the caller
        // takes after asking whether it can be done.
        EXPECT_EQ(other->LoadFromFile(), ErrorCode::FileCorrupt);
        EXPECT_FALSE(FileSystem::Exists(PlatformAPI::AchievementsFile));
        EXPECT_GE(log.Count("Deleted the empty achievement file"), 1);
        ASSERT_TRUE(other->CanRestoreAchievementsFromBackup());
        ASSERT_EQ(other->RestoreAchievementsFromBackup(), ErrorCode::Ok);
        EXPECT_EQ(other->GetAchievement("allboons")->Progress(), 12);
        EXPECT_TRUE(FileSystem::Exists(PlatformAPI::AchievementsFile));
    }
}

TEST_F(AchievementStoreTest, DamagedTextIsReportedCorruptAndLeftInPlaceWithNothingApplied) {
    // Three of these texts are valid JSON and are still refused, since the store wants an object
    // with at least one record. The broken one names a progress of 5 before it breaks off, so the
    // 0 checked below shows that no part of it was applied.
    for (const std::string text : {"{}", "[1,2]", R"({"allrelics":{"Progress":5}, oops)", "\"text\""}) {
        SCOPED_TRACE(text);
        WriteCompressed(PlatformAPI::AchievementsFile, text);
        const auto other = Fresh();
        EXPECT_EQ(other->LoadFromFile(), ErrorCode::FileCorrupt);
        // Unlike an empty file, damaged text still has content, so it is kept.
        EXPECT_TRUE(FileSystem::Exists(PlatformAPI::AchievementsFile));
        EXPECT_EQ(other->GetAchievement("allrelics")->Progress(), 0);
    }
    // Not the compressed container at all.
    ASSERT_EQ(FileSystem::WriteBytes(PlatformAPI::AchievementsFile, Bytes("{\"allrelics\":{}}")), ErrorCode::Ok);
    EXPECT_EQ(Fresh()->LoadFromFile(), ErrorCode::FileCorrupt);
    // Without a usable backup there is nothing to restore.
    EXPECT_FALSE(platform->CanRestoreAchievementsFromBackup());
    // The question looks into the backup and not just for its presence: a backup without content
    // and one that is no container both give false.
    WriteCompressed(PlatformAPI::AchievementsBackupFile, "");
    EXPECT_FALSE(platform->CanRestoreAchievementsFromBackup());
    ASSERT_EQ(FileSystem::WriteBytes(PlatformAPI::AchievementsBackupFile, Bytes("junk")), ErrorCode::Ok);
    EXPECT_FALSE(platform->CanRestoreAchievementsFromBackup());
    EXPECT_GE(log.Count("Could not open "), 1);
}

// Saving unloaded records would write table defaults over the player's progress. The store
// therefore answers Unavailable and touches neither the file nor the backup, and the 20 carriages
// of the earlier run survive the shutdown.
TEST_F(AchievementStoreTest, AStoreThatWasNeverLoadedDoesNotReplaceTheFile) {
    const auto earlier = Fresh();
    earlier->LoadFromFile();
    earlier->SetAchievementValue("allcarriages", 20);
    ASSERT_EQ(earlier->SaveToFile(), ErrorCode::Ok);

    // Start-up skipped the load (a back-end whose initialisation failed), then the game shuts down.
    platform->Shutdown();
    EXPECT_EQ(platform->SaveToFile(), ErrorCode::Unavailable);
    EXPECT_FALSE(FileSystem::Exists(PlatformAPI::AchievementsBackupFile));
    EXPECT_EQ(Fresh()->LoadFromFile(), ErrorCode::Ok);
    const auto check = Fresh();
    check->LoadFromFile();
    EXPECT_EQ(check->GetAchievement("allcarriages")->Progress(), 20);
}

// Converting a double outside the integer's range is undefined in C++, so the limits have to be
// handled before the cast. 9223372036854775808.0 is 2^63, one more than the largest value, and
// gives the maximum. NaN gives 0, and fractions are cut toward zero, so -2.9 becomes -2.
TEST_F(AchievementStoreTest, ProgressAsAnIntegerTruncatesAndSaturates) {
    struct Case {
        double stored;
        std::int64_t expected;
    };
    const Case cases[] = {{2.9, 2},
                          {-2.9, -2},
                          {1e300, std::numeric_limits<std::int64_t>::max()},
                          {9223372036854775808.0, std::numeric_limits<std::int64_t>::max()},
                          {-1e300, std::numeric_limits<std::int64_t>::min()},
                          {std::numeric_limits<double>::quiet_NaN(), 0},
                          {std::numeric_limits<double>::infinity(), std::numeric_limits<std::int64_t>::max()}};
    const AchievementPtr a = platform->GetAchievement("allrelics");
    for (const Case& c : cases) {
        a->SetStoredProgress(c.stored);
        EXPECT_EQ(a->Progress(), c.expected) << c.stored;
    }
    // A level award on a record stored far past any level is skipped, not overflowed.
    Global::Meta().Level = 10;
    platform->GetAchievement("level10")->SetStoredProgress(1e300);
    EXPECT_EQ(platform->IncrementAchievementGroup("PlayerLevel", 1), ErrorCode::Ok);
    EXPECT_EQ(platform->GetAchievement("level10")->ProgressF(), 1e300);
}

// Before replacing the file, a save checks that the old one is worth keeping. The save itself
// still succeeds, so each round ends with a good file and the next round damages it anew.
TEST_F(AchievementStoreTest, ADamagedFileNeverReplacesAGoodBackup) {
    LogCapture log;
    platform->LoadFromFile();
    platform->SetAchievementValue("allboons", 3);
    ASSERT_EQ(platform->SaveToFile(), ErrorCode::Ok);
    ASSERT_EQ(platform->SaveToFile(), ErrorCode::Ok); // the backup now holds allboons 3
    for (const int damage : {0, 1, 2, 3}) {
        SCOPED_TRACE(damage);
        // The four kinds of damage are no bytes at all, bytes that are no container, an object
        // without records, and JSON that is cut off.
        if (damage == 0) FileSystem::WriteBytes(PlatformAPI::AchievementsFile, {});
        if (damage == 1) FileSystem::WriteBytes(PlatformAPI::AchievementsFile, Bytes("junk"));
        if (damage == 2) WriteCompressed(PlatformAPI::AchievementsFile, "{}");
        if (damage == 3) WriteCompressed(PlatformAPI::AchievementsFile, R"({"allboons":{"Progr)");
        ASSERT_EQ(platform->SaveToFile(), ErrorCode::Ok);
        EXPECT_EQ(nlohmann::ordered_json::parse(ReadCompressed(PlatformAPI::AchievementsBackupFile))["allboons"]["Progress"], 3.0);
    }
    // Each refusal says why, and none of them reports success.
    EXPECT_EQ(log.Count("Not backing up"), 4);
    EXPECT_EQ(log.Count("(OK)"), 0);
}

// Resetting clears progress and flag but leaves the unlock time. It writes the file on its own: no
// save follows here, and no load came before, yet a second platform can read the result.
TEST_F(AchievementStoreTest, ResettingClearsProgressAndFlagsKeepsUnlockTimesAndWrites) {
    platform->SetAchieved("flameturret");
    const double when = platform->GetAchievement("flameturret")->DateTimeUnlocked;
    platform->SetAchievementValue("allrelics", 9);
    EXPECT_EQ(platform->ResetAchievements(), ErrorCode::Ok);
    EXPECT_FALSE(platform->IsAchieved("flameturret"));
    EXPECT_EQ(platform->GetAchievement("flameturret")->DateTimeUnlocked, when);
    EXPECT_EQ(platform->GetAchievement("allrelics")->Progress(), 0);
    const auto other = Fresh();
    ASSERT_EQ(other->LoadFromFile(), ErrorCode::Ok);
    EXPECT_FALSE(other->IsAchieved("flameturret"));
}

// Looking up a text that has no translation returns its key, so a name that still begins with the
// key's prefix means the entry is missing.
TEST_F(AchievementStoreTest, EveryAchievementHasAnEnglishNameAndDescription) {
    for (const AchievementPtr& a : platform->Achievements) {
        SCOPED_TRACE(a->Key);
        EXPECT_FALSE(a->DisplayName().starts_with("ACHIEVEMENT_NAME_"));
        EXPECT_FALSE(a->Description().starts_with("ACHIEVEMENT_DESC_"));
    }
}

TEST_F(AchievementStoreTest, TheQueueAppliesAllOldestFirstOrTheNewestGroupAwardAlone) {
    // Level increments stop at the profile's level, so it is set well above the 3 levels this test
    // awards.
    Global::Meta().Level = 20;
    DelayedAchievementDisplay::Queue queue = {DelayedAchievementDisplay::FromAchievementGroup("PlayerLevel", 1),
                                              DelayedAchievementDisplay::FromJSON({{"Key", "electriccoil"}}),
                                              DelayedAchievementDisplay::FromAchievementGroup("PlayerLevel", 2)};
    // Searches from the back: the award of 2 is applied and removed, which takes level10 from 0 to
    // 2. The older award of 1 stays in the queue for ApplyAll, which brings it to 3 and empties
    // the queue.
    EXPECT_TRUE(DelayedAchievementDisplay::ApplyNewestOfGroup(queue, "PlayerLevel"));
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(platform->GetAchievement("level10")->Progress(), 2);
    // With no award for the group in the queue the answer is false.
    EXPECT_FALSE(DelayedAchievementDisplay::ApplyNewestOfGroup(queue, "BossesDefeated"));
    DelayedAchievementDisplay::ApplyAll(queue);
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(platform->GetAchievement("level10")->Progress(), 3);
    EXPECT_TRUE(platform->IsAchieved("electriccoil"));
}
