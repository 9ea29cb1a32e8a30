/*
 * Covers the rules of progress in MetaData without going through damaged files: the level curve,
 * the table of unlocks, special grants, tutorials and delayed awards. Level is derived from EXP,
 * and setting it sets EXP, but neither grants anything until UnlockThingsForCurrentLevel or one of
 * the CheckUnlock methods runs. A grant adds to the unlocked list and queues a pending card, which
 * stays until it is marked as viewed. The catalogue of carriages, the achievements and the
 * tutorial display are reached through MetaData::Links(), so tests set those hooks before the
 * calls that use them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Global/LogCapture.h"
#include "Global/Platform/Achievement.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Platform/PlatformAPITestAccess.h"
#include "Global/ProfileTestSupport.h"

namespace {
using Type = UnlockableType;
using D = Global::Difficulty;

class MetaDataTest : public ProfileTest {};

// Fixes both types to 64 bits, so that int literals compare equal to what GetCurrentLevelProgress
// returns.
std::pair<std::int64_t, std::int64_t> Progress(std::int64_t in, std::int64_t span) { return {in, span}; }

std::vector<std::string> Keys(const std::vector<UnlockableNotification>& list) {
    std::vector<std::string> keys;
    for (const auto& n : list) keys.push_back(n.Key + "@" + std::to_string(n.UnlockLevel));
    return keys;
}
} // namespace

TEST_F(MetaDataTest, LevelFromExperience) {
    // Near 4e17 neighbouring doubles are 64 apart, so 40 x big squared and one less can't be told
    // apart in floating point. The two cases must still give different levels, which a bare square
    // root can't manage.
    constexpr std::int64_t big = 100000007; // 40 * big^2 is far above 2^53
    struct Case {
        std::int64_t exp, level;
    };
    for (const Case& c : {Case{-5, 0}, Case{0, 0}, Case{39, 0}, Case{40, 1}, Case{159, 1}, Case{160, 2}, Case{144000, 60},
                          Case{1000000, 158}, Case{40 * big * big, big}, Case{40 * big * big - 1, big - 1},
                          Case{std::numeric_limits<std::int64_t>::max(), 480191941}}) {
        EXPECT_EQ(MetaData::GetLevelFromExp(c.exp), c.level) << c.exp;
    }
}

TEST_F(MetaDataTest, ExperienceNeededAndProgress) {
    MetaData meta;
    EXPECT_EQ(meta.GetCurrentLevelProgress(), Progress(0, 40));
    EXPECT_EQ(meta.GetExpRequiredForLevel(), 40);
    meta.SetEXP(100);
    // Level 1 runs from 40 to 160, so 100 EXP is 60 into a span of 120.
    EXPECT_EQ(meta.GetCurrentLevelProgress(), Progress(60, 120));
    // Without an argument this is the total for the next level, not the amount still to go.
    EXPECT_EQ(meta.GetExpRequiredForLevel(), 160);
    EXPECT_EQ(meta.GetExpRequiredForLevel(0), 0);
    EXPECT_EQ(meta.GetExpRequiredForLevel(60), 144000);
    // Assigning a level sets EXP to the start of that level: 40 x 30 x 30 = 36,000.
    meta.Level = 30;
    EXPECT_EQ(meta.GetEXP(), 36000);
    EXPECT_EQ(std::int64_t(meta.Level), 30);
}

TEST_F(MetaDataTest, LevelTableRows) {
    MetaData meta;
    const auto& table = meta.UnlockableItems();
    ASSERT_EQ(table.size(), 60u);
    EXPECT_EQ(meta.MaxLevelForUnlockableItems(), 60);
    std::int64_t ticketRows = 0, tickets = 0;
    for (const auto& [level, row] : table) {
        // The map key and the row's own level must agree, since cards and unlocked entries carry
        // the level from the row.
        EXPECT_EQ(row.UnlockLevel, level);
        if (row.Type == Type::Tickets) {
            ++ticketRows;
            tickets += row.Amount;
        }
    }
    EXPECT_EQ(ticketRows, 32);
    // One row of 25 and 31 rows of 50 add up to this.
    EXPECT_EQ(tickets, 1575);
    struct Case {
        std::int64_t level;
        Type type;
        const char* key;
        std::int64_t amount;
        const char* picture;
    };
    // The picture path depends on the type: carriages turn bounty_hunter into BountyHunter.png,
    // while relics, features and power-ups use the key unchanged. Tickets and boons have fixed
    // pictures.
    for (const Case& c : {Case{1, Type::Boons, "BOONS", 1, "Resources/Sprites/UI/Boons.png"},
                          Case{2, Type::Tickets, "TICKETS", 25, "Resources/Sprites/UI/Ticket.png"},
                          Case{3, Type::Carriage, "curse", 1, "Resources/Sprites/Carriages/Curse.png"},
                          Case{6, Type::Feature, "all_in", 1, "Resources/Sprites/Features/all_in.png"},
                          Case{7, Type::PowerUp, "double_damage", 1, "Resources/Sprites/PowerUps/double_damage.png"},
                          Case{13, Type::Tickets, "TICKETS", 50, "Resources/Sprites/UI/Ticket.png"},
                          Case{30, Type::Carriage, "bounty_hunter", 1, "Resources/Sprites/Carriages/BountyHunter.png"},
                          Case{59, Type::Tickets, "TICKETS", 50, "Resources/Sprites/UI/Ticket.png"},
                          Case{60, Type::Relic, "spinning_beams", 1, "Resources/Sprites/Relics/spinning_beams.png"}}) {
        const UnlockableNotification& row = table.at(c.level);
        EXPECT_EQ(row.Type, c.type) << c.level;
        EXPECT_EQ(row.Key, c.key) << c.level;
        EXPECT_EQ(row.Amount, c.amount) << c.level;
        EXPECT_EQ(row.ResourcePath, c.picture) << c.level;
    }
    // These lie outside the level table, with level 0, and are granted by conditions other than a
    // level.
    EXPECT_EQ(Keys(meta.OtherUnlockables()), (std::vector<std::string>{"insane@0", "right_hand@0", "quick_run@0", "impossible@0"}));
}

TEST_F(MetaDataTest, WhatIsLockedOnAFreshProfile) {
    MetaData meta;
    EXPECT_TRUE(meta.IsUnlocked(Type::Carriage, "machine_gun"));
    EXPECT_TRUE(meta.IsUnlocked(Type::Carriage, "sniper", true));
    EXPECT_FALSE(meta.IsUnlocked(Type::Carriage, "curse"));
    EXPECT_FALSE(meta.IsRelicUnlocked("right_hand"));
    EXPECT_FALSE(meta.IsFeatureUnlocked(MetaData::Feature_Insane));
    EXPECT_FALSE(meta.IsBoonsMenuUnlocked());
    // A key no table names counts as unlocked: granting it does nothing.
    EXPECT_FALSE(meta.Unlock(UnlockableNotification::FromCarriage("machine_gun")));
    EXPECT_TRUE(meta.UnlockedItems().empty());

    meta.Level = 3;
    meta.UnlockThingsForCurrentLevel();
    EXPECT_TRUE(meta.IsUnlocked(Type::Carriage, "curse"));
    EXPECT_TRUE(meta.IsBoonsMenuUnlocked());
    // cannon_napalm is the row of level 4, one above the current level.
    EXPECT_FALSE(meta.IsRelicUnlocked("cannon_napalm"));
    ASSERT_TRUE(meta.GetUnlockedItem(Type::Carriage, "curse"));
    EXPECT_TRUE(meta.GetUnlockedItem(Type::Carriage, "curse")->IsUnlocked());

    // A second grant of the same thing is refused; passing true forces it and leaves a duplicate.
    // That is the fourth entry, after the rows of levels 1 to 3.
    EXPECT_FALSE(meta.Unlock(UnlockableNotification::FromCarriage("curse", 3)));
    EXPECT_TRUE(meta.Unlock(UnlockableNotification::FromCarriage("curse", 3), true));
    EXPECT_EQ(meta.UnlockedItems().size(), 4u);
}

TEST_F(MetaDataTest, LevelGrantsComeOnceAndCatchUp) {
    MetaData meta;
    meta.Level = 12;
    meta.UnlockThingsForCurrentLevel();
    const std::int64_t tickets = meta.GetTickets();
    EXPECT_EQ(tickets, 25); // only level 2 is a ticket row up to 12
    const std::size_t pending = meta.GetPendingUnlockableNotifications().size();

    meta.Level = 13;
    meta.UnlockThingsForCurrentLevel();
    EXPECT_EQ(meta.GetTickets(), tickets + 50);
    ASSERT_EQ(meta.GetPendingUnlockableNotifications().size(), pending + 1);
    EXPECT_EQ(meta.GetPendingUnlockableNotifications().back().UnlockLevel, 13);
    // A repeated call at the same level adds neither tickets nor a card.
    meta.UnlockThingsForCurrentLevel();
    EXPECT_EQ(meta.GetTickets(), tickets + 50);
    EXPECT_EQ(meta.GetPendingUnlockableNotifications().size(), pending + 1);

    // A row missing from the unlocked list (here: never granted, level 4 passed long ago) is
    // granted at the next call, with its card.
    MetaData late;
    late.Level = 20;
    // The argument caps the grants at level 3 although the player is at 20, which leaves a gap
    // from level 4 on.
    late.UnlockThingsForCurrentLevel(3);
    EXPECT_FALSE(late.IsRelicUnlocked("cannon_napalm"));
    late.UnlockThingsForCurrentLevel();
    EXPECT_TRUE(late.IsRelicUnlocked("cannon_napalm"));
    EXPECT_EQ(late.GetTickets(), 25 + 4 * 50); // levels 2, 13, 16, 18, 19
}

TEST_F(MetaDataTest, ViewingAPendingCardTwice) {
    MetaData meta;
    meta.Level = 1;
    meta.UnlockThingsForCurrentLevel();
    // A copy, not a reference: marking the card as viewed takes it out of the list, and the second
    // call below still needs it.
    const auto pending = meta.GetPendingUnlockableNotifications();
    ASSERT_EQ(pending.size(), 1u);
    meta.MarkUnlockableNotificationAsViewed(pending[0]);
    // The second viewing finds nothing pending and must not add the item to the unlocked list
    // again.
    meta.MarkUnlockableNotificationAsViewed(pending[0]);
    EXPECT_TRUE(meta.GetPendingUnlockableNotifications().empty());
    EXPECT_EQ(meta.UnlockedItems().size(), 1u);
    // A display-only record never enters the unlocked list.
    meta.MarkUnlockableNotificationAsViewed(UnlockableNotification::FromTickets(100, -1));
    EXPECT_EQ(meta.UnlockedItems().size(), 1u);
}

TEST_F(MetaDataTest, RightHandRelicNeedsEveryKindAtLevelFour) {
    MetaData::Links().CarriageKinds = [] {
        // The flag marks a kind obtained by merging. It is left out of the count, so laser and
        // curse are all that is needed.
        return std::vector<MetaData::CarriageKind>{{"laser", false}, {"curse", false}, {"merged_only", true}};
    };
    MetaData meta;
    meta.Level = 7;
    meta.SetHighestLevelOfCarriage("laser", 4);
    meta.SetHighestLevelOfCarriage("curse", 3);
    // Only laser has reached level 4; curse at 3 doesn't count yet.
    EXPECT_EQ(meta.GetRightHandManUnlockProgress(), 1);
    EXPECT_FALSE(meta.IsRequirementMetToUnlockRightHandRelic());
    meta.CheckUnlockRightHandMan();
    EXPECT_FALSE(meta.IsRelicUnlocked("right_hand"));

    meta.SetHighestLevelOfCarriage("curse", 4); // the merge-only kind does not count
    EXPECT_EQ(meta.GetRightHandManUnlockProgress(), 2);
    meta.CheckUnlockRightHandMan();
    ASSERT_TRUE(meta.GetUnlockedItem(Type::Relic, "right_hand"));
    // The entry records the player's level at the time of the grant, 7, not the 0 the relic is
    // listed with.
    EXPECT_EQ(meta.GetUnlockedItem(Type::Relic, "right_hand")->UnlockLevel, 7);
    meta.CheckUnlockRightHandMan();
    EXPECT_EQ(meta.UnlockedItems().size(), 1u);

    // Without a catalogue nothing can be counted, so nothing is granted.
    MetaData::Links().CarriageKinds = nullptr;
    MetaData bare;
    bare.CheckUnlockRightHandMan();
    EXPECT_FALSE(bare.IsRelicUnlocked("right_hand"));
}

TEST_F(MetaDataTest, CarriageLevelsRaiseTheSelectedRecord) {
    MetaData meta;
    meta.LastSelectedGameSettings.SetSelectedDifficulty(D::Hard);
    meta.SetHighestLevelOfCarriage("laser", 3);
    // The star record goes to the difficulty selected in the menu, unlike a recorded run, which is
    // filed under its own.
    EXPECT_EQ(meta.Records().at(D::Hard).HighestStarLevel, 3);
    EXPECT_EQ(meta.Records().at(D::Easy).HighestStarLevel, 0);
    EXPECT_TRUE(meta.IsCarriageSeen("laser"));
    EXPECT_FALSE(meta.IsCarriageSeen("curse"));
    ASSERT_EQ(meta.Save(), ErrorCode::Ok);
    // A lower level is ignored and doesn't mark the profile as changed either.
    meta.SetHighestLevelOfCarriage("laser", 2);
    EXPECT_EQ(meta.GetHighestLevelOfCarriage("laser"), 3);
    EXPECT_FALSE(meta.HasChanges());
}

TEST_F(MetaDataTest, DifficultiesUnlockOneAtATime) {
    MetaData meta;
    meta.CheckUnlockDifficulties(); // no platform layer: nothing
    EXPECT_FALSE(meta.IsFeatureUnlocked(MetaData::Feature_Insane));

    MetaData::Links().IsPlatformInstalled = [] { return true; };
    // Both achievements are held from the start, so the order of the two unlocks comes from the
    // method alone, one per call.
    MetaData::Links().IsAchieved = [](const std::string& key) { return key == "superbosshardpriest" || key == "superbossinsane"; };
    meta.CheckUnlockDifficulties();
    EXPECT_TRUE(meta.IsFeatureUnlocked(MetaData::Feature_Insane));
    EXPECT_FALSE(meta.IsFeatureUnlocked(MetaData::Feature_Impossible));
    meta.CheckUnlockDifficulties();
    EXPECT_TRUE(meta.IsFeatureUnlocked(MetaData::Feature_Impossible));
    meta.CheckUnlockDifficulties();
    // The third call adds nothing more, and the cards keep the order of the grants.
    EXPECT_EQ(Keys(meta.GetPendingUnlockableNotifications()), (std::vector<std::string>{"insane@0", "impossible@0"}));
}

TEST_F(MetaDataTest, TutorialsShowOnceUnlessAsked) {
    std::vector<std::string> shown;
    MetaData::Links().ShowTutorial = [&](const std::string& key) { shown.push_back(key); };
    MetaData meta;
    meta.ShowTutorial("TUTORIAL_GEM");
    // Already seen, so it isn't shown again. Passing false below ignores the seen mark and shows
    // it a second time.
    meta.ShowTutorial("TUTORIAL_GEM");
    meta.ShowTutorial("TUTORIAL_GEM", false);
    LogCapture log;
    // An unknown key is logged and doesn't reach the display.
    meta.ShowTutorial("TUTORIAL_NOPE");
    EXPECT_EQ(shown, (std::vector<std::string>{"TUTORIAL_GEM", "TUTORIAL_GEM"}));
    EXPECT_TRUE(meta.Tutorials().at("TUTORIAL_GEM"));
    EXPECT_EQ(log.Count("Bad tutorial key: TUTORIAL_NOPE"), 1);
    meta.MarkAllTutorialsAsNotSeen();
    EXPECT_FALSE(meta.Tutorials().at("TUTORIAL_GEM"));
}

TEST_F(MetaDataTest, DelayedAwardsWaitForThePlatform) {
    // The run must be recorded with no platform present, so that its awards are held back.
    PlatformAPITestAccess::Uninstall();
    // Looks the platform up at each call, so installing one later takes effect without setting the
    // hook again.
    MetaData::Links().IsPlatformInstalled = [] { return PlatformAPI::Instance() != nullptr; };
    MetaData meta;
    // 170 EXP, just past the 160 of level 2.
    GameStats run = RunWorth(1700); // levels 1 and 2: two awards
    meta.RecordSession(run);
    ASSERT_EQ(meta.DelayShowAchievement().size(), 2u);
    EXPECT_EQ(meta.DelayShowAchievement()[0]->Key, "PlayerLevel");
    meta.ShowAllDelayedAchievements(); // no achievement store yet: they wait
    EXPECT_EQ(meta.DelayShowAchievement().size(), 2u);

    PlatformAPI* platform = PlatformAPI::SetPlatformAPI(std::make_unique<PlatformAPI>());
    ASSERT_TRUE(platform);
    platform->Initialize();
    // A reference into the platform's own data, valid as long as that platform stays installed; it
    // is last read before the uninstall at the end.
    const std::vector<std::shared_ptr<Achievement>>& members = platform->AchievementGroups.at("PlayerLevel");
    ASSERT_FALSE(members.empty());
    EXPECT_TRUE(meta.ShowOneDelayedAchievementInGroup("PlayerLevel"));
    // Nothing waits in this group, so nothing is shown and the other award stays queued.
    EXPECT_FALSE(meta.ShowOneDelayedAchievementInGroup("EnemiesKilled"));
    EXPECT_EQ(meta.DelayShowAchievement().size(), 1u);
    // Clears the change mark, so the check below shows that handing over the last award sets it
    // again.
    ASSERT_EQ(meta.Save(), ErrorCode::Ok);
    meta.ShowAllDelayedAchievements();
    EXPECT_TRUE(meta.DelayShowAchievement().empty());
    EXPECT_TRUE(meta.HasChanges());
    EXPECT_EQ(members.front()->Progress(), 2); // the game's level (5) lets both steps through
    // The platform is reached through a static instance, so without this it could carry over into
    // later tests.
    PlatformAPITestAccess::Uninstall();
}
