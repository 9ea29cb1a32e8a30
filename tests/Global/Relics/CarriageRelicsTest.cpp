// The six carriage relics outside a match: the values they keep at their held count (followed up
// and down through the relic bar's stacking), what a loaded record rebuilds, and their
// descriptions through test templates that list each kind's placeholders, with the preview of
// the next stack the choice dialog shows.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <typeinfo>
#include <vector>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/Translation/TranslationServer.h"
#include "Global/Relics/CannonNapalmRelic.h"
#include "Global/Relics/MineMasterRelic.h"
#include "Global/Relics/RelicDb.h"
#include "Global/Relics/RustyBladesRelic.h"
#include "Global/Relics/ShrapnelRelic.h"
#include "Global/Relics/SpinningBeamsRelic.h"
#include "Support/HeldRelics.h"
#include "Support/TestTexts.h"
#include "Util/NumberFormat.h"

namespace {

// Checks the numbers and texts of the carriage relics without running a match. The value tests
// hold relics in a small relic bar, add and remove copies, and read the fields and static getters
// after each change, or pass a record through a writer and a reader. The text tests work on the
// database's templates and pass count and preview as arguments, so no relic has to be held. They
// replace the translations with bare placeholder lists, which lets a row state the exact text
// expected.
TEST(CarriageRelicValues, MineMasterFollowsItsCountUpAndDown) {
    struct Row {
        std::int64_t count, mines;
        double cooldown;
        std::int64_t extra;
    };
    // Each stack adds 8 mines and one extra explosion and takes 5 s off the period. The period
    // stops at 5 s: six stacks reach it with 30 - 25, and the seventh, which would make it 0,
    // leaves it there.
    const std::vector<Row> rows = {{1, 8, 30.0, 0},  {2, 16, 25.0, 1}, {3, 24, 20.0, 2}, {4, 32, 15.0, 3},
                                   {5, 40, 10.0, 4}, {6, 48, 5.0, 5},  {7, 56, 5.0, 6}};
    HeldRelics held;
    // A fatal assertion in here leaves the lambda but not the test, so the later rows still run.
    // The relic is looked up anew in every call.
    const auto check = [&](const Row& row) {
        SCOPED_TRACE(row.count);
        auto* relic = dynamic_cast<MineMasterRelic*>(held.bar.GetRelicByKey(MineMasterRelic::Key));
        ASSERT_NE(relic, nullptr);
        ASSERT_EQ(relic->Count, row.count);
        EXPECT_EQ(relic->NumberOfMinesFired, row.mines);
        EXPECT_DOUBLE_EQ(relic->LayMinesEverySeconds, row.cooldown);
        EXPECT_EQ(relic->NumberOfExplosions, row.extra);
        // The static getter has to follow the held relic, on the way down as well.
        EXPECT_EQ(MineMasterRelic::HeldNumberOfExplosions(), row.extra);
        // Checked before the loop, which would accept a table that is too short or left over from
        // another count. With 16 mines, entry 4 has to be a quarter turn.
        ASSERT_EQ(relic->PrecomputedAnglesToFireAt.size(), static_cast<std::size_t>(row.mines));
        for (std::size_t i = 0; i < relic->PrecomputedAnglesToFireAt.size(); ++i)
            EXPECT_NEAR(relic->PrecomputedAnglesToFireAt[i], 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(row.mines), 1e-12);
    };
    // With no relic held the getter answers 0, so no extra explosions are added.
    EXPECT_EQ(MineMasterRelic::HeldNumberOfExplosions(), 0);
    for (const Row& row : rows) {
        ASSERT_TRUE(held.Hold(MineMasterRelic::Key));
        check(row);
    }
    // Starts one row before the last, because the first removal goes from seven stacks to six. It
    // ends at one stack, so the relic itself is never taken away.
    for (auto row = rows.rbegin() + 1; row != rows.rend(); ++row) {
        ASSERT_NE(held.bar.RemoveRelic(MineMasterRelic::Key, 1), nullptr);
        check(*row);
    }
}

TEST(CarriageRelicValues, SharpenedBladesFollowItsCount) {
    struct Row {
        std::int64_t blades, bleeds;
        double period;
    };
    HeldRelics held;
    std::int64_t count = 0;
    // Every stack adds 3 bleeds. The period halves from 2 to 1 to 0.5 s and then stays there, so
    // the fourth and fifth stacks bring more bleeds and blades but no faster volleys.
    for (const Row& row : {Row{1, 3, 2.0}, Row{2, 6, 1.0}, Row{3, 9, 0.5}, Row{4, 12, 0.5}, Row{5, 15, 0.5}}) {
        SCOPED_TRACE(++count);
        ASSERT_TRUE(held.Hold(RustyBladesRelic::Key));
        const auto* relic = dynamic_cast<const RustyBladesRelic*>(held.bar.GetRelicByKey(RustyBladesRelic::Key));
        ASSERT_NE(relic, nullptr);
        EXPECT_EQ(relic->NumberOfBladesFired, row.blades);
        EXPECT_EQ(relic->NumberOfBleedsApplied, row.bleeds);
        EXPECT_DOUBLE_EQ(relic->BladeAttackSpeed, row.period);
    }
    // The rows above end at the highest count the relic allows; raising that limit calls for
    // further rows.
    EXPECT_EQ(RelicDb::GetTemplate(RustyBladesRelic::Key)->MaxCount, 5);
}

TEST(CarriageRelicValues, CannonNapalmGrowsFromItsFirstStackAndIsNeutralWithoutIt) {
    HeldRelics held;
    // Exactly zero without the relic, so whoever adds these values to its own is left unchanged.
    EXPECT_EQ(CannonNapalmRelic::GetAreaOfEffect(), 0.0);
    EXPECT_EQ(CannonNapalmRelic::GetDamagePerTick(), 0.0);
    ASSERT_TRUE(held.Hold(CannonNapalmRelic::Key));
    EXPECT_DOUBLE_EQ(CannonNapalmRelic::GetAreaOfEffect(), 200.0);
    // The first stack gives 0.35 and the second adds 0.10. The tolerance absorbs the rounding of
    // such sums, which are not exact in binary.
    EXPECT_NEAR(CannonNapalmRelic::GetDamagePerTick(), 0.35, 1e-12);
    ASSERT_TRUE(held.Hold(CannonNapalmRelic::Key));
    EXPECT_DOUBLE_EQ(CannonNapalmRelic::GetAreaOfEffect(), 250.0);
    EXPECT_NEAR(CannonNapalmRelic::GetDamagePerTick(), 0.45, 1e-12);
}

TEST(CarriageRelicValues, ShrapnelKeepsItsValuesAndALoadedRecordRebuildsThem) {
    HeldRelics held;
    EXPECT_FALSE(ShrapnelRelic::IsOwned());
    ASSERT_TRUE(held.Hold(ShrapnelRelic::Key));
    EXPECT_TRUE(ShrapnelRelic::IsOwned());
    const auto* relic = dynamic_cast<const ShrapnelRelic*>(held.bar.GetRelicByKey(ShrapnelRelic::Key));
    ASSERT_NE(relic, nullptr);
    EXPECT_EQ(relic->Burns, 1);
    EXPECT_EQ(relic->Bleeds, 5);
    EXPECT_DOUBLE_EQ(relic->AreaOfEffectIncrease, 100.0);

    // A unique relic reaches two stacks only through a record (relic stacking, an old save).
    ShrapnelRelic two;
    // The count is set by hand, past the bar. The record then carries two stacks, and the second
    // object has to arrive at the matching values while it loads.
    two.Count = 2;
    Engine::BinaryWriter writer;
    ASSERT_EQ(two.SaveState(writer), Engine::ErrorCode::Ok);
    ShrapnelRelic loaded;
    Engine::BinaryReader reader(writer.GetBuffer());
    ASSERT_EQ(loaded.LoadState(reader), Engine::ErrorCode::Ok);
    EXPECT_EQ(loaded.Burns, 2);
    EXPECT_EQ(loaded.Bleeds, 10);
    // The second stack adds 50 to the first one's 100, whereas burns and bleeds simply double.
    EXPECT_DOUBLE_EQ(loaded.AreaOfEffectIncrease, 150.0);
}

TEST(CarriageRelicValues, EachKeyBuildsItsOwnKind) {
    for (const char* key : {"cannon_napalm", "midas_touch", "mine_master", "sharpened_blades", "shrapnel", "spinning_beams"}) {
        SCOPED_TRACE(key);
        const std::unique_ptr<Relic> relic = RelicDb::CreateRelicByKey(key);
        ASSERT_NE(relic, nullptr);
        const Relic& made = *relic;
        // typeid on a reference to a polymorphic object gives the type it was built as, so a key
        // that falls back to the base class is caught here.
        EXPECT_NE(typeid(made), typeid(Relic)) << "a plain relic stands for a kind not written yet";
    }
}

// ---- descriptions ----

std::string G(const std::string& value) { return "[color=green]" + value + "[/color]"; }
// Both numbers share one pair of tags: P("8", "16") gives [color=green]8 >> 16[/color].
std::string P(const std::string& now, const std::string& next) { return G(now + " >> " + next); }

TEST(CarriageRelicTexts, EachDescriptionFillsItsPlaceholders) {
    // Numbers are formatted by locale. Fixing it keeps the decimal point in 0.5 and the form of
    // the percentages the same on every machine.
    NumberFormat::SetLocale("en_US");
    TestTexts texts;
    texts.Set("RELIC_DESC_CANNON_NAPALM", "{aoe}|{percent_damage}");
    texts.Set("RELIC_DESC_MIDAS_TOUCH", "{carriage_name}|{scaling}");
    // The prefixes "one:" and "more:" show in the result which of the two templates was chosen.
    texts.Set("RELIC_DESC_MINE_MASTER", "one:{mines}|{cooldown}|{explosions}|{slow}|{slow_duration}");
    texts.Set("RELIC_DESC_MINE_MASTER2", "more:{mines}|{cooldown}|{explosions}|{slow}|{slow_duration}");
    texts.Set("RELIC_DESC_SHARPENED_BLADES", "{blades}|{bleeds}|{cooldown}");
    texts.Set("RELIC_DESC_SHRAPNEL", "{carriage_name}|{burns}|{bleeds}|{aoe}");
    texts.Set("RELIC_DESC_SPINNING_BEAMS", "{carriage_name}|{damage}|{color}");
    // The names are asked for at run time, so the rows do not depend on the wording or colour of a
    // carriage name.
    const std::string midas = Relic::GetCarriageDisplayNameWithRarityColor("midas");
    const std::string grenade = Relic::GetCarriageDisplayNameWithRarityColor("grenade");
    const std::string beam = Relic::GetCarriageDisplayNameWithRarityColor("beam");
    struct Row {
        const char* key;
        std::int64_t count;
        bool preview;
        std::string text;
    };
    const std::vector<Row> rows = {
        {"cannon_napalm", 1, false, G("200") + "|" + G("35%")},
        {"cannon_napalm", 1, true, P("200", "250") + "|" + P("35%", "45%")},
        {"midas_touch", 1, false, midas + "|" + G("500%")},
        // The first stack's own template; an offer of one more always shows the second.
        {"mine_master", 1, false, "one:" + G("8") + "|" + G("30") + "|" + G("0") + "|25%|2"},
        {"mine_master", 0, false, "one:" + G("8") + "|" + G("30") + "|" + G("0") + "|25%|2"},
        {"mine_master", 1, true, "more:" + P("8", "16") + "|" + P("30", "25") + "|" + P("0", "1") + "|25%|2"},
        {"mine_master", 3, true, "more:" + P("24", "32") + "|" + P("20", "15") + "|" + P("2", "3") + "|25%|2"},
        {"mine_master", 3, false, "more:" + G("24") + "|" + G("20") + "|" + G("2") + "|25%|2"},
        // From six stacks the cooldown no longer falls: shown plain.
        {"mine_master", 6, true, "more:" + P("48", "56") + "|" + G("5") + "|" + P("5", "6") + "|25%|2"},
        {"sharpened_blades", 1, true, P("1", "2") + "|" + P("3", "6") + "|" + P("2", "1")},
        {"sharpened_blades", 2, true, P("2", "3") + "|" + P("6", "9") + "|" + P("1", "0.5")},
        {"sharpened_blades", 3, true, P("3", "4") + "|" + P("9", "12") + "|" + G("0.5")},
        {"sharpened_blades", 3, false, G("3") + "|" + G("9") + "|" + G("0.5")},
        {"shrapnel", 1, false, grenade + "|" + G("1") + "|" + G("5") + "|" + G("100")},
        {"shrapnel", 1, true, grenade + "|" + P("1", "2") + "|" + P("5", "10") + "|" + P("100", "150")},
        // The second beam's line is lit for an owner and for an owner's offer of the second copy.
        {"spinning_beams", 1, true, beam + "|20%|green"},
        {"spinning_beams", 2, false, beam + "|20%|green"},
        {"spinning_beams", 2, true, beam + "|20%|green"},
        {"spinning_beams", 1, false, beam + "|20%|gray"},
        {"spinning_beams", 0, true, beam + "|20%|gray"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + " at " + std::to_string(row.count) + (row.preview ? " with preview" : ""));
        const Relic* relic = RelicDb::GetTemplate(row.key);
        ASSERT_NE(relic, nullptr);
        // A value that the next stack leaves unchanged has no arrow: sharpened blades at 3 with
        // preview show 3 >> 4 blades but a plain 0.5 for the period.
        EXPECT_EQ(relic->DescribeAt(row.count, row.preview), row.text);
    }
}

TEST(CarriageRelicTexts, TheEnglishTemplatesNameEveryPlaceholderTheyAreGiven) {
    NumberFormat::SetLocale("en_US");
    for (const char* key : {"cannon_napalm", "midas_touch", "mine_master", "sharpened_blades", "shrapnel", "spinning_beams"}) {
        // Count 1 is described without a preview and count 3 with one, so both mine master
        // templates and the arrow form are covered.
        for (const std::int64_t count : {1, 3}) {
            SCOPED_TRACE(std::string(key) + " at " + std::to_string(count));
            const std::string text = RelicDb::GetTemplate(key)->DescribeAt(count, count > 1);
            // An open brace left in the text means a placeholder that was given no value under
            // that name.
            EXPECT_EQ(text.find('{'), std::string::npos) << text;
            // A leftover key means that no translation was found for it.
            EXPECT_EQ(text.find("RELIC_DESC"), std::string::npos) << text;
        }
    }
}

} // namespace
