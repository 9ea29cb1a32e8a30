// Source keys are interned: one id per distinct text for the life of the process, with the
// base key's id beside it, so the intake compares integers.
#include <gtest/gtest.h>

#include <string>

#include "GameObjects/Creatures/DamageSourceKey.h"

TEST(DamageSourceKey, OneIdPerTextAndTheBaseIsTheTextBeforeTheFirstColon) {
    const DamageSourceKey gun("machine_gun");
    EXPECT_EQ(DamageSourceKey(std::string("machine_gun")), gun);
    EXPECT_NE(DamageSourceKey("sniper"), gun);
    EXPECT_EQ(gun.Base(), gun);
    EXPECT_EQ(gun.Text(), "machine_gun");
    struct Case {
        const char* key;
        const char* base;
    };
    for (const Case& k : {Case{"<relic:thorns>", "<relic"}, Case{"<relic:phoenix_feather>", "<relic"}, Case{"a:b:c", "a"},
                          Case{":x", ""}, Case{"<bleed>", "<bleed>"}}) {
        const DamageSourceKey key(k.key);
        EXPECT_EQ(key.Text(), k.key);
        EXPECT_EQ(key.Base().Text(), k.base) << k.key;
        EXPECT_EQ(key.Base(), DamageSourceKey(k.base)) << k.key;
    }
    EXPECT_EQ(DamageSourceKey("<relic:thorns>").Base(), DamageSourceKey("<relic:phoenix_feather>").Base());
    EXPECT_TRUE(DamageSourceKey().IsEmpty());
    EXPECT_EQ(DamageSourceKey(""), DamageSourceKey());
    EXPECT_EQ(DamageSourceKey(static_cast<const char*>(nullptr)), DamageSourceKey());
    EXPECT_EQ(DamageSourceKey::Train().Text(), "train");
    EXPECT_EQ(DamageSourceKey::Bleed().Text(), "<bleed>");
    // Seen texts are not stored again.
    const std::size_t count = DamageSourceKey::Count();
    for (int i = 0; i < 100; ++i) (void)DamageSourceKey("machine_gun");
    EXPECT_EQ(DamageSourceKey::Count(), count);
}
