/*
 * Drives a whole train through building, inserting, merging, upgrading, moving, swapping and
 * saving, and compares the resulting layout, signals, score and log lines. The TrainTest fixture
 * resets the global game state, places one train in a fresh SceneTree and notes the train's
 * signals as text in the order they arrive. Put appends carriages and Layout reads them back, so
 * most tests are a starting row, one call and an expected row. Frees, upgrade passes and the
 * game-over connection wait for the end of the frame, so a test calls Frame before it looks at
 * their effect. Scoped helpers swap entries in the shared layout registry and restore them when
 * they go out of scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Canvas/Path2D.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/Physics/Area2D.h"
#include "Engine/Resources/Layout.h"
#include "Game.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Items/PowerUps.h"
#include "GameObjects/Train/CarriageDetails.h"
#include "GameObjects/Train/CarriageTestSupport.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "GameObjects/Train/TrainEngine.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/LogCapture.h"
#include "Global/Relics/RelicManager.h"
#include "Global/Sounds.h"
#include "Support/OldRunSaveWriter.h"
#include "Scenes/GameScripts/GameScene.h"

using namespace CarriageTest;

namespace {

// A unit whose block is a u32 tag, so a round trip shows which block went to which carriage.
class TaggedUnit : public CarriageUnit {
public:
    TaggedUnit() : CarriageUnit("TaggedUnit") {}
    std::uint32_t tag = 0;
    std::int64_t kills = 0;
    LargeNumber money;
    Engine::ErrorCode SaveState(Engine::BinaryWriter& file) const override {
        // The block is exactly four bytes and holds neither kills nor money. Loading has to read
        // the same four, or the next carriage in the file would start at the wrong place.
        file.WriteU32(tag);
        return Engine::ErrorCode::Ok;
    }
    Engine::ErrorCode LoadState(Engine::BinaryReader& file, std::uint16_t) override {
        tag = file.ReadU32();
        // A read past the end is noticed through the reader's failure flag and not through the
        // value, since any u32 is a valid tag.
        return file.HasFailed() ? Engine::ErrorCode::InvalidData : Engine::ErrorCode::Ok;
    }
    std::int64_t Kills() const override { return kills; }
    void SetKills(std::int64_t value) override { kills = value; }
    LargeNumber MoneyGenerated() const override { return money; }
    void SetMoneyGenerated(const LargeNumber& value) override { money = value; }
    // The optional holds a default state, which is not the same as an empty optional.
    std::optional<WeaponMergeState> GetWeaponMergeState() const override { return WeaponMergeState{}; }
};

// The cast isn't checked, so use this only on carriages made while a ScopedTaggedLayouts covers
// their kind.
TaggedUnit* Tagged(const TrainCarriage* c) { return static_cast<TaggedUnit*>(c->TopNode()); }

// Makes the unit layouts of a few kinds tagged units for the life of the object.
class ScopedTaggedLayouts {
public:
    explicit ScopedTaggedLayouts(std::vector<std::string> keys) {
        for (const std::string& key : keys) {
            const std::string path = TrainDb::LayoutPath(key);
            // The old layout must be fetched before the new one is registered under the same path.
            // The other way round, the destructor would put the tagged layout back as the
            // original.
            _Old.emplace_back(path, Engine::LayoutRegistry::Get().Make(path));
            Engine::LayoutRegistry::Get().Register(path, [] { return std::make_unique<TaggedUnit>(); });
            // The loader may already hold the kind's layout, and a cached copy would be used
            // instead of the newly registered one. The destructor drops the cache for the same
            // reason.
            Global::Resources().UnloadResource(path);
        }
    }
    ~ScopedTaggedLayouts() {
        for (auto& [path, old] : _Old) {
            // The layout pointer is copied into the factory, which stays registered after this
            // object and its list are gone.
            Engine::LayoutRegistry::Get().Register(path, [old = old] { return old->Instantiate(); });
            Global::Resources().UnloadResource(path);
        }
    }

private:
    std::vector<std::pair<std::string, std::shared_ptr<Engine::Layout>>> _Old;
};

// A creature that can touch the train and records the hits handed to it.
class TouchingCreature : public Creature {
public:
    std::vector<TrainCarriage*> hits;
    void _HandleTrainHit(TrainCarriage* carriage) override { hits.push_back(carriage); }
};

class TrainTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The deferred queue is shared by all tests, so it is restarted before this test's world
        // exists and starts collecting work.
        Engine::Deferred::Restart();
        tree = std::make_unique<Engine::SceneTree>();
        GameVars::NewGame();
        GameVars::SetScore(LargeNumber());
        PowerUps::Reset();
        TrainDb::NewGame();
        GameScene::Scaling = 1.0;
        // The sink captures this fixture, so TearDown has to remove it before the fixture dies.
        // Otherwise the next sound would write into a destroyed vector.
        Sounds::SetSink([this](const Sounds::Stream&, bool, const std::string& path) { sounds.push_back(path); });
        // A hook for fixtures that need something in the world first: the tree and the reset
        // globals are ready here, but there is no train yet.
        BeforeTrain();
        train = static_cast<Train*>(tree->GetRoot()->AddChild(TrainDb::RandomTrain()));
        // The frame lets the work that the train put off while entering the tree run before the
        // test connects to its signals.
        Frame();
        order.clear();
        // The text is built while the signal is being sent, so it shows the index and level at
        // that moment. Later renumbering, merging or freeing doesn't change what was noted.
        train->CarriageAdded.Connect([this](TrainCarriage* c) { order.push_back("added " + Name(c)); });
        train->CarriageRemoved.Connect([this](TrainCarriage* c) { order.push_back("removed " + Name(c)); });
        train->CarriageUpgraded.Connect([this](TrainCarriage* c) { order.push_back("upgraded " + Name(c)); });
    }
    virtual void BeforeTrain() {}
    void TearDown() override {
        Game::IsDialogOpen = false;
        Sounds::SetSink(nullptr);
        Global::SetPlayer(nullptr);
        Global::SetRelics(nullptr);
        Global::SetGameState(nullptr);
        // The tree goes after the globals are cleared, so they don't point into a destroyed world.
        tree.reset();
        GameVars::NewGame();
        TrainDb::NewGame();
        GameScene::Scaling = 1.0;
    }

    static std::string Name(const TrainCarriage* c) {
        // Gives texts such as "sniper@2 L1": key, position with the engine at 0, and star level.
        return c->Key + "@" + std::to_string(c->Index) + " L" + std::to_string(c->StarLevel);
    }
    void Frame() { tree->Step(1.0 / 60.0); }
    TrainCarriage* Put(const std::string& key, std::int64_t star = 1) {
        std::unique_ptr<TrainCarriage> c = TrainDb::CreateCarriage(key, star);
        TrainCarriage* raw = c.get();
        // Index -1 appends. The raw pointer is taken before the move, as the smart pointer is
        // handed over here, and it is good for as long as the train keeps the carriage.
        EXPECT_TRUE(train->Insert(-1, std::move(c), false, false)) << key;
        return raw;
    }
    // "key:level" of every carriage behind the engine.
    std::vector<std::string> Layout() const {
        std::vector<std::string> out;
        for (std::size_t i = 1; i < train->Carriages.size(); ++i)
            out.push_back(train->Carriages[i]->Key + ":" + std::to_string(train->Carriages[i]->StarLevel));
        return out;
    }
    // 39 carriages, no two of one kind and star level; kind 0 ("sniper") stands as one L1.
    void FillWithoutPairs() {
        const auto& rows = TrainDb::Carriages();
        // The first 33 are all the kinds at level 1, and the last six (i = 33 to 38) are the first
        // six kinds again at level 2. With the engine that makes 40 parts, and the carriage made
        // for i stands at index i + 1.
        for (int i = 0; i < 39; ++i) Put(rows[std::size_t(i) % rows.size()].Key, 1 + i / int(rows.size()));
    }

    std::unique_ptr<Engine::SceneTree> tree;
    Train* train = nullptr;
    std::vector<std::string> order;
    std::vector<std::string> sounds;
};

// ---------------------------------------------------------------------------------------
// Construction

TEST_F(TrainTest, AMadeTrainHoldsItsEngineAndRegistersAsThePlayer) {
    // Count includes the engine, whereas CarriageCount, used further down, leaves it out.
    ASSERT_EQ(train->Count(), 1);
    EXPECT_NE(dynamic_cast<TrainEngine*>(train->Head()), nullptr);
    EXPECT_EQ(train->Head()->Index, 0);
    EXPECT_EQ(train->Key, "");
    EXPECT_EQ(train->Type, TrainEngineType::Steam);
    EXPECT_DOUBLE_EQ(train->Speed(), 100.0);
    EXPECT_EQ(Global::Player(), train);

    LogCapture log;
    // The new train is never added to the tree, yet it becomes the player, so registration happens
    // on construction. The latest train wins, with a warning that another was still registered.
    auto second = TrainDb::RandomTrain();
    EXPECT_EQ(log.Count("[Train]: Global.Player was not null in _init!"), 1);
    EXPECT_EQ(Global::Player(), second.get());
}

// ---------------------------------------------------------------------------------------
// Insertion and merging

TEST_F(TrainTest, AThirdEqualCarriageMergesAtTheFrontOneWithSignalsInOrder) {
    Put("machine_gun");
    Put("sniper");
    Put("cannon");
    Put("shotgun");
    Put("sniper");
    ASSERT_EQ(train->Carriages[2]->Key, "sniper");
    ASSERT_EQ(train->Carriages[5]->Key, "sniper");
    order.clear();
    ASSERT_TRUE(train->Add(TrainDb::CreateCarriage("sniper")));
    EXPECT_EQ(Layout(), (std::vector<std::string>{"machine_gun:1", "sniper:2", "cannon:1", "shotgun:1"}));
    // The third copy completes the merge without ever standing in the train, so it has neither an
    // "added" nor a "removed" entry. Both old copies report the index they had before the merge, 2
    // and 5, and the result takes the front one's place.
    EXPECT_EQ(order, (std::vector<std::string>{"removed sniper@2 L1", "removed sniper@5 L1", "upgraded sniper@2 L2", "added sniper@2 L2"}));
    // A merge scores 15 to the power of the new level, times Scaling: level 2 gives 15 x 15 = 225.
    EXPECT_EQ(GameVars::GetScore().to_string(), "225");
    EXPECT_EQ(sounds, std::vector<std::string>{Sounds::CarriageUpgrade});
}

TEST_F(TrainTest, ACascadeEndsAtTheFrontPairsPlaceAndScoresOnce) {
    GameScene::Scaling = 2.0;
    Put("sniper", 2);
    Put("cannon");
    Put("sniper", 1);
    Put("sniper", 2);
    Put("sniper", 1);
    order.clear();
    ASSERT_TRUE(train->Add(TrainDb::CreateCarriage("sniper"), false));
    EXPECT_EQ(Layout(), (std::vector<std::string>{"sniper:3", "cannon:1"}));
    // The row starts as L2 at 1, cannon at 2, L1 at 3, L2 at 4 and L1 at 5. The new copy takes the
    // L1s at 3 and 5, which moves the second L2 from 4 to 3. The level 2 made in between then
    // joins the L2s at 1 and 3. It is never announced itself, and listeners hear just of the final
    // level 3.
    EXPECT_EQ(order, (std::vector<std::string>{"removed sniper@3 L1", "removed sniper@5 L1", "removed sniper@1 L2",
                                               "removed sniper@3 L2", "upgraded sniper@1 L3", "added sniper@1 L3"}));
    // Level 3 gives 3375 x 2 = 6750. The level 2 passed on the way would have added 450 but earns
    // nothing.
    EXPECT_EQ(GameVars::GetScore().to_string(), "6750") << "15^3 x Scaling, once";
    EXPECT_TRUE(sounds.empty()) << "no upgrade display asked";
}

TEST_F(TrainTest, AFullTrainRefusesALoneCarriageAndTakesOneThatMerges) {
    FillWithoutPairs();
    ASSERT_EQ(train->CarriageCount(), 39);
    ASSERT_TRUE(train->IsFull());
    {
        LogCapture log;
        // The filled train holds levels 1 and 2, so a level 3 has no partners and would need a
        // place of its own.
        auto refused = TrainDb::CreateCarriage("machine_gun", 3);
        // The weak reference can be asked after the carriage is freed, when a raw pointer could no
        // longer be used.
        Engine::WeakRef<TrainCarriage> weak(refused.get());
        EXPECT_FALSE(train->Add(std::move(refused)));
        EXPECT_EQ(log.Count("[Train]: Cannot Insert new carriage -- it would exceed max count of 40"), 1);
        EXPECT_TRUE(weak.IsValid()) << "freed at the end of the frame";
        Frame();
        EXPECT_FALSE(weak.IsValid());
        EXPECT_EQ(train->CarriageCount(), 39);
    }
    // A pair of L2 cannons on a full train: a third completes the merge.
    ASSERT_TRUE(train->Remove(train->Carriages[39]));
    ASSERT_TRUE(train->Remove(train->Carriages[38]));
    Put("cannon", 2); // beside the one already there
    Put("sniper", 5);
    ASSERT_EQ(train->CarriageCount(), 39);
    EXPECT_EQ(train->_CountNumberOfTypes("cannon", 2), 2);
    EXPECT_TRUE(train->Add(TrainDb::CreateCarriage("cannon", 2)));
    // The new cannon and the pair leave and one level 3 comes in: 39 + 1 - 3 + 1 = 38. The limit
    // thus applies to the row after merging, not to the number of carriages handed in.
    EXPECT_EQ(train->CarriageCount(), 38);
    EXPECT_EQ(train->_CountNumberOfTypes("cannon", 3), 1);
}

TEST_F(TrainTest, IndexZeroBelongsToTheEngineAndASecondEngineIsRefusedButNotFreed) {
    Put("cannon");
    // Index 0 doesn't replace or displace the engine; the carriage lands at index 1, the first
    // place behind it.
    ASSERT_TRUE(train->Insert(0, TrainDb::CreateCarriage("sniper")));
    EXPECT_EQ(Layout(), (std::vector<std::string>{"sniper:1", "cannon:1"}));

    LogCapture log;
    const auto layout = Global::Resources().GetAs<Engine::Layout>(TrainDb::TrainEngineResourcePath);
    std::unique_ptr<TrainEngine> engine = layout->InstantiateAs<TrainEngine>();
    std::unique_ptr<TrainCarriage> second(engine.release());
    // std::move by itself transfers nothing. The refusal comes before the train takes ownership,
    // so the pointer is still filled and the caller must go on owning the engine. A carriage
    // refused for lack of room is different, as the train frees that one itself.
    EXPECT_FALSE(train->Insert(2, std::move(second)));
    EXPECT_NE(second, nullptr) << "the caller keeps a refused engine";
    EXPECT_EQ(log.Count("Tried to Insert new TrainEngine, but there already was one!"), 1);
    EXPECT_EQ(train->Count(), 3);

    EXPECT_FALSE(train->Insert(-1, nullptr));
    // An unknown key makes CreateCarriage return null, and Add turns that null down like the line
    // above, so the two calls can be chained without a check between them.
    EXPECT_FALSE(train->Add(TrainDb::CreateCarriage("no_such_kind")));
    EXPECT_EQ(train->Count(), 3);
}

// ---------------------------------------------------------------------------------------
// Upgrades

TEST_F(TrainTest, UpgradeCarriageRefusesTheEngineAndMergesOnWithTheScoreOfItsOwnLevel) {
    {
        LogCapture log;
        // Three ways to name something that cannot be upgraded: the engine by index, the engine by
        // pointer and an index past the end. Each returns null and writes one log line.
        EXPECT_EQ(train->UpgradeCarriage(0), nullptr);
        EXPECT_EQ(train->UpgradeCarriage(train->Head()), nullptr);
        EXPECT_EQ(train->UpgradeCarriage(7), nullptr);
        EXPECT_EQ(log.Count("[Train]: Carriage not found in UpgradeCarriage("), 3);
    }
    Put("sniper", 3);
    TrainCarriage* l2 = Put("sniper", 2);
    Put("sniper", 3);
    int upgraded = 0;
    train->CarriageUpgraded.Connect([&](TrainCarriage*) { ++upgraded; });
    TrainCarriage* created = train->UpgradeCarriage(l2);
    ASSERT_NE(created, nullptr);
    // The upgrade turns the level 2 into a level 3, which at once merges with the two level 3s
    // into a level 4. The returned carriage is that short-lived level 3 and no longer part of the
    // train. It can be read here because no frame has run since, so callers should not store it.
    EXPECT_EQ(created->StarLevel, 3) << "the returned carriage merged on";
    EXPECT_EQ(Layout(), std::vector<std::string>{"sniper:4"});
    EXPECT_EQ(upgraded, 1);
    // 15^4 = 50625 for the merge and 15^2 = 225 for the carriage that was handed in at level 2.
    // The call scores the level it started from, not the level it reached.
    EXPECT_EQ(GameVars::GetScore().to_string(), std::to_string(50625 + 225)) << "the merge's L4 and the call's own L2";
}

TEST_F(TrainTest, TheShopLevelRaisesCarriagesKeepingTheirCounters) {
    ScopedTaggedLayouts tagged({"sniper"});
    TrainCarriage* sniper = Put("sniper");
    // Kills and money are set on the unit directly, which is why the sniper's layout has to be a
    // tagged one. Both values must turn up on the level 3 carriage afterwards.
    Tagged(sniper)->kills = 5;
    Tagged(sniper)->money = LargeNumber::from_int(40);
    Put("cannon", 3);
    // The result tells whether anything was raised. It is false here as no carriage is below level
    // 1, and false again after the pass, when all of them stand at the shop level.
    EXPECT_FALSE(train->UpgradeCarriagesBelowShopLevel()) << "shop level 1";
    GameVars::ShopLevel = 3;
    EXPECT_TRUE(train->UpgradeCarriagesBelowShopLevel());
    EXPECT_EQ(Layout(), (std::vector<std::string>{"sniper:3", "cannon:3"}));
    EXPECT_EQ(train->Carriages[1]->Kills(), 5);
    EXPECT_EQ(train->Carriages[1]->MoneyGenerated().to_string(), "40");
    EXPECT_FALSE(train->UpgradeCarriagesBelowShopLevel());

    // Each insertion asks for its own pass at the end of the frame.
    Put("machine_gun");
    ASSERT_TRUE(train->Add(TrainDb::CreateCarriage("shotgun")));
    // Still level 1 straight after Add: the pass waits for the end of the frame, so code running
    // in the same frame sees the carriage at the level it was created with.
    EXPECT_EQ(train->Carriages.back()->StarLevel, 1);
    Frame();
    EXPECT_EQ(Layout(), (std::vector<std::string>{"sniper:3", "cannon:3", "machine_gun:3", "shotgun:3"}))
        << "the pass an insertion asked for raises every carriage";
}

// A carriage of level n stands for 3^(n-1) copies, so the batch is split into powers of three,
// highest first. 14 = 9 + 3 + 1 + 1 gives levels 3, 2, 1 and 1, and 27 gives a single level 4.
// Zero succeeds and adds nothing, while a negative number is refused.
TEST_F(TrainTest, BatchesAreWrittenInBaseThree) {
    struct Case {
        std::int64_t number;
        bool ok;
        std::vector<std::string> layout;
    };
    const std::vector<Case> cases = {
        {14, true, {"sniper:3", "sniper:2", "sniper:1", "sniper:1"}},
        {0, true, {}},
        {1, true, {"sniper:1"}},
        {27, true, {"sniper:4"}},
        {-1, false, {}},
    };
    for (const Case& c : cases) {
        while (train->CarriageCount() > 0) train->Remove(train->Carriages.back());
        EXPECT_EQ(train->AddBatch("sniper", c.number), c.ok) << c.number;
        EXPECT_EQ(Layout(), c.layout) << c.number;
    }
    EXPECT_FALSE(train->AddBatch("no_such_kind", 3));
    // A batch can also be given as a record or as a ready carriage. Two cannons stay as two level
    // 1s, and three shotguns become one level 2.
    EXPECT_TRUE(train->AddBatch(CarriageDetails::FromKey("cannon"), 2));
    EXPECT_TRUE(train->AddBatch(TrainDb::CreateCarriage("shotgun"), 3));
    EXPECT_EQ(train->_CountNumberOfTypes("cannon", 1), 2);
    EXPECT_EQ(train->_CountNumberOfTypes("shotgun", 2), 1);
}

TEST_F(TrainTest, AddUntilUpgradeConsumesTheLowerLevelsAndTakesTheFrontPlace) {
    Put("cannon");
    Put("sniper");
    Put("shotgun");
    Put("sniper", 2);
    ASSERT_TRUE(train->AddUntilUpgrade(CarriageDetails::FromKey("sniper"), 3));
    // The level 1 and the level 2 sniper are both used up. The level 3 stands where the front one
    // stood, between the cannon and the shotgun, and not at the end of the row.
    EXPECT_EQ(Layout(), (std::vector<std::string>{"cannon:1", "sniper:3", "shotgun:1"}));
}

// The carriage shell layout builds the first `allowed` shells and then gives none, for the
// life of the object.
class ScopedFailingShells {
public:
    // The initializer runs before the body, so the working layout is fetched before the failing
    // one takes over its path. The destructor registers that layout again.
    explicit ScopedFailingShells(int allowed) : _Old(Engine::LayoutRegistry::Get().Make(TrainDb::TrainCarriageResourcePath)) {
        Engine::LayoutRegistry::Get().Register(TrainDb::TrainCarriageResourcePath,
                                               [old = _Old, left = std::make_shared<int>(allowed)]() -> std::unique_ptr<Engine::Node> {
                                                   // Returning null stands for a shell that cannot be
                                                   // built, which whoever creates a carriage has to
                                                   // cope with.
                                                   if (*left <= 0) return nullptr;
                                                   --*left;
                                                   return old->Instantiate();
                                               });
        Global::Resources().UnloadResource(TrainDb::TrainCarriageResourcePath);
    }
    ~ScopedFailingShells() {
        Engine::LayoutRegistry::Get().Register(TrainDb::TrainCarriageResourcePath, [old = _Old] { return old->Instantiate(); });
        Global::Resources().UnloadResource(TrainDb::TrainCarriageResourcePath);
    }

private:
    std::shared_ptr<Engine::Layout> _Old;
};

TEST_F(TrainTest, ARefusedAddUntilUpgradeLeavesTheTrainAsItWas) {
    Put("cannon");
    Put("sniper");
    Put("shotgun");
    Put("sniper", 2);
    const std::vector<std::string> before = Layout();
    // Fewer and fewer shells fail to come: the upgrade is refused at each level in turn, and
    // every refusal leaves the train as it was.
    int refusals = 0;
    for (int allowed = 0; allowed < 20; ++allowed) {
        bool added = false;
        {
            // The inner scope brings the working shells back before the frame runs and before the
            // result is examined, so just the call under test meets the failure.
            ScopedFailingShells failing(allowed);
            added = train->AddUntilUpgrade(CarriageDetails::FromKey("sniper"), 3);
        }
        Frame();
        // Once enough shells are allowed the upgrade succeeds, and the loop must stop, because the
        // train now differs from the saved layout. If it never succeeded, the last expectation
        // would fail on the unchanged row.
        if (added) break;
        ++refusals;
        EXPECT_EQ(Layout(), before) << allowed;
    }
    EXPECT_GE(refusals, 3) << "refused when the new carriage, level 2 and level 3 cannot be built";
    EXPECT_EQ(Layout(), (std::vector<std::string>{"cannon:1", "sniper:3", "shotgun:1"}));
}

// ---------------------------------------------------------------------------------------
// Queries

TEST_F(TrainTest, TheMergeEstimateRanksAsWritten) {
    struct Case {
        const char* name;
        std::vector<int> sniper_levels;
        std::int64_t estimate;
    };
    const std::vector<Case> cases = {
        {"one L1", {1}, 11},
        {"two L1", {1, 1}, 8},
        {"two L1 and one L2", {1, 1, 2}, 9},
        {"two L1, two L2, one L3", {1, 1, 2, 2, 3}, 2},
    };
    const std::vector<std::string> fillers = {"cannon", "shotgun", "machine_gun", "disc", "turret", "boomerang", "life", "grenade", "sonic"};
    for (const Case& c : cases) {
        while (train->CarriageCount() > 0) train->Remove(train->Carriages.back());
        for (int level : c.sniper_levels) Put("sniper", level);
        // Each case is padded to ten carriages with other kinds used once each. The padding can't
        // merge, so the cases differ just in their sniper levels. Nine fillers are enough because
        // each case has at least one sniper.
        for (std::size_t i = 0; train->CarriageCount() < 10; ++i) Put(fillers[i]);
        ASSERT_EQ(train->CarriageCount(), 10) << c.name;
        EXPECT_EQ(train->GetCarriageCountAfterAdding("sniper").to_int(), c.estimate) << c.name;
    }
    // The last case is still standing: two level 1s, two level 2s and one level 3 are worth 1 + 1
    // + 3 + 3 + 9 = 17 single copies.
    EXPECT_EQ(train->CountTotalNumberOfIndividualCarriageType("sniper").to_int(), 1 + 1 + 3 + 3 + 9);
    EXPECT_EQ(train->GetHighestStarLevelByKey("sniper"), 3);
    EXPECT_EQ(train->GetHighestStarLevelByKey(""), 0);
    EXPECT_FALSE(train->ContainsCarriage(std::string_view("")));
    // This is 3^44, as level n takes 3^(n-1) copies. It doesn't fit into 64 bits, which is why the
    // function returns a LargeNumber.
    EXPECT_EQ(Train::GetNumberOfCarriagesRequiredToReachLevel(45).to_string(), "984770902183611232881");
}

TEST_F(TrainTest, TheSimulationKnowsAFullTrainFromARoomyOne) {
    Put("sniper");
    EXPECT_TRUE(train->SimulateAddingUntilLevelUp("sniper"));
    EXPECT_TRUE(train->SimulateAddingUntilLevelUp("sniper", 4));
    EXPECT_FALSE(train->SimulateAddingUntilLevelUp("sniper", 1)) << "at or below the highest";
    while (train->CarriageCount() > 0) train->Remove(train->Carriages.back());
    FillWithoutPairs(); // one L1 sniper among 39
    // The lone level 1 sniper needs two more copies to rise. The first of them would be the 40th
    // carriage and merges with nothing, so the simulation stops there.
    EXPECT_FALSE(train->SimulateAddingUntilLevelUp("sniper"));
    // With a level-1 pair the very next copy shrinks the full train: it stands.
    train->Remove(train->Carriages[39]);
    // Row 10 already stands once at level 1, so putting it in the place just cleared makes a pair
    // and fills the train again.
    const std::string grenade = TrainDb::Carriages()[10].Key;
    Put(grenade);
    ASSERT_EQ(train->CarriageCount(), 39);
    EXPECT_TRUE(train->SimulateAddingUntilLevelUp(grenade));
    // The first copy merges and leaves 38 carriages. The next one stands alone as the 39th, and
    // the one after that has neither a place nor a pair to complete. Level 3 is therefore out of
    // reach although level 2 isn't.
    EXPECT_FALSE(train->SimulateAddingUntilLevelUp(grenade, 3)) << "the second pair would need room";
}

// ---------------------------------------------------------------------------------------
// Speed

TEST_F(TrainTest, SpeedFollowsBothBonusesAndSignalsOnlyOnAChange) {
    std::vector<double> changes;
    train->SpeedChanged.Connect([&](double s) { changes.push_back(s); });
    // Nothing has changed since the train was built, so recalculating gives the same speed and
    // sends no signal.
    train->RecalculateSpeed();
    EXPECT_TRUE(changes.empty());
    GameVars::BonusPercentTrainSpeed = 0.25;
    PowerUps::TrainSpeedBonusPercent = 0.1;
    train->RecalculateSpeed();
    ASSERT_EQ(changes.size(), 1u);
    // The bonuses multiply: 100 x 1.25 x 1.1 = 137.5, where adding them first would give 135.
    // BaseSpeed stays at 100, so recalculating again doesn't stack them.
    EXPECT_DOUBLE_EQ(changes[0], 137.5);
    EXPECT_DOUBLE_EQ(train->Speed(), 137.5);
    EXPECT_DOUBLE_EQ(train->BaseSpeed(), 100.0);
    train->RecalculateSpeed();
    EXPECT_EQ(changes.size(), 1u);
}

// ---------------------------------------------------------------------------------------
// Movement

class TrainTrackTest : public TrainTest {
protected:
    Engine::Path2D* MakeTrack(const std::vector<Engine::Vector2>& points, std::vector<std::pair<Engine::Vector2, Engine::Vector2>> handles = {}) {
        auto track = std::make_unique<Engine::Path2D>("Track");
        for (std::size_t i = 0; i < points.size(); ++i) {
            // Points without handles get zero ones, which makes the segments between them straight
            // lines.
            const auto h = i < handles.size() ? handles[i] : std::pair<Engine::Vector2, Engine::Vector2>{};
            track->GetCurve()->AddPoint(points[i], h.first, h.second);
        }
        track->GetCurve()->SetBakeInterval(1.0f);
        Engine::Path2D* raw = static_cast<Engine::Path2D*>(tree->GetRoot()->AddChild(std::move(track)));
        // The train is taken out of its old parent as an owned node and put under the track, all
        // before SetTrack, so its parts and the curve share one space.
        std::unique_ptr<Engine::Node> node = train->GetParent()->RemoveChild(train);
        raw->AddChild(std::move(node));
        train->SetTrack(raw);
        return raw;
    }
    // Where a part stands and faces, in the track's space.
    static std::pair<Engine::Vector2, float> Expected(const Engine::Curve2D& curve, float at) {
        const float length = curve.GetBakedLength();
        // fmod keeps the sign of its first argument, so parts behind the start of the loop need
        // the length added. At 40 - 32 x 39 = -1208 on a loop of 1000 the remainder is -208, which
        // becomes 792.
        at = std::fmod(at, length);
        if (at < 0) at += length;
        Engine::Vector2 p, t;
        curve.SampleBakedWithTangent(at, p, t);
        return {p, t.Angle()};
    }
};

TEST_F(TrainTrackTest, PartsStandOneGapApartOnACircleFacingAlongIt) {
    // A circle of radius 400 from four Bezier quarters.
    const float r = 400.0f, k = 0.5523f * r;
    Engine::Path2D* track = MakeTrack({{r, 0}, {0, r}, {-r, 0}, {0, -r}, {r, 0}},
                                      {{{0, -k}, {0, k}}, {{k, 0}, {-k, 0}}, {{0, k}, {0, -k}}, {{-k, 0}, {k, 0}}, {{0, -k}, {0, k}}});
    for (int i = 0; i < 9; ++i) Put(TrainDb::Carriages()[std::size_t(i)].Key);
    train->progress = 300.0f;
    // A step of zero seconds places the parts without moving the train, so the distances can be
    // worked out from 300 exactly.
    train->UpdatePosition(0.0);
    const Engine::Curve2D& curve = *track->GetCurve();
    EXPECT_NEAR(curve.GetBakedLength(), 2.0f * 3.14159265f * r, 5.0f);
    for (int i = 0; i < train->Count(); ++i) {
        // The head is at 300 and each part stands 32 further back, so the ninth carriage is at 300
        // - 288 = 12, still ahead of the curve's start.
        const auto [point, angle] = Expected(curve, 300.0f - 32.0f * i);
        const TrainCarriage* part = train->Carriages[std::size_t(i)];
        const Engine::Vector2 at = track->ToLocal(part->GetGlobalPosition());
        EXPECT_NEAR(at.x, point.x, 0.01f) << i;
        EXPECT_NEAR(at.y, point.y, 0.01f) << i;
        // The remainder folds the difference into half a turn either way, so two angles that are a
        // full turn apart count as equal.
        EXPECT_NEAR(std::remainder(part->GetGlobalRotation() - angle, 6.2831853f), 0.0f, 1e-3f) << i;
        EXPECT_NEAR(std::hypot(at.x, at.y), r, 1.0f) << "on the circle";
    }
    // One second at 100 units per second.
    train->UpdatePosition(1.0);
    EXPECT_NEAR(train->progress, 400.0f, 1e-3f);
    EXPECT_NEAR(track->ToLocal(train->Head()->GetGlobalPosition()).x, Expected(curve, 400.0f).first.x, 0.01f);
}

TEST_F(TrainTrackTest, FortyPartsWrapAroundAShortLoop) {
    Engine::Path2D* track = MakeTrack({{0, 0}, {250, 0}, {250, 250}, {0, 250}, {0, 0}});
    FillWithoutPairs();
    ASSERT_EQ(train->Count(), 40);
    const Engine::Curve2D& curve = *track->GetCurve();
    ASSERT_NEAR(curve.GetBakedLength(), 1000.0f, 0.5f);
    train->progress = 990.0f;
    // Half a second at speed 100 moves the head 50 units: 990 + 50 = 1040, which is 40 on a loop
    // of 1000. The 39 gaps come to 1248 units, so the tail lies more than a whole lap behind the
    // head.
    train->UpdatePosition(0.5);
    EXPECT_NEAR(train->progress, 40.0f, 0.5f) << "wrapped";
    for (int i = 0; i < 40; ++i) {
        const auto [point, angle] = Expected(curve, train->progress - 32.0f * i);
        const Engine::Vector2 at = track->ToLocal(train->Carriages[std::size_t(i)]->GetGlobalPosition());
        EXPECT_NEAR(at.x, point.x, 0.01f) << i;
        EXPECT_NEAR(at.y, point.y, 0.01f) << i;
    }
    // A part inserted stands at once progress - 32 x index.
    train->Remove(train->Carriages[5]);
    TrainCarriage* inserted = nullptr;
    {
        // The filled train has levels 1 and 2 only, so a level 9 sniper can't merge and must take
        // the place asked for. No UpdatePosition follows, which means the insertion itself has to
        // set the position.
        auto c = TrainDb::CreateCarriage("sniper", 9);
        inserted = c.get();
        ASSERT_TRUE(train->Insert(5, std::move(c), false, false));
    }
    const auto [point, angle] = Expected(curve, train->progress - 32.0f * 5);
    EXPECT_NEAR(track->ToLocal(inserted->GetGlobalPosition()).x, point.x, 0.01f);
    EXPECT_NEAR(track->ToLocal(inserted->GetGlobalPosition()).y, point.y, 0.01f);
}

// ---------------------------------------------------------------------------------------
// Swapping, focus, hits and game over

TEST_F(TrainTest, SwapsExchangeCarriagesAndNeverTouchTheEngine) {
    Put("sniper");
    Put("cannon");
    std::vector<std::string> swapped;
    train->CarriageSwapped.Connect([&](TrainCarriage* a, TrainCarriage* b) { swapped.push_back(a->Key + ">" + b->Key); });
    train->SwapCarriagesByIndex(1, 2);
    EXPECT_EQ(Layout(), (std::vector<std::string>{"cannon:1", "sniper:1"}));
    // The signal hands over the carriage that was at the first index and then the one from the
    // second, not the two in their new order.
    EXPECT_EQ(swapped, std::vector<std::string>{"sniper>cannon"});
    EXPECT_EQ(train->Carriages[1]->Index, 1);

    LogCapture log;
    const struct {
        int from, to;
        const char* line;
    } refused[] = {
        {0, 1, "SwapCarriagesByIndex: invalid 'from' index: 0 (to: 1, carriages size: 3)"},
        {1, 0, "SwapCarriagesByIndex: invalid 'to' index: 0 (from: 1, carriages size: 3)"},
        {3, 1, "SwapCarriagesByIndex: invalid 'from' index: 3 (to: 1, carriages size: 3)"},
        {1, -2, "SwapCarriagesByIndex: invalid 'to' index: -2 (from: 1, carriages size: 3)"},
    };
    for (const auto& r : refused) {
        train->SwapCarriagesByIndex(r.from, r.to);
        EXPECT_EQ(log.Count(r.line), 1) << r.line;
    }
    EXPECT_NE(dynamic_cast<TrainEngine*>(train->Carriages[0]), nullptr);
    EXPECT_EQ(swapped.size(), 1u);
}

// With the game's root object, which owns the pause.
class TrainPauseTest : public TrainTest {
protected:
    void BeforeTrain() override {
        auto layout = Global::Resources().GetAs<Engine::Layout>(Game::MainLayoutPath);
        ASSERT_TRUE(layout);
        // The game's root goes in before the train, and the three frames let the work it put off
        // finish before the train is made.
        tree->GetRoot()->AddChild(layout->Instantiate());
        for (int i = 0; i < 3; ++i) Frame();
    }
};

TEST_F(TrainPauseTest, FocusAndSwapRelaysWorkOnlyWhilePaused) {
    TrainCarriage* a = Put("sniper");
    TrainCarriage* b = Put("cannon");
    std::vector<std::string> events;
    train->CarriageFocused.Connect([&](TrainCarriage* c) { events.push_back("focus " + c->Key); });
    train->CarriageDeselected.Connect([&](TrainCarriage* c) { events.push_back("unfocus " + c->Key); });
    train->CarriageSelected.Connect([&](TrainCarriage* c) { events.push_back("select " + c->Key); });
    train->CarriageSwapCanceled.Connect([&] { events.push_back("cancel"); });

    train->SetFocusedCarriage(a);
    // Outside a pause the request is dropped without a signal, which is why the expected events
    // begin with the focus set after PauseGame.
    EXPECT_EQ(train->GetFocusedCarriage(), nullptr) << "not paused";
    EXPECT_FALSE(train->IsInSwapMode());

    Game::PauseGame();
    train->SetFocusedCarriage(a);
    EXPECT_EQ(train->GetFocusedCarriage(), a);
    // Moving the focus first takes it from the old carriage and then gives it to the new one, so
    // listeners see "unfocus sniper" before "focus cannon".
    train->SetFocusedCarriage(b);
    EXPECT_EQ(train->GetFocusedCarriage(), b);
    train->SelectCarriage(1);
    EXPECT_TRUE(train->IsInSwapMode());
    train->SelectCarriage(b, true);
    EXPECT_FALSE(train->IsInSwapMode());
    // A click on a second carriage while one is marked swaps them.
    train->SelectCarriage(1);
    train->SelectCarriage(2);
    // The pointers a and b still name the same carriages after the swap. The focus stays on the
    // cannon, which now stands first, and that is the carriage unpausing reports as unfocused.
    EXPECT_EQ(Layout(), (std::vector<std::string>{"cannon:1", "sniper:1"}));
    Game::UnpauseGame();
    EXPECT_EQ(events, (std::vector<std::string>{"focus sniper", "unfocus sniper", "focus cannon", "select sniper", "cancel",
                                                "select cannon", "cancel", "select sniper", "unfocus cannon"}))
        << "the end of the pause drops the focus";
}

TEST_F(TrainTest, HitsGoToTheCreatureAndGameOverStopsEveryPart) {
    TrainCarriage* sniper = Put("sniper");
    TouchingCreature creature;
    sniper->Hit.Emit(&creature);
    train->Head()->Hit.Emit(&creature);
    // The creature receives the very part that was touched, and the engine passes its hits on just
    // like a carriage.
    EXPECT_EQ(creature.hits, (std::vector<TrainCarriage*>{sniper, train->Head()}));
    Engine::Area2D not_a_creature;
    // The signal carries a plain area, so the train must check that it is a creature before
    // handing the hit over; other areas are ignored.
    sniper->Hit.Emit(&not_a_creature);
    EXPECT_EQ(creature.hits.size(), 2u);

    // A train entering a world with a match connects to its game-over at the end of the frame.
    GameScene scene;
    Global::SetGameState(&scene);
    RelicManager relics;
    relics.AddRelic("slow_hit");
    Global::SetRelics(&relics);
    auto fresh = TrainDb::RandomTrain();
    Train* second = static_cast<Train*>(tree->GetRoot()->AddChild(std::move(fresh)));
    second->Insert(-1, TrainDb::CreateCarriage("cannon"), false, false);
    scene.ObjectiveKilled.Emit();
    // This first game-over signal goes unheard because the connection is made at the end of the
    // frame. The same signal after Frame stops the engine and the carriage alike.
    EXPECT_TRUE(second->Carriages[1]->IsProcessing()) << "not connected before the end of the frame";
    Frame();
    scene.ObjectiveKilled.Emit();
    for (const TrainCarriage* part : second->Carriages) {
        EXPECT_FALSE(part->IsProcessing());
        EXPECT_FALSE(part->IsPhysicsProcessing());
    }
    // Hits are still passed on after the parts have stopped processing, since they arrive through
    // a signal and not through the frame update.
    second->Carriages[1]->Hit.Emit(&creature);
    EXPECT_EQ(creature.hits.size(), 3u) << "with the slow-hit relic too";
    // The second train is connected to the local scene, so it has to be freed before that object
    // goes out of scope at the end of the test.
    second->QueueFree();
    Frame();
}

// ---------------------------------------------------------------------------------------
// The run-save block

class TrainSaveTest : public TrainTest {
protected:
    // As a member it is set up before SetUp runs and outlives TearDown, so all carriages of these
    // three kinds in the test have tagged units.
    ScopedTaggedLayouts tagged{{"sniper", "cannon", "bazooka"}};

    std::vector<std::uint8_t> SavedTrain() {
        TrainCarriage* a = Put("sniper", 1);
        TrainCarriage* b = Put("cannon", 2);
        // Level 9 is the highest level saved here, and three different kinds make sure nothing
        // merges on the way into the file or out of it.
        TrainCarriage* c = Put("bazooka", 9);
        Tagged(a)->tag = 11;
        Tagged(b)->tag = 22;
        Tagged(c)->tag = 33;
        train->progress = 123.5f;
        Engine::BinaryWriter out;
        EXPECT_EQ(train->SaveState(out), Engine::ErrorCode::Ok);
        return out.GetBuffer();
    }
    // A fresh train holding only its engine, as a loaded run starts.
    Train* Fresh() {
        // The old train is freed and a frame run before the next one is made. The new train has
        // none of the fixture's signal connections, so nothing is added to the noted order from
        // here on.
        train->QueueFree();
        Frame();
        train = static_cast<Train*>(tree->GetRoot()->AddChild(TrainDb::RandomTrain()));
        return train;
    }
};

TEST_F(TrainSaveTest, KindsStarsOrderAndUnitBlocksRoundTrip) {
    const std::vector<std::uint8_t> bytes = SavedTrain();
    // The header as stored: u8 0, f32 progress, f32 100.0, u8 count, then u32 length + key, u32 star.
    Engine::BinaryWriter head;
    head.WriteU8(0);
    head.WriteFloat(123.5f);
    head.WriteFloat(100.0f);
    head.WriteU8(3);
    head.WriteString("sniper");
    head.WriteU32(1);
    head.WriteU32(11);
    // The prefix is copied out of the saved bytes on the next line, so a shorter file has to stop
    // the test first. The expected part covers the header and the first carriage with its unit
    // tag, and the reload covers the rest.
    ASSERT_GE(bytes.size(), head.GetBuffer().size());
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(head.GetBuffer().size())), head.GetBuffer());

    Fresh();
    Engine::BinaryReader in(bytes);
    ASSERT_EQ(train->LoadState(in, 8), Engine::ErrorCode::Ok);
    // Reading must use up the block exactly, or whatever follows the train in a run save would be
    // read from the wrong place.
    EXPECT_TRUE(in.IsEof());
    EXPECT_EQ(Layout(), (std::vector<std::string>{"sniper:1", "cannon:2", "bazooka:9"}));
    EXPECT_EQ(Tagged(train->Carriages[1])->tag, 11u);
    EXPECT_EQ(Tagged(train->Carriages[2])->tag, 22u);
    EXPECT_EQ(Tagged(train->Carriages[3])->tag, 33u);
    EXPECT_FLOAT_EQ(train->progress, 123.5f);
}

TEST_F(TrainSaveTest, ASeventhVersionFileReadsSingleByteStars) {
    OldRunSaveWriter old(7);
    old.Block([](Engine::BinaryWriter& w, std::uint16_t) {
        w.WriteU8(0);
        w.WriteFloat(10.0f);
        w.WriteFloat(100.0f);
        w.WriteU8(2);
        w.WriteString("cannon");
        // Here the star level takes one byte, followed directly by the four-byte unit tag. Read
        // with the newer four-byte star, the level would swallow three bytes of the tag.
        w.WriteU8(3);
        w.WriteU32(7);
        w.WriteString("sniper");
        w.WriteU8(1);
        w.WriteU32(8);
    });
    Engine::BinaryReader in(old.Content());
    // The file's version stands before the block. It is read here because LoadState expects a
    // reader already past it and takes the version as an argument.
    ASSERT_EQ(in.ReadU16(), 7);
    ASSERT_EQ(train->LoadState(in, 7), Engine::ErrorCode::Ok);
    EXPECT_EQ(Layout(), (std::vector<std::string>{"cannon:3", "sniper:1"}));
    EXPECT_EQ(Tagged(train->Carriages[2])->tag, 8u);
}

TEST_F(TrainSaveTest, DamagedBlocksStopWithInvalidDataNamingTheCarriage) {
    struct Case {
        const char* name;
        std::uint8_t count;
        std::string key;
        std::uint32_t star;
        bool unit_block;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"unknown key", 1, "steamroller", 1, true, "unknown carriage key 'steamroller' at index 0"},
        {"too many", 40, "sniper", 1, true, "40 carriages, more than 39"},
        {"star 0", 1, "sniper", 0, true, "carriage 'sniper' at index 0 has star level 0"},
        {"star 1000", 1, "sniper", 1000, true, "carriage 'sniper' at index 0 has star level 1000"},
        {"short unit block", 1, "sniper", 2, false, "the unit block of carriage 'sniper' at index 0 is damaged"},
    };
    for (const Case& c : cases) {
        Fresh();
        Engine::BinaryWriter w;
        w.WriteU8(0);
        w.WriteFloat(0.0f);
        w.WriteFloat(100.0f);
        w.WriteU8(c.count);
        w.WriteString(c.key);
        w.WriteU32(c.star);
        if (c.unit_block) w.WriteU32(5);
        // The capture starts after the new train is made, so the counted line comes from the load.
        LogCapture log;
        Engine::BinaryReader in(w.GetBuffer());
        EXPECT_EQ(train->LoadState(in, 8), Engine::ErrorCode::InvalidData) << c.name;
        // In most cases every byte could be read, so it is the loader that marks the reader as
        // failed. Code that goes on with the same reader then sees the failure too.
        EXPECT_TRUE(in.HasFailed()) << c.name;
        EXPECT_EQ(log.Count(c.line), 1) << c.name;
    }
}

TEST_F(TrainSaveTest, CutsAndFlippedBytesEndInInvalidDataOrAWholeTrain) {
    const std::vector<std::uint8_t> bytes = SavedTrain();
    LogCapture quiet;
    const auto check = [&](const std::vector<std::uint8_t>& content, const std::string& what) {
        Fresh();
        Engine::BinaryReader in(content);
        const Engine::ErrorCode code = train->LoadState(in, 8);
        // Some damage can't be noticed, such as a changed unit tag, and then the load may succeed.
        // What must hold in that case is a usable train: at most 39 carriages, each with an index
        // equal to its position.
        if (code == Engine::ErrorCode::Ok) {
            EXPECT_LE(train->CarriageCount(), 39) << what;
            for (std::size_t i = 0; i < train->Carriages.size(); ++i) EXPECT_EQ(train->Carriages[i]->Index, int(i)) << what;
        } else {
            EXPECT_EQ(code, Engine::ErrorCode::InvalidData) << what;
        }
        Frame();
    };
    // Every shorter length is tried, from an empty file to one that lacks just its last byte.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut)
        check(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)), "cut at " + std::to_string(cut));
    for (std::size_t at = 0; at < bytes.size(); ++at)
        for (std::uint8_t flip : {std::uint8_t(0x01), std::uint8_t(0x80), std::uint8_t(0xFF)}) {
            std::vector<std::uint8_t> damaged = bytes;
            // The three masks change the lowest bit, the highest bit and all bits. On the count
            // byte, 3 becomes 2, which just reads one carriage fewer, or 131 or 252, which are
            // over the limit. On the sniper's star level, 1 becomes 0, which is refused.
            damaged[at] ^= flip;
            check(damaged, "flip " + std::to_string(flip) + " at " + std::to_string(at));
        }
}

} // namespace
