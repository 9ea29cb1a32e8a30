// The figures, descriptions and gain texts of the fourteen merge relics, outside any match:
// the stack-dependent figures of turret offense, penetrating bullets and flamer by count, each
// description's placeholders filled with its format (through test templates that list them),
// every English description fully filled, the locked bounty hunter shown as "???", and the
// merged relics showing level 1 while no run has started.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Engine/Translation/TranslationServer.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Relics/ElectricCoilRelic.h"
#include "Global/Relics/FlamerRelic.h"
#include "Global/Relics/FlameturretRelic.h"
#include "Global/Relics/MechaHunterRelic.h"
#include "Global/Relics/PenetratingBulletsRelic.h"
#include "Global/Relics/RelicDb.h"
#include "Global/Relics/TurretOffenseRelic.h"
#include "Support/TestTexts.h"
#include "Util/NumberFormat.h"

namespace {

std::string G(const std::string& value) { return "[color=green]" + value + "[/color]"; }
// The preview puts both figures inside one colour tag: P("3", "6") gives "[color=green]3 >>
// 6[/color]", not two separately coloured numbers.
std::string P(const std::string& now, const std::string& next) { return G(now + " >> " + next); }
std::string Name(const std::string& carriage) { return Relic::GetCarriageDisplayNameWithRarityColor(carriage); }

// The list drives the walk over the English descriptions. A relic added to a merge set has to be
// added here too, or its text goes unchecked.
const std::vector<std::string>& MergeKeys() {
    static const std::vector<std::string> keys = {"charged_discs",   "static_discharge",    "electric_coil",   "flamer",
                                                  "combustion",      "turret_offense",      "flameturret",     "penetrating_bullets",
                                                  "serrated_rounds", "dual_wield",          "mecha_hunter",    "elementalist_fire",
                                                  "elementalist_ice", "fire_and_ice"};
    return keys;
}

// The profile's answer for one carriage kind, put back afterwards.
class UnlockOverride {
public:
    // The answer is written straight into the unlock cache, so the profile itself is not touched.
    // The destructor erases the entry instead of storing a value, and the object must therefore
    // stay alive as long as the test describes relics.
    UnlockOverride(const std::string& key, bool unlocked) : _Key(key) { TrainDb::_IsUnlockedCache[key] = unlocked; }
    ~UnlockOverride() { TrainDb::_IsUnlockedCache.erase(_Key); }

private:
    std::string _Key;
};

const TurretOffenseRelic& TurretOffense() { return *dynamic_cast<const TurretOffenseRelic*>(RelicDb::GetTemplate(TurretOffenseRelic::Key)); }

// Stacks after the first add 100 to the diameter and ten percentage points to both shares. Three
// stacks give 350 + 2 * 100 = 550 and 0.15 + 2 * 0.10 = 0.35.
TEST(MergeRelicValues, TurretOffenseGrowsByOneHundredAndTenPointsAStack) {
    struct Case {
        std::int64_t count;
        double diameter;
        double percent;
    };
    const TurretOffenseRelic& relic = TurretOffense();
    // A count of 0 is the template's own (1 stack).
    for (const Case& c : {Case{0, 350.0, 0.15}, Case{1, 350.0, 0.15}, Case{2, 450.0, 0.25}, Case{3, 550.0, 0.35}}) {
        SCOPED_TRACE(c.count);
        EXPECT_DOUBLE_EQ(relic.GetAreaOfEffect(c.count), c.diameter);
        // The shares are compared with a tolerance because decimal fractions such as 0.15 and 0.10
        // have no exact binary form, so a computed sum may differ in its last bits.
        EXPECT_NEAR(relic.GetIncreasedDamagePercentTaken(c.count), c.percent, 1e-12);
        EXPECT_NEAR(relic.GetBonusTurretDamage(c.count), c.percent, 1e-12);
    }
}

// Piercing is one more than the stacks, 2 at one stack and 3 at two, while burning is 3 per stack,
// so 6 at two. GetStacks without an argument must match the one-stack figure.
TEST(MergeRelicValues, PierceAndBurnStacksAtOneStack) {
    EXPECT_EQ(PenetratingBulletsRelic::GetPenetrateNumber(0), 2) << "an unowned relic reads as one stack";
    EXPECT_EQ(PenetratingBulletsRelic::GetPenetrateNumber(1), 2);
    EXPECT_EQ(PenetratingBulletsRelic::GetPenetrateNumber(2), 3);
    const auto* flamer = dynamic_cast<const FlamerRelic*>(RelicDb::GetTemplate(FlamerRelic::Key));
    ASSERT_NE(flamer, nullptr);
    EXPECT_EQ(flamer->GetStacks(), 3);
    EXPECT_EQ(flamer->GetStacks(2), 6);
    EXPECT_EQ(flamer->GetStacks(), FlamerRelic::BaseBurningStacks) << "the flamethrower lays the description's figure";
}

TEST(MergeRelicValues, OwnershipAndHeldFiguresAreNeutralWithoutARelicBar) {
    EXPECT_FALSE(MechaHunterRelic::IsOwned());
    EXPECT_FALSE(FlameturretRelic::IsOwned());
    // The held figure is 0 without the relic, although GetPenetrateNumber(0) is 2. The first feeds
    // play and must be neutral, the second feeds a description, which has to show what one stack
    // would give.
    EXPECT_EQ(PenetratingBulletsRelic::GetNumberOfEnemiesPenetrated(), 0);
    EXPECT_EQ(TurretOffenseRelic::GetTurretBonusDamagePercent(), 0.0);
    EXPECT_FALSE(ElectricCoilRelic::CanMergeRelicsForElectricCoil());
    EXPECT_FALSE(FlameturretRelic::CanMergeRelicsForFlameturret());
    EXPECT_FALSE(MechaHunterRelic::CanMergeRelicsForMechaHunter());
}

TEST(MergeRelicTexts, EachDescriptionFillsItsPlaceholders) {
    // The expected strings hold formatted numbers such as "1.3", so the locale is fixed before a
    // description is built.
    NumberFormat::SetLocale("en_US");
    const UnlockOverride hunter("bounty_hunter", true);
    // An empty preview means the preview equals the text at one stack, which the last check of the
    // loop relies on.
    struct Row {
        std::string key;
        std::string text;
        std::string one;
        std::string preview; // at one stack, with the next stack's figure
    };
    // The templates are made up for this test: they list the placeholders with bars between them,
    // so a wrong or missing value can be told from its neighbours. Note that {engineer} is filled
    // with the name of the "turret" kind.
    const std::vector<Row> rows = {
        {"charged_discs", "{disc}|{radius}|{stun_seconds}|{damage_increase}|{seconds}",
         Name("disc") + "|" + G("250") + "|" + G("1.3") + "|" + G("50%") + "|" + G("30"), ""},
        {"static_discharge", "{chainlit}|{damage_increase}", Name("chainlit") + "|" + G("50%"), ""},
        {"electric_coil", "{electric_coil}|{disc}|{chainlit}|{electric_damage}|{level}",
         Name("electric_coil") + "|" + Name("disc") + "|" + Name("chainlit") + "|" + G("150%") + "|" + G("1"), ""},
        {"flamer", "{stacks}", G("3"), P("3", "6")},
        {"combustion", "{percent}|{flamethrower}|{engineer}", G("25%") + "|" + Name("flamethrower") + "|" + Name("turret"), ""},
        {"turret_offense", "{aoe}|{damage_taken}|{damage}", G("350") + "|" + G("15%") + "|" + G("15%"),
         P("350", "450") + "|" + P("15%", "25%") + "|" + P("15%", "25%")},
        {"flameturret", "{burns}|{level}|{radius}|{damage_increase}|{flameturret}|{engineer}|{flamethrower}",
         G("5") + "|" + G("1") + "|" + G("500") + "|" + G("30%") + "|" + Name("flameturret") + "|" + Name("turret") + "|" + Name("flamethrower"), ""},
        {"penetrating_bullets", "{bounty_hunter}|{number}", Name("bounty_hunter") + "|" + G("2"), Name("bounty_hunter") + "|" + P("2", "3")},
        {"dual_wield", "{bounty_hunter}", Name("bounty_hunter"), ""},
        {"mecha_hunter", "{pierce}|{bleeds}|{level}|{mecha_hunter}|{machine_gun}|{bounty_hunter}",
         G("3") + "|" + G("2") + "|" + G("1") + "|" + Name("mecha_hunter") + "|" + Name("machine_gun") + "|" + Name("bounty_hunter"), ""},
        {"elementalist_fire", "{bonus_damage}|{seconds}", G("50%") + "|" + G("1"), ""},
        {"elementalist_ice", "{bonus_damage}|{bonus_freezing}", G("100%") + "|" + G("25%"), ""},
        {"fire_and_ice", "{bonus_damage}|{bonus_duration}|{bonus_radius}", G("100%") + "|" + G("25%") + "|" + G("150"), ""},
    };
    TestTexts texts;
    // All the templates are in place before the first relic is described, because DescribeAt looks
    // its text up under the description key.
    for (const Row& row : rows) texts.Set(Relic::DescriptionKey(row.key), row.text);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        const Relic* relic = RelicDb::GetTemplate(row.key);
        ASSERT_NE(relic, nullptr);
        // Counts 0 and 1 must give the same text. For turret offense that is 350, 15% and 15%, and
        // with the preview on it becomes "350 >> 450" and "15% >> 25%" twice.
        EXPECT_EQ(relic->DescribeAt(0, false), row.one) << "an unowned relic renders at one stack";
        EXPECT_EQ(relic->DescribeAt(1, false), row.one);
        // Unique kinds have no next stack: the preview leaves them as they are.
        EXPECT_EQ(relic->DescribeAt(1, true), row.preview.empty() ? row.one : row.preview);
    }
}

TEST(MergeRelicTexts, EveryEnglishDescriptionIsFilledAndTheHandOutsAreNamed) {
    NumberFormat::SetLocale("en_US");
    const UnlockOverride hunter("bounty_hunter", true);
    for (const std::string& key : MergeKeys()) {
        SCOPED_TRACE(key);
        const Relic* relic = RelicDb::GetTemplate(key);
        // The check has to come before typeid, which throws when it is given a dereferenced null
        // pointer of a polymorphic type.
        ASSERT_NE(relic, nullptr);
        // The catalogue builds the kind's own class, not a plain relic.
        EXPECT_NE(typeid(*relic), typeid(Relic));
        // The preview is switched on so that relics with a next stack also run their "now >> next"
        // formatting over the real English text.
        const std::string text = relic->DescribeAt(1, true);
        // A key without a translation comes back as the key itself, so equality here means the
        // text is absent.
        EXPECT_NE(text, Relic::DescriptionKey(key)) << "no English text";
        // A brace left in the result is a placeholder the relic did not fill, for instance one
        // whose name was changed in the text but not in the code.
        EXPECT_EQ(text.find('{'), std::string::npos) << text;
    }
    struct Gain {
        std::string key;
        std::string text;
    };
    // Three outcomes are covered: an upgrade-or-gain step, a plain gain of one carriage at star 1,
    // and no hand-out at all. The merged relics belong to the last group, since their carriage
    // comes from the merge and not from taking the relic.
    const std::vector<Gain> gains = {
        {"charged_discs", Relic::CreateUpgradeOrGainOneText("disc")},
        {"static_discharge", Relic::CreateUpgradeOrGainOneText("chainlit")},
        {"flamer", Relic::CreateUpgradeOrGainOneText("flamethrower")},
        {"turret_offense", Relic::CreateUpgradeOrGainOneText("turret")},
        {"dual_wield", Relic::CreateUpgradeOrGainOneText("bounty_hunter")},
        {"serrated_rounds", Relic::CreateGainOneText("machine_gun", 1, 1)},
        {"elementalist_fire", Relic::CreateGainOneText("elementalist", 1, 1)},
        {"elementalist_ice", Relic::CreateGainOneText("elementalist", 1, 1)},
        {"combustion", ""},
        {"penetrating_bullets", ""},
        {"electric_coil", ""},
        {"flameturret", ""},
        {"mecha_hunter", ""},
        {"fire_and_ice", ""},
    };
    for (const Gain& gain : gains) {
        SCOPED_TRACE(gain.key);
        EXPECT_EQ(RelicDb::GetTemplate(gain.key)->GainTextAt(1), gain.text);
    }
}

TEST(MergeRelicTexts, PenetratingBulletsHidesALockedBountyHunterAndReadsTwo) {
    NumberFormat::SetLocale("en_US");
    const UnlockOverride hunter("bounty_hunter", false);
    // A count of 0 is used, as for a relic not yet owned, and it still reads as one stack. That is
    // why the figure 2 is expected below.
    const std::string text = RelicDb::GetTemplate(PenetratingBulletsRelic::Key)->DescribeAt(0, false);
    EXPECT_NE(text.find("???"), std::string::npos) << text;
    // The uncoloured name is searched for, so the check finds it whatever colour tags surround it.
    EXPECT_EQ(text.find(Relic::GetCarriageDisplayName("bounty_hunter")), std::string::npos) << text;
    EXPECT_NE(text.find(G("2")), std::string::npos) << text;
}

TEST(MergeRelicTexts, TheMergedRelicsShowLevelOneOutsideARun) {
    TestTexts texts;
    // The whole description is reduced to the level, so the text can be compared exactly instead
    // of searched.
    for (const char* key : {ElectricCoilRelic::Key, FlameturretRelic::Key, MechaHunterRelic::Key}) texts.Set(Relic::DescriptionKey(key), "{level}");
    // Levels left over from a merge earlier in the process.
    ElectricCoilRelic::StartingLevel = 2;
    FlameturretRelic::StartingLevel = 8;
    MechaHunterRelic::StartingLevel = 5;
    for (const char* key : {ElectricCoilRelic::Key, FlameturretRelic::Key, MechaHunterRelic::Key}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(RelicDb::GetTemplate(key)->DescribeAt(1, false), G("1"));
    }
    // The levels are static and outlive a run. Describing the relics has to put the fields back to
    // 1, not just print a 1, so these checks must come after the loop above.
    EXPECT_EQ(ElectricCoilRelic::StartingLevel, 1);
    EXPECT_EQ(FlameturretRelic::StartingLevel, 1);
    EXPECT_EQ(MechaHunterRelic::StartingLevel, 1);
}

} // namespace
