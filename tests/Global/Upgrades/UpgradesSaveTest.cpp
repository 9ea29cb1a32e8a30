/*
 * Pins the stored form of the basic and elite upgrades and what loading does with old, altered or
 * cut data. The basic block is a run of self-describing records, which the tests also build by
 * hand through StoredUpgrade so that the game's writer is not checked against itself. The elite
 * block is one level byte per upgrade and depends on the save version. Both are tested alone
 * through BinaryWriter and BinaryReader, then inside a whole run save, where the blocks follow one
 * another and a wrong length in one would shift the next. Loading fills the shared registries, so
 * tests reset them between saving and loading.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Global/LogCapture.h"
#include "Global/Upgrades/Custom/AttackSpeedUpgrade.h"
#include "Global/Upgrades/Custom/BaseDamageUpgrade.h"
#include "Global/Upgrades/Custom/CloakUpgrade.h"
#include "Global/Upgrades/Custom/CritChanceUpgrade.h"
#include "Global/Upgrades/Custom/GemValueUpgrade.h"
#include "Global/Upgrades/Custom/PityUpgrade.h"
#include "Global/Upgrades/Custom/RollNumberUpgrade.h"
#include "Global/Upgrades/Elite/BasicIncomeUpgrade.h"
#include "Global/Upgrades/Elite/BossDamageUpgrade.h"
#include "Global/Upgrades/Elite/RecruitmentUpgrade.h"
#include "Global/Upgrades/Elite/ShopLevelUpgrade.h"
#include "Global/Upgrades/UpgradeTestSupport.h"
#include "Support/OldRunSaveWriter.h"
#include "Support/RunSaveWorld.h"

namespace {

// Taking int lets hex numbers, decimals and character literals stand in one list without narrowing
// errors.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> list) {
    std::vector<std::uint8_t> out;
    for (int b : list) out.push_back(static_cast<std::uint8_t>(b));
    return out;
}
// Copies the bit pattern and emits it lowest byte first, whatever the byte order of the machine.
// 1.0f is 0x3F800000 and becomes 00 00 80 3F.
void PutFloat(std::vector<std::uint8_t>& out, float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}
// The value is made unsigned before shifting so that negative numbers keep their two's complement
// bytes. 1000 is 0x3E8 and becomes E8 03 followed by six zeros.
void PutI64(std::vector<std::uint8_t>& out, std::int64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * i)));
}

// One basic record written field by field, independently of the game's writer.
struct StoredUpgrade {
    std::string key;
    std::uint8_t type, level, maxLevel;
    float value, growth;
    std::int64_t cost, costGrowth;
    std::uint8_t percentage;
    // The order and width of these writes are the file format. Besides the key and its four length
    // bytes a record takes 28 bytes, so GemValue with its 8 letters takes 40.
    void Write(Engine::BinaryWriter& w) const {
        w.WriteString(key);
        w.WriteU8(type);
        w.WriteU8(level);
        w.WriteU8(maxLevel);
        w.WriteFloat(value);
        w.WriteFloat(growth);
        w.WriteI64(cost);
        w.WriteI64(costGrowth);
        w.WriteU8(percentage);
    }
};
// Gives the records a new run should produce: level 0, cost 0, cost growth 1000 and value 0,
// except GemValue, which starts at 1. Rules are taken from the live registry, and tests then alter
// single fields by index.
std::vector<StoredUpgrade> FreshRecords() {
    std::vector<StoredUpgrade> out;
    for (const Upgrade* u : Upgrades::All())
        out.push_back({u->Key, static_cast<std::uint8_t>(u->Type), 0, static_cast<std::uint8_t>(u->MaxLevel),
                       u == &Upgrades::GemValue() ? 1.0f : 0.0f, static_cast<float>(u->ValueGrowth), 0, 1000,
                       static_cast<std::uint8_t>(u->IsPercentage)});
    return out;
}
// Records simply follow each other with no count or separator, so a reader has to know how many to
// expect and in which order.
std::vector<std::uint8_t> Block(const std::vector<StoredUpgrade>& records) {
    Engine::BinaryWriter w;
    for (const auto& r : records) r.Write(w);
    return w.GetBuffer();
}

using UpgradeSaveTest = UpgradeTest;

TEST_F(UpgradeSaveTest, FreshBasicBlockByteForByte) {
    Engine::BinaryWriter w;
    Upgrades::SaveState(w);
    // The first record is spelled out in bytes: key length 8 in four bytes lowest first, the key,
    // type 2 for Int, level 0 and maximum 0x64, which is 100.
    std::vector<std::uint8_t> first = Bytes({0x08, 0x00, 0x00, 0x00, 'G', 'e', 'm', 'V', 'a', 'l', 'u', 'e', 0x02, 0x00, 0x64});
    PutFloat(first, 1.0f);
    PutFloat(first, 1.0f);
    PutI64(first, 0);
    PutI64(first, 1000);
    first.push_back(0x00);
    const auto& out = w.GetBuffer();
    // The slice below would run past the end of a shorter buffer, so the size is settled first.
    ASSERT_GE(out.size(), first.size());
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + static_cast<long>(first.size())), first);
    EXPECT_EQ(out, Block(FreshRecords()));
}

TEST_F(UpgradeSaveTest, RoundTripAtTheExtremes) {
    RaiseTo(Upgrades::GemValue(), 100);
    RaiseTo(Upgrades::AttackSpeed(), 1);
    RaiseTo(Upgrades::Pity(), 40);
    Engine::BinaryWriter w;
    Upgrades::SaveState(w);
    // Both are wiped so that the values checked later can come only from the bytes.
    GameVars::NewGame();
    Upgrades::NewGame();
    Engine::BinaryReader r(w.GetBuffer());
    ASSERT_EQ(Upgrades::LoadState(r), Engine::ErrorCode::Ok);
    // The loader must use up exactly what the saver wrote; a byte left over would be read as part
    // of the next block.
    EXPECT_TRUE(r.IsEof());
    EXPECT_EQ(Upgrades::GemValue().Level(), 100);
    // -1 marks that there is no further price, so the stored cost has to be signed.
    EXPECT_EQ(Upgrades::GemValue().Cost, -1);
    EXPECT_DOUBLE_EQ(Upgrades::GemValue().Value, 200000.0);
    EXPECT_EQ(Upgrades::AttackSpeed().Level(), 1);
    // 0.0125 has no exact binary form, and the 32-bit field rounds it differently from a double.
    // The loaded value therefore equals 0.0125f widened, while a value such as 200000 comes back
    // unchanged.
    EXPECT_EQ(Upgrades::AttackSpeed().Value, static_cast<double>(0.0125f)); // through a 32-bit real
    EXPECT_NE(Upgrades::AttackSpeed().Value, 0.0125);
    EXPECT_EQ(Upgrades::AttackSpeed().Cost, 50);
    EXPECT_EQ(Upgrades::CritChance().ValueGrowth, static_cast<double>(0.01f));
    EXPECT_EQ(Upgrades::Pity().Level(), 40);
    EXPECT_TRUE(Upgrades::Pity().IsMaxLevel());
    // Loading applies nothing: the run variables come back with their own block.
    EXPECT_DOUBLE_EQ(GameVars::BonusPercentTrainAttackSpeed, 0.0);
}

TEST_F(UpgradeSaveTest, ARecordOfAnotherKindDamagesTheBlockAndChangesNothing) {
    RaiseTo(Upgrades::BaseDamage(), 7);
    auto records = FreshRecords();
    // This altered record stands before the wrong one. A loader that applied records as it read
    // them would leave GemValue at 50; the 0 expected below shows that the whole block is checked
    // before anything is taken over.
    records[0].level = 50;
    std::swap(records[3], records[4]); // CoreHealth where Miner belongs
    const auto bytes = Block(records);
    LogCapture log;
    Engine::BinaryReader r(bytes);
    EXPECT_EQ(Upgrades::LoadState(r), Engine::ErrorCode::InvalidData);
    EXPECT_TRUE(r.HasFailed());
    EXPECT_EQ(log.Count("'CoreHealth' where 'Miner' belongs"), 1);
    EXPECT_EQ(Upgrades::GemValue().Level(), 0);
    EXPECT_EQ(Upgrades::BaseDamage().Level(), 7);

    // A block cut short is damaged too.
    const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + 40);
    Engine::BinaryReader r2(cut);
    EXPECT_EQ(Upgrades::LoadState(r2), Engine::ErrorCode::InvalidData);
    EXPECT_EQ(Upgrades::BaseDamage().Level(), 7);
}

TEST_F(UpgradeSaveTest, StoredRulesAreDroppedAndLevelsClamped) {
    auto records = FreshRecords();
    records[9].maxLevel = 200; // RollNumber
    records[9].level = 200;
    records[9].type = 3;
    records[9].percentage = 1;
    const auto bytes = Block(records);
    LogCapture log;
    Engine::BinaryReader r(bytes);
    ASSERT_EQ(Upgrades::LoadState(r), Engine::ErrorCode::Ok);
    // The reference stays valid through loading and NewGame because the registry object is changed
    // in place.
    const Upgrade& roll = Upgrades::RollNumber();
    EXPECT_EQ(roll.MaxLevel, 2);
    EXPECT_EQ(roll.Level(), 2);
    EXPECT_EQ(roll.Type, UpgradeValueType::Int);
    EXPECT_FALSE(roll.IsPercentage);
    // Four fields were altered and four warnings are expected. The code's own maximum, type and
    // percentage flag win over the stored ones, and level 200 is cut to 2 rather than refused.
    EXPECT_EQ(log.Count("[WRN]"), 4);
    EXPECT_EQ(log.Count("stored level 200 is above the maximum 2"), 1);
    // The next run of the process plays by the code's rules.
    Upgrades::NewGame();
    EXPECT_EQ(roll.MaxLevel, 2);
}

TEST_F(UpgradeSaveTest, EliteBlockRoundTripAndClamping) {
    EliteUpgrades::BasicIncome().IncreaseLevel(40, true);
    EliteUpgrades::ShopLevel().IncreaseLevel(2, true);
    EliteUpgrades::Recruitment().IncreaseLevel(7, true);
    Engine::BinaryWriter w;
    EliteUpgrades::SaveState(w);
    // One byte per upgrade in registry order: basic income 40, boss damage 0, shop level 2,
    // recruitment 7.
    EXPECT_EQ(w.GetBuffer(), Bytes({40, 0, 2, 7}));
    GameVars::NewGame();
    EliteUpgrades::NewGame();
    Engine::BinaryReader r(w.GetBuffer());
    ASSERT_EQ(EliteUpgrades::LoadState(r, GameSaveFileSerializer::SaveFileVersion), Engine::ErrorCode::Ok);
    EXPECT_EQ(EliteUpgrades::BasicIncome().Level(), 40);
    // Unlike the basic block, loading the elite block applies the effects at once: level 2 of the
    // shop gives shop level 3 and a price factor of 3 x 3 = 9.
    EXPECT_DOUBLE_EQ(GameVars::BasicIncome, 0.004);
    EXPECT_EQ(GameVars::ShopLevel, 3);
    EXPECT_EQ(GameVars::ChestPriceIncreaseFactor, 9);
    EXPECT_EQ(EliteUpgrades::Recruitment().Level(), 7);

    // Any byte up to 255 is clamped to the maximum.
    LogCapture log;
    Engine::BinaryReader big(Bytes({255, 255, 255, 255}));
    ASSERT_EQ(EliteUpgrades::LoadState(big, GameSaveFileSerializer::SaveFileVersion), Engine::ErrorCode::Ok);
    // One warning for each clamped level; 255 is above all four maximums, even recruitment's 200.
    EXPECT_EQ(log.Count("[WRN]"), 4);
    EXPECT_EQ(EliteUpgrades::ShopLevel().Level(), 5);
    EXPECT_EQ(GameVars::ShopLevel, 6);
    EXPECT_EQ(GameVars::ChestPriceIncreaseFactor, 243);
    EXPECT_EQ(EliteUpgrades::Recruitment().Level(), 200);
    EXPECT_TRUE(EliteUpgrades::AreAllUpgradesMaxedOut());

    // Cut short: damaged, nothing changes.
    Engine::BinaryReader cut(Bytes({1, 2}));
    EXPECT_EQ(EliteUpgrades::LoadState(cut, GameSaveFileSerializer::SaveFileVersion), Engine::ErrorCode::InvalidData);
    // The cut block began with level 1 for basic income, yet the 100 from the load before stays,
    // so the levels are not applied while reading.
    EXPECT_EQ(EliteUpgrades::BasicIncome().Level(), 100);
}

// A version-2 run save, written as that build wrote it: three elite bytes, and the next byte
// belongs to the train.
TEST_F(UpgradeSaveTest, VersionTwoFileHoldsThreeEliteLevels) {
    RunSaveWorld world;
    // These calls also register the upgrade blocks with the save serializer, so they have to come
    // after RunSaveWorld, which puts the slots back to their defaults.
    Upgrades::NewGame();
    EliteUpgrades::NewGame();
    // -1 cannot come from a byte, so it would show that the train reader was not called.
    int trainByte = -1;
    GameSaveFileSerializer::SetBlock(
        GameSaveFileSerializer::Block::Train, [](Engine::BinaryWriter&) { return Engine::ErrorCode::Ok; },
        [&](Engine::BinaryReader& r, std::uint16_t) {
            // If the elite loader took four bytes from this file, it would swallow 0xAB as
            // recruitment level 171 and this read would miss its value.
            trainByte = r.ReadU8();
            return Engine::ErrorCode::Ok;
        });
    auto records = FreshRecords();
    records[1].level = 12;
    OldRunSaveWriter file(2);
    // The blocks have to be added in file order: statistics, variables, basic upgrades, elite
    // upgrades, train.
    file.Statistics(StoredStats{})
        .Variables(StoredVars{})
        .Block([&](Engine::BinaryWriter& w, std::uint16_t) {
            for (const auto& rec : records) rec.Write(w);
        })
        .Block([](Engine::BinaryWriter& w, std::uint16_t) {
            w.WriteU8(40);
            w.WriteU8(3);
            w.WriteU8(1);
        })
        .Block([](Engine::BinaryWriter& w, std::uint16_t) { w.WriteU8(0xAB); });
    ASSERT_EQ(file.Save(), Engine::ErrorCode::Ok);
    // Recruitment is raised beforehand so that the 0 expected after loading proves the absent
    // level is reset, not left over from the current run.
    EliteUpgrades::Recruitment().IncreaseLevel(9, true);
    ASSERT_EQ(GameSaveFile::LoadState(), Engine::ErrorCode::Ok);
    EXPECT_EQ(Upgrades::BaseDamage().Level(), 12);
    EXPECT_EQ(EliteUpgrades::BasicIncome().Level(), 40);
    EXPECT_EQ(EliteUpgrades::BossDamage().Level(), 3);
    EXPECT_EQ(EliteUpgrades::ShopLevel().Level(), 1);
    EXPECT_EQ(EliteUpgrades::Recruitment().Level(), 0);
    EXPECT_EQ(trainByte, 0xAB);
    EXPECT_DOUBLE_EQ(GameVars::BasicIncome, 0.004);
    EXPECT_DOUBLE_EQ(GameVars::BonusBossDamagePercent, 0.03);
    EXPECT_EQ(GameVars::ShopLevel, 2);
}

// The whole run save: the basic block stops the load when it names the wrong kind.
TEST_F(UpgradeSaveTest, DamagedBasicBlockStopsTheRunSaveLoad) {
    RunSaveWorld world;
    Upgrades::NewGame();
    EliteUpgrades::NewGame();
    auto records = FreshRecords();
    // Index 14 is Pity, the last basic record, so fourteen good records are read before the block
    // turns out to be damaged.
    records[14].key = "Pty";
    OldRunSaveWriter file(GameSaveFileSerializer::SaveFileVersion);
    file.Statistics(StoredStats{})
        .Variables(StoredVars{})
        .Block([&](Engine::BinaryWriter& w, std::uint16_t) {
            for (const auto& rec : records) rec.Write(w);
        })
        .Block([](Engine::BinaryWriter& w, std::uint16_t) {
            // Each elite level is stored as 1, so basic income still being 0 after the load shows
            // that the elite block was not applied.
            for (int i = 0; i < 4; ++i) w.WriteU8(1);
        });
    ASSERT_EQ(file.Save(), Engine::ErrorCode::Ok);
    LogCapture log;
    EXPECT_NE(GameSaveFile::LoadState(), Engine::ErrorCode::Ok);
    EXPECT_EQ(log.Count("The basic upgrades block of the run save is damaged"), 1);
    EXPECT_EQ(EliteUpgrades::BasicIncome().Level(), 0);
}

TEST_F(UpgradeSaveTest, NewGameRegistersBothBlocks) {
    RunSaveWorld world; // slots back to their defaults
    Upgrades::NewGame();
    EliteUpgrades::NewGame();
    RaiseTo(Upgrades::Cloak(), 5);
    EliteUpgrades::BossDamage().IncreaseLevel(4, true);
    ASSERT_EQ(GameSaveFile::SaveState(true), Engine::ErrorCode::Ok);
    // The levels are cleared between saving and loading; otherwise 5 and 4 could simply be what
    // was there before.
    Upgrades::NewGame();
    EliteUpgrades::NewGame();
    ASSERT_EQ(GameSaveFile::LoadState(), Engine::ErrorCode::Ok);
    EXPECT_EQ(Upgrades::Cloak().Level(), 5);
    EXPECT_EQ(EliteUpgrades::BossDamage().Level(), 4);
}

} // namespace
