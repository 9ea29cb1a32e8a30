/*
 * Checks how TrainDb chooses the carriage cards offered to the player, and the lists of banished
 * and merged kinds that narrow the choice. Each test shapes shared state first, by putting
 * carriages on the fixture's train, banishing or merging kinds, or overwriting the unlock cache,
 * and then draws offers or reads the lists back. Pity cards depend on what the train already
 * carries, while the other cards depend on rarity odds and on which kinds are still allowed. The
 * two lists are also written to and read from a save block.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "GameObjects/Train/CarriageDetails.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/LogCapture.h"
#include "Global/MetaData.h"
#include "Global/Rand.h"
#include "Global/Relics/RelicManager.h"
#include "Global/UnlockableNotification.h"
#include "Support/TrainOfferFixture.h"

namespace {

bool In(const std::vector<std::string>& list, const std::string& key) { return std::find(list.begin(), list.end(), key) != list.end(); }

class TrainDbOffersTest : public TrainOfferFixture {
protected:
    static std::vector<std::string> Keys(const std::vector<CarriageDetails>& offer) {
        std::vector<std::string> out;
        for (const auto& card : offer) out.push_back(card.Key);
        return out;
    }
};

TEST_F(TrainDbOffersTest, TheOddsFollowTheDrain) {
    // A drain of 0.1 leaves the first rarity with 0.65 and spreads the 0.1 over the others as
    // 0.04, 0.03, 0.02 and 0.01, so the odds still sum to 1. A drain of 0.75 would use up the
    // whole first share; from there on the plain odds come back.
    const struct {
        double drain;
        std::vector<double> odds;
    } cases[] = {
        {0.0, {0.75, 0.15, 0.06, 0.035, 0.005}},
        {0.1, {0.65, 0.19, 0.09, 0.055, 0.015}},
        {0.75, {0.75, 0.15, 0.06, 0.035, 0.005}},
        {0.8, {0.75, 0.15, 0.06, 0.035, 0.005}},
    };
    for (const auto& c : cases) {
        const auto table = TrainDb::GetUpgradedProbabilityTable(c.drain);
        ASSERT_EQ(table.size(), 5u);
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(table[i].first, static_cast<CarriageQuality>(i));
            EXPECT_NEAR(table[i].second, c.odds[i], 1e-12) << c.drain << " " << i;
        }
    }
    EXPECT_NEAR(TrainDb::GetUpgradedProbabilityTable()[0].second, 0.75, 1e-12) << "no probability upgrade bought";
}

TEST_F(TrainDbOffersTest, FirstPicksOfferOnlySuitableWeaponKinds) {
    ASSERT_TRUE(TrainDb::Banish("cannon"));
    GameVars::PityChance = 1.0; // no carriage on the train: no pity card whatever the chance
    std::set<std::string> seen;
    // The draws are random, so the rules are checked over a thousand offers. The count of kinds
    // seen, more than one offer can hold, shows that the draws really vary.
    for (int i = 0; i < 1000; ++i) {
        const auto offer = TrainDb::RandomCarriagesByRarity(3, CarriageType::Defensive, true);
        ASSERT_EQ(offer.size(), 3u);
        for (const auto& card : offer) {
            seen.insert(card.Key);
            EXPECT_FALSE(In(TrainDb::BannedCarriagesOnFirstPick(), card.Key)) << card.Key;
            EXPECT_EQ(card.Type, CarriageType::Defensive) << card.Key;
            EXPECT_FALSE(card.IsMergeOnly) << card.Key;
            EXPECT_NE(card.Key, "cannon");
            EXPECT_TRUE(Global::Meta().IsUnlocked(UnlockableType::Carriage, card.Key)) << card.Key;
            EXPECT_FALSE(card.PityFlag);
        }
    }
    EXPECT_GT(seen.size(), 3u);
}

TEST_F(TrainDbOffersTest, ARarityWithoutASuitableKindFallsBackToAnyKind) {
    // Every kind locked but one money kind: weapon offers fall back to it.
    for (const auto& row : TrainDb::Carriages()) TrainDb::_IsUnlockedCache[row.Key] = row.Key == "income";
    const auto offer = TrainDb::RandomCarriagesByRarity(3, CarriageType::Defensive);
    EXPECT_EQ(Keys(offer), (std::vector<std::string>{"income", "income", "income"}));
}

TEST_F(TrainDbOffersTest, APityCardStandsInTheMiddle) {
    // Two of a kind make it a pity candidate, and a chance of 1 makes the card certain. Its place
    // is the card count halved and rounded down: 3 gives index 1 and 5 gives index 2.
    Put("sniper");
    Put("sniper");
    GameVars::PityChance = 1.0;
    auto offer = TrainDb::RandomCarriagesByRarity(3);
    ASSERT_EQ(offer.size(), 3u);
    EXPECT_EQ(offer[1].Key, "sniper");
    EXPECT_TRUE(offer[1].PityFlag);
    EXPECT_FALSE(offer[0].PityFlag);
    EXPECT_FALSE(offer[2].PityFlag);
    offer = TrainDb::RandomCarriagesByRarity(5);
    ASSERT_EQ(offer.size(), 5u);
    EXPECT_TRUE(offer[2].PityFlag) << "index 2 with five cards";
}

TEST_F(TrainDbOffersTest, DoubleDiceGivesTwoPityCards) {
    // Global receives only a pointer to this manager, so it has to stay alive while the offers are
    // drawn.
    RelicManager relics;
    relics.AddRelic("double_dice");
    Global::SetRelics(&relics);
    Put("sniper");
    Put("sniper");
    Put("cannon");
    Put("cannon");
    GameVars::PityChance = 1.0;
    const auto offer = TrainDb::RandomCarriagesByRarity(3);
    ASSERT_EQ(offer.size(), 3u);
    EXPECT_EQ(offer[0].Key, "cannon");
    EXPECT_EQ(offer[1].Key, "sniper") << "the first pity card moved to index 1";
    EXPECT_TRUE(offer[0].PityFlag && offer[1].PityFlag);
    EXPECT_FALSE(offer[2].PityFlag);
    // Both kinds are on the train twice, yet the list names only the sniper, the kind of the first
    // pity card.
    EXPECT_EQ(TrainDb::GetPityCandidateKeys(), std::vector<std::string>{"sniper"});
}

TEST_F(TrainDbOffersTest, KindsHeldOnceGiveARandomCarriagesKind) {
    Put("sniper");
    Put("cannon", 2);
    Put("shotgun");
    // No kind is held twice, and the cannon put with a 2 does not count as two. The pity card then
    // falls back to the kind of some carriage on the train; fifty draws make it very unlikely that
    // one of the three is not seen.
    EXPECT_TRUE(TrainDb::GetPityCandidateKeys().empty());
    std::set<std::string> keys;
    for (int i = 0; i < 50; ++i) {
        const auto card = TrainDb::GetPityTrainCarriage({});
        ASSERT_TRUE(card);
        EXPECT_TRUE(card->PityFlag);
        keys.insert(card->Key);
    }
    EXPECT_EQ(keys, (std::set<std::string>{"sniper", "cannon", "shotgun"}));
    // The last resort may name a banished kind.
    TrainDb::Banish("sniper");
    TrainDb::Banish("cannon");
    TrainDb::Banish("shotgun");
    EXPECT_TRUE(TrainDb::GetPityTrainCarriage({}));

    while (train->CarriageCount() > 0) train->Remove(train->Carriages.back());
    EXPECT_FALSE(TrainDb::GetPityTrainCarriage({}));
}

TEST_F(TrainDbOffersTest, BanishingAndMergingKinds) {
    EXPECT_TRUE(TrainDb::Banish("sniper"));
    EXPECT_FALSE(TrainDb::Banish("sniper"));
    // False covers both a kind that is already banished and a key the catalogue does not have, so
    // neither gets into the list.
    EXPECT_FALSE(TrainDb::Banish("no_such_kind"));

    LogCapture log;
    EXPECT_TRUE(TrainDb::MergeCarriages("electric_coil", {"disc", "chainlit"}));
    EXPECT_TRUE(TrainDb::IsBanished("disc") && TrainDb::IsBanished("chainlit"));
    EXPECT_TRUE(TrainDb::IsPlayableMergeCarriage("electric_coil"));
    EXPECT_FALSE(TrainDb::MergeCarriages("electric_coil", {"disc", "chainlit"}));
    EXPECT_EQ(log.Count("Tried to merge 'disc, chainlit' into 'electric_coil', but electric_coil is already in the merged list!"), 1);

    // All or nothing: a merged kind that cannot be banished leaves every kind offered.
    ASSERT_TRUE(TrainDb::Banish("bounty_hunter"));
    // The first ingredient is acceptable and the second is already banished. All of them must be
    // checked before the first is banished, or the machine gun would be lost to a merge that never
    // happened.
    EXPECT_FALSE(TrainDb::MergeCarriages("mecha_hunter", {"machine_gun", "bounty_hunter"}));
    EXPECT_EQ(log.Count("Tried to merge 'machine_gun, bounty_hunter' into 'mecha_hunter', but bounty_hunter was banished!"), 1);
    EXPECT_FALSE(TrainDb::IsBanished("machine_gun"));
    EXPECT_FALSE(TrainDb::IsPlayableMergeCarriage("mecha_hunter"));

    EXPECT_FALSE(TrainDb::MergeCarriages("sniper", {"turret"}));
    EXPECT_EQ(log.Count("but sniper is banished!"), 1);
    EXPECT_FALSE(TrainDb::MergeCarriages("cannon", {"turret"}));
    EXPECT_EQ(log.Count("but cannon is not a MergeOnly carriage!"), 1);
    EXPECT_FALSE(TrainDb::IsBanished("turret"));

    TrainDb::NewGame();
    EXPECT_TRUE(TrainDb::BanishedCarriages.empty());
    EXPECT_TRUE(TrainDb::MergeCarriagesToDisplay.empty());
}

TEST_F(TrainDbOffersTest, TheAllInListsHoldUnlockedKindsByRarity) {
    // The unlock and the banishment come before BuildAllInCache, which sorts the kinds as they
    // stand at that moment.
    TrainDb::_IsUnlockedCache["electric_coil"] = true;
    TrainDb::Banish("beam");
    TrainDb::BuildAllInCache();
    // This refers into the cache itself, so it is read only before the first pick below empties
    // the lists.
    const auto& super_rare = TrainDb::_AllInCarriagesByRarity[CarriageQuality::SuperRare];
    EXPECT_TRUE(In(super_rare, "electric_coil")) << "merge-only kinds count before any merge";
    EXPECT_FALSE(In(super_rare, "beam"));
    EXPECT_EQ(TrainDb::_AllInCarriagesByRarity.size(), 5u);
    TrainDb::RandomCarriagesByRarity(3, CarriageType::Defensive, true);
    EXPECT_TRUE(TrainDb::_AllInCarriagesByRarity.empty()) << "a first pick clears them";
}

TEST_F(TrainDbOffersTest, TheCatalogueBlock) {
    TrainDb::Banish("sniper");
    Engine::BinaryWriter out;
    TrainDb::SaveState(out);
    Engine::BinaryWriter expected;
    // The layout is a 64-bit count, the banished keys in order, and then the count of merged
    // kinds, written even when it is 0.
    expected.WriteU64(1);
    expected.WriteString("sniper");
    expected.WriteU64(0);
    EXPECT_EQ(out.GetBuffer(), expected.GetBuffer());

    TrainDb::MergeCarriages("electric_coil", {"disc", "chainlit"});
    Engine::BinaryWriter both;
    TrainDb::SaveState(both);
    // NewGame empties both lists, so what is found afterwards can only come from the block. The
    // merge's two ingredients follow the sniper in the order they were banished.
    TrainDb::NewGame();
    Engine::BinaryReader in(both.GetBuffer());
    ASSERT_EQ(TrainDb::LoadState(in, 8), Engine::ErrorCode::Ok);
    EXPECT_EQ(TrainDb::BanishedCarriages, (std::vector<std::string>{"sniper", "disc", "chainlit"}));
    EXPECT_EQ(TrainDb::MergeCarriagesToDisplay, std::vector<std::string>{"electric_coil"});

    // Version 4 has no merge list.
    TrainDb::NewGame();
    // The block ends right after its one key. Trying to read a merge count from it would run past
    // the end, so the version passed to LoadState decides whether that part is read.
    Engine::BinaryWriter four;
    four.WriteU64(1);
    four.WriteString("cannon");
    Engine::BinaryReader old(four.GetBuffer());
    ASSERT_EQ(TrainDb::LoadState(old, 4), Engine::ErrorCode::Ok);
    EXPECT_TRUE(old.IsEof());
    EXPECT_EQ(TrainDb::BanishedCarriages, std::vector<std::string>{"cannon"});
    EXPECT_TRUE(TrainDb::MergeCarriagesToDisplay.empty());

    // Unknown and repeated keys are skipped; a count beyond the table is damage.
    LogCapture log;
    Engine::BinaryWriter odd;
    // Of the three keys only the first sniper is kept. The unknown key and the repeat are each
    // logged, which makes the two skips counted below.
    odd.WriteU64(3);
    odd.WriteString("sniper");
    odd.WriteString("steamroller");
    odd.WriteString("sniper");
    odd.WriteU64(0);
    Engine::BinaryReader odd_in(odd.GetBuffer());
    ASSERT_EQ(TrainDb::LoadState(odd_in, 8), Engine::ErrorCode::Ok);
    EXPECT_EQ(TrainDb::BanishedCarriages, std::vector<std::string>{"sniper"});
    EXPECT_EQ(log.Count("skipped the banished key"), 2);

    Engine::BinaryWriter huge;
    // The list still holds the sniper from the load before, which shows that a refused count
    // leaves it as it was.
    huge.WriteU64(34);
    Engine::BinaryReader huge_in(huge.GetBuffer());
    EXPECT_EQ(TrainDb::LoadState(huge_in, 8), Engine::ErrorCode::InvalidData);
    EXPECT_EQ(TrainDb::BanishedCarriages, std::vector<std::string>{"sniper"}) << "a refused block changes nothing";
}

TEST_F(TrainDbOffersTest, OneSeedGivesTheSameOffers) {
    Put("sniper");
    Put("sniper");
    GameVars::PityChance = 0.5;
    const auto draw = [] {
        // Seeding inside the lambda starts both runs from the same point. A pity chance of 0.5
        // brings the pity roll into the sequence, and the star marks those cards, so a difference
        // in either the kind or the flag would show.
        Rand::Init(99);
        std::vector<std::string> keys;
        for (int i = 0; i < 20; ++i)
            for (const auto& card : TrainDb::RandomCarriagesByRarity(4)) keys.push_back(card.Key + (card.PityFlag ? "*" : ""));
        return keys;
    };
    EXPECT_EQ(draw(), draw());
}

} // namespace
