// The creature's and the objective's run-save blocks: the fields in their order and widths, the
// ids a restored creature keeps, and blocks that must be refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CreatureDb.h"
#include "GameObjects/InfinitePowerSource.h"
#include "Global/LogCapture.h"

namespace {

// Creatures and objectives are written with SaveState, read back into fresh objects with LoadState
// and compared field by field; damaged blocks are made by trimming or altering good bytes.
// LoadState is told the save version, which decides whether the objective's last field is
// expected. Loading a creature also moves the static NextId, which is shared by all creatures, so
// the tests measure it against its value at the start instead of a fixed number.
std::vector<std::uint8_t> CutBy(const std::vector<std::uint8_t>& bytes, std::size_t n) {
    return {bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(n)};
}

// A werebear as a saved run holds it: hurt, numbered, armoured, knocked back.
void MakeSavedWerebear(Creature& c) {
    // The row goes in first, so the values set below stand over whatever it fills in. Find's
    // result is used unchecked, so the table must have this key.
    c.LoadData(*CreatureDb::Find("werebear"));
    c.Id = 41;
    c.ParentId = 40;
    c.IsSuperBoss = true;
    c.DropsGem = false;
    c.SpawnsRelicChest = true;
    c.BossSpawnIndex = 3;
    c.SetPosition({-812.5f, 333.25f});
    c.SetScale(Engine::Vector2{2.5f, 2.5f});
    // Assigned directly, since SetMaxHealth would also fill the health, and the block has to show
    // the two apart.
    c.MaxHealth = 1.0e12;
    // A 32-bit float near this size can only step by 8, so a narrower field would change the
    // number and fail the exact comparison after loading.
    c.Health = 123456789.5;
    c.SetArmor(0.25);
    c.SetShield(2);
    c.SetState(CreatureState::Knockback);
    c.BonusBossHealth = 500.0;
}

TEST(CreatureSaveBlock, ABlockKeepsEveryFieldInItsWidthAndTheRowFillsTheRest) {
    Creature saved;
    MakeSavedWerebear(saved);
    Engine::BinaryWriter out;
    saved.SaveState(out);
    // Everything but the key has a fixed width, so the length is the minimum plus the 8 letters of
    // the key.
    ASSERT_EQ(out.GetLength(), Creature::MinSaveBlockBytes + std::string("werebear").size());
    // The key follows the two ids.
    Engine::BinaryReader peek(out.GetBuffer());
    EXPECT_EQ(peek.ReadU64(), 41u);
    EXPECT_EQ(peek.ReadU64(), 40u);
    EXPECT_EQ(peek.ReadString(), "werebear");

    Creature loaded;
    Engine::BinaryReader in(out.GetBuffer());
    ASSERT_EQ(loaded.LoadState(in, 8), Engine::ErrorCode::Ok);
    // Nothing may be left over: a field written but not read would show here even if the others
    // looked right.
    EXPECT_TRUE(in.IsEof());
    EXPECT_EQ(loaded.Id, 41);
    EXPECT_EQ(loaded.ParentId, 40);
    EXPECT_EQ(loaded.Key, "werebear");
    EXPECT_EQ(loaded.Type, CreatureType::Boss) << "the kind comes from the table";
    EXPECT_TRUE(loaded.IsSuperBoss);
    EXPECT_FALSE(loaded.DropsGem);
    EXPECT_TRUE(loaded.SpawnsRelicChest);
    EXPECT_EQ(loaded.BossSpawnIndex, 3);
    EXPECT_EQ(loaded.MapPosition(), Engine::Vector2(-812.5f, 333.25f));
    EXPECT_EQ(loaded.GetScale(), Engine::Vector2(2.5f, 2.5f));
    EXPECT_EQ(loaded.MaxHealth, 1.0e12);
    EXPECT_EQ(loaded.Health, 123456789.5) << "health is a 64-bit real";
    EXPECT_DOUBLE_EQ(loaded.GetArmor(), 0.25);
    EXPECT_EQ(loaded.GetShield(), 2);
    EXPECT_EQ(loaded.GetState(), CreatureState::Knockback);
    EXPECT_EQ(loaded.BonusBossHealth, 500.0);

    // Written again, the same bytes.
    Engine::BinaryWriter again;
    // Catches a field that is lost on loading but has no comparison of its own above.
    loaded.SaveState(again);
    EXPECT_EQ(again.GetBuffer(), out.GetBuffer());
}

TEST(CreatureSaveBlock, LoadingRaisesTheNextIdPastTheRestoredIdAndParentId) {
    const std::int64_t before = Creature::NextId;
    struct Case {
        std::int64_t id, parent, expectedAtLeast;
    };
    // Each case puts the larger number in the other field: first the id, before + 100, calls for
    // at least before + 101, then the parent id, before + 300, for at least before + 301. Looking
    // at the id alone would fail the second.
    for (const Case& k : {Case{before + 100, before + 5, before + 101}, Case{before + 7, before + 300, before + 301}}) {
        Creature saved;
        MakeSavedWerebear(saved);
        saved.Id = k.id;
        saved.ParentId = k.parent;
        Engine::BinaryWriter out;
        saved.SaveState(out);
        Creature loaded;
        Engine::BinaryReader in(out.GetBuffer());
        ASSERT_EQ(loaded.LoadState(in, 8), Engine::ErrorCode::Ok);
        EXPECT_GE(Creature::NextId, k.expectedAtLeast);
    }
    // A lower id never lowers it.
    const std::int64_t high = Creature::NextId;
    Creature saved;
    MakeSavedWerebear(saved);
    saved.Id = saved.ParentId = 0;
    Engine::BinaryWriter out;
    saved.SaveState(out);
    Creature loaded;
    Engine::BinaryReader in(out.GetBuffer());
    ASSERT_EQ(loaded.LoadState(in, 8), Engine::ErrorCode::Ok);
    EXPECT_EQ(Creature::NextId, high);
}

TEST(CreatureSaveBlock, ADamagedBlockIsRefusedAndChangesNothing) {
    LogCapture log;
    Creature saved;
    MakeSavedWerebear(saved);
    Engine::BinaryWriter good;
    saved.SaveState(good);

    // Changes one field of a complete creature and writes it normally, so the block is well formed
    // and only that value can be the reason for the refusal.
    const auto rewrite = [&](auto&& change) {
        Creature c;
        MakeSavedWerebear(c);
        change(c);
        Engine::BinaryWriter w;
        c.SaveState(w);
        return w.GetBuffer();
    };
    std::vector<std::uint8_t> badState = good.GetBuffer();
    // The last real takes four bytes, so the fifth byte from the end is the state.
    badState[badState.size() - 5] = 7; // the state byte sits before the last real
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"cut by one byte", CutBy(good.GetBuffer(), 1)},
        {"cut inside the key", CutBy(good.GetBuffer(), good.GetLength() - 20)},
        {"a key the table lacks", rewrite([](Creature& c) { c.Key = "dragon"; })},
        {"a negative id", rewrite([](Creature& c) { c.Id = -1; })},
        {"a state no writer makes", badState},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Creature target;
        Engine::BinaryReader in(k.bytes);
        EXPECT_EQ(target.LoadState(in, 8), Engine::ErrorCode::InvalidData);
        EXPECT_EQ(target.Key, "");
        // A new creature starts at -1, so an id stored before the damage was noticed would show,
        // except in the negative-id case, where both look alike.
        EXPECT_EQ(target.Id, -1);
    }
}

TEST(ObjectiveSaveBlock, TheBlockKeepsItsFieldsAndExtraLivesOnlyFromVersionFive) {
    InfinitePowerSource saved;
    saved.MaxHealth = 250.0;
    saved.Health = 12.5;
    saved.IsImmune = true;
    saved.Armor = 7;
    saved.Shield = 30.0;
    saved.ImmunityTimeLeft = 1.5;
    saved.LivingWallsTimeLeft = 9.0;
    saved.ExtraLives = 70000; // written clamped
    Engine::BinaryWriter out;
    saved.SaveState(out);
    // The objective's block holds no text, so its length is a constant.
    ASSERT_EQ(out.GetLength(), InfinitePowerSource::SaveBlockBytes);

    InfinitePowerSource loaded;
    Engine::BinaryReader in(out.GetBuffer());
    ASSERT_EQ(loaded.LoadState(in, 8), Engine::ErrorCode::Ok);
    EXPECT_TRUE(in.IsEof());
    EXPECT_EQ(loaded.MaxHealth, 250.0);
    EXPECT_EQ(loaded.Health, 12.5);
    EXPECT_TRUE(loaded.IsImmune);
    EXPECT_EQ(loaded.Armor, 7);
    EXPECT_EQ(loaded.Shield, 30.0);
    EXPECT_EQ(loaded.ImmunityTimeLeft, 1.5);
    EXPECT_EQ(loaded.LivingWallsTimeLeft, 9.0);
    // The field has 16 bits. Clamping gives 65535, where plain truncation of 70000 would give
    // 4464.
    EXPECT_EQ(loaded.ExtraLives, 65535);

    // A version-4 block ends before the lives: two bytes shorter, and the lives stay.
    InfinitePowerSource old;
    // Set before loading, so the check below tells lives left alone from lives reset.
    old.ExtraLives = 2;
    Engine::BinaryReader v4(CutBy(out.GetBuffer(), 2));
    ASSERT_EQ(old.LoadState(v4, 4), Engine::ErrorCode::Ok);
    EXPECT_TRUE(v4.IsEof());
    EXPECT_EQ(old.ExtraLives, 2);
    EXPECT_EQ(old.Health, 12.5);

    LogCapture log;
    InfinitePowerSource cut;
    // Under version 8 the lives are expected, and this cut leaves only one of their two bytes.
    Engine::BinaryReader shortBlock(CutBy(out.GetBuffer(), 1));
    EXPECT_EQ(cut.LoadState(shortBlock, 8), Engine::ErrorCode::InvalidData);
    // The health comes earlier in the block and could be read in full, yet the object keeps its
    // starting 100: nothing is taken over until the whole block has been read.
    EXPECT_EQ(cut.Health, 100.0);
}

} // namespace
