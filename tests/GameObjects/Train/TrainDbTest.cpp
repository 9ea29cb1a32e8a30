/*
 * Checks the carriage catalogue from both ends: the raw table, with its counts, paths, colours and
 * lookups, and the carriages and records built from its rows. The plain tests read TrainDb without
 * a world, while the CatalogueWorldTest ones own a SceneTree, because queued frees take effect
 * when that tree steps. Building goes from a catalogue row to a carriage shell, whose LoadData
 * brings in the unit and the pictures and then raises FinishedLoading. Where a test has to watch
 * the unit itself, a ScopedRecordingLayout puts a RecordingUnit in place of the kind's own unit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Engine/Canvas/CpuParticles2D.h"
#include "Engine/Canvas/Texture.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Resources/ResourceLoader.h"
#include "GameObjects/Train/CarriageDetails.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "GameObjects/Train/TrainEngine.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/MetaData.h"
#include "Global/Rand.h"
#include "UI/Components/RollResultButton.h"
#include "Engine/Files/BinaryWriter.h"
#include "GameObjects/Train/CarriageTestSupport.h"

using namespace CarriageTest;

namespace {

// The figures of the catalogue's table, counted once by hand from its rows.
TEST(TrainDbTest, CatalogueMatchesTheFiguresOfItsTable) {
    const auto& rows = TrainDb::Carriages();
    // The later figures have to add up to this total: the rarities 7 + 5 + 7 + 6 + 8 make 33, and
    // so do 31 attacks plus 2 money kinds. A new row therefore changes several expectations at
    // once.
    ASSERT_EQ(rows.size(), 33u);
    std::map<CarriageQuality, int> rarities;
    std::map<TargetingType, int> targeting;
    std::set<std::string> keys;
    int attacks = 0, single_true = 0, single_false = 0, silent = 0, merge_only = 0, money_kinds = 0;
    double damage = 0, max_range = 0, min_range = 0, area = 0, crit = 0, speed = 0;
    for (const auto& row : rows) {
        keys.insert(row.Key);
        // Both optionals are dereferenced further down, so a row lacking either one ends the test
        // here instead of reading an empty value.
        ASSERT_TRUE(row.Type && row.Quality) << row.Key;
        ++rarities[*row.Quality];
        merge_only += row.MergeOnly.value_or(false);
        // No row overrides its pictures or its unit layout, so those paths come from the key. The
        // loading test further down sets such overrides on copies of a row.
        EXPECT_TRUE(row.TopTexture.empty() && row.TopScene.empty() && row.BottomTexture.empty()) << row.Key;
        // Economic rows carry no attack record, so they leave the loop before the assertion that
        // demands one.
        if (*row.Type == CarriageType::Economic) {
            ++money_kinds;
            EXPECT_FALSE(row.Attack) << row.Key;
            continue;
        }
        ASSERT_TRUE(row.Attack) << row.Key;
        const AttackRecord& a = *row.Attack;
        ++attacks;
        // An unset field adds nothing, so the sums depend on the rows that give a value and not on
        // what an absent value later defaults to.
        damage += a.Damage.value_or(0);
        max_range += a.MaxRange.value_or(0);
        min_range += a.MinRange.value_or(0);
        area += a.AreaOfEffect.value_or(0);
        crit += a.CriticalStrikeChance.value_or(0);
        speed += a.AttackSpeed.value_or(0);
        // These two fields count just the rows that set them. The expected 6 + 6 + 1 targeting
        // values and 11 + 2 single-target flags mean that 13 of the 31 attacks state each field
        // and the other 18 leave it open.
        if (a.Targeting) ++targeting[*a.Targeting];
        if (a.IsSingleTarget) ++(*a.IsSingleTarget ? single_true : single_false);
        silent += a.HasNoSound();
    }
    EXPECT_EQ(keys.size(), 33u);
    EXPECT_EQ(rarities[CarriageQuality::Common], 7);
    EXPECT_EQ(rarities[CarriageQuality::Uncommon], 5);
    EXPECT_EQ(rarities[CarriageQuality::Rare], 7);
    EXPECT_EQ(rarities[CarriageQuality::VeryRare], 6);
    EXPECT_EQ(rarities[CarriageQuality::SuperRare], 8);
    EXPECT_EQ(attacks, 31);
    EXPECT_EQ(money_kinds, 2);
    EXPECT_EQ(merge_only, 3);
    EXPECT_DOUBLE_EQ(damage, 470.0);
    EXPECT_DOUBLE_EQ(max_range, 16241.0);
    EXPECT_DOUBLE_EQ(min_range, 125.0);
    // The sums from here on are fractions whose binary rounding builds up over the rows, hence a
    // tolerance instead of an exact comparison.
    EXPECT_NEAR(area, 1819.11, 1e-9);
    EXPECT_NEAR(crit, 0.3, 1e-12);
    EXPECT_NEAR(speed, 31.758889, 1e-6);
    EXPECT_EQ(targeting[TargetingType::Strongest], 6);
    EXPECT_EQ(targeting[TargetingType::Smart], 6);
    EXPECT_EQ(targeting[TargetingType::LargestClump], 1);
    // Indexing the map above would have inserted a zero entry for an absent type, so this line
    // does not show that the three types occur; their counts do. What it rules out is a fourth
    // type used by some row.
    EXPECT_EQ(targeting.size(), 3u);
    EXPECT_EQ(single_true, 11);
    EXPECT_EQ(single_false, 2);
    EXPECT_EQ(silent, 3);
    ASSERT_EQ(TrainDb::Trains().size(), 1u);
    EXPECT_EQ(TrainDb::Trains()[0].Key, "steam");
    EXPECT_EQ(TrainDb::Trains()[0].Engine.Texture, std::optional<std::string>("Resources/Sprites/Trains/SteamTrain.png"));
}

TEST(TrainDbTest, KeysNameTheirLayoutsPicturesAndSounds) {
    struct Case {
        const char* key;
        const char* pascal;
    };
    // The upper-case key shows that letters inside a word are lowered, not merely copied: "SNIPER"
    // becomes "Sniper". An empty key gives an empty name without reading a first letter.
    for (const Case& c : {Case{"machine_gun", "MachineGun"}, Case{"bounty_hunter", "BountyHunter"}, Case{"chainlit", "Chainlit"},
                          Case{"electric_coil", "ElectricCoil"}, Case{"SNIPER", "Sniper"}, Case{"", ""}}) {
        EXPECT_EQ(TrainDb::ToPascalCase(c.key), c.pascal) << c.key;
    }
    EXPECT_EQ(TrainDb::LayoutPath("bounty_hunter"), "GameObjects/Train/Carriages/BountyHunter");
    EXPECT_EQ(TrainDb::TopTexturePath("chainlit"), "Resources/Sprites/Carriages/Chainlit.png");
    EXPECT_EQ(TrainDb::SoundPath("electric_coil"), "Resources/SoundEffects/Carriages/ElectricCoil.wav");
    // The two overloads differ on purpose here: given the key text, SoundPath just builds a path,
    // while given the row it respects a sound that the record sets to empty. Code that plays or
    // checks a sound needs the row form, as the loop below uses.
    EXPECT_EQ(TrainDb::SoundPath(*TrainDb::FindCarriage("electric_coil")), "") << "an empty sound means none";
    EXPECT_EQ(TrainDb::SoundPath(*TrainDb::FindCarriage("missile")), "Resources/SoundEffects/Carriages/Missile.wav");

    // Every path the catalogue loads exists.
    for (const auto& row : TrainDb::Carriages()) {
        EXPECT_TRUE(Engine::LayoutRegistry::Get().Has(TrainDb::LayoutPath(row))) << row.Key;
        EXPECT_TRUE(Engine::ResourceLoader::Get().Exists(TrainDb::TopTexturePath(row))) << row.Key;
        // The sound is checked only for rows that have an attack record and a path that isn't
        // empty, since money kinds and silent attacks need no file.
        if (const std::string sound = TrainDb::SoundPath(row); row.Attack && !sound.empty()) {
            EXPECT_TRUE(Engine::ResourceLoader::Get().Exists(sound)) << row.Key;
        }
    }
    for (const auto& path : TrainDb::AllEngines()) EXPECT_TRUE(Engine::ResourceLoader::Get().Exists(path)) << path;
    for (const auto& path : TrainCarriage::PlateTexturePaths()) EXPECT_TRUE(Engine::ResourceLoader::Get().Exists(path)) << path;
}

TEST(TrainDbTest, PlatesAndTheirColoursByStarLevel) {
    TrainCarriage shell;
    struct Case {
        std::int64_t star;
        int offset;
        std::uint32_t colour;
        const char* plate;
    };
    // Levels are clamped to 1 to 7 for the plate, so 8 and 9 reuse plate 7 and 0 uses plate 1. The
    // colour clamps after adding the offset: 1 - 3 = -2 gives the colour of level 1, and 6 + 4 =
    // 10 gives that of level 7. The plate ignores the offset, so level 2 with offset 1 has plate 2
    // but the colour of level 3.
    for (const Case& c : {Case{1, 0, 0xA07636, "CarriageBase1.png"}, Case{2, 0, 0xAFAFAF, "CarriageBase2.png"},
                          Case{3, 0, 0xF2CD2B, "CarriageBase3.png"}, Case{4, 0, 0x00AD79, "CarriageBase4.png"},
                          Case{5, 0, 0xA92BBC, "CarriageBase5.png"}, Case{6, 0, 0xE25600, "CarriageBase6.png"},
                          Case{7, 0, 0xB7A97B, "CarriageBase7.png"}, Case{8, 0, 0xB7A97B, "CarriageBase7.png"},
                          Case{9, 0, 0xB7A97B, "CarriageBase7.png"}, Case{1, -3, 0xA07636, "CarriageBase1.png"},
                          Case{2, 1, 0xF2CD2B, "CarriageBase2.png"}, Case{6, 4, 0xB7A97B, "CarriageBase6.png"},
                          Case{0, 0, 0xA07636, "CarriageBase1.png"}}) {
        shell.StarLevel = c.star;
        EXPECT_EQ(TrainCarriage::GetBottomCarriageColor(shell, c.offset), Engine::Color::FromRgb(c.colour)) << c.star << " " << c.offset;
        EXPECT_EQ(TrainCarriage::GetBottomCarriageTexturePath(c.star), std::string("Resources/Sprites/Carriages/") + c.plate) << c.star;
    }
    ASSERT_TRUE(TrainCarriage::GetBottomCarriageTexture(9));
    EXPECT_EQ(TrainCarriage::GetBottomCarriageTexture(9)->Path(), "Resources/Sprites/Carriages/CarriageBase7.png");
}

TEST(TrainDbTest, ListsRaritiesAndColours) {
    const auto keys = TrainDb::GetAllNonMergeOnlyCarriageKeys();
    // This is the 33 rows less the 3 merge-only ones. The front and back keys pin the order as
    // well, which follows the table and isn't sorted by name.
    ASSERT_EQ(keys.size(), 30u);
    EXPECT_EQ(keys.front(), "sniper");
    EXPECT_EQ(keys.back(), "bounty_hunter");
    for (const char* merge_only : {"flameturret", "mecha_hunter", "electric_coil"}) {
        EXPECT_EQ(std::count(keys.begin(), keys.end(), merge_only), 0) << merge_only;
        EXPECT_TRUE(TrainDb::IsCarriageMergeOnly(merge_only));
    }
    EXPECT_FALSE(TrainDb::IsCarriageMergeOnly("sniper"));
    EXPECT_FALSE(TrainDb::IsCarriageMergeOnly("nope"));
    EXPECT_FALSE(TrainDb::IsCarriageMergeOnly(""));

    // One attack every 7.5 seconds is 1 / 7.5 = 0.1333 attacks per second. Zero and negative
    // intervals give 0 rather than an infinite or negative speed.
    EXPECT_NEAR(TrainDb::CalculateAttackSpeedFromSeconds(7.5), 0.1333333333, 1e-9);
    EXPECT_EQ(TrainDb::CalculateAttackSpeedFromSeconds(0), 0.0);
    EXPECT_EQ(TrainDb::CalculateAttackSpeedFromSeconds(-1), 0.0);

    EXPECT_EQ(TrainDb::GetCarriageRarity("electric_coil"), CarriageQuality::SuperRare);
    EXPECT_EQ(TrainDb::GetCarriageRarity("nope"), CarriageQuality::Common);
    EXPECT_EQ(TrainDb::GetCarriageRarity(""), CarriageQuality::Common);
    // The casts choose between the pointer overloads, which a bare nullptr could not do. No object
    // at all gives Invalid, whereas an unknown or empty key gives Common, so callers can tell the
    // two apart.
    EXPECT_EQ(TrainDb::GetCarriageRarity(static_cast<const TrainCarriage*>(nullptr)), CarriageQuality::Invalid);
    EXPECT_EQ(TrainDb::GetCarriageRarity(static_cast<const CarriageDetails*>(nullptr)), CarriageQuality::Invalid);
    // Only the key is filled in, so the Rare result has to come from a lookup in the catalogue and
    // not from the record's own Quality field.
    CarriageDetails rare;
    rare.Key = "saw";
    EXPECT_EQ(TrainDb::GetCarriageRarity(&rare), CarriageQuality::Rare);

    EXPECT_EQ(TrainDb::GetCarriageNameRarityColor("sniper"), Engine::Colors::White);
    EXPECT_EQ(TrainDb::GetCarriageNameRarityColor(&rare), Engine::Color::FromRgb(0xbfd6ff));
    EXPECT_EQ(TrainDb::GetCarriageNameRarityColor(static_cast<const TrainCarriage*>(nullptr)).a, 0.0f) << "Invalid is transparent";
    EXPECT_EQ(RollResultButton::RarityColors().at(CarriageQuality::SuperRare), Engine::Color::FromRgb(0x877761));
    EXPECT_EQ(RollResultButton::RarityBorderColors().at(CarriageQuality::VeryRare), Engine::Color::FromRgb(0xdbb3ff));
    // Six entries are one more than the five rarities that the catalogue rows use, and the three
    // tables must stay the same size.
    for (const auto* table : {&RollResultButton::RarityColors(), &RollResultButton::RarityBorderColors(), &RollResultButton::RarityNameColors()})
        EXPECT_EQ(table->size(), 6u);

    // Three kinds are listed although just two rows are of the Economic type, so this list cannot
    // be replaced by a test of the type.
    EXPECT_EQ(TrainDb::GetGoldGeneratingCarriageKeys(), (std::vector<std::string>{"midas", "investment", "income"}));
}

TEST(TrainDbTest, ProfileLinksCountTheRealKinds) {
    const auto& links = MetaData::Links();
    // The links are callable members that can be empty, and calling an empty one would throw, so
    // both are checked before use.
    ASSERT_TRUE(links.HasCarriage && links.CarriageKinds);
    EXPECT_TRUE(links.HasCarriage("sniper"));
    EXPECT_FALSE(links.HasCarriage("nope"));
    EXPECT_FALSE(links.HasCarriage(""));
    const auto kinds = links.CarriageKinds();
    ASSERT_EQ(kinds.size(), 33u);
    EXPECT_EQ(std::count_if(kinds.begin(), kinds.end(), [](const MetaData::CarriageKind& k) { return k.MergeOnly; }), 3);
    EXPECT_EQ(kinds.front().Key, "sniper");
}

TEST(TrainDbTest, RightHandRuleCountsEveryKindThatIsNotMergeOnly) {
    MetaData meta;
    const auto keys = TrainDb::GetAllNonMergeOnlyCarriageKeys();
    // Stopping one key early raises 29 of the 30 kinds, which leaves the requirement one short.
    // Writing the bound as i + 1 also avoids wrapping below zero if the list were empty.
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) meta.SetHighestLevelOfCarriage(keys[i], MetaData::RightHandLevelRequired);
    EXPECT_EQ(meta.GetRightHandManUnlockProgress(), 29);
    EXPECT_FALSE(meta.IsRequirementMetToUnlockRightHandRelic());
    meta.SetHighestLevelOfCarriage(keys.back(), MetaData::RightHandLevelRequired);
    EXPECT_TRUE(meta.IsRequirementMetToUnlockRightHandRelic()) << "merge-only kinds are not needed";
}

// Gives each test a world of its own. Carriages and records queued for freeing are released by a
// step of this tree, so a test that counts live objects has to step it before counting.
class CatalogueWorldTest : public ::testing::Test {
protected:
    void SetUp() override { tree = std::make_unique<Engine::SceneTree>(); }
    void TearDown() override { tree.reset(); }
    std::unique_ptr<Engine::SceneTree> tree;
};

TEST_F(CatalogueWorldTest, CreateCarriageBuildsTheKindAtItsStarLevel) {
    // The replacement must be in place before the carriage is created, because the unit is made
    // during creation. It is held for the whole test, so the later level 0 sniper gets a recording
    // unit too.
    const ScopedRecordingLayout recording("sniper");
    auto sniper = TrainDb::CreateCarriage("sniper", 3);
    ASSERT_TRUE(sniper);
    EXPECT_EQ(sniper->StarLevel, 3);
    EXPECT_EQ(sniper->Key, "sniper");
    EXPECT_EQ(sniper->Type, CarriageType::Defensive);
    EXPECT_EQ(sniper->Quality, CarriageQuality::Common);
    ASSERT_TRUE(sniper->BottomTexture());
    EXPECT_EQ(sniper->BottomTexture()->Path(), "Resources/Sprites/Carriages/CarriageBase3.png");
    ASSERT_TRUE(sniper->TopTexture());
    EXPECT_EQ(sniper->TopTexture()->Path(), "Resources/Sprites/Carriages/Sniper.png");
    RecordingUnit* unit = UnitOf(*sniper);
    ASSERT_TRUE(unit);
    // Level 3 is reached by one scaling call that names the target level, not by one call for each
    // level gained. The level 1 sniper below gets no scaling call at all.
    EXPECT_EQ(unit->scalings, 1);
    EXPECT_EQ(unit->scaled_to, 3);
    EXPECT_EQ(unit->stats_calls, 1) << "a reload keeps the unit";
    EXPECT_EQ(unit->stats_key, "sniper");
    EXPECT_EQ(unit->stats, *TrainDb::FindCarriage("sniper")->Attack);
    EXPECT_TRUE(sniper->IsFinishedLoading());
    // Layers and masks are bit fields: bit 2 alone is the value 4 and bit 0 alone is 1. The
    // carriage thus sits on one layer and detects another, so carriages don't detect each other
    // through this mask.
    EXPECT_EQ(sniper->GetCollisionLayer(), 1u << 2) << "the train's layer";
    EXPECT_EQ(sniper->GetCollisionMask(), 1u << 0) << "sees creatures";
    EXPECT_TRUE(sniper->IsInputPickable());
    EXPECT_TRUE(sniper->IsInGroup("Carriages"));
    EXPECT_TRUE(sniper->GetName().starts_with("TrainCarriage#"));
    EXPECT_EQ(sniper->Index, -1);
    EXPECT_EQ(sniper->DisplayName(), "Sniper");
    for (const char* part : {"Top", "Bottom", "LevelUpEmitter", "RemoteTransform", "CollisionShape2D", "MouseControl"})
        EXPECT_TRUE(sniper->HasNode(part)) << part;
    EXPECT_EQ(sniper->ToString(), "TrainCarriage[Key=sniper, Lvl=3, TopNode=RecordingUnit]");
    // No burst was asked for, so none plays when it enters the world.
    auto* emitter = sniper->GetNode<Engine::CpuParticles2D>("LevelUpEmitter");
    TrainCarriage* placed = static_cast<TrainCarriage*>(tree->GetRoot()->AddChild(std::move(sniper)));
    EXPECT_FALSE(emitter->IsEmitting());
    EXPECT_EQ(UnitOf(*placed)->GetEffectiveZIndex(), 5) << "drawn just above the units";
    EXPECT_TRUE(UnitOf(*placed)->IsTopLevel());

    // A level below 1 is raised to 1 instead of being refused. An unknown or empty key, in
    // contrast, gives a null pointer that callers have to check.
    auto low = TrainDb::CreateCarriage("sniper", 0);
    ASSERT_TRUE(low);
    EXPECT_EQ(low->StarLevel, 1);
    EXPECT_EQ(UnitOf(*low)->scalings, 0);
    EXPECT_FALSE(TrainDb::CreateCarriage("nope"));
    EXPECT_FALSE(TrainDb::CreateCarriage(""));
    CarriageDetails details;
    details.Key = "cannon";
    details.StarLevel = 2;
    auto cannon = TrainDb::CreateCarriageFromDetails(details);
    ASSERT_TRUE(cannon);
    EXPECT_EQ(cannon->StarLevel, 2);
}

TEST_F(CatalogueWorldTest, FinishedLoadingFiresOnceWhenNothingIsPending) {
    auto shell = TrainDb::TrainCarriageScene()->InstantiateAs<TrainCarriage>();
    int finished = 0;
    shell->FinishedLoading.Connect([&] { ++finished; });
    EXPECT_TRUE(shell->IsFinishedLoading());
    // The counter runs on through the test, so each later expectation is the previous total plus
    // one signal for that load.
    shell->LoadData(*TrainDb::FindCarriage("income"));
    EXPECT_EQ(finished, 1) << "unit and top picture, one signal";
    shell->StarLevel = 2;
    shell->LoadData(*TrainDb::FindCarriage("income"));
    EXPECT_EQ(finished, 2) << "a reload adds one pending load, the top picture";
    EXPECT_EQ(shell->BottomTexture()->Path(), "Resources/Sprites/Carriages/CarriageBase2.png");

    // A picture that fails to stream keeps the old one and still counts its load.
    TrainDb::CarriageRow broken = *TrainDb::FindCarriage("income");
    broken.TopTexture = "Resources/Sprites/Carriages/Missing.png";
    const auto old_top = shell->TopTexture();
    shell->LoadData(broken);
    EXPECT_EQ(finished, 3);
    // The picture is compared by pointer, so the very same texture must still be shown. The signal
    // still came and IsFinishedLoading is true, so code waiting for the load doesn't hang on a
    // failed picture.
    EXPECT_EQ(shell->TopTexture(), old_top);
    EXPECT_TRUE(shell->IsFinishedLoading());

    // A missing unit layout leaves the shell without a unit; its values read as nothing.
    TrainDb::CarriageRow unitless = *TrainDb::FindCarriage("sniper");
    unitless.TopScene = "Tests/NoSuchUnit";
    auto bare = TrainDb::TrainCarriageScene()->InstantiateAs<TrainCarriage>();
    int bare_finished = 0;
    bare->FinishedLoading.Connect([&] { ++bare_finished; });
    bare->LoadData(unitless);
    // The signal comes even though no unit could be made. Whoever handles FinishedLoading must
    // therefore be ready for a null TopNode, and the readers below stand in for it with zero,
    // empty or false.
    EXPECT_EQ(bare_finished, 1);
    EXPECT_EQ(bare->TopNode(), nullptr);
    EXPECT_EQ(bare->Kills(), 0);
    EXPECT_EQ(bare->MoneyGenerated(), LargeNumber());
    EXPECT_EQ(bare->DamagePerSecondFormatted(), "0.0");
    EXPECT_FALSE(bare->GeneratesMoney());
    EXPECT_TRUE(bare->GetCustomDataFields().empty());
}

TEST_F(CatalogueWorldTest, EngineShowsItsPictureAndHasNoUnit) {
    // The engine is built straight from its layout and not through CreateCarriage, as it has no
    // key in the carriage table.
    auto engine = Global::Resources().GetAs<Engine::Layout>(TrainDb::TrainEngineResourcePath)->InstantiateAs<TrainEngine>();
    ASSERT_TRUE(engine);
    int finished = 0;
    engine->FinishedLoading.Connect([&] { ++finished; });
    engine->LoadData(TrainDb::Trains()[0].Engine);
    EXPECT_EQ(finished, 1);
    ASSERT_TRUE(engine->BottomTexture());
    EXPECT_EQ(engine->BottomTexture()->Path(), "Resources/Sprites/Trains/SteamTrain.png");
    EXPECT_EQ(engine->TopNode(), nullptr);
    // An engine is a carriage with an empty key and the type None, so code that walks over all
    // parts of a train must not look the engine up by key.
    EXPECT_EQ(engine->Type, CarriageType::None);
    EXPECT_EQ(engine->StarLevel, 1);
    EXPECT_EQ(engine->Key, "");
}

TEST_F(CatalogueWorldTest, EveryKeyBuildsAUnitAndItsRecordLeavesNothingBehind) {
    const std::size_t before = TrainCarriage::AllCarriages().size();
    const std::size_t world = tree->GetRoot()->GetChildCount();
    for (const auto& row : TrainDb::Carriages()) {
        // This carriage is owned by a local pointer and dies at the end of each pass, so it adds
        // nothing to the final count. It is never placed in the tree, which shows that saving
        // works on an unplaced carriage too.
        auto carriage = TrainDb::CreateCarriage(row.Key);
        ASSERT_TRUE(carriage && carriage->TopNode()) << row.Key;
        Engine::BinaryWriter file;
        EXPECT_EQ(carriage->SaveState(file), Engine::ErrorCode::Ok) << row.Key;

        const CarriageDetails details = CarriageDetails::FromKey(row.Key, 2);
        EXPECT_EQ(details.Key, row.Key);
        EXPECT_EQ(details.StarLevel, 2);
        EXPECT_EQ(details.Type, *row.Type);
        EXPECT_EQ(details.Quality, *row.Quality);
        EXPECT_EQ(details.IsMergeOnly, row.MergeOnly.value_or(false));
        // Economic rows have no attack record, and their details then hold a default record
        // instead of an absent one.
        EXPECT_EQ(details.BaseAttackStats, row.Attack.value_or(AttackRecord{}));
        // A name that still starts with its translation key is one for which no text was found, so
        // the prefix test finds untranslated kinds.
        EXPECT_FALSE(details.DisplayName().starts_with("CARRIAGE_NAME_")) << row.Key << " has an English name";
        EXPECT_FALSE(details.Description().starts_with("CARRIAGE_DESC_")) << row.Key << " has an English description";
    }
    EXPECT_EQ(tree->GetRoot()->GetChildCount(), world) << "records never enter the world";
    // Each FromKey call leaves one carriage waiting to be freed, so the total rises by the 33 rows
    // until the tree steps. Code that makes many records within a frame holds all of those
    // carriages at once.
    EXPECT_EQ(TrainCarriage::AllCarriages().size(), before + TrainDb::Carriages().size()) << "freed at the end of the frame";
    tree->Step(1.0 / 60);
    EXPECT_EQ(TrainCarriage::AllCarriages().size(), before);

    const CarriageDetails income = CarriageDetails::FromKey("income");
    EXPECT_EQ(income.Type, CarriageType::Economic);
    EXPECT_EQ(income.Damage, 0.0);
    EXPECT_EQ(income.MoneyGenerated, LargeNumber());
    EXPECT_TRUE(income.GeneratesMoney());
    EXPECT_FALSE(CarriageDetails::FromKey("sniper").GeneratesMoney());
    EXPECT_EQ(income.CarriageTopTextureResourcePath(), "Resources/Sprites/Carriages/Income.png");
    EXPECT_TRUE(income.CarriageTopTexture());
    // An unknown key gives a record that keeps the key and level it was asked for, with the
    // fallback rarity, and not an error.
    const CarriageDetails unknown = CarriageDetails::FromKey("nope", 4);
    EXPECT_EQ(unknown.Key, "nope");
    EXPECT_EQ(unknown.StarLevel, 4);
    EXPECT_EQ(unknown.Quality, CarriageQuality::Common);
    tree->Step(1.0 / 60);
    EXPECT_EQ(TrainCarriage::AllCarriages().size(), before);
}

TEST_F(CatalogueWorldTest, RecordsNeverRunTheUnitsWorldHooks) {
    const ScopedRecordingLayout recording("laser");
    RecordingUnit::Entered = 0;
    // Alive is a running total shared by all recording units, so the test compares with the count
    // at its start instead of expecting fixed numbers.
    const int alive = RecordingUnit::Alive;
    const CarriageDetails details = CarriageDetails::FromKey("laser", 3);
    EXPECT_FALSE(details.IsEffectOpacityConfigurable());
    EXPECT_TRUE(details.GetCustomDataFields().empty());
    // Making the record and asking it the two questions leave three units alive between them. They
    // go when the frame ends, and none of them entered the world on the way.
    EXPECT_EQ(RecordingUnit::Alive, alive + 3);
    tree->Step(1.0 / 60);
    EXPECT_EQ(RecordingUnit::Alive, alive);
    EXPECT_EQ(RecordingUnit::Entered, 0);
}

TEST_F(CatalogueWorldTest, RandomCarriageLeavesTheRunGeneratorAlone) {
    Rand::Init(1234, 5678);
    const auto seed = Rand::GetSeed();
    const auto state = Rand::GetState();
    std::set<std::string> kinds;
    for (int i = 0; i < 40; ++i) {
        auto carriage = TrainDb::RandomCarriage();
        ASSERT_TRUE(carriage);
        kinds.insert(carriage->Key);
    }
    // Forty draws have to give more than five kinds. The loose bound shows that the choice varies
    // without tying the test to a particular sequence.
    EXPECT_GT(kinds.size(), 5u);
    EXPECT_EQ(Rand::GetSeed(), seed);
    // The state changes whenever a number is drawn, so an equal state shows that nothing was taken
    // from the run's generator. A single draw here would shift every later result of a seeded run.
    EXPECT_EQ(Rand::GetState(), state);
}

TEST_F(CatalogueWorldTest, PreloadingFillsTheCacheForEveryKind) {
    TrainDb::PreloadTrainTextures();
    Loader& loader = Global::Resources();
    for (const auto& row : TrainDb::Carriages()) {
        EXPECT_TRUE(loader.IsCached(TrainDb::TopTexturePath(row))) << row.Key;
        EXPECT_TRUE(loader.IsCached(TrainDb::LayoutPath(row))) << row.Key;
        // The key form of SoundPath gives a path even for a silent kind. That lets the next line
        // check that the file was really not loaded, which the empty path from the row form could
        // not show.
        const std::string sound = TrainDb::SoundPath(row.Key);
        EXPECT_EQ(loader.IsCached(sound), row.Attack && !row.Attack->HasNoSound()) << row.Key;
    }
    EXPECT_EQ(TrainDb::ProjectileLayoutPaths().size(), 25u);
    // Shot layouts are asked for once their kinds exist; the others are never requested.
    for (const auto& path : TrainDb::ProjectileLayoutPaths())
        EXPECT_EQ(loader.IsCached(path), Engine::LayoutRegistry::Get().Has(path)) << path;
}

} // namespace
