/*
 * Checks how unlock records are built, written out, read back and labelled. A record starts in one
 * of the From... factories, which settle its type, key, level and picture, and then passes through
 * ToJSON and FromJSON or, for a list, FromJSONArray. Keys that cannot be resolved turn into a
 * ticket reward, and list entries that cannot be understood are dropped. LogCapture lets the tests
 * count the messages those fallbacks write.
 */
#include <gtest/gtest.h>

#include <string>

#include "Global/LogCapture.h"
#include "Global/ProfileTestSupport.h"

namespace {
using Type = UnlockableType;
class UnlockableNotificationTest : public ProfileTest {};
} // namespace

TEST_F(UnlockableNotificationTest, Constructors) {
    struct Case {
        UnlockableNotification n;
        Type type;
        const char* key;
        std::int64_t level;
        const char* picture;
    };
    using U = UnlockableNotification;
    // The second row leaves the level out and expects 0, so a level is optional for the factory.
    // For tickets the first argument is the amount and the second the level: FromTickets(25, 2)
    // gives level 2 here and amount 25 below.
    for (const Case& c : {Case{U::FromCarriage("bounty_hunter", 30), Type::Carriage, "bounty_hunter", 30,
                               "Resources/Sprites/Carriages/BountyHunter.png"},
                          Case{U::FromCarriage("laser"), Type::Carriage, "laser", 0, "Resources/Sprites/Carriages/Laser.png"},
                          Case{U::FromRelic("cog_wheel", 8), Type::Relic, "cog_wheel", 8, "Resources/Sprites/Relics/cog_wheel.png"},
                          Case{U::FromFeature("speed_3x", 10), Type::Feature, "speed_3x", 10,
                               "Resources/Sprites/Features/speed_3x.png"},
                          Case{U::FromBoonsMenu(1), Type::Boons, "BOONS", 1, "Resources/Sprites/UI/Boons.png"},
                          Case{U::FromTickets(25, 2), Type::Tickets, "TICKETS", 2, "Resources/Sprites/UI/Ticket.png"}}) {
        EXPECT_EQ(c.n.Type, c.type) << c.key;
        EXPECT_EQ(c.n.Key, c.key);
        EXPECT_EQ(c.n.UnlockLevel, c.level) << c.key;
        EXPECT_EQ(c.n.ResourcePath, c.picture);
        EXPECT_FALSE(c.n.IsUnlocked());
    }
    EXPECT_EQ(U::FromTickets(25, 2).Amount, 25);
}

TEST_F(UnlockableNotificationTest, UnknownKeysBecomeFiftyTickets) {
    // The lookup is replaced by one that knows a single key, so the result does not depend on the
    // real power-up list. "triple_gold" fails it and "double_damage" passes.
    MetaData::Links().HasPowerUp = [](const std::string& key) { return key == "double_damage"; };
    LogCapture log;
    const UnlockableNotification bad = UnlockableNotification::FromPowerUp("triple_gold", 7);
    EXPECT_EQ(bad.Type, Type::Tickets);
    EXPECT_EQ(bad.Amount, 50);
    // The fallback replaces type and amount but keeps the level that was asked for, so the reward
    // still belongs to level 7.
    EXPECT_EQ(bad.UnlockLevel, 7);
    EXPECT_EQ(log.Count("Power-up 'triple_gold' not found! (level=7)"), 1);
    EXPECT_EQ(UnlockableNotification::FromPowerUp("double_damage", 7).Type, Type::PowerUp);
    EXPECT_EQ(UnlockableNotification::FromFeature("flying").Type, Type::Tickets);
}

TEST_F(UnlockableNotificationTest, StoredForm) {
    UnlockableNotification n = UnlockableNotification::FromRelic("frenzy", 17);
    // A quarter second has an exact binary form, so the value survives the text round trip and
    // records can be compared with plain equality.
    n.UnlockedDateTime = 1700000000.25;
    // The whole text is compared, which pins the order of the fields and the numeric type code as
    // well as the values.
    EXPECT_EQ(n.ToJSON().dump(),
              R"({"Key":"frenzy","Type":2,"ResourcePath":"Resources/Sprites/Relics/frenzy.png","Amount":1,"UnlockLevel":17,"UnlockedDateTime":1700000000.25})");
    EXPECT_EQ(UnlockableNotification::FromJSON(n.ToJSON()), n);
    EXPECT_EQ(n.ToString(), "UnlockableNotification[key=frenzy, type=2, res_path=Resources/Sprites/Relics/frenzy.png, "
                            "amount=1, level=17, datetime=1700000000.250000]");

    // With no fields at all a record is still returned, filled with defaults: tickets, amount 1,
    // level 0, not unlocked.
    const auto empty = UnlockableNotification::FromJSON(nlohmann::ordered_json::object());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Type, Type::Tickets);
    EXPECT_EQ(empty->Amount, 1);
    EXPECT_EQ(empty->UnlockLevel, 0);
    EXPECT_FALSE(empty->IsUnlocked());
}

TEST_F(UnlockableNotificationTest, DamagedRecordsAreCheckedOnReading) {
    LogCapture log;
    const auto list = UnlockableNotification::FromJSONArray(nlohmann::ordered_json::parse(R"([
        {"Key": "laser", "Type": 1, "ResourcePath": "../../secrets.png"},
        {"Key": "laser", "Type": 1, "ResourcePath": "Resources/Sprites/../../x.png"},
        {"Key": "frenzy", "Type": 2, "ResourcePath": "Resources/Sprites/Relics/frenzy_old.png"},
        {"Key": "odd", "Type": 9},
        {"Key": "odd", "Type": -1},
        "not a record"
    ])"));
    // Six entries go in and three come out. Types 9 and -1 are dropped with a log line each; the
    // plain string is dropped too but does not count as an unknown type.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].ResourcePath, "Resources/Sprites/Carriages/Laser.png");
    // This path starts with the right folder but climbs out of it with "..", so a check of the
    // prefix alone would accept it. The picture is worked out again from the key.
    EXPECT_EQ(list[1].ResourcePath, "Resources/Sprites/Carriages/Laser.png");
    EXPECT_EQ(list[2].ResourcePath, "Resources/Sprites/Relics/frenzy_old.png"); // the stored picture is used
    EXPECT_EQ(log.Count("Unlock record with unknown type"), 2);
}

TEST_F(UnlockableNotificationTest, TypeLabels) {
    EXPECT_EQ(UnlockableNotification::GetTypeDisplayString(Type::Boons), UnlockableNotification::GetTypeDisplayString(Type::Feature));
    EXPECT_EQ(UnlockableNotification::GetTypeDisplayString(Type::Tickets), "???");
    EXPECT_EQ(UnlockableNotification::GetTypeDisplayString(Type::Carriage), "Carriage");
    UnlockableNotification n;
    // Any fraction of a second must count as unlocked; a check that cut the time to whole seconds
    // would read 0.001 as locked.
    n.UnlockedDateTime = 0.001;
    EXPECT_TRUE(n.IsUnlocked());
}
